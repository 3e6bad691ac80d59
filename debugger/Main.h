#pragma once
// The main window of the PL/SQL debugger: the editor frame showing the debug target or the
// program the run stands in, the source tabs, call stack, watches, breakpoints and the target's
// server output; the Connect action that sets up the debug and the target session; and the run
// control: start, step, run, abort, stop and the end of a run.
#include "debugger/BrkPoints.h"
#include "debugger/ProgramInfo.h"
#include "debugger/VarWatch.h"
#include "framework/AnyEditMain.h"

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabBar;
class QToolBar;

namespace editor {
class TfraEditor;
}

namespace debugger {

class TdmDebug;
class TdmTarget;
class TdlgBreakPointProp;
class TdlgEvaluateModify;
class TdlgOpenSource;
class TTargetThread;

class TfrmMain : public framework::TfrmAnyEditMain {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The target session's data module and the debug-session engine, made at start-up after the
  // main window and the editor template.
  void CreateDataModules();
  TdmTarget& dmTarget() const { return *m_dmTarget; }
  TdmDebug& dmDebug() const { return *m_dmDebug; }
  // The dialogs: Evaluate/Modify and Breakpoint Properties are made with the data modules and
  // reused; Open PL/SQL Source is made on first use and kept.
  TdlgEvaluateModify& dlgEvaluateModify() const { return *m_dlgEvaluateModify; }
  TdlgBreakPointProp& dlgBreakPointProp() const { return *m_dlgBreakPointProp; }
  TdlgOpenSource& dlgOpenSource();

  // ---- components ----
  dataaccess::Session SessTarget;
  editor::TfraEditor* fraEditor = nullptr;
  QLabel* hdProgramName = nullptr;
  QTabBar* tcSourceCode = nullptr;
  QListWidget* lbWatches = nullptr;
  QListWidget* lbBreakpoints = nullptr;
  QListWidget* lbBacktrace = nullptr;
  QPlainTextEdit* MemoDbmsOutput = nullptr;
  QToolBar* Toolbar = nullptr;
  QAction* actRun = nullptr;
  QAction* actTraceInto = nullptr;
  QAction* actStepOver = nullptr;
  QAction* actTraceOut = nullptr;
  QAction* actAbort = nullptr;
  QAction* actEvaluateModify = nullptr;
  QAction* actAddWatch = nullptr;
  QAction* actRemoveWatch = nullptr;
  QAction* actAddBreakpoint = nullptr;
  QAction* actToggleBreakpoint = nullptr;
  QAction* actRemoveBreakpoint = nullptr;
  QAction* actOpenPlsqlSource = nullptr;
  QAction* actOpenAnonymous = nullptr;
  QAction* acrRemoveSourceTabs = nullptr;
  QAction* actFileOpen = nullptr;
  QAction* actFileSave = nullptr;

  // ---- form state ----
  bool Debugging = false;
  bool AbortRequested = false;
  TProgramInfo Displayed;
  QString DebugSid, TargetSid;
  QString DebugSessionId;
  // The call stack's programs, parallel to lbBacktrace's lines; the breakpoints, to lbBreakpoints'.
  std::vector<TProgramInfo> Backtrace;
  std::vector<TBreakPointInfo> Breakpoints;
  std::vector<TVariableWatch> Watches;

  // ---- the main-window contract ----
  QString GetHelpTopic() const override;
  // Empties the status panels and the program header.
  void ClearDebugStatus();
  // Colours the pane headers by the connection's colour scheme.
  void DrawConnectionHeaders();

  // ---- run control ----
  // The shared handler of Run, Trace into, Step over, Trace out and Abort, told apart by `tag`.
  void actContinueClick(int tag);
  void StartDebugRun();
  void ContinueRun(int flags);
  void StopDebugging();
  void WMTargetFinished(int runNumber);
  void UpdateDebugActions();
  bool TargetRunning() const;

  // ---- the panes ----
  void ShowProgram(const TProgramInfo& program, bool selectTab);
  void MarkBreakpoints(const TProgramInfo& program);
  void ClearSourceTabs();
  void RefreshWatches();
  void FillBacktrace();
  void FillBreakpoints();
  void tcSourceCodeChange(int index);
  // Closes a program's tab; tab 0, the debug target, stays.
  void tcSourceCodeCanClose(int index);
  // The value of the variable under the editor's mouse at byte `position`, as the hover hint shows
  // it; empty for no hint.
  QString GetTokenHint(int position);

  // ---- handlers ----
  void actConnectExecute() override;
  void ShowNotConnected() override;
  void WMStartupConnect();
  void actFileOpenExecute();
  void actFileSaveExecute();
  void actOpenAnonymousExecute();
  void acrRemoveSourceTabsExecute();
  void actAddWatchClick();
  void actRemoveWatchClick();
  void actAddBreakpointClick();
  void actToggleBreakpointClick();
  void actRemoveBreakpointClick();
  void actEvaluateModifyClick();
  void actOpenPlsqlSourceExecute();
  void lbBreakpointsClick(int row);
  void lbBreakpointsDblClick(int row);

  // The default debug target.
  static QString DefaultTarget();

protected:
  framework::TfrmAnyDockable* CreateOutputWindow() override;
  // Debugging needs the server's debug interface, which older servers lack.
  TServerRange SupportedServerVersions() const override { return {{8, 0, 4}, {11, 1, 0}}; }
  void FormShow() override;
  void FormClose() override;
  bool event(QEvent* event) override;

private:
  void CreateActions();
  void CreateMenus();
  void CreatePanes();
  void CreateEditorPopup();
  void CreateTokenHint();
  // Shows `Displayed` with its tab and its breakpoint marks.
  void ShowDisplayed();
  // The 1-based line where the run stands in `program`, 0 when it is not in it.
  int RunLineIn(const TProgramInfo& program) const;
  // The SID of the session through the session view; "undecipherable" when that fails.
  static QString SessionSid(dataaccess::Session& session);
  // Waits (serving events) until the target thread has ended, then forgets it.
  void WaitForTargetThread();
  void ShowTargetError(std::exception_ptr error);
  void SetEditorText(const QString& text);
  // The breakpoint at the 1-based line of the displayed program, or null.
  const TBreakPointInfo* FindBreakpointAtLine(int line) const;

  std::unique_ptr<TdmTarget> m_dmTarget;
  std::unique_ptr<TdmDebug> m_dmDebug;
  std::unique_ptr<TTargetThread> m_targetThread;
  TdlgEvaluateModify* m_dlgEvaluateModify = nullptr;
  TdlgBreakPointProp* m_dlgBreakPointProp = nullptr;
  TdlgOpenSource* m_dlgOpenSource = nullptr;
  int m_runNumber = 0;
  std::vector<TProgramInfo> m_tabPrograms;  // tab i + 1's program
  std::vector<QLabel*> m_paneHeaders;
  QLabel* m_logoLabel = nullptr;
  QString m_dialogFile;  // the file name both file dialogs start with
  bool m_editorInitialized = false;
  bool m_shownOnce = false;
};

}  // namespace debugger
