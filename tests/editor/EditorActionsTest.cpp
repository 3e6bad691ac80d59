// The editing commands of the editor frame: block comments, indentation, letter case, bookmarks,
// go to line, and when each command is enabled.
#include "editor/frame/EditorActions.h"
#include "platform/Exceptions.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QInputDialog>

using namespace editor;

namespace {

// Tests the editing commands by giving the frame a text, setting a caret or selection, triggering
// an action and comparing the text or the caret that results. Each test gets its own action set,
// created on the frame that the base fixture provides, so the base SetUp has to run first. Lines
// and columns count from 0 throughout, except in the dialog that asks for a line number. Where
// enabled states are checked, pending events are delivered first or UpdateActions is called.
class EditorActionsTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    actions = new TEditorActions(frame.get());
  }
  // Selects from (line, index) to (line, index).
  void Select(int l1, int i1, int l2, int i2) { frame->SyntaxMemo->setSelection(l1, i1, l2, i2); }
  TEditorActions* actions = nullptr;
};

TEST(EditorActionsText, QuoteAndUnquoteLines) {
  struct Case {
    QString lines, quoted;
  };
  // The cases cover a closing break, CRLF with an unfinished last line, and an empty line. No
  // marker may appear after a final break, so "\n" becomes "--\n" and not "--\n--".
  const Case cases[] = {
      {QStringLiteral("select 1\nfrom dual\n"), QStringLiteral("--select 1\n--from dual\n")},
      {QStringLiteral("a\r\nb"), QStringLiteral("--a\r\n--b")},
      {QStringLiteral("\n"), QStringLiteral("--\n")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteLines(c.lines), c.quoted) << c.lines.toStdString();
    // Unquoting has to restore the input exactly, with the kind of line break it had.
    EXPECT_EQ(UnquoteLines(c.quoted), c.lines) << c.quoted.toStdString();
  }
  EXPECT_EQ(UnquoteLines(QStringLiteral("  -- x\nplain\n- y\n")), QStringLiteral("   x\nplain\n- y\n"))
      << "only a \"--\" after the indentation is removed";
}

TEST_F(EditorActionsTest, QuoteBlockTakesTheSelectedLinesAndUnquoteRestoresThem) {
  frame->SetText(QStringLiteral("a;\nb;\nc;\nd;"), {}, QStringLiteral("SQL"));
  Select(1, 1, 3, 0);  // ends at the first column of line 3: that line is not part of the block
  actions->actQuoteBlock->trigger();
  EXPECT_EQ(frame->GetText(), QStringLiteral("a;\n--b;\n--c;\nd;"));
  // Nothing is selected anew here, so this also shows that quoting leaves a selection that still
  // covers the same lines.
  actions->actUnquoteBlock->trigger();
  EXPECT_EQ(frame->GetText(), QStringLiteral("a;\nb;\nc;\nd;"));
  frame->SyntaxMemo->setCursorPosition(3, 1);
  actions->actQuoteBlock->trigger();
  EXPECT_EQ(frame->GetText(), QStringLiteral("a;\nb;\nc;\n--d;")) << "without a selection, the caret line";
}

TEST_F(EditorActionsTest, IndentMovesEveryLineOfTheBlock) {
  frame->SetText(QStringLiteral("a;\nb;\nc;"), {}, QStringLiteral("SQL"));
  // Width and blanks are set explicitly, so the expected text does not depend on the configured
  // defaults.
  frame->SyntaxMemo->setIndentationWidth(2);
  frame->SyntaxMemo->setIndentationsUseTabs(false);
  Select(0, 0, 1, 1);
  actions->actIndent->trigger();
  EXPECT_EQ(frame->GetText(), QStringLiteral("  a;\n  b;\nc;"));
  actions->actUnIndent->trigger();
  EXPECT_EQ(frame->GetText(), QStringLiteral("a;\nb;\nc;"));
}

TEST_F(EditorActionsTest, CaseCommandsChangeTheSelectionAndKeepItSelected) {
  struct Case {
    QAction* action;
    const char* result;
  };
  // Each result changes only the first 14 characters, "seLect dUMMY_x". Capitalising treats the
  // underscore as a word boundary, which turns "dUMMY_x" into "Dummy_X".
  const Case cases[] = {{actions->actUpperCase, "SELECT DUMMY_X from dual"},
                        {actions->actLowerCase, "select dummy_x from dual"},
                        {actions->actInitCap, "Select Dummy_X from dual"}};
  for (const Case& c : cases) {
    // The text is set again for each case, because the previous command has changed it.
    frame->SetText(QStringLiteral("seLect dUMMY_x from dual"), {}, QStringLiteral("SQL"));
    Select(0, 0, 0, 14);
    c.action->trigger();
    EXPECT_EQ(frame->GetText(), QString::fromLatin1(c.result));
    EXPECT_EQ(frame->GetSelText(), QString::fromLatin1(c.result).left(14));
  }
}

TEST_F(EditorActionsTest, ActionsAreEnabledWhileTheyCanAct) {
  frame->SetText(QStringLiteral("select 1 from dual"), {}, QStringLiteral("SQL"));
  // Lets updates that the new text has queued run before the states are read.
  QCoreApplication::processEvents();
  for (QAction* action : {actions->actCut, actions->actCopy, actions->actUpperCase, actions->actLowerCase,
                          actions->actInitCap, actions->actUndo, actions->actRedo})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  // Paste depends on the editor being writable; the test has put nothing on the clipboard.
  EXPECT_TRUE(actions->actPaste->isEnabled());
  Select(0, 0, 0, 6);
  for (QAction* action : {actions->actCut, actions->actCopy, actions->actUpperCase})
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  actions->actUpperCase->trigger();
  // Delivers what the edit has posted, so that the undo state is read after its refresh and not
  // before.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(actions->actUndo->isEnabled());
  actions->actUndo->trigger();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(actions->actRedo->isEnabled());
  EXPECT_EQ(frame->GetText(), QStringLiteral("select 1 from dual"));
  frame->SyntaxMemo->setReadOnly(true);
  // The read-only switch is followed by an explicit refresh. Undo and redo are left out of the
  // checks below.
  actions->UpdateActions();
  EXPECT_FALSE(actions->actPaste->isEnabled());
  EXPECT_FALSE(actions->actCut->isEnabled());
}

TEST_F(EditorActionsTest, BookmarksToggleMoveAndClear) {
  frame->SetText(QStringLiteral("l0\nl1\nl2\nl3\nl4\nl5\nl6"), {}, QStringLiteral("SQL"));
  frame->GotoLine(5, 0, false);
  actions->actToggleBookmark[3]->trigger();
  EXPECT_EQ(frame->BookmarkLine(3), 5);
  // The number is also kept in the action's "tag" property, where it must match the index in the
  // array.
  EXPECT_EQ(actions->actToggleBookmark[3]->property("tag").toInt(), 3);
  frame->GotoLine(1, 1, false);
  actions->actGotoBookmark[3]->trigger();
  EXPECT_EQ(frame->CaretLine(), 5);
  frame->GotoLine(2, 0, false);
  actions->actToggleBookmark[3]->trigger();
  EXPECT_EQ(frame->BookmarkLine(3), 2) << "a bookmark lives on one line only";
  actions->actToggleBookmark[3]->trigger();
  EXPECT_EQ(frame->BookmarkLine(3), -1) << "toggling on its line removes it";
  actions->actToggleBookmark[0]->trigger();
  frame->GotoLine(4, 0, false);
  actions->actToggleBookmark[9]->trigger();
  actions->actGotoBookmark[7]->trigger();
  EXPECT_EQ(frame->CaretLine(), 4) << "an unset bookmark moves nowhere";
  actions->actClearAllBookmarks->trigger();
  // BookmarkLine gives -1 for a bookmark that is not set.
  EXPECT_EQ(frame->BookmarkLine(0), -1);
  EXPECT_EQ(frame->BookmarkLine(9), -1);
}

TEST_F(EditorActionsTest, GotoLineAsksForTheLineNumber) {
  frame->SetText(QStringLiteral("l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8"), {}, QStringLiteral("SQL"));
  frame->GotoLine(2, 1, false);
  QString preset;
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Goto line number"), [&preset](QDialog& dialog) {
    auto& box = static_cast<QInputDialog&>(dialog);
    preset = box.textValue();
    box.setTextValue(QStringLiteral("7"));
    return int(QDialog::Accepted);
  });
  // Called directly, as the failing cases below need it: their exceptions must not pass through
  // Qt's signal delivery.
  actions->actGotoLineExecute();
  EXPECT_EQ(preset, QStringLiteral("3")) << "the caret's line as the gutter numbers it";
  EXPECT_EQ(frame->CaretLine(), 6);
  EXPECT_EQ(frame->CaretColumn(), 0);
  script.Expect(QStringLiteral("Goto line number"), int(QDialog::Rejected));
  EXPECT_THROW(actions->actGotoLineExecute(), platform::EAbort);
  script.Expect(QStringLiteral("Goto line number"), [](QDialog& dialog) {
    // The dialog takes free text, so input that is not a number has to be rejected by the command
    // itself.
    static_cast<QInputDialog&>(dialog).setTextValue(QStringLiteral("x"));
    return int(QDialog::Accepted);
  });
  EXPECT_THROW(actions->actGotoLineExecute(), platform::EErrorMessage);
  // Neither the cancelled nor the invalid entry has moved the caret.
  EXPECT_EQ(frame->CaretLine(), 6);
}

}  // namespace
