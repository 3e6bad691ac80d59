#pragma once
// The main window of the PL/SQL debugger: the editor frame showing the debug target or the
// program the run stands in, the source tabs, call stack, watches, breakpoints and the target's
// server output; the Connect action that sets up the debug and the target session; and the run
// control: start, step, run, abort, stop and the end of a run.
#include "debugger/BrkPoints.h"
#include "debugger/ProgramInfo.h"
#include "debugger/VarWatch.h"
#include "framework/main/AnyEditMain.h"

#include <future>
#include <memory>
#include <optional>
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
struct TFileBinding;
}  // namespace editor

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
  // Empties every status panel and the program header: the debugger's status clearing, also
  // after the editor's Execute with SQL*Plus.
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
  // The target runs between two stops and the window waits for its next event.
  bool WaitingForTarget() const { return m_waiting != nullptr; }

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
  // Shows an error of run `run`'s target block; the cancel of a run the user aborted or stopped
  // is no error.
  void ShowTargetError(int run, std::exception_ptr error);
  // A synchronize or continue call in progress: the target runs meanwhile.
  struct TWaitingCall {
    bool done = false;
    bool gaveUp = false;  // the target's call had ended; the waiting call was broken
  };
  // Runs a call that waits for the target in the background and serves the window's events until
  // it returns; false when it was given up because the target's call ended.
  bool RunWaitingCall(dataaccess::SqlStatement& statement);
  // One round of serving events while `call` waits; user input only with `userInput`.
  void ServeWhileWaiting(TWaitingCall& call, bool userInput);
  bool TargetCallEnded() const;
  // Whether the target's call has ended or ends within a moment (events are served meanwhile).
  bool TargetCallEndsSoon();
  // Abort while the target runs: its call is cancelled.
  void CancelRunningTarget();
  // What the target block wrote after its last stop, read when its call has returned.
  QStringList FetchOutputLeft();
  // Panes and actions while the target runs between two stops: only Abort acts.
  void ShowTargetRunning(bool on);
  void SetEditorText(const QString& text);
  // During a run the editor shows texts that are no file's: the user's script (the target block
  // and the file it came from) is held here and comes back into the editor when the run ends.
  void ShowRunText(const QString& text);
  void RestoreScript();
  // The breakpoint at the 1-based line of the displayed program, or null.
  const TBreakPointInfo* FindBreakpointAtLine(int line) const;

  std::unique_ptr<TdmTarget> m_dmTarget;
  std::unique_ptr<TdmDebug> m_dmDebug;
  std::unique_ptr<TTargetThread> m_targetThread;
  TdlgEvaluateModify* m_dlgEvaluateModify = nullptr;
  TdlgBreakPointProp* m_dlgBreakPointProp = nullptr;
  TdlgOpenSource* m_dlgOpenSource = nullptr;
  int m_runNumber = 0;
  TWaitingCall* m_waiting = nullptr;
  bool m_runningLook = false;
  int m_quietCancelRun = 0;
  // The output read of FetchOutputLeft while the debug session runs it through.
  std::future<QStringList>* m_outputRead = nullptr;
  // A run's end message that came while a waiting call was in progress.
  std::optional<int> m_deferredEnd;
  std::vector<TProgramInfo> m_tabPrograms;  // tab i + 1's program
  std::vector<QLabel*> m_paneHeaders;
  QLabel* m_logoLabel = nullptr;
  QString m_dialogFile;  // the file name both file dialogs start with
  // The file binding of the user's script while a run shows other texts in the editor.
  std::unique_ptr<editor::TFileBinding> m_script;
  bool m_editorInitialized = false;
  bool m_shownOnce = false;
};

}  // namespace debugger
