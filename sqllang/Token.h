#pragma once
// Tokens of Oracle SQL text. A token views the source text; it owns nothing.
#include <cstdint>
#include <string_view>

namespace sqllang {

enum class TokenKind : std::uint8_t {
  EndOfInput,
  Word,              // unquoted identifier or keyword (see Token::reserved)
  QuotedIdentifier,  // "Name": text includes the quotes
  String,            // 'text' with '' escapes
  NationalString,    // N'text'
  QString,           // q'[text]' and Nq'[text]'
  Number,            // 12, 1.5, .5, 1e10, 2.5f, 3d
  Bind,              // :name, :1, :"Quoted": text includes the colon
  Operator,          // see Token::op
  Hint,              // /*+ ... */ or --+ ...
  Whitespace,        // only with LexOptions::keepTrivia
  LineComment,       // -- ...  (only with keepTrivia)
  BlockComment,      // /* ... */ (only with keepTrivia)
  // Bad input is reported as tokens, never as exceptions.
  InvalidCharacter,        // one byte the language does not use
  UnterminatedString,      // runs to the end of the text
  UnterminatedIdentifier,  // "abc without closing quote
  ZeroLengthIdentifier,    // ""
  InvalidIdentifier,       // "a""b" or a quoted name holding NUL: names cannot contain either
  UnterminatedComment,     // /* without */
};

enum class Op : std::uint8_t {
  None,
  LParen,
  RParen,
  Comma,
  Dot,
  Semicolon,
  Plus,
  Minus,
  Star,
  Slash,
  Eq,
  Lt,
  Gt,
  At,
  Percent,
  Ampersand,
  Colon,
  Concat,      // ||
  NotEqual,    // <> != ^= ~=
  LessEq,      // <=
  GreaterEq,   // >=
  Arrow,       // =>
  Assign,      // :=
  DotDot,      // ..
  OuterJoin,   // (+)
  Power,       // **
  LabelOpen,   // <<
  LabelClose,  // >>
};

struct Token {
  TokenKind kind = TokenKind::EndOfInput;
  Op op = Op::None;
  bool reserved = false;     // a Word that is one of Oracle's reserved words
  std::uint32_t begin = 0;   // byte offset in the text
  std::uint32_t line = 1;    // 1-based
  std::uint32_t column = 1;  // 1-based, in bytes
  std::string_view text;     // the token's source text

  std::uint32_t End() const { return begin + static_cast<std::uint32_t>(text.size()); }
  bool Is(Op o) const { return kind == TokenKind::Operator && op == o; }
  bool IsError() const { return kind >= TokenKind::InvalidCharacter; }
  bool IsTrivia() const {
    return kind == TokenKind::Whitespace || kind == TokenKind::LineComment || kind == TokenKind::BlockComment;
  }
  // Case-insensitive comparison of a Word with an upper-case keyword.
  bool IsWord(std::string_view upperKeyword) const;
};

}  // namespace sqllang
