/*
 * Turns parsed table constraints into catalog rows, builds or adopts the indexes behind keys, and
 * checks existing table rows with generated SQL. Adding a constraint fills one ConstraintRow step
 * by step: flags first, then the key or foreign key details, then validation, and only then is it
 * stored and the triggers rebuilt. ViolationQuery supplies the SQL for validation, for deferrable
 * keys and for later rechecks, so they share one idea of a broken row. Constraint columns keep
 * their declared order throughout, because keys are compared and paired by position.
 */
#include "localdb/ddl/Constraints.h"

#include <algorithm>
#include <set>

#include "localdb/ddl/DdlPrivileges.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"
#include "localdb/translate/Translator.h"
#include "sqllang/Parser.h"

namespace localdb::ddl {

using translate::CatalogObject;
using translate::SqlName;
using translate::SqlString;

namespace {

std::string Columns(const std::vector<std::string>& columns) { return ColumnList(columns); }

}  // namespace

// Pairs columns by position and ignores the surplus of a longer list, so callers compare sizes
// first. With "p.", {ID}, "c.", {DEPT_ID} it compares p's ID to c's DEPT_ID. Empty lists give
// empty text, which cannot stand alone after WHERE.
std::string ColumnsMatch(const std::string& left, const std::vector<std::string>& lc, const std::string& right,
                         const std::vector<std::string>& rc) {
  std::string text;
  for (size_t i = 0; i < lc.size() && i < rc.size(); ++i)
    text += (i ? " AND " : "") + left + SqlName(lc[i]) + " = " + right + SqlName(rc[i]);
  return text;
}

// No columns gives empty text, so a caller that puts this after WHERE needs at least one column.
std::string ColumnsNotNull(const std::string& prefix, const std::vector<std::string>& columns) {
  std::string text;
  for (const std::string& c : columns) text += (text.empty() ? "" : " AND ") + prefix + SqlName(c) + " IS NOT NULL";
  return text;
}

// The where text goes into the SQL as it stands and must use ?1 for id, the only value bound.
std::vector<ConstraintRow> ConstraintManager::Load(const std::string& where, int64_t id) const {
  SqliteStmt stmt(
      catalog_.Db(),
      "SELECT owner, constraint_name, constraint_type, table_object_id, search_condition, r_owner, "
      "r_constraint_name, delete_rule, status, index_owner, index_name, \"deferrable\", \"deferred\", validated "
      "FROM ldb_constraints "
      "WHERE " +
          where + " ORDER BY rowid");
  stmt.Bind(1, id);
  std::vector<ConstraintRow> rows;
  while (stmt.Step()) {
    ConstraintRow row;
    row.owner = stmt.Text(0);
    row.name = stmt.Text(1);
    row.type = stmt.Text(2);
    row.tableId = stmt.Integer(3);
    row.search = stmt.Text(4);
    row.rOwner = stmt.Text(5);
    row.rName = stmt.Text(6);
    row.deleteRule = stmt.Text(7);
    // Flags are read by exact match, so these texts must stay the same as those Store writes; any
    // other text reads as false.
    row.enabled = stmt.Text(8) == "ENABLED";
    row.indexOwner = stmt.Text(9);
    row.indexName = stmt.Text(10);
    row.deferrable = stmt.Text(11) == "DEFERRABLE";
    row.initiallyDeferred = stmt.Text(12) == "DEFERRED";
    row.validated = stmt.Text(13) == "VALIDATED";
    rows.push_back(std::move(row));
  }
  // The columns are fetched once the outer query has been read to its end. Their order matters for
  // keys and foreign keys, which are matched position by position.
  for (ConstraintRow& row : rows) {
    SqliteStmt columns(catalog_.Db(),
                       "SELECT column_name FROM ldb_cons_columns WHERE owner = ?1 AND "
                       "constraint_name = ?2 ORDER BY position");
    columns.Bind(1, row.owner).Bind(2, row.name);
    while (columns.Step()) row.columns.push_back(columns.Text(0));
  }
  return rows;
}

std::vector<ConstraintRow> ConstraintManager::OfTable(int64_t tableId) const {
  return Load("table_object_id = ?1", tableId);
}

void ConstraintManager::Store(const ConstraintRow& row, bool generated) {
  SqliteStmt insert(
      catalog_.Db(),
      "INSERT INTO ldb_constraints(owner, constraint_name, constraint_type, table_object_id, "
      "search_condition, r_owner, r_constraint_name, delete_rule, status, validated, \"generated\", "
      "index_owner, index_name, \"deferrable\", \"deferred\", last_change) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
      "?10, ?11, ?12, ?13, ?14, ?15, datetime('now', 'localtime'))");
  insert.Bind(1, row.owner).Bind(2, row.name).Bind(3, row.type).Bind(4, row.tableId).Bind(5, row.search);
  insert.Bind(6, row.rOwner).Bind(7, row.rName).Bind(8, row.deleteRule);
  // A disabled constraint is written as NOT VALIDATED whatever row.validated says.
  insert.Bind(9, row.enabled ? "ENABLED" : "DISABLED")
      .Bind(10, row.enabled && row.validated ? "VALIDATED" : "NOT VALIDATED");
  insert.Bind(11, generated ? "GENERATED NAME" : "USER NAME").Bind(12, row.indexOwner).Bind(13, row.indexName);
  insert.Bind(14, row.deferrable ? "DEFERRABLE" : "NOT DEFERRABLE")
      .Bind(15, row.initiallyDeferred ? "DEFERRED" : "IMMEDIATE");
  insert.Run();
  for (size_t i = 0; i < row.columns.size(); ++i) {
    SqliteStmt column(catalog_.Db(),
                      "INSERT INTO ldb_cons_columns(owner, constraint_name, column_name, position) "
                      "VALUES (?1, ?2, ?3, ?4)");
    column.Bind(1, row.owner).Bind(2, row.name).Bind(3, row.columns[i]);
    // Key and foreign key columns are numbered from 1, so (A, B) gets 1 and 2, and Load sorts by
    // that number. Check columns have no order and get NULL.
    column.Bind(4, row.type == "C" ? Value::Null() : Value::Integer(static_cast<int64_t>(i + 1)));
    column.Run();
  }
}

void ConstraintManager::Add(const CatalogObject& table, const sqllang::Constraint& c, std::string_view text) {
  using sqllang::ConstraintType;
  // An explicit NULL on a column restricts nothing, so it leaves no catalog row.
  if (c.type == ConstraintType::Null) return;
  ConstraintRow row;
  row.owner = table.owner;
  row.tableId = table.id;
  const bool generated = !c.name;
  row.name = c.name ? c.name->name : catalog_.NextConstraintName();
  {
    // Constraint names are unique per owner, not per table, so the search leaves the table out.
    // Generated names are checked too, with 0 as the error position.
    SqliteStmt exists(catalog_.Db(), "SELECT 1 FROM ldb_constraints WHERE owner = ?1 AND constraint_name = ?2");
    exists.Bind(1, row.owner).Bind(2, row.name);
    if (exists.Step()) throw DbError(2264, c.name ? static_cast<int>(c.name->span.begin) : 0);
  }
  const std::vector<translate::CatalogColumn> columns = catalog_.Columns(table.id);
  for (const sqllang::Identifier& id : c.columns) {
    if (std::none_of(columns.begin(), columns.end(), [&](const auto& col) { return col.name == id.name; }))
      throw DbError(ora::kInvalidIdentifier, {"\"" + id.name + "\""}, static_cast<int>(id.span.begin));
    row.columns.push_back(id.name);
  }
  // Without a stated state the constraint is enabled and validated. A disabled one is never
  // validated, even if the statement asks for it.
  row.enabled = c.state.enabled.value_or(true);
  row.validated = row.enabled && c.state.validated.value_or(true);
  row.initiallyDeferred = c.state.initiallyDeferred.value_or(false);
  // INITIALLY DEFERRED alone makes the constraint deferrable. Only an explicit NOT DEFERRABLE
  // beside it reaches the 2447 error.
  row.deferrable = c.state.deferrable.value_or(row.initiallyDeferred);
  if (row.initiallyDeferred && !row.deferrable) throw DbError(2447, static_cast<int>(c.state.span.begin));
  // An INSERT checks NOT NULL columns in its own statement: such a check is never deferred.
  if (row.deferrable && c.type == ConstraintType::NotNull) throw DbError(3001, static_cast<int>(c.state.span.begin));
  switch (c.type) {
    case ConstraintType::NotNull:
      row.type = "C";
      // Validate recognises this text by its ending when it picks the error code, so the wording
      // must stay in step.
      row.search = SqlName(row.columns.at(0)) + " IS NOT NULL";
      // A disabled NOT NULL leaves the column nullable in the dictionary.
      if (row.enabled) {
        SqliteStmt nullable(catalog_.Db(),
                            "UPDATE ldb_columns SET nullable = 'N' WHERE object_id = ?1 AND "
                            "column_name = ?2");
        nullable.Bind(1, table.id).Bind(2, row.columns[0]).Run();
      }
      break;
    case ConstraintType::Check:
      row.type = "C";
      // Keeps the condition as the user wrote it. The span counts from the start of text, so text
      // must be the one the parser read: begin 40 and end 52 copy 12 characters.
      row.search = std::string(text.substr(c.check->span.begin, c.check->span.end - c.check->span.begin));
      break;
    case ConstraintType::PrimaryKey:
    case ConstraintType::Unique:
      row.type = c.type == ConstraintType::PrimaryKey ? "P" : "U";
      AddKey(table, row, c.state);
      break;
    case ConstraintType::ForeignKey:
      row.type = "R";
      AddForeignKey(table, row, c);
      break;
    default: return;
  }
  // Keys are left out because CreateKeyIndex has already looked for duplicates or adopted a unique
  // index.
  if (row.validated && row.type != "P" && row.type != "U") Validate(table, row);
  // Storing comes before the rebuild, which receives just the table id and so has to find the new
  // constraint in the catalog.
  Store(row, generated);
  RebuildTriggers(table.id);
}

// The new row is not stored yet, so OfTable returns only earlier constraints. Column lists are
// compared in order: (A, B) repeats (A, B) but not (B, A).
void ConstraintManager::AddKey(const CatalogObject& table, ConstraintRow& row, const sqllang::ConstraintState& state) {
  for (const ConstraintRow& other : OfTable(table.id)) {
    if (row.type == "P" && other.type == "P") throw DbError(2260);
    if ((other.type == "P" || other.type == "U") && other.columns == row.columns) throw DbError(2261);
  }
  if (row.type == "P")
    for (const std::string& column : row.columns) {
      SqliteStmt nullable(catalog_.Db(),
                          "UPDATE ldb_columns SET nullable = 'N' WHERE object_id = ?1 AND column_name = ?2");
      nullable.Bind(1, table.id).Bind(2, column).Run();
    }
  (void)state;
  // A disabled key gets no index, and its index owner and name stay empty.
  if (row.enabled) CreateKeyIndex(table, row, true);
}

// Fills row's index owner and name, either from a unique index that already fits or from a new one
// named after the constraint. Callers must run it before storing row.
void ConstraintManager::CreateKeyIndex(const CatalogObject& table, ConstraintRow& row, bool mayAdopt) {
  sqlite3* db = catalog_.Db();
  // A deferrable key may hold duplicates until it is checked: its index is not unique.
  if (mayAdopt && !row.deferrable) {
    // A unique index on exactly these columns does the work (also one of the same name).
    SqliteStmt indexes(db,
                       "SELECT o.owner, o.object_name, o.object_id FROM ldb_indexes i JOIN ldb_objects o ON "
                       "o.object_id = i.object_id WHERE i.table_object_id = ?1 AND i.uniqueness = 'UNIQUE'");
    indexes.Bind(1, table.id);
    while (indexes.Step()) {
      SqliteStmt columns(db,
                         "SELECT column_name FROM ldb_ind_columns WHERE index_object_id = ?1 ORDER BY column_position");
      columns.Bind(1, indexes.Integer(2));
      std::vector<std::string> names;
      while (columns.Step()) names.push_back(columns.Text(0));
      // The order must agree as well: an index on (B, A) does not serve a key on (A, B).
      if (names == row.columns) {
        row.indexOwner = indexes.Text(0);
        row.indexName = indexes.Text(1);
        return;
      }
    }
  }
  // The storage name is built from the object id, which exists only after the insert. The object
  // therefore starts with the name for 0 and is updated right after.
  const int64_t id =
      catalog_.AddObject(row.owner, row.name, "INDEX", translate::kIndexNamespace, translate::IndexStorageName(0));
  SqliteStmt storage(db, "UPDATE ldb_objects SET storage_name = ?2 WHERE object_id = ?1");
  storage.Bind(1, id).Bind(2, translate::IndexStorageName(id)).Run();
  SqliteStmt index(db,
                   "INSERT INTO ldb_indexes(object_id, table_object_id, uniqueness, tablespace_name) VALUES "
                   "(?1, ?2, ?3, 'USERS')");
  // Recording NONUNIQUE also keeps the adoption search above from picking this index for another
  // key.
  index.Bind(1, id).Bind(2, table.id).Bind(3, row.deferrable ? "NONUNIQUE" : "UNIQUE").Run();
  for (size_t i = 0; i < row.columns.size(); ++i) {
    SqliteStmt column(db,
                      "INSERT INTO ldb_ind_columns(index_object_id, column_position, column_name) VALUES (?1, ?2, ?3)");
    column.Bind(1, id).Bind(2, static_cast<int64_t>(i + 1)).Bind(3, row.columns[i]).Run();
  }
  const std::string duplicates = "cannot validate (" + row.owner + "." + row.name + ") - duplicate keys found";
  // SQLite checks the existing rows while it builds a unique index, so duplicates show up as a
  // failure of this statement.
  try {
    ExecSql(db, std::string(row.deferrable ? "CREATE INDEX " : "CREATE UNIQUE INDEX ") +
                    SqlName(translate::IndexStorageName(id)) + " ON " + SqlName(table.storage) + "(" +
                    Columns(row.columns) + ")");
  } catch (const ServerError&) {
    throw DbError(2299, duplicates);
  }
  // A plain index accepts duplicates without complaint, so the rows already there need a query of
  // their own.
  if (row.deferrable) {
    SqliteStmt probe(db, ViolationQuery(table, row) + " LIMIT 1");
    if (probe.Step()) throw DbError(2299, duplicates);
  }
  row.indexOwner = row.owner;
  row.indexName = row.name;
}

// Finds the parent key and records its owner and name in row. The key must already be in the
// catalog, so a table that references itself needs its key added first.
void ConstraintManager::AddForeignKey(const CatalogObject& table, ConstraintRow& row, const sqllang::Constraint& c) {
  const CatalogObject parent = catalog_.ResolveRelation(session_, *c.refTable);
  // The right to reference is asked of the child table's owner, who may not be the user running
  // the statement.
  if (parent.owner != table.owner)
    RequireReferences(session_, table.owner, parent, static_cast<int>(c.refTable->span.begin));
  std::vector<std::string> refColumns;
  for (const sqllang::Identifier& id : c.refColumns) refColumns.push_back(id.name);
  for (const ConstraintRow& key : OfTable(parent.id)) {
    if (key.type != "P" && key.type != "U") continue;
    // Without a column list the primary key is meant; otherwise the list must equal a key's
    // columns in the same order.
    if (refColumns.empty() ? key.type == "P" : key.columns == refColumns) {
      // Two child columns against a one-column key end the search and raise 2270.
      if (key.columns.size() != row.columns.size()) break;
      row.rOwner = key.owner;
      row.rName = key.name;
      row.deleteRule = c.onDelete == sqllang::OnDelete::Cascade   ? "CASCADE"
                       : c.onDelete == sqllang::OnDelete::SetNull ? "SET NULL"
                                                                  : "NO ACTION";
      return;
    }
  }
  throw DbError(2270, static_cast<int>(c.refTable->span.begin));
}

// Builds a query that returns a row for each breach; callers add LIMIT 1, as one is enough. Key
// rows whose columns are all NULL are skipped, but GROUP BY treats NULLs as equal, so (1, NULL)
// twice counts as a duplicate.
std::string ConstraintManager::ViolationQuery(const CatalogObject& table, const ConstraintRow& row) {
  if (row.type == "P" || row.type == "U") {
    std::string allNull;
    for (const std::string& c : row.columns) allNull += (allNull.empty() ? "" : " AND ") + SqlName(c) + " IS NULL";
    return "SELECT 1 FROM " + SqlName(table.storage) + " WHERE NOT (" + allNull + ") GROUP BY " + Columns(row.columns) +
           " HAVING COUNT(*) > 1";
  }
  if (row.type == "R") {
    // The parent table is reached through the referenced key, so rOwner and rName must name a
    // stored constraint.
    SqliteStmt parent(catalog_.Db(),
                      "SELECT t.storage_name FROM ldb_constraints c JOIN ldb_objects t ON t.object_id = "
                      "c.table_object_id WHERE c.owner = ?1 AND c.constraint_name = ?2");
    parent.Bind(1, row.rOwner).Bind(2, row.rName);
    parent.Step();
    const std::string parentStorage = parent.Text(0);
    SqliteStmt keyColumns(catalog_.Db(),
                          "SELECT column_name FROM ldb_cons_columns WHERE owner = ?1 AND "
                          "constraint_name = ?2 ORDER BY position");
    keyColumns.Bind(1, row.rOwner).Bind(2, row.rName);
    std::vector<std::string> parentColumns;
    while (keyColumns.Step()) parentColumns.push_back(keyColumns.Text(0));
    // A NULL in one foreign key column exempts the whole row: (5, NULL) passes whether or not the
    // parent has a 5.
    return "SELECT 1 FROM " + SqlName(table.storage) + " c WHERE " + ColumnsNotNull("c.", row.columns) +
           " AND NOT EXISTS (SELECT 1 FROM " + SqlName(parentStorage) + " p WHERE " +
           ColumnsMatch("p.", parentColumns, "c.", row.columns) + ")";
  }
  // The table is aliased NEW because CheckSql writes the condition for a trigger's NEW row. A
  // condition that comes out NULL passes, since NOT NULL is NULL and WHERE drops it.
  return "SELECT 1 FROM " + SqlName(table.storage) + " NEW WHERE NOT (" +
         CheckSql(session_, catalog_, table, row.search) + ")";
}

// Answers instead of throwing, and takes the table from row.tableId. A table that is gone or a
// disabled constraint counts as not violated.
bool ConstraintManager::Violated(const ConstraintRow& row) {
  const std::optional<CatalogObject> table = catalog_.FindById(row.tableId);
  if (!table || !row.enabled) return false;
  SqliteStmt probe(catalog_.Db(), ViolationQuery(*table, row) + " LIMIT 1");
  return probe.Step();
}

void ConstraintManager::Validate(const CatalogObject& table, const ConstraintRow& row) {
  const std::string name = row.owner + "." + row.name;
  const std::string violation = ViolationQuery(table, row);
  // The code follows the ending of the text, case included: a CHECK written as A IS NOT NULL also
  // gives 2296, one in lower case 2293. Foreign keys are decided first, by type.
  const int code = row.type == "R" ? 2298 : row.search.ends_with("IS NOT NULL") ? 2296 : 2293;
  SqliteStmt probe(catalog_.Db(), violation + " LIMIT 1");
  if (probe.Step()) {
    if (code == 2298) throw DbError(code, "cannot validate (" + name + ") - parent keys not found");
    if (code == 2296) throw DbError(code, "cannot enable (" + name + ") - null values found");
    throw DbError(code, "cannot validate (" + name + ") - check constraint violated");
  }
}

}  // namespace localdb::ddl
