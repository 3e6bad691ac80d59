// The dialogs on the road of a statement run through the result window, on the built-in server:
// the transaction-end prompt after a statement that leaves a transaction open, the command
// history the window fills, and the text editor for LOB and XML cells.
#include "dataaccess/Query.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorActionList.h"
#include "editor/frame/History.h"
#include "editor/frame/MemoEdit.h"
#include "editor/frame/SqlQuery.h"
#include "editor/frame/TransEnde.h"
#include "framework/core/RegUtils.h"
#include "framework/settings/Settings.h"
#include "framework/main/UtilsOracle.h"
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/DialogScript.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <Qsci/qsciscintilla.h>

namespace {

using editor::TdlgTransEnde;

// Gives each test a table with one committed row and the result window, with the transaction
// prompt switched on. A test that is not about the prompt unticks cbShowDlgTransende first.
class ResultDialogsTest : public ScrivoLocalDbTest {
protected:
  void SetUp() override {
    // The base class must be set up first, since the lines below already use form and its session.
    ScrivoLocalDbTest::SetUp();
    settings = &form->CreateSettingsDialog();
    settings->cbShowDlgTransende->setChecked(true);
    Run(QStringLiteral("CREATE TABLE notes_t (id NUMBER PRIMARY KEY, title VARCHAR2(30), body CLOB)"));
    Run(QStringLiteral("INSERT INTO notes_t VALUES (1, 'first', 'old text')"));
    // The commit makes the row visible to other sessions and ends the transaction the INSERT
    // opened, so a test starts with none open.
    form->OraSession.commit();
    result = editor::EnsureSqlQueryForm();
    // A fatal failure in SetUp keeps the test's body from running, so the tests can use result
    // without checking it.
    ASSERT_NE(result, nullptr);
  }

  // Runs SQL directly on the session, past the result window, to prepare data without the window's
  // own handling.
  void Run(const QString& sql) {
    dataaccess::Query query(&form->OraSession);
    query.setText(sql);
    query.execute();
  }

  // Runs a statement the way the user does, through the result window, and so may open the prompt.
  // The position is not looked at afterwards.
  void Execute(const QString& sql) {
    int position = -1;
    result->Execute(sql, position);
  }

  // The title as another session sees it: only committed work.
  QString CommittedTitle() { return CommittedValue(QStringLiteral("SELECT title FROM notes_t WHERE id = 1")); }

  // Asks about the form's own session, which is the one the result window's statements run in.
  bool TransactionOpen() { return framework::IsTransactionActive(form->OraSession, form->ServerVersion()); }

  // Answers the prompt with `choice`, ticking "Don't prompt" when asked; keeps the message shown.
  testsupport::DialogScript::Answer AnswerPrompt(TdlgTransEnde::TChoice choice, bool dontPrompt = false) {
    // The script calls this later, when the dialog is up and AnswerPrompt has long returned, so
    // choice and dontPrompt are captured by value.
    return [this, choice, dontPrompt](QDialog& dialog) {
      // The cast is unchecked: use this answer only for the "Complete Transaction" dialog.
      auto& prompt = static_cast<TdlgTransEnde&>(dialog);
      shownMessage = prompt.plTopMessage->text();
      prompt.SetChoice(choice);
      prompt.cbDontPrompt->setChecked(dontPrompt);
      // The choice and the tick are set before OK is pressed, so that they count when the dialog
      // closes.
      prompt.btnOk->click();
      return int(QDialog::Accepted);
    };
  }

  framework::TdlgSettings* settings = nullptr;
  editor::TfrmSqlQuery* result = nullptr;
  // The text of the last prompt answered by AnswerPrompt; a prompt closed in another way does not
  // change it.
  QString shownMessage;
};

TEST_F(ResultDialogsTest, ThePromptEndsTheTransactionAsChosen) {
  struct Case {
    TdlgTransEnde::TChoice choice;
    const char* committed;
    bool stillOpen;
  };
  const Case cases[] = {
      {TdlgTransEnde::tcCommit, "second", false},
      {TdlgTransEnde::tcRollback, "first", false},
      {TdlgTransEnde::tcKeep, "first", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.choice));
    // The commit case leaves "second" in the table, so each round first puts "first" back and
    // commits it.
    Run(QStringLiteral("UPDATE notes_t SET title = 'first' WHERE id = 1"));
    form->OraSession.commit();
    {
      // The block limits the script to the one statement that should prompt.
      testsupport::DialogScript script;
      script.Expect(QStringLiteral("Complete Transaction"), AnswerPrompt(c.choice));
      Execute(QStringLiteral("UPDATE notes_t SET title = 'second' WHERE id = 1"));
    }
    EXPECT_TRUE(shownMessage.startsWith(QStringLiteral("1 Row processed. "))) << shownMessage.toStdString();
    EXPECT_TRUE(shownMessage.endsWith(QStringLiteral(" elapsed.")));
    // Another session tells the outcomes apart: rollback and keep both still show "first" there,
    // and the check for an open transaction separates these two.
    EXPECT_EQ(CommittedTitle(), QLatin1String(c.committed));
    EXPECT_EQ(TransactionOpen(), c.stillOpen);
    // Ends the transaction that tcKeep leaves open, so nothing of it reaches a later round.
    form->OraSession.rollback();
  }
}

TEST_F(ResultDialogsTest, ClosingThePromptKeepsTheTransactionOpen) {
  {
    testsupport::DialogScript script;
    // Closing without a choice must act like tcKeep: nothing is committed and nothing is lost.
    script.Expect(QStringLiteral("Complete Transaction"), QDialog::Rejected);
    Execute(QStringLiteral("UPDATE notes_t SET title = 'second' WHERE id = 1"));
  }
  EXPECT_TRUE(TransactionOpen());
  EXPECT_EQ(CommittedTitle(), QStringLiteral("first"));
}

TEST_F(ResultDialogsTest, DontPromptCommitsOnceAndNeverAsksAgain) {
  {
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Complete Transaction"), AnswerPrompt(TdlgTransEnde::tcCommit, true));
    Execute(QStringLiteral("UPDATE notes_t SET title = 'second' WHERE id = 1"));
  }
  EXPECT_EQ(CommittedTitle(), QStringLiteral("second"));
  // The tick in the prompt has to reach both the settings dialog and the stored value. The stored
  // one is read with the default true, so false can only come from a value that was written.
  EXPECT_FALSE(settings->cbShowDlgTransende->isChecked());
  EXPECT_FALSE(framework::ReadRegBool(QStringLiteral("Shared"), QStringLiteral("SQL"),
                                      QStringLiteral("Show Dlg Transende"), true));
  // No dialog is expected now: an unexpected one fails the test.
  testsupport::DialogScript none;
  Execute(QStringLiteral("UPDATE notes_t SET title = 'third' WHERE id = 1"));
  // Without the prompt nothing is committed silently: the choice made with the tick applied to
  // that one statement, and the new update stays open.
  EXPECT_TRUE(TransactionOpen());
}

TEST_F(ResultDialogsTest, NoPromptAfterAStatementThatLeftNoTransaction) {
  testsupport::DialogScript none;
  // DDL commits by itself in Oracle, so there is no transaction left to ask about.
  Execute(QStringLiteral("CREATE TABLE other_t (n NUMBER)"));
  EXPECT_EQ(none.Seen(), QStringList());
}

TEST_F(ResultDialogsTest, TheResultWindowFillsTheHistoryAndRecallGivesTheEditedText) {
  settings->cbShowDlgTransende->setChecked(false);
  editor::TdlgHistory& history = editor::EnsureHistoryDialog();
  Execute(QStringLiteral("select id from notes_t"));
  // Running the same statement twice in a row gives one entry, so three runs fill two rows, the
  // newest on top.
  Execute(QStringLiteral("select id from notes_t"));
  Execute(QStringLiteral("select title from notes_t"));
  EXPECT_EQ(history.Statement(0), QStringLiteral("select title from notes_t"));
  EXPECT_EQ(history.Statement(1), QStringLiteral("select id from notes_t"));
  EXPECT_EQ(history.RowCount(), 2);
  EXPECT_THROW(Execute(QStringLiteral("select nothing from nowhere")), dataaccess::OraError);
  EXPECT_EQ(history.RowCount(), 2) << "a failed statement is not recorded";

  QStringList lines;
  {
    testsupport::DialogScript script;
    // The history dialog is captured by reference, which holds because Recall runs within this
    // block.
    script.Expect(QStringLiteral("command history"), [&history](QDialog&) {
      // The second row is picked and edited before it is taken.
      history.grdSql->setCurrentCell(1, 0);
      EXPECT_EQ(history.fraEditor->GetText(), QStringLiteral("select id from notes_t"));
      // Recall must return the text as edited, not the stored one, split at its line break into
      // two entries.
      history.fraEditor->SetText(QStringLiteral("select id\nfrom notes_t"), QString(), QStringLiteral("SQL"));
      return int(QDialog::Accepted);
    });
    history.Recall(lines);
  }
  EXPECT_EQ(lines, QStringList({"select id", "from notes_t"}));
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("command history"), QDialog::Rejected);
  // Cancelling is reported as EAbort, so a caller's following steps do not run.
  EXPECT_THROW(history.Recall(lines), platform::EAbort);
}

TEST_F(ResultDialogsTest, TheEditorsRecallActionInsertsTheChosenStatement) {
  settings->cbShowDlgTransende->setChecked(false);
  Execute(QStringLiteral("select title from notes_t"));
  editor::TfraEditor* frame = form->fraEditor;
  // The editor needs some text here, or there would be nothing to ask about before clearing it.
  frame->SetText(QStringLiteral("old text"), QString(), QStringLiteral("sql"));
  ASSERT_TRUE(frame->alEditor->actSqlHistory->isEnabled());
  testsupport::DialogScript script;
  // The question about the old text comes before the history dialog, and the script lists them in
  // that order. Accepting the history unchanged takes its current row.
  script.Expect(QStringLiteral("Clear SQL Window?"), QMessageBox::Yes);
  script.Expect(QStringLiteral("command history"), QDialog::Accepted);
  frame->alEditor->actSqlHistory->trigger();
  // Errors raised within the triggered action are looked for in the fixture's list, as they may
  // not reach the test as exceptions.
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  // Nothing pending means both dialogs really appeared.
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_EQ(frame->GetText().trimmed(), QStringLiteral("select title from notes_t"));
}

TEST_F(ResultDialogsTest, TheTextEditorWritesACellBackAndRefusesOtherFields) {
  settings->cbShowDlgTransende->setChecked(false);
  Execute(QStringLiteral("select id, title, body from notes_t"));
  // A reference to the window's own query, so the state checked below is that of the result set on
  // screen.
  dataaccess::Query& query = result->SqlQuery;
  editor::TdlgMemoEdit& dialog = editor::EnsureMemoEditDialog();
  {
    // Before the result set is live, the text shows read-only and nothing is written.
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Text Editor"), [&dialog](QDialog&) {
      EXPECT_EQ(dialog.fraEditor->GetText(), QStringLiteral("old text"));
      EXPECT_TRUE(dialog.fraEditor->GetReadOnly());
      // ... and says so in its title.
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Text Editor (read-only: ask for a live result set to edit)"));
      return int(QDialog::Accepted);
    });
    // Field 2 is body, the CLOB. Even though the dialog is accepted, the query must stay in Browse
    // state.
    dialog.EditBlobField(query.field(2));
    EXPECT_EQ(query.state(), dataaccess::DataSetState::Browse);
  }
  // Fetches the result again as a live one, which the edits below need.
  result->btnReQueryClick();
  ASSERT_TRUE(query.canModify());
  try {
    // Each refusal names the field: title is no blob, and body is a blob but not XML.
    dialog.EditBlobField(query.field(1));
    ADD_FAILURE() << "a VARCHAR2 field was edited as a blob";
  } catch (const platform::EErrorMessage& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Field TITLE is not a blob field"));
  }
  try {
    dialog.EditXmlField(query.field(2));
    ADD_FAILURE() << "a CLOB field was edited as XML";
  } catch (const platform::EErrorMessage& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Field BODY is not a XML field"));
  }
  // Leaves any edit state behind, so that the Edit state checked further down comes from the
  // accepted dialog.
  query.cancel();
  {
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Text Editor"), [&dialog](QDialog&) {
      EXPECT_EQ(dialog.fraEditor->GetText(), QStringLiteral("old text"));
      EXPECT_FALSE(dialog.fraEditor->GetReadOnly());
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Text Editor"));
      dialog.fraEditor->SyntaxMemo->setText(QStringLiteral("new text"));
      return int(QDialog::Accepted);
    });
    dialog.EditBlobField(query.field(2));
  }
  // Accepting puts the text into the record but does not post it; the caller still has to post and
  // commit.
  EXPECT_EQ(query.state(), dataaccess::DataSetState::Edit);
  query.post();
  form->OraSession.commit();
  // A second query reads the value from the table, not from the record just edited.
  dataaccess::Query check(&form->OraSession);
  check.setText(QStringLiteral("SELECT body FROM notes_t WHERE id = 1"));
  check.open();
  EXPECT_EQ(check.field(0).asString(), QStringLiteral("new text"));

  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Text Editor"), QDialog::Rejected);
  EXPECT_THROW(dialog.EditBlobField(query.field(2)), platform::EAbort);
}

}  // namespace

// A unit test of the history's bounds needs no server.
TEST(HistoryDialog, KeepsAtMost1001StatementsNewestFirst) {
  editor::TdlgHistory history;
  // A new history already shows one row with no statement in it. The first statement takes that
  // row over, which is why three additions give three rows and not four.
  EXPECT_EQ(history.RowCount(), 1);
  history.AddStatement(QStringLiteral("A"));
  history.AddStatement(QStringLiteral("B"));
  // A repeat is kept when another statement lies between, unlike one that directly follows its
  // twin.
  history.AddStatement(QStringLiteral("A"));
  EXPECT_EQ(history.RowCount(), 3);
  // These 1001 different statements fill the list exactly and push out A, B and A, leaving S1000
  // on top and S0 in the last row, 1000.
  for (int i = 0; i < 1001; ++i) history.AddStatement(QStringLiteral("S%1").arg(i));
  EXPECT_EQ(history.RowCount(), 1001);
  EXPECT_EQ(history.Statement(0), QStringLiteral("S1000"));
  EXPECT_EQ(history.Statement(1000), QStringLiteral("S0"));
  // One more drops the oldest, S0, so S1 moves into the last row and the count stays the same.
  history.AddStatement(QStringLiteral("S1001"));
  EXPECT_EQ(history.RowCount(), 1001);
  EXPECT_EQ(history.Statement(1000), QStringLiteral("S1"));
}
