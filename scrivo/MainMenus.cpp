// The main window's menus and tool bar: File, View, Database, Edit, Search and Format over the
// editor frame's commands, and one tool bar row under the menu bar.
#include "scrivo/Main.h"

#include "editor/frame/Editor.h"
#include "editor/frame/EditorActionList.h"
#include "editor/frame/EditorActions.h"
#include "editor/frame/EditorScript.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace editor {

namespace {

void SetCaption(QAction* action, const QString& caption, const QKeySequence& shortcut = {}) {
  action->setText(caption);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
}

}  // namespace

void TfrmMain::CreateMenus() {
  // File: the connect item moves to the Database menu; Exit stays last.
  mnuFile->clear();
  mnuReopen = new QMenu(QStringLiteral("&Reopen"), this);
  mnuReopen->setObjectName(QStringLiteral("mnuReopen"));
  SetCaption(EditorActions->actFilePrint, QStringLiteral("&Print ..."));
  mnuFile->addActions({actFileNew, actFileOpen, mnuReopen->menuAction()});
  mnuFile->addSeparator();
  mnuFile->addActions({actFileSave, actFileSaveAs, EditorActions->actFilePrint, actPrinterSetup, actCompare});
  mnuFile->addSeparator();
  mnuFile->addAction(mnuExit);
  connect(mnuFile, &QMenu::aboutToShow, this, &TfrmMain::BuildReopenMenu);

  mnuDatabase = new QMenu(QStringLiteral("&Database"), this);
  mnuDatabase->setObjectName(QStringLiteral("mnuDatabase"));
  mnuDatabase->addActions({mnuConnect, actDisconnect});
  mnuDatabase->addSeparator();
  mnuDatabase->addActions({actExecuteQuery, actExecuteScript});
  mnuDatabase->addAction(fraEditor->alEditor->actSqlPlus);
  QAction* help = mnuHelp->menuAction();
  menuBar()->insertMenu(help, mnuDatabase);
  CreateEditMenus();
}

void TfrmMain::CreateEditMenus() {
  TEditorActions& a = *EditorActions;
  SetCaption(a.actUndo, QStringLiteral("&Undo"));
  SetCaption(a.actRedo, QStringLiteral("&Redo"));
  SetCaption(a.actCut, QStringLiteral("&Cut"));
  SetCaption(a.actCopy, QStringLiteral("Cop&y"));
  SetCaption(a.actPaste, QStringLiteral("&Paste"));
  SetCaption(a.actSelectAll, QStringLiteral("Select &All"));
  mnuEdit = new QMenu(QStringLiteral("&Edit"), this);
  mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
  mnuEdit->addActions({a.actUndo, a.actRedo});
  mnuEdit->addSeparator();
  mnuEdit->addActions({a.actCut, a.actCopy, a.actPaste});
  mnuEdit->addSeparator();
  mnuEdit->addAction(a.actSelectAll);

  SetCaption(a.actReplace, QStringLiteral("&Replace ..."));
  SetCaption(a.actGotoLine, QStringLiteral("&Goto line number ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
  SetCaption(a.actClearAllBookmarks, QStringLiteral("&Clear All Bookmarks"));
  mnuSearch = new QMenu(QStringLiteral("&Search"), this);
  mnuSearch->setObjectName(QStringLiteral("mnuSearch"));
  mnuSearch->addAction(fraEditor->alEditor->actOracleHelp);
  mnuSearch->addSeparator();
  mnuSearch->addActions({a.actFind, a.actSearchAgain, a.actReplace});
  mnuSearch->addSeparator();
  mnuSearch->addAction(a.actGotoLine);
  mnuSearch->addSeparator();
  mnuSearch->addActions({a.actToggleBookmark[0], a.actClearAllBookmarks});

  SetCaption(a.actIndent, QStringLiteral("&Indent"));
  SetCaption(a.actQuoteBlock, QStringLiteral("&Quote block"));
  SetCaption(a.actUpperCase, QStringLiteral("&Upper Case"), QKeySequence(Qt::ALT | Qt::Key_F5));
  SetCaption(a.actInitCap, QStringLiteral("&Capitalize"), QKeySequence(Qt::Key_F5));
  SetCaption(a.actLowerCase, QStringLiteral("&Lower Case"), QKeySequence(Qt::CTRL | Qt::Key_F5));
  mnuFormat = new QMenu(QStringLiteral("Forma&t"), this);
  mnuFormat->setObjectName(QStringLiteral("mnuFormat"));
  mnuFormat->addActions({a.actIndent, a.actUnIndent});
  mnuFormat->addSeparator();
  mnuFormat->addActions({a.actQuoteBlock, a.actUnquoteBlock});
  mnuFormat->addSeparator();
  mnuFormat->addActions({a.actUpperCase, a.actInitCap, a.actLowerCase});

  const TEditorActionList& al = *fraEditor->alEditor;
  mnuOptions = new QMenu(QStringLiteral("&Options"), this);
  mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
  mnuOptions->addAction(actSettings);
  mnuOptions->addSeparator();
  mnuOptions->addActions(
      {TEditorActionList::MenuEntry(al.actProperties, QStringLiteral("&Editor Options ..."), this),
       TEditorActionList::MenuEntry(al.mnuSyntaxHighlighting, QStringLiteral("&Syntax Highlighting ..."), this),
       TEditorActionList::MenuEntry(al.mnuLexerProperties, QStringLiteral("Lexer Properties ..."), this),
       TEditorActionList::MenuEntry(al.mnuKeyMapping, QStringLiteral("Key mapping ..."), this)});

  QAction* help = mnuHelp->menuAction();
  for (QMenu* menu : {mnuEdit, mnuSearch, mnuFormat, mnuOptions}) menuBar()->insertMenu(help, menu);
  SetCaption(a.actResetBgColor, a.actResetBgColor->text(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
}

void TfrmMain::CreateToolBar() {
  TEditorActions& a = *EditorActions;
  Toolbar = addToolBar(QStringLiteral("Toolbar"));
  Toolbar->setObjectName(QStringLiteral("Toolbar"));
  Toolbar->setMovable(false);
  Toolbar->setIconSize(QSize(22, 22));
  const QList<QList<QAction*>> groups{{actFileNew, actFileOpen, actFileSave},
                                      {a.actFilePrint, actConnect, actCompare},
                                      {actCommit, actRollback, actExecuteQuery, actExecuteScript, a.actResetBgColor},
                                      {a.actUndo, a.actRedo},
                                      {a.actCut, a.actCopy, a.actPaste},
                                      {a.actFind, a.actSearchAgain, a.actReplace, a.actGotoLine, a.actToggleBookmark[0],
                                       a.actGotoBookmark[0], a.actClearAllBookmarks},
                                      {a.actUnIndent, a.actIndent},
                                      {a.actQuoteBlock, a.actUnquoteBlock},
                                      {a.actLowerCase, a.actInitCap, a.actUpperCase}};
  for (const QList<QAction*>& group : groups) {
    if (!Toolbar->actions().isEmpty()) Toolbar->addSeparator();
    Toolbar->addActions(group);
  }
}

}  // namespace editor
