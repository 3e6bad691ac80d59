// Statements: the names each one uses, the scopes loops and FORALL open, exception names, and the
// SQL statements inside the code.
#include "localdb/compile/Checker.h"

#include <set>
#include <string_view>

#include "localdb/engine/StackDepth.h"
#include "localdb/plsql/PlsqlError.h"

namespace localdb::compile {

using namespace sqllang;
using namespace sqllang::plsql;
using Kind = Declared::Kind;

void Checker::Statements(const StmtList& list) {
  for (const StmtPtr& s : list) Statement(*s);
}

void Checker::Targets(const std::vector<ExprPtr>& targets) {
  for (const ExprPtr& t : targets) Target(t);
}

void Checker::Statement(const Stmt& s) {
  CheckStackDepth(6500);
  for (const Identifier& label : s.labels) labels_.insert(label.name);
  switch (s.kind) {
    case StmtKind::Assign:
      return Guard(s, "Statement", [&] {
        const auto& x = As<AssignStmt>(s);
        Target(x.target);
        Expr(x.value);
        const auto* name = TryAs<ColumnRefExpr>(x.target.get());
        if (const Declared* d = name && name->parts.size() == 1 ? scope_->Find(name->parts[0].name) : nullptr)
          Assigned(d->value, *x.value);
      });
    case StmtKind::Call: return Guard(s, "Statement", [&] { Expr(As<CallStmt>(s).call); });
    case StmtKind::If: {
      const auto& x = As<IfStmt>(s);
      for (const CondBranch& b : x.branches) {
        Guard(s, "Statement", [&] {
          Expr(b.condition);
          Assigned(Declared::Value::Boolean, *b.condition);
        });
        Statements(b.statements);
      }
      return Statements(x.elseStatements);
    }
    case StmtKind::Case: {
      const auto& x = As<CaseStmt>(s);
      if (x.selector) Guard(s, "Statement", [&] { Expr(x.selector); });
      for (const CondBranch& w : x.whens) {
        Guard(s, "Statement", [&] { Expr(w.condition); });
        Statements(w.statements);
      }
      return Statements(x.elseStatements);
    }
    case StmtKind::Loop: return Loop(As<LoopStmt>(s));
    case StmtKind::Exit:
    case StmtKind::Continue: {
      const auto& x = static_cast<const ExitStmt&>(s);
      if (x.when) Guard(s, "Statement", [&] { Expr(x.when); });
      return;
    }
    case StmtKind::Return:
      if (As<ReturnStmt>(s).value) Guard(s, "Statement", [&] { Expr(As<ReturnStmt>(s).value); });
      return;
    case StmtKind::Raise:
      if (!As<RaiseStmt>(s).exception.empty()) Guard(s, "Statement", [&] { Exception(As<RaiseStmt>(s).exception); });
      return;
    case StmtKind::Block:
      if (As<BlockStmt>(s).block) Block(*As<BlockStmt>(s).block);
      return;
    case StmtKind::Sql: {
      const auto& x = As<SqlStmt>(s);
      Guard(s, "SQL Statement", [&] {
        if (!x.statement) return;
        Sql(*x.statement);
        if (x.into) Targets(x.into->targets);
        const StatementType type = x.statement->type;
        if (type == StatementType::Select || type == StatementType::Insert || type == StatementType::Update ||
            type == StatementType::Delete || type == StatementType::Merge)
          SqlNames(*x.statement, x.into ? &*x.into : nullptr);
      });
      return;
    }
    case StmtKind::Open: return Guard(s, "Statement", [&] { Expr(As<OpenStmt>(s).cursor); });
    case StmtKind::Close: return Guard(s, "Statement", [&] { Expr(As<CloseStmt>(s).cursor); });
    case StmtKind::Fetch:
      return Guard(s, "Statement", [&] {
        const auto& x = As<FetchStmt>(s);
        Expr(x.cursor);
        Targets(x.into.targets);
        if (x.limit) Expr(x.limit);
      });
    case StmtKind::OpenFor: {
      const auto& x = As<OpenForStmt>(s);
      Guard(s, "Statement", [&] {
        Target(x.cursor);
        if (x.dynamicText) Expr(x.dynamicText);
        for (const UsingArg& u : x.usingArgs) Expr(u.value);
      });
      if (x.query)
        Guard(s, "SQL Statement", [&] {
          Query(*x.query, {});
          SqlNames(*x.query, nullptr);
        });
      return;
    }
    case StmtKind::ExecuteImmediate:
      return Guard(s, "Statement", [&] {
        const auto& x = As<ExecuteImmediateStmt>(s);
        Expr(x.text);
        if (x.into) Targets(x.into->targets);
        for (const UsingArg& u : x.usingArgs) u.mode == ParamMode::In ? Expr(u.value) : Target(u.value);
        if (x.returningInto) Targets(x.returningInto->targets);
      });
    case StmtKind::ForAll: return ForAll(As<ForAllStmt>(s));
    case StmtKind::Goto: gotos_.push_back(&As<GotoStmt>(s)); return;
    case StmtKind::PipeRow: return Guard(s, "Statement", [&] { Expr(As<PipeRowStmt>(s).value); });
    default: return;
  }
}

void Checker::Loop(const LoopStmt& s) {
  if (s.endLabel) labels_.insert(s.endLabel->name);
  CheckScope scope;
  scope.parent = scope_;
  switch (s.loop) {
    case LoopKind::While: Guard(s, "Statement", [&] { Expr(s.condition); }); break;
    case LoopKind::NumericFor:
      Guard(s, "Statement", [&] {
        Expr(s.low);
        Expr(s.high);
      });
      if (s.index) scope.Add(s.index->name, Kind::Constant);
      break;
    case LoopKind::CursorFor:
      if (s.cursor) Guard(s, "Statement", [&] { Expr(s.cursor); });
      if (s.query)
        Guard(s, "SQL Statement", [&] {
          Query(*s.query, {});
          SqlNames(*s.query, nullptr);
        });
      if (s.index) scope.Add(s.index->name, Kind::Variable);
      break;
    case LoopKind::Basic: break;
  }
  scope_ = &scope;
  Statements(s.body);
  scope_ = scope.parent;
}

void Checker::ForAll(const ForAllStmt& s) {
  Guard(s, "Statement", [&] {
    if (s.low) Expr(s.low);
    if (s.high) Expr(s.high);
    if (s.collection) Expr(s.collection);
  });
  CheckScope scope;
  scope.parent = scope_;
  scope.Add(s.index.name, Kind::Constant);
  scope_ = &scope;
  if (s.statement) Statement(*s.statement);
  scope_ = scope.parent;
}

void Checker::Handlers(const std::vector<ExceptionHandler>& handlers) {
  for (const ExceptionHandler& h : handlers) {
    for (const sqllang::plsql::Name& name : h.exceptions) Guard(h, "Statement", [&] { Exception(name); });
    Statements(h.statements);
  }
}

void Checker::Exception(const sqllang::plsql::Name& name) {
  if (name.empty()) return;
  const std::string& first = name[0].name;
  if (scope_->Find(first) || labels_.count(first)) return;
  if (name.size() == 1 && (first == "OTHERS" || plsql::PredefinedExceptionCode(first) != 0)) return;
  if (first == "STANDARD" || names_.IsNativePackage(first)) return;
  if (std::optional<SchemaObject> object = names_.Object(nullptr, first)) {
    result_.uses.insert(object->id);
    return;
  }
  if (name.size() > 1 && names_.IsSchema(first)) return;
  Undeclared(name, name.size());
}

Declared::Value Checker::ValueOf(const TypeRef& type) {
  using Value = Declared::Value;
  if (type.kind == TypeRef::Kind::Sql) return type.sqlType.id == TypeId::UserDefined ? Value::Unknown : Value::Other;
  if (type.kind != TypeRef::Kind::Named || type.name.size() != 1) return Value::Unknown;
  const std::string& name = type.name[0].name;
  if (name == "BOOLEAN") return Value::Boolean;
  static const std::set<std::string_view> kScalars = {"PLS_INTEGER", "BINARY_INTEGER", "NATURAL",
                                                      "NATURALN",    "POSITIVE",       "POSITIVEN",
                                                      "SIGNTYPE",    "SIMPLE_INTEGER", "STRING"};
  return kScalars.count(name) ? Value::Other : Value::Unknown;
}

Declared::Value Checker::ValueOf(const sqllang::Expr& e) {
  using Value = Declared::Value;
  switch (e.kind) {
    case ExprKind::Literal: {
      const LiteralKind literal = As<LiteralExpr>(e).literal;
      return literal == LiteralKind::Null      ? Value::Unknown
             : literal == LiteralKind::Boolean ? Value::Boolean
                                               : Value::Other;
    }
    case ExprKind::Binary: return As<BinaryExpr>(e).op >= BinaryOp::Eq ? Value::Boolean : Value::Other;
    case ExprKind::Unary: return As<UnaryExpr>(e).op == UnaryOp::Not ? Value::Boolean : Value::Other;
    case ExprKind::Between:
    case ExprKind::Like:
    case ExprKind::InList:
    case ExprKind::IsNull:
    case ExprKind::CollectionTest: return Value::Boolean;
    default: return Value::Unknown;
  }
}

void Checker::Assigned(Declared::Value target, const sqllang::Expr& value) {
  const Declared::Value given = ValueOf(value);
  if (target == Declared::Value::Unknown || given == Declared::Value::Unknown || given == target) return;
  Fail(value.span.begin, 382, ora::PlsText(382));
}

}  // namespace localdb::compile
