/*
 * Resolves names against the ldb_ tables in the session's SQLite database and remembers the
 * results, misses included, in maps that nothing here clears. An object lookup runs through
 * FindObject, which replaces a synonym by its target. Members takes the object so found, loads its
 * stored source and turns the declarations into plain name sets through AddMembers and AddHeading;
 * for an object type it goes back through Object and itself to reach the supertype. The session is
 * held by reference and must outlive the object.
 */
#include "localdb/compile/SchemaNames.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "localdb/dictionary/BuiltinPackages.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/plsql/StoredUnit.h"
#include "localdb/session/Session.h"
#include "sqllang/AstPlsqlUnits.h"

namespace localdb::compile {

using namespace sqllang::plsql;

namespace {

// Each pass looks up one name and, on a synonym, swaps owner and name for its target. Synonym A to
// synonym B to table T takes three passes and returns T's own owner, name and status. The bound of
// ten makes synonyms that point at each other end as not found.
std::optional<SchemaObject> FindObject(sqlite3* db, std::string owner, std::string name) {
  for (int depth = 0; depth < 10; ++depth) {
    SqliteStmt find(db,
                    "SELECT object_id, object_type, status FROM ldb_objects WHERE owner = ?1 AND object_name = ?2 "
                    "AND namespace = 1");
    find.Bind(1, owner).Bind(2, name);
    if (!find.Step()) return std::nullopt;
    SchemaObject object{find.Integer(0), owner, name, find.Text(1), find.Text(2) == "VALID"};
    if (object.type != "SYNONYM") return object;
    SqliteStmt target(db, "SELECT table_owner, table_name FROM ldb_synonyms WHERE object_id = ?1");
    target.Bind(1, object.id);
    if (!target.Step()) return std::nullopt;
    owner = target.Text(0);
    name = target.Text(1);
  }
  return std::nullopt;
}

// Overloads share one map entry, each adding a parameter list: P(A) and P(A, B DEFAULT 1) leave P
// with the lists {A} and {A, B defaulted}.
void AddHeading(const SubprogramHeading& heading, PackageMembers& members) {
  std::vector<PackageMembers::Param> params;
  for (const Parameter& p : heading.params) params.push_back({p.name.name, p.defaultValue != nullptr});
  members.subprograms[heading.name.name].push_back(std::move(params));
}

void AddMembers(const DeclList& declarations, PackageMembers& members) {
  for (const DeclPtr& d : declarations) {
    switch (d->kind) {
      case DeclKind::Subprogram: AddHeading(As<SubprogramDecl>(*d).heading, members); break;
      case DeclKind::Variable:
        members.items.insert(As<VariableDecl>(*d).name.name);
        // A constant is in both sets: items says that the name exists, constants that it is a
        // constant.
        if (As<VariableDecl>(*d).constant) members.constants.insert(As<VariableDecl>(*d).name.name);
        break;
      case DeclKind::Cursor: members.items.insert(As<CursorDecl>(*d).name.name); break;
      case DeclKind::Type: members.items.insert(As<TypeDecl>(*d).name.name); break;
      case DeclKind::Exception: members.items.insert(As<ExceptionDecl>(*d).name.name); break;
      case DeclKind::Pragma: break;
    }
  }
}

}  // namespace

SchemaNames::SchemaNames(Session& session) : session_(session) {}
SchemaNames::~SchemaNames() = default;

std::optional<SchemaObject> SchemaNames::Object(const std::string* schema, const std::string& name) {
  // An unqualified name gets a key with a leading dot, so ".EMP" and "HR.EMP" are cached apart
  // even when HR is the current schema.
  const std::string key = (schema ? *schema : "") + "." + name;
  auto it = objects_.find(key);
  if (it != objects_.end()) return it->second;
  std::optional<SchemaObject> found =
      FindObject(session_.Connection(), schema ? *schema : session_.CurrentSchema(), name);
  // Only an unqualified name falls back to PUBLIC; HR.EMP is either in HR or not found.
  if (!found && !schema) found = FindObject(session_.Connection(), "PUBLIC", name);
  objects_.emplace(key, found);
  return found;
}

bool SchemaNames::IsSchema(const std::string& name) {
  auto [it, added] = schemas_.try_emplace(name, false);
  if (added) {
    SqliteStmt user(session_.Connection(), "SELECT 1 FROM ldb_users WHERE username = ?1");
    user.Bind(1, name);
    it->second = user.Step();
  }
  return it->second;
}

bool SchemaNames::IsNativePackage(const std::string& name) {
  return FindBuiltinPackage(name) != nullptr || session_.NativePackage(name) != nullptr;
}

bool SchemaNames::IsBuiltinFunction(const std::string& name, size_t args) {
  if (const BuiltinPackage* standard = FindBuiltinPackage("STANDARD"); standard && FindBuiltinRoutine(*standard, name))
    return true;
  // Names that are no plain words are not asked of the engine; they count as known.
  if (name.empty() ||
      !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
    return true;
  const std::string key = name + "/" + std::to_string(args);
  // The entry starts as true and turns false only if the engine says that it has no such function.
  auto [it, added] = functions_.try_emplace(key, true);
  if (!added) return it->second;
  std::string lower = "ora_" + name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string sql = "SELECT " + lower + "(";
  for (size_t i = 0; i < args; ++i) sql += i ? ",NULL" : "NULL";
  sql += ")";
  sqlite3_stmt* stmt = nullptr;
  // The statement is prepared but never stepped, so the function does not run. NVL with two
  // arguments becomes SELECT ora_nvl(NULL,NULL). A wrong argument count gives a different error
  // text and still counts as known.
  if (sqlite3_prepare_v2(session_.Connection(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    const std::string error = sqlite3_errmsg(session_.Connection());
    it->second = error.find("no such function") == std::string::npos;
  }
  sqlite3_finalize(stmt);
  return it->second;
}

// The null entry goes in before loading, so a failed load is not tried again, and a supertype
// chain that loops back gets null instead of recursing forever. The map keeps its iterators valid
// while the nested call inserts. The returned pointer belongs to this object.
const PackageMembers* SchemaNames::Members(const SchemaObject& package) {
  auto [it, added] = packages_.try_emplace(package.id);
  if (!added) return it->second.get();
  try {
    const plsql::StoredRef ref{package.id, package.owner, package.name, package.type, true, {}};
    std::unique_ptr<plsql::LoadedUnit> loaded = plsql::LoadStoredUnit(session_.Connection(), ref);
    auto members = std::make_unique<PackageMembers>();
    if (loaded->unit->kind == sqllang::PlsqlKind::Package) {
      AddMembers(As<PackageUnit>(*loaded->unit).declarations, *members);
    } else if (SubprogramUnit::Accepts(loaded->unit->kind)) {
      AddHeading(As<SubprogramUnit>(*loaded->unit).subprogram.heading, *members);
    } else if (loaded->unit->kind == sqllang::PlsqlKind::Type) {
      // An object type: its attributes and methods, a supertype's first.
      const auto& type = As<TypeUnit>(*loaded->unit);
      if (type.under) {
        const std::string* schema = type.under->schema ? &type.under->schema->name : nullptr;
        const std::optional<SchemaObject> super = Object(schema, type.under->name.name);
        const PackageMembers* inherited =
            super && super->type == "TYPE" && super->id != package.id ? Members(*super) : nullptr;
        // The supertype's names are copied, not shared, so adding this type's own leaves the
        // cached entry of the supertype as it was.
        if (inherited) *members = *inherited;
      }
      for (const RecordField& attribute : type.attributes) members->items.insert(attribute.name.name);
      for (const SubprogramHeading& method : type.methods) AddHeading(method, *members);
    } else {
      return nullptr;
    }
    it->second = std::move(members);
  } catch (const std::exception&) {
    return nullptr;
  }
  return it->second.get();
}

}  // namespace localdb::compile
