/*
 * Builds the outline of a PL/SQL text in one forward pass, without parsing statements. A tokenizer
 * skips comments, strings and SQL*Plus prose lines and hands out words and single symbols with
 * their line numbers. A builder weighs a word against the token after it and the word before it to
 * recognise declarations. It remembers the package it is in, so routines and constants hang under
 * that node until a new unit or a lone slash resets it. Tokens are views into the caller's text,
 * while the finished nodes own their strings.
 */
#include "editor/text/Outline.h"

#include "editor/text/PlSqlScanner.h"

#include <algorithm>

namespace editor {

namespace {

// Only the word is folded, and only A to Z, so the keyword must be given in lower case to match.
bool Is(std::string_view word, std::string_view keyword) {
  return word.size() == keyword.size() && std::equal(word.begin(), word.end(), keyword.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b;
         });
}

struct Token {
  enum Kind { Word, Symbol, SlashLine, End } kind = End;
  std::string_view text;
  int line = 0;
};

// Words (dotted names joined, quoted names whole) and symbols, comments and strings skipped.
class Tokens {
public:
  // SQL*Plus lines whose words are prose, not code.
  static bool IsRemarkCommand(std::string_view word) {
    return Is(word, "rem") || Is(word, "remark") || Is(word, "pro") || Is(word, "prompt");
  }

  explicit Tokens(std::string_view text) : m_text(text) {}

  Token Next() {
    while (m_pos < m_text.size()) {
      const unsigned char c = At(m_pos);
      if (c == '\n') {
        ++m_line;
        ++m_pos;
        m_lineStart = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') {
        ++m_pos;
        continue;
      }
      // Stops before the newline, so the branch above still counts the line and sets m_lineStart.
      if (c == '-' && At(m_pos + 1) == '-') {
        while (m_pos < m_text.size() && At(m_pos) != '\n') ++m_pos;
        continue;
      }
      if (c == '/' && At(m_pos + 1) == '*') {
        SkipTo("*/");
        continue;
      }
      if (c == '\'') {
        SkipString();
        continue;
      }
      // Comments are skipped before this point and leave m_lineStart alone, so a slash or remark
      // command after a leading comment still counts as first on its line.
      const bool lineStart = m_lineStart;
      m_lineStart = false;
      if (c == '/' && lineStart && RestOfLineBlank(m_pos + 1)) return Make(Token::SlashLine, m_pos, m_pos + 1);
      if (IsWordStart(c) || c == '"') {
        const size_t end = NameEnd(m_pos);
        if (lineStart && IsRemarkCommand(m_text.substr(m_pos, end - m_pos))) {
          while (m_pos < m_text.size() && At(m_pos) != '\n') ++m_pos;
          continue;
        }
        return Make(Token::Word, m_pos, end);
      }
      // Operators come out one character at a time: := gives a colon, then an equals sign.
      return Make(Token::Symbol, m_pos, m_pos + 1);
    }
    return Token{Token::End, {}, m_line};
  }

private:
  // Gives 0 past the end, so callers can look ahead without a bounds check.
  unsigned char At(size_t i) const { return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : 0; }

  Token Make(Token::Kind kind, size_t from, size_t to) {
    m_pos = to;
    return Token{kind, m_text.substr(from, to - from), m_line};
  }

  size_t PartEnd(size_t i) const {
    if (At(i) == '"') {
      ++i;
      while (i < m_text.size() && At(i) != '"' && At(i) != '\n') ++i;
      // A quoted name left open ends before the line break, which Next() then counts.
      return At(i) == '"' ? i + 1 : i;
    }
    while (IsWordChar(At(i))) ++i;
    return i;
  }
  size_t NameEnd(size_t i) const {
    i = PartEnd(i);
    while (At(i) == '.' && (IsWordStart(At(i + 1)) || At(i + 1) == '"')) i = PartEnd(i + 1);
    return i;
  }

  bool RestOfLineBlank(size_t i) const {
    while (i < m_text.size() && At(i) != '\n') {
      if (At(i) != ' ' && At(i) != '\t' && At(i) != '\r') return false;
      ++i;
    }
    return true;
  }

  void SkipTo(std::string_view end) {
    m_pos += 2;
    while (m_pos < m_text.size() && m_text.substr(m_pos, end.size()) != end) {
      if (At(m_pos) == '\n') ++m_line;
      ++m_pos;
    }
    m_pos = std::min(m_text.size(), m_pos + end.size());
  }

  void SkipString() {
    ++m_pos;
    while (m_pos < m_text.size()) {
      if (At(m_pos) == '\n') ++m_line;
      if (At(m_pos) == '\'') {
        // A doubled quote stays inside the string, so 'it''s' is skipped as one string.
        if (At(m_pos + 1) != '\'') break;
        ++m_pos;
      }
      ++m_pos;
    }
    // After an unclosed string m_pos ends one past the size, which Next() treats as the end.
    ++m_pos;
  }

  std::string_view m_text;
  size_t m_pos = 0;
  int m_line = 0;
  bool m_lineStart = true;
};

QString Text(std::string_view view) { return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size())); }

class OutlineBuilder {
public:
  explicit OutlineBuilder(std::string_view text) : m_tokens(text) {}

  std::vector<TOutlineNode> Run() {
    Token token = m_tokens.Next();
    while (token.kind != Token::End) {
      Token next = m_tokens.Next();
      if (token.kind == Token::SlashLine) EndUnit();
      // OnWord() may read further tokens, so its result replaces the lookahead.
      if (token.kind == Token::Word) next = OnWord(token, next);
      m_previous = token.kind == Token::Word ? token.text : std::string_view();
      token = next;
    }
    return std::move(m_nodes);
  }

private:
  // Handles one word; returns the token that follows what it consumed.
  Token OnWord(const Token& word, Token next) {
    if (Is(word.text, "create")) {
      EndUnit();
    } else if (Is(word.text, "package")) {
      EndUnit();
      QString text = QStringLiteral("package ");
      m_inBody = next.kind == Token::Word && Is(next.text, "body");
      if (m_inBody) {
        text += QStringLiteral("body ");
        next = m_tokens.Next();
      }
      if (next.kind != Token::Word) return next;
      m_package = Add(text + Text(next.text), word.line, -1);
      return m_tokens.Next();
    } else if ((Is(word.text, "procedure") || Is(word.text, "function") || Is(word.text, "trigger")) &&
               next.kind == Token::Word && !IsStatementVerb(m_previous)) {
      const bool trigger = Is(word.text, "trigger");
      if (trigger) EndUnit();
      Add(Text(word.text).toLower() + QLatin1Char(' ') + Text(next.text), word.line, trigger ? -1 : m_package);
      return m_tokens.Next();
    } else if (Is(word.text, "constant") && m_inBody && m_package >= 0 && !m_previous.empty()) {
      // The group node is made at the first constant. With the body at index 0 and nothing else
      // listed, Constants becomes node 1 and the constant node 2, with parent 1.
      if (m_constants < 0) m_constants = Add(QStringLiteral("Constants"), word.line, m_package);
      Add(Text(m_previous), word.line, m_constants);
    }
    return next;
  }

  // These words before PROCEDURE, FUNCTION or TRIGGER mark a mention, not a declaration: drop
  // procedure p adds no node.
  static bool IsStatementVerb(std::string_view word) {
    return Is(word, "drop") || Is(word, "alter") || Is(word, "grant") || Is(word, "execute") || Is(word, "on") ||
           Is(word, "to") || Is(word, "enable") || Is(word, "disable") || Is(word, "return") || Is(word, "compound");
  }

  int Add(QString text, int line, int parent) {
    m_nodes.push_back(TOutlineNode{std::move(text), line, parent});
    return static_cast<int>(m_nodes.size()) - 1;
  }

  void EndUnit() {
    m_package = -1;
    m_constants = -1;
    m_inBody = false;
  }

  Tokens m_tokens;
  std::vector<TOutlineNode> m_nodes;
  std::string_view m_previous;
  int m_package = -1;
  int m_constants = -1;
  bool m_inBody = false;
};

}  // namespace

std::vector<TOutlineNode> ScanOutline(std::string_view utf8) { return OutlineBuilder(utf8).Run(); }

}  // namespace editor
