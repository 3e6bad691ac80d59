// Execute Script of Scrivo's main window against the built-in server: SQL*Plus lines are
// stripped and obeyed, every statement is marked, rows and row counts reach the output window,
// a failing statement is reported once (red mark, caret, "Line N:" report, the question whether
// to go on) and runs only once, and Commit and Rollback follow the open transaction.
#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/Query.h"
#include "dataaccess/SqlStatement.h"
#include "editor/frame/DbmsOutput.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorActions.h"
#include "editor/frame/EditorScript.h"
#include "editor/frame/EditorTemplate.h"
#include "scrivo/Main.h"
#include "framework/core/Application.h"
#include "framework/main/MainStatusBar.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <filesystem>

namespace {

// Drives the main window's Execute Script action with scripts placed in the editor and checks
// every place where a run leaves a trace: output window lines, statement marks, caret, table rows,
// and the enabled state of Commit and Rollback. The tests prepare tables with Exec, queue the
// answers to the dialogs they expect, start the run, and only then look at the results. The queue
// has to be filled first because the questions come up while the action is still executing. Rows
// are counted through the form's own session, so changes the script has not committed are
// included.
class ScriptRunLocalDbTest : public ScrivoLocalDbTest {
protected:
  void SetUp() override {
    // The base set-up comes first, because the runner's settings are reached through the form it
    // leaves ready.
    ScrivoLocalDbTest::SetUp();
    // Timing varies from run to run; the tests look at feedback only.
    form->ScriptRun->Runner().Settings = {-1, false};
  }

  // Replaces the whole editor text, so a selection made beforehand is lost; a test that needs one
  // calls the action itself. On return the posted events have been delivered and the output can be
  // compared.
  void Run(const QString& script) {
    form->fraEditor->SetText(script, QString(), QStringLiteral("SQL"));
    form->fraEditoractExecuteScriptExecute();
    // The output window drains the server's buffer by re-posting its fetch.
    qsizetype before = -1;
    // A line count is never -1, so events are delivered at least once. The loop ends after a pass
    // that adds no line: with 3 lines growing to 28 in the first pass, a second pass finds 28
    // again and stops.
    while (Output()->Lines().size() != before) {
      before = Output()->Lines().size();
      QCoreApplication::sendPostedEvents();
    }
  }
  editor::TfrmDbmsOutput* Output() { return editor::EnsureDbmsOutputForm(); }
  // The table name is pasted into the SQL text as it stands. No check for an empty result is
  // needed, since count(*) without grouping returns exactly one row.
  qint64 Count(const QString& table) {
    dataaccess::Query query(&form->OraSession);
    query.setText(QStringLiteral("select count(*) from ") + table);
    query.open();
    return query.field(0).asInteger();
  }
  // Goes straight to the session, past editor and runner, so it leaves neither marks nor output
  // lines. The tests that index into the output lines rely on this.
  void Exec(const QString& sql) {
    dataaccess::SqlStatement statement(&form->OraSession);
    statement.setText(sql);
    statement.execute();
  }
  // Byte position in the memo of the first occurrence of `text`.
  int PosOf(const QString& text) const { return int(form->fraEditor->GetText().toUtf8().indexOf(text.toUtf8())); }
  // Looks only at the first occurrence of the text, so the text has to single out the statement
  // meant. A mark's id is non-zero; 0 means that no mark covers the position.
  bool Marked(editor::TStatementMark kind, const QString& text) const {
    return form->fraEditor->StatementMarkAt(kind, PosOf(text)) != 0;
  }
};

TEST_F(ScriptRunLocalDbTest, RunsStatementByStatementWithOutput) {
  ASSERT_TRUE(form->OraSession.connected());
  // FEEDBACK n reports only counts above n: under FEEDBACK 1 the update of one row stays silent
  // and the update of two rows is reported. Under OFF the delete leaves no line either.
  Run(
      QStringLiteral("REM the demo table\n"
                     "CREATE TABLE sr_t (id NUMBER, name VARCHAR2(20));\n"
                     "PROMPT Filling the table\n"
                     "INSERT INTO sr_t VALUES (1, 'one');\n"
                     "INSERT INTO sr_t VALUES (2, 'two');\n"
                     "SELECT id, name FROM sr_t ORDER BY id;\n"
                     "SELECT id FROM sr_t WHERE id > 5;\n"
                     "SET FEEDBACK 1\n"
                     "UPDATE sr_t SET name = 'x' WHERE id = 1;\n"
                     "UPDATE sr_t SET name = 'y';\n"
                     "SET FEEDBACK OFF\n"
                     "DELETE FROM sr_t WHERE id = 2;\n"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  // REM and SET leave no line, PROMPT leaves its text. A query with rows gives the window's blank
  // line, a tab-separated header, the rows and an empty line; one without rows gives the blank
  // line and the message alone.
  const QStringList expected = {QStringLiteral("Execution completed. "),
                                QStringLiteral("Filling the table"),
                                QStringLiteral("1 row(s) inserted. "),
                                QStringLiteral("1 row(s) inserted. "),
                                QStringLiteral(" "),  // the window's blank line
                                QStringLiteral("ID\tNAME"),
                                QStringLiteral("1\tone"),
                                QStringLiteral("2\ttwo"),
                                QString(),
                                QStringLiteral(" "),
                                QStringLiteral("No rows selected."),
                                QStringLiteral("2 row(s) updated. ")};
  EXPECT_EQ(Output()->Lines(), expected);
  // Two rows were inserted and one deleted, which proves that the delete ran although it reported
  // nothing.
  EXPECT_EQ(Count(QStringLiteral("sr_t")), 1);
  // Every statement is marked; the stripped lines in front are not.
  for (const char* statement : {"CREATE TABLE", "INSERT INTO sr_t VALUES (2", "SELECT id FROM", "DELETE FROM"})
    EXPECT_TRUE(Marked(editor::TStatementMark::ExecOK, QString::fromUtf8(statement))) << statement;
  EXPECT_FALSE(Marked(editor::TStatementMark::ExecOK, QStringLiteral("REM the demo")));
  EXPECT_FALSE(Marked(editor::TStatementMark::ExecOK, QStringLiteral("PROMPT Filling")));
  EXPECT_FALSE(Marked(editor::TStatementMark::ExecErr, QStringLiteral("CREATE TABLE")));
  EXPECT_EQ(form->StatusBar->PanelText(framework::TMainStatusBar::pnlStatus), QStringLiteral("Execution completed."));
  // The feedback setting carries over to the next run of the same frame.
  Run(QStringLiteral("INSERT INTO sr_t VALUES (3, 'three');"));
  // The window keeps the lines of the first run, so an unchanged size means that this insert,
  // which succeeds under the FEEDBACK OFF of the earlier script, added none.
  EXPECT_EQ(Output()->Lines().size(), expected.size());
}

struct ErrorCase {
  const char* name;
  int answer;   // the button pressed in the first dialog
  int dialogs;  // dialogs shown in the run
  qint64 rows;  // rows in the table afterwards
  // Decides two expectations: whether the fifth statement carries the success mark, and which
  // failing line holds the caret at the end.
  bool lastStatementRan;
};

// Joins the fixture's helpers with the parameter, so the test body can use Run and Marked along
// with the case at hand.
class ScriptErrorCases : public ScriptRunLocalDbTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ScriptErrorCases, AsksWhetherToGoOn) {
  const ErrorCase& c = GetParam();
  Exec(QStringLiteral("CREATE TABLE sr_e (id NUMBER)"));
  testsupport::DialogScript dialogs;
  // Only the first question gets the answer under test. A second one comes up just in the Yes case
  // and is answered Yes again, so the run reaches the last insert.
  for (int i = 0; i < c.dialogs; ++i)
    dialogs.Expect(QStringLiteral("Continue with execution?"), i == 0 ? c.answer : QMessageBox::Yes);
  Run(
      QStringLiteral("INSERT INTO sr_e VALUES (1);\n"
                     "INSERT INTO sr_missing VALUES (2);\n"
                     "INSERT INTO sr_e VALUES (3);\n"
                     "INSERT INTO sr_missing2 VALUES (4);\n"
                     "INSERT INTO sr_e VALUES (5);\n"));
  // Nothing pending means that each expected question was asked; the count of dialogs seen then
  // rules out additional ones.
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_EQ(dialogs.Seen().size(), c.dialogs) << dialogs.Seen().join('\n').toStdString();
  // value(0) gives an empty string when no dialog was seen, so the check fails cleanly instead of
  // reading past the end of the list.
  EXPECT_TRUE(dialogs.Seen().value(0).contains(QStringLiteral("ORA-00942")));
  EXPECT_EQ(Count(QStringLiteral("sr_e")), c.rows);
  // The blank after the name keeps the search from matching sr_missing2.
  EXPECT_TRUE(Marked(editor::TStatementMark::ExecErr, QStringLiteral("INSERT INTO sr_missing ")));
  EXPECT_FALSE(Marked(editor::TStatementMark::ExecErr, QStringLiteral("INSERT INTO sr_e VALUES (1)")));
  EXPECT_EQ(Marked(editor::TStatementMark::ExecOK, QStringLiteral("INSERT INTO sr_e VALUES (5)")), c.lastStatementRan);
  // The failing statement's line is reported, and the caret sits in it.
  const QStringList lines = Output()->Lines();
  // The first line is the row count of the first insert, so the report on the failing second
  // statement is at index 1. The size is asserted because the indexing below depends on it.
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Line 2: ORA-00942"))) << lines[1].toStdString();
  EXPECT_EQ(form->fraEditor->CaretLine(), c.lastStatementRan ? 3 : 1);
  EXPECT_EQ(form->StatusBar->PanelText(framework::TMainStatusBar::pnlStatus), QStringLiteral("Execution completed."));
}

// The script has three good inserts and two failing ones. Yes is asked twice and keeps rows 1, 3
// and 5; No stops after the first failure with row 1 only; All is asked once and still reaches all
// three good inserts.
const ErrorCase kErrorCases[] = {
    {"Yes", QMessageBox::Yes, 2, 3, true},
    {"No", QMessageBox::No, 1, 1, false},
    {"All", QMessageBox::SaveAll, 1, 3, true},
};

// The case name becomes the end of the test name, such as AsksWhetherToGoOn/No. GoogleTest wants
// these names unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Answers, ScriptErrorCases, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptRunLocalDbTest, SelectionRunsAloneAndReportsEditorLines) {
  Exec(QStringLiteral("CREATE TABLE sr_s (id NUMBER)"));
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Continue with execution?"), QMessageBox::Yes);
  form->fraEditor->SetText(QStringLiteral("INSERT INTO sr_s VALUES (1);\n"
                                          "INSERT INTO sr_s VALUES (2);\n"
                                          "INSERT INTO sr_nothere VALUES (3);\n"),
                           QString(), QStringLiteral("SQL"));
  // SCI_SETSEL takes byte positions, which is why both ends are measured in the UTF-8 form of the
  // text. The selection runs from the second insert to the end.
  const int from = PosOf(QStringLiteral("INSERT INTO sr_s VALUES (2)"));
  form->fraEditor->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_SETSEL, from,
                                             form->fraEditor->GetText().toUtf8().size());
  // Called directly, since Run would set the text anew and drop the selection.
  form->fraEditoractExecuteScriptExecute();
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_EQ(Count(QStringLiteral("sr_s")), 1);
  const QStringList lines = Output()->Lines();
  ASSERT_EQ(lines.size(), 2);
  // The failing insert is the second line of the selection but the third of the editor, and the
  // report has to name the editor's line.
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Line 3: ORA-00942"))) << lines[1].toStdString();
  EXPECT_FALSE(Marked(editor::TStatementMark::ExecOK, QStringLiteral("INSERT INTO sr_s VALUES (1)")));
  EXPECT_TRUE(Marked(editor::TStatementMark::ExecErr, QStringLiteral("INSERT INTO sr_nothere")));
}

// Consecutive statements of one outcome form one block; a statement behind stripped SQL*Plus
// lines starts a block of its own, and the stripped lines stay unmarked.
TEST_F(ScriptRunLocalDbTest, MarksMergeIntoBlocks) {
  // Four queries are expected to give three marks in script order: select 1, then select 2
  // together with select 3, then select 4.
  Run(
      QStringLiteral("select 1 from dual;\n"
                     "PROMPT between\n"
                     "select 2 from dual;\n"
                     "select 3 from dual;\n"
                     "select 4 from dual;\n"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  const auto& marks = form->fraEditor->StatementMarks();
  ASSERT_EQ(marks.size(), 3u);
  // Returns the mark's id instead of a yes or no, so two statements lying in the same block can be
  // recognised by equal ids.
  const auto at = [this](const char* text) {
    return form->fraEditor->StatementMarkAt(editor::TStatementMark::ExecOK, PosOf(QString::fromLatin1(text)));
  };
  EXPECT_EQ(at("select 1"), marks[0].id);
  EXPECT_EQ(marks[0].tag, 0);
  EXPECT_EQ(at("PROMPT"), 0);
  EXPECT_EQ(at("select 2"), marks[1].id);
  EXPECT_EQ(at("select 3"), marks[1].id) << "merged into the block of select 2";
  EXPECT_EQ(marks[1].tag, 1) << "SQL*Plus lines were cut in front of select 2";
  EXPECT_EQ(at("select 4"), marks[2].id);
  // Reset Background Colors removes them all.
  form->EditorActions->actResetBgColor->trigger();
  EXPECT_TRUE(form->fraEditor->StatementMarks().empty());
  EXPECT_EQ(at("select 4"), 0);
}

// Statements side by side on one line run one by one, each whole; the rows show the server's
// NULL ordering and its rounding of ties.
TEST_F(ScriptRunLocalDbTest, AdjacentStatementsOnOneLine) {
  Run(
      QStringLiteral("CREATE TABLE sr_adj (id NUMBER, v NUMBER);INSERT INTO sr_adj VALUES (1, NULL);"
                     "INSERT INTO sr_adj VALUES (2, 2.5);INSERT INTO sr_adj VALUES (3, -0.5);\n"
                     "SELECT id, TO_CHAR(v, '9') r FROM sr_adj ORDER BY v;SELECT id FROM sr_adj ORDER BY v DESC;"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  // Ascending order puts NULL last (3, 2, 1) and descending order puts it first (1, 2, 3). Ties
  // round away from zero: -0.5 becomes -1 and 2.5 becomes 3, with a leading blank where the minus
  // sign would stand. The NULL value leaves nothing after the tab.
  const QStringList expected = {QStringLiteral("Execution completed. "),
                                QStringLiteral("1 row(s) inserted. "),
                                QStringLiteral("1 row(s) inserted. "),
                                QStringLiteral("1 row(s) inserted. "),
                                QStringLiteral(" "),
                                QStringLiteral("ID\tR"),
                                QStringLiteral("3\t-1"),
                                QStringLiteral("2\t 3"),
                                QStringLiteral("1\t"),
                                QString(),
                                QStringLiteral(" "),
                                QStringLiteral("ID"),
                                QStringLiteral("1"),
                                QStringLiteral("2"),
                                QStringLiteral("3"),
                                QString()};
  EXPECT_EQ(Output()->Lines(), expected);
  EXPECT_EQ(Count(QStringLiteral("sr_adj")), 3);
  for (const char* statement :
       {"CREATE TABLE", "INSERT INTO sr_adj VALUES (3", "SELECT id FROM sr_adj ORDER BY v DESC"})
    EXPECT_TRUE(Marked(editor::TStatementMark::ExecOK, QString::fromUtf8(statement))) << statement;
}

// SQL*Plus lines that are no prefix lines ("DESC t", "EXEC p") reach the server alone and fail
// there; the statement after each runs whole.
TEST_F(ScriptRunLocalDbTest, SqlPlusLineWithoutTerminatorFailsAloneAndTheNextStatementRuns) {
  Exec(QStringLiteral("CREATE TABLE sr_desc (id NUMBER)"));
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Continue with execution?"), QMessageBox::Yes);
  dialogs.Expect(QStringLiteral("Continue with execution?"), QMessageBox::Yes);
  Run(
      QStringLiteral("DESC sr_desc\n"
                     "INSERT INTO sr_desc VALUES (1);\n"
                     "EXEC p\n"
                     "INSERT INTO sr_desc VALUES (2);\n"));
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_EQ(Count(QStringLiteral("sr_desc")), 2);
  const QStringList lines = Output()->Lines();
  // One line for each of the four statements, failures and row counts in script order. Had DESC or
  // EXEC swallowed the insert below it, there would be fewer lines and fewer rows.
  ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Line 1: ORA-00900"))) << lines[0].toStdString();
  EXPECT_EQ(lines[1], QStringLiteral("1 row(s) inserted. "));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Line 3: ORA-00900"))) << lines[2].toStdString();
  EXPECT_EQ(lines[3], QStringLiteral("1 row(s) inserted. "));
  EXPECT_TRUE(Marked(editor::TStatementMark::ExecErr, QStringLiteral("DESC sr_desc")));
  EXPECT_TRUE(Marked(editor::TStatementMark::ExecOK, QStringLiteral("INSERT INTO sr_desc VALUES (1)")));
  EXPECT_TRUE(Marked(editor::TStatementMark::ExecOK, QStringLiteral("INSERT INTO sr_desc VALUES (2)")));
}

TEST_F(ScriptRunLocalDbTest, FailedStatementRunsOnce) {
  Exec(QStringLiteral("CREATE TABLE sr_once (id NUMBER PRIMARY KEY)"));
  Exec(QStringLiteral("INSERT INTO sr_once VALUES (1)"));
  // Has to be on before the block runs, because dbms_output discards lines written while it is
  // disabled.
  Output()->EnableServerOutput(true);
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Continue with execution?"), QMessageBox::Yes);
  // The block writes a line, then fails on the duplicate key; each run of it leaves one line.
  Run(QStringLiteral("BEGIN\n  dbms_output.put_line('ran');\n  INSERT INTO sr_once VALUES (1);\nEND;\n/\n"));
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  const QStringList seen = Output()->Lines();
  // The failing insert leaves no row however often it is tried, so the table could not reveal a
  // second execution. The buffered line survives the error and can be counted.
  EXPECT_EQ(seen.filter(QStringLiteral("ran")).size(), 1) << seen.join('|').toStdString();
}

// The run writes to the output window in batches; when the question after a failure comes up,
// the window and Commit and Rollback already show everything the run did before it.
TEST_F(ScriptRunLocalDbTest, WindowIsUpToDateWhenTheQuestionComesUp) {
  Exec(QStringLiteral("CREATE TABLE sr_q (id NUMBER)"));
  // Exec bypasses the form, so the actions are refreshed by hand. CREATE TABLE leaves no
  // transaction open, hence Commit starts out disabled and its later state is due to the run.
  form->UpdateTransactionState();
  ASSERT_FALSE(form->actCommit->isEnabled());
  QStringList linesAtQuestion;
  bool commitAtQuestion = false;
  // Takes the place of the message box, so no dialog script is needed. It is called inside Run,
  // while the captured locals are still alive, and copies the state at that very moment.
  form->ScriptRun->Runner().AskContinue = [&](const QString&, const QString&) {
    linesAtQuestion = Output()->Lines();
    commitAtQuestion = form->actCommit->isEnabled();
    return editor::TScriptRunner::caNo;
  };
  Run(
      QStringLiteral("INSERT INTO sr_q VALUES (1);\n"
                     "INSERT INTO sr_q VALUES (2);\n"
                     "INSERT INTO sr_q_missing VALUES (3);\n"
                     "INSERT INTO sr_q VALUES (4);\n"));
  // Two row counts and the failure's report must already be there, not just what an earlier batch
  // had written.
  ASSERT_EQ(linesAtQuestion.size(), 3) << linesAtQuestion.join('|').toStdString();
  EXPECT_EQ(linesAtQuestion[0], QStringLiteral("1 row(s) inserted. "));
  EXPECT_EQ(linesAtQuestion[1], QStringLiteral("1 row(s) inserted. "));
  EXPECT_TRUE(linesAtQuestion[2].startsWith(QStringLiteral("Line 3: ORA-00942"))) << linesAtQuestion[2].toStdString();
  EXPECT_TRUE(commitAtQuestion);
  EXPECT_EQ(Output()->Lines(), linesAtQuestion) << "No ends the run";
  EXPECT_EQ(Count(QStringLiteral("sr_q")), 2);
}

TEST_F(ScriptRunLocalDbTest, CommitAndRollbackFollowTheTransaction) {
  Exec(QStringLiteral("CREATE TABLE sr_tx (id NUMBER)"));
  form->UpdateTransactionState();
  EXPECT_FALSE(form->actCommit->isEnabled());
  // No refresh is called from here on: both the run and the rollback action have to update Commit
  // and Rollback themselves.
  Run(QStringLiteral("INSERT INTO sr_tx VALUES (1);"));
  EXPECT_TRUE(form->actCommit->isEnabled());
  EXPECT_TRUE(form->actRollback->isEnabled());
  form->actRollbackExecute();
  EXPECT_FALSE(form->actCommit->isEnabled());
  EXPECT_FALSE(form->actRollback->isEnabled());
  // The rollback takes back the insert but not the table, whose creation was already permanent, so
  // the count works and gives 0.
  EXPECT_EQ(Count(QStringLiteral("sr_tx")), 0);
}

}  // namespace
