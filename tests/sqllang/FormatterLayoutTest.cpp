// The formatter's settings, each shown on a small text: the exact layout it gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "sqllang/Formatter.h"

namespace sqllang {
namespace {

// One case: set changes the options, input is formatted with them, and expected is compared byte
// for byte, blanks and line breaks included.
struct Layout {
  const char* name;
  std::function<void(FormatOptions&)> set;
  const char* input;
  const char* expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Layout. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

// Used directly as a case's set function and as the first step of the lambdas below. The short
// texts would otherwise fit on one line and show no breaks.
void Expanded(FormatOptions& o) { o.compactMode = CompactMode::Expanded; }

class FormatLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(FormatLayout, GivesTheLayout) {
  // Each case starts from the defaults and set changes a few of them, so a changed default can
  // alter the expected text of cases that never mention it.
  FormatOptions options;
  GetParam().set(options);
  SqlFormatter formatter(options);
  formatter.SetText(GetParam().input);
  // Stops here on a parse error and prints it; comparing the layout would then only report an
  // empty text.
  ASSERT_EQ(formatter.Format(), 0) << formatter.ErrorText();
  EXPECT_EQ(formatter.FormattedText(), GetParam().expected);
}

// 54 characters long: it stays on one line under the defaults, but not with a width of 30.
const char* kQuery = "select a, b from t, u where a = 1 and b = 2 order by a";

// Most cases change one setting on top of a base. Where a clause starts a new line, the expected
// text counts blanks: "select " is 7 wide, so later items of a select list stand behind 7 blanks.
INSTANTIATE_TEST_SUITE_P(
    Settings, FormatLayout,
    ::testing::Values(
        Layout{"compact keeps a short statement on one line", [](FormatOptions&) {}, kQuery,
               "select a, b from t, u where a = 1 and b = 2 order by a"},
        Layout{"compact gives way to the width", [](FormatOptions& o) { o.compactWidth = o.lineWidth = 30; }, kQuery,
               "select a,\n       b\nfrom t,\n     u\nwhere a = 1\n  and b = 2\norder by a"},
        Layout{"expanded", Expanded, kQuery,
               "select a,\n       b\nfrom t,\n     u\nwhere a = 1\n  and b = 2\norder by a"},
        Layout{"keyword case fans out to every kind of keyword",
               [](FormatOptions& o) {
                 // The function name cast and the plain names a, b, c and t stay in lower case in
                 // the expected text, because neither the function nor the identifier setting is
                 // touched.
                 o.caseSqlKeywords = o.casePlsqlKeywords = o.caseDatatypes = o.caseOperatorWords = o.caseLiteralWords =
                     o.casePseudoColumns = WordCase::Upper;
                 // The result has 86 characters, so a width of 200 keeps it on one line and the
                 // case shows nothing but word case.
                 o.lineWidth = o.compactWidth = 200;
               },
               "select cast(a as number), sysdate from t where a is not null and b in (1) and c = true",
               "SELECT cast(a AS NUMBER), SYSDATE FROM t WHERE a IS NOT NULL AND b IN (1) AND c = TRUE"},
        Layout{"identifier and function case",
               [](FormatOptions& o) {
                 // Each part between underscores gets its capital: LAST_NAME becomes Last_Name.
                 // The literal 'X' and the quoted "Q" must stay as written. The next case shows
                 // InitCap, which raises the first letter only: Employee_id.
                 o.caseIdentifiers = WordCase::InitCapEachWord;
                 o.caseFunctionNames = WordCase::Lower;
                 o.caseSqlKeywords = WordCase::Lower;
               },
               "SELECT NVL(LAST_NAME, 'X') FROM HR.EMPLOYEES \"Q\"",
               "select nvl(Last_Name, 'X') from Hr.Employees \"Q\""},
        Layout{"init cap", [](FormatOptions& o) { o.caseIdentifiers = WordCase::InitCap; }, "select employee_id from t",
               "select Employee_id from T"},
        Layout{"single-line lists wrap at the width",
               [](FormatOptions& o) {
                 Expanded(o);
                 o.selectList = ListLayout::SingleLine;
                 // "select aaa, bbb," takes 16 columns and " ccc," would make it 21, one over the
                 // limit, so the list goes on in the next line under its first item.
                 o.lineWidth = 20;
               },
               "select aaa, bbb, ccc, ddd from t", "select aaa, bbb,\n       ccc, ddd\nfrom t"},
        Layout{"comma before",
               [](FormatOptions& o) {
                 Expanded(o);
                 // Six blanks and the comma put b in column 8, straight under a.
                 o.selectListComma = CommaBreak::Before;
               },
               "select a, b from t", "select a\n      ,b\nfrom t"},
        Layout{"comma before with a blank",
               [](FormatOptions& o) {
                 Expanded(o);
                 // One blank fewer before the comma makes up for the one after it, so b is still
                 // in column 8.
                 o.selectListComma = CommaBreak::BeforeWithSpace;
               },
               "select a, b from t", "select a\n     , b\nfrom t"},
        Layout{"no break at commas",
               [](FormatOptions& o) {
                 Expanded(o);
                 // Only the breaks inside the list go away; FROM still starts a new line because
                 // the mode is expanded.
                 o.selectListComma = CommaBreak::None;
               },
               "select a, b from t", "select a, b\nfrom t"},
        Layout{"AND and OR after the condition",
               [](FormatOptions& o) {
                 Expanded(o);
                 // The operator ends its line, and the next condition stands behind 6 blanks, the
                 // width of "where ", under the first one.
                 o.andOrBreak = AndOrBreak::After;
               },
               "select a from t where a = 1 and b = 2 or c = 3",
               "select a\nfrom t\nwhere a = 1 and\n      b = 2 or\n      c = 3"},
        Layout{"no break at AND and OR",
               [](FormatOptions& o) {
                 Expanded(o);
                 // The AND of BETWEEN and the AND joining two conditions both stay on the line
                 // here. The next case turns breaks back on and shows that the one inside BETWEEN
                 // still gets none.
                 o.andOrBreak = AndOrBreak::None;
               },
               "select a from t where a = 1 and b between 1 and 2",
               "select a\nfrom t\nwhere a = 1 and b between 1 and 2"},
        Layout{"BETWEEN keeps its AND", Expanded, "select a from t where b between 1 and 2 and c = 1",
               "select a\nfrom t\nwhere b between 1 and 2\n  and c = 1"},
        Layout{"AND under WHERE",
               [](FormatOptions& o) {
                 Expanded(o);
                 // AND starts in the first column, like WHERE. Without this setting it gets two
                 // blanks, so that both words end in column 5.
                 o.andOrUnderWhere = true;
               },
               "select a from t where a = 1 and b = 2", "select a\nfrom t\nwhere a = 1\nand b = 2"},
        Layout{"select items and tables below their keyword",
               [](FormatOptions& o) {
                 Expanded(o);
                 // With the list on its own lines the items are indented by 2 instead of standing
                 // behind the width of "select ".
                 o.selectItemInNewline = o.fromClauseInNewline = true;
               },
               "select a, b from t", "select\n  a,\n  b\nfrom\n  t"},
        Layout{"keywords aligned right",
               [](FormatOptions& o) {
                 Expanded(o);
                 // SELECT is the widest keyword with 6 letters, so FROM gets two blanks and WHERE
                 // one. ORDER BY is lined up by its first word and also gets one.
                 o.keywordAlign = KeywordAlign::Right;
               },
               "select a from t where a = 1 and b = 2 order by a",
               "select a\n  from t\n where a = 1\n     and b = 2\n order by a"},
        Layout{"aliases in one column",
               [](FormatOptions& o) {
                 Expanded(o);
                 // The longest expression, long_name, has 9 characters, so the aliases start 10
                 // characters into the item. A leading AS counts as part of the alias: "as" and
                 // the bare x begin in the same column.
                 o.alignAliases = true;
               },
               "select a x, long_name as y, f(c) \"Z\" from t",
               "select a         x,\n       long_name as y,\n       f(c)      \"Z\"\nfrom t"},
        Layout{"subquery lines up after its parenthesis", Expanded, "select a from (select b from u where c = 1) v",
               "select a\nfrom (select b\n      from u\n      where c = 1) v"},
        Layout{"insert lists", Expanded, "insert into t (a, b) values (1, 2)",
               "insert into t (a,\n               b)\nvalues (1,\n        2)"},
        Layout{"indent, tabs and DECLARE on its own line",
               [](FormatOptions& o) {
                 o.indentLength = 4;
                 o.useTab = true;
                 // Indent and tab size are both 4, so each level becomes exactly one tab, and the
                 // assignment inside the IF gets two.
                 o.tabSize = 4;
                 o.lineBreakAfterDeclare = true;
               },
               "declare x number; begin if x > 1 then x := 1; end if; end;",
               "declare\n\tx number;\nbegin\n\tif x > 1 then\n\t\tx := 1;\n\tend if;\nend;"},
        Layout{"the first declaration follows DECLARE", [](FormatOptions&) {},
               "declare x number; y date; begin null; end;", "declare x number;\n  y date;\nbegin\n  null;\nend;"},
        Layout{
            "IF conditions aligned",
            [](FormatOptions& o) {
              // The second condition goes under the first: behind 5 blanks after "  if " and
              // behind 8 after "  elsif ".
              o.alignIf = true;
              o.compactMode = CompactMode::Expanded;
            },
            "begin if a = 1 and b = 2 then null; elsif c = 1 or d = 2 then null; end if; end;",
            "begin\n  if a = 1\n     and b = 2 then\n    null;\n  elsif c = 1\n        or d = 2 then\n    null;\n  end if;\nend;"},
        Layout{
            "declarations sorted",
            [](FormatOptions& o) {
              // The list is not sorted as a whole: alpha moves before zeta, but beta stays behind
              // the constant c. In PL/SQL a declaration can only use names declared before it, so
              // moving one across an initial value could break the block.
              o.sortDeclarations = true;
              o.lineBreakAfterDeclare = true;
            },
            "declare zeta number; alpha date; c constant number := 1; beta varchar2(5); begin null; end;",
            "declare\n  alpha date;\n  zeta number;\n  c constant number := 1;\n  beta varchar2(5);\nbegin\n  null;\nend;"},
        Layout{"a sign stays on its operand, a binary operator stands between blanks", [](FormatOptions&) {},
               "select -1,a-b,a * -1,+2,a+-b,x-(-y),- -1,a- -1,a*-b/-c,a||-1 from t where a>-1 and b<=+c",
               "select -1,\n       a - b,\n       a * -1,\n       +2,\n       a + -b,\n       x - (-y),\n       - -1,\n"
               "       a - -1,\n       a * -b / -c,\n       a || -1\nfrom t\nwhere a > -1\n  and b <= +c"},
        Layout{"signs in PL/SQL", [](FormatOptions&) {},
               "begin n:=-n; n:=n- -1; for i in -1..-n loop m:=m-i; end loop; return -n*2; end;",
               "begin\n  n := -n;\n  n := n - -1;\n  for i in -1 .. -n loop\n    m := m - i;\n  end loop;\n"
               "  return -n * 2;\nend;"},
        Layout{"signs after keywords and in lists", Expanded,
               "select case when a<0 then -a else +a end, decode(b,-1,0,-b) from t order by -a",
               "select case when a < 0 then -a else +a end,\n       decode(b, -1, 0, -b)\nfrom t\norder by -a"},
        Layout{"empty lines merged", [](FormatOptions&) {}, "select 1 from dual;\n\n\n\nselect 2 from dual;\n",
               "select 1 from dual;\n\nselect 2 from dual;\n"},
        Layout{"empty lines kept", [](FormatOptions& o) { o.emptyLines = EmptyLines::Keep; },
               "select 1 from dual;\n\n\n\nselect 2 from dual;\n", "select 1 from dual;\n\n\n\nselect 2 from dual;\n"},
        Layout{"empty lines removed, none added between statements",
               [](FormatOptions& o) {
                 // Both settings are needed. The defaults add an empty line between statements
                 // even where the input has none, as the next case shows.
                 o.emptyLines = EmptyLines::Remove;
                 o.blankLineBetweenStatements = false;
               },
               "select 1 from dual;\n\n\n\nselect 2 from dual;\n", "select 1 from dual;\nselect 2 from dual;\n"},
        Layout{"an empty line added between statements", [](FormatOptions&) {},
               "select 1 from dual;\nselect 2 from dual;\n", "select 1 from dual;\n\nselect 2 from dual;\n"},
        Layout{"line breaks removed first", [](FormatOptions& o) { o.removeLineBreaks = true; },
               "begin\n  x := 1;\n\n\n  -- note\n  y := 2;\nend;\n/\n",
               "begin\n  x := 1; -- note\n  y := 2;\nend;\n/\n"},
        Layout{"quoting characters trimmed", [](FormatOptions& o) { o.trimQuoteOfEachLine = true; },
               "  \"select a \n  \"from t\"\n", "select a from t\n"},
        Layout{"a blank as the quoting character trims blanks only",
               [](FormatOptions& o) {
                 o.trimQuoteOfEachLine = true;
                 // The quote character is now a blank, so the blank at the end of the first line
                 // goes while the quotes of the literal 'a' stay.
                 o.quote = " ";
               },
               "select 'a' \nfrom t\n", "select 'a' from t\n"}));

// One faulty statement is enough to refuse the whole text: the first SELECT is valid, yet the
// output stays empty.
TEST(FormatErrors, TextThatDoesNotParseIsNotFormatted) {
  SqlFormatter formatter{FormatOptions{}};
  formatter.SetText("select 1 from dual;\nselect from where;\nbegin x := ; end;\n/\n");
  // One error for each of the two faulty statements, not for the valid one or the slash line.
  EXPECT_EQ(formatter.Format(), 2);
  EXPECT_EQ(formatter.FormattedText(), "");
  const std::string& errors = formatter.ErrorText();
  // "select " fills columns 1 to 7, so the word found in place of an expression is at column 8.
  EXPECT_NE(errors.find("Line 2, column 8: ORA-00936"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Line 3, column "), std::string::npos) << errors;
  EXPECT_NE(errors.find("PLS-00103"), std::string::npos) << errors;
  // One line break per message, so a message that spans two lines would fail here.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
}

// Format may be called again without a new SetText. The second run must replace the first result,
// not add to it.
TEST(FormatErrors, EveryRunStartsFromTheGivenText) {
  FormatOptions upper;
  upper.caseSqlKeywords = WordCase::Upper;
  SqlFormatter formatter(upper);
  formatter.SetText("select a from t");
  ASSERT_EQ(formatter.Format(), 0);
  ASSERT_EQ(formatter.Format(), 0);
  EXPECT_EQ(formatter.FormattedText(), "SELECT a FROM t");
}

}  // namespace
}  // namespace sqllang
