// Which of a name's overloads a call means: those its argument list fits (number, names,
// defaults), and among them the one whose parameter types the arguments match best. A call that
// fits none is PLS-00306; one that two fit equally well is PLS-00307.
#include <algorithm>

#include "localdb/dictionary/BuiltinPackages.h"
#include "localdb/plsql/Interpreter.h"

namespace localdb::plsql {

using namespace sqllang;
using namespace sqllang::plsql;
using Kind = TypeInfo::Kind;

namespace {

enum class Family : std::uint8_t { Unknown, Numeric, Character, Date, Boolean, Composite };

Family FamilyOf(Kind kind) {
  switch (kind) {
    case Kind::Number:
    case Kind::Integer: return Family::Numeric;
    case Kind::Varchar2:
    case Kind::Char:
    case Kind::Raw: return Family::Character;
    case Kind::Date:
    case Kind::Timestamp: return Family::Date;
    case Kind::Boolean: return Family::Boolean;
    case Kind::Record:
    case Kind::IndexBy:
    case Kind::Nested:
    case Kind::Varray: return Family::Composite;
    case Kind::Any:
    case Kind::IntervalYearToMonth:
    case Kind::IntervalDayToSecond: return Family::Unknown;
  }
  return Family::Unknown;
}

// How well an argument of type arg suits a parameter of type param: 3 the same type, 2 the same
// family, 1 by implicit conversion or when either is not known; -1 not at all.
int Suits(const TypeInfo* arg, const TypeInfo& param) {
  if (!arg) return 1;
  const Family a = FamilyOf(arg->kind), p = FamilyOf(param.kind);
  if (a == Family::Unknown || p == Family::Unknown) return 1;
  if (a == Family::Composite || p == Family::Composite)
    return arg == &param || (a == p && arg->name == param.name) ? 3 : -1;
  if (a == p) return arg->kind == param.kind ? 3 : 2;
  if (a == Family::Boolean || p == Family::Boolean) return -1;
  if ((a == Family::Date && p == Family::Numeric) || (a == Family::Numeric && p == Family::Date)) return -1;
  return 1;
}

// The parameter each argument goes to; empty when the argument list does not fit params.
std::vector<size_t> Bind(const std::vector<Parameter>& params, const std::vector<Argument>& args) {
  std::vector<size_t> to;
  std::vector<bool> given(params.size(), false);
  size_t positional = 0;
  for (const Argument& a : args) {
    size_t index = positional;
    if (a.name) {
      auto it =
          std::find_if(params.begin(), params.end(), [&](const Parameter& p) { return p.name.name == a.name->name; });
      index = static_cast<size_t>(it - params.begin());
    } else {
      ++positional;
    }
    if (index >= params.size() || given[index]) return {};
    given[index] = true;
    to.push_back(index);
  }
  for (size_t i = 0; i < params.size(); ++i)
    if (!given[i] && !params[i].defaultValue) return {};
  if (args.empty()) to.push_back(params.size());  // fits, with nothing bound
  return to;
}

}  // namespace

bool ArgumentsFit(const std::vector<Parameter>& params, const std::vector<Argument>& args) {
  return !Bind(params, args).empty();
}

// The type an argument has as written, when it can be told without running it: literals,
// variables and their fields, and a few operators and conversions.
TypePtr Interpreter::ArgumentType(const sqllang::Expr& e) {
  static const TypePtr number = TypeInfo::Scalar(Kind::Number, "NUMBER");
  static const TypePtr text = TypeInfo::Scalar(Kind::Char, "CHAR");
  static const TypePtr varchar = TypeInfo::Scalar(Kind::Varchar2, "VARCHAR2");
  static const TypePtr date = TypeInfo::Scalar(Kind::Date, "DATE");
  static const TypePtr boolean = TypeInfo::Scalar(Kind::Boolean, "BOOLEAN");
  if (const auto* l = TryAs<LiteralExpr>(&e)) {
    switch (l->literal) {
      case LiteralKind::Number: return number;
      case LiteralKind::String:
      case LiteralKind::NationalString: return text;
      case LiteralKind::Date:
      case LiteralKind::Timestamp: return date;
      case LiteralKind::Boolean: return boolean;
      default: return nullptr;
    }
  }
  if (const auto* p = TryAs<PseudoColumnExpr>(&e)) {
    switch (p->which) {
      case PseudoColumn::Sysdate:
      case PseudoColumn::Systimestamp: return date;
      case PseudoColumn::User:
      case PseudoColumn::Rowid: return varchar;
      default: return number;
    }
  }
  if (const auto* b = TryAs<BindExpr>(&e)) {
    // A host bind's value tells its type (reading it changes nothing).
    auto it = binds_.find(b->name);
    if (it == binds_.end() || it->second.IsNull()) return nullptr;
    return it->second.IsText() ? varchar : it->second.IsNumber() ? number : nullptr;
  }
  if (const auto* c = TryAs<ColumnRefExpr>(&e)) {
    size_t first = 1;
    Variable* v = FindVariable(c->parts[0].name, first);
    // [schema.]package.variable[.field ...]
    for (size_t n = 2; !v && n <= std::min<size_t>(3, c->parts.size()); ++n)
      if ((v = PackageMember({c->parts.begin(), c->parts.begin() + static_cast<std::ptrdiff_t>(n)}))) first = n;
    if (!v) return CallResultType(c->parts, {});
    TypePtr type = v->value.IsRecord() ? v->value.AsRecord().type : v->type;
    for (size_t i = first; i < c->parts.size() && type; ++i) {
      auto field = std::find_if(type->fields.begin(), type->fields.end(),
                                [&](const auto& f) { return f.first == c->parts[i].name; });
      type = field == type->fields.end() ? nullptr : field->second;
    }
    return type;
  }
  if (const auto* b = TryAs<BinaryExpr>(&e)) {
    if (b->op == BinaryOp::Concat) return varchar;
    if (b->op == BinaryOp::Multiply || b->op == BinaryOp::Divide) return number;
    if (b->op >= BinaryOp::Eq) return boolean;
    return nullptr;
  }
  if (const auto* f = TryAs<FunctionCallExpr>(&e)) {
    size_t first = 1;
    if (FindVariable(f->name[0].name, first)) return nullptr;  // an element or a method
    return CallResultType(f->name, f->args);
  }
  if (const auto* u = TryAs<UnaryExpr>(&e); u && (u->op == UnaryOp::Minus || u->op == UnaryOp::Plus))
    return ArgumentType(*u->operand);
  return nullptr;
}

// The declared result type of the function a call of name with args runs: a subprogram in scope,
// a stored function or a package's (the overload args choose), a function of STANDARD or of a
// native package; null when that cannot be told without running it.
TypePtr Interpreter::CallResultType(const std::vector<Identifier>& name, const std::vector<Argument>& args) {
  Scope* where = nullptr;
  if (name.size() == 1)
    if (const auto* overloads = FindSubprogram(name[0].name, &where)) {
      const SubprogramDecl& sub = ChooseOverload(*overloads, args, *where);
      return sub.heading.returnType ? ResolveType(*sub.heading.returnType, *where) : nullptr;
    }
  LoadedUnit* unit = nullptr;
  std::string member;
  if (names_.ResolveCall(name, unit, member)) {
    if (member.empty()) {
      const SubprogramDecl& sub = As<SubprogramUnit>(*unit->unit).subprogram;
      return sub.heading.returnType ? ResolveType(*sub.heading.returnType, unit->scope) : nullptr;
    }
    Initialise(*unit);
    if (Variable* v = unit->scope.FindHere(member)) return args.empty() ? v->type : nullptr;
    auto it = unit->scope.subprograms.find(member);
    if (it == unit->scope.subprograms.end()) return nullptr;
    const SubprogramDecl& sub = ChooseOverload(it->second, args, unit->scope);
    return sub.heading.returnType ? ResolveType(*sub.heading.returnType, unit->scope) : nullptr;
  }
  // Functions without PL/SQL source: STANDARD's (the SQL functions) and the native packages'.
  const BuiltinPackage* package = nullptr;
  std::string_view function;
  if (name.size() == 1) {
    package = FindBuiltinPackage("STANDARD");
    function = name[0].name;
  } else if (name.size() == 2 || (name.size() == 3 && name[0].name == "SYS")) {
    package = FindBuiltinPackage(name[name.size() - 2].name);
    function = name.back().name;
  }
  if (!package) return nullptr;
  std::string_view returns;
  for (const BuiltinRoutine& routine : package->routines) {
    if (routine.name != function) continue;
    if (!returns.empty() && routine.returns != returns)  // overloaded on its argument's type
      return args.empty() ? nullptr : ArgumentType(*args[0].value);
    returns = routine.returns;
  }
  static const std::pair<std::string_view, Kind> kKinds[] = {
      {"VARCHAR2", Kind::Varchar2},   {"NUMBER", Kind::Number}, {"BINARY_INTEGER", Kind::Integer},
      {"PLS_INTEGER", Kind::Integer}, {"DATE", Kind::Date},     {"PL/SQL BOOLEAN", Kind::Boolean}};
  for (const auto& [text, kind] : kKinds)
    if (returns == text) return TypeInfo::Scalar(kind, std::string(text == "PL/SQL BOOLEAN" ? "BOOLEAN" : text));
  return nullptr;
}

const SubprogramDecl& Interpreter::ChooseOverload(const std::vector<const SubprogramDecl*>& overloads,
                                                  const std::vector<Argument>& args, Scope& defining) {
  if (overloads.size() == 1) return *overloads.front();
  struct Fit {
    const SubprogramDecl* decl;
    std::vector<int> scores;
  };
  std::vector<Fit> fits;
  std::vector<TypePtr> argTypes;
  for (const Argument& a : args) argTypes.push_back(ArgumentType(*a.value));
  for (const SubprogramDecl* decl : overloads) {
    const std::vector<size_t> to = Bind(decl->heading.params, args);
    if (to.empty()) continue;
    Fit fit{decl, {}};
    for (size_t i = 0; i < args.size(); ++i) {
      const int score = Suits(argTypes[i].get(), *ResolveType(decl->heading.params[to[i]].type, defining));
      if (score < 0) break;
      fit.scores.push_back(score);
    }
    if (fit.scores.size() == args.size()) fits.push_back(std::move(fit));
  }
  const std::string& name = overloads.front()->heading.name.name;
  if (fits.empty()) throw WrongArguments(name);
  auto beats = [](const Fit& a, const Fit& b) {
    bool better = false;
    for (size_t i = 0; i < a.scores.size(); ++i) {
      if (a.scores[i] < b.scores[i]) return false;
      better = better || a.scores[i] > b.scores[i];
    }
    return better;
  };
  const Fit* best = nullptr;
  for (const Fit& f : fits) {
    if (std::any_of(fits.begin(), fits.end(), [&](const Fit& other) { return beats(other, f); })) continue;
    if (best) throw PlsqlError(6550, ora::PlsText(307, {name}));
    best = &f;
  }
  return *best->decl;
}

}  // namespace localdb::plsql
