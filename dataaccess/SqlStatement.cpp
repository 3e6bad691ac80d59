#include "dataaccess/SqlStatement.h"

#include "dataaccess/BackgroundRun.h"
#include "dataaccess/Errors.h"

namespace dataaccess {

struct RunState {
  std::shared_ptr<BackgroundRun> run;
  QObject poster;  // lives in the thread that started the run; completion events go there
};

SqlStatement::~SqlStatement() {
  if (m_run && m_run->run) m_run->run->wait();
  releaseServerState();
}

void SqlStatement::releaseServerState() noexcept {
  if (m_run && m_run->run && !m_run->run->finished()) {
    if (session()) session()->breakExecution();
    m_run->run->wait();
  }
  m_command.unprepare();
}

QString StoredProcCall::wrap(const QString& call) { return QStringLiteral("begin ") + call + QStringLiteral(" end;"); }

void SqlStatement::prepare() {
  Session& s = requireSession();
  SessionCall call(s);
  m_command.prepare(call, sentText());
}

bool SqlStatement::isExecuting() const { return m_run && m_run->run && !m_run->run->finished(); }

void SqlStatement::waitForCompletion() {
  if (m_run && m_run->run) m_run->run->wait();
}

void SqlStatement::execute() {
  requireSession();
  if (nonBlocking) runInBackground();
  else runBlocking();
}

void SqlStatement::runBlocking() {
  Session& s = requireSession();
  m_rowsProcessed = -1;
  bool started = false;
  try {
    SessionCall call(s);
    const QString sent = sentText();
    if (m_command.needsPrepare(sent)) m_command.prepare(call, sent);
    m_command.trace(s);
    started = true;
    m_rowsProcessed = m_command.execute(call, autoCommit && s.autoCommit());
  } catch (...) {
    if (started && afterExecute) afterExecute(*this, false);
    throw;
  }
  if (afterExecute) afterExecute(*this, true);
}

void SqlStatement::runInBackground() {
  Session& s = requireSession();
  waitForCompletion();
  m_rowsProcessed = -1;
  m_lastError = nullptr;
  auto state = std::make_shared<RunState>();
  m_run = state;
  std::weak_ptr<RunState> weak = state;
  const bool commit = autoCommit && s.autoCommit();
  const QString sent = sentText();
  state->run = BackgroundRun::start(
      s,
      [this, sent, commit, &s](SessionCall& call) {
        if (m_command.needsPrepare(sent)) m_command.prepare(call, sent);
        m_command.trace(s);
        m_rowsProcessed = m_command.execute(call, commit);
      },
      &state->poster,
      [this, weak, &s](bool success) {
        const auto current = weak.lock();
        if (!current || current != m_run) return;  // a completion of an earlier run
        current->run->wait();
        m_lastError = current->run->error();
        if (afterExecute) afterExecute(*this, success);
        else if (!success) s.reportAsyncError(m_lastError);
      });
}

}  // namespace dataaccess
