#pragma once
// INSERT, UPDATE and DELETE to SQLite statements that keep Oracle's conversions and errors.
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "localdb/engine/Statement.h"
#include "localdb/values/OraError.h"
#include "localdb/translate/SchemaCatalog.h"
#include "sqllang/Ast.h"

namespace localdb::translate {

std::unique_ptr<PreparedStatement> CompileDml(Session& session, SchemaCatalog& catalog,
                                              const sqllang::Statement& statement, std::string_view text);

// Rethrows a failure of a translated statement (call inside a catch); SQLite's unique-index
// failures become ORA-00001.
[[noreturn]] void RethrowDmlError(Session& session, const OraError& e);

// The rows a DML statement's RETURNING clause produced, read after the statement has run.
class ReturnedRows : public RowCursor {
 public:
  explicit ReturnedRows(std::vector<std::vector<Value>> rows) : rows_(std::move(rows)) {}
  bool Next(std::vector<Value>& row) override {
    if (next_ >= rows_.size()) return false;
    row = std::move(rows_[next_++]);
    return true;
  }

 private:
  std::vector<std::vector<Value>> rows_;
  size_t next_ = 0;
};

}  // namespace localdb::translate
