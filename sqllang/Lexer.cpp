#include "sqllang/Lexer.h"

#include "sqllang/Keywords.h"

namespace sqllang {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
}
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '$' || c == '#'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char ClosingQuoteFor(char open) {
  switch (open) {
    case '[': return ']';
    case '(': return ')';
    case '{': return '}';
    case '<': return '>';
    default: return open;
  }
}

}  // namespace

bool Token::IsWord(std::string_view upperKeyword) const {
  return kind == TokenKind::Word && EqualsIgnoreCase(text, upperKeyword);
}

Lexer::Lexer(std::string_view text, LexOptions options) : text_(text), options_(options) {}

Token Lexer::Next() {
  for (;;) {
    Token token = Scan();
    if (options_.keepTrivia || !token.IsTrivia()) return token;
  }
}

Token Lexer::Make(TokenKind kind, std::size_t begin, Op op) {
  Token token;
  token.kind = kind;
  token.op = op;
  token.begin = static_cast<std::uint32_t>(begin);
  token.text = text_.substr(begin, pos_ - begin);
  return token;
}

void Lexer::AdvanceTo(std::size_t end) {
  for (; pos_ < end; ++pos_) {
    if (text_[pos_] == '\n') {
      ++line_;
      lineStart_ = pos_ + 1;
    }
  }
}

Token Lexer::Scan() {
  const std::size_t begin = pos_;
  const std::uint32_t line = static_cast<std::uint32_t>(line_);
  const std::uint32_t column = static_cast<std::uint32_t>(begin - lineStart_ + 1);
  Token token;
  if (pos_ >= text_.size()) {
    token = Make(TokenKind::EndOfInput, begin);
  } else {
    const char c = text_[pos_];
    const char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
    if (begin == 0 && text_.starts_with("\xEF\xBB\xBF")) {  // a byte-order mark opening a file
      pos_ = 3;
      token = Make(TokenKind::Whitespace, begin);
    } else if (IsSpace(c)) {
      ScanWhitespace();
      token = Make(TokenKind::Whitespace, begin);
    } else if (c == '-' && next == '-') {
      TokenKind kind = ScanLineComment(begin);
      token = Make(kind, begin);
    } else if (c == '/' && next == '*') {
      TokenKind kind = ScanBlockComment(begin);
      token = Make(kind, begin);
    } else if (c == '\'') {
      TokenKind kind = ScanQuoted('\'', TokenKind::String, TokenKind::UnterminatedString);
      token = Make(kind, begin);
    } else if (c == '"') {
      token = Make(ScanQuotedIdentifier(begin), begin);
    } else if (IsDigit(c) || (c == '.' && IsDigit(next))) {
      TokenKind kind = ScanNumber();
      token = Make(kind, begin);
    } else if (IsLetter(c)) {
      token = ScanWord(begin);
    } else if (c == ':') {
      token = ScanColon(begin);
    } else {
      token = ScanOperator(begin);
    }
  }
  token.line = line;
  token.column = column;
  return token;
}

void Lexer::ScanWhitespace() {
  std::size_t end = pos_;
  while (end < text_.size() && IsSpace(text_[end])) ++end;
  AdvanceTo(end);
}

TokenKind Lexer::ScanLineComment(std::size_t begin) {
  std::size_t end = text_.find('\n', begin);
  if (end == std::string_view::npos) end = text_.size();
  // A line comment ends before the line break (and before a CR of a CR LF pair).
  std::size_t stop = end;
  if (stop > begin && text_[stop - 1] == '\r') --stop;
  pos_ = stop;
  const bool hint = begin + 2 < stop && text_[begin + 2] == '+';
  return hint ? TokenKind::Hint : TokenKind::LineComment;
}

TokenKind Lexer::ScanBlockComment(std::size_t begin) {
  std::size_t close = text_.find("*/", begin + 2);
  if (close == std::string_view::npos) {
    AdvanceTo(text_.size());
    return TokenKind::UnterminatedComment;
  }
  AdvanceTo(close + 2);
  const bool hint = begin + 2 < close && text_[begin + 2] == '+';
  return hint ? TokenKind::Hint : TokenKind::BlockComment;
}

// Scans a quoted run starting at pos_ (the opening quote). A doubled quote inside a string
// literal is an escaped quote; inside a quoted identifier it ends the identifier.
TokenKind Lexer::ScanQuoted(char quote, TokenKind good, TokenKind unterminated) {
  std::size_t i = pos_ + 1;
  for (;;) {
    std::size_t close = text_.find(quote, i);
    if (close == std::string_view::npos) {
      AdvanceTo(text_.size());
      return unterminated;
    }
    if (quote == '\'' && close + 1 < text_.size() && text_[close + 1] == '\'') {
      i = close + 2;
      continue;
    }
    AdvanceTo(close + 1);
    return good;
  }
}

TokenKind Lexer::ScanQuotedIdentifier(std::size_t begin) {
  TokenKind kind = ScanQuoted('"', TokenKind::QuotedIdentifier, TokenKind::UnterminatedIdentifier);
  if (kind != TokenKind::QuotedIdentifier) return kind;
  if (pos_ - begin == 2) return TokenKind::ZeroLengthIdentifier;
  bool invalid = text_.substr(begin, pos_ - begin).find('\0') != std::string_view::npos;
  // A doubled quote does not escape a quote in a name: the whole run is one bad name.
  while (pos_ < text_.size() && text_[pos_] == '"') {
    invalid = true;
    if (ScanQuoted('"', TokenKind::QuotedIdentifier, TokenKind::UnterminatedIdentifier) !=
        TokenKind::QuotedIdentifier) {
      return TokenKind::UnterminatedIdentifier;
    }
  }
  return invalid ? TokenKind::InvalidIdentifier : TokenKind::QuotedIdentifier;
}

// q'Xtext X'; pos_ is at the quote after q.
TokenKind Lexer::ScanQString() {
  std::size_t open = pos_ + 1;
  if (open >= text_.size() || IsSpace(text_[open])) {
    AdvanceTo(text_.size());
    return TokenKind::UnterminatedString;
  }
  const char close = ClosingQuoteFor(text_[open]);
  for (std::size_t i = open + 1; i + 1 < text_.size(); ++i) {
    if (text_[i] == close && text_[i + 1] == '\'') {
      AdvanceTo(i + 2);
      return TokenKind::QString;
    }
  }
  AdvanceTo(text_.size());
  return TokenKind::UnterminatedString;
}

TokenKind Lexer::ScanNumber() {
  std::size_t i = pos_;
  const std::size_t n = text_.size();
  while (i < n && IsDigit(text_[i])) ++i;
  // "1..2" is a range in PL/SQL: the dot pair is not a decimal point.
  if (i < n && text_[i] == '.' && !(i + 1 < n && text_[i + 1] == '.')) {
    ++i;
    while (i < n && IsDigit(text_[i])) ++i;
  }
  if (i < n && (text_[i] == 'e' || text_[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text_[j] == '+' || text_[j] == '-')) ++j;
    if (j < n && IsDigit(text_[j])) {
      while (j < n && IsDigit(text_[j])) ++j;
      i = j;
    }
  }
  if (i < n) {
    char suffix = Upper(text_[i]);
    if ((suffix == 'F' || suffix == 'D') && !(i + 1 < n && IsWordChar(text_[i + 1]))) ++i;
  }
  pos_ = i;
  return TokenKind::Number;
}

Token Lexer::ScanWord(std::size_t begin) {
  const std::size_t n = text_.size();
  const char c = Upper(text_[begin]);
  const char next = begin + 1 < n ? text_[begin + 1] : '\0';
  // National and q-quoted literals: N'..', Q'..', NQ'..'.
  if (next == '\'' && (c == 'N' || c == 'Q')) {
    pos_ = begin + 1;
    TokenKind kind =
        c == 'N' ? ScanQuoted('\'', TokenKind::NationalString, TokenKind::UnterminatedString) : ScanQString();
    return Make(kind, begin);
  }
  if (c == 'N' && Upper(next) == 'Q' && begin + 2 < n && text_[begin + 2] == '\'') {
    pos_ = begin + 2;
    return Make(ScanQString(), begin);
  }
  std::size_t i = begin + 1;
  while (i < n && IsWordChar(text_[i])) ++i;
  pos_ = i;
  Token token = Make(TokenKind::Word, begin);
  token.reserved = IsReservedWord(token.text);
  return token;
}

Token Lexer::ScanColon(std::size_t begin) {
  const std::size_t n = text_.size();
  const char next = begin + 1 < n ? text_[begin + 1] : '\0';
  if (next == '=') {
    pos_ = begin + 2;
    return Make(TokenKind::Operator, begin, Op::Assign);
  }
  if (next == '"') {
    pos_ = begin + 1;
    TokenKind kind = ScanQuoted('"', TokenKind::Bind, TokenKind::UnterminatedIdentifier);
    if (kind == TokenKind::Bind && pos_ - begin == 3) kind = TokenKind::ZeroLengthIdentifier;
    return Make(kind, begin);
  }
  if (IsWordChar(next)) {
    std::size_t i = begin + 1;
    while (i < n && IsWordChar(text_[i])) ++i;
    pos_ = i;
    return Make(TokenKind::Bind, begin);
  }
  pos_ = begin + 1;
  return Make(TokenKind::Operator, begin, Op::Colon);
}

Token Lexer::ScanOperator(std::size_t begin) {
  const std::string_view rest = text_.substr(begin);
  struct Spelling {
    std::string_view text;
    Op op;
  };
  static constexpr Spelling kMulti[] = {
      {"(+)", Op::OuterJoin}, {"||", Op::Concat},    {"<>", Op::NotEqual},   {"!=", Op::NotEqual}, {"^=", Op::NotEqual},
      {"~=", Op::NotEqual},   {"<=", Op::LessEq},    {">=", Op::GreaterEq},  {"=>", Op::Arrow},    {"..", Op::DotDot},
      {"**", Op::Power},      {"<<", Op::LabelOpen}, {">>", Op::LabelClose},
  };
  for (const Spelling& s : kMulti) {
    if (rest.starts_with(s.text)) {
      pos_ = begin + s.text.size();
      return Make(TokenKind::Operator, begin, s.op);
    }
  }
  Op op = Op::None;
  switch (rest[0]) {
    case '(': op = Op::LParen; break;
    case ')': op = Op::RParen; break;
    case ',': op = Op::Comma; break;
    case '.': op = Op::Dot; break;
    case ';': op = Op::Semicolon; break;
    case '+': op = Op::Plus; break;
    case '-': op = Op::Minus; break;
    case '*': op = Op::Star; break;
    case '/': op = Op::Slash; break;
    case '=': op = Op::Eq; break;
    case '<': op = Op::Lt; break;
    case '>': op = Op::Gt; break;
    case '@': op = Op::At; break;
    case '%': op = Op::Percent; break;
    case '&': op = Op::Ampersand; break;
    default: break;
  }
  pos_ = begin + 1;
  return Make(op == Op::None ? TokenKind::InvalidCharacter : TokenKind::Operator, begin, op);
}

std::vector<Token> Tokenize(std::string_view text, LexOptions options) {
  std::vector<Token> tokens;
  tokens.reserve(text.size() / 5 + 2);
  Lexer lexer(text, options);
  for (;;) {
    tokens.push_back(lexer.Next());
    if (tokens.back().kind == TokenKind::EndOfInput) return tokens;
  }
}

}  // namespace sqllang
