// DML with the answers Oracle gives. INSERT ALL and INSERT FIRST: the rows each INTO clause inserts,
// the row count over all of them, the subquery read once, and a failing row undoing the statement.
// UPDATE ... SET x = ROWNUM on a table with row triggers.
#include <gtest/gtest.h>

#include "tests/localdb/HrSchema.h"
#include "tests/localdb/OracleAnswers.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// The suite builds one database and its tables once, then each test runs statements through the
// session and compares row counts, error texts and table contents as plain strings. A query's
// answer is written with commas between columns and semicolons between rows. The expected contents
// count only rows the test itself inserted, so no row may survive from one test into the next.
class OracleDmlAnswersTest : public OracleAnswersFixture {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("MULTITABLE");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    // The constraints are there to be violated: high_pk gives a duplicate key error under a known
    // name, and NOT NULL on rest_t.name rejects an INTO that leaves the column out. Each trigger
    // writes the new id into note, so a query can show which triggers fired and with what value.
    const char* setup[] = {
        "CREATE TABLE low_t (id NUMBER, sal NUMBER(8,2))",
        "CREATE TABLE high_t (id NUMBER CONSTRAINT high_pk PRIMARY KEY, sal NUMBER(8,2))",
        "CREATE TABLE rest_t (id NUMBER, name VARCHAR2(10) NOT NULL)",
        "CREATE TABLE trig_t (id NUMBER, note VARCHAR2(20))",
        "CREATE TRIGGER trig_t_bi BEFORE INSERT ON trig_t FOR EACH ROW\nBEGIN\n  :new.note := 'row ' || :new.id;\nEND;",
        "CREATE TRIGGER trig_t_bu BEFORE UPDATE ON trig_t FOR EACH ROW\nBEGIN\n"
        "  :new.note := :old.note || '>' || :new.id;\nEND;",
        "CREATE SEQUENCE multi_seq",
        "CREATE SEQUENCE rows_seq",
    };
    for (const char* sql : setup) hr->Execute(sql);
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  // Runs a statement and answers its row count, or its error.
  std::string Inserted(const std::string& sql) {
    // Count and error both come back as text, so one EXPECT_EQ covers either outcome. Only
    // ServerError is turned into an answer; another exception leaves the helper and fails the
    // test.
    try {
      return std::to_string(session_->Execute(sql).rowsAffected);
    } catch (const ServerError& e) {
      return e.what();
    }
  }

  // Static because SetUpTestSuite is static and fills it before the first test object exists.
  static ConnectTarget target_;
};

ConnectTarget OracleDmlAnswersTest::target_;

// Department 30: Raphaely 11000 (114), Khoo 3100, Baida 2900, Tobias 2800, Himuro 2600, Colmenares 2500 (119).
constexpr const char* kDepartment30 = " SELECT employee_id id, salary sal FROM employees WHERE department_id = 30";

TEST_F(OracleDmlAnswersTest, UnconditionalInsertAllFillsEveryTable) {
  // Two employees times two INTO clauses give 4. The INTO for rest_t names no columns, so its
  // values go by the table's column order.
  EXPECT_EQ(Inserted("INSERT ALL INTO low_t (id, sal) VALUES (employee_id, salary) "
                     "INTO rest_t VALUES (employee_id, last_name) "
                     "SELECT employee_id, salary, last_name FROM employees WHERE department_id = 20"),
            "4");
  Expect({{"SELECT id, sal FROM low_t ORDER BY id", "201,13000;202,6000"},
          {"SELECT id, name FROM rest_t ORDER BY id", "201,Martinez;202,Davis"}});
  // Without VALUES each INTO takes the subquery's columns in order.
  EXPECT_EQ(Inserted("INSERT ALL INTO low_t INTO high_t SELECT employee_id, salary FROM employees "
                     "WHERE employee_id IN (100, 101)"),
            "4");
  // low_t holds 4 rows: two from the first statement and two from this one.
  Expect({{"SELECT id, sal FROM high_t ORDER BY id", "100,24000;101,17000"}, {"SELECT COUNT(*) FROM low_t", "4"}});
}

TEST_F(OracleDmlAnswersTest, InsertAllTakesEveryWhenThatHolds) {
  // Worked through: 114 (11000) meets both the second and third WHEN and gives two rows, 115 and
  // 116 give one 'mid' each, 117 (2800) and 118 (2600) meet no condition and go to ELSE, and 119
  // (2500) goes to low_t. That is 2 + 2 + 2 + 1 = 7.
  EXPECT_EQ(Inserted(std::string("INSERT ALL WHEN sal < 2600 THEN INTO low_t VALUES (id, sal) "
                                 "WHEN sal >= 10000 THEN INTO high_t VALUES (id, sal) "
                                 "WHEN sal > 2800 THEN INTO rest_t VALUES (id, 'mid') "
                                 "ELSE INTO rest_t VALUES (id, 'else')") +
                     kDepartment30),
            "7");
  Expect({{"SELECT id FROM low_t", "119"},
          {"SELECT id FROM high_t", "114"},
          {"SELECT id, name FROM rest_t ORDER BY id", "114,mid;115,mid;116,mid;117,else;118,else"}});
}

TEST_F(OracleDmlAnswersTest, InsertFirstStopsAtTheFirstWhenThatHolds) {
  // The total is 7 again, but by another path: 114 stops at the second WHEN, whose two INTO
  // clauses both run, and the other five employees give one row each.
  EXPECT_EQ(Inserted(std::string("INSERT FIRST WHEN sal < 2600 THEN INTO low_t VALUES (id, sal) "
                                 "WHEN sal >= 10000 THEN INTO high_t VALUES (id, sal) INTO low_t VALUES (id, 0) "
                                 "WHEN sal > 2800 THEN INTO rest_t VALUES (id, 'mid') "
                                 "ELSE INTO rest_t VALUES (id, 'else')") +
                     kDepartment30),
            "7");
  // 114 is missing from rest_t although 11000 > 2800, because the third WHEN is not tried for it.
  Expect({{"SELECT id, sal FROM low_t ORDER BY id", "114,0;119,2500"},
          {"SELECT id FROM high_t", "114"},
          {"SELECT id, name FROM rest_t ORDER BY id", "115,mid;116,mid;117,else;118,else"}});
  // A condition that is unknown (NULL) does not hold: the row goes to ELSE.
  EXPECT_EQ(Inserted("INSERT FIRST WHEN c > 0.2 THEN INTO high_t VALUES (id, c) ELSE INTO low_t VALUES (id, c) "
                     "SELECT employee_id id, commission_pct c FROM employees WHERE employee_id IN (100, 145, 154)"),
            "3");
  // 154 has exactly 0.2, which is not greater than 0.2, so it lands in low_t beside the NULL of
  // 100. Row 114 in high_t is left from the first statement, and the WHERE on low_t hides that
  // statement's rows.
  Expect({{"SELECT id, sal FROM high_t ORDER BY id", "114,11000;145,0.4"},
          {"SELECT id, sal FROM low_t WHERE id IN (100, 154) ORDER BY id", "100,NULL;154,0.2"}});
}

// The subquery is read once, before any INTO clause inserts.
TEST_F(OracleDmlAnswersTest, SubqueryIsReadBeforeAnyInsert) {
  // Both rows carry the count 0. Reading the subquery again for the second INTO would give 1
  // there.
  EXPECT_EQ(Inserted("INSERT ALL INTO low_t VALUES (n, 1) INTO low_t VALUES (n, 2) SELECT COUNT(*) n FROM low_t"), "2");
  Expect({{"SELECT id, sal FROM low_t ORDER BY sal", "0,1;0,2"}});
}

TEST_F(OracleDmlAnswersTest, RowTriggersFireForEachRowInserted) {
  // The notes must show 11 and 12 as well as 1 and 2, so the trigger sees the id computed by its
  // own INTO clause.
  EXPECT_EQ(Inserted("INSERT ALL INTO trig_t (id) VALUES (n) INTO trig_t (id) VALUES (n + 10) "
                     "SELECT LEVEL n FROM dual CONNECT BY LEVEL <= 2"),
            "4");
  Expect({{"SELECT id, note FROM trig_t ORDER BY id", "1,row 1;2,row 2;11,row 11;12,row 12"}});
}

TEST_F(OracleDmlAnswersTest, FailingRowUndoesTheWholeStatement) {
  session_->Execute("INSERT INTO low_t VALUES (-1, -1)");
  // Employees 201 and 202 both try key 1 in high_t, so the second one fails after rows have
  // already gone in. Those rows must disappear too.
  EXPECT_EQ(Inserted("INSERT ALL INTO low_t VALUES (id, 1) INTO high_t VALUES (1, id) "
                     "SELECT employee_id id FROM employees WHERE department_id = 20"),
            "ORA-00001: unique constraint (HR.HIGH_PK) violated");
  EXPECT_EQ(Inserted("INSERT ALL INTO low_t VALUES (id, 1) INTO rest_t (id) VALUES (id) SELECT 7 id FROM dual"),
            "ORA-01400: cannot insert NULL into (\"HR\".\"REST_T\".\"NAME\")");
  // NUMBER(8,2) leaves six digits before the decimal point, and 123456789 has nine.
  EXPECT_EQ(Inserted("INSERT ALL INTO low_t VALUES (id, sal) SELECT 1 id, 123456789 sal FROM dual"),
            "ORA-01438: value larger than specified precision allowed for this column");
  // The transaction keeps what came before the failing statements.
  Expect({{"SELECT id FROM low_t", "-1"}, {"SELECT COUNT(*) FROM high_t", "0"}, {"SELECT COUNT(*) FROM rest_t", "0"}});
}

TEST_F(OracleDmlAnswersTest, ErrorsAreTheServers) {
  // WHEN and VALUES see only the columns the subquery returns, by alias: salary is a column of
  // employees but is not selected here, hence the invalid identifier. The sequence case uses
  // multi_seq so that rows_seq stays untouched for the test that expects its first numbers.
  Expect({
      {"INSERT ALL INTO low_t VALUES (id) SELECT 1 id FROM dual", "ORA-00947: not enough values"},
      {"INSERT ALL INTO low_t VALUES (id, id, id) SELECT 1 id FROM dual", "ORA-00913: too many values"},
      {"INSERT ALL INTO low_t SELECT 1 FROM dual", "ORA-00947: not enough values"},
      {"INSERT ALL WHEN salary > 1 THEN INTO low_t VALUES (id, 1) SELECT employee_id id FROM employees",
       "ORA-00904: \"SALARY\": invalid identifier"},
      {"INSERT ALL INTO low_t VALUES (id, 1) SELECT multi_seq.NEXTVAL id FROM dual",
       "ORA-02287: sequence number not allowed here"},
      {"INSERT ALL INTO nowhere_t VALUES (id) SELECT 1 id FROM dual", "ORA-00942: table or view does not exist"},
      {"INSERT FIRST INTO low_t VALUES (1, 1) SELECT 1 FROM dual", "ORA-00905: missing keyword"},
      {"INSERT ALL INTO low_t VALUES (1, 1)", "ORA-00928: missing SELECT keyword"},
  });
  // Explained, not run.
  EXPECT_EQ(Inserted("EXPLAIN PLAN FOR INSERT ALL INTO low_t VALUES (1, 2) INTO high_t VALUES (3, 4) "
                     "SELECT 1 FROM dual"),
            "0");
  // Two INTO clauses still make a single INSERT STATEMENT row in the plan.
  Expect({{"SELECT COUNT(*) FROM plan_table WHERE operation = 'INSERT STATEMENT'", "1"},
          {"SELECT COUNT(*) FROM low_t", "0"}});
}

TEST_F(OracleDmlAnswersTest, PlsqlVariablesAndRowCount) {
  // SQL%ROWCOUNT is saved in n before the next INSERT, which would replace it with its own count.
  // Department 10 has one employee, so two INTO clauses give 2.
  session_->Execute(
      "DECLARE\n  base NUMBER := 1000;\n  n NUMBER;\nBEGIN\n"
      "  INSERT ALL INTO low_t VALUES (id + base, sal) INTO high_t VALUES (id, sal) "
      "SELECT employee_id id, salary sal FROM employees WHERE department_id = 10;\n"
      "  n := SQL%ROWCOUNT;\n  INSERT INTO rest_t VALUES (n, 'count');\nEND;");
  Expect({{"SELECT id, sal FROM low_t", "1200,4400"}, {"SELECT id, name FROM rest_t", "2,count"}});
}

// NEXTVAL gives each row of the subquery one number, taken as the row is read (whether or not a
// WHEN holds for it) and the same in every INTO clause; CURRVAL reads it too.
TEST_F(OracleDmlAnswersTest, NextvalNumbersEachSourceRowOnce) {
  // The WHEN governs both INTO clauses. Source row 1 uses up number 1 and inserts nothing; rows 2
  // and 3 insert twice each, giving 4.
  EXPECT_EQ(Inserted("INSERT ALL WHEN n > 1 THEN INTO low_t VALUES (rows_seq.NEXTVAL, n) "
                     "INTO high_t VALUES (rows_seq.NEXTVAL * 10, rows_seq.CURRVAL) "
                     "SELECT LEVEL n FROM dual CONNECT BY LEVEL <= 3"),
            "4");
  // CURRVAL ends at 3, one number per source row; one per INTO clause would go higher. Sequences
  // do not roll back, so these values hold only while no other test draws from rows_seq.
  Expect({{"SELECT id, sal FROM low_t ORDER BY id", "2,2;3,3"},
          {"SELECT id, sal FROM high_t ORDER BY id", "20,2;30,3"},
          {"SELECT rows_seq.CURRVAL FROM dual", "3"},
          {"INSERT ALL WHEN rows_seq.NEXTVAL > 0 THEN INTO low_t VALUES (1, 1) SELECT 1 FROM dual",
           "ORA-03001: unimplemented feature"}});
}

// ROWNUM in SET numbers the rows as the statement picks them, also where row triggers fire.
TEST_F(OracleDmlAnswersTest, SetRownumUnderRowTriggers) {
  for (int id : {5, 6, 7, 8}) session_->Execute("INSERT INTO trig_t (id) VALUES (" + std::to_string(id) + ")");
  // Row 5 fails the WHERE and takes no number, so 6, 7 and 8 become 10, 20 and 30.
  EXPECT_EQ(Inserted("UPDATE trig_t SET id = ROWNUM * 10 WHERE id > 5"), "3");
  Expect({{"SELECT id, note FROM trig_t ORDER BY id", "5,row 5;10,row 6>10;20,row 7>20;30,row 8>30"}});
  // ROWNUM counts only rows that also pass id >= 10: 10 becomes 1, 20 becomes 2, and 30 is past
  // the limit.
  EXPECT_EQ(Inserted("UPDATE trig_t SET id = ROWNUM WHERE ROWNUM <= 2 AND id >= 10"), "2");
  // Each update adds one '>' step to note, so 'row 6>10>1' shows the trigger fired once per update
  // and saw the id already set from ROWNUM.
  Expect({{"SELECT id, note FROM trig_t ORDER BY id", "1,row 6>10>1;2,row 7>20>2;5,row 5;30,row 8>30"}});
}

}  // namespace
