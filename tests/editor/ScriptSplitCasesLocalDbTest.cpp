// One table of scripts that real users write, run both through Scrivo's Execute Script and through
// the server tool's `localdb run` on the same database: each must run every statement whole, in
// order and only once, so both leave the same rows behind.
#include "dataaccess/Query.h"
#include "dataaccess/SqlStatement.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorScript.h"
#include "scrivo/Main.h"
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/DialogScript.h"

#include <QFile>
#include <QProcess>

namespace {

// Runs each script of a table through two runners and compares what it leaves in ssc_log with one
// expected string. The fixture creates the log table for each case; the test runs the script in
// Scrivo, reads the log, empties it and hands the same text to the localdb process. Each side
// works in a session of its own, so changes have to be committed before the other can see them.
// Since every script runs twice on one database, those that create objects use CREATE OR REPLACE.
struct SplitCase {
  const char* name;
  const char* script;
  const char* rows;  // the log's rows afterwards, in insertion order, joined by ","
};

// Semicolons and slashes appear where they end nothing: in PL/SQL bodies, comments, strings, a
// PROMPT line and the division 4 / 2, which gives n = 2. In PackageAndBody, 'k' joined with ';'
// and '/' is stored as "k;/". In ReadOnlyTransaction the COMMIT has to run, since it ends the
// read-only transaction that would refuse the insert.
const SplitCase kCases[] = {
    {"EditionableProcedure",
     "CREATE OR REPLACE EDITIONABLE PROCEDURE ssc_p IS\nBEGIN\n  INSERT INTO ssc_log VALUES (1, 'p1');\n"
     "  INSERT INTO ssc_log VALUES (2, 'p2');\nEND;\n/\nBEGIN\n  ssc_p;\nEND;\n/\n",
     "p1,p2"},
    {"LabelledBlock",
     "<<outer>>\nBEGIN\n  INSERT INTO ssc_log VALUES (1, 'a');\n  INSERT INTO ssc_log VALUES (2, 'b');\nEND outer;\n/\n",
     "a,b"},
    {"CommandLineWithSemicolonAndApostrophe", "PROMPT it's; done\nINSERT INTO ssc_log VALUES (1, 'q');\n", "q"},
    {"CommentsBeforeAndAfter",
     "-- first; not a statement\n/* a block ; comment */\nINSERT INTO ssc_log VALUES (1, 'c;d');\n"
     "INSERT INTO ssc_log VALUES (2, 'e'); -- trailing ;\n",
     "c;d,e"},
    {"SlashLineEndsSql", "INSERT INTO ssc_log VALUES (1, 's')\n/\nINSERT INTO ssc_log VALUES (2, 't');\n", "s,t"},
    {"PackageAndBody",
     "CREATE OR REPLACE PACKAGE ssc_k AS\n  PROCEDURE p(t VARCHAR2);\nEND ssc_k;\n/\n"
     "CREATE OR REPLACE PACKAGE BODY ssc_k AS\n  PROCEDURE p(t VARCHAR2) IS\n  BEGIN\n"
     "    INSERT INTO ssc_log VALUES (1, t || ';' || '/');\n  END;\nEND ssc_k;\n/\n"
     "BEGIN ssc_k.p('k'); END;\n/\n",
     "k;/"},
    {"SettingsBeforeABlock",
     "SET SERVEROUTPUT ON\nDECLARE\n  n NUMBER := 4 / 2;\nBEGIN\n  INSERT INTO ssc_log VALUES (n, 'div');\nEND;\n/\n",
     "div"},
    {"TriggerWithNewValues",
     "CREATE OR REPLACE TRIGGER ssc_trg BEFORE INSERT ON ssc_log FOR EACH ROW\nBEGIN\n"
     "  :new.t := UPPER(:new.t);\nEND;\n/\nINSERT INTO ssc_log VALUES (1, 'low');\nDROP TRIGGER ssc_trg;\n",
     "LOW"},
    {"ReadOnlyTransaction",
     "SET TRANSACTION READ ONLY;\nSELECT COUNT(*) FROM ssc_log;\nCOMMIT;\nINSERT INTO ssc_log VALUES (1, 'after');\n",
     "after"},
};

class ScriptSplitCases : public ScrivoLocalDbTest, public ::testing::WithParamInterface<SplitCase> {
protected:
  void SetUp() override {
    ScrivoLocalDbTest::SetUp();
    // DDL commits by itself, so the tool's session sees the table without a further commit.
    Exec(QStringLiteral("CREATE TABLE ssc_log (n NUMBER, t VARCHAR2(20))"));
  }

  void Exec(const QString& sql) {
    dataaccess::SqlStatement statement(&form->OraSession);
    statement.setText(sql);
    statement.execute();
  }

  // Sorts by n, because a query without ORDER BY promises no order. An empty log gives an empty
  // string.
  QString Rows() {
    dataaccess::Query query(&form->OraSession);
    query.setText(QStringLiteral("SELECT t FROM ssc_log ORDER BY n"));
    query.open();
    QStringList rows;
    for (; !query.eof(); query.next()) rows << query.field(0).asString();
    return rows.join(QLatin1Char(','));
  }

  void RunInScrivo(const QString& script) {
    testsupport::DialogScript dialogs;  // a failing statement would ask whether to go on
    form->fraEditor->SetText(script, QString(), QStringLiteral("SQL"));
    form->fraEditoractExecuteScriptExecute();
    EXPECT_TRUE(dialogs.Seen().isEmpty()) << dialogs.Seen().join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Ends the form's transaction, so no open change or lock is left for the tool's session to
    // meet.
    form->OraSession.commit();
  }

  // An ASSERT that fails here leaves only this helper; the test goes on and compares the rows all
  // the same.
  void RunInTool(const QString& script) {
    const QString file = testsupport::TestRoot() + QStringLiteral("/split-case.sql");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(script.toUtf8());
    // Closing flushes the buffer, so the tool finds the complete script in the file.
    out.close();
    QProcess tool;
    tool.start(testsupport::ProgramPath(QStringLiteral("localdb")),
               {QStringLiteral("--dir"), QString::fromLocal8Bit(qgetenv("LOCALDB_HOME")), QStringLiteral("run"),
                QString::fromUtf8(localdb::kDefaultService), QStringLiteral("system"), file});
    ASSERT_TRUE(tool.waitForStarted());
    // The tool gets the password as a line on its standard input; closing the channel then signals
    // the end of input.
    tool.write(QByteArray(kPassword) + '\n');
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString output = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_EQ(tool.exitCode(), 0) << output.toStdString() << tool.readAllStandardError().toStdString();
    // Statement errors are looked for in the text as well, in addition to the exit code.
    EXPECT_FALSE(output.contains(QStringLiteral("ORA-"))) << output.toStdString();
  }
};

TEST_P(ScriptSplitCases, ScrivoAndTheToolRunEveryStatementWhole) {
  const QString script = QString::fromUtf8(GetParam().script);
  RunInScrivo(script);
  EXPECT_EQ(Rows(), QString::fromUtf8(GetParam().rows)) << "Scrivo";
  // Without the delete the rows of both runs would add up, for example to "s,s,t,t" instead of
  // "s,t". The commit after it lets the tool start from an empty log.
  Exec(QStringLiteral("DELETE FROM ssc_log"));
  form->OraSession.commit();
  RunInTool(script);
  // Read through the form's session, so this shows only what the tool has committed.
  EXPECT_EQ(Rows(), QString::fromUtf8(GetParam().rows)) << "localdb run";
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptSplitCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
