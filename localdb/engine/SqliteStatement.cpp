#include "localdb/engine/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>

#include "localdb/engine/ColumnTypes.h"
#include "localdb/engine/Sqlite.h"

namespace localdb {

namespace {

class SqliteCursor : public RowCursor {
 public:
  explicit SqliteCursor(std::unique_ptr<SqliteStmt> stmt) : stmt_(std::move(stmt)) {}

  bool Next(std::vector<Value>& row) override {
    if (!stmt_) return false;
    if (!stmt_->Step()) {
      stmt_.reset();  // ends the statement's read transaction at once
      return false;
    }
    row.resize(stmt_->ColumnCount());
    for (int i = 0; i < stmt_->ColumnCount(); ++i) row[i] = stmt_->Column(i);
    return true;
  }

 private:
  std::unique_ptr<SqliteStmt> stmt_;
};

ColumnDescription Describe(sqlite3* db, sqlite3_stmt* stmt, int index) {
  ColumnDescription column;
  column.name = sqlite3_column_name(stmt, index);
  const char* declared = sqlite3_column_decltype(stmt, index);
  const std::optional<ColumnType> type = declared ? ParseColumnType(declared) : std::nullopt;
  if (type) {
    column.type = *type;
  } else {
    column.type.type = OraType::Varchar2;
    column.type.size = column.type.charLength = 4000;
  }
  const char* table = sqlite3_column_table_name(stmt, index);
  const char* origin = sqlite3_column_origin_name(stmt, index);
  int notNull = 0;
  if (table && origin &&
      sqlite3_table_column_metadata(db, sqlite3_column_database_name(stmt, index), table, origin, nullptr, nullptr,
                                    &notNull, nullptr, nullptr) == SQLITE_OK)
    column.nullable = notNull == 0;
  return column;
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string sql, std::vector<std::string> parameterNames,
                                 StatementKind kind, TransactionRole role, std::vector<ColumnDescription> columns)
    : db_(db),
      sql_(std::move(sql)),
      parameterNames_(std::move(parameterNames)),
      kind_(kind),
      role_(role),
      columns_(std::move(columns)) {
  for (const std::string& name : parameterNames_)
    if (std::find(bindNames_.begin(), bindNames_.end(), name) == bindNames_.end()) bindNames_.push_back(name);
  SqliteStmt probe(db_, sql_);  // syntax and name errors surface at compile time
  if (columns_.empty())
    for (int i = 0; i < probe.ColumnCount(); ++i) columns_.push_back(Describe(db_, probe.Handle(), i));
}

ExecuteResult SqliteStatement::Execute(Session&, const BindValues& binds) {
  auto stmt = std::make_unique<SqliteStmt>(db_, sql_);
  for (size_t i = 0; i < parameterNames_.size(); ++i) {
    const auto found = binds.find(parameterNames_[i]);
    stmt->Bind(static_cast<int>(i + 1), found == binds.end() ? Value::Null() : found->second);
  }
  ExecuteResult result;
  if (stmt->ColumnCount() > 0) {
    result.cursor = std::make_unique<SqliteCursor>(std::move(stmt));
  } else {
    result.rowsAffected = stmt->Run();
  }
  return result;
}

}  // namespace localdb
