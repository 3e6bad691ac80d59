// Queries: WITH, set operations, query blocks, FROM items and joins, ORDER BY, FOR UPDATE.
#include "sqllang/ExprParser.h"

namespace sqllang::detail {
namespace {

// Words that follow a table reference and so are never taken as its alias.
bool EndsTableReference(const Token& token) {
  static constexpr std::string_view kWords[] = {
      "JOIN", "INNER",     "LEFT",   "RIGHT", "FULL",   "CROSS", "NATURAL", "OUTER", "USING",  "RETURNING", "RETURN",
      "LOG",  "PARTITION", "SAMPLE", "FETCH", "OFFSET", "PIVOT", "UNPIVOT", "MODEL", "WINDOW", "WHEN",      "ELSE"};
  for (std::string_view word : kWords) {
    if (token.IsWord(word)) return true;
  }
  return false;
}

}  // namespace

bool ExprParser::AtQueryStart() const { return cur_.IsWord("SELECT") || cur_.IsWord("WITH"); }

std::unique_ptr<Query> ExprParser::ParseQuery() {
  TokenCursor::DepthGuard guard(cur_);
  auto query = std::make_unique<Query>();
  query->span.begin = cur_.Peek().begin;
  if (cur_.IsWord("WITH")) ParseWith(*query);
  query->body = ParseSetExpr();
  if (cur_.IsWord("ORDER")) {
    cur_.Take();
    query->orderSiblings = cur_.AcceptWord("SIBLINGS");
    cur_.ExpectWord("BY", ora::kMissingBy);
    query->orderBy = ParseOrderByItems();
  }
  if (cur_.IsWord("FOR")) query->forUpdate = ParseForUpdate();
  query->span = cur_.SpanFrom(query->span.begin);
  return query;
}

void ExprParser::ParseWith(Query& query) {
  cur_.Take();
  do {
    WithItem item;
    item.span.begin = cur_.Peek().begin;
    item.name = cur_.ExpectIdentifier(ora::kMissingIdentifier);
    if (cur_.IsOp(Op::LParen)) item.columns = ParseIdentifierList(ora::kInvalidIdentifier);
    cur_.ExpectWord("AS", ora::kMissingKeyword);
    if (!cur_.IsOp(Op::LParen)) cur_.Fail(ora::kMissingLeftParen);
    item.query = ParseParenQuery();
    item.span = cur_.SpanFrom(item.span.begin);
    query.with.push_back(std::move(item));
  } while (cur_.AcceptOp(Op::Comma));
}

QueryExprPtr ExprParser::ParseSetExpr() {
  TokenCursor::ChainGuard chain(cur_, TokenCursor::ChainGuard::Kind::SetOperations);
  QueryExprPtr left = ParseQueryTerm();
  for (;;) {
    SetOp op;
    if (cur_.IsWord("UNION")) op = cur_.IsWord("ALL", 1) ? SetOp::UnionAll : SetOp::Union;
    else if (cur_.IsWord("INTERSECT")) op = SetOp::Intersect;
    else if (cur_.IsWord("MINUS")) op = SetOp::Minus;
    else return left;
    chain.Link();
    cur_.Take();
    if (op == SetOp::UnionAll) cur_.Take();
    auto node = std::make_unique<SetOperation>();
    node->op = op;
    node->span.begin = left->span.begin;
    node->left = std::move(left);
    node->right = ParseQueryTerm();
    node->span.end = node->right->span.end;
    left = std::move(node);
  }
}

QueryExprPtr ExprParser::ParseQueryTerm() {
  if (cur_.IsOp(Op::LParen)) {
    auto nested = std::make_unique<NestedQuery>();
    nested->span.begin = cur_.Peek().begin;
    nested->query = ParseParenQuery();
    nested->span = cur_.SpanFrom(nested->span.begin);
    return nested;
  }
  if (!cur_.IsWord("SELECT")) cur_.Fail(ora::kMissingSelect);
  return ParseQueryBlock();
}

std::unique_ptr<QueryBlock> ExprParser::ParseQueryBlock() {
  auto block = std::make_unique<QueryBlock>();
  block->span.begin = cur_.Take().begin;
  block->hint = cur_.HintAfterPrevious();
  if (cur_.AcceptWord("DISTINCT") || cur_.AcceptWord("UNIQUE")) block->quantifier = SetQuantifier::Distinct;
  else if (cur_.AcceptWord("ALL")) block->quantifier = SetQuantifier::All;
  ParseSelectList(*block);
  if (into_ && AtIntoClause()) {
    IntoClause* sink = into_;
    into_ = nullptr;
    *sink = ParseIntoClause();
  }
  cur_.ExpectWord("FROM", ora::kFromNotFound);
  do {
    block->from.push_back(ParseFromItem());
  } while (cur_.AcceptOp(Op::Comma));
  if (cur_.AcceptWord("WHERE")) block->where = ParseExpr();
  ParseHierarchy(*block);
  for (int clause = 0; clause < 2; ++clause) {  // GROUP BY and HAVING, in either order
    if (block->groupBy.empty() && cur_.AcceptWord("GROUP")) {
      cur_.ExpectWord("BY", ora::kMissingBy);
      do {
        block->groupBy.push_back(ParseGroupingElement());
      } while (cur_.AcceptOp(Op::Comma));
    } else if (!block->having && cur_.AcceptWord("HAVING")) {
      block->having = ParseExpr();
    }
  }
  block->span = cur_.SpanFrom(block->span.begin);
  return block;
}

void ExprParser::ParseSelectList(QueryBlock& block) {
  do {
    SelectItem item;
    item.span.begin = cur_.Peek().begin;
    if (cur_.AcceptOp(Op::Star)) {
      item.star = true;
      item.span = cur_.SpanFrom(item.span.begin);
      block.items.push_back(std::move(item));
      continue;
    }
    // name{.name}.* ?
    std::size_t ahead = 0;
    while (cur_.AtIdentifier(ahead) && cur_.IsOp(Op::Dot, ahead + 1)) ahead += 2;
    if (ahead > 0 && cur_.IsOp(Op::Star, ahead)) {
      while (!cur_.IsOp(Op::Star)) {
        item.starQualifier.push_back(cur_.MakeIdentifier(cur_.Take()));
        cur_.Take();
      }
      cur_.Take();
      if (item.starQualifier.size() > 2) cur_.FailAt(ora::kInvalidColumnSpec, item.span.begin);
      item.star = true;
    } else {
      item.expr = ParseExpr();
      if (cur_.AcceptWord("AS")) item.alias = cur_.ExpectIdentifier(ora::kFromNotFound);
      else if (!AtIntoClause()) item.alias = cur_.AcceptIdentifier();
    }
    item.span = cur_.SpanFrom(item.span.begin);
    block.items.push_back(std::move(item));
  } while (cur_.AcceptOp(Op::Comma));
}

// [START WITH c] CONNECT BY [NOCYCLE] c [START WITH c]
void ExprParser::ParseHierarchy(QueryBlock& block) {
  auto startWith = [&] {
    cur_.Take();
    cur_.ExpectWord("WITH", ora::kMissingKeyword);
    block.startWith = ParseExpr();
  };
  if (cur_.IsWord("START")) startWith();
  if (cur_.IsWord("CONNECT")) {
    cur_.Take();
    cur_.ExpectWord("BY", ora::kMissingBy);
    block.noCycle = cur_.AcceptWord("NOCYCLE");
    block.connectBy = ParseExpr();
    if (!block.startWith && cur_.IsWord("START")) startWith();
  } else if (block.startWith) {
    cur_.Fail(ora::kMissingKeyword);
  }
}

// An element of GROUP BY: an expression (ROLLUP(...) and CUBE(...) among them, as calls), a
// composite (a, b), the empty set (), or GROUPING SETS (element, ...) as a call named
// "GROUPING SETS".
ExprPtr ExprParser::ParseGroupingElement() {
  TokenCursor::DepthGuard guard(cur_);
  const std::uint32_t begin = cur_.Peek().begin;
  if (cur_.IsWord("GROUPING") && cur_.IsWord("SETS", 1)) {
    auto call = std::make_unique<FunctionCallExpr>();
    call->span.begin = begin;
    Identifier name;
    name.name = "GROUPING SETS";
    name.span = {begin, cur_.Peek(1).End()};
    call->name.push_back(name);
    cur_.Take();
    cur_.Take();
    cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
    do {
      Argument arg;
      arg.span.begin = cur_.Peek().begin;
      arg.value = ParseGroupingElement();
      arg.span = cur_.SpanFrom(arg.span.begin);
      call->args.push_back(std::move(arg));
    } while (cur_.AcceptOp(Op::Comma));
    cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
    call->span = cur_.SpanFrom(begin);
    return call;
  }
  if (cur_.IsOp(Op::LParen) && cur_.IsOp(Op::RParen, 1)) {
    cur_.Take();
    cur_.Take();
    auto empty = std::make_unique<TupleExpr>();
    empty->span = cur_.SpanFrom(begin);
    return empty;
  }
  return ParseExpr();
}

std::vector<OrderItem> ExprParser::ParseOrderByItems() {
  std::vector<OrderItem> items;
  do {
    OrderItem item;
    item.span.begin = cur_.Peek().begin;
    item.expr = ParseExpr();
    if (cur_.AcceptWord("DESC")) item.descending = true;
    else cur_.AcceptWord("ASC");
    if (cur_.AcceptWord("NULLS")) {
      if (cur_.AcceptWord("FIRST")) item.nulls = OrderItem::Nulls::First;
      else if (cur_.AcceptWord("LAST")) item.nulls = OrderItem::Nulls::Last;
      else cur_.Fail(ora::kMissingKeyword);
    }
    item.span = cur_.SpanFrom(item.span.begin);
    items.push_back(std::move(item));
  } while (cur_.AcceptOp(Op::Comma));
  return items;
}

ForUpdate ExprParser::ParseForUpdate() {
  ForUpdate clause;
  clause.span.begin = cur_.Take().begin;
  cur_.ExpectWord("UPDATE", ora::kMissingKeyword);
  if (cur_.AcceptWord("OF")) {
    do {
      clause.columns.push_back(ParseColumnPath());
    } while (cur_.AcceptOp(Op::Comma));
  }
  if (cur_.AcceptWord("NOWAIT")) {
    clause.wait = ForUpdate::Wait::NoWait;
  } else if (cur_.AcceptWord("WAIT")) {
    if (cur_.Peek().kind != TokenKind::Number) cur_.Fail(ora::kMissingOrInvalidOption);
    clause.wait = ForUpdate::Wait::Seconds;
    clause.seconds = std::string(cur_.Take().text);
  } else if (cur_.IsWord("SKIP") && cur_.IsWord("LOCKED", 1)) {
    cur_.Take();
    cur_.Take();
    clause.wait = ForUpdate::Wait::SkipLocked;
  }
  clause.span = cur_.SpanFrom(clause.span.begin);
  return clause;
}

std::optional<JoinType> ExprParser::ParseJoinKeyword(bool& natural) {
  natural = false;
  std::size_t at = 0;
  if (cur_.IsWord("NATURAL")) {
    natural = true;
    at = 1;
  }
  std::optional<JoinType> type;
  std::size_t words = at;
  if (cur_.IsWord("JOIN", at)) {
    type = JoinType::Inner;
  } else if (cur_.IsWord("INNER", at) && cur_.IsWord("JOIN", at + 1)) {
    type = JoinType::Inner;
    ++words;
  } else if (!natural && cur_.IsWord("CROSS", at) && cur_.IsWord("JOIN", at + 1)) {
    type = JoinType::Cross;
    ++words;
  } else {
    static constexpr std::pair<std::string_view, JoinType> kOuter[] = {
        {"LEFT", JoinType::Left}, {"RIGHT", JoinType::Right}, {"FULL", JoinType::Full}};
    for (const auto& [word, join] : kOuter) {
      if (!cur_.IsWord(word, at)) continue;
      std::size_t next = at + 1;
      if (cur_.IsWord("OUTER", next)) ++next;
      if (cur_.IsWord("JOIN", next)) {
        type = join;
        words = next;
      }
    }
  }
  if (!type) return std::nullopt;
  for (std::size_t i = 0; i <= words; ++i) cur_.Take();
  return type;
}

TableRefPtr ExprParser::ParseFromItem() {
  TokenCursor::ChainGuard chain(cur_);
  TableRefPtr left = ParsePivoted(ParseTablePrimary());
  bool natural = false;
  while (auto type = ParseJoinKeyword(natural)) {
    chain.Link();
    auto join = std::make_unique<JoinRef>();
    join->span.begin = left->span.begin;
    join->type = *type;
    join->natural = natural;
    join->left = std::move(left);
    join->right = ParsePivoted(ParseTablePrimary());
    if (*type != JoinType::Cross && !natural) {
      if (cur_.AcceptWord("ON")) join->on = ParseExpr();
      else if (cur_.AcceptWord("USING")) join->using_ = ParseIdentifierList(ora::kInvalidIdentifier);
      else cur_.Fail(ora::kMissingKeyword);
    }
    join->span = cur_.SpanFrom(join->span.begin);
    left = std::move(join);
  }
  return left;
}

TableRefPtr ExprParser::ParseTablePrimary(bool allowAlias) {
  const std::uint32_t begin = cur_.Peek().begin;
  if (cur_.IsOp(Op::LParen)) {
    TokenCursor::DepthGuard guard(cur_);
    if (cur_.IsWord("SELECT", 1) || cur_.IsWord("WITH", 1) || cur_.IsOp(Op::LParen, 1)) {
      auto derived = std::make_unique<DerivedTable>();
      derived->span.begin = begin;
      derived->query = ParseParenQuery();
      if (allowAlias) derived->alias = ParseTableAlias();
      derived->span = cur_.SpanFrom(begin);
      return derived;
    }
    cur_.Take();
    TableRefPtr inner = ParseFromItem();
    cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
    return inner;
  }
  if (cur_.IsWord("TABLE") && cur_.IsOp(Op::LParen, 1)) {
    auto rows = std::make_unique<CollectionTable>();
    rows->span.begin = begin;
    cur_.Take();
    cur_.Take();
    rows->collection = ParseExpr();
    cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
    if (allowAlias) rows->alias = ParseTableAlias();
    rows->span = cur_.SpanFrom(begin);
    return rows;
  }
  auto table = std::make_unique<NamedTable>();
  table->span.begin = begin;
  table->name = cur_.ExpectObjectName(ora::kInvalidTableName);
  if (allowAlias) table->alias = ParseTableAlias();
  table->span = cur_.SpanFrom(begin);
  return table;
}

std::optional<Identifier> ExprParser::ParseTableAlias() {
  if (!cur_.AtIdentifier() || EndsTableReference(cur_.Peek())) return std::nullopt;
  return cur_.MakeIdentifier(cur_.Take());
}

}  // namespace sqllang::detail
