#include "dataaccess/BackgroundRun.h"

#include "dataaccess/Session.h"

#include <QMetaObject>
#include <QPointer>

namespace dataaccess {

bool BackgroundRun::finished() const {
  std::lock_guard guard(m_mutex);
  return m_finished;
}

void BackgroundRun::wait() const {
  std::unique_lock guard(m_mutex);
  m_done.wait(guard, [&] { return m_finished; });
}

bool BackgroundRun::waitFor(std::chrono::milliseconds limit) const {
  std::unique_lock guard(m_mutex);
  return m_done.wait_for(guard, limit, [&] { return m_finished; });
}

std::exception_ptr BackgroundRun::error() const {
  std::lock_guard guard(m_mutex);
  return m_error;
}

void BackgroundRun::finish(std::exception_ptr error) {
  {
    std::lock_guard guard(m_mutex);
    m_error = std::move(error);
    m_finished = true;
  }
  m_done.notify_all();
}

std::shared_ptr<BackgroundRun> BackgroundRun::start(Session& session, std::function<void(SessionCall&)> work,
                                                    QObject* context, std::function<void(bool)> completed) {
  auto run = std::make_shared<BackgroundRun>();
  QPointer<QObject> target(context);
  session.runInBackground(
      [run, &session, work = std::move(work), target, completed = std::move(completed)](std::uint64_t ticket) {
        std::exception_ptr error;
        try {
          SessionCall call(session, ticket);
          work(call);
        } catch (...) {
          error = std::current_exception();
        }
        const bool success = !error;
        if (target)
          QMetaObject::invokeMethod(
              target.data(), [completed, success] { completed(success); }, Qt::QueuedConnection);
        run->finish(std::move(error));
      });
  return run;
}

}  // namespace dataaccess
