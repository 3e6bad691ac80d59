#pragma once
// The state of one non-blocking run: whether it has ended, its failure, and the id that lets a
// component drop completion events of runs it no longer belongs to.
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace dataaccess {

class Session;

class BackgroundRun {
public:
  bool finished() const;
  void wait() const;
  // Waits at most `limit`; true when the run has ended.
  bool waitFor(std::chrono::milliseconds limit) const;
  std::exception_ptr error() const;

  // Runs `work` on the session's worker inside a call; when it has ended, `completed(success)` is
  // posted to `context`'s thread (dropped when `context` is gone). The completion is posted just
  // before the run counts as finished, so the owner may destroy `context` once wait() returns;
  // a completion handler calls wait() before it reads error().
  static std::shared_ptr<BackgroundRun> start(Session& session, std::function<void(class SessionCall&)> work,
                                              QObject* context, std::function<void(bool)> completed);

private:
  void finish(std::exception_ptr error);

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_done;
  bool m_finished = false;
  std::exception_ptr m_error;
};

}  // namespace dataaccess
