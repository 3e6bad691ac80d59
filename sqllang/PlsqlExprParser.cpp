// The expression forms only PL/SQL has: binds with fields and subscripts, element and member
// chains after calls, cursor attributes, and the INTO clause of SELECT and FETCH.
#include "sqllang/ExprParser.h"
#include "sqllang/Keywords.h"

namespace sqllang::detail {

ExprPtr ExprParser::ParseBind() {
  const Token& token = cur_.Take();
  auto node = std::make_unique<BindExpr>();
  std::string_view name = token.text.substr(1);
  node->quoted = !name.empty() && name.front() == '"';
  node->name = node->quoted ? std::string(name.substr(1, name.size() - 2)) : ToUpperAscii(name);
  node->span = {token.begin, token.End()};
  return node;
}

// base { .name | (args) | %attribute }
ExprPtr ExprParser::ParsePostfix(ExprPtr base) {
  for (int links = 0;; ++links) {
    if (links > TokenCursor::kMaxDepth) {
      cur_.FailAt(ora::kRecursionTooDeep, cur_.Peek().begin, std::to_string(TokenCursor::kMaxDepth));
    }
    const std::uint32_t begin = base->span.begin;
    const Token& next = cur_.Peek(1);
    const bool nameNext = next.kind == TokenKind::Word || next.kind == TokenKind::QuotedIdentifier;
    if (cur_.IsOp(Op::Dot) && nameNext) {
      cur_.Take();
      auto node = std::make_unique<MemberExpr>();
      node->base = std::move(base);
      node->member = cur_.MakeIdentifier(cur_.Take());
      node->span = cur_.SpanFrom(begin);
      base = std::move(node);
    } else if (cur_.IsOp(Op::Percent) && next.kind == TokenKind::Word) {
      cur_.Take();
      auto node = std::make_unique<AttributeExpr>();
      node->base = std::move(base);
      node->attribute = ToUpperAscii(cur_.Take().text);
      node->span = cur_.SpanFrom(begin);
      base = std::move(node);
    } else if (cur_.IsOp(Op::LParen)) {
      TokenCursor::DepthGuard guard(cur_);
      cur_.Take();
      auto node = std::make_unique<ApplyExpr>();
      node->base = std::move(base);
      if (!cur_.IsOp(Op::RParen)) node->args = ParseArgumentList();
      cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
      node->span = cur_.SpanFrom(begin);
      base = std::move(node);
    } else {
      return base;
    }
  }
}

ExprPtr ExprParser::ParseNameExpr() {
  if (cur_.Peek().kind == TokenKind::Bind) return ParsePostfix(ParseBind());
  if (!cur_.AtIdentifier()) cur_.Fail(ora::kMissingExpression);
  ExprPtr name = ParseName();
  return plsql_ ? std::move(name) : ParsePostfix(std::move(name));
}

bool ExprParser::AtIntoClause() const {
  return cur_.IsWord("INTO") || (plsql_ && cur_.IsWord("BULK") && cur_.IsWord("COLLECT", 1));
}

IntoClause ExprParser::ParseIntoClause() {
  IntoClause into;
  into.span.begin = cur_.Peek().begin;
  if (cur_.AcceptWord("BULK")) {
    cur_.ExpectWord("COLLECT", ora::kMissingKeyword);
    into.bulkCollect = true;
  }
  cur_.ExpectWord("INTO", ora::kMissingInto);
  do {
    into.targets.push_back(ParseNameExpr());
  } while (cur_.AcceptOp(Op::Comma));
  into.span = cur_.SpanFrom(into.span.begin);
  return into;
}

}  // namespace sqllang::detail
