/*
 * Runs a parsed PL/SQL block by walking its statement tree. RunAnonymous pushes the first frame
 * and enters RunBlock, which opens a scope, runs the declarations and passes the statements
 * through RunBody and RunHandled to RunList and Run. Early exits travel as Flow return values,
 * with their details in exitLabel_, gotoLabel_ or returnValue_; errors travel as C++ exceptions,
 * which Handle matches to the block's handlers. The top of stack_ holds the current line and
 * scope, so whatever opens a scope must put the former one back. SQL and cursor work goes to sql_.
 */
#include "localdb/plsql/Interpreter.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "localdb/engine/DbError.h"
#include "localdb/engine/StackDepth.h"
#include "localdb/session/Session.h"

namespace localdb::plsql {

using namespace sqllang;
using namespace sqllang::plsql;

namespace {}  // namespace

Interpreter::Interpreter(Session& session, SqlRunner& runner, std::string_view text, BindValues& binds, LineHook* hook)
    : session_(session), runner_(runner), text_(text), binds_(binds), hook_(hook), names_(session) {}

Interpreter::~Interpreter() = default;

void Interpreter::RunAnonymous(const Block& block) {
  stack_.push_back(Frame{"", block.line, nullptr});
  HookedRun run(hook_, *this);
  try {
    RunBlock(block);
  } catch (PlsqlError& e) {
    // RecordLine appends outward, so the backtrace text starts with the place where the error was
    // raised.
    std::string message = e.Message();
    for (const std::string& line : e.backtrace) message += "\n" + line;
    throw DbError(e.Code(), message);
  }
  stack_.pop_back();
}

PlsqlError Interpreter::Convert(const ServerError& e) const { return AsPlsqlError(e); }

void Interpreter::RecordLine(PlsqlError& error, std::uint32_t line) {
  // The same error object passes through each enclosing block, and this flag keeps them from
  // adding their lines again. An empty backtrace marks an error just raised, the only case in
  // which the hook is told.
  if (error.lineRecorded) return;
  const bool raisedHere = error.backtrace.empty();
  error.lineRecorded = true;
  error.backtrace.push_back(At(line));
  if (raisedHere && hook_) hook_->ExceptionRaised(stack_);
}

Interpreter::Flow Interpreter::RunBlock(const Block& block) {
  CheckStackDepth(6500);
  Scope scope;
  // Each entry gets a new serial, so two runs of one block, as in a loop or a recursion, can be
  // told apart.
  scope.serial = ++scopes_;
  scope.parent = stack_.back().scope;
  for (const Identifier& l : block.labels) scope.labels.push_back(l.name);
  Scope* saved = stack_.back().scope;
  stack_.back().scope = &scope;
  // scope is local to this call, so the frame must stop pointing at it before the call ends, by an
  // exception too.
  ScopeRestore restore{stack_, stack_.size() - 1, saved};
  try {
    Declare(block.declarations, scope);
  } catch (PlsqlError& e) {
    // A frame line of 0 means no line was set yet, and the block's own line stands in.
    RecordLine(e, stack_.back().line ? stack_.back().line : block.line);
    throw;
  } catch (const ServerError& e) {
    // Errors of the declarations are not handled by this block's handlers.
    PlsqlError error = Convert(e);
    RecordLine(error, stack_.back().line ? stack_.back().line : block.line);
    throw error;
  }
  return RunBody(block, scope);
}

Interpreter::Flow Interpreter::RunBody(const Block& block, Scope& scope) {
  // The flag is read after Declare has run on the scope, so RunBody must not be called before the
  // declarations.
  if (!scope.autonomous) return RunHandled(block, scope);
  Flow flow;
  try {
    flow = RunHandled(block, scope);
  } catch (...) {
    // An autonomous unit left by an error takes its own uncommitted work with it.
    if (session_.InTransaction()) session_.Rollback();
    throw;
  }
  // Reaching the end with a transaction still open is an error as well: the work is undone and
  // ORA-06519 raised. The block has to commit or roll back by itself.
  if (session_.InTransaction()) {
    session_.Rollback();
    throw PlsqlError(6519);
  }
  return flow;
}

Interpreter::Flow Interpreter::RunHandled(const Block& block, Scope& scope) {
  // A PL/SQL error leaves each frame as the same object, rethrown: one that crosses a deep
  // recursion is not copied, with its growing backtrace, at every level.
  try {
    return RunList(block.statements);
  } catch (PlsqlError& e) {
    RecordLine(e, stack_.back().line);
    // An empty result means no handler matched and the error goes on outward; any Flow, Normal
    // included, means it was handled.
    if (const std::optional<Flow> flow = Handle(block, scope, e)) return *flow;
    throw;
  } catch (const ServerError& e) {
    PlsqlError error = Convert(e);
    RecordLine(error, stack_.back().line);
    if (const std::optional<Flow> flow = Handle(block, scope, error)) return *flow;
    throw error;
  }
}

std::optional<Interpreter::Flow> Interpreter::Handle(const Block& block, Scope& scope, PlsqlError& error) {
  for (const ExceptionHandler& h : block.handlers) {
    bool match = h.others;
    for (const Name& name : h.exceptions) {
      if (match) break;
      const ExceptionDef* def = FindException(name);
      if (!def) Undeclared(name.back().name);
      // An exception with an id matches by that id alone. One known by its code matches on the
      // code, except that a user exception carried under 6510, the code RunRaise gives them, is
      // refused; otherwise a name for 6510 would catch them too.
      match = def->id ? def->id == error.UserException()
                      : (def->code == error.Code() && (!error.UserException() || error.Code() != 6510));
    }
    if (!match) continue;
    stack_.back().scope = &scope;
    // The innermost error being handled is last, where a bare RAISE looks for it. Pop removes it
    // on return and on throw, so the pointer does not outlive the caller's error object.
    handling_.push_back(&error);
    struct Pop {
      std::vector<const PlsqlError*>& v;
      ~Pop() { v.pop_back(); }
    } pop{handling_};
    try {
      return RunList(h.statements);
    } catch (PlsqlError& inner) {
      // An error raised in a handler is not offered to the handlers of the same block; it leaves
      // for the enclosing one.
      RecordLine(inner, stack_.back().line);
      throw;
    } catch (const ServerError& e) {
      PlsqlError inner = Convert(e);
      RecordLine(inner, stack_.back().line);
      throw inner;
    }
  }
  return std::nullopt;
}

namespace {

// Whether statement s carries label (written before it, or before the block it is).
bool Labelled(const Stmt& s, const std::string& label) {
  for (const Identifier& l : s.labels)
    if (l.name == label) return true;
  if (s.kind != StmtKind::Block || !As<BlockStmt>(s).block) return false;
  for (const Identifier& l : As<BlockStmt>(s).block->labels)
    if (l.name == label) return true;
  return false;
}

}  // namespace

Interpreter::Flow Interpreter::RunList(const StmtList& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    Flow flow = Run(*list[i]);
    if (flow == Flow::Goto) {
      // A GOTO goes on at its label in this list, else in a list around it.
      auto target =
          std::find_if(list.begin(), list.end(), [&](const StmtPtr& s) { return Labelled(*s, gotoLabel_->name); });
      // gotoLabel_ stays set, so the list around this one can look for the label in turn.
      if (target == list.end()) return flow;
      gotoLabel_ = nullptr;
      // The loop's increment then lands on the target. For the first statement i wraps to the
      // largest size_t and the increment brings it back to 0.
      i = static_cast<size_t>(target - list.begin()) - 1;
      continue;
    }
    if (flow != Flow::Normal) return flow;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::Run(const Stmt& s) {
  // Checked before each statement, so a long loop over statements can be interrupted.
  session_.CheckBreak();
  Frame& frame = stack_.back();
  // Set before the hook and the statement run, because RecordLine takes an error's line from the
  // frame.
  frame.line = s.line;
  if (hook_) [[unlikely]]
    hook_->BeforeLine(stack_);
  switch (s.kind) {
    case StmtKind::Null: return Flow::Normal;
    case StmtKind::Assign: {
      const auto& a = As<AssignStmt>(s);
      Assign(*a.target, Eval(*a.value));
      return Flow::Normal;
    }
    case StmtKind::Call: RunCall(*As<CallStmt>(s).call); return Flow::Normal;
    case StmtKind::If: return RunIf(As<IfStmt>(s));
    case StmtKind::Case: return RunCase(As<CaseStmt>(s));
    case StmtKind::Loop: return RunLoop(As<LoopStmt>(s));
    case StmtKind::Exit:
    case StmtKind::Continue: {
      const auto& x = static_cast<const ExitStmt&>(s);
      // A WHEN that is NULL counts as false, so the loop goes on. A null exitLabel_ below means
      // the innermost loop.
      if (x.when && !EvalCondition(*x.when)) return Flow::Normal;
      exitLabel_ = x.label ? &*x.label : nullptr;
      return s.kind == StmtKind::Exit ? Flow::Exit : Flow::Continue;
    }
    case StmtKind::Return: {
      const auto& r = As<ReturnStmt>(s);
      returnValue_ = r.value ? Eval(*r.value) : Datum();
      return Flow::Return;
    }
    case StmtKind::Raise: RunRaise(As<RaiseStmt>(s)); return Flow::Normal;
    case StmtKind::Goto: gotoLabel_ = &As<GotoStmt>(s).label; return Flow::Goto;
    case StmtKind::Block: {
      Flow f = RunBlock(*As<BlockStmt>(s).block);
      return f;
    }
    case StmtKind::Sql: sql_.RunSql(As<SqlStmt>(s)); return Flow::Normal;
    case StmtKind::ExecuteImmediate: sql_.RunExecuteImmediate(As<ExecuteImmediateStmt>(s)); return Flow::Normal;
    case StmtKind::Open: sql_.RunOpen(As<OpenStmt>(s)); return Flow::Normal;
    case StmtKind::Fetch: sql_.RunFetch(As<FetchStmt>(s)); return Flow::Normal;
    case StmtKind::OpenFor: sql_.RunOpenFor(As<OpenForStmt>(s)); return Flow::Normal;
    case StmtKind::ForAll: sql_.RunForAll(As<ForAllStmt>(s)); return Flow::Normal;
    case StmtKind::Close: {
      CursorState* c = sql_.FindCursor(*As<CloseStmt>(s).cursor);
      // Closing a cursor that has no open rows raises ORA-01001.
      if (!c->rows) throw PlsqlError(1001);
      c->rows.reset();
      return Flow::Normal;
    }
    default: throw CompileError(s.line, ora::PlsText(999, {"statement not supported"}));
  }
}

Interpreter::Flow Interpreter::RunIf(const IfStmt& s) {
  for (const CondBranch& b : s.branches)
    if (EvalCondition(*b.condition)) return RunList(b.statements);
  return s.hasElse ? RunList(s.elseStatements) : Flow::Normal;
}

Interpreter::Flow Interpreter::RunCase(const CaseStmt& s) {
  // The selector is evaluated once, before the first WHEN. A NULL selector compares as NULL with a
  // scalar and hits nothing.
  Datum selector = s.selector ? Eval(*s.selector) : Datum();
  for (const CondBranch& w : s.whens) {
    bool hit = false;
    if (s.selector) {
      Datum r = eval_.Compare(BinaryOp::Eq, selector, Eval(*w.condition));
      hit = r.IsBool() && r.AsBool();
    } else {
      hit = EvalCondition(*w.condition);
    }
    if (hit) return RunList(w.statements);
  }
  // Unlike a CASE expression, which gives NULL when nothing matches, the statement raises
  // ORA-06592.
  if (!s.hasElse) throw PlsqlError(6592);
  return RunList(s.elseStatements);
}

// True when the loop stops: EXIT for it (or without a label), or a flow aimed further out.
bool Interpreter::LoopBodyEnds(const LoopStmt& s, Flow flow) {
  if (flow == Flow::Normal) return false;
  if (flow == Flow::Return || flow == Flow::Goto) return true;
  bool mine = !exitLabel_;
  // When mine is already true exitLabel_ may be null; the short circuit keeps it from being read.
  for (const Identifier& l : s.labels) mine = mine || l.name == exitLabel_->name;
  if (!mine) return true;
  // Clearing the label tells the calling loop that the EXIT was its own: it then returns Normal,
  // while a label still set is passed outward. A CONTINUE for this loop answers false, so the next
  // pass begins.
  exitLabel_ = nullptr;
  return flow == Flow::Exit;
}

Interpreter::Flow Interpreter::RunLoop(const LoopStmt& s) {
  if (s.loop == LoopKind::NumericFor) return RunNumericFor(s);
  if (s.loop == LoopKind::CursorFor) return RunCursorFor(s);
  for (;;) {
    if (s.loop == LoopKind::While && !EvalCondition(*s.condition)) return Flow::Normal;
    Flow flow = RunList(s.body);
    if (LoopBodyEnds(s, flow)) return flow == Flow::Exit && !exitLabel_ ? Flow::Normal : flow;
  }
}

Interpreter::Flow Interpreter::RunNumericFor(const LoopStmt& s) {
  Datum lo = ToNumber(Eval(*s.low)), hi = ToNumber(Eval(*s.high));
  if (lo.IsNull() || hi.IsNull()) throw ValueError("");
  // The bounds are fixed before the loop and rounded to the nearest integer, halves away from
  // zero: 1.5 .. 3.4 runs over 2 and 3.
  int64_t low = static_cast<int64_t>(std::llround(lo.AsDouble())),
          high = static_cast<int64_t>(std::llround(hi.AsDouble()));
  Scope scope;
  scope.serial = ++scopes_;
  scope.parent = stack_.back().scope;
  Variable& index = scope.Add(s.index->name, TypeInfo::Scalar(TypeInfo::Kind::Integer, "PLS_INTEGER"));
  index.constant = true;
  Scope* saved = stack_.back().scope;
  stack_.back().scope = &scope;
  ScopeRestore restore{stack_, stack_.size() - 1, saved};
  // REVERSE keeps the bounds in written order: 1 .. 3 gives 3, 2, 1. With low above high the body
  // does not run in either direction.
  for (int64_t i = s.reverse ? high : low; s.reverse ? i >= low : i <= high; s.reverse ? --i : ++i) {
    index.value = Datum::Int(i);
    Flow flow = RunList(s.body);
    if (LoopBodyEnds(s, flow)) return flow == Flow::Exit && !exitLabel_ ? Flow::Normal : flow;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::RunCursorFor(const LoopStmt& s) {
  std::unique_ptr<CursorRows> rows;
  CursorState* looping = nullptr;
  // Clears the cursor's pointer to the loop's rows on every way out. Being declared after rows, it
  // is destroyed first, so the pointer never outlives them. It holds a reference because looping
  // is set only further down.
  struct EndLoop {
    CursorState*& cursor;
    ~EndLoop() {
      if (cursor) cursor->looping = nullptr;
    }
  } endLoop{looping};
  if (s.query) {
    rows = sql_.OpenQuery(*s.query, {});
  } else {
    CursorState* c = sql_.FindCursor(*s.cursor);
    if (!c->decl) throw PlsqlError(6550, ora::PlsText(382));
    // A cursor that is already open cannot be looped over; ORA-06511 is raised and its rows stay
    // untouched.
    if (c->rows) throw PlsqlError(6511);
    rows = sql_.OpenDeclared(*c, *s.cursor);
    // WHERE CURRENT OF the cursor inside the loop means the loop's row.
    c->looping = rows.get();
    looping = c;
  }
  Scope scope;
  scope.serial = ++scopes_;
  scope.parent = stack_.back().scope;
  // The record has no fixed type: RowRecord fills it from the query's columns on each pass.
  Variable& record = scope.Add(s.index->name, TypeInfo::Any());
  Scope* saved = stack_.back().scope;
  stack_.back().scope = &scope;
  ScopeRestore restore{stack_, stack_.size() - 1, saved};
  while (rows->outcome.cursor && rows->outcome.cursor->Next(rows->row)) {
    sql_.RowRecord(rows->outcome.columns, rows->row, rows->shape, record.value);
    Flow flow = RunList(s.body);
    if (LoopBodyEnds(s, flow)) return flow == Flow::Exit && !exitLabel_ ? Flow::Normal : flow;
  }
  return Flow::Normal;
}

void Interpreter::RunRaise(const RaiseStmt& s) {
  if (s.exception.empty()) {
    if (handling_.empty()) throw PlsqlError(6550, ora::PlsText(367));
    // The copy starts with an empty backtrace, so the line of this RAISE is recorded as the origin
    // and the hook is told again, while the error still being handled keeps its own trace.
    PlsqlError again(*handling_.back());
    again.backtrace.clear();
    again.lineRecorded = false;
    throw again;
  }
  const ExceptionDef* def = FindException(s.exception);
  if (!def) Undeclared(s.exception.back().name);
  // User exceptions share the code 6510, so the id is what lets Handle tell one from another.
  if (def->id) throw PlsqlError(6510, ora::Message(6510), def->id);
  throw PlsqlError(def->code, ora::Message(def->code));
}

void Interpreter::Undeclared(const std::string& name) const { ThrowUndeclared(stack_, name); }

}  // namespace localdb::plsql
