// Constructs of real scripts and libraries that the server runs, with its answers: statements
// nested deeply (subqueries, CASE, inline views, calls, parentheses, views on views), SQL
// conditions as PL/SQL booleans, FIRST_VALUE and LAST_VALUE ignoring NULLs, constrained INTEGER
// declarations, a MERGE whose INSERT list names the target's columns through its alias, PL/SQL's
// conditions and operators on nested tables, and views created with FORCE and compiled again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"
#include "tests/localdb/OracleAnswers.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// Runs SQL statements and PL/SQL blocks against one HR database and compares the text of each
// answer, error messages included, with the expected text. The suite setup fills a shared static
// target, which Target() hands to the base fixture, and the tests work through session_. Queries
// go to Expect as pairs of statement and answer, where commas part the columns and semicolons the
// rows. Blocks go through Result, which reads back the bind :r. Because the target is shared by
// the whole suite, the tests create objects under names of their own and leave gaps_t as the setup
// filled it.
class ServerConstructsTest : public OracleAnswersFixture {
protected:
  // GoogleTest calls this once, before the first test of the suite, so the tables are created once
  // and not per test. The target must be assigned before LogonHr, which connects to it.
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("CONSTRUCTS");
    auto hr = LogonHr(target_);
    // Being a named local declared after hr, it lasts through the inserts, the commit and End, and
    // is destroyed before hr is.
    Session::Call call(*hr);
    // Group a has a gap after each value (x, NULL, y, NULL), while group b begins with its NULL.
    // That gives the IGNORE NULLS test both a gap with an earlier value to carry forward and one
    // with none. The ids fix the order of the rows.
    const char* setup[] = {
        "CREATE TABLE gaps_t (id NUMBER, grp VARCHAR2(1), v VARCHAR2(10))",
        "INSERT INTO gaps_t VALUES (1, 'a', 'x')",
        "INSERT INTO gaps_t VALUES (2, 'a', NULL)",
        "INSERT INTO gaps_t VALUES (3, 'a', 'y')",
        "INSERT INTO gaps_t VALUES (4, 'a', NULL)",
        "INSERT INTO gaps_t VALUES (5, 'b', NULL)",
        "INSERT INTO gaps_t VALUES (6, 'b', 'z')",
        "CREATE TABLE merged_t (id NUMBER, v VARCHAR2(10))",
        "INSERT INTO merged_t VALUES (1, 'old')",
    };
    for (const char* s : setup) hr->Execute(s);
    // Uncommitted rows are visible only to the session that inserted them, so without this commit
    // the tests' own sessions could miss them.
    hr->Commit();
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  // What the block leaves in :r, or its error.
  std::string Result(const std::string& block) {
    // The bind is named R here though the blocks write :r. It goes in as NULL, so a block that
    // ends without assigning it yields the text of a NULL. Only ServerError becomes a result;
    // another exception escapes and fails the test.
    try {
      std::unique_ptr<PreparedStatement> statement = session_->Prepare(block);
      session_->Run(*statement, {{"R", Value::Null()}});
      return Cell(statement->OutBinds()->at("R"));
    } catch (const ServerError& e) {
      return e.what();
    }
  }

  static ConnectTarget target_;
};

// The static member is only declared in the class and needs this one definition. It stays
// default-constructed until SetUpTestSuite assigns it.
ConnectTarget ServerConstructsTest::target_;

// A PL/SQL block and what it leaves in :r (or its error).
struct BlockCase {
  const char* block;
  const char* result;
};

// text nested depth times around a core: each level wraps what the level inside it gave.
std::string Nest(int depth, const std::string& core, const std::function<std::string(const std::string&)>& wrap) {
  // Works from the inside out: Nest(2, "1", parens) goes from 1 to (1) to ((1)). Depth 0 returns
  // the core unchanged. The wrap must return text that it can itself take as input, or the second
  // level is no longer valid SQL.
  std::string text = core;
  for (int i = 0; i < depth; ++i) text = wrap(text);
  return text;
}

TEST_F(ServerConstructsTest, DeeplyNestedStatementsRun) {
  auto scalar = [](const std::string& inner) { return "(SELECT " + inner + " FROM dual)"; };
  // A level that wrongly took the ELSE branch would give 0, so the expected 1 shows that the
  // conditions held all the way out.
  auto caseWhen = [](const std::string& inner) { return "CASE WHEN 1 = 1 THEN " + inner + " ELSE 0 END"; };
  // Takes a whole query and returns one, so the core must be a query too. One level that returned
  // no row would make the IN of the level around it false and leave the final answer empty.
  auto inList = [](const std::string& inner) { return "SELECT 1 FROM dual WHERE 1 IN (" + inner + ")"; };
  // Selects x by name at each level, which is why the cores passed to it alias their column AS x.
  auto inlineView = [](const std::string& inner) { return "SELECT x FROM (" + inner + ")"; };
  auto call = [](const std::string& inner) { return "NVL(" + inner + ", 0)"; };
  auto parens = [](const std::string& inner) { return "(" + inner + ")"; };
  const Case cases[] = {
      {"SELECT " + Nest(6, "1", scalar) + " FROM dual", "1"},
      {"SELECT " + Nest(40, "1", scalar) + " FROM dual", "1"},
      {"SELECT " + Nest(20, "1", caseWhen) + " FROM dual", "1"},
      {"SELECT " + Nest(60, "1", caseWhen) + " FROM dual", "1"},
      {Nest(10, "SELECT 1 FROM dual", inList), "1"},
      {Nest(40, "SELECT 1 FROM dual", inList), "1"},
      {Nest(20, "SELECT 1 AS x FROM dual", inlineView), "1"},
      {Nest(60, "SELECT employee_id AS x FROM employees WHERE employee_id = 100", inlineView), "100"},
      {"SELECT " + Nest(30, "1", call) + " FROM dual", "1"},
      {"SELECT " + Nest(90, "1", parens) + " FROM dual", "1"},
  };
  Expect(std::vector<Case>(std::begin(cases), std::end(cases)));
}

TEST_F(ServerConstructsTest, ViewsStackedOnViewsAnswer) {
  session_->Execute("CREATE VIEW stack_0 AS SELECT employee_id AS x FROM employees WHERE employee_id = 100");
  // Each view reads the one before it, so they must be created in ascending order: a plain CREATE
  // VIEW fails when what it reads does not exist. Reading stack_24 therefore passes through 25
  // views down to employees.
  for (int i = 1; i <= 24; ++i)
    session_->Execute("CREATE VIEW stack_" + std::to_string(i) + " AS SELECT x FROM stack_" + std::to_string(i - 1));
  Expect({{"SELECT x FROM stack_17", "100"}, {"SELECT x FROM stack_24", "100"}});
}

// With ORDER BY and no frame given, the window runs from the start of the partition to the current
// row. Row 2 thus carries x and row 4 carries y, while row 5 opens group b with nothing before it
// and stays NULL. IGNORE NULLS is accepted both inside and after the parentheses, with the same
// answer.
TEST_F(ServerConstructsTest, AnalyticFirstAndLastValueIgnoreNulls) {
  // The explicit frames have no PARTITION BY, so they cross from group a into b. For row 5, one
  // row either side covers rows 4 to 6 (NULL, NULL, z) and FIRST_VALUE gives z; two rows back
  // covers rows 3 to 5 (y, NULL, NULL) and LAST_VALUE gives y. RESPECT NULLS keeps the NULL of row
  // 5 as the first value for row 6 too.
  Expect({
      {"SELECT id, LAST_VALUE(v IGNORE NULLS) OVER (PARTITION BY grp ORDER BY id) FROM gaps_t ORDER BY id",
       "1,x;2,x;3,y;4,y;5,NULL;6,z"},
      {"SELECT id, LAST_VALUE(v) IGNORE NULLS OVER (PARTITION BY grp ORDER BY id) FROM gaps_t ORDER BY id",
       "1,x;2,x;3,y;4,y;5,NULL;6,z"},
      {"SELECT id, FIRST_VALUE(v IGNORE NULLS) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) "
       "FROM gaps_t ORDER BY id",
       "1,x;2,x;3,y;4,y;5,z;6,z"},
      {"SELECT id, LAST_VALUE(v IGNORE NULLS) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) "
       "FROM gaps_t ORDER BY id",
       "1,x;2,x;3,y;4,y;5,y;6,z"},
      {"SELECT id, FIRST_VALUE(v RESPECT NULLS) OVER (PARTITION BY grp ORDER BY id) FROM gaps_t WHERE grp = 'b' ORDER BY id",
       "5,NULL;6,NULL"},
  });
}

TEST_F(ServerConstructsTest, MergeInsertListNamesTheTargetsColumnsThroughItsAlias) {
  // The source has one row for each branch: id 1 matches the row from the setup and turns old into
  // new, and id 2 has no match and is inserted. The column names id and v come from the first
  // SELECT of the UNION ALL.
  const std::string merge =
      "MERGE INTO merged_t m USING (SELECT 1 AS id, 'new' AS v FROM dual UNION ALL SELECT 2, 'two' FROM dual) s "
      "ON (m.id = s.id) WHEN MATCHED THEN UPDATE SET m.v = s.v WHEN NOT MATCHED THEN INSERT (m.id, m.v) VALUES (s.id, s.v)";
  session_->Execute(merge);
  Expect({{"SELECT id, v FROM merged_t ORDER BY id", "1,new;2,two"}});
  // ON (1 = 0) matches nothing, leaving only the insert branch. The qualifier x is neither the
  // alias m nor the table's name, so the column is refused.
  Expect({{"MERGE INTO merged_t m USING dual ON (1 = 0) WHEN NOT MATCHED THEN INSERT (x.id) VALUES (3)",
           "ORA-00904: \"X\".\"ID\": invalid identifier"}});
}

TEST_F(ServerConstructsTest, PlsqlTakesSqlConditionsAndConstrainedIntegers) {
  // A condition on NULL is neither true nor false, so the third block tests b IS NULL. INTEGER(5)
  // has no decimals and rounds 12.4 to 12, whereas 123 needs three digits and overflows
  // INTEGER(2), which raises the error while the declaration is initialized.
  const BlockCase cases[] = {
      {"DECLARE b BOOLEAN; BEGIN b := REGEXP_LIKE('abc', '^a'); :r := CASE WHEN b THEN 'yes' ELSE 'no' END; END;",
       "yes"},
      {"BEGIN IF REGEXP_LIKE('abc', 'Z', 'i') THEN :r := 'bad'; ELSIF NOT REGEXP_LIKE('abc', 'z') THEN :r := 'no'; END IF; END;",
       "no"},
      {"DECLARE b BOOLEAN := REGEXP_LIKE(NULL, 'a'); BEGIN :r := CASE WHEN b IS NULL THEN 'null' END; END;", "null"},
      {"BEGIN IF 'abc' LIKE 'a%' AND 2 BETWEEN 1 AND 3 AND 3 IN (1, 3) THEN :r := 'all'; END IF; END;", "all"},
      {"DECLARE n INTEGER(5) := 12.4; BEGIN :r := n; END;", "12"},
      {"DECLARE n INTEGER(2) := 123; BEGIN :r := n; END;",
       "ORA-06502: PL/SQL: numeric or value error: number precision too large\nORA-06512: at line 1"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the block is printed to show which case
  // failed.
  for (const BlockCase& c : cases) EXPECT_EQ(Result(c.block), c.result) << c.block;
}

TEST_F(ServerConstructsTest, NestedTableConditionsAndOperators) {
  // In the first block yn gives one letter per condition, in order, with a dash for NULL: the
  // third, sixth and thirteenth involve the null table n or a NULL element. Equality ignores order
  // but counts duplicates, so a equals nt(3, 2, 1) while nt(1, 1, 2) differs from nt(1, 2, 2). In
  // the second block, EXCEPT removes one occurrence per match, leaving 12 from nt(1, 1, 2) less
  // nt(1), and INTERSECT ALL keeps the smaller count, two 2s.
  const BlockCase cases[] = {
      {"DECLARE\n  TYPE nt IS TABLE OF NUMBER;\n  a nt := nt(1, 2, 3); b nt := nt(2, 3); c nt := nt(); n nt;\n"
       "  FUNCTION yn(x BOOLEAN) RETURN VARCHAR2 IS BEGIN RETURN CASE WHEN x THEN 'Y' WHEN NOT x THEN 'N' ELSE '-' END; END;\n"
       "BEGIN\n  :r := yn(c IS EMPTY) || yn(a IS NOT EMPTY) || yn(n IS EMPTY) || yn(2 MEMBER OF a) || yn(5 NOT MEMBER OF a)\n"
       "    || yn(NULL MEMBER OF a) || yn(b SUBMULTISET OF a) || yn(a SUBMULTISET b) || yn(nt(1, 1) IS A SET)\n"
       "    || yn(a IS A SET) || yn(a = nt(3, 2, 1)) || yn(a <> b) || yn(a = n) || yn(nt(1, 1, 2) = nt(1, 2, 2));\nEND;",
       "YY-YY-YNNYYY-N"},
      {"DECLARE\n  TYPE nt IS TABLE OF NUMBER;\n  a nt := nt(1, 2, 3); b nt := nt(2, 3); d nt; v VARCHAR2(100);\n"
       "  PROCEDURE show(x nt) IS BEGIN v := v || '['; FOR i IN 1 .. x.COUNT LOOP v := v || x(i); END LOOP; v := v || ']'; END;\n"
       "BEGIN\n  show(a MULTISET UNION b); show(a MULTISET UNION DISTINCT b); show(a MULTISET INTERSECT b);\n"
       "  show(a MULTISET EXCEPT b); show(nt(1, 1, 2) MULTISET EXCEPT nt(1)); show(nt(1, 1, 2) MULTISET EXCEPT DISTINCT nt(2));\n"
       "  show(SET(nt(1, 1, 2))); show(nt(1, 2, 2) MULTISET INTERSECT ALL nt(2, 2, 2));\n"
       "  :r := v || CARDINALITY(a) || '/' || NVL(TO_CHAR(CARDINALITY(d)), '-');\nEND;",
       "[12323][123][23][1][12][1][12][22]3/-"},
      {"DECLARE TYPE va IS VARRAY(3) OF NUMBER; a va := va(1); BEGIN IF a IS EMPTY THEN :r := 'bad'; END IF; END;",
       "ORA-06550: PLS-00306: wrong number or types of arguments in call to 'IS EMPTY'\nORA-06512: at line 1"},
  };
  for (const BlockCase& c : cases) EXPECT_EQ(Result(c.block), c.result) << c.block;
}

TEST_F(ServerConstructsTest, ForceViewsAreInvalidUntilWhatTheyReadExists) {
  // Turns success and failure alike into text, so the steps below can be compared one by one and a
  // refused statement does not end the test.
  auto run = [&](const std::string& sql) {
    try {
      session_->Execute(sql);
      return std::string("ok");
    } catch (const ServerError& e) {
      return std::string(e.what());
    }
  };
  EXPECT_EQ(run("CREATE VIEW plain_v AS SELECT a FROM later_t"), "ORA-00942: table or view does not exist");
  // Unlike the plain view, which is not created at all, this one is stored despite the error. The
  // queries that follow find only FORCED_V, with status INVALID.
  EXPECT_EQ(run("CREATE FORCE VIEW forced_v AS SELECT a, b FROM later_t"), "ORA-24344: success with compilation error");
  Expect({
      {"SELECT object_name, status FROM user_objects WHERE object_name IN ('PLAIN_V', 'FORCED_V')", "FORCED_V,INVALID"},
      {"SELECT line, position, text FROM user_errors WHERE name = 'FORCED_V'",
       "0,0,ORA-00942: table or view does not exist"},
      {"SELECT * FROM forced_v", "ORA-04063: view \"HR.FORCED_V\" has errors"},
  });
  // Compiling again cannot help while later_t is still absent.
  EXPECT_EQ(run("ALTER VIEW forced_v COMPILE"), "ORA-24344: success with compilation error");
  // The view's column types, queried further down, come from this table: NUMBER for a and VARCHAR2
  // for b.
  EXPECT_EQ(run("CREATE TABLE later_t (a NUMBER, b VARCHAR2(5))"), "ok");
  EXPECT_EQ(run("INSERT INTO later_t VALUES (1, 'x')"), "ok");
  // Read, the view compiles again and answers.
  Expect({
      {"SELECT a, b FROM forced_v", "1,x"},
      {"SELECT status FROM user_objects WHERE object_name = 'FORCED_V'", "VALID"},
      {"SELECT count(*) FROM user_errors WHERE name = 'FORCED_V'", "0"},
      {"SELECT column_name, data_type FROM user_tab_columns WHERE table_name = 'FORCED_V' ORDER BY column_id",
       "A,NUMBER;B,VARCHAR2"},
  });
  EXPECT_EQ(run("ALTER VIEW forced_v COMPILE"), "ok");
  EXPECT_EQ(run("ALTER VIEW no_such_v COMPILE"), "ORA-00942: table or view does not exist");
  EXPECT_EQ(run("DROP TABLE later_t"), "ok");
  // With the table gone, the compile fails again and puts the view, valid until then, back to
  // INVALID.
  EXPECT_EQ(run("ALTER VIEW forced_v COMPILE"), "ORA-24344: success with compilation error");
  Expect({{"SELECT status FROM user_objects WHERE object_name = 'FORCED_V'", "INVALID"}});
  // A view replaced by one that reads it is circular.
  EXPECT_EQ(run("CREATE VIEW ring_a AS SELECT 1 AS x FROM dual"), "ok");
  EXPECT_EQ(run("CREATE VIEW ring_b AS SELECT x FROM ring_a"), "ok");
  // ring_b already reads ring_a, so the new definition would close a loop. The refusal leaves the
  // old ring_a in place.
  EXPECT_EQ(run("CREATE OR REPLACE VIEW ring_a AS SELECT x FROM ring_b"),
            "ORA-01731: circular view definition encountered");
  // Still 1, from the first definition of ring_a, which shows that the failed replacement changed
  // nothing.
  Expect({{"SELECT x FROM ring_b", "1"}});
}

}  // namespace
