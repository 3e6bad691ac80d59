#pragma once
// TEMPORARY BRIDGE (see BridgeCompiler.h): reading a token list word by word.
#include <string>
#include <string_view>
#include <vector>

#include "localdb/engine/DbError.h"
#include "localdb/engine/SqlTokens.h"

namespace localdb::bridge {

class TokenCursor {
 public:
  TokenCursor(const std::vector<SqlToken>& tokens, int textLength) : tokens_(tokens), textLength_(textLength) {}

  bool AtEnd() const { return pos_ >= tokens_.size(); }
  // The offset of the current token (the text's end when none is left).
  int Offset() const { return AtEnd() ? textLength_ : tokens_[pos_].offset; }
  bool PeekWord(std::string_view word) const {
    return !AtEnd() && tokens_[pos_].kind == SqlToken::Kind::Word && tokens_[pos_].text == word;
  }
  bool PeekSymbol(std::string_view symbol) const {
    return !AtEnd() && tokens_[pos_].kind == SqlToken::Kind::Symbol && tokens_[pos_].text == symbol;
  }
  bool AcceptWord(std::string_view word) {
    if (!PeekWord(word)) return false;
    ++pos_;
    return true;
  }
  bool AcceptSymbol(std::string_view symbol) {
    if (!PeekSymbol(symbol)) return false;
    ++pos_;
    return true;
  }
  void ExpectWord(std::string_view word, int code = 922) {
    if (!AcceptWord(word)) throw DbError(code, Offset());
  }
  void ExpectSymbol(std::string_view symbol, int code = 922) {
    if (!AcceptSymbol(symbol)) throw DbError(code, Offset());
  }
  // An identifier: upper-cased when unquoted, exactly as written inside double quotes.
  std::string Identifier(int code = 922) {
    if (AtEnd() || (tokens_[pos_].kind != SqlToken::Kind::Word && tokens_[pos_].kind != SqlToken::Kind::QuotedId))
      throw DbError(code, Offset());
    if (tokens_[pos_].text.size() > 30) throw DbError(972, "identifier is too long", Offset());
    return tokens_[pos_++].text;
  }
  const SqlToken& Take(int code = 922) {
    if (AtEnd()) throw DbError(code, Offset());
    return tokens_[pos_++];
  }
  void ExpectEnd() const {
    if (!AtEnd()) throw DbError(933, Offset());
  }

 private:
  const std::vector<SqlToken>& tokens_;
  int textLength_;
  size_t pos_ = 0;
};

}  // namespace localdb::bridge
