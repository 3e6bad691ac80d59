// The SQL*Plus filter in front of script statements: what it strips, what it leaves for the
// server, and what PROMPT, SET FEEDBACK and SET TIMING lines do.
#include "editor/run/SqlPlusFilter.h"

#include <gtest/gtest.h>

namespace {

// A statement and what should be left of it. The two flags tell whether SQL*Plus commands or block
// comments were among the stripped lines.
struct FilterCase {
  const char* name;
  const char* statement;
  const char* remaining;
  bool commandSeen;
  bool commentSeen;
};

class SqlPlusFilterCases : public ::testing::TestWithParam<FilterCase> {};

// The filter shortens the string in place, so a copy of the original is kept to measure what was
// cut off.
TEST_P(SqlPlusFilterCases, StripsLeadingLines) {
  const FilterCase& c = GetParam();
  QString text = QString::fromUtf8(c.statement);
  const QString original = text;
  editor::TSqlPlusSettings settings;
  // No prompt handler is passed here although some cases hold PROMPT lines, so the filter has to
  // cope with an empty one.
  const editor::TSqlPlusFilterResult result = editor::FilterSqlPlusCommands(text, settings, {});
  EXPECT_EQ(text, QString::fromUtf8(c.remaining));
  EXPECT_EQ(result.commandSeen, c.commandSeen);
  EXPECT_EQ(result.commentSeen, c.commentSeen);
  // What was removed is exactly the front of the statement.
  EXPECT_EQ(result.removed, original.size() - text.size());
  EXPECT_TRUE(original.endsWith(text));
}

// Small differences decide these cases. "@ other.sql" with a blank is stripped and "@other.sql" is
// not; SET is stripped unless TRANSACTION, ROLE or CONSTRAINTS makes it SQL. A dropped "--" line
// does not set commentSeen, a block comment does, and an unclosed one swallows the whole text.
const FilterCase kCases[] = {
    {"PassThroughWord", "select 1 from dual", "select 1 from dual", false, false},
    {"SetLineBeforeBlock", "set serveroutput on\nbegin null; end;", "begin null; end;", true, false},
    {"SeveralLines", "REM a\n-- b\n\n  prompt hi\nupdate t set a = 1", "update t set a = 1", true, false},
    {"CommentThenCommand", "/* c\n */\nSET FEED 5\ninsert into t values (1)", "insert into t values (1)", true, true},
    {"UnclosedComment", "/* never closed", "", false, true},
    {"OnlySqlPlusLines", "set echo off\nspool x.log", "", true, false},
    {"DescribeOnly", "DESCRIBE emp", "", true, false},
    {"PromptAloneReachesServer", "PROMPT\nselect 1 from dual", "PROMPT\nselect 1 from dual", false, false},
    {"AtWithBlankIsStripped", "@ other.sql\ndrop table t", "drop table t", true, false},
    {"AtWithoutBlankReachesServer", "@other.sql", "@other.sql", false, false},
    {"ExecAbbreviationReachesServer", "exec p", "exec p", false, false},
    {"SetTransactionIsSql", "set transaction read only", "set transaction read only", false, false},
    {"SetRoleAfterPrompt", "prompt x\nSET ROLE all", "SET ROLE all", true, false},
    {"SetConstraintsIsSql", "set constraints all deferred", "set constraints all deferred", false, false},
    {"WhenEverSqlError", "whenever sqlerror exit\ndelete from t", "delete from t", true, false},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Filter, SqlPlusFilterCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "prompt " with a blank after it is a command with an empty text, so the handler is called twice.
// A bare "PROMPT" without the blank is left for the server, as the cases above show.
TEST(SqlPlusFilter, PromptHandsOverItsText) {
  QString text = QStringLiteral("PROMPT Hello world\nprompt \nselect 1 from dual");
  editor::TSqlPlusSettings settings;
  QStringList prompts;
  editor::FilterSqlPlusCommands(text, settings, [&](const QString& p) { prompts.append(p); });
  EXPECT_EQ(prompts, (QStringList{QStringLiteral("Hello world"), QString()}));
  EXPECT_EQ(text, QStringLiteral("select 1 from dual"));
}

// The settings before and after one line. Starting values differ from the expected ones wherever a
// change is to be proved.
struct SettingCase {
  const char* line;
  int feedbackBefore;
  bool timingBefore;
  int feedback;
  bool timing;
};

class SqlPlusSettingCases : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SqlPlusSettingCases, ChangesFeedbackAndTiming) {
  const SettingCase& c = GetParam();
  // A statement follows the line, so the setting is read as a leading line in front of real SQL.
  QString text = QString::fromUtf8(c.line) + QStringLiteral("\nupdate t set a = 1");
  editor::TSqlPlusSettings settings{c.feedbackBefore, c.timingBefore};
  editor::FilterSqlPlusCommands(text, settings, {});
  EXPECT_EQ(settings.feedback, c.feedback) << c.line;
  EXPECT_EQ(settings.timing, c.timing) << c.line;
}

// Feedback becomes 0 for OFF, -1 for ON and the number itself otherwise, so 10 gives 10. A word
// that is neither leaves the old value: 7 stays 7 after "many". The short form FEED is not
// applied, and -1 stays -1.
const SettingCase kSettings[] = {
    {"SET FEEDBACK OFF", -1, true, 0, true}, {"set feedback on", 0, true, -1, true},
    {"SET FEEDBACK 10", -1, true, 10, true}, {"SET FEEDBACK many", 7, true, 7, true},
    {"SET FEED 5", -1, true, -1, true},      {"SET TIMING OFF", -1, true, -1, false},
    {"set timing on", -1, false, -1, true},  {"SET TIMING maybe", -1, false, -1, false},
};

INSTANTIATE_TEST_SUITE_P(Settings, SqlPlusSettingCases, ::testing::ValuesIn(kSettings));

}  // namespace
