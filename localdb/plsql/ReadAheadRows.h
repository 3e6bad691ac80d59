#pragma once
// A PL/SQL cursor's rows, read a batch ahead as the server's loops fetch them: the query's
// statement steps through a batch without the loop body's changes to its table in between, which
// would make SQLite find its place in the table again at every row. Before the session adds or
// removes rows the rest is read at once, so the cursor gives the rows that were there when it
// opened (a loop that inserts into its own table does not meet its own rows). An error while
// reading comes after the rows read before it.
#include <exception>
#include <memory>
#include <vector>

#include "localdb/engine/Statement.h"
#include "localdb/session/Session.h"

namespace localdb::plsql {

class ReadAheadRows final : public RowCursor, public Session::UnreadRows {
public:
  ReadAheadRows(Session& session, std::unique_ptr<RowCursor> rows);
  ~ReadAheadRows() override;
  ReadAheadRows(const ReadAheadRows&) = delete;
  ReadAheadRows& operator=(const ReadAheadRows&) = delete;

  bool Next(std::vector<Value>& row) override;
  void ReadAll() override { Read(SIZE_MAX); }

private:
  // Reads up to count more rows from the query; at its end (or an error) the query is done with.
  void Read(size_t count);

  Session& session_;
  std::unique_ptr<RowCursor> rows_;
  // The rows read and not yet given, their values one after the other (no allocation per row).
  std::vector<Value> values_;
  size_t width_ = 0;        // values per row
  size_t unread_ = 0;       // rows in values_ not yet given
  size_t next_ = 0;         // where the next row's values start
  std::vector<Value> row_;  // reused for reading
  std::exception_ptr failure_;
};

}  // namespace localdb::plsql
