// Out-of-line destructors: nodes that own a Query need its complete type, and long left-deep
// chains (a OR b OR c ..., q1 UNION q2 UNION ...) are unlinked in a loop instead of recursively.
#include "sqllang/AstQuery.h"

namespace sqllang {

BinaryExpr::~BinaryExpr() {
  while (left && left->kind == ExprKind::Binary) {
    ExprPtr next = std::move(static_cast<BinaryExpr&>(*left).left);
    left = std::move(next);
  }
}

SetOperation::~SetOperation() {
  while (left && left->kind == QueryExprKind::SetOperation) {
    QueryExprPtr next = std::move(static_cast<SetOperation&>(*left).left);
    left = std::move(next);
  }
}

InListExpr::~InListExpr() = default;
ExistsExpr::~ExistsExpr() = default;
QuantifiedExpr::~QuantifiedExpr() = default;
SubqueryExpr::~SubqueryExpr() = default;
DerivedTable::~DerivedTable() = default;
NestedQuery::~NestedQuery() = default;
WithItem::WithItem() = default;
WithItem::~WithItem() = default;
WithItem::WithItem(WithItem&&) noexcept = default;
WithItem& WithItem::operator=(WithItem&&) noexcept = default;

}  // namespace sqllang
