// Names across units at run time: a call picks the overload its arguments fit best, whatever
// expressions they are (PLS-00307 when two fit equally well), and a package's constants,
// variables, types and subtypes serve other units, default values and SQL inside PL/SQL.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// Checks how calls and names that reach into a package are resolved, by running anonymous blocks
// that leave their answer in the bind :r. The suite setup creates a log table, the package ov with
// several overloaded subprograms, and the function dept_size, whose default value comes from the
// package. Result runs a block and returns the bind as text or the error message, so the tables of
// cases can expect either. Package variables and logged rows outlive a single block, so the order
// of the cases within a test can matter.
class PlsqlOverloadTest : public HrSessionTest {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("PLSQLOVERLOAD");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    // The order follows the references: the package body inserts into ov_log and needs the package
    // specification, and dept_size takes its default from ov.c_dept, so it comes last.
    const char* units[] = {
        "CREATE TABLE ov_log (code NUMBER, msg VARCHAR2(100))",
        "CREATE OR REPLACE PACKAGE ov IS\n  c_dept CONSTANT NUMBER := 60;\n  SUBTYPE name_t IS VARCHAR2(30);\n"
        "  TYPE rec_t IS RECORD (id NUMBER, name name_t);\n  g_dept NUMBER := 90;\n  g_rec rec_t;\n"
        "  PROCEDURE log(msg VARCHAR2);\n  PROCEDURE log(code NUMBER, msg VARCHAR2);\n"
        "  FUNCTION kind(n NUMBER) RETURN VARCHAR2;\n  FUNCTION kind(s VARCHAR2) RETURN VARCHAR2;\n"
        "  FUNCTION kind(d DATE) RETURN VARCHAR2;\n  FUNCTION kind(b BOOLEAN) RETURN VARCHAR2;\n"
        "  FUNCTION amb(a NUMBER) RETURN NUMBER;\n  FUNCTION amb(a NUMBER, b NUMBER := 1) RETURN NUMBER;\n"
        "  FUNCTION in_dept RETURN NUMBER;\nEND;",
        "CREATE OR REPLACE PACKAGE BODY ov IS\n"
        "  PROCEDURE log(msg VARCHAR2) IS BEGIN log(0, msg); END;\n"
        "  PROCEDURE log(code NUMBER, msg VARCHAR2) IS BEGIN INSERT INTO ov_log VALUES (code, msg); END;\n"
        "  FUNCTION kind(n NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'number'; END;\n"
        "  FUNCTION kind(s VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN 'text'; END;\n"
        "  FUNCTION kind(d DATE) RETURN VARCHAR2 IS BEGIN RETURN 'date'; END;\n"
        "  FUNCTION kind(b BOOLEAN) RETURN VARCHAR2 IS BEGIN RETURN 'boolean'; END;\n"
        "  FUNCTION amb(a NUMBER) RETURN NUMBER IS BEGIN RETURN 1; END;\n"
        "  FUNCTION amb(a NUMBER, b NUMBER := 1) RETURN NUMBER IS BEGIN RETURN 2; END;\n"
        "  FUNCTION in_dept RETURN NUMBER IS\n    n NUMBER;\n  BEGIN\n"
        "    SELECT count(*) INTO n FROM employees WHERE department_id = c_dept;\n    RETURN n;\n  END;\nEND;",
        "CREATE OR REPLACE FUNCTION dept_size(d NUMBER := ov.c_dept) RETURN NUMBER IS\n  n NUMBER;\nBEGIN\n"
        "  SELECT count(*) INTO n FROM employees WHERE department_id = d;\n  RETURN n;\nEND;",
    };
    for (const char* u : units) hr->Execute(u);
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  // What the block leaves in :r, or its error.
  std::string Result(const std::string& block) {
    try {
      std::unique_ptr<PreparedStatement> statement = session_->Prepare(block);
      // The bind is named in upper case and without its colon. It starts as NULL, so a block that
      // does not assign :r leaves NULL behind.
      session_->Run(*statement, {{"R", Value::Null()}});
      // The value is fetched through the statement, so it is turned into text here, while the
      // statement still exists.
      return Cell(statement->OutBinds()->at("R"));
    } catch (const ServerError& e) {
      // Only server errors become a result. Another kind of exception passes through and fails the
      // test.
      return e.what();
    }
  }

  static ConnectTarget target_;
};

ConnectTarget PlsqlOverloadTest::target_;

TEST_F(PlsqlOverloadTest, CallsPickTheOverloadTheirArgumentsFit) {
  struct Case {
    const char* block;
    const char* result;
  };
  // One argument selects log(msg), which calls the two-argument version with code 0, so the log
  // holds 0one and 7two; the exact result needs ov_log to hold no other rows. The variables d, v
  // and n have no value when passed to kind, so the choice rests on their declared types. In
  // kind(s => 5) only the VARCHAR2 version has a parameter named s, so the name decides and the
  // number is converted. The local twice gives 21 * 2 = 42 for a number and abab for text.
  const Case cases[] = {
      {"BEGIN ov.log('one'); ov.log(7, 'two'); SELECT listagg(code || msg, ',') WITHIN GROUP (ORDER BY code) INTO :r "
       "FROM ov_log; END;",
       "0one,7two"},
      {"BEGIN :r := ov.kind(1) || ov.kind('a') || ov.kind(SYSDATE) || ov.kind(TRUE); END;", "numbertextdateboolean"},
      {"DECLARE d DATE; v VARCHAR2(10); n NUMBER; BEGIN :r := ov.kind(d) || ov.kind(v) || ov.kind(n) || ov.kind(v || 'x'); END;",
       "datetextnumbertext"},
      {"BEGIN :r := ov.kind(s => 5); END;", "text"},
      {"BEGIN :r := ov.amb(1, 2); END;", "2"},
      {"BEGIN :r := ov.kind(UPPER('x')) || ov.kind(LENGTH('ab')) || ov.kind(ADD_MONTHS(SYSDATE, 1)) || "
       "ov.kind(REGEXP_LIKE('a', 'a')); END;",
       "textnumberdateboolean"},
      {"BEGIN :r := ov.kind(ov.c_dept) || ov.kind(-ov.g_dept) || ov.kind(ov.in_dept) || ov.kind(ov.amb(1, 2)) || "
       "ov.kind(hr.ov.g_rec.name); END;",
       "numbernumbernumbernumbertext"},
      {"BEGIN :r := ov.kind(NVL('a', 'b')) || ov.kind(NVL(1, 2)) || ov.kind(dept_size(90)) || ov.kind(TO_CHAR(1)); END;",
       "textnumbernumbertext"},
      {"DECLARE\n  FUNCTION twice(x NUMBER) RETURN NUMBER IS BEGIN RETURN x * 2; END;\n"
       "  FUNCTION twice(x VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN x || x; END;\n"
       "BEGIN\n  :r := twice(21) || '/' || twice('ab');\nEND;",
       "42/abab"},
  };
  for (const Case& c : cases) EXPECT_EQ(Result(c.block), c.result) << c.block;
  // Both versions of amb accept a single number, the second because b has a default, and neither
  // fits better. Only the PLS-00307 part is searched for, since the full message holds more text
  // around it.
  EXPECT_NE(Result("BEGIN :r := ov.amb(1); END;").find("PLS-00307: too many declarations of 'AMB' match this call"),
            std::string::npos);
}

TEST_F(PlsqlOverloadTest, PackageConstantsTypesAndSubtypesServeOtherUnits) {
  struct Case {
    const char* block;
    const char* result;
  };
  // Without an argument dept_size falls back on ov.c_dept, which is 60, and counts 5 employees;
  // department 90 has 3. In the last row the record type and the subtype are used outside the
  // package, and 1 joined with Ann gives 1Ann.
  const Case cases[] = {
      {"BEGIN :r := dept_size || '/' || dept_size(90); END;", "5/3"},
      {"BEGIN :r := ov.in_dept; END;", "5"},
      {"DECLARE r ov.rec_t; n ov.name_t := 'Ann'; BEGIN r.id := 1; r.name := n; :r := r.id || r.name; END;", "1Ann"},
  };
  for (const Case& c : cases) EXPECT_EQ(Result(c.block), c.result) << c.block;
}

TEST_F(PlsqlOverloadTest, PackageMembersInStaticSqlAreBinds) {
  struct Case {
    const char* block;
    const char* result;
  };
  // The row that sets g_dept to 100 puts it back to 90, because a package variable keeps its value
  // for the rest of the session and the loop over both departments needs 5 + 3 = 8. The insert
  // logs code 60 with a name that was never set, and reads it back with SELECT INTO, which needs
  // exactly one matching row. In the last row column 7 is where SELECT starts, and column 71 is
  // no_such, just after the qualifier ov. at column 68.
  const Case cases[] = {
      {"BEGIN SELECT count(*) INTO :r FROM employees WHERE department_id = ov.c_dept; END;", "5"},
      {"BEGIN SELECT count(*) INTO :r FROM employees WHERE department_id = ov.g_dept; END;", "3"},
      {"BEGIN SELECT count(*) INTO :r FROM employees WHERE department_id = hr.ov.c_dept; END;", "5"},
      {"BEGIN ov.g_dept := 100; SELECT count(*) INTO :r FROM employees WHERE department_id = ov.g_dept; ov.g_dept := 90; END;",
       "6"},
      {"BEGIN ov.g_rec.id := 90; SELECT count(*) INTO :r FROM employees e WHERE e.department_id = ov.g_rec.id; END;",
       "3"},
      {"DECLARE n NUMBER := 0; BEGIN FOR e IN (SELECT 1 FROM employees WHERE department_id IN (ov.c_dept, ov.g_dept)) "
       "LOOP n := n + 1; END LOOP; :r := n; END;",
       "8"},
      {"BEGIN INSERT INTO ov_log VALUES (ov.c_dept, ov.g_rec.name); SELECT code INTO :r FROM ov_log WHERE code = 60; END;",
       "60"},
      // A table alias of the package's name qualifies the table's columns.
      {"BEGIN SELECT count(*) INTO :r FROM employees ov WHERE ov.department_id = 90; END;", "3"},
      {"BEGIN SELECT count(*) INTO :r FROM employees WHERE department_id = ov.no_such; END;",
       "ORA-06550: line 1, column 71:\nPL/SQL: ORA-00904: \"OV\".\"NO_SUCH\": invalid identifier\n"
       "ORA-06550: line 1, column 7:\nPL/SQL: SQL Statement ignored"},
  };
  for (const Case& c : cases) EXPECT_EQ(Result(c.block), c.result) << c.block;
}

TEST_F(PlsqlOverloadTest, ForallSaveExceptionsRunsEveryIterationAndReportsEachFailure) {
  const std::string block =
      "DECLARE\n  TYPE nums_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;\n  nums nums_t;\n  array_dml EXCEPTION;\n"
      "  PRAGMA EXCEPTION_INIT(array_dml, -24381);\n  v VARCHAR2(200);\n  n NUMBER;\nBEGIN\n"
      "  nums(1) := 1; nums(2) := 2; nums(3) := 1; nums(4) := 4; nums(5) := 2;\n  BEGIN\n"
      "    FORALL i IN 1 .. nums.COUNT SAVE EXCEPTIONS\n      INSERT INTO ov_unique (id) VALUES (nums(i));\n"
      "    v := 'not reached';\n  EXCEPTION\n    WHEN array_dml THEN\n"
      "      v := SQL%BULK_EXCEPTIONS.COUNT || ' ' || SQLCODE;\n      FOR j IN 1 .. SQL%BULK_EXCEPTIONS.COUNT LOOP\n"
      "        v := v || ' ' || SQL%BULK_EXCEPTIONS(j).ERROR_INDEX || ':' || SQL%BULK_EXCEPTIONS(j).ERROR_CODE;\n"
      "      END LOOP;\n  END;\n  SELECT count(*) INTO n FROM ov_unique;\n  v := v || ' rows ' || n;\n  BEGIN\n"
      "    FORALL i IN 4 .. 5\n      INSERT INTO ov_unique (id) VALUES (nums(i));\n  EXCEPTION\n"
      "    WHEN DUP_VAL_ON_INDEX THEN v := v || ' first failure ends it';\n  END;\n  :r := v;\nEND;";
  // The table has to exist before the block is prepared, because its static SQL names it. The
  // primary key is what turns the repeated values into errors.
  session_->Execute("CREATE TABLE ov_unique (id NUMBER PRIMARY KEY)");
  // Read from the left: two failures, the error code of the handler, then index and error code for
  // each failure, with 1 standing for the unique constraint error ORA-00001 without its sign.
  EXPECT_EQ(Result(block), "2 -24381 3:1 5:1 rows 3 first failure ends it");
}

}  // namespace
