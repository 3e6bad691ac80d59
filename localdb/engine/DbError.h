#pragma once
// The Oracle error every part of the engine raises: five-digit code, the server's message and,
// where Oracle gives one, the byte offset of the failing token in the statement text.
#include <stdexcept>
#include <string>
#include <string_view>

namespace localdb {

class DbError : public std::runtime_error {
 public:
  // Uses the catalogue text of code (DbMessage).
  explicit DbError(int code, int offset = 0);
  DbError(int code, const std::string& message, int offset = 0);

  int Code() const { return code_; }
  int Offset() const { return offset_; }
  // The message without the "ORA-nnnnn: " prefix.
  std::string Message() const;

 private:
  int code_;
  int offset_;
};

// The server's fixed message for a code ("" for codes outside the catalogue).
const char* DbMessage(int code);
// "ORA-nnnnn: message".
std::string FormatDbError(int code, std::string_view message);
// Reads back an error raised as text "ORA-nnnnn: ..." (the form SQL functions report through
// SQLite); any other text becomes ORA-00600 carrying it.
DbError ParseDbError(std::string_view text);

}  // namespace localdb
