// The debug session's side of DBMS_DEBUG: attaching, synchronising, continuing, breakpoints, and
// the requests a suspended target serves on its own thread (values, backtrace, source, EXECUTE).
#include <algorithm>

#include "localdb/debug/DebugPackage.h"
#include "localdb/debug/ExecutableLines.h"
#include "localdb/debug/FrameValues.h"
#include "localdb/debug/SourceListing.h"
#include "localdb/engine/DbError.h"
#include "localdb/plsql/FrameAccess.h"
#include "localdb/plsql/StoredUnit.h"
#include "localdb/session/ObjectAccess.h"

namespace localdb::debug {

using plsql::Datum;
using plsql::NativeCall;

namespace {

std::string TextOf(const Datum& d) { return d.IsText() ? d.AsText() : std::string(); }

int IntOf(const Datum& d, int otherwise = 0) { return d.IsNumber() ? static_cast<int>(d.AsDouble()) : otherwise; }

// Runs work on the target and hands back what it computed: the link's code (27, 31) when the
// target did not run it, else the work's own. The work never lets an error reach the target's run.
template <typename Work>
int OnTarget(DebugLink& link, const DebugLink::WaitLimit& limit, Work work) {
  auto outcome = std::make_shared<int>(result::kSuccess);
  const int code = link.OnTarget(
      [outcome, work](const StopView& view) {
        try {
          *outcome = work(view);
        } catch (const std::exception&) {
          *outcome = 28;  // error_exception
        }
      },
      limit);
  return code ? code : *outcome;
}

Datum BreakpointRecord(const Breakpoint& b) {
  const bool anonymous = b.unit.ns == ns::kCursor;
  return Datum::Of(
      plsql::Record{PackageType("BREAKPOINT_INFO"),
                    {Datum::Text(anonymous ? "<ANONYMOUS>" : b.unit.name), Datum::Text(b.unit.owner), Datum(),
                     Datum::Int(b.unit.line), Datum::Int(b.unit.libunitType), Datum::Int(b.status)}});
}

}  // namespace

void DebugPackage::AttachSession(const NativeCall& call) {
  std::shared_ptr<DebugLink> link = directory_->Find(TextOf(call.Value(0, "DEBUG_SESSION_ID")));
  const bool allowed =
      link && link != target_ &&
      ((session_.RightsUser() == link->TargetUser() && HoldsSystemPrivilege(session_, "DEBUG CONNECT SESSION")) ||
       HoldsSystemPrivilege(session_, "DEBUG ANY PROCEDURE"));
  if (!allowed) throw DbError(1031);
  DetachSession();
  if (!link->Attach(this)) throw DbError(1031);
  attached_ = std::move(link);
}

void DebugPackage::DetachSession() {
  if (!attached_) return;
  attached_->Detach(this);
  attached_.reset();
  sourcePieces_.clear();
}

DebugLink& DebugPackage::Attached() {
  if (!attached_ || !attached_->AttachedBy(this))
    throw DbError(20000, "ORU-10601: this session is not attached to a target session");
  return *attached_;
}

int DebugPackage::Synchronize(const NativeCall& call) {
  RuntimeInfo info;
  const int code = Attached().Synchronize(info, Limit());
  if (code == result::kSuccess) call.Assign(0, "RUN_INFO", RuntimeRecord(info));
  return code;
}

int DebugPackage::Continue(const NativeCall& call) {
  RuntimeInfo info;
  const int code = Attached().Continue(IntOf(call.Value(1, "BREAKFLAGS")), info, Limit());
  if (code == result::kSuccess) call.Assign(0, "RUN_INFO", RuntimeRecord(info));
  return code;
}

bool DebugPackage::ProgramExists(ProgramId& program, int fuzzy, int& code) {
  if (program.ns == ns::kCursor) {
    program.name.clear();
    program.owner.clear();
    program.libunitType = 0;
    code = program.line >= 1 ? result::kSuccess : result::kIllegalLine;
    return code == result::kSuccess;
  }
  code = result::kBadHandle;
  if (program.owner.empty()) program.owner = session_.CurrentSchema();
  if (program.owner != Attached().TargetUser() && !HoldsSystemPrivilege(session_, "DEBUG ANY PROCEDURE")) return false;
  std::optional<plsql::StoredRef> ref =
      plsql::FindStoredUnit(session_.Connection(), program.owner, program.name, program.ns);
  if (!ref) return false;
  std::unique_ptr<plsql::LoadedUnit> unit;
  try {
    unit = plsql::LoadStoredUnit(session_.Connection(), *ref);
  } catch (const ServerError&) {
    return false;
  }
  program.owner = ref->owner;
  program.name = ref->name;
  plsql::Frame frame{ref->owner + "." + ref->name, program.line, nullptr, unit.get()};
  program.libunitType = ProgramOfFrame(frame).libunitType;
  std::set<uint32_t> lines;
  for (uint32_t line : ExecutableLines(*unit->unit)) lines.insert(line - TriggerLineOffset(*unit));
  if (!lines.count(program.line) && fuzzy != 0) {
    auto next = lines.lower_bound(program.line);
    if (fuzzy > 0 && next != lines.end()) program.line = *next;
    if (fuzzy < 0 && next != lines.begin()) program.line = *std::prev(next);
  }
  code = lines.count(program.line) ? result::kSuccess : result::kIllegalLine;
  return code == result::kSuccess;
}

int DebugPackage::SetBreakpoint(const NativeCall& call) {
  ProgramId program = ProgramOf(call.Value(0, "PROGRAM"));
  program.line = static_cast<uint32_t>(std::max(0, IntOf(call.Value(1, "LINE#"))));
  int code = result::kSuccess;
  if (!ProgramExists(program, IntOf(call.Value(3, "FUZZY")), code)) return code;
  call.Assign(2, "BREAKPOINT#", Datum::Int(Attached().SetBreakpoint(program)));
  return result::kSuccess;
}

int DebugPackage::DeleteBreakpoint(const NativeCall& call) {
  return Attached().DeleteBreakpoint(IntOf(call.Value(0, "BREAKPOINT"))) ? result::kSuccess : result::kNoSuchBreakpoint;
}

void DebugPackage::ShowBreakpoints(const NativeCall& call) {
  Datum listing = plsql::DefaultFor(PackageType("BREAKPOINT_TABLE"));
  for (const Breakpoint& b : Attached().Breakpoints()) listing.AsCollection().byInt[b.number] = BreakpointRecord(b);
  call.Assign(0, "LISTING", std::move(listing));
}

int DebugPackage::GetValue(const NativeCall& call) {
  const Datum where = call.Value(1, call.Find(1, "HANDLE") ? "HANDLE" : "FRAME#");
  const std::string name = TextOf(call.Value(0, "VARIABLE_NAME"));
  const std::string format = TextOf(call.Value(3, "FORMAT"));
  auto value = std::make_shared<std::string>();
  int code = OnTarget(Attached(), Limit(), [=](const StopView& view) {
    if (where.IsRecord()) {
      plsql::Scope* scope = view.PackageScope(ProgramOf(where));
      if (!scope) return result::kNoSuchObject;
      return ReadVariable(view.Current(), view.TargetSession(), scope, name, format, *value);
    }
    plsql::FrameAccess* interpreter = nullptr;
    plsql::Frame* frame = view.FrameNumber(IntOf(where), &interpreter);
    if (!frame) return result::kBogusFrame;
    return ReadVariable(*interpreter, view.TargetSession(), frame->scope, name, format, *value);
  });
  call.Assign(2, "SCALAR_VALUE", code == result::kSuccess ? Datum::Text(*value) : Datum());
  return code;
}

int DebugPackage::SetValue(const NativeCall& call) {
  const Datum where = call.Value(0, call.Find(0, "HANDLE") ? "HANDLE" : "FRAME#");
  const std::string assignment = TextOf(call.Value(1, "ASSIGNMENT_STATEMENT"));
  return OnTarget(Attached(), Limit(), [=](const StopView& view) {
    if (where.IsRecord()) {
      plsql::Scope* scope = view.PackageScope(ProgramOf(where));
      if (!scope) return result::kNoSuchObject;
      return AssignVariable(view.Current(), view.TargetSession(), scope, assignment);
    }
    plsql::FrameAccess* interpreter = nullptr;
    plsql::Frame* frame = view.FrameNumber(IntOf(where), &interpreter);
    if (!frame) return result::kBogusFrame;
    return AssignVariable(*interpreter, view.TargetSession(), frame->scope, assignment);
  });
}

void DebugPackage::PrintBacktrace(const NativeCall& call) {
  auto frames = std::make_shared<std::vector<ProgramId>>();
  OnTarget(Attached(), Limit(), [frames](const StopView& view) {
    *frames = view.Backtrace();
    return result::kSuccess;
  });
  Datum table = plsql::DefaultFor(PackageType("BACKTRACE_TABLE"));
  for (size_t i = 0; i < frames->size(); ++i)
    table.AsCollection().byInt[static_cast<int64_t>(i) + 1] = ProgramRecord((*frames)[i]);
  call.Assign(0, "BACKTRACE", std::move(table));
}

void DebugPackage::ShowSource(const NativeCall& call) {
  SourceWindow window{static_cast<uint32_t>(std::max(0, IntOf(call.Value(0, "FIRST_LINE"), 1))),
                      static_cast<uint32_t>(std::max(0, IntOf(call.Value(1, "LAST_LINE"), 0))),
                      static_cast<uint32_t>(std::max(0, IntOf(call.Value(2, "WINDOW"), 0))),
                      IntOf(call.Value(3, "PRINT_ARROW")) != 0};
  const size_t pieceLength = static_cast<size_t>(std::max(1, IntOf(call.Value(5, "BUFLEN"), 2000)));
  auto listing = std::make_shared<std::string>();
  OnTarget(Attached(), Limit(), [=](const StopView& view) {
    const plsql::Frame* frame = view.FrameNumber(0, nullptr);
    *listing = SourceListing(view.CurrentSource(), frame ? frame->line : 0, window);
    return result::kSuccess;
  });
  sourcePieces_ = SplitPieces(*listing, pieceLength);
  call.Assign(4, "BUFFER", sourcePieces_.empty() ? Datum() : Datum::Text(sourcePieces_.front()));
  call.Assign(6, "PIECES", Datum::Int(static_cast<int64_t>(sourcePieces_.size())));
}

void DebugPackage::GetMoreSource(const NativeCall& call) {
  const int piece = IntOf(call.Value(2, "PIECE#"));
  const bool known = piece >= 1 && piece <= static_cast<int>(sourcePieces_.size());
  call.Assign(0, "BUFFER", known ? Datum::Text(sourcePieces_[static_cast<size_t>(piece - 1)]) : Datum());
}

void DebugPackage::SelfCheck(const NativeCall&) {
  if (Attached().Gone()) throw DbError(20000, "ORU-10602: the target session has ended");
}

}  // namespace localdb::debug
