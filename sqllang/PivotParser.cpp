// PIVOT and UNPIVOT after a FROM item.
#include "sqllang/ExprParser.h"

namespace sqllang::detail {

std::vector<Identifier> ExprParser::ParseColumnOrList() {
  if (cur_.IsOp(Op::LParen)) return ParseIdentifierList(ora::kInvalidIdentifier);
  return {cur_.ExpectIdentifier(ora::kInvalidIdentifier)};
}

// source PIVOT [XML] (aggregate [[AS] alias], ... FOR column | (columns) IN (value [[AS] alias], ...)) [alias]
// source UNPIVOT [INCLUDE | EXCLUDE NULLS] (column | (columns) FOR column | (columns)
//   IN (column | (columns) [AS literal | (literals)], ...)) [alias]
TableRefPtr ExprParser::ParsePivoted(TableRefPtr source) {
  while (cur_.IsWord("PIVOT") || cur_.IsWord("UNPIVOT")) {
    TokenCursor::DepthGuard guard(cur_);
    auto pivot = std::make_unique<PivotRef>();
    pivot->span.begin = source->span.begin;
    pivot->unpivot = cur_.IsWord("UNPIVOT");
    cur_.Take();
    if (!pivot->unpivot) {
      pivot->xml = cur_.AcceptWord("XML");
    } else if (cur_.AcceptWord("INCLUDE")) {
      pivot->includeNulls = true;
      cur_.ExpectWord("NULLS", ora::kMissingKeyword);
    } else if (cur_.AcceptWord("EXCLUDE")) {
      cur_.ExpectWord("NULLS", ora::kMissingKeyword);
    }
    pivot->source = std::move(source);
    cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
    if (pivot->unpivot) {
      pivot->measures = ParseColumnOrList();
    } else {
      do {
        PivotAggregate aggregate;
        aggregate.span.begin = cur_.Peek().begin;
        aggregate.call = ParseExpr();
        if (cur_.AcceptWord("AS")) aggregate.alias = cur_.ExpectIdentifier(ora::kMissingIdentifier);
        else if (!cur_.IsWord("FOR")) aggregate.alias = cur_.AcceptIdentifier();
        aggregate.span = cur_.SpanFrom(aggregate.span.begin);
        pivot->aggregates.push_back(std::move(aggregate));
      } while (cur_.AcceptOp(Op::Comma));
    }
    cur_.ExpectWord("FOR", ora::kMissingKeyword);
    pivot->forColumns = ParseColumnOrList();
    cur_.ExpectWord("IN", ora::kMissingKeyword);
    cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
    do {
      const std::uint32_t begin = cur_.Peek().begin;
      if (pivot->unpivot) {
        UnpivotColumns columns;
        columns.span.begin = begin;
        columns.columns = ParseColumnOrList();
        if (cur_.AcceptWord("AS")) {
          if (cur_.IsOp(Op::LParen)) columns.labels = ParseParenExprList();
          else columns.labels.push_back(ParseExpr());
        }
        columns.span = cur_.SpanFrom(begin);
        pivot->unpivotIn.push_back(std::move(columns));
        continue;
      }
      PivotValue value;
      value.span.begin = begin;
      if (cur_.IsOp(Op::LParen) && !cur_.IsWord("SELECT", 1) && !cur_.IsWord("WITH", 1))
        value.values = ParseParenExprList();
      else value.values.push_back(ParseExpr());
      if (cur_.AcceptWord("AS")) value.alias = cur_.ExpectIdentifier(ora::kMissingIdentifier);
      else value.alias = cur_.AcceptIdentifier();
      value.span = cur_.SpanFrom(begin);
      pivot->values.push_back(std::move(value));
    } while (cur_.AcceptOp(Op::Comma));
    cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
    cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
    pivot->alias = ParseTableAlias();
    pivot->span = cur_.SpanFrom(pivot->span.begin);
    source = std::move(pivot);
  }
  return source;
}

}  // namespace sqllang::detail
