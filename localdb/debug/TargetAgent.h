#pragma once
// The debugger's agent inside a target session: the line hook its PL/SQL runs under while debugging
// is on. It decides where the target stops (the start of a call, breakpoints, the step the debugger
// asked for, a raised exception when it asked for those), suspends it through the link, and serves
// the debugger's requests on the target's own thread, so that the interpreter's state is touched by
// one thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "localdb/debug/DebugLink.h"
#include "localdb/debug/StopView.h"
#include "localdb/plsql/Runtime.h"

namespace localdb::debug {

class TargetAgent : public plsql::LineHook {
public:
  TargetAgent(Session& session, std::shared_ptr<DebugLink> link) : session_(session), link_(std::move(link)) {}

  void BeforeLine(plsql::CallStack& stack) override;
  void ExceptionRaised(plsql::CallStack& stack) override;
  void RunStarts(plsql::FrameAccess& interpreter) override;
  void RunEnds(plsql::FrameAccess& interpreter) override;

  // Runs job with a view of the suspended target; runs started by the job are not debugged.
  void Serve(const TargetJob& job);

private:
  int Decide(const plsql::CallStack& stack, int depth, bool newLine, int& breakpoint);
  // Suspends at stack.back() for why and takes the flags the debugger resumes with: false when it
  // went away. An abort ends the run with ORA-01013.
  bool Stop(const plsql::CallStack& stack, int depth, int why, int breakpoint);

  Session& session_;
  std::shared_ptr<DebugLink> link_;
  std::vector<RunLevel> levels_;
  bool serving_ = false;
  bool started_ = false;
  bool aborting_ = false;
  int stepFlags_ = 0;
  int stepDepth_ = 0;
  int lastDepth_ = 0;
  uint32_t lastLine_ = 0;
};

}  // namespace localdb::debug
