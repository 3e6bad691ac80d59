// Declarations: variables and constants, types, exceptions, pragmas, cursors, local subprograms.
#include <algorithm>
#include <cstdlib>

#include "localdb/plsql/Interpreter.h"
#include "localdb/plsql/OwnerNames.h"
#include "localdb/session/Session.h"

namespace localdb::plsql {

using namespace sqllang;
using namespace sqllang::plsql;
using Kind = TypeInfo::Kind;

namespace {

// A forward declaration and its body: the same parameters, by name and type as written.
bool SameHeading(const SubprogramHeading& a, const SubprogramHeading& b) {
  // The return type takes no part in the match, so two functions whose parameters agree count as
  // one heading.
  if (a.isFunction != b.isFunction || a.params.size() != b.params.size()) return false;
  for (size_t i = 0; i < a.params.size(); ++i) {
    const TypeRef& x = a.params[i].type;
    const TypeRef& y = b.params[i].type;
    // Comparing the number of name parts here is what lets the loop below index both names with
    // one counter.
    if (a.params[i].name.name != b.params[i].name.name || x.kind != y.kind || x.sqlType.id != y.sqlType.id ||
        x.name.size() != y.name.size())
      return false;
    for (size_t n = 0; n < x.name.size(); ++n)
      if (x.name[n].name != y.name[n].name) return false;
  }
  return true;
}

}  // namespace

// Runs the declarations in source order, each one seeing only what the earlier ones put in the
// scope. The scope keeps plain pointers to the declaration nodes, so the parsed unit must outlive
// it.
void Interpreter::Declare(const DeclList& decls, Scope& scope) {
  for (const DeclPtr& d : decls) {
    // Set before the declaration is run, so that an error raised by a default value or a type
    // lookup finds this line in the frame.
    stack_.back().line = d->line;
    switch (d->kind) {
      case DeclKind::Variable: DeclareVariable(As<VariableDecl>(*d), scope); break;
      case DeclKind::Exception: {
        const auto& e = As<ExceptionDecl>(*d);
        scope.exceptions[e.name.name] = ExceptionDef{6510, &e};
        break;
      }
      case DeclKind::Cursor: {
        const auto& c = As<CursorDecl>(*d);
        scope.cursors[c.name.name].decl = &c;
        break;
      }
      case DeclKind::Type: DeclareType(As<TypeDecl>(*d), scope); break;
      case DeclKind::Pragma: DeclarePragma(As<PragmaDecl>(*d), scope); break;
      case DeclKind::Subprogram: {
        const auto& sub = As<SubprogramDecl>(*d);
        std::vector<const SubprogramDecl*>& overloads = scope.subprograms[sub.heading.name.name];
        auto same = std::find_if(overloads.begin(), overloads.end(),
                                 [&](const SubprogramDecl* o) { return SameHeading(o->heading, sub.heading); });
        // A new heading adds an overload. A body takes the slot of its forward declaration, so
        // calls find the one with code; a repeated heading without a body leaves the slot as it
        // is.
        if (same == overloads.end()) overloads.push_back(&sub);
        else if (sub.body) *same = &sub;
        break;
      }
    }
  }
}

void Interpreter::DeclareVariable(const VariableDecl& d, Scope& scope) {
  TypePtr type = ResolveType(d.type, scope);
  // The value is worked out before the name enters the scope, so a default that mentions the same
  // name finds an outer variable and not this one.
  Datum initial = d.defaultValue ? Convert(Eval(*d.defaultValue), type) : DefaultFor(type);
  // Field defaults are evaluated anew for each variable, not once for the type. For fields (a, b
  // := 5), fieldDefaults holds null and the expression 5, so only values[1] is overwritten. An
  // explicit default replaces the whole record and skips this.
  if (!d.defaultValue && initial.IsRecord())
    for (size_t i = 0; i < type->fieldDefaults.size(); ++i)
      if (type->fieldDefaults[i])
        initial.AsRecord().values[i] = Convert(Eval(*type->fieldDefaults[i]), type->fields[i].second);
  // Checked ahead of Add, so a failed declaration leaves no variable behind.
  if (d.notNull && initial.IsNull()) throw ValueError("");
  Variable& v = scope.Add(d.name.name, type);
  // Indexing is enough to create the entry: a cursor variable gets a cursor slot under its own
  // name, with no declaration attached here.
  if (type->refCursor) scope.cursors[d.name.name];
  v.value = std::move(initial);
  v.constant = d.constant;
  v.notNull = d.notNull;
}

void Interpreter::DeclareType(const TypeDecl& d, Scope& scope) {
  // The new type is entered in the scope only at the end, so its own name inside the definition
  // resolves to an outer type or to none.
  auto t = std::make_shared<TypeInfo>();
  t->name = d.name.name;
  switch (d.def) {
    case TypeDefKind::Record:
      t->kind = Kind::Record;
      for (const RecordField& f : d.fields) {
        t->fields.emplace_back(f.name.name, ResolveType(f.type, scope));
        // Pushed even when null, which keeps fieldDefaults in step with fields by index.
        t->fieldDefaults.push_back(f.defaultValue.get());
      }
      break;
    case TypeDefKind::IndexBy:
    case TypeDefKind::NestedTable:
    case TypeDefKind::Varray:
      t->kind = d.def == TypeDefKind::IndexBy  ? Kind::IndexBy
                : d.def == TypeDefKind::Varray ? Kind::Varray
                                               : Kind::Nested;
      t->element = ResolveType(*d.element, scope);
      if (d.indexBy) {
        TypePtr key = ResolveType(*d.indexBy, scope);
        // Only VARCHAR2 and CHAR keys make the table string-keyed; INDEX BY PLS_INTEGER leaves the
        // flag false.
        t->stringKey = key->kind == Kind::Varchar2 || key->kind == Kind::Char;
      }
      if (t->kind == Kind::Varray) t->limit = std::atoll(d.limit.c_str());
      break;
    case TypeDefKind::Subtype: {
      // Copied by value, because the base is shared with whatever else uses it and renaming it in
      // place would rename it there too. Length, precision and the rest carry over.
      TypeInfo base = *ResolveType(*d.element, scope);
      base.name = d.name.name;
      *t = base;
      break;
    }
    case TypeDefKind::RefCursor:
      t->kind = Kind::Any;
      t->refCursor = true;
      break;
  }
  scope.types[d.name.name] = t;
}

void Interpreter::DeclarePragma(const PragmaDecl& d, Scope& scope) {
  if (d.pragma == PragmaKind::AutonomousTransaction) {
    // One connection holds one transaction: an autonomous unit can only be what it is when its
    // caller has nothing uncommitted that the unit's COMMIT or ROLLBACK would end too.
    if (session_.InTransaction()) throw PlsqlError(3001);
    scope.autonomous = true;
    return;
  }
  if (d.pragma != PragmaKind::ExceptionInit || d.args.size() != 2) return;
  const auto* name = TryAs<ColumnRefExpr>(d.args[0].get());
  if (!name) return;
  Datum code = ToNumber(Eval(*d.args[1]));
  // Codes are kept positive: EXCEPTION_INIT(e, -20001) stores 20001. The value 100 is the
  // exception, being the ANSI code for no data found, and becomes 1403.
  int c = static_cast<int>(-code.AsDouble());
  if (code.IsInt() && code.AsInt() == 100) c = 1403;
  // Must come after the exception's declaration, which would otherwise put its own code back.
  scope.exceptions[name->parts.back().name] = ExceptionDef{c, nullptr};
}

const ExceptionDef* Interpreter::FindException(const Name& name) const {
  const std::string& last = name.back().name;
  if (name.size() == 1)
    for (const Scope* s = stack_.back().scope; s; s = s->parent) {
      auto it = s->exceptions.find(last);
      if (it != s->exceptions.end()) return &it->second;
    }
  if (name.size() == 1 || (name.size() == 2 && name[0].name == "STANDARD")) {
    // The caller gets a pointer, so the definition has to outlive the call. Map nodes stay put
    // when others are added, and one map per thread needs no lock.
    static thread_local std::map<std::string, ExceptionDef> predefined;
    if (int code = PredefinedExceptionCode(last)) return &(predefined[last] = ExceptionDef{code, nullptr});
  }
  return nullptr;
}

TypePtr Interpreter::SqlType(const DataType& t) {
  auto type = std::make_shared<TypeInfo>();
  type->name = TypeName(t.id);
  switch (t.id) {
    case TypeId::Varchar2:
    case TypeId::NVarchar2:
    case TypeId::Clob:
    case TypeId::NClob:
    case TypeId::Long:
    case TypeId::Rowid:
    case TypeId::URowid:
      type->kind = Kind::Varchar2;
      // Only the VARCHAR2 types carry their declared length, so VARCHAR2(30) gives 30 while CLOB
      // or ROWID gives 0.
      type->length = t.id == TypeId::Varchar2 || t.id == TypeId::NVarchar2 ? t.precision.value_or(0) : 0;
      break;
    case TypeId::Raw:
      type->kind = Kind::Raw;
      type->length = t.precision.value_or(0);
      break;
    case TypeId::Char:
    case TypeId::NChar:
      type->kind = Kind::Char;
      // CHAR without a length means one character, unlike the 0 used for the types above.
      type->length = t.precision.value_or(1);
      break;
    case TypeId::Number:
    case TypeId::Float:
    case TypeId::BinaryFloat:
    case TypeId::BinaryDouble:
      type->kind = Kind::Number;
      if (t.id == TypeId::Number) {
        type->precision = t.precision.value_or(0);
        // Tells NUMBER from NUMBER(5): both have scale 0, but only the second has hasScale set,
        // since a precision alone implies a scale of 0.
        type->hasScale = t.scale.has_value() || t.precision.has_value();
        type->scale = t.scale.value_or(0);
      }
      break;
    case TypeId::Date: type->kind = Kind::Date; break;
    case TypeId::Timestamp:
    case TypeId::TimestampTz:
    case TypeId::TimestampLtz: type->kind = Kind::Timestamp; break;
    case TypeId::IntervalYearMonth:
      type->kind = Kind::IntervalYearToMonth;
      type->precision = t.precision.value_or(2);
      break;
    case TypeId::IntervalDaySecond:
      type->kind = Kind::IntervalDayToSecond;
      type->precision = t.precision.value_or(2);
      // For this interval, scale holds the digits of fractional seconds and precision those of the
      // days.
      type->scale = t.secondsPrecision.value_or(6);
      break;
    default: type->kind = Kind::Any; break;
  }
  return type;
}

TypePtr Interpreter::ResolveType(const TypeRef& ref, Scope& scope) {
  if (ref.kind == TypeRef::Kind::Sql) {
    if (ref.sqlType.id != TypeId::UserDefined) return SqlType(ref.sqlType);
    const std::string& n = ref.sqlType.userType->name.name;
    // Local types are tried first, from the inside out, and so hide native, package and schema
    // types of the same name.
    for (const Scope* s = &scope; s; s = s->parent) {
      auto it = s->types.find(n);
      if (it != s->types.end()) return it->second;
    }
    std::vector<Identifier> full;
    if (ref.sqlType.userType->schema) full.push_back(*ref.sqlType.userType->schema);
    full.push_back(ref.sqlType.userType->name);
    if (TypePtr native = names_.NativeType(full)) return native;
    if (TypePtr packaged = PackageType(full)) return packaged;
    if (TypePtr schema = SchemaType(full)) return schema;
    Undeclared(n);
  }
  if (ref.kind == TypeRef::Kind::Anchored && ref.name.size() == 1) {
    if (Variable* v = scope.Find(ref.name[0].name)) return v->type;
  }
  if (ref.kind != TypeRef::Kind::Named) return TypeInfo::Any();  // column anchors: the value's own type
  const std::string& n = ref.name.back().name;
  if (ref.name.size() == 1) {
    for (const Scope* s = &scope; s; s = s->parent) {
      auto it = s->types.find(n);
      if (it != s->types.end()) return it->second;
    }
  }
  if (n == "BOOLEAN") return TypeInfo::Scalar(Kind::Boolean, n);
  if (n == "PLS_INTEGER" || n == "BINARY_INTEGER" || n == "NATURAL" || n == "POSITIVE" || n == "SIMPLE_INTEGER")
    return TypeInfo::Scalar(Kind::Integer, n);
  if (n == "STRING" || n == "VARCHAR2" || n == "VARCHAR") {
    // A copy, so that the length is set on this reference's own type and not on the object Scalar
    // returned.
    auto t = std::make_shared<TypeInfo>(*TypeInfo::Scalar(Kind::Varchar2, n));
    t->length = ref.length.value_or(0);
    return t;
  }
  if (n == "SYS_REFCURSOR") {
    auto t = std::make_shared<TypeInfo>(*TypeInfo::Any());
    t->name = n;
    t->refCursor = true;
    return t;
  }
  // Only the last two parts are compared, so a schema in front of DBMS_OUTPUT is accepted as well.
  if (n == "CHARARR" && ref.name.size() >= 2 && ref.name[ref.name.size() - 2].name == "DBMS_OUTPUT") {
    auto t = std::make_shared<TypeInfo>();
    t->kind = Kind::IndexBy;
    t->name = n;
    t->element = TypeInfo::Scalar(Kind::Varchar2, "VARCHAR2");
    return t;
  }
  if (TypePtr native = names_.NativeType(ref.name)) return native;
  if (TypePtr packaged = PackageType(ref.name)) return packaged;
  if (TypePtr schema = SchemaType(ref.name)) return schema;
  Undeclared(n);
}

TypePtr Interpreter::PackageType(const std::vector<Identifier>& name) {
  if (name.size() < 2) return nullptr;
  LoadedUnit* unit = nullptr;
  std::string member;
  {
    // Lives to the end of this block only: it covers the Resolve call and is gone before
    // Initialise runs.
    const OwnerNames names(session_, stack_);
    if (!names_.Resolve(name, unit, member) || member.empty()) return nullptr;
  }
  // A scope's types are filled in by running its declarations, so the unit is initialised before
  // the lookup. A null result lets ResolveType go on to schema types.
  Initialise(*unit);
  auto it = unit->scope.types.find(member);
  return it == unit->scope.types.end() ? nullptr : it->second;
}

}  // namespace localdb::plsql
