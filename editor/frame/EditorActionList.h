#pragma once
// The commands every editor frame carries ("alEditor") and its context menu ("pmEditor"): file
// handling, execution, the hand-offs to the toolkit's windows and dialogs, editing, search,
// bookmarks, formatting and the customisation dialogs. Host windows show the same actions in
// their menus and may bind an action to a handler of their own (Rebind).
//
// Shortcuts act while the focus is inside the frame, so editors embedded in other windows never
// compete for a key.
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QPoint;

namespace editor {

class TEditorActions;
class TEditorQueryRun;
class TEditorScriptRun;
class TfraEditor;

class TEditorActionList : public QObject {
  Q_OBJECT
public:
  explicit TEditorActionList(TfraEditor* frame);
  ~TEditorActionList() override;

  // A menu entry with a caption of its own that runs `target` and follows its enabled and visible state.
  static QAction* MenuEntry(QAction* target, const QString& caption, QObject* owner);
  // Replaces what `action` does.
  static void Rebind(QAction* action, QObject* context, const std::function<void()>& handler);

  // The parts with their own actions.
  TEditorActions* Edit = nullptr;
  TEditorQueryRun* Query = nullptr;
  TEditorScriptRun* Script = nullptr;

  QAction* actExecute = nullptr;
  QAction* actExecuteScript = nullptr;
  QAction* actSqlPlus = nullptr;
  QAction* actBreakExecution = nullptr;
  QAction* actExplainPlan = nullptr;
  QAction* actQueryBuilder = nullptr;
  QAction* actQueryBld = nullptr;
  QAction* actProfiler = nullptr;
  QAction* actObjBrowser = nullptr;
  QAction* actCodeSnippet = nullptr;
  QAction* actDescribe = nullptr;
  QAction* actColumnsDropdown = nullptr;
  QAction* actSqlHistory = nullptr;
  QAction* actDeleteLine = nullptr;
  QAction* actCommentOut = nullptr;
  QAction* actPrettyPrint = nullptr;
  QAction* actFileNew = nullptr;
  QAction* actFileOpen = nullptr;
  QAction* actFileSave = nullptr;
  QAction* actFileSaveAs = nullptr;
  QAction* actFileClose = nullptr;
  QAction* actCompare = nullptr;
  QAction* actEMail = nullptr;
  QAction* actOracleHelp = nullptr;
  QAction* actProperties = nullptr;
  // Entries of the context menu without an action of the list.
  QAction* mnuShowSqlResult = nullptr;
  QAction* mnuTrimSortLines = nullptr;
  QAction* mnuSyntaxHighlighting = nullptr;
  QAction* mnuLexerProperties = nullptr;
  QAction* mnuLexerLibrary = nullptr;
  QAction* mnuKeyMapping = nullptr;

  QMenu* pmEditor = nullptr;

  // Every action of the list, in the order of its table.
  QList<QAction*> Actions() const;
  // The context menu's entry of `action` reads `caption` (with the action's keys beside it); the
  // menu bar keeps the action's own text.
  void SetPopupCaption(QAction* action, const QString& caption);
  // Takes the keys of the frame's shortcuts from the memo's own key bindings, which would
  // otherwise take them first (the memo binds Ctrl+D, Ctrl+L, Ctrl+Y ... to commands of its own).
  void FreeShortcutKeys();
  // Sets each action's enabled state from the frame's state and the hand-offs the program has.
  void UpdateActions();

  // ---- handlers ----
  void actBreakExecutionExecute();
  void actExplainPlanExecute();
  void actQueryBuilderExecute();
  void actProfilerExecute();
  // Shows the object browser or code-snippet window at the main window's top right.
  void ShowToolWindow(QWidget* window);
  void actSqlHistoryExecute();
  void actCommentOutExecute();
  void actPrettyPrintExecute();
  void actCompareExecute();
  void actEMailExecute();
  void actOracleHelpExecute();
  void actPropertiesExecute();
  void mnuShowSqlResultClick();
  void mnuTrimSortLinesClick();
  void mnuSyntaxHighlightingClick();
  void mnuLexerPropertiesClick();
  void mnuLexerLibraryClick();
  void mnuKeyMappingClick();
  // Inserts `lines` in order at the start of the caret's line.
  void InsertLinesAtCaretLine(const QStringList& lines);

private:
  QAction* Make(const char* name, const QString& caption, void (TEditorActionList::*handler)() = nullptr);
  void CreateActions();
  void CreateFileActions();
  void CreateHandOffActions();
  void BuildMenu();
  void ShowMenu(const QPoint& at);
  bool InFormatterDialog() const;
  void SaveNamedIfModified();

  QPointer<TfraEditor> m_frame;
};

// The lines of `text` (line breaks CR LF, CR or LF), each trimmed, sorted without regard to letter
// case (equal lines keep their order), each followed by a line break.
QString TrimAndSortLines(const QString& text);

}  // namespace editor
