// The debugger's window while the target runs between two stops: the synchronize or continue call
// that waits for the target's next event runs in the background while the window keeps serving
// its events, so it paints, Abort cancels the target's call, and closing the window ends the run.
#include "debugger/Main.h"

#include "dataaccess/Errors.h"
#include "dataaccess/SqlStatement.h"
#include "debugger/Debug.h"
#include "debugger/Target.h"
#include "framework/core/Application.h"
#include "platform/Exceptions.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTabBar>
#include <QTimer>

namespace debugger {

namespace {

// A step that ends this fast never shows the running look: no flicker of panes and actions.
constexpr int kRunningLookAfterMs = 150;
constexpr int kWakeUpMs = 20;
constexpr int kKernelExit = 25;

bool IsCancel(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const dataaccess::OraError& e) {
    return e.code() == 1013;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool TfrmMain::TargetCallEnded() const {
  if (m_outputRead) return m_outputRead->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  return !m_targetThread || m_targetThread->isFinished();
}

bool TfrmMain::RunWaitingCall(dataaccess::SqlStatement& statement) {
  const int run = m_runNumber;
  TWaitingCall call;
  TWaitingCall* const outer = m_waiting;
  m_waiting = &call;
  statement.nonBlocking = true;
  statement.afterExecute = [&call](dataaccess::SqlStatement&, bool) { call.done = true; };
  struct TRestore {
    TfrmMain* form;
    dataaccess::SqlStatement& statement;
    TWaitingCall* outer;
    ~TRestore() {
      statement.waitForCompletion();
      statement.nonBlocking = false;
      statement.afterExecute = nullptr;
      form->m_waiting = outer;
      if (outer) return;
      form->ShowTargetRunning(false);
      // The end of the run, held back while the call waited, is handled now.
      if (form->m_deferredEnd) {
        platform::PostMessage(form, platform::WM_TARGETDONE, *form->m_deferredEnd);
        form->m_deferredEnd.reset();
      }
    }
  } restore{this, statement, outer};
  statement.execute();
  QTimer wakeUp;
  wakeUp.start(kWakeUpMs);
  QElapsedTimer elapsed;
  elapsed.start();
  while (!call.done) {
    if (!m_runningLook && elapsed.elapsed() >= kRunningLookAfterMs) ShowTargetRunning(true);
    ServeWhileWaiting(call, m_runningLook);
  }
  // The run was stopped meanwhile (the window closed, a new Connect): nothing of it is shown.
  if (run != m_runNumber) platform::Abort();
  if (const std::exception_ptr error = statement.lastError()) {
    if (call.gaveUp && IsCancel(error)) return false;
    std::rethrow_exception(error);
  }
  return true;
}

void TfrmMain::ServeWhileWaiting(TWaitingCall& call, bool userInput) {
  // A target whose call has ended sends no more events (a block that failed before its first
  // line never sent one): the waiting call is given up.
  if (!call.gaveUp && TargetCallEnded()) {
    call.gaveUp = true;
    OraSession.breakExecution();
  }
  QCoreApplication::processEvents(userInput ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents
                                            : QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

bool TfrmMain::TargetCallEndsSoon() {
  constexpr int kGraceMs = 2000;
  QElapsedTimer elapsed;
  elapsed.start();
  while (!TargetCallEnded() && elapsed.elapsed() < kGraceMs) {
    if (m_targetThread) m_targetThread->wait(QDeadlineTimer(kWakeUpMs));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  return TargetCallEnded();
}

QStringList TfrmMain::FetchOutputLeft() {
  // The target session is still debugged: each block that reads its buffer stops at its start in
  // the debug session, which lets it run to its end.
  constexpr int kMaxRounds = 40;  // a thousand lines
  constexpr int kMaxContinues = 10;
  QStringList lines;
  for (int round = 0; round < kMaxRounds; ++round) {
    std::future<QStringList> read = std::async(std::launch::async, [this] { return dmTarget().ReadOutputLines(); });
    m_outputRead = &read;
    struct TForget {
      std::future<QStringList>*& read;
      ~TForget() { read = nullptr; }
    } forget{m_outputRead};
    dmDebug().BreakFlags = 0;
    dmDebug().Synchronize();
    for (int i = 0; i < kMaxContinues && dmDebug().Reason != kKernelExit; ++i) dmDebug().Continue();
    while (read.wait_for(std::chrono::milliseconds(kWakeUpMs)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QStringList more = read.get();
    lines << more;
    if (more.size() < TdmTarget::kOutputLinesPerCall) break;
  }
  return lines;
}

void TfrmMain::CancelRunningTarget() {
  AbortRequested = true;
  m_quietCancelRun = m_runNumber;
  SessTarget.breakExecution();
}

void TfrmMain::ShowTargetRunning(bool on) {
  if (m_runningLook == on) return;
  m_runningLook = on;
  for (QWidget* pane : std::initializer_list<QWidget*>{tcSourceCode, lbBacktrace, lbBreakpoints, lbWatches})
    pane->setEnabled(!on);
  if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(on ? Qt::BusyCursor : Qt::WaitCursor);
  UpdateDebugActions();
}

void TfrmMain::ShowTargetError(int run, std::exception_ptr error) {
  // The cancel of a run the user aborted or stopped is no error.
  if (run == m_quietCancelRun && IsCancel(error)) return;
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  framework::TApplication::Instance()->HandleException(error);
}

}  // namespace debugger
