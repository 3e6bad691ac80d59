#pragma once
// What a debugger sees of a suspended target: its frames, outermost first, across the nested runs
// of the interpreter (a block run from SQL inside the target's call), and its session.
#include <string>
#include <string_view>
#include <vector>

#include "localdb/debug/DebugTypes.h"
#include "localdb/plsql/Runtime.h"

namespace localdb {
class Session;
}

namespace localdb::debug {

// One interpreter run of the target, with its frames and the text it was started with.
struct RunLevel {
  plsql::FrameAccess* interpreter = nullptr;
  plsql::CallStack* stack = nullptr;  // known from the run's first statement on
  std::string_view blockText;
};

class StopView {
public:
  StopView(Session& session, const std::vector<RunLevel>& levels) : session_(session), levels_(levels) {}

  Session& TargetSession() const { return session_; }
  int Depth() const;
  // Frame at depth (1 = outermost) with the interpreter that runs it; null frame when none.
  plsql::Frame* FrameAt(int depth, plsql::FrameAccess** interpreter = nullptr, const RunLevel** level = nullptr) const;
  // Frame number as DBMS_DEBUG takes it: 0 the current frame, n the frame at depth n.
  plsql::Frame* FrameNumber(int frame, plsql::FrameAccess** interpreter) const;
  plsql::FrameAccess& Current() const { return *levels_.back().interpreter; }
  // Entries 1..Depth() of the backtrace.
  std::vector<ProgramId> Backtrace() const;
  // The scope of a package's specification (namespace 1) or body (2) that the target has
  // instantiated; null when it has not.
  plsql::Scope* PackageScope(const ProgramId& package) const;
  // The source the current frame runs, as its lines are numbered (a stored unit as in ALL_SOURCE).
  std::string CurrentSource() const;

private:
  Session& session_;
  const std::vector<RunLevel>& levels_;
};

// The program a frame runs, with its line (a trigger's counted from the first line of its body).
ProgramId ProgramOfFrame(const plsql::Frame& frame);
// How many lines of a trigger's unit come before its body (0 for other units).
uint32_t TriggerLineOffset(const plsql::LoadedUnit& unit);

}  // namespace localdb::debug
