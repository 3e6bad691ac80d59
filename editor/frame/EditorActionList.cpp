/*
 * Builds the commands of one editor frame, connects them to their handlers and arranges them in
 * the memo's context menu. The constructor creates the editing, query and script helpers first,
 * because the command list adopts actions of theirs, and the menu is built last from the complete
 * set. The listed actions are added to the frame so that their shortcuts work inside it, and the
 * memo's own bindings of the same keys are removed. Whether a command is enabled depends on the
 * selection, the modified and read-only states and the template's hand-offs; this is recomputed on
 * memo signals and before the menu opens.
 */
#include "editor/frame/EditorActionList.h"

#include "editor/frame/Editor.h"
#include "editor/frame/EditorActions.h"
#include "editor/frame/EditorCompletion.h"
#include "editor/frame/EditorQuery.h"
#include "editor/frame/EditorScript.h"
#include "editor/frame/EditorTemplate.h"
#include "framework/core/Application.h"

#include <QAction>
#include <QMenu>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

namespace editor {

// Makes a second action that shows another caption for the same command, leaving the target's own
// text alone. It takes over the enabled and visible states but no shortcut. Its object name
// derives from the target's: "actCommentOut" gives "actCommentOutItem".
QAction* TEditorActionList::MenuEntry(QAction* target, const QString& caption, QObject* owner) {
  auto* entry = new QAction(caption, owner);
  entry->setObjectName(target->objectName() + QStringLiteral("Item"));
  // Goes through the target's trigger() rather than its handler, so a handler replaced later by
  // Rebind also serves this entry.
  QObject::connect(entry, &QAction::triggered, target, &QAction::trigger);
  auto follow = [entry, target] {
    entry->setEnabled(target->isEnabled());
    entry->setVisible(target->isVisible());
  };
  // The entry is the context object, so the connection ends when the entry is destroyed and the
  // lambda cannot run with a dead pointer to it.
  QObject::connect(target, &QAction::changed, entry, follow);
  // The signal reports later changes only; the present state has to be copied once by hand.
  follow();
  return entry;
}

// The frame must already have its SyntaxMemo and Completion, as both are used during construction.
// It becomes the parent and so deletes this list.
TEditorActionList::TEditorActionList(TfraEditor* frame) : QObject(frame), m_frame(frame) {
  setObjectName(QStringLiteral("alEditor"));
  // These three come before CreateActions and BuildMenu, which read the actions they hold.
  Edit = new TEditorActions(frame);
  Query = new TEditorQueryRun(frame);
  Script = new TEditorScriptRun(frame);
  CreateActions();
  BuildMenu();
  for (QAction* action : Actions()) {
    // Limits a shortcut to the focus being in this frame. With Qt's default window-wide context,
    // two editors in one window would make the same key ambiguous and neither would run.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Puts the action on the frame, which makes its shortcut active and lets FreeShortcutKeys find
    // it through the frame's actions.
    frame->addAction(action);
    // A shortcut assigned later also raises changed, so the memo gives up that key as well.
    connect(action, &QAction::changed, this, &TEditorActionList::FreeShortcutKeys);
  }
  // The shortcuts set in CreateActions came before the connections above, so the keys are freed
  // once here.
  FreeShortcutKeys();
  QsciScintilla* memo = frame->SyntaxMemo;
  // With this policy Qt emits customContextMenuRequested instead of letting the memo open its
  // standard menu.
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memo, &QWidget::customContextMenuRequested, this, &TEditorActionList::ShowMenu);
  connect(memo, &QsciScintilla::selectionChanged, this, &TEditorActionList::UpdateActions);
  connect(memo, &QsciScintilla::modificationChanged, this, &TEditorActionList::UpdateActions);
  UpdateActions();
}

TEditorActionList::~TEditorActionList() = default;

// Drops every existing connection of the triggered signal, whoever made it, so that the command
// runs once and not by its old handler too. The handler is copied into the lambda, since the
// reference would not outlive this call. Connections that must survive have to be made afterwards.
void TEditorActionList::Rebind(QAction* action, QObject* context, const std::function<void()>& handler) {
  QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
  QObject::connect(action, &QAction::triggered, context, [handler] { framework::RunGuarded(handler); });
}

QAction* TEditorActionList::Make(const char* name, const QString& caption, void (TEditorActionList::*handler)()) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  // With a null handler the action stays unconnected and the caller attaches its own lambda.
  if (handler)
    connect(action, &QAction::triggered, this,
            [this, handler] { framework::RunGuarded([this, handler] { (this->*handler)(); }); });
  return action;
}

void TEditorActionList::CreateActions() {
  // The execute, describe and column actions are created by the helpers; the members here only
  // point to the same objects, so changes to text or shortcut show everywhere.
  actExecute = Query->actExecute;
  actExecute->setEnabled(true);
  actExecute->setVisible(true);
  actExecute->setText(QStringLiteral("Execute Query"));
  // Replaces the helper's own connection, which would otherwise run the query a second time.
  Rebind(actExecute, this, [this] { Query->actExecuteExecute(); });
  actExecuteScript = Script->actExecuteScript;
  actExecuteScript->setText(QStringLiteral("Execute Script"));
  Rebind(actExecuteScript, this, [this] { Script->actExecuteScriptExecute(); });
  actExecuteScript->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
  Edit->actResetBgColor->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  Edit->actGotoLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  actDescribe = Query->actDescribe;
  // Needs the frame's Completion to be set before this list is constructed.
  actColumnsDropdown = m_frame->Completion->actColumnsDropdown;
  CreateHandOffActions();
  actBreakExecution =
      Make("actBreakExecution", QStringLiteral("Break Execution !"), &TEditorActionList::actBreakExecutionExecute);
  actBreakExecution->setVisible(false);
  actProfiler = Make("actProfiler", QStringLiteral("Profiler ..."), &TEditorActionList::actProfilerExecute);
  actDeleteLine = Make("actDeleteLine", QStringLiteral("Delete Line"));
  actDeleteLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
  actDeleteLine->setVisible(false);
  // Scintilla's own message removes the line the caret is on, so no selection is needed.
  connect(actDeleteLine, &QAction::triggered, this,
          [this] { m_frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_LINEDELETE); });
  actCommentOut =
      Make("actCommentOut", QStringLiteral("Comment out selected text"), &TEditorActionList::actCommentOutExecute);
  actEMail = Make("actEMail", QStringLiteral("Send EMail"), &TEditorActionList::actEMailExecute);
  actProperties = Make("actProperties", QStringLiteral("&Properties ..."), &TEditorActionList::actPropertiesExecute);
  mnuShowSqlResult =
      Make("mnuShowSqlResult", QStringLiteral("Show SQL Result"), &TEditorActionList::mnuShowSqlResultClick);
  mnuTrimSortLines =
      Make("mnuTrimSortLines", QStringLiteral("Trim and Sort lines"), &TEditorActionList::mnuTrimSortLinesClick);
  mnuSyntaxHighlighting = Make("mnuSyntaxHighlighting", QStringLiteral("&Syntax Highlighting ..."),
                               &TEditorActionList::mnuSyntaxHighlightingClick);
  mnuLexerProperties =
      Make("mnuLexerProperties", QStringLiteral("&Lexer Properties ..."), &TEditorActionList::mnuLexerPropertiesClick);
  mnuLexerLibrary =
      Make("mnuLexerLibrary", QStringLiteral("Lexer Library ..."), &TEditorActionList::mnuLexerLibraryClick);
  mnuKeyMapping = Make("mnuKeyMapping", QStringLiteral("&Key Mapping ..."), &TEditorActionList::mnuKeyMappingClick);
  CreateFileActions();
}

// Commands whose work is done by windows outside the editor. The lambdas look up the template and
// its hand-off at the moment of the click, so a hand-off supplied after this frame was built still
// takes effect. With no template or hand-off they do nothing.
void TEditorActionList::CreateHandOffActions() {
  actSqlPlus = Make("actSqlPlus", QStringLiteral("Execute with SQL*Plus"));
  actSqlPlus->setVisible(false);
  connect(actSqlPlus, &QAction::triggered, this, [this] {
    framework::RunGuarded([this] {
      if (TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance(); tpl && tpl->HandOffs.SqlPlus)
        tpl->HandOffs.SqlPlus(*m_frame);
    });
  });
  actExplainPlan =
      Make("actExplainPlan", QStringLiteral("Explain Plan ..."), &TEditorActionList::actExplainPlanExecute);
  actExplainPlan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  actQueryBuilder =
      Make("actQueryBuilder", QStringLiteral("SQL Query Builder ..."), &TEditorActionList::actQueryBuilderExecute);
  actQueryBuilder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  actQueryBld = Make("actQueryBld", QStringLiteral("Query Builder (new, under construction)"));
  actQueryBld->setVisible(false);
  connect(actQueryBld, &QAction::triggered, this, [] {
    framework::RunGuarded([] {
      if (TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance(); tpl && tpl->HandOffs.QueryBld)
        tpl->HandOffs.QueryBld();
    });
  });
  actObjBrowser = Make("actObjBrowser", QStringLiteral("DB Object Browser ..."));
  connect(actObjBrowser, &QAction::triggered, this, [this] {
    framework::RunGuarded([this] {
      // The connection is set up before the browser window is requested.
      m_frame->ConnectIfNeeded();
      if (TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance(); tpl && tpl->HandOffs.ObjectBrowser)
        ShowToolWindow(tpl->HandOffs.ObjectBrowser());
    });
  });
  actCodeSnippet = Make("actCodeSnippet", QStringLiteral("Code Snippets ..."));
  actCodeSnippet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(actCodeSnippet, &QAction::triggered, this, [this] {
    framework::RunGuarded([this] {
      if (TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance(); tpl && tpl->HandOffs.CodeSnippets)
        ShowToolWindow(tpl->HandOffs.CodeSnippets());
    });
  });
  actSqlHistory = Make("actSqlHistory", QStringLiteral("Recall Command from SQL History ..."),
                       &TEditorActionList::actSqlHistoryExecute);
  actPrettyPrint =
      Make("actPrettyPrint", QStringLiteral("Pretty Print ..."), &TEditorActionList::actPrettyPrintExecute);
  actCompare = Make("actCompare", QStringLiteral("Compare ..."), &TEditorActionList::actCompareExecute);
  actOracleHelp = Make("actOracleHelp", QStringLiteral("Oracle Help ..."), &TEditorActionList::actOracleHelpExecute);
}

void TEditorActionList::CreateFileActions() {
  actFileNew = Make("actFileNew", QStringLiteral("New"));
  connect(actFileNew, &QAction::triggered, this,
          [this] { framework::RunGuarded([this] { m_frame->actFileNewExecute(); }); });
  actFileOpen = Make("actFileOpen", QStringLiteral("Open"));
  connect(actFileOpen, &QAction::triggered, this,
          [this] { framework::RunGuarded([this] { m_frame->actFileOpenExecute(); }); });
  actFileSave = Make("actFileSave", QStringLiteral("Save"));
  actFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(actFileSave, &QAction::triggered, this,
          [this] { framework::RunGuarded([this] { m_frame->actFileSaveExecute(); }); });
  actFileSaveAs = Make("actFileSaveAs", QStringLiteral("Save as ..."));
  connect(actFileSaveAs, &QAction::triggered, this,
          [this] { framework::RunGuarded([this] { m_frame->actFileSaveAsExecute(); }); });
  actFileClose = Make("actFileClose", QStringLiteral("Close"));
  connect(actFileClose, &QAction::triggered, this,
          [this] { framework::RunGuarded([this] { m_frame->actFileCloseExecute(); }); });
  // "Save as" is missing here on purpose of the loop: of the five commands made above it alone
  // starts out visible.
  for (QAction* action : {actFileNew, actFileOpen, actFileSave, actFileClose}) action->setVisible(false);
}

// The memo claims keys bound in its command set before an action's shortcut sees them. Ctrl+L,
// given to Explain Plan, would otherwise reach the memo's own command. Keys are only taken away
// here: one that an action later gives up does not return to the memo.
void TEditorActionList::FreeShortcutKeys() {
  if (!m_frame) return;
  QsciCommandSet* commands = m_frame->SyntaxMemo->standardCommands();
  for (const QAction* action : m_frame->actions())
    for (const QKeySequence& keys : action->shortcuts()) {
      // An empty sequence has no first key to compare.
      if (keys.isEmpty()) continue;
      // Only the first key of a sequence counts. Modifiers and key are combined into one integer,
      // the form QsciCommand stores: Ctrl+G is 0x04000000 + 0x47 = 0x04000047.
      const int key = keys[0].toCombined();
      for (QsciCommand* command : commands->commands()) {
        // Zero unbinds. A command can hold the key as its main or its alternate binding, so both
        // are checked separately.
        if (command->key() == key) command->setKey(0);
        if (command->alternateKey() == key) command->setAlternateKey(0);
      }
    }
}

// The constructor registers exactly these on the frame. A new command with a shortcut must be
// added here, or its key neither works nor is freed in the memo. The mnu... actions are absent
// because they are reached through the menu alone.
QList<QAction*> TEditorActionList::Actions() const {
  const TEditorActions& e = *Edit;
  QList<QAction*> actions{
      actExecute,         actExecuteScript, actSqlPlus,      actBreakExecution, actExplainPlan, e.actResetBgColor,
      actQueryBuilder,    actQueryBld,      actProfiler,     actObjBrowser,     actCodeSnippet, actDescribe,
      actColumnsDropdown, actSqlHistory,    e.actUndo,       e.actRedo,         e.actUpperCase, e.actLowerCase,
      e.actInitCap,       e.actCut,         e.actCopy,       e.actPaste,        e.actSelectAll, actDeleteLine,
      e.actIndent,        e.actUnIndent,    e.actQuoteBlock, e.actUnquoteBlock, actCommentOut,  actPrettyPrint,
      actFileNew,         actFileOpen,      actFileSave,     actFileSaveAs,     actFileClose,   e.actFilePrint,
      actCompare,         actEMail,         e.actFind,       e.actSearchAgain,  e.actReplace,   e.actGotoLine};
  for (QAction* action : e.actToggleBookmark) actions << action;
  for (QAction* action : e.actGotoBookmark) actions << action;
  actions << e.actClearAllBookmarks << actOracleHelp << actProperties;
  return actions;
}

// Walks from the frame up through its parents, looking for the formatter's dialog by object name.
// Renaming that dialog would silently enable Pretty Print in the editor it holds.
bool TEditorActionList::InFormatterDialog() const {
  for (const QWidget* w = m_frame; w; w = w->parentWidget())
    if (w->objectName() == QLatin1String("dlgPrettyPrint")) return true;
  return false;
}

void TEditorActionList::UpdateActions() {
  if (!m_frame) return;
  Edit->UpdateActions();
  const TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance();
  // Stands in when there is no template, so that each hand-off counts as missing. It is declared
  // ahead of the reference below, which may be bound to it.
  const TEditorHandOffs none{};
  const TEditorHandOffs& handOffs = tpl ? tpl->HandOffs : none;
  // Applies to the commands that change the text. In a read-only editor with all hand-offs
  // present, SQL History and Pretty Print are disabled while Explain Plan and Compare stay
  // enabled.
  const bool writable = !m_frame->GetReadOnly();
  actFileSave->setEnabled(m_frame->GetModified());
  actSqlPlus->setEnabled(bool(handOffs.SqlPlus));
  actExplainPlan->setEnabled(bool(handOffs.ExplainPlan));
  actQueryBuilder->setEnabled(bool(handOffs.QueryBuilder) && writable);
  actQueryBld->setEnabled(bool(handOffs.QueryBld));
  actObjBrowser->setEnabled(bool(handOffs.ObjectBrowser));
  actCodeSnippet->setEnabled(bool(handOffs.CodeSnippets));
  actSqlHistory->setEnabled(bool(handOffs.SqlHistory) && writable);
  // Also off inside the formatter's own dialog, so that the formatter cannot be opened from
  // itself.
  actPrettyPrint->setEnabled(bool(handOffs.PrettyPrint) && writable && !InFormatterDialog());
  actCompare->setEnabled(bool(handOffs.Compare));
  actOracleHelp->setEnabled(bool(handOffs.OracleHelp));
  actCommentOut->setEnabled(m_frame->SyntaxMemo->hasSelectedText() && writable);
  mnuTrimSortLines->setEnabled(m_frame->SyntaxMemo->hasSelectedText() && writable);
}

void TEditorActionList::BuildMenu() {
  const TEditorActions& e = *Edit;
  pmEditor = new QMenu(m_frame);
  pmEditor->setObjectName(QStringLiteral("pmEditor"));
  // Adds one submenu; a null item in the list stands for a separator.
  auto sub = [this](const QString& title, const QList<QAction*>& items) {
    QMenu* menu = pmEditor->addMenu(title);
    for (QAction* item : items) {
      if (item) menu->addAction(item);
      else menu->addSeparator();
    }
    return menu;
  };
  sub(QStringLiteral("&File"), {actFileNew, actFileOpen, nullptr, actFileSave, actFileSaveAs, nullptr, actFileClose,
                                nullptr, actCompare, actEMail, nullptr, e.actFilePrint});
  sub(QStringLiteral("Query"),
      {actExecute, actExecuteScript, actSqlPlus, actBreakExecution, actExplainPlan, e.actResetBgColor, nullptr,
       actQueryBuilder, actQueryBld, actProfiler, actObjBrowser, actCodeSnippet, nullptr, actDescribe,
       actColumnsDropdown, nullptr, actSqlHistory, mnuShowSqlResult});
  sub(QStringLiteral("&Edit"),
      {e.actUndo, e.actRedo, nullptr, e.actCut, e.actCopy, e.actPaste, nullptr, e.actSelectAll, actDeleteLine});
  // Kept in a variable because the bookmark submenus are added to it below.
  QMenu* search = sub(QStringLiteral("&Search"), {actOracleHelp, nullptr, e.actFind, e.actSearchAgain, e.actReplace,
                                                  nullptr, e.actGotoLine, nullptr, e.actToggleBookmark[0]});
  QMenu* toggles = search->addMenu(QStringLiteral("Toggle Bookmarks 1..9"));
  search->addSeparator();
  search->addAction(e.actGotoBookmark[0]);
  QMenu* gotos = search->addMenu(QStringLiteral("Goto Bookmarks 1..9"));
  // Starts at 1: bookmark 0 sits directly in the Search menu, the others in the two nested menus.
  for (int n = 1; n < TEditorActions::kBookmarks; ++n) {
    toggles->addAction(e.actToggleBookmark[size_t(n)]);
    gotos->addAction(e.actGotoBookmark[size_t(n)]);
  }
  search->addSeparator();
  search->addAction(e.actClearAllBookmarks);
  // Entries made by MenuEntry show a menu wording of their own, while the shared action keeps its
  // caption elsewhere.
  sub(QStringLiteral("&Format"),
      {actPrettyPrint, nullptr, MenuEntry(e.actUnIndent, QStringLiteral("Decrease Indent"), this),
       MenuEntry(e.actIndent, QStringLiteral("Increase Indent"), this), nullptr, e.actQuoteBlock, e.actUnquoteBlock,
       MenuEntry(actCommentOut, QStringLiteral("Comment block"), this), nullptr, e.actLowerCase, e.actInitCap,
       e.actUpperCase, nullptr, mnuTrimSortLines});
  sub(QStringLiteral("&Options"), {MenuEntry(actProperties, QStringLiteral("&Editor Options ..."), this),
                                   mnuSyntaxHighlighting, mnuLexerProperties, mnuLexerLibrary, mnuKeyMapping});
  // Hand-offs and the read-only state can change without either memo signal the constructor
  // connects, so the states are refreshed whenever the menu opens.
  connect(pmEditor, &QMenu::aboutToShow, this, &TEditorActionList::UpdateActions);
}

// Swaps the action for an entry with the new caption and leaves the action's own text alone. Only
// the direct submenus are searched, not the nested bookmark menus. A second call for the same
// action changes nothing, as the action is no longer in the menu.
void TEditorActionList::SetPopupCaption(QAction* action, const QString& caption) {
  for (QAction* group : pmEditor->actions()) {
    QMenu* menu = group->menu();
    if (!menu || !menu->actions().contains(action)) continue;
    // The entry has no shortcut of its own, so the key text follows a tab, which Qt menus show in
    // the shortcut column: "Store" for actFileSave becomes "Store", tab, "Ctrl+S". It is fixed now
    // and does not follow later shortcut changes.
    const QString keys = action->shortcut().toString(QKeySequence::NativeText);
    QAction* entry = MenuEntry(action, keys.isEmpty() ? caption : caption + QLatin1Char('\t') + keys, this);
    // Inserted before the old action is removed, because that action marks the position.
    menu->insertAction(action, entry);
    menu->removeAction(action);
  }
}

void TEditorActionList::ShowMenu(const QPoint& at) {
  UpdateActions();
  // For a scroll area such as the memo, Qt gives the requested position relative to the viewport,
  // so it is the viewport that maps it to the screen. popup() returns at once, without waiting for
  // a choice.
  pmEditor->popup(m_frame->SyntaxMemo->viewport()->mapToGlobal(at));
}

}  // namespace editor
