// Cursor FOR loops over queries: every row once and in order, also over many rows and when the
// loop is left early; the rows as the query found them when it opened, whatever the body does to
// the table; a row the query fails on ending the loop after the rows before it ran.
#include <gtest/gtest.h>

#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

class PlsqlCursorLoopTest : public HrSessionTest {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("PLSQLCURSORLOOP");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    hr->Execute("CREATE TABLE loop_rows (id NUMBER PRIMARY KEY, n NUMBER)");
    hr->Execute("BEGIN\n  FOR i IN 1..5 LOOP\n    INSERT INTO loop_rows VALUES (i, i);\n  END LOOP;\nEND;");
    hr->Commit();
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  static ConnectTarget target_;
};

ConnectTarget PlsqlCursorLoopTest::target_;

TEST_F(PlsqlCursorLoopTest, GivesEveryRowOnceInOrder) {
  struct Case {
    const char* block;
    const char* output;
  };
  const Case cases[] = {
      {"DECLARE\n  total NUMBER := 0;\n  rows_seen NUMBER := 0;\n  last NUMBER := 0;\nBEGIN\n"
       "  FOR r IN (SELECT level AS k FROM dual CONNECT BY level <= 250) LOOP\n"
       "    IF r.k <> last + 1 THEN dbms_output.put_line('out of order at ' || r.k); END IF;\n"
       "    last := r.k;\n    rows_seen := rows_seen + 1;\n    total := total + r.k;\n  END LOOP;\n"
       "  dbms_output.put_line(rows_seen || ' ' || total);\nEND;",
       "250 31375"},
      // An explicit cursor with a parameter, over exactly two hundred rows.
      {"DECLARE\n  CURSOR c(p_top NUMBER) IS\n    SELECT k FROM (SELECT level AS k FROM dual CONNECT BY level <= 300) WHERE k <= p_top;\n"
       "  total NUMBER := 0;\nBEGIN\n  FOR r IN c(200) LOOP\n    total := total + r.k;\n  END LOOP;\n"
       "  dbms_output.put_line(total);\nEND;",
       "20100"},
      // Left early, the loop ends there; the statements after it run.
      {"DECLARE\n  last NUMBER;\nBEGIN\n"
       "  FOR r IN (SELECT level AS k FROM dual CONNECT BY level <= 300) LOOP\n"
       "    last := r.k;\n    EXIT WHEN r.k = 150;\n  END LOOP;\n"
       "  dbms_output.put_line(last);\nEND;",
       "150"},
      {"BEGIN\n  FOR r IN (SELECT id FROM loop_rows WHERE id > 99) LOOP\n    dbms_output.put_line(r.id);\n"
       "  END LOOP;\n  dbms_output.put_line('none');\nEND;",
       "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(BlockOutput(c.block), c.output);
  }
}

TEST_F(PlsqlCursorLoopTest, ReadsTheRowsAsTheQueryFoundThem) {
  // Each turn raises the next row's n, removes the row after it and adds one: the loop still gives
  // the five rows with their first values, and no added row.
  EXPECT_EQ(BlockOutput("DECLARE\n  seen VARCHAR2(200);\nBEGIN\n"
                        "  FOR r IN (SELECT id, n FROM loop_rows) LOOP\n"
                        "    UPDATE loop_rows SET n = n * 10 WHERE id = r.id + 1;\n"
                        "    DELETE FROM loop_rows WHERE id = r.id + 2;\n"
                        "    INSERT INTO loop_rows VALUES (r.id + 100, 0);\n"
                        "    seen := seen || ' ' || r.id || ':' || r.n;\n  END LOOP;\n"
                        "  dbms_output.put_line(seen);\nEND;"),
            " 1:1 2:2 3:3 4:4 5:5");
  EXPECT_EQ(RowsOf(*session_, "SELECT id || ':' || n FROM loop_rows ORDER BY id"),
            "1:1;2:20;101:0;102:0;103:0;104:0;105:0");
}

// Past the first rows read ahead too: a loop that adds to its own table meets only the rows that
// were there when its cursor opened (it ran on into its own rows, without end).
TEST_F(PlsqlCursorLoopTest, CursorsGiveTheRowsAsTheyWereWhenTheyOpened) {
  session_->Execute("CREATE TABLE grow_t (n NUMBER)");
  session_->Execute("INSERT INTO grow_t SELECT LEVEL FROM dual CONNECT BY LEVEL <= 250");
  EXPECT_EQ(BlockOutput("DECLARE\n  k NUMBER := 0;\nBEGIN\n  FOR r IN (SELECT n FROM grow_t) LOOP\n"
                        "    INSERT INTO grow_t VALUES (r.n + 1000);\n    k := k + 1;\n    EXIT WHEN k > 1000;\n"
                        "  END LOOP;\n  dbms_output.put_line(k);\nEND;"),
            "250");
  EXPECT_EQ(BlockOutput("DECLARE\n  k NUMBER := 0;\n  v NUMBER;\n  CURSOR c IS SELECT n FROM grow_t;\nBEGIN\n"
                        "  OPEN c;\n  LOOP\n    FETCH c INTO v;\n    EXIT WHEN c%NOTFOUND OR k > 2000;\n"
                        "    DELETE FROM grow_t WHERE n = v + 1;\n    INSERT INTO grow_t VALUES (-v);\n"
                        "    k := k + 1;\n  END LOOP;\n  CLOSE c;\n  dbms_output.put_line(k);\nEND;"),
            "500");
  EXPECT_EQ(RowsOf(*session_, "SELECT COUNT(*), SUM(SIGN(n)) FROM grow_t"), "502,-498");
  session_->Execute("DROP TABLE grow_t");
}

TEST_F(PlsqlCursorLoopTest, RowTheQueryFailsOnComesAfterTheRowsBeforeIt) {
  EXPECT_EQ(BlockOutput("BEGIN\n"
                        "  FOR r IN (SELECT id, TO_NUMBER(CASE id WHEN 3 THEN 'x' ELSE TO_CHAR(n) END) AS q\n"
                        "            FROM loop_rows) LOOP\n"
                        "    UPDATE loop_rows SET n = r.q * 100 WHERE id = r.id;\n"
                        "    dbms_output.put_line('row ' || r.id);\n  END LOOP;\n"
                        "EXCEPTION\n  WHEN INVALID_NUMBER THEN dbms_output.put_line('invalid number');\nEND;"),
            "row 1|row 2|invalid number");
  // The block handled the error: the rows the loop's body changed stay changed.
  EXPECT_EQ(RowsOf(*session_, "SELECT n FROM loop_rows ORDER BY id"), "100;200;3;4;5");
}

}  // namespace
