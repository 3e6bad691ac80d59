#pragma once
// Ctrl+C during `localdb run`: the statement running is broken (it fails with ORA-01013, as
// OCIBreak makes it) and the run stops, so that its work can be rolled back.
#include <atomic>
#include <csignal>
#include <thread>

namespace localdb {
class Session;
}

namespace localdb::tool {

class InterruptWatch {
 public:
  // From now on SIGINT no longer ends the process but breaks session's call.
  explicit InterruptWatch(Session& session);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Set once Ctrl+C was pressed.
  const std::atomic<bool>& Interrupted() const { return interrupted_; }

 private:
  void Watch();

  Session& session_;
  sigset_t previous_;
  std::atomic<bool> interrupted_{false};
  std::atomic<bool> done_{false};
  std::thread watcher_;
};

}  // namespace localdb::tool
