#pragma once
// The session's worker thread: runs queued calls one after another, each in the turn it reserved
// on the session's call lock when it was queued.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace dataaccess {

class SessionWorker {
public:
  SessionWorker();
  // Waits for the queued jobs to end.
  ~SessionWorker();
  SessionWorker(const SessionWorker&) = delete;
  SessionWorker& operator=(const SessionWorker&) = delete;

  // `job` receives the reserved ticket and must take the call lock with it (or release the turn).
  void post(std::uint64_t ticket, std::function<void(std::uint64_t)> job);

private:
  void loop();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::pair<std::uint64_t, std::function<void(std::uint64_t)>>> m_jobs;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace dataaccess
