/*
 * Parses expressions by recursive descent, with one method for each precedence level from OR down
 * to primaries; brackets, arguments and CASE arms lead back to ParseExpr. All methods share the
 * cursor cur_: they look ahead to pick a form, take its tokens, and leave what they don't
 * recognise to the caller. Errors go through Fail and FailAt, and the code relies on these not
 * returning. The plsql_ flag admits PL/SQL forms such as collection operators and Boolean
 * literals. Nodes own their operands and carry the source span they were read from.
 */
#include "sqllang/ExprParser.h"

#include <set>
#include <string_view>

#include "sqllang/Keywords.h"

namespace sqllang::detail {
namespace {

// Sets only the start of the span; the caller has to fill in the end once the last token of the
// node is known.
template <typename T>
std::unique_ptr<T> MakeNode(std::uint32_t begin) {
  auto node = std::make_unique<T>();
  node->span.begin = begin;
  return node;
}

// Gives nullopt for any other token, which tells ParseCondition to try the keyword conditions.
std::optional<BinaryOp> ComparisonOp(const Token& token) {
  if (token.kind != TokenKind::Operator) return std::nullopt;
  switch (token.op) {
    case Op::Eq: return BinaryOp::Eq;
    case Op::NotEqual: return BinaryOp::Ne;
    case Op::Lt: return BinaryOp::Lt;
    case Op::LessEq: return BinaryOp::Le;
    case Op::Gt: return BinaryOp::Gt;
    case Op::GreaterEq: return BinaryOp::Ge;
    default: return std::nullopt;
  }
}

// Matches the word alone. ParsePrimary checks the token after it, since a following parenthesis or
// dot makes it an ordinary name.
std::optional<PseudoColumn> PseudoColumnOf(const Token& token) {
  static constexpr std::pair<std::string_view, PseudoColumn> kNames[] = {
      {"ROWNUM", PseudoColumn::Rownum},
      {"ROWID", PseudoColumn::Rowid},
      {"LEVEL", PseudoColumn::Level},
      {"SYSDATE", PseudoColumn::Sysdate},
      {"USER", PseudoColumn::User},
      {"UID", PseudoColumn::Uid},
      {"SYSTIMESTAMP", PseudoColumn::Systimestamp},
  };
  for (const auto& [name, which] : kNames) {
    if (token.IsWord(name)) return which;
  }
  return std::nullopt;
}

}  // namespace

// The spans are read before the operands are moved into the node; after the moves left and right
// are null.
ExprPtr ExprParser::FinishBinary(BinaryOp op, ExprPtr left, ExprPtr right) {
  auto node = MakeNode<BinaryExpr>(left->span.begin);
  node->op = op;
  node->span.end = right->span.end;
  node->left = std::move(left);
  node->right = std::move(right);
  return node;
}

// Entry point for a full expression. Nested expressions come back through here, so the depth guard
// covers each level of nesting.
ExprPtr ExprParser::ParseExpr() {
  TokenCursor::DepthGuard guard(cur_);
  return ParseOr();
}

ExprPtr ExprParser::ParseOr() {
  TokenCursor::ChainGuard chain(cur_);
  ExprPtr left = ParseAnd();
  // ParseAnd supplies both operands, so AND binds tighter: "a OR b AND c" becomes a OR (b AND c).
  while (cur_.IsWord("OR")) {
    chain.Link();
    cur_.Take();
    left = FinishBinary(BinaryOp::Or, std::move(left), ParseAnd());
  }
  return left;
}

ExprPtr ExprParser::ParseAnd() {
  TokenCursor::ChainGuard chain(cur_);
  ExprPtr left = ParseNot();
  while (cur_.IsWord("AND")) {
    // Each round puts the tree so far under a new node, so a long chain grows deep without
    // recursion. DepthGuard does not see that, hence the separate Link call.
    chain.Link();
    cur_.Take();
    left = FinishBinary(BinaryOp::And, std::move(left), ParseNot());
  }
  return left;
}

// NOT stands above the comparisons: "NOT a = b" negates the whole of a = b. Repeated NOTs recurse,
// each under its own guard.
ExprPtr ExprParser::ParseNot() {
  if (!cur_.IsWord("NOT")) return ParseComparison();
  TokenCursor::DepthGuard guard(cur_);
  auto node = MakeNode<UnaryExpr>(cur_.Take().begin);
  node->op = UnaryOp::Not;
  node->operand = ParseNot();
  node->span.end = node->operand->span.end;
  return node;
}

ExprPtr ExprParser::ParseComparison() {
  // The start is taken from the token and not from the operand, because "(a)" returns the inner
  // node, whose span begins after the parenthesis.
  const std::uint32_t begin = cur_.Peek().begin;
  ExprPtr left = ParseAdditive();
  return ParseCondition(std::move(left), begin);
}

// The condition that may follow an operand: comparison, [NOT] LIKE/BETWEEN/IN, IS [NOT] NULL.
ExprPtr ExprParser::ParseCondition(ExprPtr left, std::uint32_t begin) {
  // Operators come before tests, so "a MULTISET UNION b IS EMPTY" tests the union. The test must
  // also precede the IS branch below, which accepts only NULL.
  if (plsql_) left = ParseCollectionOperators(std::move(left), begin);
  if (plsql_) {
    if (ExprPtr test = ParseCollectionTest(left, begin)) return test;
  }
  if (auto op = ComparisonOp(cur_.Peek())) {
    cur_.Take();
    std::optional<Quantifier> quantifier;
    if (cur_.AcceptWord("ANY")) quantifier = Quantifier::Any;
    else if (cur_.AcceptWord("SOME")) quantifier = Quantifier::Some;
    else if (cur_.AcceptWord("ALL")) quantifier = Quantifier::All;
    // The right side is additive and there is no loop, so in "a = b = c" the second equals sign is
    // left unread.
    if (!quantifier) return FinishBinary(*op, std::move(left), ParseAdditive());
    auto node = MakeNode<QuantifiedExpr>(begin);
    node->op = *op;
    node->quantifier = *quantifier;
    node->operand = std::move(left);
    ParseInTarget(node->items, node->subquery);
    node->span = cur_.SpanFrom(begin);
    return node;
  }
  if (cur_.IsWord("IS")) {
    cur_.Take();
    auto node = MakeNode<IsNullExpr>(begin);
    node->negated = cur_.AcceptWord("NOT");
    cur_.ExpectWord("NULL", ora::kMissingNull);
    node->operand = std::move(left);
    node->span = cur_.SpanFrom(begin);
    return node;
  }
  // NOT is only noted here and taken once the next word is known, since it may belong to the
  // caller. In "x NOT IN (1, 2)" at is 1 and two words are taken.
  const bool negated = cur_.IsWord("NOT");
  const std::size_t at = negated ? 1 : 0;
  if (cur_.IsWord("LIKE", at)) {
    if (negated) cur_.Take();
    cur_.Take();
    auto node = MakeNode<LikeExpr>(begin);
    node->negated = negated;
    node->operand = std::move(left);
    node->pattern = ParseAdditive();
    if (cur_.AcceptWord("ESCAPE")) node->escape = ParseAdditive();
    node->span = cur_.SpanFrom(begin);
    return node;
  }
  if (cur_.IsWord("BETWEEN", at)) {
    if (negated) cur_.Take();
    cur_.Take();
    auto node = MakeNode<BetweenExpr>(begin);
    node->negated = negated;
    node->operand = std::move(left);
    // The bounds are parsed below the level of AND. With ParseExpr, "BETWEEN 1 AND 2" would
    // swallow the AND as a logical operator.
    node->low = ParseAdditive();
    cur_.ExpectWord("AND", ora::kMissingKeyword);
    node->high = ParseAdditive();
    node->span = cur_.SpanFrom(begin);
    return node;
  }
  if (cur_.IsWord("IN", at)) {
    if (negated) cur_.Take();
    cur_.Take();
    auto node = MakeNode<InListExpr>(begin);
    node->negated = negated;
    node->operand = std::move(left);
    ParseInTarget(node->items, node->subquery);
    node->span = cur_.SpanFrom(begin);
    return node;
  }
  // "NOT NULL" after a DEFAULT expression belongs to the column definition.
  if (negated && !cur_.IsWord("NULL", 1) && !cur_.IsWord("DEFERRABLE", 1)) {
    cur_.Take();
    cur_.Fail(ora::kInvalidRelationalOperator);
  }
  return left;
}

// PL/SQL's operators on nested tables: left MULTISET UNION | INTERSECT | EXCEPT [ALL | DISTINCT] right, ...
ExprPtr ExprParser::ParseCollectionOperators(ExprPtr left, std::uint32_t begin) {
  TokenCursor::ChainGuard chain(cur_);
  // Chains to the left: a third operand is combined with the result of the first two. An unknown
  // word after MULTISET leaves the loop before left is moved and before a token is taken.
  while (cur_.IsWord("MULTISET")) {
    auto node = MakeNode<MultisetExpr>(begin);
    if (cur_.IsWord("UNION", 1)) node->op = MultisetExpr::Op::Union;
    else if (cur_.IsWord("INTERSECT", 1)) node->op = MultisetExpr::Op::Intersect;
    else if (cur_.IsWord("EXCEPT", 1)) node->op = MultisetExpr::Op::Except;
    else break;
    chain.Link();
    cur_.Take();
    cur_.Take();
    // ALL is the default, so it is accepted without being recorded.
    if (cur_.AcceptWord("DISTINCT")) node->distinct = true;
    else cur_.AcceptWord("ALL");
    node->left = std::move(left);
    node->right = ParseAdditive();
    node->span = cur_.SpanFrom(begin);
    left = std::move(node);
  }
  return left;
}

// PL/SQL's conditions on nested tables after their first operand; null when none follows.
// left is moved from only when one does.
ExprPtr ExprParser::ParseCollectionTest(ExprPtr& left, std::uint32_t begin) {
  using Test = CollectionTestExpr::Test;
  std::optional<Test> test;
  std::size_t words = 0;
  const bool is = cur_.IsWord("IS");
  // Index of the word that names the test, after an optional IS and NOT. For "IS NOT A SET" at is
  // 2 and words becomes 4; for "NOT MEMBER OF t" at is 1 and words 2.
  const std::size_t at = (is ? 1 : 0) + (cur_.IsWord("NOT", is ? 1 : 0) ? 1 : 0);
  const bool negated = at > (is ? 1u : 0u);
  if (is && cur_.IsWord("EMPTY", at)) test = Test::Empty, words = at + 1;
  else if (is && cur_.IsWord("A", at) && cur_.IsWord("SET", at + 1)) test = Test::Set, words = at + 2;
  else if (!is && cur_.IsWord("MEMBER", at)) test = Test::MemberOf, words = at + 1;
  else if (!is && cur_.IsWord("SUBMULTISET", at)) test = Test::Submultiset, words = at + 1;
  // Nothing has been consumed yet, so "IS NOT NULL" gets back to ParseCondition whole, with left
  // still in place.
  if (!test) return nullptr;
  for (std::size_t i = 0; i < words; ++i) cur_.Take();
  auto node = MakeNode<CollectionTestExpr>(begin);
  node->test = *test;
  node->negated = negated;
  node->operand = std::move(left);
  // These two tests have a second operand, and OF before it is optional. EMPTY and SET end with
  // their own words.
  if (*test == Test::MemberOf || *test == Test::Submultiset) {
    cur_.AcceptWord("OF");
    node->collection = ParseAdditive();
  }
  node->span = cur_.SpanFrom(begin);
  return node;
}

// "(" expr, ... ")" or "(" subquery ")" after IN / ANY / ALL.
void ExprParser::ParseInTarget(std::vector<ExprPtr>& items, std::unique_ptr<Query>& subquery) {
  if (!cur_.IsOp(Op::LParen)) cur_.Fail(ora::kMissingLeftParen);
  // Fills either subquery or items, never both. The parenthesis is only looked at, since both
  // helpers consume it themselves.
  if (cur_.IsWord("SELECT", 1) || cur_.IsWord("WITH", 1)) {
    subquery = ParseParenQuery();
    return;
  }
  items = ParseParenExprList();
}

// Needs a guard of its own because a query nested in parentheses need not pass through ParseExpr.
std::unique_ptr<Query> ExprParser::ParseParenQuery() {
  TokenCursor::DepthGuard guard(cur_);
  cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
  auto query = ParseQuery();
  cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  return query;
}

// Requires at least one expression, so an empty "()" fails in ParseParenExprList as well.
std::vector<ExprPtr> ExprParser::ParseExprList() {
  std::vector<ExprPtr> list;
  list.push_back(ParseExpr());
  while (cur_.AcceptOp(Op::Comma)) list.push_back(ParseExpr());
  return list;
}

std::vector<ExprPtr> ExprParser::ParseParenExprList() {
  TokenCursor::DepthGuard guard(cur_);
  cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
  auto list = ParseExprList();
  cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  return list;
}

// The caller picks the error code for a bad name; the parentheses keep their own codes.
std::vector<Identifier> ExprParser::ParseIdentifierList(int code) {
  cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
  std::vector<Identifier> list;
  do {
    list.push_back(cur_.ExpectIdentifier(code));
  } while (cur_.AcceptOp(Op::Comma));
  cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  return list;
}

std::vector<Identifier> ExprParser::ParseColumnPath() {
  std::vector<Identifier> path;
  path.push_back(cur_.ExpectIdentifier(ora::kInvalidIdentifier));
  // Unlike in ParseName, a dot here must be followed by an identifier, so "t.*" is an error.
  while (cur_.IsOp(Op::Dot)) {
    cur_.Take();
    path.push_back(cur_.ExpectIdentifier(ora::kInvalidIdentifier));
  }
  // Three parts are the limit: schema, table and column. The check runs after the loop and points
  // at the first part.
  if (path.size() > 3) cur_.FailAt(ora::kInvalidColumnSpec, path.front().span.begin);
  return path;
}

// Plus, minus and concatenation share one level and group to the left: "a - b || c" becomes (a -
// b) || c.
ExprPtr ExprParser::ParseAdditive() {
  TokenCursor::ChainGuard chain(cur_);
  ExprPtr left = ParseMultiplicative();
  for (;;) {
    BinaryOp op;
    if (cur_.IsOp(Op::Plus)) op = BinaryOp::Add;
    else if (cur_.IsOp(Op::Minus)) op = BinaryOp::Subtract;
    else if (cur_.IsOp(Op::Concat)) op = BinaryOp::Concat;
    else return left;
    chain.Link();
    cur_.Take();
    left = FinishBinary(op, std::move(left), ParseMultiplicative());
  }
}

// Operands come from ParseUnary, so a sign or PRIOR binds tighter than the operator: "PRIOR a * b"
// is (PRIOR a) * b.
ExprPtr ExprParser::ParseMultiplicative() {
  TokenCursor::ChainGuard chain(cur_);
  ExprPtr left = ParseUnary();
  for (;;) {
    BinaryOp op;
    if (cur_.IsOp(Op::Star)) op = BinaryOp::Multiply;
    else if (cur_.IsOp(Op::Slash)) op = BinaryOp::Divide;
    else return left;
    chain.Link();
    cur_.Take();
    left = FinishBinary(op, std::move(left), ParseUnary());
  }
}

ExprPtr ExprParser::ParseUnary() {
  std::optional<UnaryOp> op;
  if (cur_.IsOp(Op::Minus)) op = UnaryOp::Minus;
  else if (cur_.IsOp(Op::Plus)) op = UnaryOp::Plus;
  else if (cur_.IsWord("PRIOR")) op = UnaryOp::Prior;
  else if (cur_.IsWord("CONNECT_BY_ROOT")) op = UnaryOp::ConnectByRoot;
  if (!op) return ParsePrimary();
  TokenCursor::DepthGuard guard(cur_);
  auto node = MakeNode<UnaryExpr>(cur_.Take().begin);
  node->op = *op;
  // Recursing here rather than going to ParsePrimary allows stacked operators such as "- PRIOR a".
  node->operand = ParseUnary();
  node->span.end = node->operand->span.end;
  return node;
}

// The order of the tests matters: words with a special meaning are tried first, then other
// reserved words are refused, and the rest are names.
ExprPtr ExprParser::ParsePrimary() {
  const Token& token = cur_.Peek();
  switch (token.kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::NationalString:
    case TokenKind::QString: return ParseLiteral();
    case TokenKind::Bind: return plsql_ ? ParsePostfix(ParseBind()) : ParseBind();
    case TokenKind::QuotedIdentifier: return ParseName();
    case TokenKind::Operator:
      if (token.op == Op::LParen) return ParseParenthesised();
      cur_.Fail(ora::kMissingExpression);
    case TokenKind::Word: break;
    default: cur_.Fail(ora::kMissingExpression);
  }
  if (token.IsWord("NULL")) {
    auto node = MakeNode<LiteralExpr>(token.begin);
    cur_.Take();
    node->literal = LiteralKind::Null;
    node->span.end = token.End();
    return node;
  }
  // With a dot or parenthesis after it, TRUE or FALSE is not taken as a literal and falls through
  // to the later tests.
  if (plsql_ && (token.IsWord("TRUE") || token.IsWord("FALSE")) && !cur_.IsOp(Op::Dot, 1) &&
      !cur_.IsOp(Op::LParen, 1)) {
    auto node = MakeNode<LiteralExpr>(cur_.Take().begin);
    node->literal = LiteralKind::Boolean;
    node->value = ToUpperAscii(token.text);
    node->span.end = token.End();
    return node;
  }
  if (token.IsWord("CASE")) return ParseCase();
  if (token.IsWord("EXISTS")) {
    auto node = MakeNode<ExistsExpr>(cur_.Take().begin);
    if (!cur_.IsOp(Op::LParen)) cur_.Fail(ora::kMissingLeftParen);
    node->subquery = ParseParenQuery();
    node->span = cur_.SpanFrom(node->span.begin);
    return node;
  }
  const Token& next = cur_.Peek(1);
  const bool call = next.Is(Op::LParen);
  // Only a string right after the word makes it a literal; DATE by itself goes on to the
  // reserved-word test.
  if ((token.IsWord("DATE") || token.IsWord("TIMESTAMP") || token.IsWord("INTERVAL")) &&
      (next.kind == TokenKind::String || next.kind == TokenKind::QString)) {
    return ParseDateTimeLiteral();
  }
  // CAST, EXTRACT and TRIM get their special syntax only when a parenthesis follows, so a column
  // called trim can still be read as a name.
  if (call && token.IsWord("CAST")) return ParseCast();
  if (call && token.IsWord("EXTRACT")) return ParseExtract();
  if (call && token.IsWord("TRIM")) return ParseTrim();
  if (auto pseudo = PseudoColumnOf(token); pseudo && !call && !next.Is(Op::Dot)) {
    auto node = MakeNode<PseudoColumnExpr>(cur_.Take().begin);
    node->which = *pseudo;
    node->span.end = token.End();
    return node;
  }
  // PL/SQL's SET(nested table) is a function, though SET is a reserved word.
  if (plsql_ && call && token.IsWord("SET")) {
    const std::uint32_t begin = token.begin;
    std::vector<Identifier> name;
    name.push_back(cur_.MakeIdentifier(cur_.Take()));
    return ParseFunctionCall(std::move(name), begin);
  }
  if (token.reserved) cur_.Fail(ora::kMissingExpression);
  return ParseName();
}

ExprPtr ExprParser::ParseLiteral() {
  const Token& token = cur_.Take();
  auto node = MakeNode<LiteralExpr>(token.begin);
  node->span.end = token.End();
  if (token.kind == TokenKind::Number) {
    node->literal = LiteralKind::Number;
    std::string_view text = token.text;
    // The suffix picks the binary type and is cut from the value: "1.5f" becomes "1.5" with
    // binaryFloat set.
    const char last = text.back();
    if (last == 'f' || last == 'F') node->binaryFloat = true;
    if (last == 'd' || last == 'D') node->binaryDouble = true;
    if (node->binaryFloat || node->binaryDouble) text.remove_suffix(1);
    node->value = std::string(text);
    return node;
  }
  // A q-quoted string has one token kind for both character sets, so its first letter decides:
  // with a leading n it is national.
  const bool national = token.kind == TokenKind::NationalString ||
                        (token.kind == TokenKind::QString && (token.text[0] == 'n' || token.text[0] == 'N'));
  node->literal = national ? LiteralKind::NationalString : LiteralKind::String;
  node->value = StringValue(token);
  return node;
}

// "(" expr ")" , "(" a, b ")" or "(" subquery ")".
ExprPtr ExprParser::ParseParenthesised() {
  const std::uint32_t begin = cur_.Peek().begin;
  if (cur_.IsWord("SELECT", 1) || cur_.IsWord("WITH", 1)) {
    auto node = MakeNode<SubqueryExpr>(begin);
    node->query = ParseParenQuery();
    node->span = cur_.SpanFrom(begin);
    return node;
  }
  auto items = ParseParenExprList();
  // One item in parentheses yields that item itself, with no node for the grouping; "(a, b)"
  // yields a TupleExpr. The parentheses' effect survives only in the shape of the tree.
  if (items.size() == 1) return std::move(items.front());
  auto node = MakeNode<TupleExpr>(begin);
  node->items = std::move(items);
  node->span = cur_.SpanFrom(begin);
  return node;
}

// name[.name[.name]] then a call "(...)" or an outer-join mark "(+)".
ExprPtr ExprParser::ParseName() {
  const std::uint32_t begin = cur_.Peek().begin;
  std::vector<Identifier> parts;
  parts.push_back(cur_.ExpectIdentifier(ora::kMissingExpression));
  // A dot is taken only if a name follows, so in "t.*" the dot and star are left for the caller.
  while (cur_.IsOp(Op::Dot) &&
         (cur_.Peek(1).kind == TokenKind::Word || cur_.Peek(1).kind == TokenKind::QuotedIdentifier)) {
    cur_.Take();
    parts.push_back(cur_.MakeIdentifier(cur_.Take()));
  }
  // PL/SQL may chain more than three names; in SQL "a.b.c.d" is an error, reported at its first
  // part.
  const bool tooLong = parts.size() > 3 && !plsql_;
  // "( + )" is excluded here so that an outer-join mark written with blanks is not read as a call.
  // That is also why a parenthesis reaching the tests below can only be this mark.
  if (cur_.IsOp(Op::LParen) && !(cur_.IsOp(Op::Plus, 1) && cur_.IsOp(Op::RParen, 2))) {
    if (tooLong) cur_.FailAt(ora::kInvalidColumnSpec, begin);
    ExprPtr call = ParseFunctionCall(std::move(parts), begin);
    return plsql_ ? ParsePostfix(std::move(call)) : std::move(call);
  }
  if (tooLong) cur_.FailAt(ora::kInvalidColumnSpec, begin);
  auto node = MakeNode<ColumnRefExpr>(begin);
  node->parts = std::move(parts);
  if (cur_.AcceptOp(Op::OuterJoin)) {
    node->outerJoin = true;
  } else if (cur_.IsOp(Op::LParen)) {  // "( + )" written with blanks
    cur_.Take();
    cur_.Take();
    cur_.Take();
    node->outerJoin = true;
  }
  node->span = cur_.SpanFrom(begin);
  // In PL/SQL more may follow a name, but not after an outer-join mark, which ends it.
  if (plsql_ && !node->outerJoin) return ParsePostfix(std::move(node));
  return node;
}

ExprPtr ExprParser::ParseFunctionCall(std::vector<Identifier> name, std::uint32_t begin) {
  TokenCursor::DepthGuard guard(cur_);
  auto node = MakeNode<FunctionCallExpr>(begin);
  node->name = std::move(name);
  cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
  // The star stands for all arguments only when it is alone, as in COUNT(*). The closing
  // parenthesis is left for the common check below.
  if (cur_.IsOp(Op::Star) && cur_.IsOp(Op::RParen, 1)) {
    cur_.Take();
    node->star = true;
  } else if (!cur_.IsOp(Op::RParen)) {
    // UNIQUE is recorded as DISTINCT, so the tree does not show which was written.
    if (cur_.AcceptWord("DISTINCT") || cur_.AcceptWord("UNIQUE")) node->distinct = true;
    else if (cur_.AcceptWord("ALL")) node->all = true;
    node->args = ParseArgumentList();
    ParseNullsTreatment(*node);
  }
  cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  // After the parentheses the two words are considered only if OVER comes right behind them, as in
  // "LAG(x) IGNORE NULLS OVER (...)".
  if (cur_.IsWord("OVER", 2)) ParseNullsTreatment(*node);
  if (cur_.IsWord("WITHIN") && cur_.IsWord("GROUP", 1)) {
    cur_.Take();
    cur_.Take();
    cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
    cur_.ExpectWord("ORDER", ora::kMissingKeyword);
    cur_.ExpectWord("BY", ora::kMissingBy);
    node->withinGroup = ParseOrderByItems();
    cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  }
  if (cur_.IsWord("KEEP") && cur_.IsOp(Op::LParen, 1)) {
    cur_.Take();
    cur_.Take();
    cur_.ExpectWord("DENSE_RANK", ora::kMissingKeyword);
    // FIRST is the case with keepLast unset, but one of the two words has to be written.
    if (cur_.AcceptWord("LAST")) node->keepLast = true;
    else cur_.ExpectWord("FIRST", ora::kMissingKeyword);
    cur_.ExpectWord("ORDER", ora::kMissingKeyword);
    cur_.ExpectWord("BY", ora::kMissingBy);
    node->keep = ParseOrderByItems();
    cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  }
  if (cur_.IsWord("OVER")) node->over = ParseOver();
  node->span = cur_.SpanFrom(begin);
  return node;
}

std::vector<Argument> ExprParser::ParseArgumentList() {
  std::vector<Argument> args;
  do {
    Argument arg;
    arg.span.begin = cur_.Peek().begin;
    // Both tokens are checked before the name is taken: in "f(a => 1)" it names the argument,
    // while in "f(a + 1)" it stays in place for ParseExpr.
    if (cur_.AtIdentifier() && cur_.IsOp(Op::Arrow, 1)) {
      arg.name = cur_.MakeIdentifier(cur_.Take());
      cur_.Take();
    }
    arg.value = ParseExpr();
    arg.span = cur_.SpanFrom(arg.span.begin);
    args.push_back(std::move(arg));
  } while (cur_.AcceptOp(Op::Comma));
  return args;
}

// IGNORE NULLS or RESPECT NULLS of the analytic functions that take it, inside their parentheses
// or after them.
void ExprParser::ParseNullsTreatment(FunctionCallExpr& call) {
  static const std::set<std::string_view> kTaking = {"FIRST_VALUE", "LAST_VALUE", "LAG", "LEAD"};
  // Only an unqualified function name qualifies. If any check fails, nothing is consumed and the
  // call is left as it was.
  if (call.name.size() != 1 || !kTaking.count(call.name[0].name) || !cur_.IsWord("NULLS", 1)) return;
  // RESPECT is the default, so its words are taken but set no flag.
  if (cur_.IsWord("IGNORE")) call.ignoreNulls = true;
  else if (!cur_.IsWord("RESPECT")) return;
  cur_.Take();
  cur_.Take();
}

// Called with the cursor on OVER. Each part is optional, so "OVER ()" gives a clause with empty
// lists.
std::unique_ptr<OverClause> ExprParser::ParseOver() {
  auto over = std::make_unique<OverClause>();
  over->span.begin = cur_.Take().begin;
  cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
  if (cur_.AcceptWord("PARTITION")) {
    cur_.ExpectWord("BY", ora::kMissingBy);
    over->partitionBy = ParseExprList();
  }
  if (cur_.AcceptWord("ORDER")) {
    cur_.ExpectWord("BY", ora::kMissingBy);
    over->orderBy = ParseOrderByItems();
  }
  if (cur_.IsWord("ROWS") || cur_.IsWord("RANGE")) {
    // The window frame is kept as its tokens (comments dropped).
    int depth = 0;
    // Stops at the parenthesis that closes OVER; depth steps over inner pairs, as in "ROWS f(1)
    // PRECEDING". If the input ends first, the check after the loop reports the missing
    // parenthesis.
    while (!cur_.AtEnd() && !(depth == 0 && cur_.IsOp(Op::RParen))) {
      if (cur_.IsOp(Op::LParen)) ++depth;
      if (cur_.IsOp(Op::RParen)) --depth;
      over->frame.emplace_back(cur_.Take().text);
    }
  }
  cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  over->span = cur_.SpanFrom(over->span.begin);
  return over;
}

ExprPtr ExprParser::ParseCase() {
  TokenCursor::DepthGuard guard(cur_);
  auto node = MakeNode<CaseExpr>(cur_.Take().begin);
  // An expression before the first WHEN makes this a simple CASE; without one operand stays null
  // and each WHEN holds a condition.
  if (!cur_.IsWord("WHEN")) node->operand = ParseExpr();
  // At least one WHEN is needed, so "CASE x END" fails here.
  if (!cur_.IsWord("WHEN")) cur_.Fail(ora::kMissingKeyword);
  while (cur_.IsWord("WHEN")) {
    WhenClause clause;
    clause.span.begin = cur_.Take().begin;
    clause.when = ParseExpr();
    cur_.ExpectWord("THEN", ora::kMissingKeyword);
    clause.then = ParseExpr();
    clause.span = cur_.SpanFrom(clause.span.begin);
    node->whens.push_back(std::move(clause));
  }
  if (cur_.AcceptWord("ELSE")) node->elseExpr = ParseExpr();
  cur_.ExpectWord("END", ora::kMissingKeyword);
  node->span = cur_.SpanFrom(node->span.begin);
  return node;
}

ExprPtr ExprParser::ParseCast() {
  auto node = MakeNode<CastExpr>(cur_.Take().begin);
  cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
  node->operand = ParseExpr();
  cur_.ExpectWord("AS", ora::kMissingKeyword);
  // Uses the same type parser as column definitions, so a type's length and range rules hold in
  // CAST as well.
  node->type = ParseDataType();
  cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  node->span = cur_.SpanFrom(node->span.begin);
  return node;
}

ExprPtr ExprParser::ParseExtract() {
  auto node = MakeNode<ExtractExpr>(cur_.Take().begin);
  cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
  static constexpr std::string_view kFields[] = {
      "YEAR",         "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "TIMEZONE_REGION",
      "TIMEZONE_ABBR"};
  for (std::string_view field : kFields) {
    // The uppercase spelling from the table is stored, whatever case the source used. The word
    // itself is taken only after the check below.
    if (cur_.IsWord(field)) node->field = std::string(field);
  }
  if (node->field.empty()) cur_.Fail(ora::kMissingKeyword);
  cur_.Take();
  cur_.ExpectWord("FROM", ora::kMissingKeyword);
  node->source = ParseExpr();
  cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  node->span = cur_.SpanFrom(node->span.begin);
  return node;
}

ExprPtr ExprParser::ParseTrim() {
  auto node = MakeNode<TrimExpr>(cur_.Take().begin);
  cur_.ExpectOp(Op::LParen, ora::kMissingLeftParen);
  // Tells whether LEADING, TRAILING or BOTH was written. BOTH leaves node->mode at its initial
  // value, so the node alone cannot show it.
  bool mode = true;
  if (cur_.AcceptWord("LEADING")) node->mode = TrimExpr::Mode::Leading;
  else if (cur_.AcceptWord("TRAILING")) node->mode = TrimExpr::Mode::Trailing;
  else if (!cur_.AcceptWord("BOTH")) mode = false;
  // "TRIM(LEADING FROM s)" names no character, so trimChar stays null.
  if (mode && cur_.AcceptWord("FROM")) {
    node->source = ParseExpr();
  } else {
    // The role of this expression depends on the next word: before FROM it is the character to
    // trim, otherwise it is the source.
    ExprPtr first = ParseExpr();
    if (cur_.AcceptWord("FROM")) {
      node->trimChar = std::move(first);
      node->source = ParseExpr();
    } else {
      // After one of the mode words FROM is required, so "TRIM(LEADING s)" fails.
      if (mode) cur_.Fail(ora::kMissingKeyword);
      node->source = std::move(first);
    }
  }
  cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  node->span = cur_.SpanFrom(node->span.begin);
  return node;
}

// DATE '...', TIMESTAMP '...', INTERVAL '...' YEAR [(p)] [TO MONTH] and the other interval forms.
ExprPtr ExprParser::ParseDateTimeLiteral() {
  const Token& keyword = cur_.Take();
  auto node = MakeNode<LiteralExpr>(keyword.begin);
  // The string's contents are kept as text; their format is not checked here.
  node->value = StringValue(cur_.Take());
  if (keyword.IsWord("DATE")) {
    node->literal = LiteralKind::Date;
  } else if (keyword.IsWord("TIMESTAMP")) {
    node->literal = LiteralKind::Timestamp;
  } else {
    node->literal = LiteralKind::Interval;
    static constexpr std::string_view kUnits[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
    // Reads one unit and rebuilds it in a uniform spelling, so "second( 2, 3 )" becomes
    // "SECOND(2,3)". A precision is accepted after any unit.
    auto unit = [&]() {
      for (std::string_view u : kUnits) {
        if (cur_.AcceptWord(u)) {
          std::string text(u);
          if (cur_.AcceptOp(Op::LParen)) {
            text += "(" + std::to_string(ParseTypeNumber());
            if (cur_.AcceptOp(Op::Comma)) text += "," + std::to_string(ParseTypeNumber());
            cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
            text += ")";
          }
          return text;
        }
      }
      cur_.Fail(ora::kMissingKeyword);
    };
    node->intervalQualifier = unit();
    // The second unit is appended to the first: "DAY(3) TO SECOND(2)" ends up as one qualifier
    // string. Which units may be combined is not checked here.
    if (cur_.AcceptWord("TO")) node->intervalQualifier += " TO " + unit();
  }
  node->span = cur_.SpanFrom(node->span.begin);
  return node;
}

}  // namespace sqllang::detail
