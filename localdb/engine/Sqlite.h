#pragma once
// Thin RAII wrappers over SQLite connections and statements, with SQLite errors turned into
// Oracle errors: a lock wait that timed out is ORA-00054, an interrupt ORA-01013, and an error a
// SQL function raised as "ORA-nnnnn: ..." keeps its code.
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // (localdb enforces Oracle constraints itself), the lock wait in milliseconds.
  SqliteConnection(const std::string& path, bool create, int lockTimeoutMs);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  sqlite3* Handle() const { return db_; }
  // The prepared statements kept by their text for reuse (StatementPool.h); gone with the connection.
  const std::shared_ptr<StatementPool>& Pool() const { return pool_; }
  // Runs statements without results (schema scripts, transaction control). Savepoint statements,
  // which sessions issue around every change, are prepared once and reused.
  void Exec(std::string_view sql);

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const;
  };
  sqlite3_stmt* Reusable(std::string_view sql);

  sqlite3* db_ = nullptr;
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
  Value Column(int index) const;  // 0-based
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
