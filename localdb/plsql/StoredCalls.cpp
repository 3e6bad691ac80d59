// Calls of stored procedures and functions and of package members; package state and initialisation.
#include <algorithm>

#include "localdb/plsql/Interpreter.h"
#include "localdb/plsql/OwnerNames.h"
#include "localdb/plsql/SessionUnits.h"
#include "localdb/session/Session.h"

namespace localdb::plsql {

using namespace sqllang;
using namespace sqllang::plsql;

namespace {

// Runs f with text_, the frame stack and the rights set up for code of unit: its owner's, or for
// an invoker-rights unit those in force.
template <typename F>
void InUnit(Session& session, std::string_view& text, CallStack& stack, LoadedUnit& unit, uint32_t line, F&& f) {
  // Empty for an invoker-rights unit. Otherwise it holds the owner's rights until InUnit returns
  // or throws, so all of f runs under them.
  std::optional<Session::DefinerRights> rights;
  if (!unit.invokerRights) rights.emplace(session, unit.ref.owner);
  // The view owns nothing, and the unit's tree has spans into its own text. Text and frame
  // therefore change together and are put back together, on the normal path and in the handler, or
  // the caller's spans would be read against the wrong source.
  const std::string_view saved = text;
  text = unit.text;
  stack.push_back(Frame{unit.qualified, line, &unit.scope, &unit});
  try {
    f();
  } catch (...) {
    stack.pop_back();
    text = saved;
    throw;
  }
  stack.pop_back();
  text = saved;
}

}  // namespace

// One ORA-06512 line for the frame on top of the stack, so it has to be built before that frame is
// popped. A frame without a unit name yields the line number alone.
std::string Interpreter::At(std::uint32_t line) const {
  const std::string& unit = stack_.back().unit;
  return ora::ErrorText(6512, {unit.empty() ? std::string() : "\"" + unit + "\", ", std::to_string(LineInUnit(line))});
}

// Tries the first two parts, then the first three: for A.B.C.D it looks up A.B, then A.B.C, and
// used tells the caller how many parts were consumed. A package that is found but lacks the member
// raises PLS-00302 instead of trying the longer name. On nullptr, used is left as it was.
Variable* Interpreter::PackageVariable(const std::vector<Identifier>& parts, size_t& used) {
  for (size_t n : {size_t{2}, size_t{3}}) {
    if (parts.size() < n) break;
    std::vector<Identifier> name(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n));
    LoadedUnit* unit = nullptr;
    std::string member;
    bool found = false;
    {
      const OwnerNames names(session_, stack_);
      found = names_.Resolve(name, unit, member) && !member.empty();
    }
    if (!found) continue;
    Initialise(*unit);
    Variable* v = unit->scope.FindHere(member);
    if (!v) throw PlsqlError(6550, ora::PlsText(302, {member}));
    used = n;
    return v;
  }
  return nullptr;
}

// Takes the whole name, not a prefix, and returns nullptr where PackageVariable would throw for a
// missing member.
Variable* Interpreter::PackageMember(const std::vector<Identifier>& name) {
  LoadedUnit* unit = nullptr;
  std::string member;
  if (!names_.ResolveCall(name, unit, member) || member.empty()) return nullptr;
  Initialise(*unit);
  return unit->scope.FindHere(member);
}

// Declares the package's specification and body and runs its initialisation section, once.
void Interpreter::Initialise(LoadedUnit& package) {
  // The flag is set before anything runs: declarations or initialisation code that name their own
  // package come back here and must return at once, not start over.
  if (package.initialised) return;
  package.initialised = true;
  InUnit(session_, text_, stack_, package, 1,
         [&] { Declare(As<PackageUnit>(*package.unit).declarations, package.scope); });
  if (!package.body) return;
  LoadedUnit& body = *package.body;
  const Block& block = As<PackageBodyUnit>(*body.unit).body;
  InUnit(session_, text_, stack_, body, block.line, [&] {
    Declare(block.declarations, body.scope);
    stack_.back().scope = &body.scope;
    RunList(block.statements);
  });
}

// Returns false only when the name does not resolve. Once it does, every failure is an exception.
bool Interpreter::CallStored(const std::vector<Identifier>& name, const std::vector<Argument>& args, Datum& result) {
  LoadedUnit* unit = nullptr;
  std::string member;
  {
    const OwnerNames names(session_, stack_);
    if (!names_.ResolveCall(name, unit, member)) return false;
  }
  if (member.empty()) {
    const SubprogramDecl& sub = As<SubprogramUnit>(*unit->unit).subprogram;
    result = CallSubprogram(sub, &unit->scope, args, unit);
    return true;
  }
  Initialise(*unit);
  // PKG.X without arguments may be a variable of the specification, so that is tried before the
  // subprograms. With arguments it can only be a call.
  if (Variable* v = unit->scope.FindHere(member); v && args.empty()) {
    result = v->value;
    return true;
  }
  LoadedUnit* body = unit->body.get();
  if (!body) throw PlsqlError(4067, ora::Message(4067, {"package body \"" + unit->qualified + "\""}));
  auto it = body->scope.subprograms.find(member);
  if (it == body->scope.subprograms.end()) throw PlsqlError(6550, ora::PlsText(302, {member}));
  const SubprogramDecl& sub = ChooseOverload(it->second, args, body->scope);
  if (!sub.body) throw PlsqlError(6550, ora::PlsText(302, {member}));
  // The body's scope is the parent, so the subprogram sees private declarations as well as those
  // of the specification.
  result = CallSubprogram(sub, &body->scope, args, body);
  return true;
}

}  // namespace localdb::plsql
