/*
 * Lexes the whole text up front into an array, which the statement parsers then walk forward by
 * index. They look ahead with Peek, try a token with the Accept methods or demand one with the
 * Expect methods, and all of these advance through Take. Hints are kept in a list of their own, so
 * that the grammar code does not meet them. Errors leave as ParseError exceptions, and a malformed
 * token at the cursor takes precedence over the error a parser asked for.
 */
#include "sqllang/TokenCursor.h"

#include <algorithm>

#include "sqllang/Keywords.h"
#include "sqllang/Lexer.h"

namespace sqllang::detail {
namespace {

// Returns 0 when the token itself is well formed, which lets the caller's own code stand. A
// semicolon counts as an invalid character here; Fail makes the exception for texts that it may
// end.
int LexicalErrorCode(const Token& token) {
  switch (token.kind) {
    case TokenKind::UnterminatedString: return ora::kStringNotTerminated;
    case TokenKind::UnterminatedIdentifier: return ora::kMissingDoubleQuote;
    case TokenKind::ZeroLengthIdentifier: return ora::kZeroLengthIdentifier;
    case TokenKind::UnterminatedComment: return ora::kCommentNotTerminated;
    case TokenKind::InvalidCharacter: return ora::kInvalidCharacter;
    default: return token.Is(Op::Semicolon) ? ora::kInvalidCharacter : 0;
  }
}

}  // namespace

TokenCursor::TokenCursor(std::string_view text) : text_(text) {
  Lexer lexer(text);
  // A guess of one token per 6 bytes: 600 bytes reserve 102 slots. A wrong guess costs only memory
  // or a reallocation.
  tokens_.reserve(text.size() / 6 + 2);
  for (;;) {
    Token token = lexer.Next();
    if (token.kind == TokenKind::Hint) {
      hints_.emplace_back(tokens_.size(), token);
      continue;
    }
    tokens_.push_back(token);
    if (token.kind == TokenKind::EndOfInput) break;
  }
}

const Token& TokenCursor::Peek(std::size_t ahead) const {
  // Clamped to the final EndOfInput token, so looking past the end is allowed: with 3 tokens,
  // Peek(5) gives the token at index 2.
  std::size_t at = std::min(index_ + ahead, tokens_.size() - 1);
  return tokens_[at];
}

const Token& TokenCursor::Take() {
  const Token& token = tokens_[index_];
  // The code is only a fallback: for an unterminated string, Fail throws kStringNotTerminated
  // instead.
  if (token.IsError()) Fail(ora::kInvalidCharacter);
  // The index stays on EndOfInput, so taking it again returns the same token. A loop that waits
  // for progress must therefore test for the end itself.
  if (index_ + 1 < tokens_.size()) ++index_;
  return token;
}

bool TokenCursor::AcceptWord(std::string_view upper) {
  if (!IsWord(upper)) return false;
  Take();
  return true;
}

bool TokenCursor::AcceptOp(Op op) {
  if (!IsOp(op)) return false;
  Take();
  return true;
}

void TokenCursor::ExpectWord(std::string_view upper, int code) {
  if (!AcceptWord(upper)) Fail(code);
}

void TokenCursor::ExpectOp(Op op, int code) {
  if (!AcceptOp(op)) Fail(code);
}

void TokenCursor::Fail(int code, std::string_view argument) const {
  const Token& token = Peek();
  if (token.kind == TokenKind::InvalidIdentifier) throw ParseError(ora::kInvalidIdentifier, token.begin, token.text);
  // With semicolonEnds_ set, a semicolon is a legitimate end of the text, so the parser's own
  // complaint is reported.
  const int lexical = semicolonEnds_ && token.Is(Op::Semicolon) ? 0 : LexicalErrorCode(token);
  if (lexical) throw ParseError(lexical, token.begin);
  throw ParseError(code, token.begin, argument);
}

void TokenCursor::FailAt(int code, std::size_t offset, std::string_view argument) const {
  throw ParseError(code, offset, argument);
}

bool TokenCursor::AtIdentifier(std::size_t ahead) const {
  const Token& token = Peek(ahead);
  return (token.kind == TokenKind::Word && !token.reserved) || token.kind == TokenKind::QuotedIdentifier;
}

// An unquoted name is folded to upper case and a quoted one keeps its case: emp becomes EMP, "emp"
// stays emp. The length limit applies to the bytes without the quotes.
Identifier TokenCursor::MakeIdentifier(const Token& token) const {
  Identifier id;
  id.span = {token.begin, token.End()};
  if (token.kind == TokenKind::QuotedIdentifier) {
    id.name = std::string(token.text.substr(1, token.text.size() - 2));
    id.quoted = true;
  } else {
    id.name = ToUpperAscii(token.text);
  }
  if (id.name.size() > kMaxIdentifierBytes) FailAt(ora::kIdentifierTooLong, token.begin);
  return id;
}

Identifier TokenCursor::ExpectIdentifier(int code) {
  if (!AtIdentifier()) Fail(code);
  return MakeIdentifier(Take());
}

std::optional<Identifier> TokenCursor::AcceptIdentifier() {
  if (!AtIdentifier()) return std::nullopt;
  return MakeIdentifier(Take());
}

ObjectName TokenCursor::ExpectObjectName(int code) {
  ObjectName name;
  name.span.begin = Peek().begin;
  name.name = ExpectIdentifier(code);
  // The first identifier is read as the object's name and becomes the schema only when a dot
  // follows: in "hr.emp" HR moves over and EMP takes its place.
  if (IsOp(Op::Dot)) {
    Take();
    name.schema = std::move(name.name);
    name.name = ExpectIdentifier(code);
  }
  if (IsOp(Op::At)) FailAt(ora::kRemoteDatabaseNotFound, name.span.begin);
  name.span = SpanFrom(name.span.begin);
  return name;
}

void TokenCursor::SkipParenthesised() {
  ExpectOp(Op::LParen, ora::kMissingLeftParen);
  for (int depth = 1; depth > 0;) {
    // Take does not advance at the end of the text, so without this test an unclosed parenthesis
    // would loop forever. For "(a (b) c)" the depth goes 1, 2, 1, 0.
    if (AtEnd()) Fail(ora::kMissingRightParen);
    if (IsOp(Op::LParen)) ++depth;
    if (IsOp(Op::RParen)) --depth;
    Take();
  }
}

std::optional<Hint> TokenCursor::HintAfterPrevious() const {
  if (index_ == 0) return std::nullopt;
  // Finds the first hint stored under the current index; when several follow the same token, the
  // later ones are ignored.
  auto it = std::lower_bound(hints_.begin(), hints_.end(), index_,
                             [](const auto& entry, std::size_t at) { return entry.first < at; });
  if (it == hints_.end() || it->first != index_) return std::nullopt;
  Hint hint;
  hint.text = std::string(it->second.text);
  hint.span = {it->second.begin, it->second.End()};
  return hint;
}

TokenCursor::DepthGuard::DepthGuard(TokenCursor& cursor) : cursor_(cursor) {
  if (++cursor_.depth_ > kMaxDepth) {
    // The destructor does not run for an object whose constructor throws, so the count must be
    // taken back here.
    --cursor_.depth_;
    cursor_.FailAt(ora::kRecursionTooDeep, cursor_.Peek().begin, std::to_string(kMaxDepth));
  }
}

void TokenCursor::ChainGuard::Link() {
  if (count_ >= max_) cursor_.FailAt(ora::kRecursionTooDeep, cursor_.Peek().begin, std::to_string(kMaxDepth));
  ++count_;
  ++links_;
}

std::string StringValue(const Token& token) {
  std::string_view body = token.text;
  if (token.kind == TokenKind::QString) {
    std::size_t quote = body.find('\'');
    // The text starts after the quote and the delimiter. For q'[ab]' the quote is at 1 and the
    // size is 7, leaving 7 - 1 - 4 = 2 bytes from offset 3. Quotes inside are not doubled in this
    // form.
    return std::string(body.substr(quote + 2, body.size() - quote - 4));
  }
  if (token.kind == TokenKind::NationalString) body.remove_prefix(1);
  body = body.substr(1, body.size() - 2);
  std::string value;
  value.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    value += body[i];
    // Skips the second quote of a doubled pair, so 'it''s' yields it's.
    if (body[i] == '\'' && i + 1 < body.size() && body[i + 1] == '\'') ++i;
  }
  return value;
}

}  // namespace sqllang::detail
