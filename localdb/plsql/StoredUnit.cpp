/*
 * Finds stored PL/SQL units in the ldb_ tables and turns their source into parsed LoadedUnit
 * objects. A lookup follows synonyms to a StoredRef, optionally checks EXECUTE on what it found,
 * and LoadStoredUnit then reads and parses the source for that reference. The reference carries a
 * version string built in SQL, which lets a holder of a loaded unit notice that the stored one has
 * changed. Units that are invalid or do not parse end in PL/SQL errors, while a name that is not
 * found gives an empty optional.
 */
#include "localdb/plsql/StoredUnit.h"

#include "localdb/engine/Sqlite.h"
#include "localdb/plsql/PlsqlError.h"
#include "localdb/session/ObjectAccess.h"
#include "localdb/session/Session.h"
#include "sqllang/AstPlsql.h"
#include "sqllang/Parser.h"

namespace localdb::plsql {

namespace {

// The AUTHID clause of a unit's specification; DEFINER when it has none (or cannot have one).
sqllang::plsql::AuthId DeclaredAuthId(const sqllang::plsql::Unit& unit) {
  using namespace sqllang::plsql;
  // Stays empty for kinds not tested below, such as a package body, which comes out as Definer
  // here whatever its specification says.
  std::optional<AuthId> declared;
  if (const auto* subprogram = dynamic_cast<const SubprogramUnit*>(&unit))
    declared = subprogram->subprogram.heading.authId;
  else if (const auto* package = dynamic_cast<const PackageUnit*>(&unit)) declared = package->authId;
  else if (const auto* type = dynamic_cast<const TypeUnit*>(&unit)) declared = type->authId;
  return declared.value_or(AuthId::Definer);
}

}  // namespace

// For object 71 with 12 source lines of 340 characters the value is 71, the DDL time, 12 and
// 340.0, joined by slashes. The alias is pasted into the SQL as it stands, so it must be a plain
// table alias.
std::string UnitVersionSql(const std::string& alias) {
  // Ids are reused and DDL times have whole seconds: the source's size tells quick edits apart.
  return alias + ".object_id || '/' || " + alias +
         ".last_ddl_time || '/' || (SELECT count(*) || '/' || "
         "total(length(s.text)) FROM ldb_source s WHERE s.object_id = " +
         alias + ".object_id)";
}

// Each pass looks up o.n and, for a synonym, replaces both with its target, so the result names
// the real object. Ten lookups are the limit, which makes a circle of synonyms end as not found.
std::optional<StoredRef> FindStoredUnit(sqlite3* db, const std::string& owner, const std::string& name, int ns) {
  std::string o = owner, n = name;
  for (int depth = 0; depth < 10; ++depth) {
    // In namespace 1 the version of the body with the same name is appended, so replacing only the
    // body changes the version too. Without a body the subquery is NULL, and coalesce keeps that
    // from making the whole string NULL.
    static const std::string sql = "SELECT o.object_id, o.object_type, o.status, " + UnitVersionSql("o") +
                                   " || coalesce((SELECT '/' || " + UnitVersionSql("b") +
                                   " FROM ldb_objects b WHERE "
                                   "b.owner = o.owner AND b.object_name = o.object_name AND b.namespace = 2 AND "
                                   "o.namespace = 1), '') FROM ldb_objects o WHERE o.owner = ?1 AND o.object_name = ?2 "
                                   "AND o.namespace = ?3";
    SqliteStmt find(db, sql);
    find.Bind(1, o).Bind(2, n).Bind(3, static_cast<int64_t>(ns));
    if (!find.Step()) return std::nullopt;
    const int64_t id = find.Integer(0);
    const std::string type = find.Text(1);
    if (type != "SYNONYM") return StoredRef{id, o, n, type, find.Text(2) == "VALID", find.Text(3)};
    SqliteStmt target(db, "SELECT table_owner, table_name FROM ldb_synonyms WHERE object_id = ?1");
    target.Bind(1, id);
    if (!target.Step()) return std::nullopt;
    o = target.Text(0);
    n = target.Text(1);
  }
  return std::nullopt;
}

std::optional<StoredRef> FindCallableUnit(const Session& session, const std::string& owner, const std::string& name) {
  std::optional<StoredRef> ref = FindStoredUnit(session.Connection(), owner, name);
  // The check uses the owner, type and id of the resolved object, so a synonym gives no access of
  // its own.
  if (ref && CheckObjectAccess(session, ref->owner, ref->type, ref->id, "EXECUTE") != ObjectAccess::Allowed)
    return std::nullopt;
  return ref;
}

std::unique_ptr<LoadedUnit> LoadStoredUnit(sqlite3* db, const StoredRef& ref) {
  auto unit = std::make_unique<LoadedUnit>();
  unit->ref = ref;
  unit->qualified = ref.owner + "." + ref.name;
  if (!ref.valid && ref.type == "PACKAGE BODY")
    throw PlsqlError(4063, ora::Message(4063, {"package body \"" + unit->qualified + "\""}));
  if (!ref.valid) throw PlsqlError(6550, ora::PlsText(905, {unit->qualified}));
  // The prefix has no line break: line numbers stay those of the stored source, and only columns
  // on the first line move, by seven.
  unit->text = "CREATE ";
  SqliteStmt lines(db, "SELECT text FROM ldb_source WHERE object_id = ?1 ORDER BY line");
  lines.Bind(1, ref.id);
  while (lines.Step()) unit->text += lines.Text(0);
  try {
    unit->parsed = sqllang::Parse(unit->text);
  } catch (const std::exception&) {
    throw PlsqlError(6550, ora::PlsText(905, {unit->qualified}));
  }
  // The parser can also report trouble without throwing, so a different kind of statement,
  // recorded errors and a missing tree are all treated as invalid.
  const auto* statement = dynamic_cast<const sqllang::PlsqlUnitStatement*>(unit->parsed.get());
  if (!statement || !statement->errors.empty() || !statement->unit)
    throw PlsqlError(6550, ora::PlsText(905, {unit->qualified}));
  // A plain pointer into the tree that parsed owns; it is valid only as long as parsed is kept.
  unit->unit = statement->unit.get();
  unit->invokerRights = DeclaredAuthId(*unit->unit) == sqllang::plsql::AuthId::CurrentUser;
  return unit;
}

}  // namespace localdb::plsql

namespace localdb::plsql {

// Looks at the scopes, not at the tree, so a package whose declarations have not run yet counts as
// having no state.
bool LoadedUnit::HasState() const {
  const LoadedUnit* parts[] = {this, body.get()};
  for (const LoadedUnit* part : parts)
    if (part && (!part->scope.variables.empty() || !part->scope.cursors.empty())) return true;
  return false;
}

}  // namespace localdb::plsql
