// A schema type must not hold itself: an object type whose attributes, a collection whose
// elements, or a subtype whose supertype lead back to the type, other than through a REF, has no
// finite layout. The server refuses such a type when it is created (PLS-00318, the type INVALID).
#include <set>
#include <utility>

#include "localdb/compile/Checker.h"
#include "localdb/plsql/StoredUnit.h"
#include "localdb/session/Session.h"
#include "sqllang/AstPlsqlUnits.h"

namespace localdb::compile {

using namespace sqllang::plsql;

namespace {

// The schema types a type's layout is made of: its attribute and element types, and its supertype.
std::vector<std::pair<std::optional<std::string>, std::string>> PartTypes(const TypeUnit& type) {
  std::vector<std::pair<std::optional<std::string>, std::string>> parts;
  auto add = [&](const TypeRef& ref) {
    if (ref.kind == TypeRef::Kind::Sql) {
      if (ref.sqlType.id != sqllang::TypeId::UserDefined || !ref.sqlType.userType) return;
      const sqllang::ObjectName& name = *ref.sqlType.userType;
      parts.emplace_back(name.schema ? std::optional(name.schema->name) : std::nullopt, name.name.name);
    } else if (ref.kind == TypeRef::Kind::Named && (ref.name.size() == 1 || ref.name.size() == 2)) {
      if (ref.name.size() == 2) parts.emplace_back(ref.name[0].name, ref.name[1].name);
      else parts.emplace_back(std::nullopt, ref.name[0].name);
    }
  };
  for (const RecordField& attribute : type.attributes) add(attribute.type);
  if (type.element) add(*type.element);
  if (type.under)
    parts.emplace_back(type.under->schema ? std::optional(type.under->schema->name) : std::nullopt,
                       type.under->name.name);
  return parts;
}

class CycleSearch {
public:
  CycleSearch(Session& session, SchemaNames& names, std::string owner, std::string name)
      : session_(session), names_(names), target_(std::move(owner), std::move(name)) {}

  // True when a part of type (whose unqualified names are owner's) leads back to the target.
  bool Reaches(const TypeUnit& type, const std::string& owner) {
    for (const auto& [schema, name] : PartTypes(type)) {
      const std::string partOwner = schema.value_or(owner);
      std::optional<SchemaObject> object = names_.Object(&partOwner, name);
      if (!object && !schema) object = names_.Object(nullptr, name);
      if (!object || object->type != "TYPE") continue;
      if (std::pair(object->owner, object->name) == target_) return true;
      if (!seen_.insert(object->id).second) continue;
      std::unique_ptr<plsql::LoadedUnit> loaded;
      try {
        const plsql::StoredRef ref{object->id, object->owner, object->name, object->type, true, {}};
        loaded = plsql::LoadStoredUnit(session_.Connection(), ref);
      } catch (const std::exception&) {
        continue;  // a source that does not parse holds nothing
      }
      if (loaded->unit && loaded->unit->kind == sqllang::PlsqlKind::Type &&
          Reaches(As<TypeUnit>(*loaded->unit), object->owner))
        return true;
    }
    return false;
  }

private:
  Session& session_;
  SchemaNames& names_;
  std::pair<std::string, std::string> target_;
  std::set<int64_t> seen_;
};

}  // namespace

void Checker::TypeSpec(const sqllang::plsql::Unit& unit) {
  if (!unit.name) return;
  const std::string& name = unit.name->name.name;
  const std::string owner = unit.name->schema ? unit.name->schema->name : session_.CurrentSchema();
  if (CycleSearch(session_, names_, owner, name).Reaches(As<TypeUnit>(unit), owner))
    Report(unit.name->name.span.begin, 318, ora::PlsText(318, {name}));
}

}  // namespace localdb::compile
