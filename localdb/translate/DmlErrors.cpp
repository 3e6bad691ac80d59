// SQLite's failures of a translated statement as Oracle's errors.
#include <string>
#include <vector>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"
#include "localdb/translate/DmlTranslator.h"
#include "oraerrors/OraErrors.h"

namespace localdb::translate {

namespace {

// ORA-00001's message naming the key (or unique index) behind SQLite's "UNIQUE constraint failed: T12.A,
// T12.B"; "" when unknown.
std::string UniqueViolationMessage(sqlite3* db, const std::string& sqliteMessage) {
  const std::string marker = "UNIQUE constraint failed: ";
  const size_t at = sqliteMessage.find(marker);
  if (at == std::string::npos) return {};
  std::string list = sqliteMessage.substr(at + marker.size());
  while (!list.empty() && (list.back() == ']' || list.back() == ' ' || list.back() == '\n')) list.pop_back();
  std::vector<std::string> columns;
  std::string storage;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(", ", start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    const size_t dot = item.find('.');
    if (dot != std::string::npos) {
      storage = item.substr(0, dot);
      columns.push_back(item.substr(dot + 1));
    }
    start = end + 2;
  }
  SqliteStmt indexes(db,
                     "SELECT o.owner, o.object_name, i.object_id FROM ldb_indexes i JOIN ldb_objects o ON "
                     "o.object_id = i.object_id JOIN ldb_objects t ON t.object_id = i.table_object_id WHERE "
                     "t.storage_name = ?1 AND i.uniqueness = 'UNIQUE'");
  indexes.Bind(1, storage);
  while (indexes.Step()) {
    SqliteStmt names(db, "SELECT column_name FROM ldb_ind_columns WHERE index_object_id = ?1 ORDER BY column_position");
    names.Bind(1, indexes.Integer(2));
    std::vector<std::string> indexColumns;
    while (names.Step()) indexColumns.push_back(names.Text(0));
    if (indexColumns != columns) continue;
    SqliteStmt constraint(db,
                          "SELECT owner, constraint_name FROM ldb_constraints WHERE index_owner = ?1 AND "
                          "index_name = ?2 AND constraint_type IN ('P', 'U')");
    constraint.Bind(1, indexes.Text(0)).Bind(2, indexes.Text(1));
    if (constraint.Step()) return ora::Message(ora::kUniqueViolated, {constraint.Text(0), constraint.Text(1)});
    return ora::Message(ora::kUniqueViolated, {indexes.Text(0), indexes.Text(1)});
  }
  return {};
}

}  // namespace

void RethrowDmlError(Session& session, const ServerError& e) {
  const std::string message = UniqueViolationMessage(session.Connection(), EngineText(e));
  if (!message.empty()) throw DbError(ora::kUniqueViolated, message);
  throw;
}

}  // namespace localdb::translate
