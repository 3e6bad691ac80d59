// The main window's menus and tool bar: File, View, Database, Edit, Search and Format over the
// editor frame's commands, and one tool bar row under the menu bar.
#include "editor/Main.h"

#include "editor/EditorActions.h"
#include "editor/EditorScript.h"
#include "editor/ToolIcons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace editor {

namespace {

void SetCaption(QAction* action, const QString& caption, const QKeySequence& shortcut = {}) {
  action->setText(caption);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
}

void SetIcon(QAction* action, const QString& glyph, const QColor& color) { action->setIcon(GlyphIcon(glyph, color)); }

const QColor kBlue(0x20, 0x40, 0xA0);
const QColor kGreen(0x20, 0x80, 0x20);
const QColor kRed(0xC0, 0x20, 0x20);
const QColor kDark(0x30, 0x30, 0x30);

}  // namespace

void TfrmMain::CreateMenus() {
  // File: the connect item moves to the Database menu; Exit stays last.
  mnuFile->clear();
  mnuReopen = new QMenu(QStringLiteral("&Reopen"), this);
  mnuReopen->setObjectName(QStringLiteral("mnuReopen"));
  SetCaption(EditorActions->actFilePrint, QStringLiteral("&Print ..."));
  mnuFile->addActions({actFileNew, actFileOpen, mnuReopen->menuAction()});
  mnuFile->addSeparator();
  mnuFile->addActions({actFileSave, actFileSaveAs, EditorActions->actFilePrint, actPrinterSetup});
  mnuFile->addSeparator();
  mnuFile->addAction(mnuExit);
  connect(mnuFile, &QMenu::aboutToShow, this, &TfrmMain::BuildReopenMenu);

  mnuDatabase = new QMenu(QStringLiteral("&Database"), this);
  mnuDatabase->setObjectName(QStringLiteral("mnuDatabase"));
  mnuDatabase->addActions({mnuConnect, actDisconnect});
  mnuDatabase->addSeparator();
  mnuDatabase->addActions({actExecuteQuery, actExecuteScript});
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

  QAction* help = mnuHelp->menuAction();
  for (QMenu* menu : {mnuEdit, mnuSearch, mnuFormat}) menuBar()->insertMenu(help, menu);
  SetCaption(a.actResetBgColor, a.actResetBgColor->text(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
}

void TfrmMain::CreateToolBar() {
  TEditorActions& a = *EditorActions;
  Toolbar = addToolBar(QStringLiteral("Toolbar"));
  Toolbar->setObjectName(QStringLiteral("Toolbar"));
  Toolbar->setMovable(false);
  Toolbar->setIconSize(QSize(22, 22));
  actFileNew->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  actFileOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  actFileSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  SetIcon(a.actFilePrint, QStringLiteral("P"), kDark);
  SetIcon(actConnect, QStringLiteral("DB"), kBlue);
  SetIcon(actCommit, QStringLiteral("\u2714"), kGreen);
  SetIcon(actRollback, QStringLiteral("\u2716"), kRed);
  SetIcon(actExecuteQuery, QStringLiteral("\u25B7"), kGreen);
  SetIcon(actExecuteScript, QStringLiteral("\u25B6"), kGreen);
  SetIcon(a.actResetBgColor, QStringLiteral("\u25A1"), kDark);
  SetIcon(a.actUndo, QStringLiteral("\u21B6"), kBlue);
  SetIcon(a.actRedo, QStringLiteral("\u21B7"), kBlue);
  SetIcon(a.actCut, QStringLiteral("\u2702"), kDark);
  SetIcon(a.actCopy, QStringLiteral("\u2750"), kDark);
  SetIcon(a.actPaste, QStringLiteral("\u25A4"), kDark);
  SetIcon(a.actFind, QStringLiteral("F"), kBlue);
  SetIcon(a.actSearchAgain, QStringLiteral("F\u2192"), kBlue);
  SetIcon(a.actReplace, QStringLiteral("R"), kBlue);
  SetIcon(a.actGotoLine, QStringLiteral("\u21B5"), kBlue);
  SetIcon(a.actToggleBookmark[0], QStringLiteral("\u2691"), kBlue);
  SetIcon(a.actGotoBookmark[0], QStringLiteral("\u2192\u2691"), kBlue);
  SetIcon(a.actClearAllBookmarks, QStringLiteral("\u2690"), kRed);
  SetIcon(a.actUnIndent, QStringLiteral("\u21E4"), kDark);
  SetIcon(a.actIndent, QStringLiteral("\u21E5"), kDark);
  SetIcon(a.actQuoteBlock, QStringLiteral("--"), kGreen);
  SetIcon(a.actUnquoteBlock, QStringLiteral("\u2212\u2212"), kRed);
  SetIcon(a.actLowerCase, QStringLiteral("ab"), kDark);
  SetIcon(a.actInitCap, QStringLiteral("Ab"), kDark);
  SetIcon(a.actUpperCase, QStringLiteral("AB"), kDark);
  const QList<QList<QAction*>> groups{
      {actFileNew, actFileOpen, actFileSave},
      {a.actFilePrint, actConnect},
      {actCommit, actRollback, actExecuteQuery, actExecuteScript, a.actResetBgColor},
      {a.actUndo, a.actRedo},
      {a.actCut, a.actCopy, a.actPaste},
      {a.actFind, a.actSearchAgain, a.actReplace, a.actGotoLine, a.actToggleBookmark[0], a.actGotoBookmark[0],
       a.actClearAllBookmarks},
      {a.actUnIndent, a.actIndent},
      {a.actQuoteBlock, a.actUnquoteBlock},
      {a.actLowerCase, a.actInitCap, a.actUpperCase}};
  for (const QList<QAction*>& group : groups) {
    if (!Toolbar->actions().isEmpty()) Toolbar->addSeparator();
    Toolbar->addActions(group);
  }
}

}  // namespace editor
