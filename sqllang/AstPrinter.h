#pragma once
// Renders expressions and queries back to canonical Oracle SQL: keywords upper case, names
// quoted only where needed, and every operand that is itself an operation in parentheses, so
// the text shows exactly how the parser grouped it.
#include <string>

#include "sqllang/AstQuery.h"

namespace sqllang {

std::string ToSql(const Expr& expr);
std::string ToSql(const Query& query);
std::string ToSql(const DataType& type);

}  // namespace sqllang
