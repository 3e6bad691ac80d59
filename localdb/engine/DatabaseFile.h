#pragma once
// A database file checked against its own header before it is opened.
#include <string>

namespace localdb {

// ORA-01200 when the file at path is shorter than its header says (cut off, or not ending on a
// whole page): a damaged file is refused instead of being read as if its lost pages were empty.
// A file that is missing or too short to have a header is left to the opener to judge.
void CheckDatabaseFileSize(const std::string& path);

}  // namespace localdb
