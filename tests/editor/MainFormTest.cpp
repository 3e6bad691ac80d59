// Scrivo's main window: its menus and tool bar over the frame's commands, Save enabled while the
// text is modified, and the connection panel cleared on disconnect.
#include "dataaccess/SqlStatement.h"
#include "editor/compare/DiffForm.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorActions.h"
#include "editor/frame/EditorScript.h"
#include "editor/frame/EditorActionList.h"
#include "editor/text/PlSqlScanner.h"
#include "editor/frame/SqlQuery.h"
#include "framework/core/Application.h"
#include "framework/core/RegUtils.h"
#include "scrivo/RecentFiles.h"
#include "framework/main/MainStatusBar.h"
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTest>
#include <QToolTip>
#include <QGuiApplication>
#include <Qsci/qsciscintilla.h>

namespace {

using MainFormTest = ScrivoLocalDbTest;

// The texts of a menu's items, "-" for a separator.
QStringList Items(const QMenu* menu) {
  // The texts keep their mnemonic ampersands and the order of the menu, so a comparison of the
  // lists checks both.
  QStringList items;
  for (const QAction* action : menu->actions()) items << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return items;
}

TEST_F(MainFormTest, MenusListTheCommandsInTheirGroups) {
  QStringList titles;
  // The menu bar holds one action per menu, and its text is the menu's title.
  for (const QAction* action : form->menuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, QStringList({"&File", "&View", "&Database", "&Edit", "&Search", "Forma&t", "&Options", "&Help"}));
  // Each menu is paired with its full list, so an added, moved or renamed item shows up as a
  // difference. Reopen appears as one item although it is a submenu.
  const std::pair<const QMenu*, QStringList> menus[] = {
      {form->mnuFile,
       {"&New", "&Open", "&Reopen", "-", "&Save", "Save &as ...", "&Print ...", "Printer Setup", "&Compare ...", "-",
        "E&xit"}},
      {form->mnuDatabase,
       {"&Connect ...", "&Disconnect", "-", "Execute &Query", "Execute &Script", "Execute with SQL*Plus"}},
      {form->mnuEdit, {"&Undo", "&Redo", "-", "&Cut", "Cop&y", "&Paste", "-", "Select &All"}},
      {form->mnuSearch,
       {"Oracle Help ...", "-", "&Find ...", "&Search Again", "&Replace ...", "-", "&Goto line number ...", "-",
        "&Toggle Bookmark 0", "&Clear All Bookmarks"}},
      {form->mnuFormat,
       {"&Indent", "Unindent", "-", "&Quote block", "Unquote block", "-", "&Upper Case", "&Capitalize", "&Lower Case"}},
      {form->mnuOptions,
       {"&Settings ...", "-", "&Editor Options ...", "&Syntax Highlighting ...", "Lexer Properties ...",
        "Key mapping ..."}},
  };
  for (const auto& [menu, items] : menus) EXPECT_EQ(Items(menu), items) << menu->title().toStdString();
  // The editing commands belong to EditorActions, while the file and database commands are members
  // of the window itself; the table below draws on both.
  const editor::TEditorActions& a = *form->EditorActions;
  // The case commands share F5: alone it capitalizes, with Ctrl it gives lower case and with Alt
  // upper case.
  const std::pair<QAction*, QKeySequence> shortcuts[] = {
      {a.actLowerCase, QKeySequence(Qt::CTRL | Qt::Key_F5)},
      {a.actInitCap, QKeySequence(Qt::Key_F5)},
      {a.actUpperCase, QKeySequence(Qt::ALT | Qt::Key_F5)},
      {form->actExecuteScript, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
      {a.actGotoLine, QKeySequence(Qt::CTRL | Qt::Key_G)},
      {a.actFind, QKeySequence(Qt::CTRL | Qt::Key_F)},
      {a.actSearchAgain, QKeySequence(Qt::Key_F3)},
      {a.actReplace, QKeySequence(Qt::CTRL | Qt::Key_R)},
      {form->actFileSave, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {form->actExecuteQuery, QKeySequence(Qt::CTRL | Qt::Key_E)},
      {a.actResetBgColor, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)}};
  for (const auto& [action, keys] : shortcuts)
    EXPECT_EQ(action->shortcut(), keys) << action->objectName().toStdString();
}

// Started without a file, the window opens a new script through New: typed SQL is coloured as
// SQL and a name under the mouse shows its hint.
TEST_F(MainFormTest, TheStartUpScriptIsColouredSqlWithHints) {
  // The table and its comment are created first so that the hint at the end has something to
  // describe.
  dataaccess::SqlStatement statement(&form->OraSession);
  for (const char* sql :
       {"CREATE TABLE staff_t (id NUMBER)", "COMMENT ON TABLE staff_t IS 'Everyone on the payroll'"}) {
    statement.setText(QString::fromLatin1(sql));
    statement.execute();
  }
  // Written before the window is shown, because that is when the frame takes the shared tools.
  framework::WriteRegBool(QStringLiteral("Shared"), QStringLiteral("Editor"), QStringLiteral("Auto Completion"), true);
  form->resize(900, 600);
  form->show();
  // The test later reads painted pixels, so it stops here if the window never appears on the
  // screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QsciScintilla* memo = form->fraEditor->SyntaxMemo;
  EXPECT_EQ(form->fraEditor->FileName(), QStringLiteral("<No name>"));
  // The frame took the template's shared tools when the window was shown: its spell checker too.
  EXPECT_NE(form->fraEditor->SpellChecker, nullptr);
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral(" - SQL Editor - <No name>")))
      << form->windowTitle().toStdString();
  // Typed key by key, so the text takes the same way into the memo as a user's input.
  QTest::keyClicks(memo, QStringLiteral("select id from staff_t"));
  // Scintilla styles text when it needs to; the range from 0 to -1 forces the whole document, so
  // that the style numbers read next are up to date.
  memo->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
  const auto styleAt = [memo](int position) {
    return int(memo->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position));
  };
  // In "select id from staff_t" position 0 is in the keyword and 16 is the second letter of the
  // table's name. The text is plain ASCII, so byte positions equal character positions.
  EXPECT_EQ(styleAt(0), editor::psReservedWord);
  EXPECT_EQ(styleAt(16), editor::psIdentifier);
  // The keyword is painted in its style's colour, which differs from the names'.
  const QColor keyword =
      QColor::fromRgb(QRgb(memo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, editor::psReservedWord)));
  const QColor plain =
      QColor::fromRgb(QRgb(memo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, editor::psIdentifier)));
  // If both styles had the same colour, finding that colour in the picture would prove nothing
  // about the keyword.
  ASSERT_NE(keyword.rgb(), plain.rgb());
  const QImage shown = memo->viewport()->grab().toImage();
  // These four values frame the keyword in the picture: from the left edge of position 0 to that
  // of position 6, just behind "select", and one text line high.
  const int top = int(memo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 0L));
  const int left = int(memo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 0L));
  const int right = int(memo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 6L));
  const int height = int(memo->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
  bool keywordPainted = false;
  // Scintilla returns blue in the high byte, but QRgb expects red there. A pure blue comes back as
  // 0xFF0000 and would be read as red, so the two parts are exchanged before the comparison with
  // the painted pixels.
  const QColor swapped(keyword.blue(), keyword.green(), keyword.red());  // the memo keeps colours as BGR
  // One pixel of the exact colour is enough, as smoothed glyph edges are blended with the
  // background. Both loops end at the first hit.
  for (int y = top; y < top + height && !keywordPainted; ++y)
    for (int x = left; x < right && !keywordPainted; ++x) keywordPainted = shown.pixelColor(x, y) == swapped;
  EXPECT_TRUE(keywordPainted);
  // Resting the mouse on the table's name shows what it is.
  const int at = int(memo->text().indexOf(QStringLiteral("staff_t"))) + 2;
  // The signal is raised directly instead of resting a real mouse and waiting. The last two
  // arguments are the pointer's x and y.
  emit memo->SCN_DWELLSTART(at, 100, 5);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("TABLE STAFF_T\n/* Everyone on the payroll */"));
  // The tool tip is global to the application, so it is taken down before the test ends.
  QToolTip::hideText();
}

// The editor's pop-up names Execute Query as running the statement or the selection; the title
// is the window's caption alone.
TEST_F(MainFormTest, PopupAndTitleTexts) {
  QStringList query;
  // The pop-up's top level consists of groups, and the menu of a group is opened only once its
  // text has matched.
  for (const QAction* group : form->fraEditor->alEditor->pmEditor->actions())
    if (group->text() == QLatin1String("Query"))
      for (const QAction* item : group->menu()->actions()) query << item->text();
  // Guards first() below, which needs a list with at least one entry.
  ASSERT_FALSE(query.isEmpty());
  // Qt shows what follows the tab in the shortcut column of the menu.
  EXPECT_EQ(query.first(), QStringLiteral("Execute Statement (Entire SQL/Selection)\tCtrl+E"));
  // Index 3 comes after Connect, Disconnect and the separator.
  EXPECT_EQ(form->mnuDatabase->actions().value(3), form->actExecuteQuery);
  EXPECT_EQ(form->actExecuteQuery->text(), QStringLiteral("Execute &Query"));
  // The entry runs the statement as the menu bar's command does.
  form->fraEditor->SetText(QStringLiteral("select 'popup' from dual"), QString(), QStringLiteral("sql"));
  // Triggers the same first entry whose text was checked above.
  for (const QAction* group : form->fraEditor->alEditor->pmEditor->actions())
    if (group->text() == QLatin1String("Query")) group->menu()->actions().first()->trigger();
  // Errors are checked before the result, so a failed statement is reported with its message and
  // not as a missing window or field.
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  ASSERT_NE(editor::SqlQueryForm(), nullptr);
  EXPECT_EQ(editor::SqlQueryForm()->SqlQuery.field(0).asString(), QStringLiteral("popup"));
  // The desktop adds the display name to every title that does not end with it: there is none.
  framework::TApplication::Instance()->SetTitle(QStringLiteral("SQL Editor"));
  // Without a display name of its own Qt answers with the application name, so equality shows that
  // SetTitle has left the display name unset.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST_F(MainFormTest, ToolBarHoldsTheDatabaseAndEditingButtonsInGroups) {
  const editor::TEditorActions& a = *form->EditorActions;
  // A null entry stands for a separator, so the grouping is compared together with the order of
  // the buttons.
  const QList<QAction*> expected{form->actFileNew,
                                 form->actFileOpen,
                                 form->actFileSave,
                                 nullptr,
                                 a.actFilePrint,
                                 form->actConnect,
                                 form->actCompare,
                                 nullptr,
                                 form->actCommit,
                                 form->actRollback,
                                 form->actExecuteQuery,
                                 form->actExecuteScript,
                                 a.actResetBgColor,
                                 nullptr,
                                 a.actUndo,
                                 a.actRedo,
                                 nullptr,
                                 a.actCut,
                                 a.actCopy,
                                 a.actPaste,
                                 nullptr,
                                 a.actFind,
                                 a.actSearchAgain,
                                 a.actReplace,
                                 a.actGotoLine,
                                 a.actToggleBookmark[0],
                                 a.actGotoBookmark[0],
                                 a.actClearAllBookmarks,
                                 nullptr,
                                 a.actUnIndent,
                                 a.actIndent,
                                 nullptr,
                                 a.actQuoteBlock,
                                 a.actUnquoteBlock,
                                 nullptr,
                                 a.actLowerCase,
                                 a.actInitCap,
                                 a.actUpperCase};
  QList<QAction*> seen;
  for (QAction* action : form->Toolbar->actions()) {
    // Separators become null to match the expected list; they are also exempt from the icon check.
    seen << (action->isSeparator() ? nullptr : action);
    if (!action->isSeparator()) {
      EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
    }
  }
  EXPECT_EQ(seen, expected);
  // The Database menu lists "&Connect ..." for this command, while the button's action carries the
  // short text.
  EXPECT_EQ(form->actConnect->text(), QStringLiteral("Connect"));
  EXPECT_FALSE(form->mnuDatabase->actions().contains(form->actCommit)) << "Commit is a tool-bar button";
}

TEST_F(MainFormTest, SaveIsEnabledWhileTheTextIsModified) {
  form->fraEditor->SetText(QStringLiteral("select 1 from dual"), QString(), QStringLiteral("SQL"));
  // Sets a known starting point whatever SetText does to the flag.
  form->fraEditor->SetModified(false);
  EXPECT_FALSE(form->actFileSave->isEnabled());
  // Inserting into the memo changes the text as an edit would, and the action has to follow
  // without any call to update it.
  form->fraEditor->SyntaxMemo->insert(QStringLiteral("x"));
  EXPECT_TRUE(form->actFileSave->isEnabled());
  // Clearing the flag by hand must disable Save again, so the action follows it in both directions
  // and not only after a save.
  form->fraEditor->SetModified(false);
  EXPECT_FALSE(form->actFileSave->isEnabled());
}

TEST_F(MainFormTest, DisconnectClearsTheConnectionPanel) {
  // The panel is filled by hand first, otherwise an empty panel after the disconnect could have
  // been empty all along.
  form->StatusBar->SetPanelText(framework::TMainStatusBar::pnlConnection, QStringLiteral("SYSTEM@LOCALDB"));
  form->actDisconnectExecute();
  EXPECT_FALSE(form->OraSession.connected());
  EXPECT_TRUE(form->StatusBar->PanelText(framework::TMainStatusBar::pnlConnection).isEmpty());
  EXPECT_FALSE(form->actDisconnect->isEnabled());
  EXPECT_EQ(form->GetHelpTopic(), QStringLiteral("standalone_SQL_editor.htm"));
}

// Everything that shows the connection follows Disconnect at once, also with an open transaction.
TEST_F(MainFormTest, DisconnectShowsTheEndedConnectionEverywhere) {
  form->UpdateCaption();
  // The title must name the user beforehand, or its absence after the disconnect would mean
  // nothing.
  ASSERT_TRUE(form->windowTitle().startsWith(QStringLiteral("SYSTEM@"))) << form->windowTitle().toStdString();
  dataaccess::SqlStatement statement(&form->OraSession);
  statement.setText(QStringLiteral("CREATE TABLE mf_tx (id NUMBER)"));
  statement.execute();
  // The insert opens the transaction; creating a table commits by itself and leaves none open.
  statement.setText(QStringLiteral("INSERT INTO mf_tx VALUES (1)"));
  statement.execute();
  // The statements ran directly on the session and not through the window's commands, so the
  // window is told to look at the transaction again.
  form->UpdateTransactionState();
  // Commit must be enabled at this point for the check after the disconnect to show a change.
  ASSERT_TRUE(form->actCommit->isEnabled());
  form->actDisconnectExecute();
  // Neither UpdateCaption nor UpdateTransactionState is called after the disconnect, so the title
  // and the buttons must have been refreshed by the command itself.
  EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("not connected - SQL Editor - ")))
      << form->windowTitle().toStdString();
  EXPECT_FALSE(form->windowTitle().contains(QStringLiteral("SYSTEM@")));
  EXPECT_FALSE(form->actCommit->isEnabled());
  EXPECT_FALSE(form->actRollback->isEnabled());
  EXPECT_FALSE(form->actDisconnect->isEnabled());
  EXPECT_TRUE(form->StatusBar->PanelText(framework::TMainStatusBar::pnlConnection).isEmpty());
}

// Naming a text by Save or Save As shows the name in the title and makes it the newest recent
// file, in the store and in the Reopen menu, while the program runs.
TEST_F(MainFormTest, SaveAndSaveAsNameTheWindowAndTheRecentFiles) {
  const QString first = dir->filePath(QStringLiteral("first.sql"));
  const QString second = dir->filePath(QStringLiteral("second.sql"));
  // Returns a dialog handler that keeps its own copy of the path, as it runs later, when the file
  // dialog opens.
  const auto choose = [](const QString& path) {
    return [path](QDialog& dialog) {
      static_cast<QFileDialog&>(dialog).selectFile(path);
      return int(QDialog::Accepted);
    };
  };
  // The text starts without a name, so the Save below has to ask for one.
  form->fraEditoractFileNewExecute();
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("<No name>"))) << form->windowTitle().toStdString();
  form->fraEditor->SyntaxMemo->insert(QStringLiteral("select 1 from dual"));
  testsupport::DialogScript dialogs;
  dialogs.Expect(QString(), choose(first));
  form->fraEditoractFileSaveExecute();
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral(" - SQL Editor - ") + first))
      << form->windowTitle().toStdString();
  // The newest file comes first. On an empty list value(0) gives an empty string, so the check
  // fails without reading past the end.
  EXPECT_EQ(editor::ReadMruList().value(0), first);

  // Expected only now, after the first dialog has been used; Save As must ask although the text
  // already has a name.
  dialogs.Expect(QString(), choose(second));
  form->fraEditoractFileSaveAsExecute();
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral(" - SQL Editor - ") + second))
      << form->windowTitle().toStdString();
  // The second name goes in front and the first moves down one place without being lost.
  EXPECT_EQ(editor::ReadMruList().mid(0, 2), (QStringList{second, first}));
  // The menu lists the earlier file (never the one open) without the File menu being opened.
  const QStringList reopen = Items(form->mnuReopen);
  EXPECT_EQ(reopen.value(0), first);
  EXPECT_FALSE(reopen.contains(second));
}

TEST_F(MainFormTest, CompareSavesTheEditedFileAndOpensItAsFileOne) {
  const QString first = dir->filePath(QStringLiteral("first.sql"));
  const QString second = dir->filePath(QStringLiteral("second.sql"));
  // Both files start with the same content, so the line inserted below is the only difference the
  // comparison can find.
  for (const QString& path : {first, second}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("select 1\nfrom dual;\n");
  }
  form->fraEditor->LoadFromFile(first);
  // After loading, the cursor is at the start of the text, so the inserted line becomes the first
  // one.
  form->fraEditor->SyntaxMemo->insert(QStringLiteral("-- edited\n"));
  testsupport::DialogScript dialogs;
  // Only the second file is asked for, because the editor's own file serves as the first.
  dialogs.Expect(QStringLiteral("Open File2"), [&](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(second);
    return int(QDialog::Accepted);
  });
  dialogs.Expect(QStringLiteral("TextDiff"), [](QDialog& dialog) {
    // The cast to a reference throws if another dialog appears, so the checks below cannot run on
    // the wrong form.
    const auto& diff = dynamic_cast<const editor::TdlgDiffForm&>(dialog);
    // The new line is already part of file one when the dialog opens, ahead of the two original
    // lines.
    EXPECT_EQ(diff.File1Lines(), (QStringList{"-- edited", "select 1", "from dual;"}));
    EXPECT_TRUE(diff.Compared());
    // The one added line counts as a single change.
    EXPECT_EQ(diff.Message(), QStringLiteral("  Changes: 1 "));
    return int(QDialog::Rejected);
  });
  // The call ends by raising EAbort, and the check on pending dialogs below shows that both had
  // been answered by then.
  EXPECT_THROW(editor::CompareEditorFile(*form->fraEditor), platform::EAbort);
  EXPECT_EQ(dialogs.Pending(), 0);
  // The flag is clear because the edit was saved on the way to the comparison; nothing in this
  // test resets it.
  EXPECT_FALSE(form->fraEditor->GetModified());
}

}  // namespace
