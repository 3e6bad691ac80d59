#pragma once
// Table constraints: the catalog rows, the unique indexes that enforce keys, and the SQLite
// triggers that enforce CHECK and FOREIGN KEY constraints (and NOT NULL on UPDATE) with Oracle's
// errors. Inserts check NOT NULL columns in the statement itself (see SchemaCatalog::NotNullColumns).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "localdb/translate/SchemaCatalog.h"
#include "sqllang/AstDdl.h"

namespace localdb {
class Session;
}

namespace localdb::ddl {

struct ConstraintRow {
  std::string owner, name, type;  // type: C, P, U, R
  int64_t tableId = 0;
  std::string search;  // CHECK text
  std::string rOwner, rName, deleteRule;
  bool enabled = true;
  bool validated = true;  // the rows there were when it was enabled were checked (not NOVALIDATE)
  bool deferrable = false, initiallyDeferred = false;
  std::string indexOwner, indexName;
  std::vector<std::string> columns;
};

class ConstraintManager {
public:
  ConstraintManager(Session& session, translate::SchemaCatalog& catalog) : session_(session), catalog_(catalog) {}

  // Adds constraint c to table (inline constraints come with their column in c.columns).
  void Add(const translate::CatalogObject& table, const sqllang::Constraint& c, std::string_view text);
  // ENABLE [VALIDATE] checks the rows there are; ENABLE NOVALIDATE only those written from now on.
  void SetEnabled(const translate::CatalogObject& table, const std::string& name, bool enable, int offset,
                  bool validate = true);
  void Drop(const translate::CatalogObject& table, const std::string& name, bool cascade, int offset);
  // Removes every constraint of table and every foreign key that references it (DROP TABLE).
  void DropAllOf(const translate::CatalogObject& table, bool cascadeConstraints);

  std::vector<ConstraintRow> Load(const std::string& where, int64_t id) const;
  std::vector<ConstraintRow> OfTable(int64_t tableId) const;
  // Rebuilds the enforcing triggers of table and of the tables its foreign keys touch.
  void RebuildTriggers(int64_t tableId);
  // True when the rows of the constraint's table (and its parent's) break the enabled constraint.
  bool Violated(const ConstraintRow& row);

private:
  void AddKey(const translate::CatalogObject& table, ConstraintRow& row, const sqllang::ConstraintState& state);
  void AddForeignKey(const translate::CatalogObject& table, ConstraintRow& row, const sqllang::Constraint& c);
  void CreateKeyIndex(const translate::CatalogObject& table, ConstraintRow& row, bool mayAdopt);
  void Validate(const translate::CatalogObject& table, const ConstraintRow& row);
  // A query giving a row when the rows of table break row (a key constraint: duplicate keys).
  std::string ViolationQuery(const translate::CatalogObject& table, const ConstraintRow& row);
  void Store(const ConstraintRow& row, bool generated);
  void TriggersOf(int64_t tableId);

  Session& session_;
  translate::SchemaCatalog& catalog_;
};

// A CHECK condition over the row NEW of table, as SQLite SQL.
std::string CheckSql(Session& session, translate::SchemaCatalog& catalog, const translate::CatalogObject& table,
                     const std::string& condition);
// Runs SQL without results on db.
void ExecSql(sqlite3* db, const std::string& sql);
// "a = b AND c = d" over two column lists, each column after its list's prefix.
std::string ColumnsMatch(const std::string& left, const std::vector<std::string>& lc, const std::string& right,
                         const std::vector<std::string>& rc);
// "a IS NOT NULL AND b IS NOT NULL" over the columns, each after prefix.
std::string ColumnsNotNull(const std::string& prefix, const std::vector<std::string>& columns);
// Columns as a quoted list, each after prefix.
std::string ColumnList(const std::vector<std::string>& columns, const std::string& prefix = "");

}  // namespace localdb::ddl
