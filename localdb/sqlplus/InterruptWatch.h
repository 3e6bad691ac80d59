#pragma once
// Ctrl+C while a script runs: the statement running is broken (it fails with ORA-01013, as
// OCIBreak makes it), and the caller may stop the run, so that its work can be rolled back.
#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace localdb::sqlplus {

class InterruptWatch {
public:
  // From now on SIGINT no longer ends the process but calls onInterrupt (from another thread).
  explicit InterruptWatch(std::function<void()> onInterrupt);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Set once Ctrl+C was pressed.
  const std::atomic<bool>& Interrupted() const { return interrupted_; }

private:
  void Watch();

  std::function<void()> onInterrupt_;
  sigset_t previous_;
  std::atomic<bool> interrupted_{false};
  std::atomic<bool> done_{false};
  std::thread watcher_;
};

}  // namespace localdb::sqlplus
