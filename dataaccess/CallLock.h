#pragma once
// One call sequence at a time on a session, served in arrival order (first come, first served).
// A queued call reserves its turn when it is queued and takes the lock when the turn comes.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace dataaccess {

class CallLock {
public:
  void lock() { lock(reserve()); }
  void unlock();
  // A place in the line, taken now; lock(ticket) waits for it.
  std::uint64_t reserve();
  void lock(std::uint64_t ticket);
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
