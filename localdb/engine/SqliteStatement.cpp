#include "localdb/engine/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>

#include "localdb/engine/ColumnTypes.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/engine/StatementPool.h"

namespace localdb {

struct SqliteStatement::Reusable {
  std::unique_ptr<SqliteStmt> idle;
};

namespace {

// Resets stmt (ending its read transaction at once) and gives it back for the next execution.
void GiveBack(std::unique_ptr<SqliteStmt> stmt, SqliteStatement::Reusable& home) {
  stmt->Rewind();  // every execution binds every parameter anew
  home.idle = std::move(stmt);
}

// The same from a cursor, which may outlive its statement: stmt is finalized then.
void GiveBack(std::unique_ptr<SqliteStmt> stmt, const std::weak_ptr<SqliteStatement::Reusable>& home) {
  if (auto reusable = home.lock()) GiveBack(std::move(stmt), *reusable);
}

class SqliteCursor : public RowCursor {
public:
  SqliteCursor(std::unique_ptr<SqliteStmt> stmt, std::weak_ptr<SqliteStatement::Reusable> home)
      : stmt_(std::move(stmt)), home_(std::move(home)) {}
  ~SqliteCursor() override {
    if (stmt_) GiveBack(std::move(stmt_), home_);
  }
  SqliteCursor(const SqliteCursor&) = delete;
  SqliteCursor& operator=(const SqliteCursor&) = delete;

  bool Next(std::vector<Value>& row) override {
    if (!stmt_) return false;
    bool more = false;
    try {
      more = stmt_->Step();
    } catch (...) {
      GiveBack(std::move(stmt_), home_);
      throw;
    }
    if (!more) {
      GiveBack(std::move(stmt_), home_);
      return false;
    }
    const int count = stmt_->ColumnCount();
    row.resize(count);
    for (int i = 0; i < count; ++i) row[i] = stmt_->Column(i);
    return true;
  }

private:
  std::unique_ptr<SqliteStmt> stmt_;
  std::weak_ptr<SqliteStatement::Reusable> home_;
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

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string sql, std::vector<std::string> parameterNames,
                                 StatementKind kind, TransactionRole role, std::vector<ColumnDescription> columns)
    : db_(connection.Handle()),
      pool_(connection.Pool()),
      sql_(std::move(sql)),
      parameterNames_(std::move(parameterNames)),
      kind_(kind),
      role_(role),
      columns_(std::move(columns)),
      reusable_(std::make_shared<Reusable>()) {
  for (const std::string& name : parameterNames_)
    if (std::find(bindNames_.begin(), bindNames_.end(), name) == bindNames_.end()) bindNames_.push_back(name);
  byName_.resize(parameterNames_.size());
  for (size_t i = 0; i < byName_.size(); ++i) byName_[i] = i;
  std::stable_sort(byName_.begin(), byName_.end(),
                   [&](size_t a, size_t b) { return parameterNames_[a] < parameterNames_[b]; });
  // Syntax and name errors surface at compile time; the statement then serves the first execution.
  // Columns described from SQLite come from a statement prepared now, not from a kept one.
  if (columns_.empty()) {
    auto probe = std::make_unique<SqliteStmt>(db_, sql_);
    for (int i = 0; i < probe->ColumnCount(); ++i) columns_.push_back(Describe(db_, probe->Handle(), i));
    reusable_->idle = std::move(probe);
  } else {
    reusable_->idle = NewStatement();
  }
}

SqliteStatement::~SqliteStatement() {
  if (!reusable_->idle) return;
  const std::shared_ptr<StatementPool> pool = pool_.lock();
  if (!pool) return;
  try {
    pool->Give(sql_, std::move(reusable_->idle));
  } catch (...) {
    // Keeping the statement only saves the next prepare of its text; it is finalized instead.
  }
}

std::unique_ptr<SqliteStmt> SqliteStatement::NewStatement() const {
  if (const std::shared_ptr<StatementPool> pool = pool_.lock()) return pool->Take(sql_);
  return std::make_unique<SqliteStmt>(db_, sql_);
}

std::unique_ptr<SqliteStmt> SqliteStatement::TakeStatement() {
  if (reusable_->idle) return std::move(reusable_->idle);
  return NewStatement();  // the previous execution's cursor is still open
}

void SqliteStatement::KeepBinds(const BindValues* binds) {
  kept_ = binds;
  foundInKept_ = false;
}

void SqliteStatement::CheckBinds(const BindValues& binds) const {
  checked_ = nullptr;
  // The kept map never loses an entry: the values are where they were found before.
  if (&binds == kept_ && foundInKept_) {
    checked_ = &binds;
    return;
  }
  foundInKept_ = false;
  found_.resize(parameterNames_.size());
  // The binds are in name order, and so are the parameters in byName_: one walk through both
  // finds every value.
  auto bind = binds.begin();
  for (const size_t parameter : byName_) {
    const std::string& name = parameterNames_[parameter];
    int order = 1;
    while (bind != binds.end() && (order = bind->first.compare(name)) < 0) ++bind;
    if (order != 0) throw DbError(1008);
    found_[parameter] = &bind->second;
  }
  checked_ = &binds;
  foundInKept_ = &binds == kept_;
}

const Value& SqliteStatement::Checked(size_t, const Value& given, Value&) const { return given; }

ExecuteResult SqliteStatement::Execute(Session&, const BindValues& binds) {
  std::unique_ptr<SqliteStmt> stmt = TakeStatement();
  ExecuteResult result;
  try {
    if (checked_ != &binds) CheckBinds(binds);
    checked_ = nullptr;
    // A statement without result rows runs to its end here, while the binds live: SQLite reads
    // their texts in place. A cursor's statement steps later, and a converted value is replaced by
    // the next one's in scratch: SQLite takes copies of those.
    const bool runsHere = stmt->ColumnCount() == 0;
    Value scratch;
    for (size_t i = 0; i < parameterNames_.size(); ++i) {
      const Value& value = Checked(i, *found_[i], scratch);
      if (runsHere && &value != &scratch) stmt->BindBorrowed(static_cast<int>(i + 1), value);
      else stmt->Bind(static_cast<int>(i + 1), value);
    }
    if (!runsHere) {
      result.cursor = std::make_unique<SqliteCursor>(std::move(stmt), reusable_);
      return result;
    }
    result.rowsAffected = stmt->Run();
  } catch (...) {
    if (stmt) GiveBack(std::move(stmt), *reusable_);
    throw;
  }
  GiveBack(std::move(stmt), *reusable_);
  return result;
}

}  // namespace localdb
