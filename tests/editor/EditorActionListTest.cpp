// The editor frame's command list and context menu: every action with its caption, shortcut and
// visibility; the hand-offs enabled only where the program has the target window, each handing
// over the right text; the text commands; the customisation dialogs; what a drop inserts.
#include "editor/frame/EditorActionList.h"
#include "editor/frame/EditorActions.h"
#include "editor/frame/EditorDrop.h"
#include "editor/text/EditorOptionsDialog.h"
#include "editor/frame/EditorSyncEdit.h"
#include "editor/text/KeyMappingDialog.h"
#include "editor/text/LexerDialogs.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <array>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

using namespace editor;

namespace {

// Drives the editor frame's command list from the outside, through the actions it exposes. A
// typical test sets text, a selection or host callbacks on the frame, calls UpdateActions where
// the enabled state is about to be read, triggers an action and compares the resulting text, the
// recorded calls or the editor's settings. Scripted dialog answers are queued before the command
// that opens the dialog, because the command returns only once the dialog has been answered. The
// drop and file filter tests need no command list; the sync range tests work on the frame's own
// SyncEdit.
class ActionListTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The base SetUp must have run by now, because the list belongs to the frame it provides. A
    // fatal failure on the next line makes GoogleTest skip the test body, so the tests can use the
    // pointer unchecked.
    al = frame->alEditor;
    ASSERT_NE(al, nullptr);
  }
  // Linear search by object name. An unknown name gives nullptr, so the caller has to check the
  // result before using it.
  QAction* Find(const QString& name) const {
    for (QAction* action : al->Actions())
      if (action->objectName() == name) return action;
    return nullptr;
  }
  // Borrowed from the frame and fetched again for each test; not to be deleted here.
  TEditorActionList* al = nullptr;
};

// Compares a table of expected values with the live actions. Of the numbered bookmark actions only
// three samples are listed; the rest are covered by the total count alone.
TEST_F(ActionListTest, EveryActionHasItsCaptionShortcutAndVisibility) {
  // An empty key sequence in a row is an expectation too: the action must have no shortcut.
  struct Row {
    const char* name;
    const char* caption;
    QKeySequence keys;
    bool visible;
  } rows[] = {
      {"actExecute", "Execute Query", QKeySequence(Qt::CTRL | Qt::Key_E), true},
      {"actExecuteScript", "Execute Script", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), false},
      {"actSqlPlus", "Execute with SQL*Plus", {}, false},
      {"actBreakExecution", "Break Execution !", {}, false},
      {"actExplainPlan", "Explain Plan ...", QKeySequence(Qt::CTRL | Qt::Key_L), true},
      {"actResetBgColor", "Reset Background Colors", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), true},
      {"actQueryBuilder", "SQL Query Builder ...", QKeySequence(Qt::CTRL | Qt::Key_B), true},
      {"actQueryBld", "Query Builder (new, under construction)", {}, false},
      {"actProfiler", "Profiler ...", {}, true},
      {"actObjBrowser", "DB Object Browser ...", {}, true},
      {"actCodeSnippet", "Code Snippets ...", QKeySequence(Qt::CTRL | Qt::Key_N), true},
      {"actDescribe", "Describe Selected Object", QKeySequence(Qt::CTRL | Qt::Key_D), true},
      {"actColumnsDropdown", "Code Completion", {}, true},
      {"actSqlHistory", "Recall Command from SQL History ...", {}, true},
      {"actUndo", "Undo", {}, true},
      {"actRedo", "Redo", {}, true},
      {"actUpperCase", "Upper Case", {}, true},
      {"actLowerCase", "Lower Case", {}, true},
      {"actInitCap", "Capitalize", {}, true},
      {"actCut", "Cut", {}, true},
      {"actCopy", "Copy", {}, true},
      {"actPaste", "Paste", {}, true},
      {"actSelectAll", "SelectAll", QKeySequence(Qt::CTRL | Qt::Key_A), true},
      {"actDeleteLine", "Delete Line", QKeySequence(Qt::CTRL | Qt::Key_Y), false},
      {"actIndent", "Indent", {}, true},
      {"actUnIndent", "Unindent", {}, true},
      {"actQuoteBlock", "Quote block", {}, true},
      {"actUnquoteBlock", "Unquote block", {}, true},
      {"actCommentOut", "Comment out selected text", {}, true},
      {"actPrettyPrint", "Pretty Print ...", {}, true},
      {"actFileNew", "New", {}, false},
      {"actFileOpen", "Open", {}, false},
      {"actFileSave", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), false},
      {"actFileSaveAs", "Save as ...", {}, true},
      {"actFileClose", "Close", {}, false},
      {"actFilePrint", "Print ...", {}, true},
      {"actCompare", "Compare ...", {}, true},
      {"actEMail", "Send EMail", {}, true},
      {"actFind", "&Find ...", QKeySequence(Qt::CTRL | Qt::Key_F), true},
      {"actSearchAgain", "&Search Again", QKeySequence(Qt::Key_F3), true},
      {"actReplace", "Replace ...", QKeySequence(Qt::CTRL | Qt::Key_R), true},
      {"actGotoLine", "Goto line number ...", QKeySequence(Qt::CTRL | Qt::Key_G), true},
      {"actToggleBookmark0", "&Toggle Bookmark 0", {}, true},
      {"actToggleBookmark3", "Toggle Bookmark &3", {}, true},
      {"actGotoBookmark9", "Goto Bookmark &9", {}, true},
      {"actClearAllBookmarks", "Clear All Bookmarks", {}, true},
      {"actOracleHelp", "Oracle Help ...", {}, true},
      {"actProperties", "&Properties ...", {}, true},
  };
  // 42 rows stand before the bookmark samples and 3 after them; each bookmark adds a toggle and a
  // goto action. A new action has to change this sum as well as the table.
  EXPECT_EQ(al->Actions().size(), 42 + 2 * TEditorActions::kBookmarks + 3);
  for (const Row& row : rows) {
    const QAction* action = Find(QLatin1String(row.name));
    // Fatal, since the checks below dereference the action.
    ASSERT_NE(action, nullptr) << row.name;
    EXPECT_EQ(action->text().toStdString(), row.caption) << row.name;
    EXPECT_EQ(action->shortcut(), row.keys) << row.name;
    EXPECT_EQ(action->isVisible(), row.visible) << row.name;
    // With this context a shortcut fires only while the focus is in the frame or one of its
    // children, so two editors in one window do not compete for the same key.
    EXPECT_EQ(action->shortcutContext(), Qt::WidgetWithChildrenShortcut) << row.name;
    // The shortcut context works relative to the widgets an action was added to, so an action
    // missing from the frame would have a shortcut that never fires there. The cast only satisfies
    // the list's element type; nothing is modified.
    EXPECT_TRUE(frame->actions().contains(const_cast<QAction*>(action))) << row.name;
    // The memo's own key bindings would take the key first (Ctrl+D duplicates, Ctrl+L cuts a line).
    if (!row.keys.isEmpty()) {
      // boundTo returns the editor command that holds a key, or null when the key is free. Each
      // shortcut in the table is a single chord, so its first element is the whole sequence, and
      // toCombined packs key and modifiers into the one integer QScintilla expects.
      EXPECT_EQ(frame->SyntaxMemo->standardCommands()->boundTo(row.keys[0].toCombined()), nullptr) << row.name;
    }
  }
}

TEST_F(ActionListTest, TheContextMenuGroupsTheCommands) {
  QStringList titles;
  for (const QAction* entry : al->pmEditor->actions()) titles << entry->text();
  // The order matters beyond this check: the sub-menus below are fetched by position, with Query
  // at 1, Search at 3 and Format at 4.
  EXPECT_EQ(titles, QStringList({"&File", "Query", "&Edit", "&Search", "&Format", "&Options"}));
  const QMenu* query = al->pmEditor->actions()[1]->menu();
  QStringList items;
  // Separators are written as "-", so the comparison covers the grouping as well as the order of
  // the entries.
  for (const QAction* entry : query->actions()) items << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
  // Hidden entries such as "Execute Script" appear here too, because actions() returns a menu's
  // entries whether or not they are visible.
  EXPECT_EQ(items, QStringList({"Execute Query", "Execute Script", "Execute with SQL*Plus", "Break Execution !",
                                "Explain Plan ...", "Reset Background Colors", "-", "SQL Query Builder ...",
                                "Query Builder (new, under construction)", "Profiler ...", "DB Object Browser ...",
                                "Code Snippets ...", "-", "Describe Selected Object", "Code Completion", "-",
                                "Recall Command from SQL History ...", "Show SQL Result"}));
  const QMenu* format = al->pmEditor->actions()[4]->menu();
  QStringList formats;
  for (const QAction* entry : format->actions())
    formats << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
  // Captions in this menu can differ from those of the action list: "Increase Indent" stands here
  // where actIndent says "Indent", and "Comment block" where actCommentOut says "Comment out
  // selected text".
  EXPECT_EQ(formats, QStringList({"Pretty Print ...", "-", "Decrease Indent", "Increase Indent", "-", "Quote block",
                                  "Unquote block", "Comment block", "-", "Lower Case", "Capitalize", "Upper Case", "-",
                                  "Trim and Sort lines"}));
  // Bookmark 3 from the sub-menu is the same action, with the same tag.
  const QMenu* search = al->pmEditor->actions()[3]->menu();
  // Looked up by caption, so entries can be added to the Search menu without breaking the test.
  QAction* toggles = nullptr;
  for (QAction* entry : search->actions())
    if (entry->text() == QLatin1String("Toggle Bookmarks 1..9")) toggles = entry;
  ASSERT_NE(toggles, nullptr);
  // The sub-menu begins with bookmark 1, so index 2 holds bookmark 3. Comparing pointers proves
  // that the menu shares the action instead of holding a copy with its own state.
  EXPECT_EQ(toggles->menu()->actions()[2], al->Edit->actToggleBookmark[3]);
  EXPECT_EQ(toggles->menu()->actions()[2]->property("tag").toInt(), 3);
}

// Runs the same ten actions twice, first with no callbacks and then with all of them set, and
// afterwards triggers them to see what each callback receives or what its return value does to the
// editor.
TEST_F(ActionListTest, HandOffsAreEnabledWhereTheProgramHasTheWindowAndGetTheText) {
  frame->SetText(QStringLiteral("select 1 from dual;\nselect sysdate from dual;\n"), QString(), QStringLiteral("sql"));
  const QList<QAction*> handOffs{al->actSqlPlus,    al->actExplainPlan, al->actQueryBuilder, al->actQueryBld,
                                 al->actObjBrowser, al->actCodeSnippet, al->actSqlHistory,   al->actPrettyPrint,
                                 al->actCompare,    al->actOracleHelp};
  tpl->HandOffs = {};  // a program without any of the windows
  // The hidden ones as a host shows them.
  al->actSqlPlus->setVisible(true);
  // Qt reports a hidden action as disabled, so without showing these two the second pass would
  // fail whatever the hand-offs contain.
  al->actQueryBld->setVisible(true);
  // Assigning callbacks emits no signal, so the enabled states have to be refreshed by hand after
  // each change of the hand-offs.
  al->UpdateActions();
  for (const QAction* action : handOffs) EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();

  QStringList calls;
  QWidget browser, snippets;
  // A reference, so the assignments below change the settings the actions read. The lambdas
  // capture locals of this test by reference and may therefore run only while its body does.
  TEditorHandOffs& h = tpl->HandOffs;
  // This callback gets the editor itself, not a string, and fetches the text on its own. The first
  // 8 characters, "select 1", are enough to recognise it.
  h.SqlPlus = [&](TfraEditor& f) { calls << QStringLiteral("sqlplus ") + f.GetText().left(8); };
  h.ExplainPlan = [&](const QString& sql) { calls << QStringLiteral("plan ") + sql; };
  // Returns lines rather than taking text: the action inserts them into the editor.
  h.QueryBuilder = [&] { return QStringList({"select *", "  from dept"}); };
  h.QueryBld = [&] { calls << QStringLiteral("qbld"); };
  h.ObjectBrowser = [&] { return &browser; };
  h.CodeSnippets = [&] { return &snippets; };
  h.SqlHistory = [&] { return QStringList({"select user from dual"}); };
  h.PrettyPrint = [&](const QString& text) { return text.toUpper(); };
  h.Compare = [&](const QString& file) { calls << QStringLiteral("compare [") + file + QLatin1Char(']'); };
  h.OracleHelp = [&](const QString& word) { calls << QStringLiteral("help ") + word; };
  al->UpdateActions();
  for (const QAction* action : handOffs) EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();

  // Columns 0 to 14 of the second line cover "select sysdate" (6 + 1 + 7 characters). With a
  // selection, only that part goes to the explain plan.
  frame->SyntaxMemo->setSelection(1, 0, 1, 14);
  al->actExplainPlan->trigger();
  // Moving the caret drops the selection, so the next explain plan sends the whole text. Column 10
  // lies inside "from" (columns 9 to 12), which is the word the help command then looks up.
  frame->SyntaxMemo->setCursorPosition(0, 10);
  al->actExplainPlan->trigger();
  al->actOracleHelp->trigger();
  al->actSqlPlus->trigger();
  al->actQueryBld->trigger();
  al->actCompare->trigger();
  // The list also pins the order of the calls. The brackets around the compare argument make the
  // empty string visible; this text was not loaded from a file.
  EXPECT_EQ(calls, QStringList({"plan select sysdate", "plan " + frame->GetText(), "help from", "sqlplus select 1",
                                "qbld", "compare []"}));

  // Reset first, so that the modified flag checked below can come only from the inserted query.
  frame->SetModified(false);
  frame->SyntaxMemo->setCursorPosition(1, 3);
  al->actQueryBuilder->trigger();
  EXPECT_EQ(frame->GetLines().mid(1, 3), QStringList({"select *", "  from dept", "select sysdate from dual;"}));
  EXPECT_TRUE(frame->GetModified());

  // The callbacks only return their widgets, which nobody has shown so far, so their visibility
  // proves that the actions themselves show them.
  al->actObjBrowser->trigger();
  al->actCodeSnippet->trigger();
  EXPECT_TRUE(browser.isVisible());
  EXPECT_TRUE(snippets.isVisible());

  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Clear SQL Window?"), int(QMessageBox::Cancel));
  // The handler is called directly instead of through trigger(), because exceptions must not
  // travel through Qt's signal delivery. Cancelling has to abort before the text is touched.
  EXPECT_THROW(al->actSqlHistoryExecute(), platform::EAbort);
  dialogs.Expect(QStringLiteral("Clear SQL Window?"), int(QMessageBox::Yes));
  al->actSqlHistoryExecute();
  // After Yes the old text is gone and the chosen command stands alone, ended by a line break.
  EXPECT_EQ(frame->GetText(), QStringLiteral("select user from dual\n"));
  // No answer left over means that both questions really came up.
  EXPECT_EQ(dialogs.Pending(), 0);

  frame->SetText(QStringLiteral("select 1 from dual"), QString(), QStringLiteral("sql"));
  // There is no selection, so the whole text goes through the callback and is replaced by what it
  // returns.
  al->actPrettyPrint->trigger();
  EXPECT_EQ(frame->GetText(), QStringLiteral("SELECT 1 FROM DUAL"));
}

TEST_F(ActionListTest, TextCommandsOfTheMenu) {
  // Blanks around a line are trimmed, CRLF input comes back with LF, and the order ignores case: a
  // case-sensitive sort would put "B" before "b".
  EXPECT_EQ(TrimAndSortLines(QStringLiteral("b\r\n a \r\nB\r\n")), QStringLiteral("a\nb\nB\n"));
  // The last line had no break in the input but gets one in the result.
  EXPECT_EQ(TrimAndSortLines(QStringLiteral("zeta\n  Alpha\nbeta")), QStringLiteral("Alpha\nbeta\nzeta\n"));

  frame->SetText(QStringLiteral("x\nb\n a \nB\ny"), QString(), QStringLiteral("sql"));
  frame->SyntaxMemo->setSelection(1, 0, 4, 0);
  al->UpdateActions();
  // A disabled action ignores its trigger, and the text check below would then point at the
  // sorting instead of the real cause.
  ASSERT_TRUE(al->mnuTrimSortLines->isEnabled());
  al->mnuTrimSortLines->trigger();
  EXPECT_EQ(frame->GetText(), QStringLiteral("x\na\nb\nB\ny"));

  frame->SetText(QStringLiteral("select a, b from t"), QString(), QStringLiteral("sql"));
  frame->SyntaxMemo->setSelection(0, 7, 0, 11);
  al->actCommentOut->trigger();
  // The comment is put in with a blank on either side. Together with the blanks already around "a,
  // b" this gives the double spaces in the expected text.
  EXPECT_EQ(frame->GetText(), QStringLiteral("select  /* a, b */  from t"));

  frame->SetText(QStringLiteral("one\ntwo\nthree"), QString(), QStringLiteral("sql"));
  frame->SyntaxMemo->setCursorPosition(1, 1);
  // This action is hidden by default but still has to work when triggered. It removes the caret's
  // line together with its break, whatever the column.
  al->actDeleteLine->trigger();
  EXPECT_EQ(frame->GetText(), QStringLiteral("one\nthree"));

  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Profiler currently runs only in Vireo."), int(QMessageBox::Ok));
  al->actProfiler->trigger();
  EXPECT_EQ(dialogs.Pending(), 0);
}

// Changes the options through the command of one editor and expects a second, independent editor
// to follow.
TEST_F(ActionListTest, EditorOptionsReachEveryEditor) {
  TfraEditor other;
  other.InitEditor();
  testsupport::DialogScript dialogs;
  // The callback runs while the dialog is open, and its return value becomes the dialog's result.
  // The static_cast is unchecked and relies on the expected title belonging to this dialog class.
  dialogs.Expect(QStringLiteral("Editor Options"), [](QDialog& dialog) {
    auto& options = static_cast<TdlgEditorOptions&>(dialog);
    options.edTabWidth->setValue(7);
    options.cbRightMargin->setChecked(true);
    options.edRightMargin->setValue(72);
    return int(QDialog::Accepted);
  });
  al->actProperties->trigger();
  // The value has to arrive in the shared properties as well as in the editors that are already
  // open.
  EXPECT_EQ(tpl->Props().TabWidth(), 7);
  for (TfraEditor* editor : {frame.get(), &other}) {
    EXPECT_EQ(editor->SyntaxMemo->tabWidth(), 7);
    EXPECT_EQ(editor->SyntaxMemo->edgeColumn(), 72);
    // The column alone draws nothing; the margin line appears only once the checkbox has switched
    // the edge mode on.
    EXPECT_EQ(editor->SyntaxMemo->edgeMode(), QsciScintilla::EdgeLine);
  }
}

TEST_F(ActionListTest, KeyMappingMovesAKeyForEveryEditor) {
  TfraEditor other;
  other.InitEditor();
  const QKeySequence keys(Qt::CTRL | Qt::ALT | Qt::Key_K);
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Key Mapping"), [&keys](QDialog& dialog) {
    auto& mapping = static_cast<TdlgKeyMapping&>(dialog);
    // The row is found through the command number stored in the first column's user data, so the
    // test depends neither on the order of the commands nor on their captions.
    for (int row = 0; row < mapping.tvCommands->rowCount(); ++row)
      if (mapping.tvCommands->item(row, 0)->data(Qt::UserRole).toInt() == int(QsciCommand::LineDelete))
        mapping.SetKey(row, 1, keys);
    return int(QDialog::Accepted);
  });
  al->mnuKeyMapping->trigger();
  for (TfraEditor* editor : {frame.get(), &other})
    EXPECT_EQ(editor->SyntaxMemo->standardCommands()->find(QsciCommand::LineDelete)->key(), keys[0].toCombined());
  // The stored form is "command=key" with both numbers in decimal, the key again combined with its
  // modifiers.
  EXPECT_TRUE(
      tpl->KeyMapping().contains(QStringLiteral("%1=%2").arg(int(QsciCommand::LineDelete)).arg(keys[0].toCombined())));
}

TEST_F(ActionListTest, SyntaxHighlightingAndLexerPropertiesAreSavedToTheLibrary) {
  frame->SetText(QStringLiteral("select 'x' from dual -- note"), QString(), QStringLiteral("sql"));
  // -1 means that no style was found. It stays so when the dialog has no "Comment" entry or the
  // new colour does not reach its styles.
  int commentStyle = -1;
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Syntax Highlighting"), [&commentStyle](QDialog& dialog) {
    auto& styles = static_cast<TdlgLexerStyles&>(dialog);
    const QList<QListWidgetItem*> found = styles.lbStyles->findItems(QStringLiteral("Comment"), Qt::MatchExactly);
    if (found.isEmpty()) return int(QDialog::Rejected);
    // The colour button and the checkbox act on the selected style, so the selection has to come
    // first.
    styles.SelectStyle(styles.lbStyles->row(found.first()));
    styles.btnFore->SetColor(QColor(0x12, 0x34, 0x56));
    styles.cbBold->setChecked(true);
    // The list offers only captions, so the style's number is recovered by searching for the
    // colour just set.
    for (const auto& [number, style] : styles.Styles())
      if (style.fore == QColor(0x12, 0x34, 0x56)) commentStyle = number;
    return int(QDialog::Accepted);
  });
  al->mnuSyntaxHighlighting->trigger();
  // Fatal, because the number is used below to query the lexer and as a key into the saved styles.
  ASSERT_GE(commentStyle, 0);
  EXPECT_EQ(frame->SyntaxMemo->lexer()->color(commentStyle), QColor(0x12, 0x34, 0x56));
  EXPECT_TRUE(frame->SyntaxMemo->lexer()->font(commentStyle).bold());

  dialogs.Expect(QStringLiteral("Lexer Properties"), [](QDialog& dialog) {
    // Three spellings of an extension, bare, with a dot and with "*.", which must all be stored in
    // the bare form.
    static_cast<TdlgLexerProperties&>(dialog).edExtensions->setText(QStringLiteral("sql .pkb *.myq"));
    return int(QDialog::Accepted);
  });
  al->mnuLexerProperties->trigger();
  EXPECT_EQ(tpl->SyntaxManager().FindByName(QStringLiteral("PL/SQL"))->extensions, QStringList({"sql", "pkb", "myq"}));

  // A new run reads both back from the library file.
  TSyntaxManager reread;
  // A separate manager that has seen none of the changes, so whatever it knows must come from the
  // file.
  reread.LoadFromFile(tpl->SettingsFolder() + QStringLiteral("LexLib.LXL"));
  const TLexerInfo* plsql = reread.FindByName(QStringLiteral("PL/SQL"));
  EXPECT_EQ(plsql->extensions, QStringList({"sql", "pkb", "myq"}));
  // Fatal, since at() throws when the style is missing.
  ASSERT_TRUE(plsql->styles.count(commentStyle));
  EXPECT_EQ(plsql->styles.at(commentStyle).fore, QColor(0x12, 0x34, 0x56));
  EXPECT_TRUE(plsql->styles.at(commentStyle).bold);
}

// Builds the drag sources by hand and asks for the text each would drop. The object names tell a
// snippet memo, an object tree and a snippet tree apart.
TEST(EditorDropTest, WhatEachSourceInserts) {
  QPlainTextEdit memo;
  memo.setObjectName(QStringLiteral("MemoCodeSnip"));
  memo.setPlainText(QStringLiteral("begin\n  null;\nend;"));
  // Without a selection the memo gives its whole text.
  EXPECT_EQ(DroppedText(&memo), QStringLiteral("begin\n  null;\nend;"));
  QTextCursor cursor = memo.textCursor();
  // "begin" and its break take positions 0 to 5 and the two blanks 6 and 7, so 8 to 13 covers
  // "null;".
  cursor.setPosition(8);
  cursor.setPosition(13, QTextCursor::KeepAnchor);
  memo.setTextCursor(cursor);
  // The viewport of a source counts as the source itself.
  EXPECT_EQ(DroppedText(memo.viewport()), QStringLiteral("null;"));

  QTreeWidget objects;
  objects.setObjectName(QStringLiteral("TreeDbObjects"));
  objects.setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* table = new QTreeWidgetItem(&objects, QStringList{QStringLiteral("EMP")});
  new QTreeWidgetItem(table, QStringList{QStringLiteral("A")});
  new QTreeWidgetItem(table, QStringList{QStringLiteral("B")});
  auto* other = new QTreeWidgetItem(&objects, QStringList{QStringLiteral("DEPT")});
  EXPECT_EQ(DroppedText(&objects), QString());  // nothing focused
  objects.setCurrentItem(table);
  EXPECT_EQ(DroppedText(&objects), QStringLiteral("EMP"));  // collapsed
  table->setExpanded(true);
  // An expanded table brings its child items along in parentheses; collapsed, as above, it gives
  // just its name.
  EXPECT_EQ(DroppedText(objects.viewport()), QStringLiteral("EMP(A, B)"));
  table->setSelected(true);
  other->setSelected(true);
  // With several items selected only the names go in, one per line, although EMP is still
  // expanded.
  EXPECT_EQ(DroppedText(&objects), QStringLiteral("EMP\r\nDEPT"));
  // Reading the dropped text also clears the tree's selection, which is why the items had to be
  // selected anew above.
  EXPECT_TRUE(objects.selectedItems().isEmpty());

  QTreeWidget snippets;
  snippets.setObjectName(QStringLiteral("TreeCodeSnip"));
  auto* snippet = new QTreeWidgetItem(&snippets, QStringList{QStringLiteral("dbms_output.put_line('');")});
  // The snippet tree goes by the selection, so an unselected item drops nothing.
  EXPECT_EQ(DroppedText(&snippets), QString());
  snippet->setSelected(true);
  EXPECT_EQ(DroppedText(&snippets), QStringLiteral("dbms_output.put_line('');"));

  QTreeWidget stranger;
  // A tree without one of the known object names is refused, although its widget class is the
  // same.
  EXPECT_FALSE(AcceptsDropFrom(&stranger));
  EXPECT_TRUE(AcceptsDropFrom(objects.viewport()));
}

TEST_F(ActionListTest, ADropGoesInAtTheCharacterUnderTheMouse) {
  // The pixel positions asked for below need a widget that has been laid out.
  frame->show();
  frame->SetText(QStringLiteral("select  from dual"), QString(), QStringLiteral("sql"));
  QsciScintilla* memo = frame->SyntaxMemo;
  // Position 7 lies between the two blanks after "select", which is six characters long.
  const long position = 7;
  // Scintilla ignores the first parameter of these messages and reads the position from the
  // second. The 2 pixels added to y move the point from the line's top edge into the line.
  const QPoint point(int(memo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)),
                     int(memo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) + 2);
  TEditorDropTarget target(frame.get());
  target.InsertAt(QStringLiteral("EMP(A, B)"), point);
  EXPECT_EQ(frame->GetText(), QStringLiteral("select EMP(A, B) from dual"));
  // A single undo has to take the whole drop back.
  memo->undo();
  EXPECT_EQ(frame->GetText(), QStringLiteral("select  from dual"));
}

}  // namespace

namespace {

TEST_F(ActionListTest, ASyncRangeEditsEveryOccurrenceOfTheWordAtOnce) {
  frame->show();
  frame->SetText(QStringLiteral("declare\n  x number;\nbegin\n  x := x + 1;\nend;\nx"), QString(),
                 QStringLiteral("sql"));
  QsciScintilla* memo = frame->SyntaxMemo;
  TEditorSyncEdit& sync = *frame->SyncEdit;
  memo->setSelection(1, 0, 4, 4);
  // The gutter offers the range on the line where the selection ends; once it exists, its first
  // line offers the removal.
  EXPECT_EQ(sync.GutterHint(4), QStringLiteral("Create sync range"));
  sync.GutterClick(4);
  ASSERT_TRUE(sync.HasSyncRange());
  EXPECT_EQ(sync.GutterHint(1), QStringLiteral("Remove sync range"));

  memo->setCursorPosition(1, 3);  // after the x of the declaration
  sync.SelectOccurrences();
  // One x in the declaration and two in the assignment make three.
  EXPECT_EQ(memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS), 3);
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
  // sendEvent delivers the key before it returns, so the text can be checked at once. The y is
  // added after each x instead of replacing it.
  QCoreApplication::sendEvent(memo, &typed);
  EXPECT_EQ(frame->GetText(), QStringLiteral("declare\n  xy number;\nbegin\n  xy := xy + 1;\nend;\nx"));

  sync.GutterClick(1);
  EXPECT_FALSE(sync.HasSyncRange());
  // With the range gone, the same gutter hint reports a bookmark on its line.
  frame->SyntaxMemo->setCursorPosition(2, 0);
  frame->ToggleBookmark(3);
  EXPECT_EQ(sync.GutterHint(2), QStringLiteral("Bookmark 3"));
}

}  // namespace

namespace {

// Runs every action through four editor states. The position in an action's array is the index of
// the state, so both tables have to be extended together.
TEST_F(ActionListTest, ActionsAreEnabledWhileTheyCanAct) {
  struct State {
    const char* name;
    bool selected;
    bool modified;
    bool readOnly;
  } states[] = {{"plain", false, false, false},
                {"selected", true, false, false},
                {"modified", false, true, false},
                {"read-only selection", true, false, true}};
  // For each action: enabled in the states above, in order.
  const std::pair<QAction*, std::array<bool, 4>> expected[] = {
      {al->Edit->actCut, {false, true, false, false}},
      {al->Edit->actCopy, {false, true, false, true}},
      {al->Edit->actUpperCase, {false, true, false, false}},
      {al->actCommentOut, {false, true, false, false}},
      {al->mnuTrimSortLines, {false, true, false, false}},
      {al->actFileSave, {false, false, true, false}},
      {al->actExecute, {true, true, true, true}},
      {al->actDescribe, {true, true, true, true}},
      {al->actProfiler, {true, true, true, true}},
      {al->actEMail, {true, true, true, true}},
      {al->actProperties, {true, true, true, true}},
      {al->mnuKeyMapping, {true, true, true, true}},
  };
  al->actFileSave->setVisible(true);  // as a host shows it; a hidden action is never enabled
  for (size_t s = 0; s < std::size(states); ++s) {
    const State& state = states[s];
    frame->SetText(QStringLiteral("select 1 from dual"), QString(), QStringLiteral("sql"));
    frame->SetModified(false);
    // The edit has to come before the read-only switch, because a read-only editor ignores
    // insertions. It also sets the modified flag cleared just above.
    if (state.modified) frame->SyntaxMemo->insertAt(QStringLiteral("-- x\n"), 0, 0);
    frame->SyntaxMemo->setReadOnly(state.readOnly);
    if (state.selected) frame->SyntaxMemo->setSelection(0, 0, 0, 6);
    al->UpdateActions();
    for (const auto& [action, enabled] : expected)
      EXPECT_EQ(action->isEnabled(), enabled[s]) << action->objectName().toStdString() << " when " << state.name;
  }
  frame->SyntaxMemo->setReadOnly(false);
}

}  // namespace

// 36 script types plus the catch-all make 37 entries, so index 35 is the last type and 36 is "All
// Files". The size check is fatal because the lines below index into the list.
TEST(EditorFileFiltersTest, ScriptTypesComeInTheirOrderWithAllFilesLast) {
  const QStringList filters = editor::TfraEditor::FileFilters();
  ASSERT_EQ(filters.size(), 37);
  EXPECT_EQ(filters.first(), QStringLiteral("SQL Files (*.SQL)"));
  EXPECT_EQ(filters[13], QStringLiteral("Package (*.PKS)"));
  EXPECT_EQ(filters[35], QStringLiteral("View (*.VW)"));
  EXPECT_EQ(filters.last(), QStringLiteral("All Files (*.*)"));
}
