#pragma once
// Entry points: parse one statement into a tree, or classify a statement by its first keyword.
#include <memory>
#include <string_view>

#include "sqllang/AstAdmin.h"
#include "sqllang/AstDml.h"
#include "sqllang/AstPlsql.h"
#include "sqllang/ParseError.h"

namespace sqllang {

// Parses one statement (no trailing ";" after SQL; a PL/SQL unit keeps its "END;").
// Throws ParseError with Oracle's code, message and offset; never anything else for bad text.
std::unique_ptr<Statement> Parse(std::string_view text);

// What OCI's statement type attribute reports; the values are OCI's.
enum class StatementKind : int {
  Unknown = 0,
  Select = 1,
  Update = 2,
  Delete = 3,
  Insert = 4,
  Create = 5,
  Drop = 6,
  Alter = 7,
  Begin = 8,
  Declare = 9,
  Call = 10,
  Merge = 16,
};

// Looks only at the first keyword after blanks and comments ("WITH" and "(" are SELECT).
StatementKind ClassifyStatement(std::string_view text);

}  // namespace sqllang
