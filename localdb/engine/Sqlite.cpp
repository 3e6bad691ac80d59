#include "localdb/engine/Sqlite.h"

#include <sqlite3.h>

#include <algorithm>

#include "localdb/engine/DatabaseFile.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/StatementPool.h"

namespace localdb {

namespace {

// How many prepared statements a connection keeps for reuse by their text.
constexpr size_t kPooledStatements = 64;

// SQLite has a single writer: a change waits for the transaction another session has open.
std::string OpenTransactionElsewhere() { return "\nanother session holds an open transaction on this database"; }

}  // namespace

void CheckSqlite(int rc, sqlite3* db) {
  if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
  switch (rc & 0xff) {
    case SQLITE_BUSY:
      if (rc == SQLITE_BUSY_SNAPSHOT) throw DbError(54);
      throw DbError(30006, ora::Message(30006) + OpenTransactionElsewhere());
    case SQLITE_LOCKED: throw DbError(54);
    case SQLITE_INTERRUPT: throw DbError(1013);
    default: break;
  }
  throw ParseDbError(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
}

SqliteConnection::SqliteConnection(const std::string& path, bool create, int lockTimeoutMs) {
  if (!create) openWarning_ = CheckDatabaseFile(path);
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(1034);
  }
  sqlite3_extended_result_codes(db_, 1);
  lockTimeoutMs_ = lockTimeoutMs;
  sqlite3_busy_handler(db_, &SqliteConnection::WaitForLock, this);
  // FULL: a COMMIT returns only once the write-ahead log is on disk, so a committed transaction
  // survives a crash of the machine, not just of the process (Oracle's promise for COMMIT).
  Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;");
  pool_ = std::make_shared<StatementPool>(db_, kPooledStatements);
}

SqliteConnection::~SqliteConnection() {
  reusable_.clear();
  pool_.reset();
  sqlite3_close_v2(db_);
}

int SqliteConnection::WaitForLock(void* connection, int attempt) {
  auto& self = *static_cast<SqliteConnection*>(connection);
  const auto now = std::chrono::steady_clock::now();
  if (attempt == 0) {
    self.waitStart_ = now;
    self.waitWasBroken_ = false;
  }
  if (self.waitBroken_ && self.waitBroken_()) {
    self.waitWasBroken_ = true;
    return 0;
  }
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - self.waitStart_).count();
  if (self.lockTimeoutMs_ >= 0 && waited >= self.lockTimeoutMs_) return 0;
  // Short sleeps at first (a commit elsewhere is usually quick), then 10 ms between looks.
  const int sleep = attempt < 10 ? 1 : 10;
  const int left = self.lockTimeoutMs_ >= 0 ? static_cast<int>(self.lockTimeoutMs_ - waited) : sleep;
  sqlite3_sleep(std::max(1, std::min(sleep, left)));
  return 1;
}

void SqliteConnection::Finalize::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

sqlite3_stmt* SqliteConnection::Reusable(std::string_view sql) {
  const bool savepointStatement =
      sql.starts_with("SAVEPOINT ") || sql.starts_with("RELEASE ") || sql.starts_with("ROLLBACK TO ");
  if (!savepointStatement || sql.find(';') != std::string_view::npos) return nullptr;
  if (auto found = reusable_.find(sql); found != reusable_.end()) return found->second.get();
  sqlite3_stmt* stmt = nullptr;
  CheckSqlite(sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr), db_);
  reusable_.emplace(std::string(sql), std::unique_ptr<sqlite3_stmt, Finalize>(stmt));
  return stmt;
}

void SqliteConnection::Exec(std::string_view sql) {
  int rc = SQLITE_OK;
  waitWasBroken_ = false;
  if (sqlite3_stmt* stmt = Reusable(sql)) {
    rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
  } else {
    const std::string text(sql);
    rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  }
  if ((rc & 0xff) == SQLITE_BUSY && waitWasBroken_)
    throw DbError(1013, ora::Message(1013) + OpenTransactionElsewhere());
  CheckSqlite(rc, db_);
}

SqliteStmt::SqliteStmt(sqlite3* db, std::string_view sql) : db_(db) {
  CheckSqlite(sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr), db);
}

SqliteStmt::~SqliteStmt() { sqlite3_finalize(stmt_); }

SqliteStmt& SqliteStmt::Bind(int index, const Value& value) { return BindWith(index, value, SQLITE_TRANSIENT); }

SqliteStmt& SqliteStmt::BindBorrowed(int index, const Value& value) { return BindWith(index, value, SQLITE_STATIC); }

SqliteStmt& SqliteStmt::BindWith(int index, const Value& value, void (*destructor)(void*)) {
  int rc = SQLITE_OK;
  if (value.IsNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (value.IsInteger()) {
    rc = sqlite3_bind_int64(stmt_, index, value.AsInteger());
  } else if (value.IsReal()) {
    rc = sqlite3_bind_double(stmt_, index, value.AsReal());
  } else if (value.IsText()) {
    const std::string& text = value.AsText();
    rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), destructor, SQLITE_UTF8);
  } else {
    const Bytes& bytes = value.AsBlob();
    rc = sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), destructor);
  }
  if (rc != SQLITE_OK) CheckSqlite(rc, db_);
  return *this;
}

SqliteStmt& SqliteStmt::Bind(int index, std::string_view text) { return Bind(index, Value::Text(std::string(text))); }

SqliteStmt& SqliteStmt::Bind(int index, int64_t value) { return Bind(index, Value::Integer(value)); }

bool StepSqlite(sqlite3_stmt* stmt, sqlite3* db) {
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement's own error is reported through the connection once it is reset.
  sqlite3_reset(stmt);
  CheckSqlite(rc, db);
  return false;
}

std::string SqliteColumnText(sqlite3_stmt* stmt, int index) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  return text ? std::string(text, sqlite3_column_bytes(stmt, index)) : std::string();
}

bool SqliteStmt::Step() { return StepSqlite(stmt_, db_); }

int64_t SqliteStmt::Run() {
  while (Step()) {
  }
  return sqlite3_changes64(db_);
}

void SqliteStmt::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

void SqliteStmt::Rewind() { sqlite3_reset(stmt_); }

int SqliteStmt::ColumnCount() const { return sqlite3_column_count(stmt_); }

Value SqliteStmt::Column(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return Value::Integer(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT: return Value::Real(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      return Value::Text(std::string(text, sqlite3_column_bytes(stmt_, index)));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, index));
      return Value::Blob(Bytes(data, data + sqlite3_column_bytes(stmt_, index)));
    }
    default: return Value::Null();
  }
}

std::string SqliteStmt::Text(int index) const { return SqliteColumnText(stmt_, index); }

int64_t SqliteStmt::Integer(int index) const { return sqlite3_column_int64(stmt_, index); }

bool SqliteStmt::IsNull(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }

void RunSqlite(sqlite3* db, std::string_view sql, std::initializer_list<Value> values) {
  SqliteStmt stmt(db, sql);
  int i = 0;
  for (const Value& v : values) stmt.Bind(++i, v);
  stmt.Run();
}

std::string QuoteSqliteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace localdb
