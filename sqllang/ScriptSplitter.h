#pragma once
// Splits a SQL*Plus-style script into the statements to send to the server: ";" ends a SQL
// statement, a line holding only "/" ends a PL/SQL unit (BEGIN, DECLARE, CREATE PROCEDURE ...),
// and SQL*Plus commands (SET, PROMPT, REM, SPOOL, COLUMN, @file, ...) are reported apart.
#include <cstdint>
#include <string_view>
#include <vector>

namespace sqllang {

struct ScriptItem {
  enum class Kind : std::uint8_t {
    Sql,            // text without the terminating ";"
    Plsql,          // text up to and including "END;" (the "/" line is not part of it)
    SqlPlusCommand, // a client command line (with "-" continuation lines); never sent to the server
  };
  Kind kind = Kind::Sql;
  std::string_view text;  // views the script
  std::uint32_t begin = 0;  // byte offset of text in the script
  std::uint32_t line = 1;   // 1-based line of its first character
};

std::vector<ScriptItem> SplitScript(std::string_view script);

// True for a SQL*Plus command word or one of its abbreviations that SQL*Plus accepts ("DESC",
// "EXEC", "COL", "SPO", ...), in any letter case. No SQL statement begins with one.
bool IsClientCommand(std::string_view word);

}  // namespace sqllang
