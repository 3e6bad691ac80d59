#pragma once
// Splitting a SQL*Plus script into the statements localdb runs. Kept minimal on purpose and
// behind this one function: the full splitter lives in sqllang (SplitScript) and replaces it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace localdb::tool {

struct ScriptStatement {
  std::string text;  // without the ending ";" (SQL) or "/" line; PL/SQL keeps its "END;"
  int line = 0;      // 1-based line where the statement starts
  // SET SERVEROUTPUT as the script left it before this statement: empty when OFF, else the
  // buffer size in bytes (0: UNLIMITED).
  std::optional<size_t> serverOutput;
};

// Statements end with ";" at a line's end or with a line holding only "/"; PL/SQL blocks and
// stored units end only with "/". SQL*Plus command lines (SET, PROMPT, REM, SPOOL, COLUMN ...)
// outside a statement are skipped; SET SERVEROUTPUT ON [SIZE n|UNLIMITED] and OFF are noted on the
// statements that follow.
std::vector<ScriptStatement> SplitStatements(std::string_view script);

}  // namespace localdb::tool
