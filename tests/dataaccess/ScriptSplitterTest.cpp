// Splitting scripts into statements: exact ranges and kinds.
#include "dataaccess/ScriptSplitter.h"

#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

// Scripts go through splitScript with these prefixes, and the resulting ranges and kinds are
// compared with expected ones. One test checks raw start and end indexes; the others use split and
// expectTexts to compare the text each range cuts out, together with its kind. The prefixes mark
// lines that stay attached to the statement after them.
const QStringList Prefixes{"PROMPT ", "SET ", "SPOOL ", "REM ", "WHENEVER SQLERROR "};

struct Expected {
  QString text;
  StatementKind kind;
};

// The end index is inclusive, hence the + 1 in the length: the range 0 to 17 cuts out 18
// characters. The ranges index the same QString that was split.
std::vector<Expected> split(const QString& script) {
  std::vector<Expected> result;
  for (const ScriptStatement& s : splitScript(script, Prefixes))
    result.push_back({script.mid(s.start, s.end - s.start + 1), s.kind});
  return result;
}

void expectTexts(const char* script, const std::vector<Expected>& expected) {
  const std::vector<Expected> actual = split(QString::fromUtf8(script));
  // A count mismatch leaves the helper here, before the loop could index past the shorter list.
  // The calling test goes on with its next script.
  ASSERT_EQ(actual.size(), expected.size()) << script;
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].text, expected[i].text) << script << " #" << i;
    EXPECT_EQ(actual[i].kind, expected[i].kind) << script << " #" << i;
  }
}

constexpr StatementKind Sql = StatementKind::Sql;
constexpr StatementKind Unit = StatementKind::PlSqlUnit;

}  // namespace

TEST(SplitScript, ExactPositions) {
  // In the first case the statement fills 0 to 17, the semicolon is at 18 and the line break at
  // 19, so the next one starts at 20. Blanks around a statement are left out too: in the case with
  // \r\n the range ends at 22, before the blank and the semicolon. A PL/SQL block keeps its last
  // semicolon, so it ends at 15.
  const std::pair<const char*, std::vector<std::pair<int, int>>> cases[] = {
      {"select 1 from dual;\nselect 2 from dual;", {{0, 17}, {20, 37}}},
      {"select 1 from dual;select 2 from dual", {{0, 17}, {19, 36}}},
      {"PROMPT Hello", {{0, 11}}},
      {"  select 1\r\n  from dual ;  ", {{2, 22}}},
      {"a;b;c", {{0, 0}, {2, 2}, {4, 4}}},
      {"x;", {{0, 0}}},
      {"select 1;\n/\nselect 2;", {{0, 7}, {12, 19}}},
      {"begin null; end;\n/\nselect 1 from dual;select 2 from dual", {{0, 15}, {19, 36}, {38, 55}}},
  };
  for (const auto& [script, ranges] : cases) {
    const std::vector<ScriptStatement> statements = splitScript(QString::fromUtf8(script), Prefixes);
    ASSERT_EQ(statements.size(), ranges.size()) << script;
    for (size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_EQ(statements[i].start, ranges[i].first) << script;
      EXPECT_EQ(statements[i].end, ranges[i].second) << script;
    }
  }
}

TEST(SplitScript, PrefixLinesBelongToTheStatementAndDecideNothing) {
  // The SET line comes first, yet the kind is taken from begin, so the whole range is a unit and
  // its inner semicolons do not split it.
  expectTexts("SET SERVEROUTPUT ON\nbegin\n dbms_output.put_line('a;b');\nend;\n/\nselect 1 from dual",
              {{"SET SERVEROUTPUT ON\nbegin\n dbms_output.put_line('a;b');\nend;", Unit}, {"select 1 from dual", Sql}});
  // Read as SQL, the apostrophe would open a literal and the semicolon would end the statement.
  // The prefix line is passed over as plain text.
  expectTexts("PROMPT it's; done\nselect 1 from dual;", {{"PROMPT it's; done\nselect 1 from dual", Sql}});
  expectTexts("-- header\ncreate table t (a varchar2(10) default ';');",
              {{"-- header\ncreate table t (a varchar2(10) default ';')", Sql}});
  expectTexts("/* c; */ select 1 from dual;", {{"/* c; */ select 1 from dual", Sql}});
}

TEST(SplitScript, PlSqlUnitsEndAtASlashLineOrTheEnd) {
  // The second slash has nothing before it to end, so it adds no empty statement.
  expectTexts("create or replace procedure p is\nbegin\n null;\nend;\n/\n/\n",
              {{"create or replace procedure p is\nbegin\n null;\nend;", Unit}});
  expectTexts("begin null; end;", {{"begin null; end;", Unit}});
  expectTexts("create package body k as\nend;\n/\ncreate table x (a int);",
              {{"create package body k as\nend;", Unit}, {"create table x (a int)", Sql}});
  // A label in front of begin does not hide the block.
  expectTexts("<<lbl>> begin null; end;\n/", {{"<<lbl>> begin null; end;", Unit}});
  // A slash alone on its line ends a unit only outside literals; here the first one belongs to the
  // string.
  expectTexts("declare x varchar2(5) := '\n/\n'; begin null; end;\n/",
              {{"declare x varchar2(5) := '\n/\n'; begin null; end;", Unit}});
}

TEST(SplitScript, TerminatorsInsideSkippedTextAndEmptyStatements) {
  expectTexts("select q'[a;b]' from dual; select 'x' from dual",
              {{"select q'[a;b]' from dual", Sql}, {"select 'x' from dual", Sql}});
  expectTexts("EXEC p;\n@file", {{"EXEC p", Sql}, {"@file", Sql}});
  // Other SQL*Plus command lines end with their line: the next statement stays whole.
  expectTexts("DESC employees\nselect 1 from dual;", {{"DESC employees", Sql}, {"select 1 from dual", Sql}});
  expectTexts("exec p\nselect 1 from dual;", {{"exec p", Sql}, {"select 1 from dual", Sql}});
  expectTexts("@file\ninsert into t values (1);", {{"@file", Sql}, {"insert into t values (1)", Sql}});
  // The line break inside the open literal does not end the EXEC command; it ends with the line on
  // which the literal is closed. The PROMPT line stays in front of it as usual.
  expectTexts("PROMPT x\nEXEC p('a;\nb')\nselect 1 from dual",
              {{"PROMPT x\nEXEC p('a;\nb')", Sql}, {"select 1 from dual", Sql}});
  // A semicolon ends the command before its line does, and the rest of that line starts an
  // ordinary statement, which may span lines.
  expectTexts("execute p; select 1\nfrom dual;", {{"execute p", Sql}, {"select 1\nfrom dual", Sql}});
  // The command word has to match as a whole: descend begins with desc but is ordinary SQL, so it
  // runs on to the semicolon.
  expectTexts("descend\nfrom t;", {{"descend\nfrom t", Sql}});
  expectTexts("select 1\n/\n;;", {{"select 1", Sql}});
  // The semicolon within the comment is skipped and the one on the next line ends the statement.
  // The trailing comment stays in the range, the line break does not.
  expectTexts("select \"a;b\" from t -- ;\n;", {{"select \"a;b\" from t -- ;", Sql}});
  expectTexts("", {});
}
