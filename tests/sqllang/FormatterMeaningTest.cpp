// Formatting keeps what a script does: the formatted script splits into the same statements and
// SQL*Plus commands, each with the same tokens (comments included; unquoted words in any case),
// and parses again without errors. Checked over HR's scripts, the PL/SQL corpus, every text of the
// parser's tables and a table of tricky texts, each with several sets of settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqllang/Formatter.h"
#include "tests/sqllang/Fixtures.h"
#include "tests/sqllang/FormatMeaning.h"
#include "tests/sqllang/ParserCases.h"

namespace sqllang {
namespace {

using testing::AllSettings;
using testing::Settings;

// Runs one text through each set of settings. The label only names the text in failure messages.
void ExpectSameMeaning(const std::string& label, const std::string& input) {
  for (const Settings& settings : AllSettings()) {
    // Lives for one pass of the loop, so a failure names just the settings that caused it.
    SCOPED_TRACE(label + " with " + settings.name);
    // This covers both checks at once: the tokens of input and output are compared, and the output
    // is formatted a second time with the same options.
    const testing::FormatCheck check = testing::CheckFormatting(input, settings.options);
    // A failed ASSERT leaves this function, not the calling test: the remaining settings are
    // skipped for this text, while a caller that loops goes on with its next text. It has to come
    // before the check of fault, which is also empty when the text was refused.
    ASSERT_TRUE(check.formatted) << input;
    // The message holds the input and the output in full, because fault itself names only the
    // first differing token.
    EXPECT_EQ(check.fault, "") << input << "\n=>\n" << check.output;
  }
}

// The leading colons are needed: inside sqllang the plain name testing means sqllang::testing, the
// helpers of these tests, not googletest.
class FormatFixture : public ::testing::TestWithParam<const char*> {};

// The parameter is both the label and the path. ReadFixture throws when the file cannot be opened,
// so a missing fixture fails the test instead of passing as an empty script.
TEST_P(FormatFixture, KeepsEveryStatementsTokens) { ExpectSameMeaning(GetParam(), testing::ReadFixture(GetParam())); }

// Paths are relative to the root of the source tree. A new fixture is not picked up by itself; it
// has to be listed here, and it must parse without errors under each set of settings.
INSTANTIATE_TEST_SUITE_P(Scripts, FormatFixture,
                         ::testing::Values("tests/fixtures/hr/hr_code.sql", "tests/fixtures/hr/hr_create.sql",
                                           "tests/fixtures/hr/hr_populate.sql", "tests/fixtures/hr/hr_grants.sql",
                                           "tests/fixtures/plsql/declarations.sql",
                                           "tests/fixtures/plsql/collections.sql", "tests/fixtures/plsql/cursors.sql",
                                           "tests/fixtures/plsql/control_flow.sql",
                                           "tests/fixtures/plsql/exceptions.sql",
                                           "tests/fixtures/plsql/dynamic_sql.sql", "tests/fixtures/plsql/packages.sql",
                                           "tests/fixtures/plsql/triggers.sql", "tests/fixtures/plsql/types.sql"));

// A short script and the name that stands for it in test output. The text must be valid, since a
// refused text counts as a failure.
struct Tricky {
  const char* name;
  const char* text;
};

// Prints the name in place of the struct's raw bytes; it has to be in the same namespace as Tricky
// to be found.
void PrintTo(const Tricky& c, std::ostream* os) { *os << c.name; }

class FormatTricky : public ::testing::TestWithParam<Tricky> {};

// No expected layout is given: the input is its own reference, so a case can be added without
// working out where its lines break.
TEST_P(FormatTricky, KeepsTheTokens) { ExpectSameMeaning(GetParam().name, GetParam().text); }

// These are texts where a changed blank or line break can change the tokens. In "a - -b" the signs
// must not meet, because "--" starts a comment that swallows the rest of the line. For the same
// reason a line comment needs its line break even in the single-line settings. "prompt it's here"
// is a SQL*Plus command, whose apostrophe opens no string, so its text is compared as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTricky,
    ::testing::
        Values(
            Tricky{"line comment before the semicolon", "select a -- the key\nfrom t -- last\n;\n"},
            Tricky{
                "comments between items",
                "select a, -- first\n b /* second */, c\nfrom t;\n\n-- between\n/* block\n   over lines */\nselect 1 from dual;\n"},
            Tricky{"q-quoted literals", "select q'[it's]', q'{a ' b}', nq'<x>', 'don''t' from dual;\n"},
            Tricky{"signs and operators",
                   "select - -1, 1 - -1, a||b, x/ -y, -(a) from t where a<>b and c!=d and e^=f and g<=h;\n"},
            Tricky{"minus signs that would meet", "select a - -b, a--comment\n-b, 1- -1, - - -a, a+-b, a-+b from t;\n"},
            Tricky{
                "signs in PL/SQL",
                "begin n := -n; n := n - -1; n := - (n) * -2; for i in -1 .. -n loop null; end loop; return; end;\n/\n"},
            Tricky{
                "hints",
                "select /*+ full(t) index(t i) */ a from t;\nselect --+ rule\n a from t;\nupdate /*+ parallel */ t set a = 1;\n"},
            Tricky{
                "between and case",
                "select case when a between 1 and 2 and b = 1 then 'x' when c in (1, 2) then 'y' else 'z' end k from t where a between 1 and 5 and b = 2 or c is null;\n"},
            Tricky{
                "subqueries and joins",
                "select e.last_name, d.department_name from employees e join departments d on e.department_id = d.department_id and d.location_id = 1700 left outer join locations l using (location_id) where e.salary > (select avg(salary) from employees where department_id = e.department_id) and exists (select 1 from dual) order by 1, 2 desc;\n"},
            Tricky{"set operators", "select a from t union all select b from u minus select c from v intersect (select d from w);\n"}, Tricky{"DML", "insert into t (a, b, c) values (1, 'x', sysdate);\nupdate t set a = a + 1, b = 'y' where c < sysdate returning a into :x;\ndelete from t where a in (select a from u);\nmerge into t using u on (t.a = u.a) when matched then update set t.b = u.b when not matched then insert (a, b) values (u.a, u.b);\n"}, Tricky{"anonymous block with labels", "<<outer>>\ndeclare\n  n number := 0; -- counter\n  b varchar2(10);\nbegin\n  <<inner>> for i in 1 .. 10 loop exit inner when i > n; n := n + i; end loop inner;\n  if n > 1 and b is null or n < -1 then b := 'x'; elsif n = 0 then null; else b := q'[it's]'; end if;\n  case n when 1 then null; else b := 'y'; end case;\n  while n > 0 loop n := n - 1; end loop;\n  select count(*) into n from dual where 1 = 1 and 2 = 2;\nexception\n  when no_data_found or too_many_rows then null;\n  when others then raise;\nend;\n/\n"}, Tricky{"procedure with parameters", "create or replace procedure p (a in number, b out varchar2, c in out nocopy date default sysdate) authid definer is\n  cursor cur (x number) is select * from t where k = x for update;\n  procedure inner_p is begin null; end;\n  function f return number is begin return -1; end f;\nbegin\n  for r in (select a, b from t) loop null; end loop;\n  open cur(1); close cur;\nend p;\n/\n"}, Tricky{"package spec and body", "create or replace package pk as\n  type rec is record (a number, b varchar2(10));\n  procedure p (x number);\n  function f (y number) return number;\nend pk;\n/\ncreate or replace package body pk as\n  g number;\n  procedure p (x number) is begin g := x; end p;\n  function f (y number) return number is begin return g + y; end f;\nbegin\n  g := 0;\nend pk;\n/\n"},
            Tricky{
                "trigger",
                "create or replace trigger trg before insert or update of a, b on t referencing new as n for each row when (n.a > 0) declare x number; begin :n.b := :n.a * 2; end trg;\n/\n"},
            Tricky{
                "SQL*Plus commands",
                "set serveroutput on\nprompt it's here\nrem don't\ndefine x = 1\nselect 1 from dual;\nexec null\n@other.sql\n"},
            Tricky{"dynamic SQL",
                   "begin execute immediate 'select 1 from dual where a = :1' into n using 5; end;\n/\n"},
            Tricky{"quoted names", "select \"Mixed Case\", t.\"a b\" from \"My Table\" t, s.u;\n"},
            Tricky{
                "multitable insert",
                "insert all when sal > 1000 then into a values (id, sal) into b (id) values (id) else into c select id, sal from t;\ninsert first when x = 1 then into a else into b select x from t;\n"},
            Tricky{
                "grouping sets, pivot and keep",
                "select a, b, grouping_id(a, b), max(c) keep (dense_rank last order by d) from t group by grouping sets ((a, b), a, ());\nselect * from (select a, b from t) pivot (sum(b) as s for a in (1 as one, 2)) unpivot (v for k in (one_s, \"2_S\"));\n"},
            Tricky{"no final line break", "select 1 from dual"},
            Tricky{"statements ended by slash lines", "select 1 from dual\n/\nbegin null; end;\n/\n"}));

// Every text the parser's tables accept, as a statement of a script.
std::vector<std::string> ParserTableScripts() {
  std::vector<std::string> scripts;
  // The table holds bare statements, so each gets a terminator here. A PL/SQL unit has semicolons
  // of its own inside, which is why it needs the slash line.
  for (const testing::Accepted& c : testing::kAcceptedStatements) {
    // A PL/SQL unit ends with a slash line; anything else with a semicolon.
    scripts.push_back(std::string(c.text) + (c.type == StatementType::PlsqlUnit ? "\n/\n" : ";\n"));
  }
  // These texts are expressions, not statements. Placed in a select list, a text such as a + b is
  // formatted as "select a + b from dual;".
  for (const testing::GroupingCase& c : testing::kGroupingCases) {
    scripts.push_back("select " + std::string(c.text) + " from dual;\n");
  }
  // Conditions cannot stand in a select list, so they go behind WHERE, where the settings for AND
  // and OR apply to them.
  for (const testing::ConditionCase& c : testing::kConditionCases) {
    scripts.push_back("select 1 from t where " + std::string(c.where) + ";\n");
  }
  return scripts;
}

// Ties the formatter to the parser's tables: a statement added there is formatted here as well,
// with no change to this test.
TEST(FormatParserTables, KeepEveryAcceptedTextsTokens) {
  const std::vector<std::string> scripts = ParserTableScripts();
  // Guards against passing with nothing checked: with empty tables the loop below would never run.
  // The bound is a floor, not the exact count, so the tables can grow freely.
  ASSERT_GT(scripts.size(), 100u);
  // The script is its own label, since the table entries are turned into plain strings and carry
  // no name at this point.
  for (const std::string& script : scripts) ExpectSameMeaning(script, script);
}

}  // namespace
}  // namespace sqllang
