// EXPLAIN PLAN on the HR schema: the plan tree read from the engine's own plan, the plan table's
// rules (statement ids, session-private rows that survive COMMIT, a user's older plan table) and
// the errors of the explained statement.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

const ConnectTarget& ExplainDatabase() {
  static const ConnectTarget target = CreateHrDatabase("EXPLAINHR");
  return target;
}

class ExplainPlanTest : public HrSessionTest {
protected:
  const ConnectTarget& Target() const override { return ExplainDatabase(); }

  // The plan of statement as "ID PARENT OPERATION OPTIONS OBJECT" rows in ID order, each indented by
  // its depth.
  std::string Plan(const std::string& statement, const std::string& id = "T") {
    session_->Execute("EXPLAIN PLAN SET STATEMENT_ID = '" + id + "' FOR " + statement);
    return RowsOf(*session_,
                  "SELECT ID || '<' || NVL(TO_CHAR(PARENT_ID), '-') || ' ' || LPAD(' ', DEPTH) || OPERATION || "
                  "NVL2(OPTIONS, ' ' || OPTIONS, '') || NVL2(OBJECT_NAME, ' ' || OBJECT_NAME, '') "
                  "FROM PLAN_TABLE WHERE STATEMENT_ID = :id ORDER BY ID",
                  {{"ID", Value::Text(id)}});
  }
};

// Plans as the server draws them: one row per step, ids in tree order, each step under the step
// that consumes its rows.
TEST_F(ExplainPlanTest, PlansReadTheEnginesOwnPlan) {
  const std::pair<const char*, const char*> cases[] = {
      {"select * from dual", "0<- SELECT STATEMENT;1<0  TABLE ACCESS FULL DUAL"},
      {"SELECT * FROM employees WHERE employee_id = :id",
       "0<- SELECT STATEMENT;1<0  TABLE ACCESS BY INDEX ROWID EMPLOYEES;2<1   INDEX UNIQUE SCAN EMP_EMP_ID_PK"},
      {"SELECT last_name FROM employees WHERE department_id > 50",
       "0<- SELECT STATEMENT;1<0  TABLE ACCESS BY INDEX ROWID EMPLOYEES;2<1   INDEX RANGE SCAN EMP_DEPARTMENT_IX"},
      {"SELECT last_name FROM employees ORDER BY salary",
       "0<- SELECT STATEMENT;1<0  SORT ORDER BY;2<1   TABLE ACCESS FULL EMPLOYEES"},
      {"SELECT e.last_name, d.department_name FROM employees e, departments d "
       "WHERE e.department_id = d.department_id AND d.department_id = 10",
       "0<- SELECT STATEMENT;1<0  NESTED LOOPS;2<1   TABLE ACCESS BY INDEX ROWID DEPARTMENTS;"
       "3<2    INDEX UNIQUE SCAN DEPT_ID_PK;4<1   TABLE ACCESS BY INDEX ROWID EMPLOYEES;"
       "5<4    INDEX RANGE SCAN EMP_DEPARTMENT_IX"},
      {"SELECT job_id FROM jobs UNION SELECT job_id FROM job_history",
       "0<- SELECT STATEMENT;1<0  SORT UNIQUE;2<1   UNION-ALL;3<2    INDEX FULL SCAN JOB_ID_PK;"
       "4<2    INDEX FULL SCAN JHIST_JOB_IX"},
      {"SELECT * FROM employees WHERE salary > (SELECT avg(salary) FROM employees)",
       "0<- SELECT STATEMENT;1<0  FILTER;2<1   TABLE ACCESS FULL EMPLOYEES;3<1   TABLE ACCESS FULL EMPLOYEES"},
      {"UPDATE employees SET salary = salary WHERE employee_id = 100",
       "0<- UPDATE STATEMENT;1<0  UPDATE EMPLOYEES;2<1   TABLE ACCESS BY INDEX ROWID EMPLOYEES;"
       "3<2    INDEX UNIQUE SCAN EMP_EMP_ID_PK"},
      {"DELETE FROM job_history WHERE employee_id > 150",
       "0<- DELETE STATEMENT;1<0  DELETE JOB_HISTORY;2<1   TABLE ACCESS BY INDEX ROWID JOB_HISTORY;"
       "3<2    INDEX RANGE SCAN JHIST_EMPLOYEE_IX"},
      {"INSERT INTO regions VALUES (9, 'x')", "0<- INSERT STATEMENT;1<0  LOAD TABLE CONVENTIONAL REGIONS"},
  };
  int n = 0;
  for (const auto& [statement, plan] : cases) EXPECT_EQ(Plan(statement, "C" + std::to_string(++n)), plan) << statement;
}

TEST_F(ExplainPlanTest, PlanTableRowsAreTheSessionsOwnAndSurviveCommit) {
  session_->Execute("DELETE FROM PLAN_TABLE WHERE STATEMENT_ID = :STATEMENT_ID", {{"STATEMENT_ID", Value::Text("S")}});
  session_->Commit();
  // The binds of the explained statement need no values.
  session_->Execute(
      "EXPLAIN PLAN SET STATEMENT_ID = 'S'\nINTO PLAN_TABLE FOR\nSELECT * FROM regions WHERE region_id = :r");
  EXPECT_NE(RowsOf(*session_, "select Dbms_transaction.LOCAL_TRANSACTION_ID  from dual"), "NULL");
  session_->Commit();
  EXPECT_EQ(RowsOf(*session_,
                   "SELECT COUNT(*), COUNT(DISTINCT PLAN_ID), MAX(DEPTH) FROM PLAN_TABLE "
                   "WHERE STATEMENT_ID = 'S'"),
            "3,1,2");
  EXPECT_EQ(RowsOf(*session_,
                   "SELECT OPTIMIZER, OBJECT_TYPE, POSITION FROM PLAN_TABLE WHERE STATEMENT_ID = 'S' "
                   "ORDER BY ID"),
            "ALL_ROWS,NULL,NULL;NULL,TABLE,1;NULL,INDEX (UNIQUE),1");
  EXPECT_EQ(RowsOf(*session_, "SELECT COUNT(*) FROM PLAN_TABLE WHERE TIMESTAMP > SYSDATE - 1"), "3");
  // A second explain is another plan.
  session_->Execute("EXPLAIN PLAN SET STATEMENT_ID = 'S' FOR SELECT * FROM regions");
  EXPECT_EQ(RowsOf(*session_, "SELECT COUNT(DISTINCT PLAN_ID) FROM PLAN_TABLE WHERE STATEMENT_ID = 'S'"), "2");
  session_->Commit();
  auto other = LogonHr(Target());
  Session::Call call(*other);
  EXPECT_EQ(RowsOf(*other, "SELECT COUNT(*) FROM PLAN_TABLE"), "0");
  other->End();
}

// The plan query of the plan window, verbatim.
TEST_F(ExplainPlanTest, ThePlanWindowsQueryWalksTheTree) {
  session_->Execute("EXPLAIN PLAN SET STATEMENT_ID = 'W' FOR SELECT last_name FROM employees ORDER BY salary");
  const char* query = R"sql(SELECT  p.*,
  DECODE( OPERATION,
        'TABLE ACCESS', DECODE( OPTIONS, 'FULL', 1, 'BY ROWID', 2, 'BY INDEX ROWID', 2, 'CLUSTER', 3, 'HASH', 4, 0),
        'INDEX',        DECODE( OPTIONS, 'UNIQUE SCAN', 5, 'RANGE SCAN', 6, 0),
        'SORT',         DECODE( OPTIONS, 'UNIQUE', 7, 'ORDER BY', 8, 0),
        'NESTED LOOPS', 9,
        'SELECT STATEMENT', 10,
        'INSERT STATEMENT', 11,
        'UPDATE STATEMENT', 12,
        'DELETE STATEMENT', 13, 0) IMAGE_INDEX
FROM PLAN_TABLE p
WHERE STATEMENT_ID = :STATEMENT_ID
CONNECT BY PRIOR ID = PARENT_ID AND STATEMENT_ID = :STATEMENT_ID
START WITH ID = 0 AND STATEMENT_ID = :STATEMENT_ID
ORDER BY ID -- POSITION)sql";
  const std::string rows = RowsOf(*session_, "SELECT ID, OPERATION, IMAGE_INDEX FROM (" + std::string(query) + "\n)",
                                  {{"STATEMENT_ID", Value::Text("W")}});
  EXPECT_EQ(rows, "0,SELECT STATEMENT,10;1,SORT,8;2,TABLE ACCESS,1");
}

TEST_F(ExplainPlanTest, ErrorsOfTheExplainedStatementAndOlderPlanTables) {
  const std::string text = "EXPLAIN PLAN FOR SELECT * FROM no_such_table";
  try {
    session_->Execute(text);
    ADD_FAILURE() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.Code(), 942);
    EXPECT_EQ(e.Offset(), static_cast<int>(text.find("no_such_table")));
  }
  try {
    session_->Execute("EXPLAIN PLAN FOR CREATE TABLE x (a NUMBER)");
    ADD_FAILURE() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.Code(), 900);
  }
  // A plan table of the older layout (no PLAN_ID, OBJECT_ALIAS ...) takes the columns it has.
  session_->Execute(
      "CREATE TABLE my_plan (statement_id VARCHAR2(30), timestamp DATE, operation VARCHAR2(30), "
      "options VARCHAR2(255), object_owner VARCHAR2(30), object_name VARCHAR2(30), id NUMBER, "
      "parent_id NUMBER, position NUMBER)");
  session_->Execute("EXPLAIN PLAN SET STATEMENT_ID = 'old' INTO my_plan FOR DELETE FROM regions");
  EXPECT_EQ(RowsOf(*session_, "SELECT ID, PARENT_ID, OPERATION, OBJECT_NAME FROM my_plan ORDER BY ID"),
            "0,NULL,DELETE STATEMENT,NULL;1,0,DELETE,REGIONS;2,1,TABLE ACCESS,REGIONS");
  session_->Execute("DROP TABLE my_plan");
}

}  // namespace
