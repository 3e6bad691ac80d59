#pragma once
// The Oracle error the engine raises: a ServerError (five-digit code, the server's message) with,
// where Oracle gives one, the byte offset of the failing token in the statement text. Errors of the
// value model and the built-in functions arrive as plain ServerError (offset 0).
#include <initializer_list>
#include <string>
#include <string_view>

#include "localdb/values/ServerError.h"

namespace localdb {

class DbError : public ServerError {
public:
  // The table's message of code (no arguments).
  explicit DbError(int code, int offset = 0);
  // The table's message of code with its arguments filled in.
  DbError(int code, std::initializer_list<std::string_view> args, int offset = 0);
  // A message written out by the caller.
  DbError(int code, const std::string& message, int offset = 0);

  int Offset() const { return offset_; }
  // What the storage engine said of an internal error: for the server's own use, never shown.
  const std::string& EngineText() const { return engineText_; }
  void SetEngineText(std::string text) { engineText_ = std::move(text); }

private:
  int offset_;
  std::string engineText_;
};

// The engine's text an error carries ("" for errors without one).
std::string EngineText(const ServerError& error);

// The offset an error carries (0 for errors without one).
int ErrorOffset(const ServerError& error);

// Reads back an error raised as text "ORA-nnnnn: ..." (the form SQL functions report through
// SQLite) and the errors SQLite finds in what the user wrote; any other text becomes ORA-00600
// with the engine's result code engineCode as its argument (never SQLite's own text).
DbError ParseDbError(std::string_view text, int engineCode);

}  // namespace localdb
