// The debugger's run control: start a run, step, run, abort, stop, and the end of a run.
#include "debugger/Main.h"

#include "debugger/Debug.h"
#include "debugger/DebuggerExtras.h"
#include "debugger/Target.h"
#include "editor/frame/Editor.h"
#include "framework/core/Application.h"
#include "framework/core/Hourglass.h"
#include "framework/main/UtilsOracle.h"
#include "platform/Exceptions.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QWidget>

namespace debugger {

namespace {

constexpr int kReasonStarting = 2;
constexpr int kReasonKernelExit = 25;
constexpr int kFlagsStepInto = 44;
constexpr int kFlagsAbort = 8192;
constexpr int kFlagsAnyCall = 12;

int FlagsOfTag(int tag) {
  switch (tag) {
    case 0: return 0;
    case 1: return kFlagsStepInto;
    case 2: return 32;
    case 3: return 512;
    case 4: return kFlagsAbort;
    default: throw platform::EErrorMessage(QStringLiteral("Invalid tag"));
  }
}

}  // namespace

bool TfrmMain::TargetRunning() const { return m_targetThread && m_targetThread->isRunning(); }

void TfrmMain::actContinueClick(int tag) {
  if (m_waiting) {
    // The target runs: only Abort acts, by cancelling the target's call.
    if (tag == 4 && Debugging) CancelRunningTarget();
    return;
  }
  const framework::THourglass busy;
  fraEditor->SetCurrentLine(dmDebug().Runtime.Line - 1);
  for (QAction* action : {actTraceInto, actRun, actStepOver, actTraceOut, actEvaluateModify, actAddWatch,
                          actRemoveWatch, actAddBreakpoint, actToggleBreakpoint, actRemoveBreakpoint})
    action->setEnabled(false);
  int flags = kFlagsStepInto;
  if (!Debugging) {
    StartDebugRun();
  } else {
    flags = FlagsOfTag(tag);
    if (tag == 4) {
      AbortRequested = true;
      m_quietCancelRun = m_runNumber;
    }
  }
  // An Abort that came while the target ran may find it stopped at its next event: it goes on
  // with the abort flags until the target has ended.
  auto goOn = [this] {
    const int reason = dmDebug().Reason;
    return reason == kReasonStarting || (AbortRequested && reason > 0 && reason != kReasonKernelExit);
  };
  do {
    ContinueRun(flags);
  } while (Debugging && goOn());
  Backtrace.clear();
  lbBacktrace->clear();
  if (dmDebug().Reason == kReasonKernelExit) {
    for (int i = 0; i < lbWatches->count() && i < int(Watches.size()); ++i)
      lbWatches->item(i)->setText(Watches[size_t(i)].Name + QStringLiteral(": [process not accessible]"));
    fraEditor->SetCurrentLine(-1);
    ClearBreakpointMarks(*fraEditor);
  } else if (Debugging) {
    FillBacktrace();
    RefreshWatches();
    FillBreakpoints();
    QStringList output;
    dmDebug().FetchDbmsOutput(output);
    for (const QString& line : output) MemoDbmsOutput->appendPlainText(line);
    Displayed = dmDebug().Runtime;
    ShowProgram(Displayed, true);
    MarkBreakpoints(Displayed);
    UpdateDebugActions();
    fraEditor->update();
  }
}

void TfrmMain::StartDebugRun() {
  Debugging = true;
  AbortRequested = false;
  UpdateDebugActions();
  SetEditorReadOnly(*fraEditor, true);
  dmTarget().qyTarget.setText(fraEditor->GetText());
  // From here on the editor shows the run's programs; the script's file waits for the run's end.
  m_script = std::make_unique<editor::TFileBinding>(fraEditor->FileBinding());
  fraEditor->Unbind();
  MemoDbmsOutput->clear();
  if (!framework::IsOracle81OrLater())
    MemoDbmsOutput->appendPlainText(
        QStringLiteral("Cannot retrieve server output. This requires Oracle 8i or higher."));
  SetStatusText(QStringLiteral("Run Target"));
  WaitForTargetThread();
  ++m_runNumber;
  m_targetThread = std::make_unique<TTargetThread>(
      this, dmTarget().qyTarget, m_runNumber,
      [this, run = m_runNumber](std::exception_ptr error) { ShowTargetError(run, error); });
  dmDebug().SetDefaultTimeout(2);
  struct TLongTimeout {
    TdmDebug& debug;
    ~TLongTimeout() {
      try {
        debug.SetDefaultTimeout(3600);
      } catch (const std::exception&) {
        // A broken session reports itself on the next call.
      }
    }
  } longTimeout{dmDebug()};
  SetStatusText(QStringLiteral("Synchronize"));
  dmDebug().BreakFlags = kFlagsAnyCall;
  dmDebug().Synchronize();
  // A target whose call has ended already (a block that does not compile) has nothing to show.
  if (dmDebug().Reason > 0 && dmDebug().Reason != kReasonKernelExit) {
    Displayed = dmDebug().Runtime;
    SetStatusText(QStringLiteral("Show Source"));
    ShowProgram(Displayed, true);
    SetStatusText(QStringLiteral("Show Breakpoints"));
    MarkBreakpoints(Displayed);
  }
  UpdateDebugActions();
}

void TfrmMain::ContinueRun(int flags) {
  struct TUpdate {
    TfrmMain* form;
    ~TUpdate() { form->UpdateDebugActions(); }
  } update{this};
  dmDebug().BreakFlags = AbortRequested ? kFlagsAbort : flags;
  if (!Debugging) return;
  if (!TargetRunning()) {
    // The target's call has ended (a block that failed before its first line never stops):
    // continuing would wait for an event that cannot come.
    dmDebug().Reason = kReasonKernelExit;
    dmDebug().Terminated = 1;
    return;
  }
  SetStatusText(QStringLiteral("Continue"));
  dmDebug().Continue();
}

void TfrmMain::StopDebugging() {
  if (!OraSession.connected() || !Debugging) return;
  // The run's cancel is no error, and its end message is handled here, not by the end-of-run handler.
  m_quietCancelRun = m_runNumber;
  ++m_runNumber;
  try {
    if (m_waiting) {
      // The target runs: its call is cancelled, and the waiting call returns with its end.
      SessTarget.breakExecution();
      while (!m_waiting->done) ServeWhileWaiting(*m_waiting, false);
    } else if (dmDebug().Reason != 0 && dmDebug().Reason != kReasonKernelExit) {
      ContinueRun(kFlagsAbort);
    }
    dmTarget().DebugOff();
    dmDebug().Synchronize();
    dmDebug().Continue();
    dmDebug().Detach();
    // The target's call must have returned before its session is committed and closed.
    WaitForTargetThread();
    SessTarget.commit();
    for (dataaccess::Session* session : {&OraSession, &SessTarget}) {
      try {
        session->disconnect();
      } catch (...) {
        framework::TApplication::Instance()->HandleException(std::current_exception());
      }
    }
  } catch (...) {
    framework::TApplication::Instance()->HandleException(std::current_exception());
    WaitForTargetThread();
  }
  // The window shows no run any more, whatever the server said.
  Debugging = false;
  RestoreScript();
  SetEditorReadOnly(*fraEditor, false);
  fraEditor->SetCurrentLine(-1);
  UpdateDebugActions();
}

void TfrmMain::WMTargetFinished(int runNumber) {
  // The end of an earlier run, arriving after a Stop and a new Connect, is not this run's end.
  if (runNumber != m_runNumber) return;
  WaitForTargetThread();
  if (!Debugging) return;
  Debugging = false;
  Backtrace.clear();
  lbBacktrace->clear();
  ClearDebugStatus();
  SetStatusText(QStringLiteral("Debugging completed."));
  dmDebug().BreakFlags = 0;
  UpdateDebugActions();
  RestoreScript();
  SetEditorReadOnly(*fraEditor, false);
  fraEditor->SetCurrentLine(-1);
  ClearBreakpointMarks(*fraEditor);
  // The editor holds the debug target again, and its tab is the one shown.
  {
    const QSignalBlocker blocker(tcSourceCode);
    tcSourceCode->setCurrentIndex(0);
  }
  Displayed.Clear();
  Displayed.SetTypeName(QStringLiteral("ANONYMOUS"));
  if (!SessTarget.connected()) return;
  // What the block wrote after its last stop belongs to this run.
  if (framework::IsOracle81OrLater())
    for (const QString& line : FetchOutputLeft()) MemoDbmsOutput->appendPlainText(line);
  SessTarget.commit();
}

void TfrmMain::WaitForTargetThread() {
  // The thread never waits for this one; events are served meanwhile so the window keeps painting.
  while (m_targetThread && !m_targetThread->wait(QDeadlineTimer(20)))
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  m_targetThread.reset();
}

void TfrmMain::UpdateDebugActions() {
  const bool connected = OraSession.connected();
  const bool same = m_dmDebug && TProgramInfo::SameProgram(dmDebug().Runtime, Displayed);
  actConnect->setEnabled(!Debugging);
  actExit->setEnabled(!Debugging);
  // While the target runs between two stops only Abort acts.
  const bool stopped = !m_runningLook;
  for (QAction* action : {actRun, actTraceInto, actStepOver, actTraceOut}) action->setEnabled(connected && stopped);
  actAbort->setEnabled(connected && Debugging);
  for (QAction* action : {actAddBreakpoint, actRemoveBreakpoint, actToggleBreakpoint, actOpenPlsqlSource,
                          actOpenAnonymous, acrRemoveSourceTabs})
    action->setEnabled(connected && Debugging && stopped);
  const bool inspect = connected && Debugging && stopped && same && dmDebug().Runtime.Namespace != 0;
  for (QAction* action : {actEvaluateModify, actAddWatch, actRemoveWatch}) action->setEnabled(inspect);
}

}  // namespace debugger
