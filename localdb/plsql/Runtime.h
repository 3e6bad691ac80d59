#pragma once
// The run-time environment of PL/SQL code: variables in lexical scopes, the frames of the call
// stack, and the hook a debugger attaches to stop before each statement.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "localdb/plsql/Datum.h"
#include "localdb/plsql/FrameAccess.h"
#include "sqllang/AstPlsqlCode.h"

namespace localdb {
class Session;
}

namespace localdb::plsql {

struct LoadedUnit;

struct Variable {
  std::string name;
  TypePtr type;
  Datum value;
  bool constant = false;
  bool notNull = false;
};

// An exception name in scope: a predefined or EXCEPTION_INIT code, or a user exception's identity.
struct ExceptionDef {
  int code = 6510;
  const void* id = nullptr;  // the declaration; null for names bound to a code
};

// Where an assignment stores: a variable, a field or element of one, or a host bind.
struct Target {
  Datum* datum = nullptr;
  TypePtr type;
  Variable* variable = nullptr;
  std::string bindName;  // host bind target
};

// (Its members are made and ended where CursorRows is defined: Runtime.h needs no SQL.)
struct CursorState {
  CursorState();
  ~CursorState();
  CursorState(CursorState&&) noexcept;
  CursorState& operator=(CursorState&&) noexcept;

  const sqllang::plsql::CursorDecl* decl = nullptr;
  std::unique_ptr<class CursorRows> rows;
  class CursorRows* looping = nullptr;  // the rows of a cursor FOR loop over it, while it runs
  int64_t rowCount = 0;
  int found = -1;  // -1 before the first fetch, else 0/1
};

// One block's declarations. parent is the lexically enclosing scope.
struct Scope {
  Scope* parent = nullptr;
  // Set by the interpreter that entered it, unique among its scopes (0: none set): what it resolved
  // in this scope it may use again while the scope with that number is entered.
  std::uint64_t serial = 0;
  std::vector<std::unique_ptr<Variable>> variables;
  std::map<std::string, TypePtr> types;
  std::map<std::string, ExceptionDef> exceptions;
  // Each name's overloads in order of declaration (a forward declaration gives way to its body).
  std::map<std::string, std::vector<const sqllang::plsql::SubprogramDecl*>> subprograms;
  std::map<std::string, CursorState> cursors;
  std::vector<std::string> labels;
  // PRAGMA AUTONOMOUS_TRANSACTION: the unit's body runs as a transaction of its own.
  bool autonomous = false;

  Variable* FindHere(const std::string& name) const {
    // Names are mostly short: the first character settles most comparisons.
    const size_t size = name.size();
    for (const auto& v : variables)
      if (v->name.size() == size && (size == 0 || (v->name[0] == name[0] && v->name == name))) return v.get();
    return nullptr;
  }
  // name in this scope or an enclosing one; null when undeclared.
  Variable* Find(const std::string& name) const {
    for (const Scope* s = this; s; s = s->parent)
      if (Variable* v = s->FindHere(name)) return v;
    return nullptr;
  }
  Variable& Add(std::string name, TypePtr type) {
    variables.push_back(std::make_unique<Variable>(Variable{std::move(name), std::move(type), {}, false, false}));
    return *variables.back();
  }
};

// A unit being run: its name ("" for an anonymous block), the line about to run, the innermost
// scope whose variables (and those of the scopes around it) the debugger may read and assign, the
// stored unit whose code runs (null for an anonymous block and its local subprograms) and the
// subprogram entered (null for a unit's own block or a package's initialisation).
struct Frame {
  std::string unit;
  std::uint32_t line = 0;
  Scope* scope = nullptr;
  const LoadedUnit* stored = nullptr;
  const std::string* entry = nullptr;
  // In an object type's member method: SELF, whose attributes its code names without SELF.
  Variable* self = nullptr;
};
using CallStack = std::vector<Frame>;

// Puts a frame's scope back when a block or loop ends. It keeps the frame's index: calls made
// meanwhile push frames and may move the stack's storage.
struct ScopeRestore {
  CallStack& stack;
  size_t frame;
  Scope* scope;
  ~ScopeRestore() { stack[frame].scope = scope; }
};

// PLS-00201 for name, at the line the innermost frame runs (line 0 with no frame: a schema type
// SQL builds resolves its attributes with no PL/SQL frame running).
[[noreturn]] void ThrowUndeclared(const CallStack& stack, const std::string& name);

class LineHook {
public:
  virtual ~LineHook() = default;
  // Before each statement; stack.back() is the frame about to run stack.back().line.
  virtual void BeforeLine(CallStack& stack) = 0;
  // When an exception is raised, before any handler runs; stack.back() is the frame that raised it,
  // at the line it raised it. The hook may throw an error to raise instead.
  virtual void ExceptionRaised(CallStack&) {}
  // Around each run of a block by an interpreter that reports to this hook (nested runs too);
  // RunEnds also when the run fails.
  virtual void RunStarts(FrameAccess&) {}
  virtual void RunEnds(FrameAccess&) {}
};

// Reports one run of an interpreter to its hook (none: nothing), RunEnds also when the run fails.
class HookedRun {
public:
  HookedRun(LineHook* hook, FrameAccess& interpreter) : hook_(hook), interpreter_(interpreter) {
    if (hook_) hook_->RunStarts(interpreter_);
  }
  ~HookedRun() {
    if (hook_) hook_->RunEnds(interpreter_);
  }
  HookedRun(const HookedRun&) = delete;
  HookedRun& operator=(const HookedRun&) = delete;

private:
  LineHook* hook_;
  FrameAccess& interpreter_;
};

// The package variable (a specification or body global) of owner.package in the session, as the
// session's calls left it: read its value, or assign one (of its type) for the next call to see.
// Null while the package has no state in the session (not yet referenced, or discarded by a
// recompilation) or has no such variable. Names as stored (upper case unless quoted).
Variable* FindPackageVariable(Session& session, const std::string& owner, const std::string& package,
                              const std::string& variable);

}  // namespace localdb::plsql
