// UPDATE and DELETE ... WHERE CURRENT OF a FOR UPDATE cursor: the row the cursor fetched last
// changes (by its ROWID, so of two equal rows only that one), in cursor FOR loops and with OPEN
// and FETCH, in blocks and stored procedures; cursors not open or not FOR UPDATE are refused as
// the server refuses them; a FOR UPDATE cursor over a view opens, but names no row to change.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

class PlsqlCurrentOfTest : public HrSessionTest {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("PLSQLCURRENTOF");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    for (const char* sql :
         {"CREATE TABLE items (id NUMBER, qty NUMBER)", "INSERT INTO items VALUES (1, 5)",
          "INSERT INTO items VALUES (1, 5)", "INSERT INTO items VALUES (2, 7)",
          "CREATE VIEW items_v AS SELECT id, qty FROM items",
          "CREATE PROCEDURE halve_items IS\n  CURSOR c IS SELECT qty FROM items FOR UPDATE OF qty;\nBEGIN\n"
          "  FOR r IN c LOOP\n    UPDATE items SET qty = r.qty / 2 WHERE CURRENT OF c;\n  END LOOP;\nEND;"})
      hr->Execute(sql);
    hr->Commit();
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  // The block's outcome ("ok" or the error's first line) and then the table's rows.
  std::string Run(const std::string& block) {
    std::string outcome = "ok";
    try {
      session_->Execute(block);
    } catch (const ServerError& e) {
      outcome = e.what();
      if (outcome.rfind("ORA-06550", 0) == 0 && outcome.find("PLS-") != std::string::npos)
        outcome = "ORA-06550: " + outcome.substr(outcome.find("PLS-"));
      outcome = outcome.substr(0, outcome.find('\n'));
    }
    const std::string rows = RowsOf(*session_, "SELECT id || ':' || qty FROM items ORDER BY id, qty");
    session_->Rollback();
    return outcome + " " + rows;
  }

  static ConnectTarget target_;
};

ConnectTarget PlsqlCurrentOfTest::target_;

TEST_F(PlsqlCurrentOfTest, ChangesTheRowTheCursorFetchedLast) {
  struct Case {
    const char* block;
    const char* result;  // outcome, then the rows of items
  };
  const Case cases[] = {
      {"DECLARE\n  CURSOR c IS SELECT id, qty FROM items WHERE id = 1 FOR UPDATE;\nBEGIN\n"
       "  FOR r IN c LOOP\n    UPDATE items SET qty = qty + r.id * 10 WHERE CURRENT OF c;\n  END LOOP;\nEND;",
       "ok 1:15;1:15;2:7"},
      // Of two equal rows only the one fetched goes; SQL%ROWCOUNT counts it.
      {"DECLARE\n  CURSOR c IS SELECT * FROM items FOR UPDATE;\n  r items%ROWTYPE;\nBEGIN\n  OPEN c;\n  FETCH c INTO r;\n"
       "  DELETE FROM items WHERE CURRENT OF c;\n  IF SQL%ROWCOUNT <> 1 OR r.id <> 1 THEN RAISE PROGRAM_ERROR; END IF;\n"
       "  CLOSE c;\nEND;",
       "ok 1:5;2:7"},
      {"DECLARE\n  CURSOR c IS SELECT i.qty FROM items i WHERE i.id = 2 FOR UPDATE OF i.qty;\n  q NUMBER;\nBEGIN\n"
       "  OPEN c;\n  LOOP\n    FETCH c INTO q;\n    EXIT WHEN c%NOTFOUND;\n    UPDATE items SET qty = q * 3 WHERE CURRENT OF c;\n"
       "  END LOOP;\n  CLOSE c;\nEND;",
       "ok 1:5;1:5;2:21"},
      {"BEGIN\n  halve_items;\nEND;", "ok 1:2.5;1:2.5;2:3.5"},
      {"DECLARE\n  CURSOR c IS SELECT qty FROM items FOR UPDATE;\nBEGIN\n  DELETE FROM items WHERE CURRENT OF c;\nEND;",
       "ORA-01001: invalid cursor 1:5;1:5;2:7"},
      {"DECLARE\n  CURSOR c IS SELECT qty FROM items;\nBEGIN\n  FOR r IN c LOOP\n    DELETE FROM items WHERE CURRENT OF c;\n"
       "  END LOOP;\nEND;",
       "ORA-06550: PLS-00404: cursor 'C' must be declared with FOR UPDATE to use with CURRENT OF 1:5;1:5;2:7"},
      {"DELETE FROM items WHERE CURRENT OF c", "ORA-03001: unimplemented feature 1:5;1:5;2:7"},
      // A FOR UPDATE cursor over a view reads the view's rows each time it opens; the view's rows
      // have no ROWID to change one of them by.
      {"DECLARE\n  CURSOR c IS SELECT id, qty FROM items_v WHERE id = 2 FOR UPDATE;\n  total NUMBER := 0;\nBEGIN\n"
       "  FOR k IN 1..3 LOOP\n    FOR r IN c LOOP\n      total := total + r.qty;\n    END LOOP;\n  END LOOP;\n"
       "  UPDATE items SET qty = total WHERE id = 2;\nEND;",
       "ok 1:5;1:5;2:21"},
      {"DECLARE\n  CURSOR c IS SELECT qty FROM items_v FOR UPDATE;\nBEGIN\n  FOR r IN c LOOP\n    NULL;\n  END LOOP;\n"
       "  FOR r IN c LOOP\n    DELETE FROM items WHERE CURRENT OF c;\n  END LOOP;\nEND;",
       "ORA-03001: unimplemented feature 1:5;1:5;2:7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(Run(c.block), c.result);
  }
  EXPECT_EQ(RowsOf(*session_, "SELECT status FROM user_objects WHERE object_name = 'HALVE_ITEMS'"), "VALID");
}

}  // namespace
