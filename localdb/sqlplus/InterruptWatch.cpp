#include "localdb/sqlplus/InterruptWatch.h"

#include <pthread.h>

#include <ctime>

namespace localdb::sqlplus {

namespace {

sigset_t InterruptSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt) : onInterrupt_(std::move(onInterrupt)) {
  // Blocked here, the signal stays pending until the watcher takes it with sigtimedwait.
  const sigset_t set = InterruptSignal();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
  watcher_ = std::thread([this] { Watch(); });
}

InterruptWatch::~InterruptWatch() {
  done_ = true;
  watcher_.join();
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void InterruptWatch::Watch() {
  const sigset_t set = InterruptSignal();
  const timespec poll{0, 100'000'000};
  while (!done_) {
    if (sigtimedwait(&set, nullptr, &poll) != SIGINT) continue;
    interrupted_ = true;
    onInterrupt_();
  }
}

}  // namespace localdb::sqlplus
