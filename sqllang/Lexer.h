#pragma once
// Oracle SQL lexer. Works on any text (also partial statements and PL/SQL), never throws,
// runs in linear time and allocates nothing per token: tokens view the source text.
#include <string_view>
#include <vector>

#include "sqllang/Token.h"

namespace sqllang {

struct LexOptions {
  bool keepTrivia = false;  // also return whitespace and comments (hints are always returned)
};

class Lexer {
public:
  explicit Lexer(std::string_view text, LexOptions options = {});

  // The next token; EndOfInput at the end, then EndOfInput again on every call.
  Token Next();

  std::string_view text() const { return text_; }

private:
  Token Scan();
  Token Make(TokenKind kind, std::size_t begin, Op op = Op::None);
  void ScanWhitespace();
  TokenKind ScanLineComment(std::size_t begin);
  TokenKind ScanBlockComment(std::size_t begin);
  TokenKind ScanQuoted(char quote, TokenKind good, TokenKind unterminated);
  TokenKind ScanQuotedIdentifier(std::size_t begin);
  TokenKind ScanQString();
  TokenKind ScanNumber();
  Token ScanWord(std::size_t begin);
  Token ScanColon(std::size_t begin);
  Token ScanOperator(std::size_t begin);
  void AdvanceTo(std::size_t end);

  std::string_view text_;
  LexOptions options_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
};

// All tokens of a text, ending with the EndOfInput token.
std::vector<Token> Tokenize(std::string_view text, LexOptions options = {});

}  // namespace sqllang
