// Enforcement of enabled constraints: triggers for CHECK, FOREIGN KEY (both sides) and NOT NULL on UPDATE,
// unique indexes for keys, and the changes of state (ENABLE, DISABLE, DROP).
#include <sqlite3.h>

#include <set>

#include "localdb/ddl/Constraints.h"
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

std::string RaiseWhen(const std::string& message, const std::string& condition) {
  return "SELECT RAISE(ABORT, " + SqlString(message) + ") WHERE " + condition + ";\n";
}

// The condition under which a violation raises at once. A deferrable constraint's violation waits
// instead while the session defers the constraint: ldb_defer remembers it for the check at COMMIT.
std::string Checked(const ConstraintRow& row, const std::string& condition, int code) {
  if (!row.deferrable) return condition;
  return "(" + condition + ") AND ldb_defer(" + SqlString(row.owner) + ", " + SqlString(row.name) + ", " +
         (row.initiallyDeferred ? "1" : "0") + ", " + std::to_string(code) + ")";
}

std::string Quoted(const std::string& owner, const std::string& table, const std::string& column) {
  return "\"" + owner + "\".\"" + table + "\".\"" + column + "\"";
}

}  // namespace

void ExecSql(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  if (error) sqlite3_free(error);
  CheckSqlite(rc, db);
}

std::string ColumnList(const std::vector<std::string>& columns, const std::string& prefix) {
  std::string text;
  for (const std::string& c : columns) text += (text.empty() ? "" : ", ") + prefix + SqlName(c);
  return text;
}

std::string CheckSql(Session& session, translate::SchemaCatalog& catalog, const CatalogObject& table,
                     const std::string& condition) {
  const std::string query = "SELECT 1 FROM DUAL WHERE " + condition;
  std::unique_ptr<sqllang::Statement> parsed = sqllang::Parse(query);
  const auto& block = sqllang::As<sqllang::QueryBlock>(*sqllang::As<sqllang::SelectStatement>(*parsed).query->body);
  translate::Translator translator(session, catalog, query);
  translate::Scope scope;
  translate::ScopeItem item;
  item.qualifier = table.name;
  item.owner = table.owner;
  item.sqlAlias = "NEW";
  item.columns = catalog.Columns(table.id);
  scope.items.push_back(std::move(item));
  return translator.Expr(*block.where, scope).text;
}

void ConstraintManager::RebuildTriggers(int64_t tableId) {
  std::set<int64_t> tables{tableId};
  // Tables on the other side of foreign keys: parents of this table's keys, children referencing it.
  SqliteStmt related(
      catalog_.Db(),
      "SELECT p.table_object_id FROM ldb_constraints c JOIN ldb_constraints p ON p.owner = c.r_owner AND "
      "p.constraint_name = c.r_constraint_name WHERE c.table_object_id = ?1 UNION "
      "SELECT c.table_object_id FROM ldb_constraints c JOIN ldb_constraints p ON p.owner = c.r_owner AND "
      "p.constraint_name = c.r_constraint_name WHERE p.table_object_id = ?1");
  related.Bind(1, tableId);
  while (related.Step()) tables.insert(related.Integer(0));
  for (int64_t id : tables) TriggersOf(id);
}

void ConstraintManager::TriggersOf(int64_t tableId) {
  sqlite3* db = catalog_.Db();
  const std::optional<CatalogObject> table = catalog_.FindById(tableId);
  if (!table || table->storage.empty()) return;
  {
    SqliteStmt old(db,
                   "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 AND name LIKE 'ldbc_%'");
    old.Bind(1, table->storage);
    std::vector<std::string> names;
    while (old.Step()) names.push_back(old.Text(0));
    old.Reset();
    for (const std::string& name : names) ExecSql(db, "DROP TRIGGER " + SqlName(name));
  }
  std::string insertBody, updateBody, deleteBefore, deleteAfter, updateParent, notNullBody, notNullColumns;
  // NOT NULL (and key columns) on UPDATE, checked only by an UPDATE that sets one of them; an INSERT
  // checks them in its own statement, which spares every inserted row a trigger program.
  for (const std::string& column : catalog_.NotNullColumns(tableId)) {
    notNullBody += RaiseWhen(ora::ErrorText(ora::kCannotUpdateToNull, {Quoted(table->owner, table->name, column)}),
                             "NEW." + SqlName(column) + " IS NULL");
    notNullColumns += (notNullColumns.empty() ? "" : ", ") + SqlName(column);
  }
  for (const ConstraintRow& row : OfTable(tableId)) {
    if (!row.enabled) continue;
    if (row.type == "C" && row.columns.size() == 1 && row.search == SqlName(row.columns[0]) + " IS NOT NULL") {
      continue;
    } else if (row.type == "C") {
      const std::string condition = "NOT (" + CheckSql(session_, catalog_, *table, row.search) + ")";
      const std::string raise =
          RaiseWhen(ora::ErrorText(ora::kCheckViolated, {row.owner, row.name}), Checked(row, condition, 2290));
      insertBody += raise;
      updateBody += raise;
    } else if (row.type == "R") {
      SqliteStmt parent(db,
                        "SELECT t.storage_name FROM ldb_constraints c JOIN ldb_objects t ON t.object_id = "
                        "c.table_object_id WHERE c.owner = ?1 AND c.constraint_name = ?2");
      parent.Bind(1, row.rOwner).Bind(2, row.rName);
      if (!parent.Step()) continue;
      const std::string parentStorage = parent.Text(0);
      std::vector<std::string> parentColumns;
      SqliteStmt keyColumns(db,
                            "SELECT column_name FROM ldb_cons_columns WHERE owner = ?1 AND constraint_name = ?2 "
                            "ORDER BY position");
      keyColumns.Bind(1, row.rOwner).Bind(2, row.rName);
      while (keyColumns.Step()) parentColumns.push_back(keyColumns.Text(0));
      const std::string raise = RaiseWhen(
          ora::ErrorText(ora::kParentKeyNotFound, {row.owner, row.name}),
          Checked(row,
                  ColumnsNotNull("NEW.", row.columns) + " AND NOT EXISTS (SELECT 1 FROM " + SqlName(parentStorage) +
                      " p WHERE " + ColumnsMatch("p.", parentColumns, "NEW.", row.columns) + ")",
                  2291));
      insertBody += raise;
      updateBody += raise;
    } else if (row.deferrable && (row.type == "P" || row.type == "U")) {
      // A deferrable key's index is not unique: another row with the same key breaks it.
      std::string same, allNull;
      for (const std::string& c : row.columns) {
        same += " AND o." + SqlName(c) + " IS NEW." + SqlName(c);
        allNull += (allNull.empty() ? "" : " AND ") + ("NEW." + SqlName(c)) + " IS NULL";
      }
      const std::string message = ora::ErrorText(ora::kUniqueViolated, {row.owner, row.name});
      const std::string others = "SELECT 1 FROM " + SqlName(table->storage) + " o WHERE 1 = 1" + same;
      insertBody += RaiseWhen(message, Checked(row, "NOT (" + allNull + ") AND EXISTS (" + others + ")", 1));
      updateBody += RaiseWhen(
          message, Checked(row, "NOT (" + allNull + ") AND EXISTS (" + others + " AND o.rowid IS NOT OLD.rowid)", 1));
    }
  }
  // This table as the parent of foreign keys.
  SqliteStmt children(db,
                      "SELECT c.owner, c.constraint_name FROM ldb_constraints c JOIN ldb_constraints p ON p.owner = "
                      "c.r_owner AND p.constraint_name = c.r_constraint_name WHERE p.table_object_id = ?1 AND "
                      "c.status = 'ENABLED' AND c.constraint_type = 'R'");
  children.Bind(1, tableId);
  std::vector<std::pair<std::string, std::string>> childNames;
  while (children.Step()) childNames.emplace_back(children.Text(0), children.Text(1));
  for (const auto& [owner, constraint] : childNames) {
    const std::vector<ConstraintRow> found =
        Load("owner = " + SqlString(owner) + " AND constraint_name = " + SqlString(constraint) + " AND ?1 = ?1", 0);
    if (found.empty()) continue;
    const ConstraintRow& fk = found.front();
    const std::optional<CatalogObject> child = catalog_.FindById(fk.tableId);
    if (!child) continue;
    std::vector<std::string> keyColumns;
    SqliteStmt kc(
        db, "SELECT column_name FROM ldb_cons_columns WHERE owner = ?1 AND constraint_name = ?2 ORDER BY position");
    kc.Bind(1, fk.rOwner).Bind(2, fk.rName);
    while (kc.Step()) keyColumns.push_back(kc.Text(0));
    const std::string childRows =
        "SELECT 1 FROM " + SqlName(child->storage) + " c WHERE " + ColumnsMatch("c.", fk.columns, "OLD.", keyColumns);
    const std::string message = ora::ErrorText(ora::kChildRecordFound, {fk.owner, fk.name});
    if (fk.deleteRule == "CASCADE") {
      deleteAfter += "DELETE FROM " + SqlName(child->storage) + " WHERE " +
                     ColumnsMatch("", fk.columns, "OLD.", keyColumns) + ";\n";
    } else if (fk.deleteRule == "SET NULL") {
      std::string sets;
      for (const std::string& c : fk.columns) sets += (sets.empty() ? "" : ", ") + SqlName(c) + " = NULL";
      deleteAfter += "UPDATE " + SqlName(child->storage) + " SET " + sets + " WHERE " +
                     ColumnsMatch("", fk.columns, "OLD.", keyColumns) + ";\n";
    } else {
      deleteBefore += RaiseWhen(message, Checked(fk, "EXISTS (" + childRows + ")", 2292));
    }
    std::string changed;
    for (const std::string& k : keyColumns)
      changed += (changed.empty() ? "" : " OR ") + ("OLD." + SqlName(k)) + " IS NOT NEW." + SqlName(k);
    updateParent += RaiseWhen(message, Checked(fk, "(" + changed + ") AND EXISTS (" + childRows + ")", 2292));
  }
  const std::string target = SqlName(table->storage);
  const std::string prefix = "CREATE TRIGGER ";
  auto make = [&](const char* suffix, const char* when, const std::string& body) {
    if (body.empty()) return;
    ExecSql(db, prefix + SqlName("ldbc_" + std::to_string(tableId) + suffix) + " " + when + " ON " + target +
                    " FOR EACH ROW BEGIN\n" + body + "END");
  };
  make("_bi", "BEFORE INSERT", insertBody);
  make("_bn", ("BEFORE UPDATE OF " + notNullColumns).c_str(), notNullBody);
  make("_bu", "BEFORE UPDATE", updateBody + updateParent);
  make("_bd", "BEFORE DELETE", deleteBefore);
  make("_ad", "AFTER DELETE", deleteAfter);
}

void ConstraintManager::SetEnabled(const CatalogObject& table, const std::string& name, bool enable, int offset,
                                   bool validate) {
  std::vector<ConstraintRow> rows = Load("table_object_id = ?1 AND constraint_name = " + SqlString(name), table.id);
  if (rows.empty()) throw DbError(2431, {name}, offset);
  ConstraintRow& row = rows.front();
  const bool validated = enable && validate;
  if (row.enabled == enable && row.validated == validated) return;
  const bool wasEnabled = row.enabled;
  const bool key = row.type == "P" || row.type == "U";
  row.enabled = enable;
  if (enable) {
    if (key && !wasEnabled) CreateKeyIndex(table, row, true);
    else if (!key && validated) Validate(table, row);
  } else if (key && row.indexName == row.name) {
    if (auto index = catalog_.Find(row.indexOwner, row.indexName, translate::kIndexNamespace)) {
      ExecSql(catalog_.Db(), "DROP INDEX IF EXISTS " + SqlName(index->storage));
      catalog_.RemoveObject(index->id);
      for (const char* sql :
           {"DELETE FROM ldb_indexes WHERE object_id = ?1", "DELETE FROM ldb_ind_columns WHERE index_object_id = ?1"}) {
        SqliteStmt drop(catalog_.Db(), sql);
        drop.Bind(1, index->id).Run();
      }
    }
  }
  SqliteStmt update(catalog_.Db(),
                    "UPDATE ldb_constraints SET status = ?3, validated = ?4, index_owner = ?5, "
                    "index_name = ?6 WHERE owner = ?1 AND constraint_name = ?2");
  update.Bind(1, row.owner).Bind(2, row.name).Bind(3, enable ? "ENABLED" : "DISABLED");
  update.Bind(4, validated ? "VALIDATED" : "NOT VALIDATED");
  update.Bind(5, enable ? Value::Text(row.indexOwner) : Value::Null())
      .Bind(6, enable ? Value::Text(row.indexName) : Value::Null());
  update.Run();
  RebuildTriggers(table.id);
}

void ConstraintManager::Drop(const CatalogObject& table, const std::string& name, bool cascade, int offset) {
  std::vector<ConstraintRow> rows = Load("table_object_id = ?1 AND constraint_name = " + SqlString(name), table.id);
  if (rows.empty()) throw DbError(2443, offset);
  const ConstraintRow& row = rows.front();
  std::vector<ConstraintRow> dependents =
      Load("r_owner = " + SqlString(row.owner) + " AND r_constraint_name = " + SqlString(row.name) + " AND ?1 = ?1", 0);
  if (!dependents.empty() && !cascade) throw DbError(2273);
  for (const ConstraintRow& fk : dependents)
    if (auto child = catalog_.FindById(fk.tableId)) Drop(*child, fk.name, false, 0);
  if (row.enabled) SetEnabled(table, row.name, false, offset);
  for (const char* sql : {"DELETE FROM ldb_constraints WHERE owner = ?1 AND constraint_name = ?2",
                          "DELETE FROM ldb_cons_columns WHERE owner = ?1 AND constraint_name = ?2"}) {
    SqliteStmt stmt(catalog_.Db(), sql);
    stmt.Bind(1, row.owner).Bind(2, row.name).Run();
  }
  if (row.type == "C" && row.columns.size() == 1) {
    SqliteStmt nullable(catalog_.Db(),
                        "UPDATE ldb_columns SET nullable = 'Y' WHERE object_id = ?1 AND column_name = ?2");
    nullable.Bind(1, table.id).Bind(2, row.columns[0]).Run();
  }
  RebuildTriggers(table.id);
}

void ConstraintManager::DropAllOf(const CatalogObject& table, bool cascadeConstraints) {
  for (const ConstraintRow& row : OfTable(table.id)) {
    std::vector<ConstraintRow> dependents = Load(
        "r_owner = " + SqlString(row.owner) + " AND r_constraint_name = " + SqlString(row.name) + " AND ?1 = ?1", 0);
    for (const ConstraintRow& fk : dependents) {
      if (fk.tableId == table.id) continue;
      if (!cascadeConstraints) throw DbError(2449);
      if (auto child = catalog_.FindById(fk.tableId)) Drop(*child, fk.name, false, 0);
    }
  }
  for (const ConstraintRow& row : OfTable(table.id))
    for (const char* sql : {"DELETE FROM ldb_constraints WHERE owner = ?1 AND constraint_name = ?2",
                            "DELETE FROM ldb_cons_columns WHERE owner = ?1 AND constraint_name = ?2"}) {
      SqliteStmt stmt(catalog_.Db(), sql);
      stmt.Bind(1, row.owner).Bind(2, row.name).Run();
    }
}

}  // namespace localdb::ddl
