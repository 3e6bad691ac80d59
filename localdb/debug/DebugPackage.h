#pragma once
// SYS.DBMS_DEBUG, one instance per session. A target session initialises itself and switches
// debugging on; a debug session of the same process attaches to it by the id INITIALIZE returned
// and drives it: synchronise, continue with break flags, breakpoints, values, backtrace, source and
// EXECUTE inside the target. AddDebugPackages registers it (and the SQL type DBMS_DEBUG_VC2COLL)
// for the sessions made with those options.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "localdb/debug/DebugDirectory.h"
#include "localdb/plsql/NativePackage.h"
#include "localdb/session/Session.h"

namespace localdb::debug {

class TargetAgent;

// targetTimeout: how long a suspended target waits for its debugger before it runs on.
void AddDebugPackages(SessionOptions& options, std::shared_ptr<DebugDirectory> directory,
                      std::chrono::seconds targetTimeout = std::chrono::seconds(3600));

class DebugPackage : public plsql::NativePackage {
public:
  DebugPackage(Session& session, std::shared_ptr<DebugDirectory> directory, std::chrono::seconds targetTimeout);
  ~DebugPackage() override;

  bool Call(const std::string& member, const plsql::NativeCall& call, plsql::Datum& result) override;
  plsql::TypePtr Type(const std::string& name) const override;
  bool Assign(const std::string& member, const plsql::Datum& value, plsql::FrameAccess& interpreter) override;

private:
  // Target side (DebugPackage.cpp).
  plsql::Datum Initialize(const plsql::NativeCall& call);
  void DebugOn();
  void DebugOff();
  void EndTarget();

  // Debug side (DebuggerCalls.cpp); results are DBMS_DEBUG result codes.
  void AttachSession(const plsql::NativeCall& call);
  void DetachSession();
  DebugLink& Attached();  // ORA-20000 when this session debugs no target
  int Synchronize(const plsql::NativeCall& call);
  int Continue(const plsql::NativeCall& call);
  int SetBreakpoint(const plsql::NativeCall& call);
  int DeleteBreakpoint(const plsql::NativeCall& call);
  void ShowBreakpoints(const plsql::NativeCall& call);
  int GetValue(const plsql::NativeCall& call);
  int SetValue(const plsql::NativeCall& call);
  void PrintBacktrace(const plsql::NativeCall& call);
  void ShowSource(const plsql::NativeCall& call);
  void GetMoreSource(const plsql::NativeCall& call);
  void Execute(const plsql::NativeCall& call);
  void SelfCheck(const plsql::NativeCall& call);
  // Checks program (and moves its line to an executable one as fuzzy allows): false with code when
  // it cannot take a breakpoint.
  bool ProgramExists(ProgramId& program, int fuzzy, int& code);
  // default_timeout, and a break of this session's call.
  DebugLink::WaitLimit Limit() const { return {std::chrono::seconds(defaultTimeout_), session_.BreakToken()}; }

  Session& session_;
  std::shared_ptr<DebugDirectory> directory_;
  const std::chrono::seconds targetTimeout_;
  int64_t defaultTimeout_ = 3600;
  // As a target: the link the debugger attaches to, and the hook its runs go through.
  std::shared_ptr<DebugLink> target_;
  std::unique_ptr<TargetAgent> agent_;
  std::vector<std::unique_ptr<TargetAgent>> retired_;  // agents of an earlier INITIALIZE a running call may still use
  // As a debugger: the target attached to.
  std::shared_ptr<DebugLink> attached_;
  std::vector<std::string> sourcePieces_;  // the last SHOW_SOURCE listing
};

}  // namespace localdb::debug
