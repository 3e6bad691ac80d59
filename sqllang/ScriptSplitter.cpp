#include "sqllang/ScriptSplitter.h"

#include <algorithm>
#include <utility>

#include "sqllang/Keywords.h"
#include "sqllang/Lexer.h"

namespace sqllang {
namespace {

// SQL*Plus commands with the shortest abbreviation SQL*Plus accepts.
struct ClientCommand {
  std::string_view name;
  std::size_t minLength;
};
constexpr ClientCommand kClientCommands[] = {
    {"ACCEPT", 3},   {"APPEND", 1},    {"ARCHIVE", 7},   {"ATTRIBUTE", 4},  {"BREAK", 3},    {"BTITLE", 3},
    {"CHANGE", 1},   {"CLEAR", 2},     {"COLUMN", 3},    {"COMPUTE", 4},    {"CONNECT", 4},  {"COPY", 4},
    {"DEFINE", 3},   {"DEL", 3},       {"DESCRIBE", 4},  {"DISCONNECT", 4}, {"EDIT", 2},     {"EXECUTE", 4},
    {"EXIT", 4},     {"GET", 3},       {"HELP", 4},      {"HOST", 4},       {"INPUT", 1},    {"LIST", 1},
    {"PASSWORD", 8}, {"PAUSE", 3},     {"PRINT", 3},     {"PROMPT", 3},     {"QUIT", 4},     {"RECOVER", 7},
    {"REMARK", 3},   {"REPFOOTER", 4}, {"REPHEADER", 4}, {"RUN", 1},        {"SAVE", 3},     {"SET", 3},
    {"SHOW", 3},     {"SHUTDOWN", 8},  {"SPOOL", 3},     {"START", 3},      {"STARTUP", 7},  {"STORE", 4},
    {"TIMING", 4},   {"TTITLE", 3},    {"UNDEFINE", 5},  {"VARIABLE", 3},   {"WHENEVER", 8}, {"XQUERY", 6},
};

}  // namespace

bool IsClientCommand(std::string_view word) {
  const std::string upper = ToUpperAscii(word);
  return std::any_of(std::begin(kClientCommands), std::end(kClientCommands), [&](const ClientCommand& c) {
    return upper.size() >= c.minLength && upper.size() <= c.name.size() && c.name.starts_with(upper);
  });
}

bool StartsPlsqlUnit(std::string_view text) {
  Lexer lexer(text);
  Token token = lexer.Next();
  while (token.kind == TokenKind::Hint) token = lexer.Next();
  if (token.Is(Op::LabelOpen) || token.IsWord("BEGIN") || token.IsWord("DECLARE")) return true;
  if (!token.IsWord("CREATE")) return false;
  token = lexer.Next();
  if (token.IsWord("OR")) {
    lexer.Next();
    token = lexer.Next();
  }
  if (token.IsWord("EDITIONABLE") || token.IsWord("NONEDITIONABLE")) token = lexer.Next();
  return token.IsWord("PROCEDURE") || token.IsWord("FUNCTION") || token.IsWord("PACKAGE") || token.IsWord("TRIGGER") ||
         token.IsWord("TYPE") || token.IsWord("LIBRARY");
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

class ScriptReader::Impl {
public:
  Impl(std::string_view script, SplitOptions options) : script_(script), options_(options) {}

  void SetOptions(SplitOptions options) { options_ = options; }
  void ResumeAt(std::size_t offset) { pos_ = std::max(std::min(offset, script_.size()), lineScan_); }

  std::optional<ScriptItem> Next() {
    while (!pending_ && pos_ < script_.size()) pos_ = NextItem(pos_);
    return std::exchange(pending_, std::nullopt);
  }

private:
  // Tokens (without trivia) from `pos`; offsets are script offsets.
  Token FirstToken(std::size_t pos, std::size_t& after) const {
    Lexer lexer(script_.substr(pos));
    Token token = lexer.Next();
    while (token.kind == TokenKind::Hint) token = lexer.Next();
    token.begin += static_cast<std::uint32_t>(pos);
    after = token.begin + token.text.size();
    return token;
  }

  std::size_t LineEnd(std::size_t pos) const {
    std::size_t end = script_.find('\n', pos);
    return end == std::string_view::npos ? script_.size() : end;
  }

  std::size_t LineStart(std::size_t pos) const {
    std::size_t start = script_.rfind('\n', pos == 0 ? 0 : pos - 1);
    return (start == std::string_view::npos || pos == 0) ? 0 : start + 1;
  }

  // True when the token is alone on its line (blanks around it allowed).
  bool AloneOnLine(std::size_t begin, std::size_t end) const {
    for (std::size_t i = LineStart(begin); i < begin; ++i) {
      if (!IsBlank(script_[i])) return false;
    }
    for (std::size_t i = end; i < script_.size() && script_[i] != '\n'; ++i) {
      if (!IsBlank(script_[i])) return false;
    }
    return true;
  }

  std::uint32_t LineOf(std::size_t offset) {
    for (; lineScan_ < offset; ++lineScan_) {
      if (script_[lineScan_] == '\n') ++lineCount_;
    }
    return lineCount_;
  }

  void Add(ScriptItem::Kind kind, std::size_t begin, std::size_t end, bool run = true) {
    while (end > begin && static_cast<unsigned char>(script_[end - 1]) <= ' ') --end;
    if (end == begin) return;
    ScriptItem item;
    item.kind = kind;
    item.begin = static_cast<std::uint32_t>(begin);
    item.text = script_.substr(begin, end - begin);
    item.line = LineOf(begin);
    item.run = run;
    pending_ = item;
  }

  // Under SQL*Plus's blank-line rule: the line break that ends the last line before a blank line
  // found in [blankScan_, to); npos when there is none yet. Each character is looked at once.
  std::size_t BlankLineBefore(std::size_t to) {
    for (; blankScan_ < to; ++blankScan_) {
      const char c = script_[blankScan_];
      if (c == '\n') {
        if (afterBreak_) return lastBreak_;
        afterBreak_ = true;
        lastBreak_ = blankScan_;
      } else if (!IsBlank(c)) {
        afterBreak_ = false;
      }
    }
    return std::string_view::npos;
  }

  bool StartsClientCommand(const Token& first) const {
    if (first.Is(Op::At)) return true;
    if (first.kind != TokenKind::Word || !IsClientCommand(first.text)) return false;
    if (!first.IsWord("SET")) return true;
    std::size_t after = 0;
    Token second = FirstToken(first.begin + first.text.size(), after);
    return !(second.IsWord("TRANSACTION") || second.IsWord("ROLE") || second.IsWord("CONSTRAINT") ||
             second.IsWord("CONSTRAINTS"));
  }

  // A client command runs to the end of its line; a trailing "-" continues it on the next line,
  // except on a remark, which always ends with its line.
  std::size_t ClientCommandEnd(const Token& first) const {
    const std::size_t begin = first.begin;
    std::size_t lineBegin = begin;
    std::size_t end = LineEnd(begin);
    if (first.IsWord("REM") || first.IsWord("REMA") || first.IsWord("REMAR") || first.IsWord("REMARK")) return end;
    for (;;) {
      std::size_t last = end;
      while (last > lineBegin && static_cast<unsigned char>(script_[last - 1]) <= ' ') --last;
      if (last == lineBegin || script_[last - 1] != '-' || end >= script_.size()) return end;
      lineBegin = end + 1;
      end = LineEnd(lineBegin);
    }
  }

  std::size_t NextItem(std::size_t pos) {
    std::size_t after = 0;
    const Token first = FirstToken(pos, after);
    if (first.kind == TokenKind::EndOfInput) return script_.size();
    // A "/" alone on a line between statements re-runs the buffer in SQL*Plus: nothing new to send.
    if (first.Is(Op::Slash) && AloneOnLine(first.begin, after)) {
      if (options_.sqlPlusLines) Add(ScriptItem::Kind::RunBuffer, first.begin, after);
      return LineEnd(after);
    }
    if (first.Is(Op::Semicolon)) return after;
    if (StartsClientCommand(first)) {
      std::size_t end = ClientCommandEnd(first);
      Add(ScriptItem::Kind::SqlPlusCommand, first.begin, end);
      return end;
    }
    return StartsPlsqlUnit(script_.substr(first.begin)) ? ScanPlsql(first.begin) : ScanSql(first.begin);
  }

  // A SQL statement ends at ";" or at a line holding only "/"; under SQL*Plus's line rules also
  // (without running) at a "." line or a blank line, even one inside a literal or a comment.
  std::size_t ScanSql(std::size_t begin) {
    Lexer lexer(script_.substr(begin));
    const bool blankLinesEnd = options_.sqlPlusLines && !options_.blankLinesInSql;
    blankScan_ = begin;
    afterBreak_ = false;
    for (;;) {
      Token token = lexer.Next();
      const std::size_t at = begin + token.begin;
      const std::size_t end = at + token.text.size();
      if (blankLinesEnd) {
        const std::size_t blank = BlankLineBefore(token.kind == TokenKind::EndOfInput ? script_.size() : end);
        if (blank != std::string_view::npos) {
          Add(ScriptItem::Kind::Sql, begin, blank, false);
          return blank + 1;
        }
      }
      if (options_.sqlPlusLines && token.Is(Op::Dot) && AloneOnLine(at, end)) {
        Add(ScriptItem::Kind::Sql, begin, at, false);
        return LineEnd(end);
      }
      if (token.kind == TokenKind::EndOfInput) {
        Add(ScriptItem::Kind::Sql, begin, at);
        return script_.size();
      }
      if (token.Is(Op::Semicolon)) {
        Add(ScriptItem::Kind::Sql, begin, at);
        return end;
      }
      if (token.Is(Op::Slash) && AloneOnLine(at, end)) {
        Add(ScriptItem::Kind::Sql, begin, at);
        return LineEnd(end);
      }
    }
  }

  // A PL/SQL unit ends at a line holding only "/" (or "." which ends it without running).
  std::size_t ScanPlsql(std::size_t begin) {
    Lexer lexer(script_.substr(begin));
    for (;;) {
      Token token = lexer.Next();
      const std::size_t at = begin + token.begin;
      const std::size_t end = at + token.text.size();
      if (token.kind == TokenKind::EndOfInput) {
        Add(ScriptItem::Kind::Plsql, begin, at);
        return script_.size();
      }
      const bool dotEnds = options_.sqlPlusLines || options_.dotEndsUnits;
      if ((token.Is(Op::Slash) || (dotEnds && token.Is(Op::Dot))) && AloneOnLine(at, end)) {
        if (token.Is(Op::Slash) || options_.sqlPlusLines) Add(ScriptItem::Kind::Plsql, begin, at, token.Is(Op::Slash));
        return LineEnd(end);
      }
    }
  }

  std::string_view script_;
  SplitOptions options_;
  std::size_t pos_ = 0;
  std::optional<ScriptItem> pending_;
  std::size_t lineScan_ = 0;
  std::uint32_t lineCount_ = 1;
  std::size_t blankScan_ = 0;
  std::size_t lastBreak_ = 0;
  bool afterBreak_ = false;
};

ScriptReader::ScriptReader(std::string_view script, SplitOptions options)
    : impl_(std::make_unique<Impl>(script, options)) {}
ScriptReader::~ScriptReader() = default;
void ScriptReader::SetOptions(SplitOptions options) { impl_->SetOptions(options); }
std::optional<ScriptItem> ScriptReader::Next() { return impl_->Next(); }
void ScriptReader::ResumeAt(std::size_t offset) { impl_->ResumeAt(offset); }

std::vector<ScriptItem> SplitScript(std::string_view script, SplitOptions options) {
  ScriptReader reader(script, options);
  std::vector<ScriptItem> items;
  while (std::optional<ScriptItem> item = reader.Next()) items.push_back(*item);
  return items;
}

}  // namespace sqllang
