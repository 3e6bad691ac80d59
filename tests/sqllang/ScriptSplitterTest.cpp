// Splitting SQL*Plus scripts into statements.
#include <gtest/gtest.h>

#include "sqllang/ScriptSplitter.h"

namespace sqllang {
namespace {

std::string RenderStatements(std::string_view script, SplitOptions options = {}) {
  std::string out;
  for (const ScriptItem& item : SplitScript(script, options)) {
    const char* kind = item.kind == ScriptItem::Kind::Sql         ? "sql"
                       : item.kind == ScriptItem::Kind::Plsql     ? "plsql"
                       : item.kind == ScriptItem::Kind::RunBuffer ? "run"
                                                                  : "cmd";
    out += std::string(kind) + (item.run ? "" : "!") + "@" + std::to_string(item.line) + "[" + std::string(item.text) +
           "]\n";
    EXPECT_EQ(script.substr(item.begin, item.text.size()), item.text);
  }
  return out;
}

TEST(ScriptSplitter, SeparatesSqlPlsqlAndClientCommands) {
  const char* script =
      "rem it's a remark with 'quotes\n"
      "SET ECHO OFF\n"
      "Prompt ******  Creating REGIONS table ....\n"
      "\n"
      "CREATE TABLE t\n"
      "  ( a NUMBER -- a; b\n"
      "  , b VARCHAR2(10) DEFAULT ';' );\n"
      "COMMENT ON TABLE t IS 'x;\n"
      "/\n"
      "y';\n"
      "BEGIN\n"
      "  INSERT INTO t VALUES (1, 'a');\n"
      "END;\n"
      "/\n"
      "SET TRANSACTION READ ONLY;\n"
      "COMMIT;\n"
      "/\n"
      "@other.sql\n"
      "spool off\n"
      "column name format a20 -\n"
      "  heading 'Name'\n"
      "select 1 from dual\n"
      "/\n"
      "select 2 from dual";
  EXPECT_EQ(RenderStatements(script),
            "cmd@1[rem it's a remark with 'quotes]\n"
            "cmd@2[SET ECHO OFF]\n"
            "cmd@3[Prompt ******  Creating REGIONS table ....]\n"
            "sql@5[CREATE TABLE t\n  ( a NUMBER -- a; b\n  , b VARCHAR2(10) DEFAULT ';' )]\n"
            "sql@8[COMMENT ON TABLE t IS 'x;\n/\ny']\n"
            "plsql@11[BEGIN\n  INSERT INTO t VALUES (1, 'a');\nEND;]\n"
            "sql@15[SET TRANSACTION READ ONLY]\n"
            "sql@16[COMMIT]\n"
            "cmd@18[@other.sql]\n"
            "cmd@19[spool off]\n"
            "cmd@20[column name format a20 -\n  heading 'Name']\n"
            "sql@22[select 1 from dual]\n"
            "sql@24[select 2 from dual]\n");
}

TEST(ScriptSplitter, StoredUnitsEndAtTheSlashLine) {
  const char* script =
      "create or replace procedure p is\n"
      "begin\n"
      "  x := a / b;\n"
      "  null;\n"
      "end;\n"
      "  /  \n"
      "CREATE OR REPLACE TYPE t AS OBJECT (a NUMBER);\n"
      "/\n"
      "create view v as select 1 a from dual;\n"
      "declare\n"
      "  s varchar2(10) := '\n/\n';\n"
      "begin null; end;\n"
      ".\n"
      "select 3 from dual;";
  EXPECT_EQ(RenderStatements(script),
            "plsql@1[create or replace procedure p is\nbegin\n  x := a / b;\n  null;\nend;]\n"
            "plsql@7[CREATE OR REPLACE TYPE t AS OBJECT (a NUMBER);]\n"
            "sql@9[create view v as select 1 a from dual]\n"
            "sql@16[select 3 from dual]\n");
}

TEST(ScriptSplitter, EmptyAndCommentOnlyScriptsGiveNothing) {
  EXPECT_EQ(RenderStatements(""), "");
  EXPECT_EQ(RenderStatements("  \n-- just a comment\n/* and this */\n;\n"), "");
}

TEST(ScriptSplitter, UnterminatedLiteralRunsToTheEnd) {
  EXPECT_EQ(RenderStatements("select 'abc;\nselect 2 from dual;"), "sql@1[select 'abc;\nselect 2 from dual;]\n");
}

TEST(ScriptSplitter, PlsqlUnitsRunToTheSlashLine) {
  const char* script =
      "CREATE OR REPLACE TRIGGER trg\n"
      "  BEFORE UPDATE OF a ON t\n"
      "  FOR EACH ROW\n"
      "DECLARE\n"
      "  s VARCHAR2(10) := '/';\n"
      "BEGIN\n"
      "  :new.a := 1;\n"
      "END trg;\n"
      "/\n"
      "ALTER TRIGGER trg DISABLE;\n"
      "create package p as\n"
      "  procedure q;\n"
      "end;\n"
      "/\n"
      "CREATE TYPE tt AS TABLE OF NUMBER;\n"
      "/\n";
  EXPECT_EQ(RenderStatements(script),
            "plsql@1[CREATE OR REPLACE TRIGGER trg\n  BEFORE UPDATE OF a ON t\n  FOR EACH ROW\nDECLARE\n"
            "  s VARCHAR2(10) := '/';\nBEGIN\n  :new.a := 1;\nEND trg;]\n"
            "sql@10[ALTER TRIGGER trg DISABLE]\n"
            "plsql@11[create package p as\n  procedure q;\nend;]\n"
            "plsql@15[CREATE TYPE tt AS TABLE OF NUMBER;]\n");
}

// SQL*Plus's own line rules: "!" marks a statement kept but not run.
struct LineRuleCase {
  const char* name;
  const char* script;
  bool blankLinesInSql;
  const char* items;
};

class SqlPlusLineRules : public ::testing::TestWithParam<LineRuleCase> {};

TEST_P(SqlPlusLineRules, EndStatementsAsSqlPlusDoes) {
  EXPECT_EQ(RenderStatements(GetParam().script, {true, GetParam().blankLinesInSql}), GetParam().items);
}

const LineRuleCase kLineRules[] = {
    {"BlankLineEndsSqlWithoutRunning", "CREATE TABLE p (a CHAR(10),\n\n  b INTEGER);\n", false,
     "sql!@1[CREATE TABLE p (a CHAR(10),]\nsql@3[b INTEGER)]\n"},
    {"BlankLineInsideALiteralToo", "insert into t values ('a\n  \nb');\nselect 1 from dual;", false,
     "sql!@1[insert into t values ('a]\nsql@3[b');\nselect 1 from dual;]\n"},
    {"SqlBlankLinesOnKeepsThem", "insert into t values ('a\n\nb');\n", true,
     "sql@1[insert into t values ('a\n\nb')]\n"},
    {"BlankLinesBelongToPlsql", "begin\n\n  null;\nend;\n/\n", false, "plsql@1[begin\n\n  null;\nend;]\n"},
    {"SlashAfterABlankLineRunsTheBuffer", "select 1\nfrom dual\n\n/\n", false,
     "sql!@1[select 1\nfrom dual]\nrun@4[/]\n"},
    {"SlashAfterASemicolonRunsAgain", "insert into t values (1);\n/\n", false,
     "sql@1[insert into t values (1)]\nrun@2[/]\n"},
    {"DotLineEndsWithoutRunning", "select 1 from dual\n.\nbegin null; end;\n.\n", false,
     "sql!@1[select 1 from dual]\nplsql!@3[begin null; end;]\n"},
    {"ContinuationLooksAtItsOwnLineOnly", "prompt a -\n\nset feedback 1\nrem ----- -\nset echo off\n", false,
     "cmd@1[prompt a -]\ncmd@3[set feedback 1]\ncmd@4[rem ----- -]\ncmd@5[set echo off]\n"},
    {"CommandsBetweenBlankLines", "\nset echo off\n\nprompt a -\nb\n\nselect 1 from dual;\n", false,
     "cmd@2[set echo off]\ncmd@4[prompt a -\nb]\nsql@7[select 1 from dual]\n"},
};
INSTANTIATE_TEST_SUITE_P(Split, SqlPlusLineRules, ::testing::ValuesIn(kLineRules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptSplitter, ReaderTakesNewOptionsAndResumesAfterALine) {
  const std::string script = "set sqlblanklines on\nselect 'a\n\nb' from dual;\nfoo bar\nselect 2\nfrom dual;\n";
  ScriptReader reader(script, {true, false});
  std::optional<ScriptItem> item = reader.Next();
  ASSERT_TRUE(item && item->kind == ScriptItem::Kind::SqlPlusCommand);
  reader.SetOptions({true, true});
  item = reader.Next();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->text, "select 'a\n\nb' from dual");
  item = reader.Next();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->text, "foo bar\nselect 2\nfrom dual");
  // A reader that refuses the first line reads the rest as new lines.
  reader.ResumeAt(script.find("select 2"));
  item = reader.Next();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->text, "select 2\nfrom dual");
  EXPECT_EQ(item->line, 6u);
  EXPECT_FALSE(reader.Next());
}

}  // namespace
}  // namespace sqllang
