// Names in code and the objects they reach: declarations in scope, labels, trigger predicates,
// schema objects (package members and call arguments checked), native packages and built-in
// functions. Inside SQL only the tables are checked: its other names may be columns.
#include <algorithm>

#include "localdb/compile/Checker.h"
#include "localdb/engine/StackDepth.h"
#include "localdb/session/Session.h"
#include "sqllang/ExprWalk.h"

namespace localdb::compile {

using namespace sqllang;
using namespace sqllang::plsql;
using Kind = Declared::Kind;

namespace {

std::string Joined(const std::vector<Identifier>& parts, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && i < parts.size(); ++i) out += (i ? "." : "") + parts[i].name;
  return out;
}

}  // namespace

void Checker::Undeclared(const std::vector<Identifier>& parts, size_t count) {
  Fail(parts[0].span.begin, 201, ora::PlsText(201, {Joined(parts, count)}));
}

void Checker::Expr(const sqllang::Expr& e) {
  CheckStackDepth(6500);
  switch (e.kind) {
    case ExprKind::ColumnRef: return Name(As<ColumnRefExpr>(e).parts, nullptr, false);
    case ExprKind::FunctionCall: Name(As<FunctionCallExpr>(e).name, &As<FunctionCallExpr>(e).args, false); break;
    // Subqueries belong to SQL statements.
    case ExprKind::Exists: Fail(e.span.begin, 204, ora::PlsText(204, {"EXISTS"}));
    case ExprKind::Subquery: Fail(e.span.begin, 405, ora::PlsText(405));
    case ExprKind::InList:
      if (As<InListExpr>(e).subquery) Fail(As<InListExpr>(e).subquery->span.begin, 405, ora::PlsText(405));
      break;
    case ExprKind::Quantified:
      if (As<QuantifiedExpr>(e).subquery) Fail(As<QuantifiedExpr>(e).subquery->span.begin, 405, ora::PlsText(405));
      break;
    case ExprKind::Attribute: {
      // SQL%ROWCOUNT, c%FOUND: the cursor must be declared.
      const auto* base = TryAs<ColumnRefExpr>(As<AttributeExpr>(e).base.get());
      if (base && base->parts.size() == 1 && base->parts[0].name == "SQL") return;
      break;
    }
    default: break;
  }
  ForEachPart(
      e, [&](const sqllang::Expr& part) { Expr(part); }, [&](const sqllang::Query& q) { Query(q, {}); });
}

void Checker::Target(const sqllang::Expr& e) {
  CheckStackDepth(6500);
  if (const auto* c = TryAs<ColumnRefExpr>(&e)) return Name(c->parts, nullptr, true);
  if (const auto* f = TryAs<FunctionCallExpr>(&e)) {
    // An element: coll(i), rec.coll(i).
    Name(f->name, nullptr, false);
    for (const Argument& a : f->args) Expr(a.value);
    return;
  }
  Expr(e);
}

bool Checker::Builtin(const std::string& name, size_t args) const {
  static const std::set<std::string, std::less<>> special = {
      "SQLCODE", "SQLERRM", "RAISE_APPLICATION_ERROR", "NVL", "MOD", "INSERTING", "UPDATING", "DELETING"};
  // The functions of nested tables take one.
  static const std::set<std::string, std::less<>> ofNestedTables = {"CARDINALITY", "SET"};
  return special.count(name) > 0 || (ofNestedTables.count(name) > 0 && args == 1) ||
         const_cast<SchemaNames&>(names_).IsBuiltinFunction(name, args);
}

void Checker::Name(const std::vector<Identifier>& parts, const std::vector<Argument>* args, bool target) {
  if (parts.empty()) return;
  const std::string& first = parts[0].name;
  if (const Declared* d = scope_->Find(first)) {
    if (target && parts.size() == 1 && (d->kind == Kind::Constant || d->kind == Kind::InParameter))
      Fail(parts[0].span.begin, 363, ora::PlsText(363, {first}));
    if (d->kind == Kind::Subprogram && parts.size() == 1 && !target) {
      std::vector<std::vector<PackageMembers::Param>> overloads;
      for (const SubprogramHeading* h : d->overloads) {
        std::vector<PackageMembers::Param> params;
        for (const Parameter& p : h->params) params.push_back({p.name.name, p.defaultValue != nullptr});
        overloads.push_back(std::move(params));
      }
      Arguments(overloads, args, parts[0]);
    }
    return;
  }
  if (parts.size() > 1 && labels_.count(first)) return;
  if (first == "STANDARD" || first == "DBMS_STANDARD" || names_.IsNativePackage(first)) return;
  if (parts.size() == 1 && Builtin(first, args ? args->size() : 0)) return;
  if (std::optional<SchemaObject> object = names_.Object(nullptr, first))
    return Stored(*object, parts, 1, args, target);
  if (parts.size() > 1 && names_.IsSchema(first)) {
    if (first == "SYS" && names_.IsNativePackage(parts[1].name)) return;
    if (std::optional<SchemaObject> object = names_.Object(&first, parts[1].name))
      return Stored(*object, parts, 2, args, target);
    Undeclared(parts, 2);
  }
  Undeclared(parts, parts.size());
}

void Checker::Stored(const SchemaObject& object, const std::vector<Identifier>& parts, size_t used,
                     const std::vector<Argument>* args, bool target) {
  result_.uses.insert(object.id);
  const bool unit = object.type == "PACKAGE" || object.type == "PROCEDURE" || object.type == "FUNCTION";
  if (!unit || (object.owner == "SYS" && names_.IsNativePackage(object.name)) || object.id == self_) return;
  if (!object.valid && !session_.CompileUnit(object.id))
    Fail(parts[0].span.begin, 905, ora::PlsText(905, {object.owner + "." + object.name}));
  const PackageMembers* members = names_.Members(object);
  if (!members) return;
  if (object.type != "PACKAGE") {
    auto it = members->subprograms.find(object.name);
    if (!target && parts.size() == used && it != members->subprograms.end())
      Arguments(it->second, args, parts[used - 1]);
    return;
  }
  if (parts.size() <= used) return;
  const Identifier& member = parts[used];
  if (auto it = members->subprograms.find(member.name); it != members->subprograms.end()) {
    if (!target && parts.size() == used + 1) Arguments(it->second, args, member);
    return;
  }
  if (members->items.count(member.name)) {
    if (target && parts.size() == used + 1 && members->constants.count(member.name))
      Fail(parts[0].span.begin, 363, ora::PlsText(363, {Joined(parts, used + 1)}));
    return;
  }
  Fail(member.span.begin, 302, ora::PlsText(302, {member.name}));
}

void Checker::Arguments(const std::vector<std::vector<PackageMembers::Param>>& overloads,
                        const std::vector<Argument>* args, const Identifier& name) {
  static const std::vector<Argument> none;
  const std::vector<Argument>& given = args ? *args : none;
  auto fits = [&](const std::vector<PackageMembers::Param>& params) {
    std::vector<bool> set(params.size(), false);
    size_t positional = 0;
    for (const Argument& a : given) {
      size_t index = positional;
      if (a.name) {
        auto it = std::find_if(params.begin(), params.end(), [&](const auto& p) { return p.name == a.name->name; });
        if (it == params.end()) return false;
        index = static_cast<size_t>(it - params.begin());
      } else {
        ++positional;
      }
      if (index >= params.size() || set[index]) return false;
      set[index] = true;
    }
    for (size_t i = 0; i < params.size(); ++i)
      if (!set[i] && !params[i].defaulted) return false;
    return true;
  };
  if (std::any_of(overloads.begin(), overloads.end(), fits)) return;
  Fail(name.span.begin, 306, ora::PlsText(306, {name.name}));
}

}  // namespace localdb::compile
