#include "sqllang/ExprWalk.h"

#include "sqllang/AstQuery.h"

namespace sqllang {

const Expr* Operand(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Unary: return As<UnaryExpr>(e).operand.get();
    case ExprKind::Binary: return As<BinaryExpr>(e).left.get();
    case ExprKind::Between: return As<BetweenExpr>(e).operand.get();
    case ExprKind::Like: return As<LikeExpr>(e).operand.get();
    case ExprKind::InList: return As<InListExpr>(e).operand.get();
    case ExprKind::IsNull: return As<IsNullExpr>(e).operand.get();
    case ExprKind::Quantified: return As<QuantifiedExpr>(e).operand.get();
    case ExprKind::Case: return As<CaseExpr>(e).operand.get();
    case ExprKind::Cast: return As<CastExpr>(e).operand.get();
    case ExprKind::Extract: return As<ExtractExpr>(e).source.get();
    case ExprKind::Trim: return As<TrimExpr>(e).source.get();
    case ExprKind::Member: return As<MemberExpr>(e).base.get();
    case ExprKind::Apply: return As<ApplyExpr>(e).base.get();
    case ExprKind::Attribute: return As<AttributeExpr>(e).base.get();
    case ExprKind::CollectionTest: return As<CollectionTestExpr>(e).operand.get();
    case ExprKind::Multiset: return As<MultisetExpr>(e).left.get();
    case ExprKind::Literal:
    case ExprKind::ColumnRef:
    case ExprKind::PseudoColumn:
    case ExprKind::Bind:
    case ExprKind::Default:
    case ExprKind::Exists:
    case ExprKind::FunctionCall:
    case ExprKind::Subquery:
    case ExprKind::Tuple: return nullptr;
  }
  return nullptr;
}

void ForEachOtherPart(const Expr& e, const std::function<void(const Expr&)>& onExpr,
                      const std::function<void(const Query&)>& onQuery) {
  auto each = [&](const ExprPtr& x) {
    if (x) onExpr(*x);
  };
  auto list = [&](const std::vector<ExprPtr>& items) {
    for (const ExprPtr& x : items) each(x);
  };
  auto args = [&](const std::vector<Argument>& arguments) {
    for (const Argument& a : arguments) each(a.value);
  };
  auto order = [&](const std::vector<OrderItem>& items) {
    for (const OrderItem& o : items) each(o.expr);
  };
  auto query = [&](const std::unique_ptr<Query>& q) {
    if (q) onQuery(*q);
  };
  switch (e.kind) {
    case ExprKind::Binary: return each(As<BinaryExpr>(e).right);
    case ExprKind::Between: each(As<BetweenExpr>(e).low); return each(As<BetweenExpr>(e).high);
    case ExprKind::Like: each(As<LikeExpr>(e).pattern); return each(As<LikeExpr>(e).escape);
    case ExprKind::InList: list(As<InListExpr>(e).items); return query(As<InListExpr>(e).subquery);
    case ExprKind::Quantified: list(As<QuantifiedExpr>(e).items); return query(As<QuantifiedExpr>(e).subquery);
    case ExprKind::Exists: return query(As<ExistsExpr>(e).subquery);
    case ExprKind::Subquery: return query(As<SubqueryExpr>(e).query);
    case ExprKind::FunctionCall: {
      const auto& call = As<FunctionCallExpr>(e);
      args(call.args);
      order(call.withinGroup);
      order(call.keep);
      if (call.over) {
        list(call.over->partitionBy);
        order(call.over->orderBy);
      }
      return;
    }
    case ExprKind::Case: {
      const auto& c = As<CaseExpr>(e);
      for (const WhenClause& w : c.whens) each(w.when), each(w.then);
      return each(c.elseExpr);
    }
    case ExprKind::Trim: return each(As<TrimExpr>(e).trimChar);
    case ExprKind::Tuple: return list(As<TupleExpr>(e).items);
    case ExprKind::Apply: return args(As<ApplyExpr>(e).args);
    case ExprKind::CollectionTest: return each(As<CollectionTestExpr>(e).collection);
    case ExprKind::Multiset: return each(As<MultisetExpr>(e).right);
    case ExprKind::Literal:
    case ExprKind::ColumnRef:
    case ExprKind::PseudoColumn:
    case ExprKind::Bind:
    case ExprKind::Default:
    case ExprKind::Unary:
    case ExprKind::IsNull:
    case ExprKind::Cast:
    case ExprKind::Extract:
    case ExprKind::Member:
    case ExprKind::Attribute: return;
  }
}

void ForEachPart(const Expr& e, const std::function<void(const Expr&)>& onExpr,
                 const std::function<void(const Query&)>& onQuery) {
  if (const Expr* operand = Operand(e)) onExpr(*operand);
  ForEachOtherPart(e, onExpr, onQuery);
}

void VisitExpr(const Expr* expr, const std::function<bool(const Expr&)>& visit) {
  while (expr && visit(*expr)) {
    ForEachOtherPart(
        *expr, [&](const Expr& part) { VisitExpr(&part, visit); }, [](const Query&) {});
    expr = Operand(*expr);
  }
}

}  // namespace sqllang
