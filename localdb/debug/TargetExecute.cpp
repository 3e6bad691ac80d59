// DBMS_DEBUG.EXECUTE: a block run inside the suspended target session, on the target's thread,
// in its global context (its package state, DBMS_OUTPUT buffer and transaction).
#include "localdb/debug/DebugPackage.h"
#include "localdb/engine/DbError.h"
#include "localdb/values/ServerError.h"

namespace localdb::debug {

using plsql::Datum;
using plsql::NativeCall;

namespace {

constexpr size_t kMaxResults = 32767;

struct Outcome {
  std::string error;  // "ORA-nnnnn: ..." when the block failed
  std::vector<Value> results;
};

void RunInTarget(const StopView& view, const std::string& what, bool bindResults, Outcome& outcome) {
  try {
    Session& target = view.TargetSession();
    std::unique_ptr<PreparedStatement> statement = target.Prepare(what);
    if (bindResults) statement->SetBindArrays({{"1", BindArray{{}, kMaxResults}}});
    BindValues binds;
    for (const std::string& name : statement->BindNames()) binds[name] = Value::Null();
    target.Run(*statement, binds);
    if (const BindArrays* out = statement->OutBindArrays(); bindResults && out && out->count("1"))
      outcome.results = out->at("1").elements;
  } catch (const ServerError& e) {
    outcome.error = ora::FormatError(e.Code(), e.Message());
  }
}

}  // namespace

void DebugPackage::Execute(const NativeCall& call) {
  const std::string what = call.Value(0, "WHAT").IsText() ? call.Value(0, "WHAT").AsText() : std::string();
  const Datum bind = call.Value(2, "BIND_RESULTS");
  const bool bindResults = bind.IsNumber() && bind.AsDouble() != 0;
  auto outcome = std::make_shared<Outcome>();
  const int code =
      Attached().OnTarget([=](const StopView& view) { RunInTarget(view, what, bindResults, *outcome); }, Limit());
  if (code == result::kDeferred)
    outcome->error = ora::FormatError(20000, "ORU-10603: the target session is not suspended");
  if (code == result::kTimeout)
    outcome->error = ora::FormatError(20000, "ORU-10604: the target session did not answer in time");
  if (outcome->error.empty() && bindResults) {
    Datum results = plsql::DefaultFor(Vc2CollType());
    results.AsCollection().initialized = true;
    for (size_t i = 0; i < outcome->results.size(); ++i)
      results.AsCollection().byInt[static_cast<int64_t>(i) + 1] = Datum::FromValue(outcome->results[i]);
    call.Assign(3, "RESULTS", std::move(results));
  }
  call.Assign(4, "ERRM", outcome->error.empty() ? Datum() : Datum::Text(outcome->error));
}

}  // namespace localdb::debug
