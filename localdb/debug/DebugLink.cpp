#include "localdb/debug/DebugLink.h"

#include "localdb/engine/DbError.h"

namespace localdb::debug {

DebugLink::DebugLink(std::string id, std::string targetUser, Clock::duration targetTimeout)
    : id_(std::move(id)), targetUser_(std::move(targetUser)), targetTimeout_(targetTimeout) {}

RuntimeInfo DebugLink::FinishedInfo() {
  RuntimeInfo info;
  info.reason = reason::kKernelExit;
  info.terminated = 1;
  return info;
}

void DebugLink::SetArmed(bool armed) {
  std::lock_guard lock(mutex_);
  armed_ = armed;
  changed_.notify_all();
}

void DebugLink::TargetGone() {
  std::lock_guard lock(mutex_);
  gone_ = true;
  armed_ = false;
  changed_.notify_all();
}

bool DebugLink::Active() {
  std::lock_guard lock(mutex_);
  return debugger_ && armed_;
}

void DebugLink::CallStarts() {
  std::lock_guard lock(mutex_);
  callRunning_ = true;
}

void DebugLink::CallEnds() {
  std::lock_guard lock(mutex_);
  callRunning_ = false;
  suspended_ = false;
  resume_.reset();
  if (debugger_) {
    event_ = FinishedInfo();
    eventPending_ = true;
  }
  changed_.notify_all();
}

void DebugLink::ServeJob(std::unique_lock<std::mutex>& lock, const std::function<void(const TargetJob&)>& serve) {
  std::shared_ptr<Job> job = job_;
  job->taken = true;
  lock.unlock();
  serve(job->run);
  lock.lock();
  job->done = true;
  changed_.notify_all();
}

std::optional<int> DebugLink::Suspend(const RuntimeInfo& info, const std::function<void(const TargetJob&)>& serve) {
  std::unique_lock lock(mutex_);
  if (!debugger_ || !armed_) return std::nullopt;
  event_ = info;
  eventPending_ = true;
  suspended_ = true;
  resume_.reset();
  changed_.notify_all();
  const Clock::time_point deadline = Clock::now() + targetTimeout_;
  for (;;) {
    if (job_ && !job_->taken) {
      ServeJob(lock, serve);
      continue;
    }
    if (resume_) {
      const int flags = *resume_;
      resume_.reset();
      suspended_ = false;
      return flags;
    }
    if (!debugger_ || Clock::now() >= deadline) {
      suspended_ = false;
      eventPending_ = false;
      return std::nullopt;
    }
    changed_.wait_until(lock, deadline);
  }
}

int DebugLink::BreakpointAt(const ProgramId& program, uint32_t line) {
  std::lock_guard lock(mutex_);
  for (const auto& [number, b] : breakpoints_)
    if (b.unit.line == line && b.unit.SameUnit(program) && (b.status & 1)) return number;
  return 0;
}

bool DebugLink::Attach(const void* debugger) {
  std::lock_guard lock(mutex_);
  if (gone_ || (debugger_ && debugger_ != debugger)) return false;
  debugger_ = debugger;
  eventPending_ = false;
  return true;
}

void DebugLink::Detach(const void* debugger) {
  std::lock_guard lock(mutex_);
  if (debugger_ != debugger) return;
  debugger_ = nullptr;
  breakpoints_.clear();
  eventPending_ = false;
  changed_.notify_all();
}

bool DebugLink::AttachedBy(const void* debugger) {
  std::lock_guard lock(mutex_);
  return debugger_ == debugger;
}

bool DebugLink::Gone() {
  std::lock_guard lock(mutex_);
  return gone_;
}

template <typename Ready>
bool DebugLink::WaitFor(std::unique_lock<std::mutex>& lock, Clock::time_point deadline, const std::stop_token& broken,
                        Ready ready) {
  if (changed_.wait_until(lock, broken, deadline, ready)) return true;
  if (broken.stop_requested()) throw DbError(1013);
  return false;
}

int DebugLink::AwaitEvent(std::unique_lock<std::mutex>& lock, RuntimeInfo& info, Clock::time_point deadline,
                          const std::stop_token& broken) {
  if (!WaitFor(lock, deadline, broken, [this] { return eventPending_ || Finished(); })) return result::kTimeout;
  info = eventPending_ ? event_ : FinishedInfo();
  eventPending_ = false;
  return result::kSuccess;
}

int DebugLink::Synchronize(RuntimeInfo& info, const WaitLimit& limit) {
  std::unique_lock lock(mutex_);
  return AwaitEvent(lock, info, Clock::now() + limit.timeout, limit.broken);
}

int DebugLink::Continue(int flags, RuntimeInfo& info, const WaitLimit& limit) {
  std::unique_lock lock(mutex_);
  const Clock::time_point deadline = Clock::now() + limit.timeout;
  // A target that is armed but not yet suspended: its first event comes first.
  auto resumable = [this] { return suspended_ && !resume_; };
  auto ended = [this] { return (eventPending_ && event_.terminated) || Finished(); };
  if (!WaitFor(lock, deadline, limit.broken, [&] { return resumable() || ended(); })) return result::kTimeout;
  if (!resumable()) {
    if (eventPending_ && event_.terminated) {
      eventPending_ = false;
      info = event_;
    } else {
      info = FinishedInfo();
    }
    return result::kSuccess;
  }
  eventPending_ = false;
  resume_ = flags;
  changed_.notify_all();
  return AwaitEvent(lock, info, deadline, limit.broken);
}

int DebugLink::OnTarget(TargetJob run, const WaitLimit& limit) {
  std::unique_lock lock(mutex_);
  if (!suspended_ || resume_ || job_) return result::kDeferred;
  auto job = std::make_shared<Job>();
  job->run = std::move(run);
  job_ = job;
  changed_.notify_all();
  // The job is withdrawn however the wait ends (one the target has taken runs to its end there).
  struct Withdraw {
    std::shared_ptr<Job>& posted;
    ~Withdraw() { posted.reset(); }
  } withdraw{job_};
  WaitFor(lock, Clock::now() + limit.timeout, limit.broken,
          [&] { return job->done || gone_ || (!suspended_ && !job->taken); });
  if (job->done) return result::kSuccess;
  return job->taken ? result::kTimeout : result::kDeferred;
}

int DebugLink::SetBreakpoint(const ProgramId& unit) {
  std::lock_guard lock(mutex_);
  int number = 1;
  while (breakpoints_.count(number)) ++number;
  breakpoints_[number] = Breakpoint{number, unit, 1};
  return number;
}

bool DebugLink::DeleteBreakpoint(int number) {
  std::lock_guard lock(mutex_);
  return breakpoints_.erase(number) > 0;
}

std::vector<Breakpoint> DebugLink::Breakpoints() {
  std::lock_guard lock(mutex_);
  std::vector<Breakpoint> all;
  for (const auto& [number, b] : breakpoints_) all.push_back(b);
  return all;
}

}  // namespace localdb::debug
