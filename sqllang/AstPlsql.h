#pragma once
// PL/SQL seen from SQL: for now a unit records its kind, name and source span; the PL/SQL parser
// adds its own node types beside the SQL ones.
#include "sqllang/AstExpr.h"

namespace sqllang {

enum class PlsqlKind : std::uint8_t {
  AnonymousBlock,  // BEGIN ... / DECLARE ... / <<label>> ...
  Procedure, Function, Package, PackageBody, Trigger, Type, TypeBody,
  Call,            // CALL name(args)
};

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
};

}  // namespace sqllang
