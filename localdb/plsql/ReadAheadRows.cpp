/*
 * Next gives rows out of a buffer that Read refills when it is empty, and ReadAll appends the rest
 * of the query behind the rows still waiting.
 */
#include "localdb/plsql/ReadAheadRows.h"

#include <cstdint>
#include <utility>

namespace localdb::plsql {

namespace {
constexpr size_t kBatch = 100;
}

ReadAheadRows::ReadAheadRows(Session& session, std::unique_ptr<RowCursor> rows)
    : session_(session), rows_(std::move(rows)) {
  session_.AddUnreadRows(this);
}

ReadAheadRows::~ReadAheadRows() {
  // Read has already unregistered this object if it reached the end or an error.
  if (rows_) session_.RemoveUnreadRows(this);
}

bool ReadAheadRows::Next(std::vector<Value>& row) {
  if (unread_ == 0) {
    values_.clear();
    next_ = 0;
    // Raised once, after the buffered rows are given out; the exchange clears it, so a later call
    // returns false.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    Read(kBatch);
    if (unread_ == 0 && failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    if (unread_ == 0) return false;
  }
  row.resize(width_);
  // With a width of 3, the second row is values 3 to 5.
  for (size_t i = 0; i < width_; ++i) row[i] = std::move(values_[next_ + i]);
  next_ += width_;
  --unread_;
  return true;
}

void ReadAheadRows::Read(size_t count) {
  if (!rows_) return;
  bool more = true;
  try {
    for (size_t n = 0; n < count && more; ++n) {
      more = rows_->Next(row_);
      if (!more) break;
      width_ = row_.size();
      for (Value& value : row_) values_.push_back(std::move(value));
      ++unread_;
    }
  } catch (...) {
    failure_ = std::current_exception();
    more = false;
  }
  if (!more) {
    session_.RemoveUnreadRows(this);
    rows_.reset();
  }
}

}  // namespace localdb::plsql
