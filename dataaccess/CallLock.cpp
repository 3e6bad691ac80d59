#include "dataaccess/CallLock.h"

namespace dataaccess {

std::uint64_t CallLock::reserve() {
  std::lock_guard guard(m_mutex);
  return m_nextTicket++;
}

void CallLock::lock(std::uint64_t ticket) {
  std::unique_lock guard(m_mutex);
  m_turn.wait(guard, [&] { return m_serving == ticket; });
  m_held = true;
}

void CallLock::unlock() {
  {
    std::lock_guard guard(m_mutex);
    m_held = false;
    ++m_serving;
  }
  m_turn.notify_all();
}

bool CallLock::isBusy() const {
  std::lock_guard guard(m_mutex);
  return m_held || m_nextTicket != m_serving;
}

bool CallLock::isHeld() const {
  std::lock_guard guard(m_mutex);
  return m_held;
}

}  // namespace dataaccess
