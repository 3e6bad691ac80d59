#pragma once
// RETURNING ... INTO of INSERT, UPDATE and DELETE: where the returned values go and the rows of the
// last execution. The plain statement and the same statement under row triggers share one.
#include <cstddef>
#include <string>
#include <vector>

#include "localdb/engine/Statement.h"

namespace localdb::translate {

class DmlReturning {
public:
  // binds: the INTO binds by position ("" for a target that is no bind, such as PL/SQL's collections
  // of BULK COLLECT: those take every row); types: the returned values' types.
  DmlReturning(std::vector<std::string> binds, std::vector<ColumnType> types);

  // The INTO binds, each once, in order.
  std::vector<std::string> BindNames() const;
  // Host arrays for the INTO binds: the rows an execution may return become as many as the smallest
  // of them holds (one when an INTO bind has none). ORA-01484 for an array of another bind.
  // Without a call, each INTO bind takes one row.
  void SetBindArrays(const BindArrays& arrays);
  // Keeps the rows of an execution. ORA-01422 when the INTO targets take fewer: call it inside the
  // statement, so that the statement is undone.
  void Keep(std::vector<std::vector<Value>> rows);
  const ReturnedRows& Rows() const { return returned_; }

private:
  ReturnedRows returned_;
  size_t capacity_ = 0;
};

}  // namespace localdb::translate
