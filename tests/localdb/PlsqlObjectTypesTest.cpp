// Schema-level types in PL/SQL: VARRAY and nested-table types (constructors, collection methods,
// the limit and subscript errors), object types (the attribute constructor, constructors, member
// and static methods of the type body, SELF, atomically NULL objects, subtypes) and stored units
// taking and returning them.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// Runs PL/SQL blocks as HR and compares what they print, or the error that stops them, with an
// expected string. The suite setup creates one database with collection types, object types and
// two functions, and the tests reach it through the static target_. A table row supplies
// declarations and statements, which are wrapped into one block and passed to Run. The later tests
// use the dictionary views as well, and create types of their own, so the shared ones keep their
// state.
class PlsqlObjectTypesTest : public HrSessionTest {
protected:
  // GoogleTest calls this once, before the first test of the suite, so target_ is filled before a
  // test object asks for it. What is created here stays in the database for the tests that follow.
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("PLSQLTYPES");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    // The order matters, because each statement names types made earlier: point_t comes before its
    // body, before point3_t, which derives from it, and before point_list and far_point. In the
    // same way num_list has to exist before list_sum takes it as a parameter.
    for (
        const char* ddl : {
            "CREATE TYPE num_list AS TABLE OF NUMBER",
            "CREATE TYPE phone_arr AS VARRAY(3) OF VARCHAR2(20)",
            "CREATE TYPE point_t AS OBJECT (\n  x NUMBER,\n  y NUMBER,\n"
            "  CONSTRUCTOR FUNCTION point_t(p NUMBER) RETURN SELF AS RESULT,\n"
            "  MEMBER FUNCTION dist RETURN NUMBER,\n  MEMBER PROCEDURE move(dx NUMBER, dy NUMBER),\n"
            "  STATIC FUNCTION origin RETURN point_t\n) NOT FINAL",
            "CREATE TYPE BODY point_t AS\n"
            "  CONSTRUCTOR FUNCTION point_t(p NUMBER) RETURN SELF AS RESULT IS\n  BEGIN\n"
            "    SELF.x := p;\n    y := p;\n    RETURN;\n  END;\n"
            "  MEMBER FUNCTION dist RETURN NUMBER IS\n  BEGIN\n    RETURN SQRT(x * x + SELF.y * y);\n  END;\n"
            "  MEMBER PROCEDURE move(dx NUMBER, dy NUMBER) IS\n  BEGIN\n    x := x + dx;\n    SELF.y := y + dy;\n  END;\n"
            "  STATIC FUNCTION origin RETURN point_t IS\n  BEGIN\n    RETURN point_t(0, 0);\n  END;\nEND;",
            "CREATE TYPE point3_t UNDER point_t (z NUMBER)",
            "CREATE TYPE point_list AS TABLE OF point_t",
            "CREATE FUNCTION list_sum(p num_list) RETURN NUMBER IS\n  s NUMBER := 0;\nBEGIN\n"
            "  FOR i IN 1 .. p.COUNT LOOP s := s + p(i); END LOOP;\n  RETURN s;\nEND;",
            "CREATE FUNCTION far_point(n NUMBER) RETURN point_t IS\nBEGIN\n  RETURN point_t(n, n * 2);\nEND;",
        })
      hr->Execute(ddl);
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }
  // Output lines or, on an error, the error alone.
  std::string Run(const std::string& block) { return BlockOutput(block, false); }

  // Static because GoogleTest builds a new fixture object for each test, while the database is
  // made once in a static function.
  static ConnectTarget target_;
};

ConnectTarget PlsqlObjectTypesTest::target_;

TEST_F(PlsqlObjectTypesTest, SchemaTypesWorkInBlocksAsOnTheServer) {
  struct Case {
    // May be empty, as in the list_sum row; the block then has nothing between DECLARE and BEGIN.
    const char* declarations;
    // Must carry its own closing semicolon, since only a line break and END are added after it.
    const char* statements;
    const char* result;  // output lines joined by '|', or the error
  };
  // In the first row, places 1 to 4 hold 10, 20, 30 and 40. DELETE(2) empties place 2 and TRIM
  // drops place 4, so 1 and 3 remain: COUNT is 2, FIRST 1, LAST 3, NEXT(1) skips the gap to 3 and
  // PRIOR(3) goes back to 1. A deleted place still counts for TRIM: after DELETE(3) on three
  // elements TRIM(1) takes the empty third place and leaves two elements, while TRIM(4) asks for
  // more places than there are.
  const Case cases[] = {
      // Nested tables: constructor, EXTEND, DELETE leaving a gap, TRIM, FIRST/LAST/NEXT/PRIOR, EXISTS.
      {"l num_list := num_list(10, 20, 30);",
       "l.EXTEND; l(4) := 40; l.DELETE(2); l.TRIM;\n"
       "dbms_output.put_line(l.COUNT || ' ' || l.FIRST || ' ' || l.LAST || ' ' || l.NEXT(1) || ' ' || l.PRIOR(3));\n"
       "IF NOT l.EXISTS(2) AND l.LIMIT IS NULL THEN dbms_output.put_line('gap'); END IF;",
       "2 1 3 3 1|gap"},
      // DELETE(n) keeps the element's place: TRIM removes it first, EXTEND adds after it.
      {"l num_list := num_list(1, 2, 3);", "l.DELETE(3); l.TRIM(1);\ndbms_output.put_line(l.COUNT || ' ' || l.LAST);",
       "2 2"},
      {"l num_list := num_list(1, 2, 3);", "l.DELETE(2, 3); l.TRIM(3);\ndbms_output.put_line(l.COUNT);", "0"},
      {"l num_list := num_list(1, 2, 3);",
       "l.DELETE(3); l.EXTEND; l(4) := 4;\n"
       "dbms_output.put_line(l.COUNT || ' ' || l.LAST || ' ' || CASE WHEN l.EXISTS(3) THEN 'y' ELSE 'n' END);",
       "3 4 n"},
      {"l num_list := num_list(1, 2, 3);", "l.DELETE(3); l.TRIM(4);", "ORA-06533: Subscript beyond count"},
      {"l num_list;", "IF l IS NULL THEN dbms_output.put_line('null'); END IF;\nl.EXTEND;",
       "ORA-06531: Reference to uninitialized collection"},
      {"l num_list := num_list(1);", "dbms_output.put_line(l(2));", "ORA-06533: Subscript beyond count"},
      {"l num_list := num_list(1);", "dbms_output.put_line(l(0));", "ORA-06532: Subscript outside of limit"},
      {"l num_list := num_list();", "dbms_output.put_line(l.COUNT || ',' || nvl(to_char(l.FIRST), 'none'));", "0,none"},
      // VARRAYs: LIMIT, EXTEND within it, and past it.
      {"a phone_arr := phone_arr('a', 'b');",
       "a.EXTEND; a(3) := 'c';\ndbms_output.put_line(a.LIMIT || a(1) || a(3) || a.COUNT);", "3ac3"},
      {"a phone_arr := phone_arr('a', 'b', 'c');", "a.EXTEND;", "ORA-06532: Subscript outside of limit"},
      {"a phone_arr;", "a := phone_arr('1', '2', '3', '4');", "ORA-06532: Subscript outside of limit"},
      {"a phone_arr := phone_arr('123456789012345678901');", "NULL;",
       "ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
      // Stored units taking and returning schema types.
      {"", "dbms_output.put_line(list_sum(num_list(5, 6, 7)));", "18"},
      {"p point_t;", "p := far_point(3);\ndbms_output.put_line(p.x || ',' || p.y);", "3,6"},
      // Objects: the attribute constructor (positional and named), methods, SELF with and without SELF.
      {"p point_t := point_t(3, 4);", "dbms_output.put_line(p.x || ',' || p.y || ' ' || p.dist || ' ' || p.dist());",
       "3,4 5 5"},
      {"p point_t := point_t(y => 2, x => 1);", "p.move(10, 20);\ndbms_output.put_line(p.x || ',' || p.y);", "11,22"},
      {"p point_t := point_t(7);", "dbms_output.put_line(p.x || ',' || p.y);", "7,7"},
      {"p point_t := point_t.origin;", "p.x := p.x + 1;\ndbms_output.put_line(p.x || ',' || p.y);", "1,0"},
      {"p point_t := point_t(1, 2); q point_t;", "q := p;\nq.move(1, 1);\ndbms_output.put_line(p.x || ' ' || q.x);",
       "1 2"},
      {"p point_t := point_t(1, 2, 3);", "NULL;",
       "ORA-06550: PLS-00306: wrong number or types of arguments in call to 'POINT_T'"},
      // An object variable starts atomically NULL: its attributes read NULL, cannot be assigned,
      // and its methods cannot be called.
      {"p point_t;", "IF p IS NULL AND p.x IS NULL THEN dbms_output.put_line('null'); END IF;", "null"},
      {"p point_t;", "p.x := 1;", "ORA-06530: Reference to uninitialized composite"},
      {"p point_t;", "dbms_output.put_line(p.dist);", "ORA-30625: method dispatch on NULL SELF argument is disallowed"},
      // A subtype has its supertype's attributes first and inherits its member methods.
      {"p point3_t := point3_t(3, 4, 9); q point_t;",
       "q := p;\ndbms_output.put_line(p.z || ' ' || p.dist || ' ' || q.dist);", "9 5 5"},
      // Collections of objects.
      {"pl point_list := point_list(point_t(1, 1), point_t(6, 8));",
       "pl.EXTEND;\npl(3) := point_t(0);\n"
       "dbms_output.put_line(pl.COUNT || ' ' || pl(2).x || ' ' || pl(3).y);",
       "3 6 0"},
  };
  for (const Case& c : cases) {
    const std::string block = std::string("DECLARE\n") + c.declarations + "\nBEGIN\n" + c.statements + "\nEND;";
    // Adds the whole block to a failure message, which would otherwise not tell which row of the
    // table failed.
    SCOPED_TRACE(block);
    // An error replaces the output that came before it. The row with the uninitialized num_list
    // prints 'null' before EXTEND fails, yet its expected result is the error alone.
    EXPECT_EQ(Run(block), c.result);
  }
}

TEST_F(PlsqlObjectTypesTest, UnitsDependOnTheTypesTheyUse) {
  // Names created without quotes are stored in upper case, hence LIST_SUM in the condition. The
  // filter on the owner limits the answer to HR's own objects, so a dependency on a SYS package
  // would not appear here.
  EXPECT_EQ(RowsOf(*session_,
                   "SELECT referenced_name || ' ' || referenced_type FROM user_dependencies "
                   "WHERE name = 'LIST_SUM' AND referenced_owner = 'HR'"),
            "NUM_LIST TYPE");
  // The specification and the body are separate objects with the same name, so two rows are
  // expected, each with its own status.
  EXPECT_EQ(RowsOf(*session_, "SELECT status FROM user_objects WHERE object_name = 'POINT_T' ORDER BY object_type"),
            "VALID;VALID");
}

TEST_F(PlsqlObjectTypesTest, TypeBodiesCompileWithTheirAttributesInScope) {
  // The type belongs to this test alone, so its body can be broken further down without making the
  // shared types invalid.
  session_->Execute(
      "CREATE TYPE pay_t AS OBJECT (n NUMBER, MEMBER FUNCTION richer RETURN NUMBER, "
      "MEMBER FUNCTION bad RETURN NUMBER)");
  // An attribute named without SELF, in code and in SQL.
  const char* good =
      "CREATE TYPE BODY pay_t AS\n  MEMBER FUNCTION richer RETURN NUMBER IS\n    c NUMBER;\n  BEGIN\n"
      "    SELECT count(*) INTO c FROM employees WHERE salary > n;\n    RETURN c;\n  END;\n"
      "  MEMBER FUNCTION bad RETURN NUMBER IS\n  BEGIN\n    RETURN n + SELF.n;\n  END;\nEND;";
  session_->Execute(good);
  EXPECT_EQ(
      RowsOf(*session_, "SELECT status FROM user_objects WHERE object_name = 'PAY_T' AND object_type = 'TYPE BODY'"),
      "VALID");
  // With n = 16000, richer counts the employees who earn more than that, which gives 3, and bad
  // adds n to itself, which gives 32000. This has to run before the body is replaced below.
  EXPECT_EQ(Run("DECLARE\n  p pay_t := pay_t(16000);\nBEGIN\n  dbms_output.put_line(p.richer || ' ' || p.bad);\nEND;"),
            "3 32000");
  // Stays empty if the statement does not throw, so the comparison below fails in that case too.
  std::string outcome;
  try {
    session_->Execute(
        "CREATE OR REPLACE TYPE BODY pay_t AS\n  MEMBER FUNCTION richer RETURN NUMBER IS\n  BEGIN\n"
        "    RETURN 1;\n  END;\n  MEMBER FUNCTION bad RETURN NUMBER IS\n  BEGIN\n    RETURN n + undefined_var;\n"
        "  END;\nEND;");
  } catch (const ServerError& e) {
    outcome = e.what();
  }
  // The error reports that the unit was created but did not compile. The faulty body has still
  // replaced the good one, which the queries on user_errors and user_objects then confirm.
  EXPECT_EQ(outcome, "ORA-24344: success with compilation error");
  EXPECT_EQ(RowsOf(*session_,
                   "SELECT line || ',' || position || ',' || text FROM user_errors WHERE name = 'PAY_T' "
                   "AND type = 'TYPE BODY' ORDER BY sequence"),
            "8,16,PLS-00201: identifier 'UNDEFINED_VAR' must be declared;8,5,PL/SQL: Statement ignored");
  EXPECT_EQ(
      RowsOf(*session_, "SELECT status FROM user_objects WHERE object_name = 'PAY_T' AND object_type = 'TYPE BODY'"),
      "INVALID");
  // The attributes and the attribute constructor need only the specification; a method needs the body.
  EXPECT_EQ(Run("DECLARE\n  p pay_t := pay_t(5);\nBEGIN\n  p.n := p.n + 1;\n  dbms_output.put_line(p.n);\nEND;"), "6");
  // The code of richer has no error of its own, but the body is one unit: a mistake in bad makes
  // each method in it unusable.
  EXPECT_EQ(Run("DECLARE\n  p pay_t := pay_t(5);\nBEGIN\n  dbms_output.put_line(p.richer);\nEND;"),
            "ORA-04063: type body \"HR.PAY_T\" has errors");
}

TEST_F(PlsqlObjectTypesTest, AMethodWithoutItsBodyIsNotExecuted) {
  // No body is ever created for bare_t, so its method is declared but has no code.
  session_->Execute("CREATE TYPE bare_t AS OBJECT (n NUMBER, MEMBER FUNCTION twice RETURN NUMBER)");
  EXPECT_EQ(Run("DECLARE\n  b bare_t := bare_t(2);\nBEGIN\n  dbms_output.put_line(b.n);\nEND;"), "2");
  // A body that does not exist gives ORA-04067, unlike one that exists with errors, which gives
  // ORA-04063 in the test above.
  EXPECT_EQ(Run("DECLARE\n  b bare_t := bare_t(2);\nBEGIN\n  dbms_output.put_line(b.twice);\nEND;"),
            "ORA-04067: not executed, type body \"HR.BARE_T\" does not exist");
}

}  // namespace
