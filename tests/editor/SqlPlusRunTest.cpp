// Execute with SQL*Plus from Scrivo's main window, with a stand-in SQL*Plus beside the client
// library (the script, the password on standard input only, the output window, the clean-up) and
// with localdb's own sqlplus against the built-in server; and the console runner's conversions
// and time-out.
#include "dataaccess/OciClient.h"
#include "dataaccess/Query.h"
#include "editor/frame/DbmsOutput.h"
#include "editor/run/DosCommands.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorActionList.h"
#include "editor/tools/EditorSqlPlus.h"
#include "editor/tools/OracleHelp.h"
#include "framework/core/PrivateTemp.h"
#include "platform/Exceptions.h"
#include "tests/editor/ScrivoLocalDbFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>

using namespace editor;
using dataaccess::ConnectMode;

// Names that are not plain identifiers get double quotes, so the "@" in "a@b" is not taken for the
// start of the server name. A name already in quotes is not quoted twice, an empty user becomes
// "/", and a normal connection adds no mode.
TEST(SqlPlusScript, ConnectLineQuotesNamesAndAddsTheMode) {
  struct Case {
    const char* user;
    const char* server;
    ConnectMode mode;
    const char* line;
  } const cases[] = {
      {"HR", "LOCALDB", ConnectMode::Normal, "connect HR@LOCALDB"},
      {"SYS", "LOCALDB", ConnectMode::SysDba, "connect SYS@LOCALDB AS SYSDBA"},
      {"my user", "", ConnectMode::SysOper, "connect \"my user\" AS SYSOPER"},
      {"a@b", "my db", ConnectMode::Normal, "connect \"a@b\"@\"my db\""},
      {"\"x/y\"", "", ConnectMode::Normal, "connect \"x/y\""},
      {"", "", ConnectMode::SysAsm, "connect / AS SYSASM"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SqlPlusConnectLine(QString::fromUtf8(c.user), QString::fromUtf8(c.server), c.mode),
              QString::fromUtf8(c.line))
        << c.line;
  // The connect line and the settings must come before the user's text, since "whenever sqlerror
  // exit" covers just the statements after it. The text is split at its line breaks and the
  // closing "Exit;" ends the program.
  EXPECT_EQ(SqlPlusScriptLines(QStringLiteral("connect HR"), QStringLiteral("select 1\r\nfrom dual;")),
            (QStringList{"connect HR", "set serveroutput on size 20000", "whenever sqlerror exit", "select 1",
                         "from dual;", "Exit;"}));
  // The hour has no leading zero.
  EXPECT_EQ(SqlPlusScriptName(QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9))), QStringLiteral("2026030470509.sql"));
}

TEST(ConsoleRunner, LinesEndInCrLfAndATimeOutEndsTheProgram) {
  // A lone line feed gains a carriage return, an existing pair is not doubled, and a carriage
  // return without a line feed is dropped, which joins "c" and "d".
  EXPECT_EQ(ConsoleText("a\r\nb\nc\rd"), QStringLiteral("a\r\nb\r\ncd"));
  // The literal is split because a hexadecimal escape takes in every hex digit that follows: the
  // "e" would otherwise become part of the last byte.
  EXPECT_EQ(ConsoleText("Gr\xc3\xbc\xc3\x9f"
                        "e\n"),
            QStringLiteral("Grüße\r\n"));
  QString output;
  // The shell is replaced by sleep through exec, so ending the started process ends the sleep too
  // and leaves no child holding the output open. The text printed before the time-out is kept,
  // after the notice.
  RunDosCommand(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo begun; exec sleep 20")}, 300, {},
                output);
  EXPECT_EQ(output, QStringLiteral("Process is terminated.\r\nbegun\r\n"));
  // cat ends when its input is closed, so this call returns only if the runner closes standard
  // input after writing. The output replaces the text of the previous run and is not added to it.
  RunDosCommand(QStringLiteral("/bin/cat"), {}, -1, "typed\n", output);
  EXPECT_EQ(output, QStringLiteral("typed\r\n"));
  EXPECT_THROW(RunDosCommand(QStringLiteral("/no/such/program"), {}, -1, {}, output), platform::EErrorMessage);
}

namespace {

// Puts a private client folder in place of the real one and makes it the whole search path, so a
// test decides whether sqlplus can be found by installing one or not.
class SqlPlusRunTest : public ScrivoLocalDbTest {
protected:
  void SetUp() override {
    ScrivoLocalDbTest::SetUp();
    // A client folder of the test's own: the built-in server's library and, when asked, the
    // stand-in as its "sqlplus".
    client = std::make_unique<QTemporaryDir>(testsupport::TestRoot() + QStringLiteral("/client-XXXXXX"));
    QFile::link(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")), client->filePath("liblocaldboci.so"));
    // The base class has already connected through the usual library. The session must be closed
    // before that library is released, and the new path set before connecting again.
    form->OraSession.disconnect();
    dataaccess::OciClient::instance().release();
    dataaccess::OciClient::instance().setLibraryPath(client->filePath("liblocaldboci.so"));
    form->OraSession.connect();
    path = qgetenv("PATH");
    // The path holds nothing but the client folder, so a SQL*Plus installed on the machine cannot
    // be picked up by mistake.
    qputenv("PATH", QFile::encodeName(client->path()));
    action = form->fraEditor->alEditor->actSqlPlus;
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the old path is put back for the tests that
    // follow.
    qputenv("PATH", path);
    ScrivoLocalDbTest::TearDown();
  }
  void InstallStandIn() {
    const QString standIn = QCoreApplication::applicationDirPath() + QStringLiteral("/fake_sqlplus");
    ASSERT_TRUE(QFile::copy(standIn, client->filePath("sqlplus"))) << standIn.toStdString();
  }
  // localdb's sqlplus beside the client library, where it is built beside the real one.
  void InstallSqlPlus() {
    const QString built = testsupport::ProgramPath(QStringLiteral("sqlplus"));
    ASSERT_TRUE(QFile::link(built, client->filePath("sqlplus"))) << built.toStdString();
  }
  // The output window's text with its line breaks as "\n".
  QString OutputText() {
    // The runner turns line ends into CR LF; the expected texts are written with plain line feeds.
    QString text = EnsureDbmsOutputForm()->fraOutput->GetText();
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  }
  // Tests compare this list before and after a run, so scripts that were already in the folder do
  // no harm.
  QStringList LeftScripts() const {
    return QDir(framework::PrivateTempDir()).entryList({QStringLiteral("*.sql")}, QDir::Files);
  }

  // The message the action shows; empty when it shows none.
  QString MessageOf(QAction& action) {
    // Messages of an earlier action are dropped first, so the result belongs to this trigger
    // alone.
    errors.clear();
    action.trigger();
    return errors.isEmpty() ? QString() : errors.join(QLatin1Char('\n'));
  }

  // The folder is deleted with the fixture object, after TearDown has released the library loaded
  // from it.
  std::unique_ptr<QTemporaryDir> client;
  QByteArray path;
  // Not owned: it belongs to the form's editor and is valid until TearDown destroys the form.
  QAction* action = nullptr;
};

}  // namespace

TEST_F(SqlPlusRunTest, RunsTheScriptWithThePasswordOnStandardInputOnly) {
  InstallStandIn();
  const QStringList before = LeftScripts();
  form->fraEditor->SetText(QStringLiteral("select * from dual;\nselect 2 from dual;\n  "), {}, QStringLiteral("sql"));
  action->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  const QString text = OutputText();
  // The arguments are separated by a bar in the output. The first group catches the script's path,
  // which is needed below to check its folder and its removal.
  const QRegularExpressionMatch args = QRegularExpression(QStringLiteral("args: /nolog\\|@(\\S+\\.sql)\n")).match(text);
  ASSERT_TRUE(args.hasMatch()) << text.toStdString();
  EXPECT_TRUE(
      text.contains(QStringLiteral("script: connect SYSTEM\nscript: set serveroutput on size 20000\n"
                                   "script: whenever sqlerror exit\nscript: select * from dual;\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("script: Exit;\n")));
  // One occurrence over all three parts, together with the check of the input line, rules out the
  // arguments and the script.
  EXPECT_EQ(text.count(QString::fromLatin1(kPassword)), 1) << "only on standard input";
  EXPECT_TRUE(text.contains(QStringLiteral("stdin: ") + QString::fromLatin1(kPassword) + QStringLiteral("\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Grüße\nend\n")));
  // The script is private and gone after the run.
  EXPECT_TRUE(args.captured(1).startsWith(framework::PrivateTempDir()));
  EXPECT_FALSE(QFile::exists(args.captured(1)));
  EXPECT_EQ(LeftScripts(), before);

  // A selection of five characters or more runs alone, without its trailing blanks.
  form->fraEditor->SetSelStart(0);
  // The first statement has 19 characters. The expected script holds nothing of the second one, so
  // the remaining two are its line break.
  form->fraEditor->SetSelLength(21);
  action->trigger();
  EXPECT_TRUE(OutputText().contains(QStringLiteral("script: select * from dual;\nscript: Exit;\n")));
}

// The client folder is left without a sqlplus, so the first run fails at the search for the
// program and must leave no script behind.
TEST_F(SqlPlusRunTest, WithoutSqlPlusOrConnectionTheActionSaysSo) {
  const QStringList before = LeftScripts();
  form->fraEditor->SetText(QStringLiteral("select 1 from dual;"), {}, QStringLiteral("sql"));
  EXPECT_EQ(MessageOf(*action), QStringLiteral("SQL*Plus was not found: there is no sqlplus beside the Oracle client "
                                               "library and none on the search path."));
  EXPECT_EQ(LeftScripts(), before);

  form->OraSession.disconnect();
  // There is still no sqlplus, yet the message is about the connection: that condition is reported
  // ahead of the missing program.
  EXPECT_EQ(MessageOf(*action),
            QStringLiteral("This requires an active SQL*Net connection. It does not work unconnected "
                           "or with a direct TCP/IP connection."));
}

// The script covers a table, a row, a commit, a query and server output, then fails on purpose.
// The "whenever sqlerror exit" line put in front of it ends the run there, so the last prompt must
// not appear.
TEST_F(SqlPlusRunTest, LocalDbsSqlPlusRunsTheScriptAgainstTheBuiltInServer) {
  InstallSqlPlus();
  form->fraEditor->SetText(QStringLiteral("create table sp_run (n number);\ninsert into sp_run values (42);\ncommit;\n"
                                          "select n from sp_run;\nset serveroutput on\n"
                                          "exec dbms_output.put_line('from ' || user)\nselect * from nosuch;\n"
                                          "prompt not reached\n"),
                           {}, QStringLiteral("sql"));
  action->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  const QString text = OutputText();
  // What SQL*Plus printed for each statement, up to the error that ends the run.
  EXPECT_TRUE(
      text.contains(QStringLiteral("Enter password: Connected.\n\nTable created.\n\n\n1 row created.\n\n\n"
                                   "Commit complete.\n\n\n         N\n----------\n        42\n\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("from SYSTEM\n\nPL/SQL procedure successfully completed.\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("ORA-00942: table or view does not exist\n"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("not reached")));
  // The password is read from standard input after the "Enter password: " prompt and is not
  // echoed.
  EXPECT_FALSE(text.contains(QString::fromLatin1(kPassword)));
  // The table it created is there for the program's own session.
  dataaccess::Query query(&form->OraSession);
  // sqlplus worked in a session of its own, so the row is visible here because the script
  // committed it. Both sessions are SYSTEM, so the table needs no owner in front.
  query.setText(QStringLiteral("select n from sp_run"));
  query.open();
  EXPECT_EQ(query.field(0).asInteger(), 42);
}

// The "Exit;" line the script ends with ends the run: no SQL*Plus error after the last statement.
TEST_F(SqlPlusRunTest, AScriptRunThroughEndsAtItsExitLine) {
  InstallSqlPlus();
  form->fraEditor->SetText(QStringLiteral("select 7 n from dual;\n"), {}, QStringLiteral("sql"));
  action->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  const QString text = OutputText();
  EXPECT_TRUE(text.contains(QStringLiteral("         N\n----------\n         7\n"))) << text.toStdString();
  // SQL*Plus starts its own error messages with "SP2-", unlike the "ORA-" errors of the server.
  EXPECT_FALSE(text.contains(QStringLiteral("SP2-"))) << text.toStdString();
}

TEST_F(SqlPlusRunTest, TheDatabaseMenuAndTheEditorsPopupOfferIt) {
  // The menus hold the same action object, not a copy, so its enabled state and its trigger are
  // shared between them.
  EXPECT_TRUE(form->mnuDatabase->actions().contains(action));
  EXPECT_TRUE(action->isVisible());
  // The enabled state is brought up to date first, with the session connected, before it is
  // checked.
  form->fraEditor->alEditor->UpdateActions();
  EXPECT_TRUE(action->isEnabled());
  QMenu* query = nullptr;
  // The submenu is found by its caption. The assertion after the loop stops the test before a null
  // menu is used.
  for (QAction* entry : form->fraEditor->alEditor->pmEditor->actions())
    if (entry->menu() && entry->text() == QStringLiteral("Query")) query = entry->menu();
  ASSERT_NE(query, nullptr);
  EXPECT_TRUE(query->actions().contains(action));
  QAction* help = form->fraEditor->alEditor->actOracleHelp;
  EXPECT_TRUE(form->mnuSearch->actions().contains(help));
  EXPECT_TRUE(help->isEnabled());
}

// The selection is put in upper case and its leading blanks are dropped, while later ones each
// become a plus: two between the words give "++", and the final line break gives the last "+". The
// server version picks the path: 1110 leads to db10g, 920 to db92 and 817 to db901.
TEST(OracleHelpSearch, WordsOfTheSelectionInTheServersDocumentation) {
  const QUrl url = OracleHelpSearchUrl(QStringLiteral("  dbms_output  put_line\n"), 1110);
  EXPECT_EQ(url.toString(QUrl::FullyEncoded),
            QStringLiteral("https://www.oracle.com/pls/db10g/db10g.drilldown?remark=&word=DBMS_OUTPUT++PUT_LINE+"
                           "&book=&preference=&method=LIKE&expand_all=1&wildcards=0"));
  // Characters that would change the address's parameters stay inside the word.
  const QUrl hostile = OracleHelpSearchUrl(QStringLiteral("a&book=x#y"), 920);
  EXPECT_EQ(hostile.path(), QStringLiteral("/pls/db92/db92.drilldown"));
  // "&", "=" and "#" are encoded as %26, %3D and %23, so the real book parameter after the word
  // stays empty.
  EXPECT_TRUE(hostile.toString(QUrl::FullyEncoded).contains(QStringLiteral("word=A%26BOOK%3DX%23Y&book=&")));
  EXPECT_EQ(OracleHelpSearchUrl(QStringLiteral("x"), 817).path(), QStringLiteral("/pls/db901/db901.drilldown"));
  // A selection of blanks alone has no word to look up and gives an empty address.
  EXPECT_TRUE(OracleHelpSearchUrl(QStringLiteral(" \n\t"), 1110).isEmpty());
}
