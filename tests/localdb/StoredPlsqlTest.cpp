// Stored PL/SQL units on a real session: CREATE with source and errors in the dictionary,
// ORA-24344 for units with errors, calls of stored procedures, functions and package members
// from anonymous blocks, package state, error stacks naming the units, DROP, and the HR code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "localdb/engine/DbError.h"
#include "localdb/session/Logon.h"
#include "localdb/compiler/OracleCompiler.h"
#include "tests/localdb/HrSchema.h"
#include "tests/localdb/LocalDbFixture.h"

using namespace localdb;
using namespace localdbtest;

namespace {

class StoredPlsqlTest : public HrSessionTest {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("STOREDPLSQL");
    auto hr = Hr();
    Session::Call call(*hr);
    hr->Execute("CREATE TABLE log_t (n NUMBER, v VARCHAR2(200))");
    hr->End();
  }

  static std::unique_ptr<Session> Hr() { return LogonHr(target_); }

  const ConnectTarget& Target() const override { return target_; }

  std::string Rows(const std::string& sql) { return RowsOf(*session_, sql); }
  std::string Outcome(const std::string& sql) {
    try {
      session_->Execute(sql);
    } catch (const ServerError& e) {
      return e.what();
    }
    return "ok";
  }

  static ConnectTarget target_;
};

ConnectTarget StoredPlsqlTest::target_;

TEST_F(StoredPlsqlTest, CreateStoresSourceStatusAndErrors) {
  struct Case {
    const char* create;
    const char* name;
    const char* outcome;
    const char* status;
    const char* errors;  // line,position of each ALL_ERRORS row
    const char* lines;   // number of ALL_SOURCE lines
  };
  const Case cases[] = {
      {"CREATE OR REPLACE PROCEDURE p_ok(a IN NUMBER, b OUT VARCHAR2) IS\nBEGIN\n  b := a;\nEND;", "P_OK", "ok",
       "VALID", "", "4"},
      {"CREATE PROCEDURE p_bad IS\nBEGIN\n  x := ;\nEND;", "P_BAD", "ORA-24344: success with compilation error",
       "INVALID", "3,8", "4"},
      {"CREATE OR REPLACE FUNCTION f_ok RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;", "F_OK", "ok", "VALID", "", "4"},
      {"CREATE PROCEDURE p_ok IS BEGIN NULL; END;", "P_OK", "ORA-00955: name is already used by an existing object",
       "VALID", "", "4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome(c.create), c.outcome) << c.create;
    EXPECT_EQ(Rows(std::string("SELECT status FROM user_objects WHERE object_name = '") + c.name + "'"), c.status)
        << c.create;
    EXPECT_EQ(Rows(std::string("SELECT line || ',' || position FROM user_errors WHERE name = '") + c.name +
                   "' ORDER BY sequence"),
              c.errors)
        << c.create;
    EXPECT_EQ(Rows(std::string("SELECT count(*) FROM user_source WHERE name = '") + c.name + "'"), c.lines) << c.create;
  }
  EXPECT_EQ(Rows("SELECT text FROM user_source WHERE name = 'P_OK' AND line = 3"), "  b := a;\n");
  EXPECT_EQ(Rows("SELECT argument_name || ':' || position || ':' || in_out || ':' || data_type FROM user_arguments "
                 "WHERE object_name = 'P_OK' ORDER BY position"),
            "A:1:IN:NUMBER;B:2:OUT:VARCHAR2");
}

TEST_F(StoredPlsqlTest, CallsStoredUnitsWithParametersAndPackageState) {
  const char* units[] = {
      "CREATE OR REPLACE PROCEDURE log_it(p_n NUMBER, p_v VARCHAR2 DEFAULT 'd') IS\nBEGIN\n"
      "  INSERT INTO log_t VALUES (p_n, p_v);\nEND;",
      "CREATE OR REPLACE PROCEDURE twice(p IN OUT NUMBER, q OUT VARCHAR2) IS\nBEGIN\n  p := p * 2;\n  q := 'q' || p;\nEND;",
      "CREATE OR REPLACE FUNCTION plus1(x NUMBER) RETURN NUMBER IS\nBEGIN\n  RETURN x + 1;\nEND;",
      "CREATE OR REPLACE PACKAGE counter IS\n  total NUMBER := 10;\n  PROCEDURE bump(n NUMBER);\n  FUNCTION value RETURN NUMBER;\nEND;",
      "CREATE OR REPLACE PACKAGE BODY counter IS\n  calls NUMBER;\n  PROCEDURE bump(n NUMBER) IS\n  BEGIN\n"
      "    total := total + n;\n    calls := calls + 1;\n  END;\n  FUNCTION value RETURN NUMBER IS\n  BEGIN\n"
      "    RETURN total * 100 + calls;\n  END;\nBEGIN\n  calls := 0;\nEND;",
  };
  for (const char* u : units) ASSERT_EQ(Outcome(u), "ok") << u;
  struct Case {
    const char* block;
    const char* logged;
  };
  const Case cases[] = {
      {"BEGIN log_it(1, 'a'); hr.log_it(2); END;", "1,a;2,d"},
      {"DECLARE a NUMBER := 4; b VARCHAR2(10); BEGIN twice(a, b); log_it(a, b); END;", "8,q8"},
      {"BEGIN log_it(plus1(plus1(1))); END;", "3,d"},
      {"BEGIN counter.bump(5); hr.counter.bump(2); log_it(counter.value, counter.total); END;", "1702,17"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Outcome("DELETE FROM log_t"), "ok");
    EXPECT_EQ(Outcome(c.block), "ok") << c.block;
    EXPECT_EQ(Rows("SELECT n, v FROM log_t ORDER BY n"), c.logged) << c.block;
  }
}

TEST_F(StoredPlsqlTest, ErrorsNameTheUnitsAndInvalidOrDroppedUnitsFail) {
  ASSERT_EQ(
      Outcome("CREATE OR REPLACE PROCEDURE boom IS\nBEGIN\n  NULL;\n  RAISE_APPLICATION_ERROR(-20001, 'bang');\nEND;"),
      "ok");
  ASSERT_EQ(Outcome("CREATE OR REPLACE PROCEDURE outer_p IS\nBEGIN\n  boom;\nEND;"), "ok");
  EXPECT_EQ(
      Outcome("BEGIN\n  outer_p;\nEND;"),
      "ORA-20001: bang\nORA-06512: at \"HR.BOOM\", line 4\nORA-06512: at \"HR.OUTER_P\", line 3\nORA-06512: at line 2");
  ASSERT_EQ(Outcome("CREATE OR REPLACE PROCEDURE broken IS BEGIN x := ; END;"),
            "ORA-24344: success with compilation error");
  EXPECT_NE(Outcome("BEGIN broken; END;").find("PLS-00905: object HR.BROKEN is invalid"), std::string::npos);
  ASSERT_EQ(Outcome("DROP PROCEDURE boom"), "ok");
  EXPECT_NE(Outcome("BEGIN boom; END;").find("PLS-00201: identifier 'BOOM' must be declared"), std::string::npos);
  EXPECT_EQ(Outcome("DROP PROCEDURE boom"), "ORA-04043: object BOOM does not exist");
  EXPECT_EQ(Rows("SELECT count(*) FROM user_source WHERE name = 'BOOM'"), "0");
}

TEST_F(StoredPlsqlTest, AlterRecompilesUnitsAndSwitchesTriggers) {
  const char* units[] = {
      "CREATE OR REPLACE PROCEDURE p_alt(a NUMBER) IS\nBEGIN\n  NULL;\nEND;",
      "CREATE OR REPLACE PACKAGE pk_alt IS\n  PROCEDURE go;\nEND;",
      "CREATE OR REPLACE PACKAGE BODY pk_alt IS\n  PROCEDURE go IS BEGIN NULL; END;\nEND;",
      "CREATE OR REPLACE PACKAGE pk_nobody IS\n  x NUMBER;\nEND;",
      "CREATE OR REPLACE TRIGGER t_alt BEFORE INSERT ON log_t FOR EACH ROW\nBEGIN\n  NULL;\nEND;",
  };
  for (const char* u : units) ASSERT_EQ(Outcome(u), "ok") << u;
  ASSERT_EQ(Outcome("CREATE OR REPLACE PROCEDURE p_alt_bad IS\nBEGIN\n  x := ;\nEND;"),
            "ORA-24344: success with compilation error");
  struct Case {
    const char* alter;
    const char* outcome;
  };
  const Case cases[] = {
      {"ALTER PROCEDURE p_alt COMPILE", "ok"},
      {"ALTER PROCEDURE hr.p_alt COMPILE REUSE SETTINGS", "ok"},
      {"ALTER PACKAGE pk_alt COMPILE", "ok"},
      {"ALTER PACKAGE pk_alt COMPILE BODY", "ok"},
      {"ALTER PACKAGE pk_nobody COMPILE", "ok"},
      {"ALTER PACKAGE pk_nobody COMPILE BODY", "ORA-04043: object PK_NOBODY does not exist"},
      {"ALTER PROCEDURE p_alt_bad COMPILE", "ORA-24344: success with compilation error"},
      {"ALTER PROCEDURE no_such COMPILE", "ORA-04043: object NO_SUCH does not exist"},
      {"ALTER FUNCTION p_alt COMPILE", "ORA-04043: object P_ALT does not exist"},
      {"ALTER PROCEDURE p_alt ENABLE", "ORA-00922: missing or invalid option"},
      {"ALTER TRIGGER t_alt DISABLE", "ok"},
      {"ALTER TRIGGER t_alt COMPILE", "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.alter), c.outcome) << c.alter;
  EXPECT_EQ(Rows("SELECT object_name || ':' || object_type || ':' || status FROM user_objects "
                 "WHERE object_name IN ('P_ALT', 'PK_ALT', 'P_ALT_BAD', 'T_ALT') ORDER BY 1"),
            "PK_ALT:PACKAGE BODY:VALID;PK_ALT:PACKAGE:VALID;P_ALT:PROCEDURE:VALID;P_ALT_BAD:PROCEDURE:INVALID;"
            "T_ALT:TRIGGER:VALID");
  // Compiling again replaces the unit's rows rather than adding to them.
  EXPECT_EQ(Rows("SELECT count(*) FROM user_arguments WHERE object_name = 'P_ALT'"), "1");
  EXPECT_EQ(Rows("SELECT line || ',' || position FROM user_errors WHERE name = 'P_ALT_BAD'"), "3,8");
  EXPECT_EQ(Rows("SELECT status FROM user_triggers WHERE trigger_name = 'T_ALT'"), "DISABLED");
  EXPECT_EQ(Outcome("ALTER TRIGGER t_alt ENABLE"), "ok");
  EXPECT_EQ(Rows("SELECT status FROM user_triggers WHERE trigger_name = 'T_ALT'"), "ENABLED");
  EXPECT_EQ(Outcome("BEGIN p_alt(1); pk_alt.go; END;"), "ok");
}

TEST_F(StoredPlsqlTest, StoredFunctionsAreCallableFromSql) {
  const char* units[] = {
      "CREATE OR REPLACE FUNCTION annual(p_salary NUMBER, p_months NUMBER DEFAULT 12) RETURN NUMBER IS\nBEGIN\n"
      "  RETURN p_salary * p_months;\nEND;",
      "CREATE OR REPLACE FUNCTION dept_of(p_emp NUMBER) RETURN VARCHAR2 IS\n  n VARCHAR2(30);\nBEGIN\n"
      "  SELECT d.department_name INTO n FROM employees e JOIN departments d ON d.department_id = e.department_id\n"
      "   WHERE e.employee_id = p_emp;\n  RETURN n;\nEND;",
      "CREATE OR REPLACE PACKAGE pay IS\n  FUNCTION bonus(p NUMBER) RETURN NUMBER;\nEND;",
      "CREATE OR REPLACE PACKAGE BODY pay IS\n  FUNCTION bonus(p NUMBER) RETURN NUMBER IS\n  BEGIN\n"
      "    RETURN p / 10;\n  END;\nEND;",
      "CREATE OR REPLACE FUNCTION fails(p NUMBER) RETURN NUMBER IS\nBEGIN\n"
      "  RAISE_APPLICATION_ERROR(-20005, 'no ' || p);\nEND;",
  };
  for (const char* u : units) ASSERT_EQ(Outcome(u), "ok") << u;
  struct Case {
    const char* query;
    const char* rows;
  };
  const Case cases[] = {
      {"SELECT employee_id, annual(salary) FROM employees WHERE employee_id IN (100, 101) ORDER BY 1",
       "100,288000;101,204000"},
      {"SELECT last_name FROM employees WHERE annual(salary, 1) > 17000 ORDER BY 1", "King"},
      {"SELECT hr.dept_of(employee_id), pay.bonus(salary), hr.pay.bonus(10) FROM employees WHERE employee_id = 100",
       "Executive,2400,1"},
      {"SELECT count(*) FROM employees WHERE dept_of(employee_id) = 'Executive'", "3"},
      {"SELECT upper(dept_of(100)) || '!' FROM dual", "EXECUTIVE!"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(c.query), c.rows) << c.query;
  auto fetchError = [&](const std::string& sql) {
    try {
      return "rows " + Rows(sql);
    } catch (const ServerError& e) {
      return std::string(e.what());
    }
  };
  EXPECT_EQ(fetchError("SELECT fails(7) FROM dual").rfind("ORA-20005: no 7\nORA-06512: at \"HR.FAILS\", line 3", 0),
            0u);
  EXPECT_EQ(Outcome("SELECT no_such_fn(1) FROM dual"), "ORA-00904: \"NO_SUCH_FN\": invalid identifier");
  ASSERT_EQ(Outcome("CREATE OR REPLACE FUNCTION annual(p NUMBER) RETURN NUMBER IS BEGIN x := ; END;"),
            "ORA-24344: success with compilation error");
  EXPECT_EQ(Outcome("SELECT annual(1) FROM dual"), "ORA-06575: Package or function ANNUAL is in an invalid state");
}

TEST_F(StoredPlsqlTest, HrCodeCompiles) {
  for (const ScriptStatement& statement : ServerStatements(ReadHrFixture("hr_code.sql")))
    EXPECT_EQ(Outcome(statement.text), "ok") << statement.text;
  EXPECT_EQ(Rows("SELECT status FROM user_triggers WHERE trigger_name = 'SECURE_EMPLOYEES'"), "DISABLED");
  EXPECT_EQ(
      Rows("SELECT object_name || ':' || status FROM user_objects WHERE object_type IN ('PROCEDURE', 'TRIGGER') "
           "AND object_name IN ('SECURE_DML', 'ADD_JOB_HISTORY', 'SECURE_EMPLOYEES', 'UPDATE_JOB_HISTORY') ORDER BY 1"),
      "ADD_JOB_HISTORY:VALID;SECURE_DML:VALID;SECURE_EMPLOYEES:VALID;UPDATE_JOB_HISTORY:VALID");
  EXPECT_EQ(Rows("SELECT trigger_type || ':' || triggering_event || ':' || table_name FROM user_triggers "
                 "WHERE trigger_name = 'UPDATE_JOB_HISTORY'"),
            "AFTER EACH ROW:UPDATE:EMPLOYEES");
  // The procedure the row trigger calls, run directly.
  ASSERT_EQ(Outcome("BEGIN add_job_history(100, DATE '2000-01-01', DATE '2001-01-01', 'AD_VP', 90); END;"), "ok");
  EXPECT_EQ(Rows("SELECT job_id || ':' || department_id FROM job_history WHERE employee_id = 100"), "AD_VP:90");
}

}  // namespace
