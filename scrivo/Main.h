#pragma once
// The main window of the SQL editor: one editor frame filling the work area under a thin header
// strip in the connection's colours, the menus and the tool bar over the frame's commands, the
// recent-file list, Execute Script, Commit and Rollback (enabled while the session has an open
// transaction), the file named on the command line and files dropped on any window.
#include "framework/AnyEditMain.h"

#include "framework/UtilsOracle.h"

#include <QPointer>

class QAction;
class QFrame;
class QMenu;
class QToolBar;

namespace dataaccess {
class Field;
}

namespace editor {

class TfraEditor;
class TEditorActions;
class TEditorScriptRun;
class TEditorQueryRun;

class TfrmMain : public framework::TfrmAnyEditMain {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  TfraEditor* fraEditor = nullptr;
  TEditorScriptRun* ScriptRun = nullptr;
  TEditorQueryRun* QueryRun = nullptr;
  // The frame's editing commands, shown in the menus and the tool bar.
  TEditorActions* EditorActions = nullptr;
  QFrame* hdHeader = nullptr;
  QToolBar* Toolbar = nullptr;

  QAction* actFileNew = nullptr;
  QAction* actFileOpen = nullptr;
  QAction* actFileSave = nullptr;
  QAction* actFileSaveAs = nullptr;
  QAction* actDisconnect = nullptr;
  QAction* actExecuteQuery = nullptr;
  QAction* actExecuteScript = nullptr;
  QAction* actCommit = nullptr;
  QAction* actRollback = nullptr;
  QAction* actPrinterSetup = nullptr;
  QAction* actCompare = nullptr;
  QMenu* mnuReopen = nullptr;
  QMenu* mnuDatabase = nullptr;
  QMenu* mnuEdit = nullptr;
  QMenu* mnuSearch = nullptr;
  QMenu* mnuFormat = nullptr;
  QMenu* mnuOptions = nullptr;

  // The help page Help | Contents opens.
  QString GetHelpTopic() const override;

  // ---- the main-window contract ----
  // Enables Commit and Rollback while the main session has an open transaction; never raises.
  void UpdateTransactionState() override;
  // The text of LOB and RAW fields in script output and result windows.

  // ---- handlers ----
  void fraEditoractFileNewExecute();
  void fraEditoractFileOpenExecute();
  void fraEditoractFileSaveExecute();
  void fraEditoractFileSaveAsExecute();
  // Execute Query, then a floating result window docks into the bottom panel.
  void fraEditoractExecuteExecute();
  void fraEditoractExecuteScriptExecute();
  void btnPrinterSetupClick();
  void actDisconnectExecute();
  void actCommitExecute();
  void actRollbackExecute();
  void BuildReopenMenu();
  // Makes the file the newest recent file, in the store and in the "&Reopen" menu.
  void RememberFile(const QString& fileName);
  // Opens `fileName` as a recent file or a dropped file (asks first when the text is modified).
  void OpenRecentFile(const QString& fileName);
  void OpenDroppedFile(const QString& fileName);
  void WMOpenCmdLineFile();
  void UpdateCaption();
  // Connects through the connection dialog when the main session is not connected.
  void ConnectIfNeeded();

protected:
  framework::TfrmAnyDockable* CreateOutputWindow() override;
  void FormShow() override;
  void actConnectExecute() override;
  void ShowNotConnected() override;
  void ShowPlainHeader();
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateActions();
  void CreateMenus();
  void CreateEditMenus();
  void CreateToolBar();
  void CreateHeader();
  // Colours the header strip by the connection's colour scheme.
  void UpdateHeader();
  void ShowReadOnlyState();
  void EndTransaction(const QString& sql);

  framework::TTransactionProbe m_transactionProbe{OraSession};
};

}  // namespace editor
