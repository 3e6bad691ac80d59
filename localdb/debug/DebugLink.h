#pragma once
// The meeting point of a target session and the debug session attached to it. The target's thread
// suspends here (holding no lock the debug session needs) and serves the debug session's requests
// while it waits; the debug session's thread posts requests, resumes the target with break flags
// and waits for its next event. Every wait is on one condition variable with a deadline; the debug
// session's waits also end when its call is broken.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "localdb/debug/DebugTypes.h"
#include "localdb/debug/StopView.h"

namespace localdb::debug {

struct Breakpoint {
  int number = 0;
  ProgramId unit;  // namespace, name and owner; line is the breakpoint's line
  int status = 1;  // breakpoint_status_active
};

// Work the debug session has done on the suspended target's thread.
using TargetJob = std::function<void(const StopView&)>;

class DebugLink {
public:
  using Clock = std::chrono::steady_clock;

  // How long a debug-side call waits for the target, and what ends the wait early: a break of the
  // debug session's call, after which the call fails with ORA-01013 and the link is as it was.
  struct WaitLimit {
    Clock::duration timeout;
    std::stop_token broken;
  };

  // targetTimeout: how long a suspended target waits for its debugger before it runs on.
  DebugLink(std::string id, std::string targetUser, Clock::duration targetTimeout);
  DebugLink(const DebugLink&) = delete;
  DebugLink& operator=(const DebugLink&) = delete;

  const std::string& Id() const { return id_; }
  const std::string& TargetUser() const { return targetUser_; }

  // Target side, on the target session's thread.
  void SetArmed(bool armed);
  void TargetGone();
  // True while a debugger is attached to the armed target.
  bool Active();
  void CallStarts();
  // The target's top-level call ended: the debugger learns it as reason 25, terminated 1.
  void CallEnds();
  // Suspends with info until the debugger resumes: the break flags to go on with, or nothing when
  // the debugger went away or the target-side timeout expired (the call then runs on unobserved).
  // serve runs a job the debugger posts while the target waits.
  std::optional<int> Suspend(const RuntimeInfo& info, const std::function<void(const TargetJob&)>& serve);
  // The number of the active breakpoint at program's line, or 0.
  int BreakpointAt(const ProgramId& program, uint32_t line);

  // Debug side, on the debug session's thread. Results are DBMS_DEBUG result codes.
  bool Attach(const void* debugger);  // false when another debugger is attached
  void Detach(const void* debugger);
  bool AttachedBy(const void* debugger);
  bool Gone();
  int Synchronize(RuntimeInfo& info, const WaitLimit& limit);
  int Continue(int flags, RuntimeInfo& info, const WaitLimit& limit);
  // Runs job on the suspended target's thread and waits for it: 27 when the target is not
  // suspended, 31 when it does not answer in time.
  int OnTarget(TargetJob job, const WaitLimit& limit);
  int SetBreakpoint(const ProgramId& unit);  // the new breakpoint's number (the lowest free one)
  bool DeleteBreakpoint(int number);
  std::vector<Breakpoint> Breakpoints();

private:
  struct Job {
    TargetJob run;
    bool taken = false;
    bool done = false;
  };
  // A waiting debugger returns at once once the target is gone, or disarmed with no call running.
  bool Finished() const { return gone_ || (!armed_ && !callRunning_); }
  static RuntimeInfo FinishedInfo();
  void ServeJob(std::unique_lock<std::mutex>& lock, const std::function<void(const TargetJob&)>& serve);
  // The debug side's wait: true once ready() holds, false at the deadline; ORA-01013 when broken.
  template <typename Ready>
  bool WaitFor(std::unique_lock<std::mutex>& lock, Clock::time_point deadline, const std::stop_token& broken,
               Ready ready);
  // Hands over the next event (or the end of the target's run) once there is one.
  int AwaitEvent(std::unique_lock<std::mutex>& lock, RuntimeInfo& info, Clock::time_point deadline,
                 const std::stop_token& broken);

  const std::string id_;
  const std::string targetUser_;
  const Clock::duration targetTimeout_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  bool armed_ = false;
  bool gone_ = false;
  bool callRunning_ = false;
  const void* debugger_ = nullptr;
  bool suspended_ = false;
  RuntimeInfo event_;
  bool eventPending_ = false;
  std::optional<int> resume_;
  std::shared_ptr<Job> job_;
  std::map<int, Breakpoint> breakpoints_;
};

}  // namespace localdb::debug
