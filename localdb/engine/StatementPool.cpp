#include "localdb/engine/StatementPool.h"

namespace localdb {

StatementPool::StatementPool(sqlite3* db, size_t capacity) : db_(db), capacity_(capacity) {}

StatementPool::~StatementPool() = default;

std::unique_ptr<SqliteStmt> StatementPool::Take(const std::string& sql) {
  if (const auto found = bySql_.find(sql); found != bySql_.end()) {
    std::unique_ptr<SqliteStmt> stmt = std::move(found->second->stmt);
    const auto entry = found->second;
    bySql_.erase(found);
    entries_.erase(entry);
    return stmt;
  }
  return std::make_unique<SqliteStmt>(db_, sql);
}

void StatementPool::Give(const std::string& sql, std::unique_ptr<SqliteStmt> stmt) {
  if (capacity_ == 0) return;
  stmt->Reset();
  if (bySql_.contains(sql)) return;  // one kept statement per text is enough
  entries_.push_front({sql, std::move(stmt)});
  bySql_.emplace(entries_.front().sql, entries_.begin());
  if (entries_.size() > capacity_) {
    bySql_.erase(entries_.back().sql);
    entries_.pop_back();
  }
}

}  // namespace localdb
