#pragma once
// Prepared SQLite statements of one connection kept by their SQL text after the statement that
// prepared them is gone, so that preparing the same text again (the programs' dictionary look-ups,
// a script's repeated statements) does not parse and plan it anew. A kept statement is reset and
// serves exactly as a new one would: SQLite prepares it again by itself when it runs after a schema
// change, whichever connection made it. Callers that describe columns from SQLite before running
// prepare anew all the same.
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "localdb/engine/Sqlite.h"

struct sqlite3;

namespace localdb {

class StatementPool {
public:
  StatementPool(sqlite3* db, size_t capacity);
  ~StatementPool();
  StatementPool(const StatementPool&) = delete;
  StatementPool& operator=(const StatementPool&) = delete;

  // The kept statement for sql, or a newly prepared one (which raises what preparing raises).
  std::unique_ptr<SqliteStmt> Take(const std::string& sql);
  // Keeps stmt (reset) for the next Take of sql; the least recently kept goes when the pool is full.
  void Give(const std::string& sql, std::unique_ptr<SqliteStmt> stmt);

  size_t Size() const { return entries_.size(); }

private:
  struct Entry {
    std::string sql;
    std::unique_ptr<SqliteStmt> stmt;
  };
  sqlite3* db_;
  size_t capacity_;
  std::list<Entry> entries_;  // most recently kept first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> bySql_;
};

}  // namespace localdb
