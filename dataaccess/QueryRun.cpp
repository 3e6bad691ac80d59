// Query: open and execute on the session's worker, the break, and how a run's end reaches the
// thread that started it.
#include "dataaccess/BackgroundRun.h"
#include "dataaccess/Errors.h"
#include "oraerrors/OraErrors.h"
#include "dataaccess/Query.h"

#include <atomic>
#include <mutex>

namespace dataaccess {

namespace {
// A break can reach the server just before the interrupted call starts there; it is sent again
// at this interval until the run has ended.
constexpr std::chrono::milliseconds BreakRepeat{20};

OraError Cancelled() { return OraError::fromCode(ora::kCancelled); }
}  // namespace

// One background run. Written by the worker until the run has finished, read by the owner after.
struct QueryRun {
  std::shared_ptr<BackgroundRun> run;
  QObject poster;  // lives in the thread that started the run; the completion is posted to it
  bool isOpen = false;
  std::vector<Row> rows;
  bool more = false;
  int rowsProcessed = -1;
  // Owner thread only.
  bool settled = false;
  bool delivered = false;
  bool callerReturned = false;
  // The worker holds the session's call between `started` and `ended`; a break is sent only then.
  std::mutex callMutex;
  bool started = false;
  bool ended = false;
  std::atomic<bool> cancelRequested{false};
};

bool Query::isExecuting() const { return m_run && !m_run->run->finished(); }

bool Query::waitForRun(std::chrono::milliseconds limit) const { return !m_run || m_run->run->waitFor(limit); }

void Query::startRun(Session& session, bool isOpen, std::function<void(SessionCall&, QueryRun&)> work) {
  auto state = std::make_shared<QueryRun>();
  state->isOpen = isOpen;
  state->callerReturned = !isOpen;
  m_run = state;
  m_lastError = nullptr;
  QueryRun* run = state.get();  // outlives the job: endRun() waits for it before the state goes
  std::weak_ptr<QueryRun> weak = state;
  state->run = BackgroundRun::start(
      session,
      [run, work = std::move(work)](SessionCall& call) {
        {
          std::lock_guard guard(run->callMutex);
          run->started = true;
        }
        struct Ended {
          QueryRun* run;
          ~Ended() {
            std::lock_guard guard(run->callMutex);
            run->ended = true;
          }
        } ended{run};
        if (run->cancelRequested) throw Cancelled();
        work(call, *run);
      },
      &state->poster,
      [this, weak, &session](bool) {
        const auto current = weak.lock();
        if (!current || current != m_run || current->settled) return;  // a run this query left
        try {
          settleRun();
        } catch (...) {
          session.reportAsyncError(std::current_exception());
        }
      });
}

void Query::openInBackground(Session& session) {
  std::vector<FieldDef> defs;
  {
    SessionCall call(session);
    prepareIn(call);
    if (!isQuery()) throw DataAccessError(QStringLiteral("The statement is not a query"));
    defs = describeIn(call);
  }
  if (!m_explicitFields) setFields(defs);
  m_command.trace(session);
  const bool commit = autoCommit && session.autoCommit();
  const int prefetch = prefetchRows, rowsPerFetch = fetchRows;
  startRun(session, true, [this, defs, commit, prefetch, rowsPerFetch](SessionCall& call, QueryRun& run) {
    m_command.execute(call, commit);
    if (prefetch > 0) m_command.statement().setPrefetch(call, prefetch);
    m_command.statement().define(call, defs, rowsPerFetch);
    run.more = m_command.statement().fetch(call, run.rows);
  });
  setState(DataSetState::Executing);
}

void Query::executeInBackground(Session& session) {
  {
    SessionCall call(session);
    prepareIn(call);
  }
  m_command.trace(session);
  m_rowsProcessed = -1;
  const bool commit = autoCommit && session.autoCommit();
  startRun(session, false,
           [this, commit](SessionCall& call, QueryRun& run) { run.rowsProcessed = m_command.execute(call, commit); });
}

// Owner thread, once the run has finished: takes its rows or failure, then tells afterExecute.
void Query::settleRun() {
  const std::shared_ptr<QueryRun> run = m_run;
  run->run->wait();
  run->settled = true;
  const std::exception_ptr error = run->run->error();
  m_lastError = error;
  if (!run->isOpen) {
    m_rowsProcessed = run->rowsProcessed;
  } else if (error) {
    close();
  } else {
    rows() = std::move(run->rows);
    m_cursorOpen = run->more;
    m_fetchedAll = !run->more;
    rowsArrived();
  }
  run->delivered = true;
  if (afterExecute) afterExecute(*this, !error);
  if (error && run->callerReturned) requireSession().reportAsyncError(error);
}

void Query::awaitExecution() {
  if (m_run && !m_run->settled) settleRun();
}

void Query::openEnded() {
  if (!m_run || !m_run->isOpen || m_run->callerReturned) return;
  const std::shared_ptr<QueryRun> run = m_run;
  if (!run->run->finished()) {
    run->callerReturned = true;
    return;
  }
  if (!run->settled) settleRun();
  run->callerReturned = true;
  if (const std::exception_ptr error = run->run->error()) std::rethrow_exception(error);
}

void Query::breakExec() {
  if (!m_run || m_run->run->finished()) return;
  QueryRun& run = *m_run;
  run.cancelRequested = true;
  do {
    std::lock_guard guard(run.callMutex);
    if (run.started && !run.ended && session()) session()->breakExecution();
  } while (!run.run->waitFor(BreakRepeat));
}

// Leaves the current run: an open still executing is broken, any other is waited for; a completion
// that has not been delivered yet is dropped.
void Query::endRun() noexcept {
  if (!m_run) return;
  if (m_run->isOpen && !m_run->run->finished()) breakExec();
  m_run->run->wait();
  m_run->settled = true;
}

}  // namespace dataaccess
