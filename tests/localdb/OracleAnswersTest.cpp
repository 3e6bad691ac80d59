// Idioms of real Oracle scripts with the answers Oracle gives: hierarchical queries, LISTAGG,
// analytic frames, ROWNUM, sequences outside transactions, dynamic SQL with OUT binds; and the
// statements the server cannot answer faithfully, refused with the server's own error.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

class OracleAnswersTest : public HrSessionTest {
 protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("ANSWERS");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    const char* setup[] = {
        "CREATE TABLE tree_t (id NUMBER PRIMARY KEY, parent_id NUMBER, name VARCHAR2(10))",
        "INSERT INTO tree_t VALUES (1, NULL, 'KING')",
        "INSERT INTO tree_t VALUES (2, 1, 'SMITH')",
        "INSERT INTO tree_t VALUES (3, 1, 'ADAMS')",
        "INSERT INTO tree_t VALUES (4, 2, 'ZED')",
        "INSERT INTO tree_t VALUES (5, 2, 'BAKER')",
        "INSERT INTO tree_t VALUES (6, 3, 'CLARK')",
        "CREATE TABLE days_t (d DATE, n NUMBER)",
        "INSERT INTO days_t VALUES (DATE '2024-01-01', 10)",
        "INSERT INTO days_t VALUES (DATE '2024-01-02', 11)",
        "INSERT INTO days_t VALUES (DATE '2024-01-05', 15)",
        "CREATE TABLE out_t (n NUMBER)",
        "CREATE SEQUENCE answers_seq",
    };
    for (const char* sql : setup) hr->Execute(sql);
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  // The rows as "a,b;c,d", or the error as "ORA-nnnnn: message".
  std::string Answer(const std::string& sql, const BindValues& binds = {}) {
    try {
      return RowsOf(*session_, sql, binds);
    } catch (const OraError& e) {
      return e.what();
    }
  }

  struct Case {
    const char* sql;
    const char* expected;
  };
  void Expect(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Answer(c.sql), c.expected) << c.sql;
  }

  static ConnectTarget target_;
};

ConnectTarget OracleAnswersTest::target_;

TEST_F(OracleAnswersTest, ConnectByGeneratesRowsFromDual) {
  Expect({
      {"SELECT LEVEL FROM dual CONNECT BY LEVEL <= 3", "1;2;3"},
      {"SELECT LEVEL FROM dual CONNECT BY ROWNUM <= 3", "1;2;3"},
      {"SELECT SUM(LEVEL) FROM dual CONNECT BY LEVEL <= 1000", "500500"},
      // Without PRIOR every row is a child of every row: 2 roots, 4 children.
      {"SELECT COUNT(*) FROM (SELECT id FROM tree_t WHERE id <= 2) CONNECT BY LEVEL <= 2", "6"},
      // WHERE filters the walked rows: 6 roots and 36 children walked, 2 + 12 kept.
      {"SELECT COUNT(*) FROM tree_t WHERE id <= 2 CONNECT BY LEVEL <= 2", "14"},
  });
}

TEST_F(OracleAnswersTest, ConnectByWalksDepthFirstWithItsPseudocolumns) {
  Expect({
      {"SELECT name, LEVEL FROM tree_t START WITH parent_id IS NULL CONNECT BY PRIOR id = parent_id "
       "ORDER SIBLINGS BY name",
       "KING,1;ADAMS,2;CLARK,3;SMITH,2;BAKER,3;ZED,3"},
      {"SELECT name FROM tree_t START WITH parent_id IS NULL CONNECT BY PRIOR id = parent_id "
       "ORDER SIBLINGS BY name DESC",
       "KING;SMITH;ZED;BAKER;ADAMS;CLARK"},
      {"SELECT SYS_CONNECT_BY_PATH(name, '/'), CONNECT_BY_ROOT name, CONNECT_BY_ISLEAF FROM tree_t "
       "START WITH parent_id IS NULL CONNECT BY parent_id = PRIOR id ORDER SIBLINGS BY name",
       "/KING,KING,0;/KING/ADAMS,KING,0;/KING/ADAMS/CLARK,KING,1;/KING/SMITH,KING,0;/KING/SMITH/BAKER,KING,1;"
       "/KING/SMITH/ZED,KING,1"},
      {"SELECT name, PRIOR name FROM tree_t START WITH id = 2 CONNECT BY PRIOR id = parent_id ORDER SIBLINGS BY name",
       "SMITH,NULL;BAKER,SMITH;ZED,SMITH"},
      // WHERE drops a row, not its descendants.
      {"SELECT name FROM tree_t WHERE name <> 'ADAMS' START WITH parent_id IS NULL CONNECT BY PRIOR id = parent_id "
       "ORDER SIBLINGS BY name",
       "KING;CLARK;SMITH;BAKER;ZED"},
      {"SELECT name FROM tree_t WHERE ROWNUM <= 3 START WITH parent_id IS NULL CONNECT BY PRIOR id = parent_id "
       "ORDER SIBLINGS BY name",
       "KING;ADAMS;CLARK"},
      {"WITH w AS (SELECT id, parent_id, name FROM tree_t WHERE id <> 6) SELECT name FROM w "
       "START WITH parent_id IS NULL CONNECT BY PRIOR id = parent_id ORDER SIBLINGS BY name",
       "KING;ADAMS;SMITH;BAKER;ZED"},
      // Over a join: the join condition applies before the walk.
      {"SELECT e.last_name, d.department_name FROM employees e, departments d WHERE e.department_id = d.department_id "
       "START WITH e.employee_id = 101 CONNECT BY PRIOR e.employee_id = e.manager_id ORDER SIBLINGS BY e.last_name",
       "Yang,Executive;Brown,Public Relations;Gruenberg,Finance;Chen,Finance;Faviet,Finance;Popp,Finance;"
       "Sciarra,Finance;Urman,Finance;Higgins,Accounting;Gietz,Accounting;Jacobs,Human Resources;"
       "Whalen,Administration"},
      {"SELECT name FROM tree_t ORDER SIBLINGS BY name", "ORA-30929: ORDER SIBLINGS BY clause not allowed here"},
      {"SELECT CONNECT_BY_ISCYCLE FROM tree_t CONNECT BY PRIOR id = parent_id",
       "ORA-30930: NOCYCLE keyword is required with CONNECT_BY_ISCYCLE pseudocolumn"},
  });
}

TEST_F(OracleAnswersTest, ConnectByLoopIsAnErrorUnlessNocycle) {
  session_->Execute("UPDATE tree_t SET parent_id = 4 WHERE id = 1");
  Expect({
      {"SELECT name FROM tree_t START WITH id = 1 CONNECT BY PRIOR id = parent_id", "ORA-01436: CONNECT BY loop in user data"},
      {"SELECT name, CONNECT_BY_ISCYCLE FROM tree_t START WITH id = 1 CONNECT BY NOCYCLE PRIOR id = parent_id "
       "ORDER SIBLINGS BY name",
       "KING,0;ADAMS,0;CLARK,0;SMITH,0;BAKER,0;ZED,1"},
      // A row is its own child when PRIOR's values repeat.
      {"SELECT COUNT(*) FROM tree_t CONNECT BY PRIOR id = id AND LEVEL <= 2", "ORA-01436: CONNECT BY loop in user data"},
  });
}

TEST_F(OracleAnswersTest, ListaggOrdersWithinGroup) {
  Expect({
      {"SELECT LISTAGG(name, ',') WITHIN GROUP (ORDER BY name) FROM tree_t", "ADAMS,BAKER,CLARK,KING,SMITH,ZED"},
      {"SELECT LISTAGG(name, '+') WITHIN GROUP (ORDER BY id DESC) FROM tree_t", "CLARK+BAKER+ZED+ADAMS+SMITH+KING"},
      {"SELECT parent_id, LISTAGG(name, '+') WITHIN GROUP (ORDER BY name) FROM tree_t GROUP BY parent_id "
       "ORDER BY parent_id",
       "1,ADAMS+SMITH;2,BAKER+ZED;3,CLARK;NULL,KING"},
      {"SELECT LISTAGG(DISTINCT parent_id, '-') WITHIN GROUP (ORDER BY parent_id DESC) FROM tree_t", "3-2-1"},
      {"SELECT id, LISTAGG(name, '+') WITHIN GROUP (ORDER BY name) OVER (PARTITION BY parent_id) FROM tree_t "
       "WHERE parent_id = 2 ORDER BY id",
       "4,BAKER+ZED;5,BAKER+ZED"},
  });
}

TEST_F(OracleAnswersTest, AnalyticFramesCountAsOracleDoes) {
  Expect({
      {"SELECT COUNT(*) OVER (ORDER BY d RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM days_t ORDER BY d", "1;2;1"},
      {"SELECT COUNT(*) OVER (ORDER BY n RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM days_t ORDER BY n", "1;2;1"},
      {"SELECT COUNT(*) OVER (ORDER BY d DESC RANGE 1 PRECEDING) FROM days_t ORDER BY d", "2;1;1"},
      {"SELECT SUM(n) OVER (ORDER BY d RANGE BETWEEN CURRENT ROW AND 3 FOLLOWING) FROM days_t ORDER BY d", "21;26;15"},
      {"SELECT COUNT(*) OVER (ORDER BY n ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM days_t ORDER BY n", "1;2;2"},
      // The default frame with ORDER BY takes the peers of the current row.
      {"SELECT SUM(m) OVER (ORDER BY m) FROM (SELECT 1 m FROM dual UNION ALL SELECT 1 FROM dual UNION ALL "
       "SELECT 2 FROM dual) ORDER BY 1",
       "2;2;4"},
  });
}

TEST_F(OracleAnswersTest, RownumConditions) {
  Expect({
      {"SELECT COUNT(*) FROM employees WHERE ROWNUM <= 5", "5"},
      {"SELECT COUNT(DISTINCT department_id) FROM employees WHERE ROWNUM <= 1", "1"},
      {"SELECT DISTINCT parent_id FROM tree_t WHERE ROWNUM <= 2 AND parent_id IS NOT NULL", "1"},
      {"SELECT id FROM tree_t WHERE ROWNUM <= -1", ""},
      {"SELECT id FROM tree_t WHERE ROWNUM > 1", ""},
      {"SELECT id FROM tree_t WHERE ROWNUM = 2", ""},
      {"SELECT id FROM tree_t WHERE ROWNUM >= 1 AND ROWNUM < 3 AND 2.5 >= ROWNUM ORDER BY id", "1;2"},
      {"SELECT id FROM tree_t WHERE id = 6 OR ROWNUM < 3", "ORA-03001: unimplemented feature"},
  });
  EXPECT_EQ(Answer("SELECT id FROM tree_t WHERE ROWNUM < :n ORDER BY id", {{"N", Value::Integer(3)}}), "1;2");
}

TEST_F(OracleAnswersTest, ErrorsCarryTheServersText) {
  Expect({
      {"CREATE TABLE bad_t (x no_such_type)", "ORA-00902: invalid datatype"},
      {"SELECT RANK(1) WITHIN GROUP (ORDER BY id) FROM tree_t", "ORA-03001: unimplemented feature"},
  });
}

// Sequence numbers are taken outside transactions: neither a rollback nor a failed statement
// gives one back.
TEST_F(OracleAnswersTest, SequenceNumbersStayTaken) {
  const std::string first = Answer("SELECT answers_seq.NEXTVAL FROM dual");
  const int64_t n = std::stoll(first);
  session_->Rollback();
  EXPECT_EQ(Answer("SELECT answers_seq.NEXTVAL FROM dual"), std::to_string(n + 1));
  session_->Execute("INSERT INTO out_t VALUES (answers_seq.NEXTVAL)");
  session_->Rollback();
  EXPECT_EQ(Answer("INSERT INTO tree_t VALUES (1, answers_seq.NEXTVAL, 'DUP')").substr(0, 10), "ORA-00001:");
  EXPECT_EQ(Answer("SELECT answers_seq.NEXTVAL FROM dual"), std::to_string(n + 4));
  EXPECT_EQ(Answer("BEGIN INSERT INTO out_t VALUES (answers_seq.NEXTVAL); RAISE NO_DATA_FOUND; END;"),
            "ORA-01403: no data found\nORA-06512: at line 1");
  session_->Execute("INSERT INTO out_t VALUES (answers_seq.NEXTVAL)");
  session_->Execute("SAVEPOINT s1");
  session_->Execute("INSERT INTO out_t VALUES (answers_seq.NEXTVAL)");
  session_->RollbackToSavepoint("S1");
  EXPECT_EQ(Answer("SELECT answers_seq.NEXTVAL FROM dual"), std::to_string(n + 8));
  EXPECT_EQ(Answer("SELECT answers_seq.CURRVAL FROM dual"), std::to_string(n + 8));
}

TEST_F(OracleAnswersTest, ExecuteImmediateBindsOutAndByPosition) {
  session_->Execute(
      "DECLARE n NUMBER := 5; m NUMBER; BEGIN\n"
      "  EXECUTE IMMEDIATE 'begin :a := :b * 2; end;' USING OUT n, IN 21;\n"
      "  INSERT INTO out_t VALUES (n);\n"
      "  EXECUTE IMMEDIATE 'INSERT INTO out_t VALUES (:x + :x)' USING 1, 2;\n"
      "  EXECUTE IMMEDIATE 'UPDATE out_t SET n = n + 100 WHERE n = 3 RETURNING n INTO :r' RETURNING INTO m;\n"
      "  INSERT INTO out_t VALUES (m);\n"
      "END;");
  EXPECT_EQ(Answer("SELECT n FROM out_t ORDER BY n"), "42;103;103");
  EXPECT_EQ(Answer("BEGIN EXECUTE IMMEDIATE 'INSERT INTO out_t VALUES (:x + :x)' USING 1; END;"),
            "ORA-01008: not all variables bound\nORA-06512: at line 1");
}

}  // namespace
