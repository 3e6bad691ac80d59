// SQL inside PL/SQL: every table or view a statement names must exist for the unit's owner
// (ORA-00942 reported at the name, as a PL/SQL error); the statement's RETURNING INTO targets are
// PL/SQL names. Its other names may be columns and are left to the SQL compiler at run time.
#include "localdb/compile/Checker.h"
#include "localdb/engine/StackDepth.h"
#include "sqllang/ExprWalk.h"

namespace localdb::compile {

using namespace sqllang;

void Checker::Sql(const sqllang::Statement& statement) {
  auto returning = [&](const std::optional<ReturningClause>& r) {
    if (!r) return;
    for (const ExprPtr& v : r->values) SqlExpr(v.get(), {});
    Targets(r->into);
  };
  switch (statement.type) {
    case StatementType::Select:
      if (As<SelectStatement>(statement).query) Query(*As<SelectStatement>(statement).query, {});
      return;
    case StatementType::Insert: {
      const auto& s = As<InsertStatement>(statement);
      if (s.target) Table(*s.target, {});
      for (const ExprPtr& v : s.values) SqlExpr(v.get(), {});
      for (const InsertBranch& branch : s.branches) {
        SqlExpr(branch.when.get(), {});
        for (const InsertInto& into : branch.into) {
          if (into.target) Table(*into.target, {});
          for (const ExprPtr& v : into.values) SqlExpr(v.get(), {});
        }
      }
      if (s.query) Query(*s.query, {});
      return returning(s.returning);
    }
    case StatementType::Update: {
      const auto& s = As<UpdateStatement>(statement);
      if (s.target) Table(*s.target, {});
      for (const SetClause& set : s.sets) SqlExpr(set.value.get(), {});
      SqlExpr(s.where.get(), {});
      return returning(s.returning);
    }
    case StatementType::Delete: {
      const auto& s = As<DeleteStatement>(statement);
      if (s.target) Table(*s.target, {});
      SqlExpr(s.where.get(), {});
      return returning(s.returning);
    }
    case StatementType::Merge: {
      const auto& s = As<MergeStatement>(statement);
      if (s.target) Table(*s.target, {});
      if (s.source) Table(*s.source, {});
      for (const SetClause& set : s.updateSets) SqlExpr(set.value.get(), {});
      for (const ExprPtr& v : s.insertValues) SqlExpr(v.get(), {});
      SqlExpr(s.on.get(), {});
      return;
    }
    default: return;
  }
}

void Checker::Query(const sqllang::Query& query, std::set<std::string> names) {
  CheckStackDepth(6500);
  for (const WithItem& w : query.with) {
    if (w.query) Query(*w.query, names);
    names.insert(w.name.name);
  }
  std::vector<const QueryExpr*> pending{query.body.get()};
  while (!pending.empty()) {
    const QueryExpr* q = pending.back();
    pending.pop_back();
    if (!q) continue;
    switch (q->kind) {
      case QueryExprKind::Block: {
        const auto& b = As<QueryBlock>(*q);
        for (const TableRefPtr& t : b.from) Table(*t, names);
        for (const SelectItem& item : b.items) SqlExpr(item.expr.get(), names);
        for (const sqllang::Expr* e : {b.where.get(), b.startWith.get(), b.connectBy.get(), b.having.get()})
          SqlExpr(e, names);
        for (const ExprPtr& g : b.groupBy) SqlExpr(g.get(), names);
        break;
      }
      case QueryExprKind::SetOperation:
        pending.push_back(As<SetOperation>(*q).left.get());
        pending.push_back(As<SetOperation>(*q).right.get());
        break;
      case QueryExprKind::Nested: Query(As<NestedQuery>(*q).query, names); break;
    }
  }
}

void Checker::Table(const TableRef& table, const std::set<std::string>& names) {
  CheckStackDepth(6500);
  switch (table.kind) {
    case TableRefKind::Table: {
      const ObjectName& name = As<NamedTable>(table).name;
      if (!name.schema && names.count(name.name.name)) return;
      const std::string* schema = name.schema ? &name.schema->name : nullptr;
      if (std::optional<SchemaObject> object = names_.Object(schema, name.name.name)) {
        result_.uses.insert(object->id);
        return;
      }
      Fail(name.name.span.begin, 942, "PL/SQL: " + ora::ErrorText(942));
    }
    case TableRefKind::Derived:
      if (As<DerivedTable>(table).query) Query(*As<DerivedTable>(table).query, names);
      return;
    case TableRefKind::Collection: SqlExpr(As<CollectionTable>(table).collection.get(), names); return;
    case TableRefKind::Join: {
      const auto& j = As<JoinRef>(table);
      if (j.left) Table(*j.left, names);
      if (j.right) Table(*j.right, names);
      SqlExpr(j.on.get(), names);
      return;
    }
    case TableRefKind::Pivot: {
      const auto& p = As<PivotRef>(table);
      if (p.source) Table(*p.source, names);
      for (const PivotAggregate& a : p.aggregates) SqlExpr(a.call.get(), names);
      return;
    }
  }
}

void Checker::SqlExpr(const sqllang::Expr* e, const std::set<std::string>& names) {
  if (!e) return;
  CheckStackDepth(6500);
  // Only subqueries are looked into: the tables they name.
  std::vector<const sqllang::Expr*> pending{e};
  while (!pending.empty()) {
    const sqllang::Expr* x = pending.back();
    pending.pop_back();
    ForEachPart(
        *x, [&](const sqllang::Expr& part) { pending.push_back(&part); },
        [&](const sqllang::Query& q) { Query(q, names); });
  }
}

}  // namespace localdb::compile
