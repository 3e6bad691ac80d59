// Completion's reading of the editor text: the name left of the caret, the statement around it,
// the tables with their aliases, dotted names; and the order of a completion list.
#include "editor/objects/CompletionModel.h"
#include "editor/objects/ObjectResolver.h"
#include "editor/objects/StatementScan.h"

#include <gtest/gtest.h>

using namespace editor;

// Checks completion's text functions as plain calls, with no window or database.
// GetStatementAtCaret cuts one statement out of the lines, ParseTableList reads table and alias
// pairs from such a text, and ResolveAlias uses it to replace a qualified alias by its table.
// SplitDottedName breaks names into parts, while TCompletionModel sorts and formats the entries.
// The tests share no state, and the loops over cases use non-fatal checks, so one failing case
// does not hide the next.
TEST(StatementScanTest, TheNameLeftOfTheCaret) {
  struct Case {
    const char* line;
    // Counts the characters left of the caret: in the first case 11 covers "select e.en", and the
    // walk back stops at the blank.
    int column;
    const char* expected;
  } cases[] = {
      {"select e.en from emp e", 11, "e.en"},
      {"select e. from emp e", 9, "e."},
      {"  x := pkg.proc(", 16, "pkg.proc("},
      {"select upper(e.", 15, "e."},  // a "(" inside the name ends it
      {"select a..b", 11, ".b"},      // two separators in a row end the walk
      {"v$session.sid", 13, "v$session.sid"},
      {"select x", 20, ""},  // beyond the line's end
      {"select x ", 9, ""},
      {"where t.\"Col", 12, "Col"},  // the scan stops at quotes
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetIdentifierAtCaret(QString::fromLatin1(c.line), c.column).toStdString(), c.expected) << c.line;
}

TEST(StatementScanTest, TheStatementAroundTheCaret) {
  const QStringList lines{
      "select 1 from dual;",                 // 0
      "select e.",                           // 1
      "-- a comment",                        // 2
      "  from employees e",                  // 3
      "where 1 = 1",                         // 4
      "",                                    // 5
      "for r in (select 1 from dual) loop",  // 6
      "  x := r.",                           // 7
      "end loop;",                           // 8
      "select a from t",                     // 9
      "union",                               // 10
      "select b from u",                     // 11
  };
  EXPECT_EQ(GetStatementAtCaret(lines, 1), QStringLiteral("select e.   from employees e where 1 = 1  "));
  EXPECT_EQ(GetStatementAtCaret(lines, 4), QStringLiteral("select e.   from employees e where 1 = 1  "));
  EXPECT_EQ(GetStatementAtCaret(lines, 7), QStringLiteral("  x := r. end loop; "));
  EXPECT_EQ(GetStatementAtCaret(lines, 11), QStringLiteral("select b from u "));
  EXPECT_EQ(GetStatementAtCaret(lines, 9), QStringLiteral("select a from t union "));
}

TEST(StatementScanTest, TablesAndAliasesOfAStatement) {
  struct Case {
    const char* statement;
    // With true, bracketed text is skipped and the outer table is found; with false the same
    // statement yields the subquery's table instead.
    bool parentheses;
    std::vector<TTableAlias> expected;
  } cases[] = {
      {"select e. from employees e, hr.departments d where 1=1", true, {{"employees", "e"}, {"hr.departments", "d"}}},
      {"select * from emp@remote r", true, {{"emp@remote", "r"}}},
      {"select (select x from inner_t i) from outer_t o", true, {{"outer_t", "o"}}},
      {"select (select x from inner_t i) from outer_t o", false, {{"inner_t", "i"}}},
      {"select * from employees join departments using (department_id)", true, {{"employees", ""}}},
      {"update employees e set e.", true, {{"employees", "e"}}},
      {"insert into hr.jobs j", true, {{"hr.jobs", "j"}}},
      {"delete from jobs where", true, {{"jobs", ""}}},
      {"begin null; end;", true, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseTableList(QString::fromLatin1(c.statement), c.parentheses), c.expected) << c.statement;

  QString many = QStringLiteral("select * from ");
  // Both marks take the same number, so the text runs from "t1 a1" to "t101 a101", one pair more
  // than the list holds.
  for (int n = 1; n <= 101; ++n) many += QStringLiteral("t%1 a%1, ").arg(n);
  many.chop(2);
  const std::vector<TTableAlias> tables = ParseTableList(many, true);
  ASSERT_EQ(tables.size(), size_t(kMaxTableAliases));
  EXPECT_EQ(tables.back(), (TTableAlias{"t100", "a100"}));
  // The first 100 pairs are kept, so A100 is the last alias found; A101 comes back unchanged
  // instead of failing.
  EXPECT_EQ(ResolveAlias(QStringLiteral("A100.X"), many), QStringLiteral("T100.X"));
  EXPECT_EQ(ResolveAlias(QStringLiteral("A101.X"), many), QStringLiteral("A101.X"));
}

TEST(StatementScanTest, AnAliasIsReplacedByItsTable) {
  const QString statement = QStringLiteral("select e.en from hr.employees e, (select 1 from dual) x ");
  EXPECT_EQ(ResolveAlias(QStringLiteral("E.EN"), statement), QStringLiteral("HR.EMPLOYEES.EN"));
  EXPECT_EQ(ResolveAlias(QStringLiteral("EMPLOYEES.EN"), statement), QStringLiteral("EMPLOYEES.EN"));
  // Without a dot there is no qualifier to replace, so even a name equal to an alias stays as it
  // is.
  EXPECT_EQ(ResolveAlias(QStringLiteral("E"), statement), QStringLiteral("E"));
}

// Unquoted parts turn to upper case; quoted ones keep their case and their inner dots. A trailing
// "." or "(" leaves an empty last part, and a fourth part is dropped.
TEST(ObjectResolverTest, DottedNamesSplitIntoAtMostThreeParts) {
  struct Case {
    const char* text;
    QStringList expected;
  } cases[] = {
      {"scott.emp.ename", {"SCOTT", "EMP", "ENAME"}},  {"pkg.proc(", {"PKG", "PROC", ""}}, {"emp.", {"EMP", ""}},
      {"\"MixedCase\".\"a.b\"", {"MixedCase", "a.b"}}, {"a.b.c.d", {"A", "B", "C"}},       {"upper(", {"UPPER", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDottedName(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(CompletionModelTest, EntriesRankByMatchThenScopeAndKeepTheirOrderWithin) {
  TCompletionModel model;
  auto add = [&](const char* name, TCompletionScope scope) {
    model.Add({QStringLiteral("table"), QLatin1String(name), QLatin1String(name), QString(),
               CompletionStyleMarker("TABLE"), scope});
  };
  add("EMPLOYEES_HIST", TCompletionScope::Other);
  add("EMPLOYEES", TCompletionScope::Other);
  add("EMPLOYEES_X", TCompletionScope::Schema);
  add("Employees_lower", TCompletionScope::Local);
  add("EMP", TCompletionScope::Schema);
  model.Rank(QStringLiteral("EMP"));
  QStringList items, display;
  model.ToLists(items, display);
  // EMP leads as the exact match although it was added last. Employees_lower comes last despite
  // its Local scope, because match outweighs scope and its case differs from the typed prefix.
  // EMPLOYEES_HIST and EMPLOYEES rank alike and keep the order of adding.
  EXPECT_EQ(items, QStringList({"EMP", "EMPLOYEES_X", "EMPLOYEES_HIST", "EMPLOYEES", "Employees_lower"}));
  EXPECT_EQ(display.first(), QStringLiteral("\\s1\\table\\t\\\\s2\\EMP"));
}

TEST(CompletionModelTest, DisplayLinesCarryKindNameAndDetailColumns) {
  EXPECT_EQ(CompletionDisplayText({"column", "EMAIL", "EMAIL", "* VARCHAR2", CompletionStyleMarker("column")}),
            QStringLiteral("\\s1\\column\\t\\\\s5\\EMAIL\\t\\\\s0\\* VARCHAR2"));
  EXPECT_EQ(CompletionStyleMarker(QStringLiteral("SYNONYM")), QStringLiteral("\\s4\\"));
  EXPECT_EQ(CompletionStyleMarker(QStringLiteral("SEQUENCE")), QStringLiteral("\\s6\\"));
  EXPECT_EQ(CompletionStyleMarker(QStringLiteral("PROCEDURE")), QStringLiteral("\\s3\\"));
}
