#pragma once
// The main window of the SQL editor: one editor frame filling the work area, the File, Database
// and recent-file menus, Execute Script, Commit and Rollback (enabled while the session has an
// open transaction), the file named on the command line and files dropped on any window.
#include "framework/AnyEditMain.h"

#include <QPointer>

class QAction;
class QMenu;

namespace dataaccess {
class Field;
}

namespace editor {

class TfraEditor;
class TEditorScriptRun;

class TfrmMain : public framework::TfrmAnyEditMain {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  TfraEditor* fraEditor = nullptr;
  TEditorScriptRun* ScriptRun = nullptr;

  QAction* actFileNew = nullptr;
  QAction* actFileOpen = nullptr;
  QAction* actFileSave = nullptr;
  QAction* actFileSaveAs = nullptr;
  QAction* actDisconnect = nullptr;
  QAction* actExecuteScript = nullptr;
  QAction* actCommit = nullptr;
  QAction* actRollback = nullptr;
  QMenu* mnuReopen = nullptr;
  QMenu* mnuDatabase = nullptr;

  // ---- the main-window contract ----
  // Enables Commit and Rollback while the main session has an open transaction; never raises.
  void UpdateTransactionState() override;
  // The text of LOB and RAW fields in script output and result windows.

  // ---- handlers ----
  void fraEditoractFileNewExecute();
  void fraEditoractFileOpenExecute();
  void fraEditoractFileSaveExecute();
  void fraEditoractFileSaveAsExecute();
  void fraEditoractExecuteScriptExecute();
  void actDisconnectExecute();
  void actCommitExecute();
  void actRollbackExecute();
  void BuildReopenMenu();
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
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateActions();
  void CreateMenus();
  void ShowReadOnlyState();
  void EndTransaction(const QString& sql);
};

}  // namespace editor
