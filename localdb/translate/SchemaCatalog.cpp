/*
 * Resolves names to catalog objects, reads the columns, constraints and view texts behind them,
 * and registers and removes objects. The frequent reads go through CatalogQuery, which borrows a
 * kept prepared statement while its slot is free and hands it back on destruction, so its scope
 * decides when the slot can be used again. Lookup builds on Find and follows synonyms;
 * ResolveRelation then has SessionTables make the connection's own copy of a temporary table
 * before its name is used. SessionTables keeps its record of those tables in CatalogStatements and
 * relies on AfterCommit and AfterRollback being called when a transaction ends.
 */
#include "localdb/translate/SchemaCatalog.h"

#include <sqlite3.h>

#include "localdb/engine/ColumnTypes.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/ObjectAccess.h"
#include "localdb/session/Session.h"
#include "sqllang/Ast.h"

namespace localdb::translate {

namespace {

// Indexed by the enumerator's value, so the order must stay that of CatalogLookup. Results are
// read by position: the first two queries share one select list because ReadObject reads both, and
// SchemaCatalog::Columns counts on the order of its ten fields.
constexpr std::array<std::string_view, static_cast<size_t>(CatalogLookup::Count)> kLookupSql = {
    "SELECT object_id, owner, object_name, object_type, storage_name, temporary, status FROM ldb_objects "
    "WHERE owner = ?1 AND object_name = ?2 AND namespace = ?3",
    "SELECT object_id, owner, object_name, object_type, storage_name, temporary, status FROM ldb_objects "
    "WHERE object_id = ?1",
    "SELECT table_owner, table_name FROM ldb_synonyms WHERE object_id = ?1",
    "SELECT 1 FROM ldb_tab_privs WHERE object_id = ?1 AND grantee = 'PUBLIC' AND privilege = 'SELECT'",
    "SELECT column_id, column_name, data_type, data_length, data_precision, data_scale, nullable, "
    "char_length, char_used, data_default FROM ldb_columns WHERE object_id = ?1 "
    "AND hidden_column = 'NO' ORDER BY column_id",
    "SELECT text FROM ldb_views WHERE object_id = ?1",
    "SELECT k.column_name, c.constraint_type, c.search_condition FROM ldb_constraints c JOIN ldb_cons_columns k "
    "ON k.owner = c.owner AND k.constraint_name = c.constraint_name WHERE c.table_object_id = ?1 "
    "AND c.status = 'ENABLED' AND c.constraint_type IN ('C', 'P')",
    "SELECT 1 FROM ldb_triggers WHERE table_object_id = ?1 LIMIT 1",
};

// The length is passed along because a string_view promises no terminator. The caller owns the
// statement returned.
sqlite3_stmt* PrepareLookup(sqlite3* db, CatalogLookup which, unsigned flags) {
  const std::string_view sql = kLookupSql[static_cast<size_t>(which)];
  sqlite3_stmt* stmt = nullptr;
  CheckSqlite(sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &stmt, nullptr), db);
  return stmt;
}

CatalogObject ReadObject(const CatalogQuery& stmt) {
  CatalogObject object;
  object.id = stmt.Integer(0);
  object.owner = stmt.Text(1);
  object.name = stmt.Text(2);
  object.type = stmt.Text(3);
  object.storage = stmt.Text(4);
  object.temporary = stmt.Text(5) == "Y";
  // Any status but INVALID counts as valid, NULL included, since it reads as "".
  object.valid = stmt.Text(6) != "INVALID";
  return object;
}

}  // namespace

void CatalogStatements::Finalize::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

// A prepared statement belongs to one connection, so kept statements made for another one are
// passed over. The slot is marked busy only after the prepare has succeeded; a failed prepare
// leaves it free.
CatalogQuery::CatalogQuery(sqlite3* db, CatalogLookup which, CatalogStatements* kept) : db_(db) {
  if (kept && kept->db_ == db) {
    CatalogStatements::Slot& slot = kept->slots_[static_cast<size_t>(which)];
    if (!slot.busy) {
      if (!slot.stmt) slot.stmt.reset(PrepareLookup(db, which, SQLITE_PREPARE_PERSISTENT));
      stmt_ = slot.stmt.get();
      busy_ = &slot.busy;
      slot.busy = true;
      return;
    }
  }
  // busy_ stays null here, which tells the destructor to finalize the statement instead of
  // returning it to a slot.
  stmt_ = PrepareLookup(db, which, 0);
}

CatalogQuery::~CatalogQuery() {
  if (!busy_) {
    sqlite3_finalize(stmt_);
    return;
  }
  // The reset ends the read, which would otherwise stay open on the connection for as long as the
  // statement is kept. It leaves bound values in place, so they are cleared separately and cannot
  // reach the next user of the slot.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  *busy_ = false;
}

CatalogQuery& CatalogQuery::Bind(int index, std::string_view text) {
  // Oracle treats '' as NULL, and "= NULL" matches no row, so a look-up by an empty owner or name
  // finds nothing. SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away
  // before Step.
  const int rc = text.empty()
                     ? sqlite3_bind_null(stmt_, index)
                     : sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  CheckSqlite(rc, db_);
  return *this;
}

CatalogQuery& CatalogQuery::Bind(int index, int64_t value) {
  CheckSqlite(sqlite3_bind_int64(stmt_, index, value), db_);
  return *this;
}

bool CatalogQuery::Step() { return StepSqlite(stmt_, db_); }

std::string CatalogQuery::Text(int index) const { return SqliteColumnText(stmt_, index); }

int64_t CatalogQuery::Integer(int index) const { return sqlite3_column_int64(stmt_, index); }

// Integer gives 0 for NULL, so a caller that must tell the two apart has to ask here first.
bool CatalogQuery::IsNull(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }

std::string TableStorageName(int64_t objectId) { return "T" + std::to_string(objectId); }
std::string IndexStorageName(int64_t objectId) { return "I" + std::to_string(objectId); }

// With remember_ set, a miss is stored as well as a hit: a name not found once stays not found for
// this SchemaCatalog, even if AddObject registers it later.
std::optional<CatalogObject> SchemaCatalog::Find(std::string_view owner, std::string_view name, int ns) const {
  if (!remember_) return FindStored(owner, name, ns);
  auto key = std::make_tuple(std::string(owner), std::string(name), ns);
  if (const auto found = objects_.find(key); found != objects_.end()) return found->second;
  return objects_.emplace(std::move(key), FindStored(owner, name, ns)).first->second;
}

std::optional<CatalogObject> SchemaCatalog::FindStored(std::string_view owner, std::string_view name, int ns) const {
  CatalogQuery stmt = Query(CatalogLookup::Object);
  stmt.Bind(1, owner).Bind(2, name).Bind(3, static_cast<int64_t>(ns));
  if (!stmt.Step()) return std::nullopt;
  return ReadObject(stmt);
}

std::optional<CatalogObject> SchemaCatalog::FindById(int64_t id) const {
  CatalogQuery stmt = Query(CatalogLookup::ObjectById);
  stmt.Bind(1, id);
  if (!stmt.Step()) return std::nullopt;
  return ReadObject(stmt);
}

// Lookup starts at depth 0, so a chain of nine synonyms (depths 0 to 8) is still followed and a
// tenth gives nothing. The limit is also what ends a cycle, such as two synonyms naming each
// other.
std::optional<CatalogObject> SchemaCatalog::FollowSynonym(const CatalogObject& synonym, int depth) const {
  if (depth > 8) return std::nullopt;
  std::string owner, name;
  {
    // The block releases the query before the recursion below, so the next level finds the
    // SynonymTarget slot free and need not prepare a statement of its own.
    CatalogQuery stmt = Query(CatalogLookup::SynonymTarget);
    stmt.Bind(1, synonym.id);
    if (!stmt.Step()) return std::nullopt;
    owner = stmt.Text(0);
    name = stmt.Text(1);
  }
  std::optional<CatalogObject> target = Find(owner, name);
  if (target && target->type == "SYNONYM") return FollowSynonym(*target, depth + 1);
  return target;
}

std::optional<CatalogObject> SchemaCatalog::Lookup(const Session& session, const sqllang::ObjectName& name) const {
  auto follow = [&](std::optional<CatalogObject> found) -> std::optional<CatalogObject> {
    if (found && found->type == "SYNONYM") return FollowSynonym(*found, 0);
    return found;
  };
  if (name.schema) return follow(Find(name.schema->name, name.name.name));
  // The first match decides: a private synonym whose target is missing yields nothing, and PUBLIC
  // is not tried after it.
  if (auto own = Find(session.CurrentSchema(), name.name.name)) return follow(own);
  return follow(Find("PUBLIC", name.name.name));
}

CatalogObject SchemaCatalog::ResolveRelation(const Session& session, const sqllang::ObjectName& name) const {
  std::optional<CatalogObject> found = Lookup(session, name);
  // A user view has no storage but can still be read through its text, so only other kinds of
  // object are refused for an empty storage name.
  if (!found || (found->storage.empty() && found->type != "VIEW"))
    throw DbError(942, static_cast<int>(name.span.begin));
  // This must happen before any SQL names the table: without the temporary copy, the same storage
  // name would reach the shared table in the main schema.
  if (found->temporary && found->type == "TABLE") SessionTables(db_, kept_).Reach(found->id, found->storage);
  return *found;
}

void SchemaCatalog::CheckDictionaryAccess(const Session& session, const CatalogObject& object, int offset) const {
  if (object.owner != "SYS" || object.type != "VIEW") return;
  CatalogQuery granted = Query(CatalogLookup::PublicSelect);
  granted.Bind(1, object.id);
  // The privilege is looked up only when PUBLIC holds no grant.
  if (granted.Step() || HoldsSystemPrivilege(session, "SELECT ANY DICTIONARY")) return;
  throw DbError(942, offset);
}

// For SELECT on an object of SYS a PUBLIC grant settles the matter; without one, and for other
// privileges, the ordinary check decides. Hidden raises the error of a missing object, so the
// session does not learn that the object exists, while Denied may say so because the session
// already holds some privilege on it.
void SchemaCatalog::CheckAccess(const Session& session, const CatalogObject& object, std::string_view privilege,
                                int offset, int missingCode) const {
  if (object.owner == "SYS" && privilege == "SELECT") {
    // Most reads of SYS's objects are of DUAL and the dictionary views, which PUBLIC may read.
    CatalogQuery granted = Query(CatalogLookup::PublicSelect);
    if (granted.Bind(1, object.id).Step()) return;
  }
  switch (CheckObjectAccess(session, object.owner, object.type, object.id, privilege)) {
    case ObjectAccess::Allowed: return;
    case ObjectAccess::Denied: throw DbError(1031);
    case ObjectAccess::Hidden: throw DbError(missingCode, offset);
  }
}

std::string SchemaCatalog::OwnerFor(const Session& session, const sqllang::ObjectName& name) {
  return name.schema ? name.schema->name : session.CurrentSchema();
}

// Gives an empty list for an id without columns, and remembers that answer too when remember_ is
// set.
std::vector<CatalogColumn> SchemaCatalog::Columns(int64_t objectId) const {
  if (remember_) {
    if (const auto found = columns_.find(objectId); found != columns_.end()) return found->second;
  }
  CatalogQuery stmt = Query(CatalogLookup::Columns);
  stmt.Bind(1, objectId);
  std::vector<CatalogColumn> columns;
  while (stmt.Step()) {
    CatalogColumn column;
    column.columnId = static_cast<int>(stmt.Integer(0));
    column.name = stmt.Text(1);
    // A type name that does not parse leaves a default ColumnType, whose size is still filled from
    // data_length on the next line.
    column.type = ParseColumnType(stmt.Text(2)).value_or(ColumnType{});
    column.type.size = static_cast<int>(stmt.Integer(3));
    if (column.type.type == OraType::Number) {
      column.type.precision = stmt.IsNull(4) ? 0 : static_cast<int>(stmt.Integer(4));
      // -127 marks a NUMBER without a declared scale, which keeps it apart from a declared scale
      // of 0: a row with both fields NULL gives precision 0 and scale -127.
      column.type.scale = stmt.IsNull(5) ? -127 : static_cast<int>(stmt.Integer(5));
    }
    column.nullable = stmt.Text(6) != "N";
    if (IsCharacterType(column.type.type)) {
      column.type.charLength = static_cast<int>(stmt.Integer(7));
      column.type.charUsed = stmt.Text(8) == "C";
    }
    column.defaultText = stmt.Text(9);
    columns.push_back(std::move(column));
  }
  if (remember_) columns_.emplace(objectId, columns);
  return columns;
}

std::string SchemaCatalog::ViewRestriction(int64_t objectId) const {
  SqliteStmt stmt(db_, "SELECT read_only FROM ldb_views WHERE object_id = ?1");
  stmt.Bind(1, objectId);
  return stmt.Step() ? stmt.Text(0) : std::string("N");
}

std::string SchemaCatalog::ViewText(int64_t objectId) const {
  CatalogQuery stmt = Query(CatalogLookup::ViewText);
  stmt.Bind(1, objectId);
  return stmt.Step() ? stmt.Text(0) : std::string();
}

namespace {

// Asks the temporary schema alone, because the shared table of the same name in main would
// otherwise count as a match.
bool HasTemporaryTable(sqlite3* db, const std::string& storage) {
  SqliteStmt found(db, "SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?1");
  found.Bind(1, storage);
  return found.Step();
}

// The definition of a table, an index or a trigger of the database, made the connection's own.
std::string TemporaryDefinition(const std::string& type, std::string sql) {
  // Replaces only a prefix, matched exactly, so the same words later in the definition stay as
  // they are; text that starts otherwise is left unchanged.
  auto replaceStart = [&](std::string_view from, std::string_view to) {
    if (sql.compare(0, from.size(), from) == 0) sql.replace(0, from.size(), to);
  };
  if (type == "table") replaceStart("CREATE TABLE", "CREATE TEMP TABLE");
  if (type == "trigger") replaceStart("CREATE TRIGGER", "CREATE TEMP TRIGGER");
  // SQLite has no TEMP keyword for indexes; the schema goes before the index name, and the table
  // after ON is then sought in that schema. CREATE INDEX "I7" ON "T5" becomes CREATE INDEX
  // temp."I7" ON "T5". At most one of the two replacements applies, as UNIQUE keeps the second
  // from matching.
  if (type == "index") {
    replaceStart("CREATE UNIQUE INDEX ", "CREATE UNIQUE INDEX temp.");
    replaceStart("CREATE INDEX ", "CREATE INDEX temp.");
  }
  return sql;
}

}  // namespace

// The kept record spares later calls the queries. Without it, each call looks in the temporary
// schema again, and nothing is noted for AfterCommit or AfterRollback to work on.
void SessionTables::Reach(int64_t objectId, const std::string& storage) {
  if (kept_ && kept_->temporaryTables.count(storage)) return;
  if (!HasTemporaryTable(db_, storage)) Create(storage);
  if (!kept_) return;
  SqliteStmt duration(db_, "SELECT duration FROM ldb_tables WHERE object_id = ?1");
  duration.Bind(1, objectId);
  // True means COMMIT empties the table. A table with another duration, or with no row in
  // ldb_tables, keeps its rows.
  kept_->temporaryTables[storage] = duration.Step() && duration.Text(0) == "SYS$TRANSACTION";
}

void SessionTables::Create(const std::string& storage) {
  // The table first, then its indexes and triggers.
  SqliteStmt definitions(db_,
                         "SELECT type, sql FROM main.sqlite_master WHERE tbl_name = ?1 AND sql IS NOT NULL "
                         "ORDER BY type <> 'table', type");
  // The sort key is 0 for the table and 1 for the rest, then "index" comes before "trigger".
  // Entries with NULL sql are indexes SQLite makes by itself for UNIQUE and PRIMARY KEY, so they
  // return with the table.
  definitions.Bind(1, storage);
  std::vector<std::string> statements;
  while (definitions.Step()) statements.push_back(TemporaryDefinition(definitions.Text(0), definitions.Text(1)));
  // The definitions are collected first and the read closed here, so that no query on the schema
  // is open while the statements below change it.
  definitions.Reset();
  for (const std::string& sql : statements) CheckSqlite(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), db_);
}

void SessionTables::AfterCommit() {
  if (!kept_) return;
  for (const auto& [storage, deleteRows] : kept_->temporaryTables)
    if (deleteRows) {
      // The temp. prefix pins the delete to the session's own copy.
      const std::string sql = "DELETE FROM temp." + QuoteSqliteIdentifier(storage);
      CheckSqlite(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), db_);
    }
}

// SQLite undoes a CREATE TEMP TABLE with the transaction it ran in, but the kept record survives.
// Reach trusts that record and would return early, leaving the name to the shared table, so each
// recorded table that is gone is made again here.
void SessionTables::AfterRollback() {
  if (!kept_) return;
  for (const auto& [storage, deleteRows] : kept_->temporaryTables)
    if (!HasTemporaryTable(db_, storage)) Create(storage);
}

std::set<std::string> SchemaCatalog::NotNullColumns(int64_t tableId) const {
  CatalogQuery stmt = Query(CatalogLookup::NotNull);
  stmt.Bind(1, tableId);
  std::set<std::string> columns;
  while (stmt.Step()) {
    const std::string column = stmt.Text(0);
    // A NOT NULL constraint is stored as a check, recognised by its exact text: the quoted column
    // name followed by IS NOT NULL. Other checks do not count, even if they happen to exclude
    // NULL. The set absorbs a column that qualifies twice.
    if (stmt.Text(1) == "P" || stmt.Text(2) == QuoteSqliteIdentifier(column) + " IS NOT NULL") columns.insert(column);
  }
  return columns;
}

bool SchemaCatalog::HasTriggers(int64_t tableId) const {
  CatalogQuery stmt = Query(CatalogLookup::Triggers);
  stmt.Bind(1, tableId);
  return stmt.Step();
}

int64_t SchemaCatalog::AddObject(std::string_view owner, std::string_view name, std::string_view type, int ns,
                                 const std::optional<std::string>& storage) {
  if (Find(owner, name, ns)) throw DbError(955);
  SqliteStmt next(db_, "SELECT coalesce(max(object_id), 0) + 1 FROM ldb_objects");
  // An aggregate without GROUP BY returns exactly one row, even from an empty table, so the result
  // needs no test.
  next.Step();
  // Ids start at 100000: an empty catalog gives 1, which is raised to 100000, and a highest id of
  // 100000 gives 100001.
  const int64_t id = std::max<int64_t>(next.Integer(0), 100000);
  SqliteStmt insert(db_,
                    "INSERT INTO ldb_objects(object_id, owner, object_name, object_type, namespace, storage_name, "
                    "created, last_ddl_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, datetime('now', 'localtime'), "
                    "datetime('now', 'localtime'))");
  insert.Bind(1, id).Bind(2, owner).Bind(3, name).Bind(4, type).Bind(5, static_cast<int64_t>(ns));
  insert.Bind(6, storage ? Value::Text(*storage) : Value::Null());
  insert.Run();
  return id;
}

// If B uses A and C uses B, a call for A marks B and C but not A itself. UNION drops pairs already
// found, which ends the recursion when units refer to each other. Only objects in namespace 1 are
// followed further; a dependant in another namespace is marked, but its own users are not sought
// through it.
void SchemaCatalog::InvalidateDependants(std::string_view owner, std::string_view name) {
  // The units that use owner.name, and those that use them in turn.
  SqliteStmt invalidate(
      db_,
      "WITH RECURSIVE used(owner, name) AS (SELECT ?1, ?2 UNION SELECT o.owner, o.object_name FROM used u "
      "JOIN ldb_dependencies d ON d.referenced_owner = u.owner AND d.referenced_name = u.name AND "
      "d.referenced_namespace = 1 JOIN ldb_objects o ON o.object_id = d.object_id AND o.namespace = 1) "
      "UPDATE ldb_objects SET status = 'INVALID' WHERE status <> 'INVALID' AND object_id IN (SELECT d.object_id FROM used u "
      "JOIN ldb_dependencies d ON d.referenced_owner = u.owner AND d.referenced_name = u.name AND d.referenced_namespace = 1)");
  invalidate.Bind(1, owner).Bind(2, name).Run();
}

// The dependants are marked first, while the object's row can still supply its owner and name. The
// SQLite relation behind the object is not dropped here.
void SchemaCatalog::RemoveObject(int64_t id) {
  if (const std::optional<CatalogObject> object = FindById(id)) {
    // FindStored bypasses remembered answers. The id comparison matters for an object outside
    // namespace 1: removing an index that shares its name with a table must not invalidate the
    // users of that table.
    const std::optional<CatalogObject> named = FindStored(object->owner, object->name, kTableNamespace);
    if (named && named->id == id) InvalidateDependants(object->owner, object->name);
  }
  // Every table is tried whatever the object's type; where it has no rows the delete does nothing.
  for (const char* sql :
       {"DELETE FROM ldb_objects WHERE object_id = ?1", "DELETE FROM ldb_tables WHERE object_id = ?1",
        "DELETE FROM ldb_columns WHERE object_id = ?1", "DELETE FROM ldb_views WHERE object_id = ?1",
        "DELETE FROM ldb_sequences WHERE object_id = ?1", "DELETE FROM ldb_synonyms WHERE object_id = ?1",
        "DELETE FROM ldb_comments WHERE object_id = ?1", "DELETE FROM ldb_tab_privs WHERE object_id = ?1",
        "DELETE FROM ldb_dependencies WHERE object_id = ?1"}) {
    SqliteStmt stmt(db_, sql);
    stmt.Bind(1, id).Run();
  }
}

void SchemaCatalog::Touch(int64_t id) {
  SqliteStmt stmt(db_, "UPDATE ldb_objects SET last_ddl_time = datetime('now', 'localtime') WHERE object_id = ?1");
  stmt.Bind(1, id).Run();
}

// The stored value is the next number to hand out. With no row yet, the result is SYS_C0009000 and
// 9001 is stored.
std::string SchemaCatalog::NextConstraintName() {
  SqliteStmt read(db_, "SELECT value FROM ldb_database WHERE name = 'NEXT_SYS_C'");
  int64_t next = read.Step() ? std::stoll(read.Text(0)) : 9000;
  SqliteStmt write(db_, "INSERT OR REPLACE INTO ldb_database(name, value) VALUES ('NEXT_SYS_C', ?1)");
  write.Bind(1, std::to_string(next + 1)).Run();
  std::string digits = std::to_string(next);
  // Pads to seven digits; longer numbers are used in full.
  if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
  return "SYS_C" + digits;
}

}  // namespace localdb::translate
