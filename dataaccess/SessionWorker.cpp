#include "dataaccess/SessionWorker.h"

namespace dataaccess {

SessionWorker::SessionWorker() : m_thread([this] { loop(); }) {}

SessionWorker::~SessionWorker() {
  {
    std::lock_guard guard(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void SessionWorker::post(std::uint64_t ticket, std::function<void(std::uint64_t)> job) {
  {
    std::lock_guard guard(m_mutex);
    m_jobs.emplace_back(ticket, std::move(job));
  }
  m_wake.notify_all();
}

void SessionWorker::loop() {
  for (;;) {
    std::pair<std::uint64_t, std::function<void(std::uint64_t)>> job;
    {
      std::unique_lock guard(m_mutex);
      m_wake.wait(guard, [&] { return m_stopping || !m_jobs.empty(); });
      if (m_jobs.empty()) return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    job.second(job.first);
  }
}

}  // namespace dataaccess
