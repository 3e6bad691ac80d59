#pragma once
// PL/SQL seen from SQL: a unit statement records its kind, name and source span and carries the
// parsed unit (AstPlsqlUnits.h) or the compile errors of a CREATE that has them.
#include "sqllang/AstPlsqlUnits.h"

namespace sqllang {

struct PlsqlUnitStatement : Statement {
  static constexpr StatementType kType = StatementType::PlsqlUnit;
  PlsqlUnitStatement() : Statement(kType) {}
  PlsqlKind kind = PlsqlKind::AnonymousBlock;
  bool orReplace = false;
  std::optional<ObjectName> name;  // absent for anonymous blocks
  // For CREATE: where the unit's own text starts (the PROCEDURE/FUNCTION/... keyword).
  std::uint32_t unitBegin = 0;
  // CALL: the call itself and the INTO target.
  ExprPtr call;
  ExprPtr callInto;
  // The parsed unit (null for CALL). A CREATE with syntax errors still parses as a statement: the
  // object is created INVALID with these errors (an anonymous block with errors raises ORA-06550).
  plsql::UnitPtr unit;
  std::vector<plsql::CompileError> errors;
};

}  // namespace sqllang
