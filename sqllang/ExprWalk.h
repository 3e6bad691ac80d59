#pragma once
// One walk over the parts of an expression, for code that looks at every kind alike (the checks of
// names in PL/SQL, the translator's searches through conditions and select lists): only this walk
// knows which fields of each kind hold expressions and subqueries.
#include <functional>

#include "sqllang/AstExpr.h"

namespace sqllang {

// The operand of e: the part a chain of e's kind continues through (the left side of a binary
// operator or MULTISET, the value a condition tests, CASE's selector, the source of CAST, EXTRACT
// and TRIM, the base of PL/SQL's member, element and attribute); null when e has none.
const Expr* Operand(const Expr& e);

// Calls onExpr for each part of e other than its operand, in the order written, then onQuery for
// its subquery (IN, EXISTS, ANY/SOME/ALL, a scalar subquery). Absent parts are skipped.
void ForEachOtherPart(const Expr& e, const std::function<void(const Expr&)>& onExpr,
                      const std::function<void(const Query&)>& onQuery);

// Every part of e: its operand first, then the others as ForEachOtherPart gives them.
void ForEachPart(const Expr& e, const std::function<void(const Expr&)>& onExpr,
                 const std::function<void(const Query&)>& onQuery);

// Calls visit for expr and, while visit returns true, for the expressions inside it (not those of
// subqueries): the parts other than the operand first, then the operand, which a loop follows so
// that a long left-deep chain (a + b + c ...) needs no deep recursion.
void VisitExpr(const Expr* expr, const std::function<bool(const Expr&)>& visit);

}  // namespace sqllang
