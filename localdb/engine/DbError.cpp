#include "localdb/engine/DbError.h"

#include <string>
#include <string_view>
#include <utility>

namespace localdb {

DbError::DbError(int code, int offset) : DbError(code, ora::Message(code), offset) {}

DbError::DbError(int code, std::initializer_list<std::string_view> args, int offset)
    : DbError(code, ora::Message(code, args), offset) {}

DbError::DbError(int code, const std::string& message, int offset) : ServerError(code, message), offset_(offset) {}

int ErrorOffset(const ServerError& error) {
  const auto* withOffset = dynamic_cast<const DbError*>(&error);
  return withOffset ? withOffset->Offset() : 0;
}

std::string EngineText(const ServerError& error) {
  const auto* fromEngine = dynamic_cast<const DbError*>(&error);
  return fromEngine ? fromEngine->EngineText() : std::string();
}

DbError ParseDbError(std::string_view text, int engineCode) {
  if (const std::optional<int> code = ora::ParseErrorCode(text); code && text.size() >= 11)
    return DbError(*code, std::string(text.substr(11)));
  // What SQLite refuses in a statement its user wrote: the server's own error for it.
  static constexpr std::pair<std::string_view, int> kUserErrors[] = {
      {"misuse of aggregate", 934},         {"aggregate functions are not allowed in the GROUP BY clause", 934},
      {"misuse of window function", 30483}, {"DISTINCT is not supported for window functions", 3001},
      {"integer overflow", 1426},
  };
  for (const auto& [start, code] : kUserErrors)
    if (text.substr(0, start.size()) == start) return DbError(code);
  // Subqueries nested deeper than the engine's parser takes: the limit deep expressions meet.
  if (text.substr(0, 21) == "parser stack overflow") return DbError(ora::kRecursionTooDeep, {"200"});
  // Anything else is a fault of the server's own: named by the engine's result code, its text not
  // shown (it speaks of the engine's tables and statements, not the user's).
  DbError internal(ora::kInternalError, {"ldb_sql], [" + std::to_string(engineCode)});
  internal.SetEngineText(std::string(text));
  return internal;
}

}  // namespace localdb
