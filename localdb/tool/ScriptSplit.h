#pragma once
// Splitting a SQL*Plus script into the statements localdb runs. Kept minimal on purpose and
// behind this one function: the full splitter lives in sqllang (SplitScript) and replaces it.
#include <string>
#include <string_view>
#include <vector>

namespace localdb::tool {

struct ScriptStatement {
  std::string text;  // without the ending ";" (SQL) or "/" line; PL/SQL keeps its "END;"
  int line = 0;      // 1-based line where the statement starts
};

// Statements end with ";" at a line's end or with a line holding only "/"; PL/SQL blocks and
// stored units end only with "/". SQL*Plus command lines (SET, PROMPT, REM, SPOOL, COLUMN ...)
// outside a statement are skipped.
std::vector<ScriptStatement> SplitStatements(std::string_view script);

}  // namespace localdb::tool
