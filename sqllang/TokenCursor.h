#pragma once
// The parser's view of a statement's tokens: comments and whitespace dropped, hints set aside
// (a hint belongs to the SELECT/INSERT/UPDATE/DELETE/MERGE keyword right before it).
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "sqllang/AstQuery.h"
#include "sqllang/ParseError.h"
#include "sqllang/Token.h"

namespace sqllang::detail {

// The longest identifier (and password) in bytes.
inline constexpr std::size_t kMaxIdentifierBytes = 30;

class TokenCursor {
public:
  explicit TokenCursor(std::string_view text);

  std::string_view text() const { return text_; }
  const Token& Peek(std::size_t ahead = 0) const;
  const Token& Previous() const { return tokens_[index_ == 0 ? 0 : index_ - 1]; }
  std::size_t Position() const { return index_; }
  bool AtEnd() const { return Peek().kind == TokenKind::EndOfInput; }
  const Token& Take();
  // Goes back (or forward) to a position Position() returned.
  void Seek(std::size_t position) { index_ = std::min(position, tokens_.size() - 1); }

  bool IsWord(std::string_view upper, std::size_t ahead = 0) const { return Peek(ahead).IsWord(upper); }
  bool IsOp(Op op, std::size_t ahead = 0) const { return Peek(ahead).Is(op); }
  bool AcceptWord(std::string_view upper);
  bool AcceptOp(Op op);
  void ExpectWord(std::string_view upper, int code);
  void ExpectOp(Op op, int code);

  // In PL/SQL ";" ends statements: Fail() at a ";" raises `code` instead of ORA-00911.
  void SetSemicolonEndsStatements(bool on) { semicolonEnds_ = on; }

  // Raises `code` at the current token; a bad token there (';', an unterminated literal, an
  // invalid character) raises its own error instead, as Oracle's scanner does.
  [[noreturn]] void Fail(int code, std::string_view argument = {}) const;
  [[noreturn]] void FailAt(int code, std::size_t offset, std::string_view argument = {}) const;

  // Names. A reserved word is not a name; `code` is raised when no name is there.
  bool AtIdentifier(std::size_t ahead = 0) const;
  Identifier ExpectIdentifier(int code);
  std::optional<Identifier> AcceptIdentifier();
  ObjectName ExpectObjectName(int code);
  Identifier MakeIdentifier(const Token& token) const;

  // Consumes a balanced "( ... )" group.
  void SkipParenthesised();

  std::optional<Hint> HintAfterPrevious() const;
  std::uint32_t PreviousEnd() const { return index_ == 0 ? 0 : Previous().End(); }
  SourceSpan SpanFrom(std::uint32_t begin) const { return {begin, std::max(begin, PreviousEnd())}; }

  // Nesting guard for recursive descent: deep nesting raises an error instead of exhausting the stack.
  class DepthGuard {
  public:
    explicit DepthGuard(TokenCursor& cursor);
    ~DepthGuard() { --cursor_.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

  private:
    TokenCursor& cursor_;
  };
  static constexpr int kMaxDepth = 200;

  // Counts the links of a left-deep operator chain (a OR b OR ..., a + b - ..., joins; set
  // operations apart) for as long as it lives. Such a chain becomes a tree as deep as it is long,
  // which later passes walk; all the chains of a kind open at once may hold at most kMaxLinks
  // (kMaxSetLinks for UNION, INTERSECT and MINUS) links together.
  class ChainGuard {
  public:
    enum class Kind { Operators, SetOperations };
    explicit ChainGuard(TokenCursor& cursor, Kind kind = Kind::Operators)
        : cursor_(cursor),
          count_(kind == Kind::Operators ? cursor.links_ : cursor.setLinks_),
          max_(kind == Kind::Operators ? kMaxLinks : kMaxSetLinks) {}
    ~ChainGuard() { count_ -= links_; }
    ChainGuard(const ChainGuard&) = delete;
    ChainGuard& operator=(const ChainGuard&) = delete;
    // One more operator at the cursor's token.
    void Link();

  private:
    TokenCursor& cursor_;
    int& count_;
    int max_;
    int links_ = 0;
  };
  static constexpr int kMaxLinks = 1000;
  static constexpr int kMaxSetLinks = 4000;

private:
  std::string_view text_;
  std::vector<Token> tokens_;
  std::vector<std::pair<std::size_t, Token>> hints_;  // (index of the token before, hint)
  std::size_t index_ = 0;
  int depth_ = 0;
  int links_ = 0;
  int setLinks_ = 0;
  bool semicolonEnds_ = false;
};

// The value of a string token ('..', N'..', q'[..]'), quotes removed and '' unescaped.
std::string StringValue(const Token& token);

}  // namespace sqllang::detail
