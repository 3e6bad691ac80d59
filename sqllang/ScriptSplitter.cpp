#include "sqllang/ScriptSplitter.h"

#include <algorithm>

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
    {"ACCEPT", 3},    {"APPEND", 1},    {"ARCHIVE", 7},  {"ATTRIBUTE", 4}, {"BREAK", 3},      {"BTITLE", 3},
    {"CHANGE", 1},    {"CLEAR", 2},     {"COLUMN", 3},   {"COMPUTE", 4},   {"CONNECT", 4},    {"COPY", 4},
    {"DEFINE", 3},    {"DEL", 3},       {"DESCRIBE", 4}, {"DISCONNECT", 4}, {"EDIT", 2},      {"EXECUTE", 4},
    {"EXIT", 4},      {"GET", 3},       {"HELP", 4},     {"HOST", 4},      {"INPUT", 1},      {"LIST", 1},
    {"PASSWORD", 8},  {"PAUSE", 3},     {"PRINT", 3},    {"PROMPT", 3},    {"QUIT", 4},       {"RECOVER", 7},
    {"REMARK", 3},    {"REPFOOTER", 4}, {"REPHEADER", 4}, {"RUN", 1},      {"SAVE", 3},       {"SET", 3},
    {"SHOW", 3},      {"SHUTDOWN", 8},  {"SPOOL", 3},    {"START", 3},     {"STARTUP", 7},    {"STORE", 4},
    {"TIMING", 4},    {"TTITLE", 3},    {"UNDEFINE", 5}, {"VARIABLE", 3},  {"WHENEVER", 8},   {"XQUERY", 6},
};

}  // namespace

bool IsClientCommand(std::string_view word) {
  const std::string upper = ToUpperAscii(word);
  return std::any_of(std::begin(kClientCommands), std::end(kClientCommands), [&](const ClientCommand& c) {
    return upper.size() >= c.minLength && upper.size() <= c.name.size() && c.name.starts_with(upper);
  });
}

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

class Splitter {
 public:
  explicit Splitter(std::string_view script) : script_(script) {}

  std::vector<ScriptItem> Run() {
    std::size_t pos = 0;
    while (pos < script_.size()) pos = NextItem(pos);
    return std::move(items_);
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

  void Add(ScriptItem::Kind kind, std::size_t begin, std::size_t end) {
    while (end > begin && static_cast<unsigned char>(script_[end - 1]) <= ' ') --end;
    if (end == begin) return;
    ScriptItem item;
    item.kind = kind;
    item.begin = static_cast<std::uint32_t>(begin);
    item.text = script_.substr(begin, end - begin);
    item.line = LineOf(begin);
    items_.push_back(item);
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

  bool StartsPlsql(const Token& first) const {
    if (first.Is(Op::LabelOpen) || first.IsWord("BEGIN") || first.IsWord("DECLARE")) return true;
    if (!first.IsWord("CREATE")) return false;
    Lexer lexer(script_.substr(first.begin));
    lexer.Next();
    Token token = lexer.Next();
    if (token.IsWord("OR")) {
      lexer.Next();
      token = lexer.Next();
    }
    if (token.IsWord("EDITIONABLE") || token.IsWord("NONEDITIONABLE")) token = lexer.Next();
    return token.IsWord("PROCEDURE") || token.IsWord("FUNCTION") || token.IsWord("PACKAGE") ||
           token.IsWord("TRIGGER") || token.IsWord("TYPE") || token.IsWord("LIBRARY");
  }

  // A client command runs to the end of its line; a trailing "-" continues it on the next line.
  std::size_t ClientCommandEnd(std::size_t begin) const {
    std::size_t end = LineEnd(begin);
    for (;;) {
      std::size_t last = end;
      while (last > begin && static_cast<unsigned char>(script_[last - 1]) <= ' ') --last;
      if (last == begin || script_[last - 1] != '-' || end >= script_.size()) return end;
      end = LineEnd(end + 1);
    }
  }

  std::size_t NextItem(std::size_t pos) {
    std::size_t after = 0;
    const Token first = FirstToken(pos, after);
    if (first.kind == TokenKind::EndOfInput) return script_.size();
    // A "/" alone on a line between statements re-runs the buffer in SQL*Plus: nothing to send.
    if (first.Is(Op::Slash) && AloneOnLine(first.begin, after)) return LineEnd(after);
    if (first.Is(Op::Semicolon)) return after;
    if (StartsClientCommand(first)) {
      std::size_t end = ClientCommandEnd(first.begin);
      Add(ScriptItem::Kind::SqlPlusCommand, first.begin, end);
      return end;
    }
    return StartsPlsql(first) ? ScanPlsql(first.begin) : ScanSql(first.begin);
  }

  // A SQL statement ends at ";" or at a line holding only "/".
  std::size_t ScanSql(std::size_t begin) {
    Lexer lexer(script_.substr(begin));
    for (;;) {
      Token token = lexer.Next();
      const std::size_t at = begin + token.begin;
      const std::size_t end = at + token.text.size();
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
      if ((token.Is(Op::Slash) || token.Is(Op::Dot)) && AloneOnLine(at, end)) {
        if (token.Is(Op::Slash)) Add(ScriptItem::Kind::Plsql, begin, at);
        return LineEnd(end);
      }
    }
  }

  std::string_view script_;
  std::vector<ScriptItem> items_;
  std::size_t lineScan_ = 0;
  std::uint32_t lineCount_ = 1;
};

}  // namespace

std::vector<ScriptItem> SplitScript(std::string_view script) {
  return Splitter(script).Run();
}

}  // namespace sqllang
