#include "localdb/debug/DebugPackage.h"

#include <functional>
#include <map>
#include <string_view>

#include "localdb/debug/TargetAgent.h"
#include "localdb/engine/DbError.h"
#include "localdb/plsql/FrameAccess.h"
#include "localdb/session/ObjectAccess.h"

namespace localdb::debug {

using plsql::Datum;
using plsql::NativeCall;

namespace {

// SYS.DBMS_DEBUG_VC2COLL: a schema-level type, so a native "package" of its own name declares it.
class Vc2CollPackage : public plsql::NativePackage {
public:
  bool Call(const std::string&, const NativeCall&, Datum&) override { return false; }
  plsql::TypePtr Type(const std::string& name) const override {
    return name == "DBMS_DEBUG_VC2COLL" ? debug::Vc2CollType() : nullptr;
  }
  bool Assign(const std::string&, const Datum&, plsql::FrameAccess&) override { return false; }
};

using Routine = std::function<Datum(DebugPackage&, const NativeCall&)>;

}  // namespace

void AddDebugPackages(SessionOptions& options, std::shared_ptr<DebugDirectory> directory,
                      std::chrono::seconds targetTimeout) {
  options.nativePackages["DBMS_DEBUG"] = [directory, targetTimeout](Session& session) {
    return std::make_shared<DebugPackage>(session, directory, targetTimeout);
  };
  options.nativePackages["DBMS_DEBUG_VC2COLL"] = [](Session&) { return std::make_shared<Vc2CollPackage>(); };
}

DebugPackage::DebugPackage(Session& session, std::shared_ptr<DebugDirectory> directory,
                           std::chrono::seconds targetTimeout)
    : session_(session), directory_(std::move(directory)), targetTimeout_(targetTimeout) {}

DebugPackage::~DebugPackage() {
  DetachSession();
  EndTarget();
}

bool DebugPackage::Call(const std::string& member, const NativeCall& call, Datum& result) {
  if (call.Count() == 0) {
    if (std::optional<int64_t> constant = Constant(member)) return result = Datum::Int(*constant), true;
    if (member == "DEFAULT_TIMEOUT") return result = Datum::Int(defaultTimeout_), true;
  }
  auto code = [](int (DebugPackage::*f)(const NativeCall&)) {
    return Routine([f](DebugPackage& p, const NativeCall& c) { return Datum::Int((p.*f)(c)); });
  };
  auto procedure = [](void (DebugPackage::*f)(const NativeCall&)) {
    return Routine([f](DebugPackage& p, const NativeCall& c) { return (p.*f)(c), Datum(); });
  };
  static const std::map<std::string_view, Routine> routines = {
      {"INITIALIZE", [](DebugPackage& p, const NativeCall& c) { return p.Initialize(c); }},
      {"DEBUG_ON", [](DebugPackage& p, const NativeCall&) { return p.DebugOn(), Datum(); }},
      {"DEBUG_OFF", [](DebugPackage& p, const NativeCall&) { return p.DebugOff(), Datum(); }},
      {"ATTACH_SESSION", procedure(&DebugPackage::AttachSession)},
      {"DETACH_SESSION", [](DebugPackage& p, const NativeCall&) { return p.DetachSession(), Datum(); }},
      {"SYNCHRONIZE", code(&DebugPackage::Synchronize)},
      {"CONTINUE", code(&DebugPackage::Continue)},
      {"SET_BREAKPOINT", code(&DebugPackage::SetBreakpoint)},
      {"DELETE_BREAKPOINT", code(&DebugPackage::DeleteBreakpoint)},
      {"SHOW_BREAKPOINTS", procedure(&DebugPackage::ShowBreakpoints)},
      {"GET_VALUE", code(&DebugPackage::GetValue)},
      {"SET_VALUE", code(&DebugPackage::SetValue)},
      {"PRINT_BACKTRACE", procedure(&DebugPackage::PrintBacktrace)},
      {"SHOW_SOURCE", procedure(&DebugPackage::ShowSource)},
      {"GET_MORE_SOURCE", procedure(&DebugPackage::GetMoreSource)},
      {"EXECUTE", procedure(&DebugPackage::Execute)},
      {"SELF_CHECK", procedure(&DebugPackage::SelfCheck)},
      {"PROBE_VERSION",
       [](DebugPackage&, const NativeCall& c) {
         c.Assign(0, "MAJOR", Datum::Int(2));
         c.Assign(1, "MINOR", Datum::Int(4));
         return Datum();
       }},
  };
  auto it = routines.find(member);
  if (it == routines.end()) return false;
  result = it->second(*this, call);
  return true;
}

plsql::TypePtr DebugPackage::Type(const std::string& name) const { return PackageType(name); }

bool DebugPackage::Assign(const std::string& member, const Datum& value, plsql::FrameAccess& interpreter) {
  if (member != "DEFAULT_TIMEOUT") return false;
  Datum seconds = interpreter.Convert(value, plsql::TypeInfo::Scalar(plsql::TypeInfo::Kind::Integer, "BINARY_INTEGER"));
  defaultTimeout_ = seconds.IsNull() ? 0 : std::max<int64_t>(0, seconds.AsInt());
  return true;
}

Datum DebugPackage::Initialize(const NativeCall& call) {
  if (!HoldsSystemPrivilege(session_, "DEBUG CONNECT SESSION")) throw DbError(1031);
  Datum wanted = call.Value(0, "DEBUG_SESSION_ID");
  std::string id = wanted.IsText() ? wanted.AsText() : std::string();
  EndTarget();
  target_ = directory_->Register(session_.User(), id, targetTimeout_);
  agent_ = std::make_unique<TargetAgent>(session_, target_);
  return Datum::Text(target_->Id());
}

void DebugPackage::DebugOn() {
  if (!target_) throw DbError(20000, "ORU-10600: the session is not initialized for debugging");
  target_->SetArmed(true);
  session_.SetDebugHook(agent_.get());
}

void DebugPackage::DebugOff() {
  if (!target_) return;
  target_->SetArmed(false);
  if (session_.DebugHook() == agent_.get()) session_.SetDebugHook(nullptr);
}

void DebugPackage::EndTarget() {
  if (!target_) return;
  target_->TargetGone();
  directory_->Remove(*target_);
  if (session_.DebugHook() == agent_.get()) session_.SetDebugHook(nullptr);
  retired_.push_back(std::move(agent_));
  target_.reset();
}

}  // namespace localdb::debug
