#pragma once
// What the first keyword of a text says of the statement it begins, beside ClassifyStatement
// (Parser.h): one table of Oracle's statement verbs for the server's client and the data-access layer.
#include <string_view>

namespace sqllang {

// Whether the first keyword begins a SQL statement or a PL/SQL block; any other text is a client's
// command. Oracle's statements the parser does not take count too: the server refuses them itself.
bool StartsStatement(std::string_view text);
// Whether the first keyword makes the statement DDL (CREATE, ALTER, DROP, TRUNCATE, GRANT, REVOKE,
// COMMENT, RENAME, AUDIT, NOAUDIT, ANALYZE, PURGE, FLASHBACK): it commits, and a real server runs it
// as soon as it parses it.
bool IsDdlStatement(std::string_view text);

}  // namespace sqllang
