// Schema-level types in PL/SQL: object types (attributes, constructors, member and static methods
// from the type body) and VARRAY and nested-table types, built once per loaded version of the type.
#include <algorithm>
#include <cstdlib>

#include "localdb/plsql/Interpreter.h"
#include "localdb/plsql/OwnerNames.h"
#include "localdb/plsql/SessionUnits.h"
#include "localdb/session/Session.h"

namespace localdb::plsql {

using namespace sqllang;
using namespace sqllang::plsql;
using Kind = TypeInfo::Kind;

namespace {

// MAP and ORDER methods run on an object too, so Methods finds and inherits them just as it does
// plain MEMBER ones.
bool IsMember(const std::string& kind) { return kind == "MEMBER" || kind == "MAP" || kind == "ORDER"; }

// The position found here also indexes the values of a record of this type; -1 when no attribute
// has exactly that name.
int FieldIndex(const TypeInfo& type, const std::string& name) {
  for (size_t i = 0; i < type.fields.size(); ++i)
    if (type.fields[i].first == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Null means the name is no schema-level type: no part or more than two, nothing found, or a unit
// of another kind. Callers then go on to report it or to try another meaning.
TypePtr Interpreter::SchemaType(const std::vector<Identifier>& name) {
  if (name.empty() || name.size() > 2) return nullptr;
  // Must come before the key is built: inside an invoker-rights unit it switches to the unit
  // owner's rights, and the schema and definer read for the key have to be those under which the
  // lookup runs.
  const OwnerNames names(session_, stack_);
  // A name resolves in the current schema with the rights in force: both belong to the key.
  std::string key = session_.CurrentSchema() + "/" + session_.Definer() + ":";
  for (const Identifier& part : name) key += part.name + ".";
  if (auto it = schemaTypes_.find(key); it != schemaTypes_.end()) return it->second;
  std::optional<StoredRef> ref;
  if (name.size() == 1) {
    // The current schema hides PUBLIC: only when it has no such unit is PUBLIC asked.
    ref = FindCallableUnit(session_, session_.CurrentSchema(), name[0].name);
    if (!ref) ref = FindCallableUnit(session_, "PUBLIC", name[0].name);
  } else {
    ref = FindCallableUnit(session_, name[0].name, name[1].name);
  }
  TypePtr type;
  if (ref && ref->type == "TYPE") type = BuildSchemaType(*names_.Load(*ref));
  // A null result is kept too, so a name that is no type is looked up once per key. When the build
  // throws, nothing is kept and the next use tries again.
  schemaTypes_[key] = type;
  return type;
}

TypePtr Interpreter::NamedSchemaType(const std::vector<std::string>& name) {
  std::vector<Identifier> parts;
  for (const std::string& part : name) {
    Identifier id;
    id.name = part;
    parts.push_back(std::move(id));
  }
  return SchemaType(parts);
}

// Each loaded unit yields one TypeInfo, shared by every name that reaches it, so the pointer can
// serve as the type's identity. It is stored in the unit only at the end: a build that throws
// leaves no half-filled type behind.
TypePtr Interpreter::BuildSchemaType(LoadedUnit& unit) {
  if (unit.schemaType) return unit.schemaType;
  const auto& spec = As<sqllang::plsql::TypeUnit>(*unit.unit);
  if (spec.spec == TypeSpecKind::Incomplete) throw PlsqlError(6550, ora::PlsText(311, {unit.qualified}));
  // A type reached again while its own parts are resolved holds itself: no layout is finite.
  if (!typesBuilding_.insert(&unit).second) throw PlsqlError(6550, ora::PlsText(318, {unit.ref.name}));
  // Takes the unit out of typesBuilding_ on return and on throw alike. It is created after the
  // insert has succeeded, so the recursive call that fails with PLS-00318 does not remove the
  // entry of the outer build still running.
  struct Built {
    std::set<const LoadedUnit*>& building;
    const LoadedUnit* unit;
    ~Built() { building.erase(unit); }
  } built{typesBuilding_, &unit};
  auto type = std::make_shared<TypeInfo>();
  type->name = unit.ref.name;
  type->owner = unit.ref.owner;
  // The names in a type's specification are the owner's.
  Session::DefinerRights rights(session_, unit.ref.owner);
  if (spec.spec == TypeSpecKind::Object) {
    type->kind = Kind::Record;
    type->object = true;
    if (spec.under) {
      std::vector<Identifier> super;
      if (spec.under->schema) super.push_back(*spec.under->schema);
      super.push_back(spec.under->name);
      TypePtr base = SchemaType(super);
      if (!base || !base->object) Undeclared(spec.under->name.name);
      // Inherited attributes come first, so an attribute keeps its position in each subtype: under
      // a base with A and B, a subtype adding C has A at 0, B at 1 and C at 2.
      type->fields = base->fields;
    }
    for (const RecordField& attribute : spec.attributes)
      type->fields.emplace_back(attribute.name.name, ResolveType(attribute.type, unit.scope));
    // Runs parallel to fields, one entry for each attribute including the inherited ones; null
    // stands for no default.
    type->fieldDefaults.assign(type->fields.size(), nullptr);
  } else {
    type->kind = spec.spec == TypeSpecKind::Varray ? Kind::Varray : Kind::Nested;
    type->element = ResolveType(*spec.element, unit.scope);
    if (type->kind == Kind::Varray) type->limit = std::atoll(spec.limit.c_str());
  }
  unit.schemaType = type;
  return type;
}

// False leaves result untouched and tells the caller that the name constructs nothing here.
// Without schema only a one-part name is tried, in the scopes from the innermost outwards; with
// schema only the schema-level types are.
bool Interpreter::Construct(const std::vector<Identifier>& name, const std::vector<Argument>& args, Datum& result,
                            bool schema) {
  TypePtr type;
  if (!schema && name.size() == 1 && stack_.back().scope)
    for (const Scope* s = stack_.back().scope; s && !type; s = s->parent) {
      auto it = s->types.find(name[0].name);
      if (it == s->types.end()) continue;
      // The innermost declaration of the name decides: a record type found here ends the search,
      // even if an outer scope has a collection type of that name.
      if (it->second->kind != Kind::Nested && it->second->kind != Kind::Varray) return false;
      type = it->second;
    }
  if (schema) type = SchemaType(name);
  if (!type) return false;
  if (type->kind == Kind::Nested || type->kind == Kind::Varray) result = MakeCollection(type, args);
  else if (type->object) result = MakeObject(type, args);
  else return false;
  return true;
}

// The constructor of a collection type: the arguments become elements 1, 2 and so on, each
// converted to the element type. T(5, 7) fills index 1 with 5 and index 2 with 7; T() gives an
// empty but initialized collection.
Datum Interpreter::MakeCollection(const TypePtr& type, const std::vector<Argument>& args) {
  Datum coll = DefaultFor(type);
  coll.AsCollection().initialized = true;
  // Checked before an argument is evaluated, so three values for a VARRAY(2) raise ORA-06532
  // without running any of their expressions.
  if (type->kind == Kind::Varray && static_cast<int64_t>(args.size()) > type->limit) throw PlsqlError(6532);
  for (size_t i = 0; i < args.size(); ++i)
    coll.AsCollection().byInt[static_cast<int64_t>(i) + 1] = Convert(Eval(*args[i].value), type->element);
  return coll;
}

// Constructors written in the type body are tried first, then the one that takes a value for each
// attribute.
Datum Interpreter::MakeObject(const TypePtr& type, const std::vector<Argument>& args) {
  LoadedUnit* unit = TypeUnit(*type);
  std::vector<const SubprogramDecl*> constructors;
  // The conditional yields a separate vector in both cases, so adding to constructors inside the
  // loop does not disturb the iteration. Methods may set unit to null, but then it has found
  // nothing and constructors stays empty.
  for (const SubprogramDecl* sub : unit ? Methods(unit, type->name, false) : constructors)
    if (sub->heading.methodKind == "CONSTRUCTOR" && ArgumentsFit(sub->heading.params, args))
      constructors.push_back(sub);
  // The attribute-value constructor stays, unless a constructor of the body has the same signature.
  const bool attributeList = args.size() == type->fields.size();
  if (!constructors.empty()) {
    const SubprogramDecl* chosen = nullptr;
    try {
      chosen = &ChooseOverload(constructors, args, unit->body->scope);
    } catch (const PlsqlError& e) {
      // With as many arguments as attributes, a mismatch of types (PLS-00306) leaves chosen null
      // and falls through to the attribute values below. Other errors, such as an ambiguous call,
      // go to the caller.
      if (!attributeList || e.Message().rfind("PLS-00306", 0) != 0) throw;
    }
    if (chosen) {
      // The constructor body fills this record through self, and self is the result; what
      // CallSubprogram returns is not used.
      plsql::Record fresh{type, std::vector<Datum>(type->fields.size())};
      Datum self = Datum::Of(std::move(fresh));
      CallSubprogram(*chosen, &unit->body->scope, args, unit->body.get(), &self);
      return self;
    }
  }
  if (!attributeList) throw WrongArguments(type->name);
  plsql::Record record{type, std::vector<Datum>(type->fields.size())};
  std::vector<bool> given(type->fields.size(), false);
  size_t positional = 0;
  for (const Argument& a : args) {
    const int index = a.name ? FieldIndex(*type, a.name->name) : static_cast<int>(positional++);
    // The counts are equal, so refusing unknown and repeated names is enough to have each
    // attribute given once. For attributes X and Y, T(1, Y => 2) fills 0 and 1, while T(1, X => 2)
    // reaches 0 twice and is refused.
    if (index < 0 || given[index]) throw WrongArguments(type->name);
    given[index] = true;
    record.values[index] = Convert(Eval(*a.value), type->fields[index].second);
  }
  return Datum::Of(std::move(record));
}

// Null for a collection type, which has no methods. A unit the session has already loaded is
// preferred to a lookup through the connection.
LoadedUnit* Interpreter::TypeUnit(const TypeInfo& type) {
  if (!type.object) return nullptr;
  if (LoadedUnit* loaded = SessionUnits::Of(session_).Loaded(type.owner, type.name)) return loaded;
  std::optional<StoredRef> ref = FindStoredUnit(session_.Connection(), type.owner, type.name);
  return ref && ref->type == "TYPE" ? names_.Load(*ref) : nullptr;
}

// On return unit is the type whose body holds the methods found, possibly a supertype of the one
// passed in, or null when there are none. Callers must take scope and body from it, not from the
// unit they started with.
std::vector<const SubprogramDecl*> Interpreter::Methods(LoadedUnit*& unit, const std::string& name, bool members) {
  std::vector<const SubprogramDecl*> found;
  for (int depth = 0; unit && depth < 32; ++depth) {
    if (unit->body)
      for (const DeclPtr& d : As<TypeBodyUnit>(*unit->body->unit).members) {
        const auto& sub = As<SubprogramDecl>(*d);
        const std::string& kind = sub.heading.methodKind;
        if (sub.heading.name.name != name) continue;
        if (members ? IsMember(kind) : (kind == "CONSTRUCTOR" || kind == "STATIC")) found.push_back(&sub);
      }
    // The nearest type that defines the name wins; overloads further up are not added to it.
    if (!found.empty()) return found;
    const auto& spec = As<sqllang::plsql::TypeUnit>(*unit->unit);
    // Reached only when the body gave nothing. A method the specification declares is then an
    // error if the body is invalid (ORA-04063) or absent (ORA-04067), instead of passing for an
    // unknown name.
    const bool declared = std::any_of(spec.methods.begin(), spec.methods.end(),
                                      [&](const SubprogramHeading& h) { return h.name.name == name; });
    if (declared && unit->bodyInvalid)
      throw PlsqlError(4063, ora::Message(4063, {"type body \"" + unit->qualified + "\""}));
    if (declared && !unit->body) throw PlsqlError(4067, ora::Message(4067, {"type body \"" + unit->qualified + "\""}));
    // Member methods are inherited; constructors and static methods are the type's own.
    if (!members || !spec.under) break;
    std::vector<Identifier> super;
    if (spec.under->schema) super.push_back(*spec.under->schema);
    super.push_back(spec.under->name);
    Session::DefinerRights rights(session_, unit->ref.owner);
    TypePtr base = SchemaType(super);
    unit = base ? TypeUnit(*base) : nullptr;
  }
  unit = nullptr;
  return found;
}

// False means that the type has no such member method, which leaves the caller free to read the
// name another way.
bool Interpreter::CallMethod(Datum& object, const TypePtr& type, const std::string& method,
                             const std::vector<Argument>& args, Datum& result) {
  // The method of the object's own type: a subtype's value held in a supertype's variable uses
  // the subtype's methods.
  const TypePtr& actual = object.IsRecord() ? object.AsRecord().type : type;
  LoadedUnit* unit = TypeUnit(*actual);
  if (!unit) return false;
  std::vector<const SubprogramDecl*> methods = Methods(unit, method, true);
  if (methods.empty()) return false;
  // Tested after the lookup, so ORA-30625 is raised for a method that exists, called on a value
  // that holds no object.
  if (!object.IsRecord()) throw PlsqlError(30625);
  const SubprogramDecl& sub = methods.size() == 1 ? *methods.front() : ChooseOverload(methods, args, unit->body->scope);
  result = CallSubprogram(sub, &unit->body->scope, args, unit->body.get(), &object);
  return true;
}

// The last part of the name is the method and the rest the type: HR.T.MAKE looks up type HR.T,
// then MAKE. Once the type is known to be an object type, a missing method is PLS-00302, no longer
// a false return.
bool Interpreter::CallStatic(const std::vector<Identifier>& name, const std::vector<Argument>& args, Datum& result) {
  if (name.size() < 2 || name.size() > 3) return false;
  TypePtr type = SchemaType(std::vector<Identifier>(name.begin(), name.end() - 1));
  if (!type || !type->object) return false;
  LoadedUnit* unit = TypeUnit(*type);
  std::vector<const SubprogramDecl*> methods;
  // Methods returns constructors along with static methods when members is false, so they are
  // filtered out here.
  for (const SubprogramDecl* sub : unit ? Methods(unit, name.back().name, false) : methods)
    if (sub->heading.methodKind == "STATIC") methods.push_back(sub);
  if (methods.empty()) throw PlsqlError(6550, ora::PlsText(302, {name.back().name}));
  const SubprogramDecl& sub = ChooseOverload(methods, args, unit->body->scope);
  result = CallSubprogram(sub, &unit->body->scope, args, unit->body.get());
  return true;
}

// Sets first to the index of the first name part still to be followed as a field. For V.Y with a
// variable V it is 1, leaving Y; where V is an attribute of self the result is self and first is
// 0, leaving both V and Y.
Variable* Interpreter::FindVariable(const std::string& name, size_t& first) const {
  first = 1;
  const Frame& frame = stack_.back();
  if (!frame.scope) return nullptr;
  if (Variable* v = frame.scope->Find(name)) return v;
  // Attributes come after the scopes, so a local variable or parameter hides an attribute of the
  // same name.
  Variable* self = frame.self;
  if (!self || !self->value.IsRecord() || FieldIndex(*self->value.AsRecord().type, name) < 0) return nullptr;
  first = 0;
  return self;
}

}  // namespace localdb::plsql
