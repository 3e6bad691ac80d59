// Compiling PL/SQL at CREATE and before a block runs: names that resolve nowhere, missing tables
// in the unit's SQL, wrong argument lists, assignments to constants and invalid units referenced
// give ALL_ERRORS rows at the server's line and position and an INVALID unit (ORA-24344); a block
// with such errors runs nothing (ORA-06550); ALTER ... COMPILE and a call compile an INVALID unit
// again; valid code, HR's included, compiles VALID.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// Sends PL/SQL text through the inherited session and compares the outcome as plain strings,
// against one HR database built once for the suite. Run turns a server error into text, and Rows
// and Errors then read the dictionary views to show what the compiler stored. The tests share the
// database and the objects made at set-up, so unit names should not clash, and log_t must stay
// empty because two tests count its rows. Order matters inside a test as well: some cases rely on
// a unit that an earlier case left INVALID, or on every unit having been compiled again.
class PlsqlCompileTest : public HrSessionTest {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("PLSQLCOMPILE");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    // The specification of pk_c comes before its body, since a body cannot compile without one.
    // The two go overloads differ in type and in parameter names, so a call such as go(c =>
    // SYSDATE) matches neither: one has no c, the other still lacks a. The constant k serves as a
    // forbidden assignment target, while v can be assigned.
    for (const char* ddl :
         {"CREATE TABLE log_t (n NUMBER, v VARCHAR2(200))",
          "CREATE PROCEDURE two_args(a NUMBER, b VARCHAR2) IS BEGIN NULL; END;",
          "CREATE OR REPLACE PACKAGE pk_c IS\n  k CONSTANT NUMBER := 1;\n  v NUMBER;\n"
          "  PROCEDURE go(a NUMBER, b NUMBER DEFAULT 2);\n  PROCEDURE go(a VARCHAR2, c DATE);\nEND;",
          "CREATE OR REPLACE PACKAGE BODY pk_c IS\n  PROCEDURE go(a NUMBER, b NUMBER DEFAULT 2) IS BEGIN NULL; END;\n"
          "  PROCEDURE go(a VARCHAR2, c DATE) IS BEGIN NULL; END;\nEND;"})
      hr->Execute(ddl);
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  // The expected strings rely on the format RowsOf gives: rows joined by ';' with none after the
  // last, and an empty string when the query finds nothing.
  std::string Rows(const std::string& sql) { return RowsOf(*session_, sql); }
  // Gives "ok" or the full text of the ServerError, so a case can compare success and failure in
  // the same way. Other exception types are not caught here and fail the test. A CREATE whose unit
  // has compile errors also comes back as an error text, although the unit has been stored.
  std::string Run(const std::string& sql) {
    try {
      session_->Execute(sql);
    } catch (const ServerError& e) {
      return e.what();
    }
    return "ok";
  }
  // The name must be in upper case, as the dictionary holds it. There is no filter on type, so
  // errors of a package and of its body would come back together. Ordering by sequence keeps the
  // detailed message ahead of the "ignored" row that follows it.
  std::string Errors(const std::string& name) {
    return Rows(
        "SELECT line || ',' || position || ',' || message_number || ',' || text FROM user_errors WHERE name = '" +
        name + "' ORDER BY sequence");
  }

  // Static because SetUpTestSuite fills it before any fixture object exists, and Target() hands
  // out a reference to it.
  static ConnectTarget target_;
};

ConnectTarget PlsqlCompileTest::target_;

// Compared with the whole message, not searched for in it, so text added to the ORA-24344 error
// would break these tests.
constexpr const char* kWithErrors = "ORA-24344: success with compilation error";

TEST_F(PlsqlCompileTest, UnitsWithErrorsAreInvalidWithTheServersErrors) {
  struct Case {
    const char* create;
    const char* name;
    const char* errors;  // line,position,message number,text of each ALL_ERRORS row
  };
  // Lines and columns count from 1, starting at the unit's kind and not at CREATE OR REPLACE: in
  // "PACKAGE BODY no_spec" the name begins at column 14, which gives 1,14. A detailed row points
  // at the faulty name or expression, and the "ignored" row at the start of the enclosing
  // statement or declaration. Statements after a bad one are still checked, as P_MEMBER's three
  // pairs show. An error in the header ends the analysis at 0,0 instead, so P_PARAM has no row for
  // undefined_too.
  const Case cases[] = {
      {"CREATE OR REPLACE PROCEDURE broken_proc IS\nBEGIN\n  INSERT INTO log_t VALUES (1, 'x');\n  undefined_var := 1;\nEND;",
       "BROKEN_PROC", "4,3,201,PLS-00201: identifier 'UNDEFINED_VAR' must be declared;4,3,0,PL/SQL: Statement ignored"},
      {"CREATE OR REPLACE PROCEDURE p_tab IS\n  n NUMBER;\nBEGIN\n  SELECT count(*) INTO n FROM no_such_table;\nEND;",
       "P_TAB", "4,31,942,PL/SQL: ORA-00942: table or view does not exist;4,3,0,PL/SQL: SQL Statement ignored"},
      {"CREATE OR REPLACE PROCEDURE p_col IS\n  n NUMBER;\nBEGIN\n  SELECT nosuch INTO n FROM employees WHERE employee_id = n;\nEND;",
       "P_COL", "4,10,904,PL/SQL: ORA-00904: \"NOSUCH\": invalid identifier;4,3,0,PL/SQL: SQL Statement ignored"},
      // After the INTO clause left out and a variable made a bind, the name is still found where it stands.
      {"CREATE OR REPLACE PROCEDURE p_col2 IS\n  n NUMBER;\nBEGIN\n"
       "  SELECT salary INTO n FROM employees WHERE employee_id = n AND nosuch = 1;\nEND;",
       "P_COL2", "4,65,904,PL/SQL: ORA-00904: \"NOSUCH\": invalid identifier;4,3,0,PL/SQL: SQL Statement ignored"},
      {"CREATE OR REPLACE PROCEDURE p_goto IS\nBEGIN\n  GOTO nowhere;\nEND;", "P_GOTO",
       "3,8,201,PLS-00201: identifier 'NOWHERE' must be declared;3,3,0,PL/SQL: Statement ignored"},
      {"CREATE OR REPLACE PROCEDURE p_del IS\nBEGIN\n  DELETE FROM hr.no_such_table WHERE 1 = 0;\nEND;", "P_DEL",
       "3,18,942,PL/SQL: ORA-00942: table or view does not exist;3,3,0,PL/SQL: SQL Statement ignored"},
      {"CREATE OR REPLACE PROCEDURE p_in(a NUMBER) IS\nBEGIN\n  a := 1;\nEND;", "P_IN",
       "3,3,363,PLS-00363: expression 'A' cannot be used as an assignment target;3,3,0,PL/SQL: Statement ignored"},
      {"CREATE OR REPLACE PROCEDURE p_type IS\n  v no_such_type;\nBEGIN\n  NULL;\nEND;", "P_TYPE",
       "2,5,201,PLS-00201: identifier 'NO_SUCH_TYPE' must be declared;2,3,0,PL/SQL: Item ignored"},
      {"CREATE OR REPLACE PROCEDURE p_bool IS\n  d DATE;\n  b BOOLEAN := 1;\nBEGIN\n  d := TRUE;\n  IF 1 THEN NULL; END IF;\n"
       "  b := d IS NULL;\nEND;",
       "P_BOOL",
       "3,16,382,PLS-00382: expression is of wrong type;3,3,0,PL/SQL: Item ignored;"
       "5,8,382,PLS-00382: expression is of wrong type;5,3,0,PL/SQL: Statement ignored;"
       "6,6,382,PLS-00382: expression is of wrong type;6,3,0,PL/SQL: Statement ignored"},
      {"CREATE OR REPLACE FUNCTION f_args RETURN NUMBER IS\nBEGIN\n  two_args(1);\n  RETURN 1;\nEND;", "F_ARGS",
       "3,3,306,PLS-00306: wrong number or types of arguments in call to 'TWO_ARGS';3,3,0,PL/SQL: Statement ignored"},
      {"CREATE OR REPLACE PROCEDURE p_member IS\nBEGIN\n  pk_c.nothing;\n  pk_c.k := 2;\n  pk_c.go(c => SYSDATE);\nEND;",
       "P_MEMBER",
       "3,8,302,PLS-00302: component 'NOTHING' must be declared;3,3,0,PL/SQL: Statement ignored;"
       "4,3,363,PLS-00363: expression 'PK_C.K' cannot be used as an assignment target;4,3,0,PL/SQL: Statement ignored;"
       "5,8,306,PLS-00306: wrong number or types of arguments in call to 'GO';5,3,0,PL/SQL: Statement ignored"},
      {"CREATE OR REPLACE PROCEDURE p_uses_broken IS\nBEGIN\n  broken_proc;\nEND;", "P_USES_BROKEN",
       "3,3,905,PLS-00905: object HR.BROKEN_PROC is invalid;3,3,0,PL/SQL: Statement ignored"},
      {"CREATE OR REPLACE PACKAGE BODY no_spec IS\nEND;", "NO_SPEC",
       "1,14,201,PLS-00201: identifier 'NO_SPEC' must be declared;"
       "1,14,304,PLS-00304: cannot compile body of 'NO_SPEC' without its specification;"
       "0,0,0,PL/SQL: Compilation unit analysis terminated"},
      {"CREATE OR REPLACE PROCEDURE p_param(a no_type) IS\nBEGIN\n  undefined_too := 1;\nEND;", "P_PARAM",
       "1,21,201,PLS-00201: identifier 'NO_TYPE' must be declared;0,0,0,PL/SQL: Compilation unit analysis terminated"},
      {"CREATE OR REPLACE PROCEDURE p_raise IS\nBEGIN\n  NULL;\nEXCEPTION\n  WHEN no_such_error THEN\n    RAISE;\nEND;",
       "P_RAISE", "5,8,201,PLS-00201: identifier 'NO_SUCH_ERROR' must be declared;5,3,0,PL/SQL: Statement ignored"},
  };
  // The cases must run in this order: p_uses_broken expects broken_proc to exist already and to be
  // INVALID.
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.create), kWithErrors) << c.create;
    EXPECT_EQ(Errors(c.name), c.errors) << c.create;
    // The unit is stored in spite of the error. The single "INVALID" also shows that the failed
    // body of NO_SPEC did not bring a specification into being, as that would add a second row of
    // the same name.
    EXPECT_EQ(Rows(std::string("SELECT status FROM user_objects WHERE object_name = '") + c.name + "'"), "INVALID")
        << c.create;
  }
  // Nothing of the invalid unit runs: the call fails as the server fails it.
  EXPECT_NE(Run("BEGIN broken_proc; END;").find("PLS-00905: object HR.BROKEN_PROC is invalid"), std::string::npos);
  // The INSERT in broken_proc stands before the bad statement and is valid by itself, so a row
  // here would mean that the unit had run up to its error.
  EXPECT_EQ(Rows("SELECT count(*) FROM log_t"), "0");
}

TEST_F(PlsqlCompileTest, ValidCodeCompilesValid) {
  // These units are only created in this test, not called, so their bodies can use rows and
  // sequences without any effect on the data. The specification of pk_valid must precede its body,
  // which uses c_max and rec_t from it.
  const char* units[] = {
      // Labels, nested blocks and local subprograms, overloads, cursors and their attributes,
      // records, collections, sequences, exceptions of every kind, package members and STANDARD.
      "CREATE OR REPLACE PROCEDURE p_valid(p_id IN employees.employee_id%TYPE, p_out OUT VARCHAR2) IS\n"
      "  CURSOR c(d NUMBER) IS SELECT e.last_name FROM employees e WHERE e.department_id = d;\n"
      "  r c%ROWTYPE;\n  e employees%ROWTYPE;\n  TYPE t_names IS TABLE OF VARCHAR2(30) INDEX BY PLS_INTEGER;\n"
      "  names t_names;\n  TYPE t_list IS TABLE OF NUMBER;\n  list t_list := t_list(1, 2);\n"
      "  bad EXCEPTION;\n  PRAGMA EXCEPTION_INIT(bad, -20001);\n  n PLS_INTEGER := 0;\n"
      "  FUNCTION twice(x NUMBER) RETURN NUMBER IS BEGIN RETURN x * 2; END;\n"
      "  FUNCTION twice(x VARCHAR2, y NUMBER := 1) RETURN VARCHAR2 IS BEGIN RETURN x || y; END;\n"
      "BEGIN\n  <<outer>>\n  DECLARE\n    m NUMBER := p_valid.n + twice(1) + length(twice('a'));\n  BEGIN\n"
      "    FOR rec IN c(10) LOOP\n      names(names.COUNT + 1) := rec.last_name;\n    END LOOP;\n"
      "    OPEN c(20);\n    FETCH c INTO r;\n    IF c%NOTFOUND OR SQL%ROWCOUNT > 0 THEN NULL; END IF;\n    CLOSE c;\n"
      "    SELECT * INTO e FROM employees WHERE employee_id = p_id;\n"
      "    FOR i IN 1 .. list.COUNT LOOP n := n + list(i) + outer.m; END LOOP;\n"
      "    pk_c.v := pk_c.k + employees_seq.NEXTVAL;\n    pk_c.go(1);\n    pk_c.go('a', SYSDATE);\n"
      "    hr.pk_c.go(a => 1, b => 3);\n    dbms_output.put_line(to_char(n) || nvl(p_out, 'x') || sqlerrm(sqlcode));\n"
      "    p_out := e.last_name;\n    EXECUTE IMMEDIATE 'SELECT 1 FROM dual' INTO n;\n"
      "    SELECT count(*) INTO n FROM employees WHERE department_id = pk_c.k;\n"
      "    UPDATE employees SET salary = salary + n, last_name = e.last_name WHERE employee_id = p_id\n"
      "      RETURNING salary INTO n;\n    INSERT INTO log_t (n, v) SELECT count(*), max(r.last_name) FROM employees WHERE manager_id = p_id;\n"
      "  EXCEPTION\n    WHEN bad OR no_data_found THEN RAISE;\n"
      "    WHEN OTHERS THEN raise_application_error(-20002, 'x', TRUE);\n  END outer;\nEND;",
      "CREATE OR REPLACE TRIGGER t_valid BEFORE INSERT OR UPDATE ON log_t FOR EACH ROW\n"
      "BEGIN\n  IF inserting AND :new.n IS NULL THEN\n    :new.n := 0;\n  ELSIF updating('V') THEN\n"
      "    :new.v := :old.v;\n  END IF;\nEND;",
      "CREATE OR REPLACE PACKAGE pk_valid IS\n  TYPE rec_t IS RECORD (a NUMBER, b VARCHAR2(10));\n"
      "  c_max CONSTANT NUMBER := 10;\n  FUNCTION f(p rec_t) RETURN NUMBER;\nEND;",
      "CREATE OR REPLACE PACKAGE BODY pk_valid IS\n  g NUMBER := c_max;\n"
      "  FUNCTION f(p rec_t) RETURN NUMBER IS\n    x rec_t;\n  BEGIN\n    x := p;\n    g := g + 1;\n"
      "    RETURN pk_valid.c_max + x.a + g;\n  END f;\nBEGIN\n  g := 0;\nEND pk_valid;",
  };
  for (const char* u : units) {
    EXPECT_EQ(Run(u), "ok") << u;
  }
  EXPECT_EQ(Rows("SELECT name || ':' || line || ',' || position || ':' || text FROM user_errors "
                 "WHERE name IN ('P_VALID', 'T_VALID', 'PK_VALID') ORDER BY name, sequence"),
            "");
  // Three names give four objects, because PK_VALID counts once as a package and once as a package
  // body.
  EXPECT_EQ(Rows("SELECT count(*) FROM user_objects WHERE object_name IN ('P_VALID', 'T_VALID', 'PK_VALID') "
                 "AND status = 'VALID'"),
            "4");
}

TEST_F(PlsqlCompileTest, HrCodeCompilesValid) {
  // ASSERT stops at the first statement that fails, since later statements of the script may need
  // what it creates.
  for (const ScriptStatement& statement : ServerStatements(ReadHrFixture("hr_code.sql")))
    ASSERT_EQ(Run(statement.text), "ok") << statement.text;
  const std::string units = "('SECURE_DML', 'SECURE_EMPLOYEES', 'ADD_JOB_HISTORY', 'UPDATE_JOB_HISTORY')";
  // A count of 4 proves both that the units exist and that they are VALID; the empty error list
  // below would also be met by units that were never created.
  EXPECT_EQ(Rows("SELECT count(*) FROM user_objects WHERE status = 'VALID' AND object_name IN " + units), "4");
  EXPECT_EQ(Rows("SELECT name || ':' || text FROM user_errors WHERE name IN " + units), "");
}

TEST_F(PlsqlCompileTest, BlocksWithErrorsRunNothing) {
  struct Case {
    const char* block;
    const char* error;
  };
  // Each block puts a valid INSERT ahead of the error, so an empty log_t proves that the whole
  // block was checked before its first statement ran. Lines count from the block's own first line,
  // DECLARE or BEGIN. The column of a refused subquery depends on where it stands: after := it is
  // that of the parenthesis (column 8), after IN that of the word SELECT (column 12, with the
  // parenthesis at 11).
  const Case cases[] = {
      {"BEGIN\n  INSERT INTO log_t VALUES (1, 'x');\n  undefined_var := 1;\nEND;",
       "ORA-06550: line 3, column 3:\nPLS-00201: identifier 'UNDEFINED_VAR' must be declared\n"
       "ORA-06550: line 3, column 3:\nPL/SQL: Statement ignored"},
      {"DECLARE\n  n NUMBER;\nBEGIN\n  INSERT INTO log_t VALUES (1, 'x');\n  SELECT count(*) INTO n FROM nothing_here;\nEND;",
       "ORA-06550: line 5, column 31:\nPL/SQL: ORA-00942: table or view does not exist\n"
       "ORA-06550: line 5, column 3:\nPL/SQL: SQL Statement ignored"},
      {"BEGIN INSERT INTO log_t VALUES (1, 'x'); no_pkg.go; END;",
       "ORA-06550: line 1, column 42:\nPLS-00201: identifier 'NO_PKG.GO' must be declared\n"
       "ORA-06550: line 1, column 42:\nPL/SQL: Statement ignored"},
      // Subqueries belong to SQL statements, not to PL/SQL expressions.
      {"DECLARE\n  n NUMBER;\nBEGIN\n  INSERT INTO log_t VALUES (1, 'x');\n  n := (SELECT count(*) FROM log_t);\nEND;",
       "ORA-06550: line 5, column 8:\nPLS-00405: subquery not allowed in this context\n"
       "ORA-06550: line 5, column 3:\nPL/SQL: Statement ignored"},
      {"BEGIN\n  INSERT INTO log_t VALUES (1, 'x');\n  IF EXISTS (SELECT 1 FROM log_t) THEN NULL; END IF;\nEND;",
       "ORA-06550: line 3, column 6:\nPLS-00204: function or pseudo-column 'EXISTS' may be used inside a SQL statement "
       "only\nORA-06550: line 3, column 3:\nPL/SQL: Statement ignored"},
      {"BEGIN\n  INSERT INTO log_t VALUES (1, 'x');\n  IF 1 IN (SELECT n FROM log_t) THEN NULL; END IF;\nEND;",
       "ORA-06550: line 3, column 12:\nPLS-00405: subquery not allowed in this context\n"
       "ORA-06550: line 3, column 3:\nPL/SQL: Statement ignored"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.block), c.error) << c.block;
    EXPECT_EQ(Rows("SELECT count(*) FROM log_t"), "0") << c.block;
  }
}

TEST_F(PlsqlCompileTest, InvalidUnitsCompileAgainWhenAlteredOrCalled) {
  // Two units with the same fault, so that one can be repaired by ALTER and the other left INVALID
  // until a call reaches it.
  const char* units[] = {
      "CREATE OR REPLACE PROCEDURE p_later IS\nBEGIN\n  INSERT INTO later_t VALUES (1);\nEND;",
      "CREATE OR REPLACE PROCEDURE p_later_call IS\nBEGIN\n  INSERT INTO later_t VALUES (2);\nEND;",
  };
  for (const char* u : units) ASSERT_EQ(Run(u), kWithErrors) << u;
  // With later_t still missing, compiling again must report the errors again and not turn the unit
  // VALID.
  EXPECT_EQ(Run("ALTER PROCEDURE p_later COMPILE"), kWithErrors);
  ASSERT_EQ(Run("CREATE TABLE later_t (n NUMBER)"), "ok");
  EXPECT_EQ(Run("ALTER PROCEDURE p_later COMPILE"), "ok");
  // A successful compile has to remove the rows that the failed ones left in user_errors.
  EXPECT_EQ(Errors("P_LATER"), "");
  // p_later_call is still INVALID here, and the block must compile it before the reference can be
  // accepted. It inserts 2 before p_later inserts 1, hence the ORDER BY in the next query.
  EXPECT_EQ(Run("BEGIN p_later_call; p_later; END;"), "ok");
  EXPECT_EQ(Rows("SELECT n FROM later_t ORDER BY n"), "1;2");
  EXPECT_EQ(
      Rows("SELECT object_name || ':' || status FROM user_objects WHERE object_name LIKE 'P\\_LATER%' ESCAPE '\\' "
           "ORDER BY 1"),
      "P_LATER:VALID;P_LATER_CALL:VALID");
  ASSERT_EQ(Run("DROP TABLE later_t"), "ok");
}

TEST_F(PlsqlCompileTest, DependantsAreRecordedAndInvalidatedWhenWhatTheyUseChanges) {
  // Created from the bottom up so that each unit is VALID at once: dep_f calls dep_p, dep_p calls
  // the package dep_pk, and only the package body reads dep_t.
  const char* setup[] = {
      "CREATE TABLE dep_t (n NUMBER, m NUMBER)",
      "CREATE OR REPLACE PACKAGE dep_pk IS\n  FUNCTION total RETURN NUMBER;\nEND;",
      "CREATE OR REPLACE PACKAGE BODY dep_pk IS\n  FUNCTION total RETURN NUMBER IS\n    s NUMBER;\n  BEGIN\n"
      "    SELECT nvl(sum(n), 0) INTO s FROM dep_t;\n    RETURN s;\n  END;\nEND;",
      "CREATE OR REPLACE PROCEDURE dep_p(x OUT NUMBER) IS\nBEGIN\n  x := dep_pk.total;\nEND;",
      "CREATE OR REPLACE FUNCTION dep_f RETURN NUMBER IS\n  x NUMBER;\nBEGIN\n  dep_p(x);\n  RETURN x;\nEND;",
  };
  for (const char* s : setup) ASSERT_EQ(Run(s), "ok") << s;
  // Only direct references are listed: DEP_F shows DEP_P but not DEP_PK. DEP_P refers to the
  // specification, not to the body, and this is what keeps it VALID when only the body becomes
  // INVALID.
  EXPECT_EQ(
      Rows("SELECT name || ':' || type || '>' || referenced_owner || '.' || referenced_name || ':' || referenced_type "
           "FROM user_dependencies WHERE name LIKE 'DEP\\_%' ESCAPE '\\' ORDER BY 1"),
      "DEP_F:FUNCTION>HR.DEP_P:PROCEDURE;DEP_F:FUNCTION>SYS.STANDARD:PACKAGE;"
      "DEP_P:PROCEDURE>HR.DEP_PK:PACKAGE;DEP_P:PROCEDURE>SYS.STANDARD:PACKAGE;"
      "DEP_PK:PACKAGE BODY>HR.DEP_PK:PACKAGE;DEP_PK:PACKAGE BODY>HR.DEP_T:TABLE;DEP_PK:PACKAGE BODY>SYS.STANDARD:PACKAGE;"
      "DEP_PK:PACKAGE>SYS.STANDARD:PACKAGE");
  // dep_t matches the name pattern too, so tables are left out. PACKAGE BODY sorts ahead of
  // PACKAGE because the space after PACKAGE comes before the colon.
  const std::string statuses =
      "SELECT object_name || ' ' || object_type || ':' || status FROM user_objects "
      "WHERE object_name LIKE 'DEP\\_%' ESCAPE '\\' AND object_type <> 'TABLE' ORDER BY 1";
  const std::string allValid =
      "DEP_F FUNCTION:VALID;DEP_P PROCEDURE:VALID;DEP_PK PACKAGE BODY:VALID;DEP_PK PACKAGE:VALID";
  struct Case {
    const char* change;
    const char* statuses;  // after the change
  };
  // Dropping m invalidates the body although it reads only n, and goes no further, because callers
  // depend on the specification. Replacing the specification, even with the same text, reaches the
  // body, dep_p and, through dep_p, dep_f. Each expected list assumes that all four objects were
  // VALID before the change.
  const Case cases[] = {
      // Added columns change nothing the code relies on.
      {"ALTER TABLE dep_t ADD (k NUMBER)",
       "DEP_F FUNCTION:VALID;DEP_P PROCEDURE:VALID;DEP_PK PACKAGE BODY:VALID;DEP_PK PACKAGE:VALID"},
      {"ALTER TABLE dep_t DROP COLUMN m",
       "DEP_F FUNCTION:VALID;DEP_P PROCEDURE:VALID;DEP_PK PACKAGE BODY:INVALID;DEP_PK PACKAGE:VALID"},
      {"CREATE OR REPLACE PACKAGE dep_pk IS\n  FUNCTION total RETURN NUMBER;\nEND;",
       "DEP_F FUNCTION:INVALID;DEP_P PROCEDURE:INVALID;DEP_PK PACKAGE BODY:INVALID;DEP_PK PACKAGE:VALID"},
      {"CREATE OR REPLACE PROCEDURE dep_p(x OUT NUMBER) IS\nBEGIN\n  x := dep_pk.total;\nEND;",
       "DEP_F FUNCTION:INVALID;DEP_P PROCEDURE:VALID;DEP_PK PACKAGE BODY:VALID;DEP_PK PACKAGE:VALID"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.change), "ok") << c.change;
    // Has to be read before dep_f is called, since the call compiles the INVALID units and would
    // hide what the change did.
    EXPECT_EQ(Rows(statuses), c.statuses) << c.change;
    // A call compiles whatever is INVALID on its way again.
    ASSERT_EQ(Run("INSERT INTO dep_t (n) VALUES (2)"), "ok");
    // The sum is 2 because the table holds just the row inserted above. That INSERT names its
    // column because the changes alter how many columns dep_t has.
    EXPECT_EQ(Rows("SELECT dep_f FROM dual"), "2") << c.change;
    EXPECT_EQ(Rows(statuses), allValid) << c.change;
    // Without this the next turn would sum two rows and get 4.
    ASSERT_EQ(Run("DELETE FROM dep_t"), "ok");
  }
  ASSERT_EQ(Run("DROP TABLE dep_t"), "ok");
  EXPECT_EQ(Rows(statuses),
            "DEP_F FUNCTION:VALID;DEP_P PROCEDURE:VALID;DEP_PK PACKAGE BODY:INVALID;DEP_PK PACKAGE:VALID");
  // The body cannot be compiled again without dep_t, so the call fails. The error names the
  // package body, two calls below the block, and not dep_f or dep_p, which are still VALID.
  EXPECT_NE(Run("DECLARE x NUMBER; BEGIN x := dep_f; END;").find("ORA-04063: package body \"HR.DEP_PK\" has errors"),
            std::string::npos);
}

}  // namespace
