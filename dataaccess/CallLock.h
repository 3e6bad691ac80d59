#pragma once
// One call sequence at a time on a session, served in arrival order (first come, first served).
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace dataaccess {

class CallLock {
public:
  void lock();
  void unlock();
  // A call holds the lock or waits for it.
  bool isBusy() const;
  // A call holds the lock.
  bool isHeld() const;

private:
  mutable std::mutex m_mutex;
  std::condition_variable m_turn;
  std::uint64_t m_nextTicket = 0;
  std::uint64_t m_serving = 0;
  bool m_held = false;
};

}  // namespace dataaccess
