#pragma once
// A database file checked against its own header and its write-ahead log before SQLite opens it.
#include <optional>
#include <string>

#include "localdb/engine/DbError.h"

namespace localdb {

// ORA-01200 when the file at path is shorter than its header says (cut off, or not ending on a
// whole page) and its log does not hold the pages it lacks: a damaged file is refused instead of
// being read as if its lost pages were empty. A file that is missing or too short to have a header
// is left to the opener to judge.
// The warning to give (ORA-00368) when the log is damaged in a place that hides transactions
// committed after it, which SQLite's replay drops: the first open after the damage reports it and
// keeps a copy of the log beside it.
std::optional<DbError> CheckDatabaseFile(const std::string& path);

}  // namespace localdb
