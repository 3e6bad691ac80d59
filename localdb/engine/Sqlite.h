#pragma once
// Thin RAII wrappers over SQLite connections and statements, with SQLite errors turned into
// Oracle errors: a wait for another session's write lock that timed out is ORA-30006 (saying that
// another session holds an open transaction), an interrupt ORA-01013, and an error a SQL function
// raised as "ORA-nnnnn: ..." keeps its code.
#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace localdb {

class StatementPool;

// Throws the DbError for SQLite result code rc on connection db (does nothing for OK/ROW/DONE).
void CheckSqlite(int rc, sqlite3* db);
// Steps stmt of connection db once: true while a row is available; its error as a DbError.
bool StepSqlite(sqlite3_stmt* stmt, sqlite3* db);
// Column index (0-based) of the current row as text; NULL as "".
std::string SqliteColumnText(sqlite3_stmt* stmt, int index);

class SqliteConnection {
public:
  // Opens (and with create, creates) the database file; WAL, synchronous FULL, foreign keys off
  // (localdb enforces Oracle constraints itself), the longest lock wait in milliseconds (negative:
  // until the lock is free or the wait is broken).
  SqliteConnection(const std::string& path, bool create, int lockTimeoutMs);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  sqlite3* Handle() const { return db_; }
  // What the logon reports beside its success: committed transactions the damaged log lost.
  const std::optional<DbError>& OpenWarning() const { return openWarning_; }
  // The prepared statements kept by their text for reuse (StatementPool.h); gone with the connection.
  const std::shared_ptr<StatementPool>& Pool() const { return pool_; }
  // Runs statements without results (schema scripts, transaction control). Savepoint statements,
  // which sessions issue around every change, are prepared once and reused.
  void Exec(std::string_view sql);
  // How long a change waits for another session's write lock (negative: without limit), and what
  // ends the wait early: broken() turning true (a break of the call) gives ORA-01013.
  int LockTimeout() const { return lockTimeoutMs_; }
  void SetLockTimeout(int timeoutMs) { lockTimeoutMs_ = timeoutMs; }
  void SetLockWait(int timeoutMs, std::function<bool()> broken) {
    lockTimeoutMs_ = timeoutMs;
    waitBroken_ = std::move(broken);
  }

private:
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const;
  };
  sqlite3_stmt* Reusable(std::string_view sql);

  // SQLite's busy handler: sleeps while the lock is held elsewhere, up to lockTimeoutMs_ (none
  // when negative), checking waitBroken_ between the sleeps.
  static int WaitForLock(void* connection, int attempt);

  sqlite3* db_ = nullptr;
  std::optional<DbError> openWarning_;
  int lockTimeoutMs_ = -1;
  std::function<bool()> waitBroken_;
  std::chrono::steady_clock::time_point waitStart_;
  bool waitWasBroken_ = false;
  std::map<std::string, std::unique_ptr<sqlite3_stmt, Finalize>, std::less<>> reusable_;
  std::shared_ptr<StatementPool> pool_;
};

class SqliteStmt {
public:
  SqliteStmt(sqlite3* db, std::string_view sql);
  ~SqliteStmt();
  SqliteStmt(const SqliteStmt&) = delete;
  SqliteStmt& operator=(const SqliteStmt&) = delete;

  sqlite3_stmt* Handle() const { return stmt_; }
  // 1-based parameter index.
  SqliteStmt& Bind(int index, const Value& value);
  // Binds value without SQLite copying a text or blob: value must stay alive and unchanged until
  // the statement has run to its end and is reset, and every later step binds the parameter anew.
  SqliteStmt& BindBorrowed(int index, const Value& value);
  SqliteStmt& Bind(int index, std::string_view text);  // '' binds as NULL
  SqliteStmt& Bind(int index, int64_t value);
  // Steps once: true while a row is available.
  bool Step();
  // Steps to the end; the number of rows changed.
  int64_t Run();
  void Reset();
  // Resets without clearing the bound values (a statement that binds every parameter each time).
  void Rewind();

  int ColumnCount() const;
  Value Column(int index) const;      // 0-based
  std::string Text(int index) const;  // NULL as ""
  int64_t Integer(int index) const;
  bool IsNull(int index) const;

private:
  // destructor: SQLITE_TRANSIENT (SQLite copies) or SQLITE_STATIC (it reads the caller's bytes).
  SqliteStmt& BindWith(int index, const Value& value, void (*destructor)(void*));

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs one statement without results, `values` bound to its parameters ?1, ?2, ... in order.
void RunSqlite(sqlite3* db, std::string_view sql, std::initializer_list<Value> values);

// Double-quotes an identifier for SQLite (quotes inside doubled).
std::string QuoteSqliteIdentifier(std::string_view name);

}  // namespace localdb
