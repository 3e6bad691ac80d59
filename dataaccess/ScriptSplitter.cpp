#include "dataaccess/ScriptSplitter.h"

#include "dataaccess/SqlLexer.h"
#include "sqllang/Lexer.h"
#include "sqllang/ScriptSplitter.h"

#include <string>

namespace dataaccess {

namespace {

using sqllang::Op;
using sqllang::ScriptItem;
using sqllang::TokenKind;

constexpr std::size_t kNone = std::string::npos;

bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// sqllang's reader finds the statements and their kinds; this layer keeps its own rules for what
// lies around them: SQL*Plus prefix lines and comments belong to the statement after them (so its
// kind is decided after them), any other client command ends with its line or at a ";" on it, and
// a "." line ends nothing.
class Splitter {
public:
  Splitter(const QString& text, const QStringList& prefixes)
      : m_text(text), m_prefixes(prefixes), m_utf8(text.toUtf8().toStdString()), m_charAt(Utf8ToCharIndex(text)) {}

  std::vector<ScriptStatement> run() {
    sqllang::SplitOptions options;
    options.dotEndsUnits = false;
    sqllang::ScriptReader reader(m_utf8, options);
    while (std::optional<ScriptItem> item = reader.Next()) {
      scanGap(m_done, item->begin);
      if (item->kind == ScriptItem::Kind::SqlPlusCommand) {
        m_done = isPrefixLine(item->begin) ? holdPrefixLine(item->begin) : deliverCommand(item->begin);
        reader.ResumeAt(m_done);
        continue;
      }
      const StatementKind kind = item->kind == ScriptItem::Kind::Plsql ? StatementKind::PlSqlUnit : StatementKind::Sql;
      m_done = item->begin + item->text.size();
      deliver(heldOr(item->begin), m_done, kind);
    }
    scanGap(m_done, m_utf8.size());
    if (m_heldStart != kNone) deliver(m_heldStart, m_heldEnd, StatementKind::Sql);
    return std::move(m_result);
  }

private:
  std::size_t heldOr(std::size_t begin) const { return m_heldStart == kNone ? begin : m_heldStart; }

  void hold(std::size_t begin, std::size_t end) {
    if (m_heldStart == kNone) m_heldStart = begin;
    m_heldEnd = trimEnd(begin, end);
  }

  std::size_t trimEnd(std::size_t begin, std::size_t end) const {
    while (end > begin && IsBlankByte(m_utf8[end - 1])) --end;
    return end;
  }

  // Bytes [begin, end) as the statement's first and last characters.
  void deliver(std::size_t begin, std::size_t end, StatementKind kind) {
    end = trimEnd(begin, end);
    if (end > begin) m_result.push_back({m_charAt[begin], m_charAt[end] - 1, kind});
    m_heldStart = kNone;
  }

  // Between two statements lie their terminators, comments and blanks: comments after the last
  // terminator belong to the next statement; held text that a terminator ends is a statement.
  void scanGap(std::size_t from, std::size_t to) {
    if (to <= from) return;
    sqllang::LexOptions options;
    options.keepTrivia = true;
    sqllang::Lexer lexer(std::string_view(m_utf8).substr(from, to - from), options);
    for (sqllang::Token t = lexer.Next(); t.kind != TokenKind::EndOfInput; t = lexer.Next()) {
      if (t.kind == TokenKind::Whitespace) continue;
      if (t.kind == TokenKind::LineComment || t.kind == TokenKind::BlockComment || t.kind == TokenKind::Hint ||
          t.kind == TokenKind::UnterminatedComment)
        hold(from + t.begin, from + t.End());
      else if (m_heldStart != kNone) deliver(m_heldStart, m_heldEnd, StatementKind::Sql);
    }
  }

  bool isPrefixLine(std::size_t begin) const {
    const QString head = m_text.mid(m_charAt[begin], 20).toUpper();
    if (head.startsWith(QLatin1String("@ ")) || head.startsWith(QLatin1String("@@ "))) return true;
    for (const QString& prefix : m_prefixes)
      if (head.startsWith(prefix)) return true;
    return false;
  }

  std::size_t lineEnd(std::size_t pos) const {
    const std::size_t lf = m_utf8.find('\n', pos);
    return lf == std::string::npos ? m_utf8.size() : lf;
  }

  // A prefix line is not scanned: a ";" or an apostrophe on it does nothing.
  std::size_t holdPrefixLine(std::size_t begin) {
    const std::size_t end = lineEnd(begin);
    hold(begin, end);
    return end;
  }

  // Any other client command ("DESC t", "EXEC p", "@file") ends at a ";" or the first line break
  // outside a literal; returns where reading goes on.
  std::size_t deliverCommand(std::size_t begin) {
    sqllang::LexOptions options;
    options.keepTrivia = true;
    sqllang::Lexer lexer(std::string_view(m_utf8).substr(begin), options);
    std::size_t end = m_utf8.size();
    std::size_t next = end;
    for (sqllang::Token t = lexer.Next(); t.kind != TokenKind::EndOfInput; t = lexer.Next()) {
      if (t.Is(Op::Semicolon)) {
        end = begin + t.begin;
        next = begin + t.End();
        break;
      }
      const std::size_t lf = t.kind == TokenKind::Whitespace ? t.text.find('\n') : std::string_view::npos;
      if (lf != std::string_view::npos) {
        end = next = begin + t.begin + lf;
        break;
      }
    }
    deliver(heldOr(begin), end, StatementKind::Sql);
    return next;
  }

  const QString& m_text;
  const QStringList& m_prefixes;
  const std::string m_utf8;
  const std::vector<int> m_charAt;  // byte offset -> character index
  std::vector<ScriptStatement> m_result;
  std::size_t m_done = 0;           // where the text not yet handed out begins
  std::size_t m_heldStart = kNone;  // prefix lines and comments waiting for their statement
  std::size_t m_heldEnd = 0;
};

}  // namespace

std::vector<ScriptStatement> splitScript(const QString& text, const QStringList& sqlplusPrefixes) {
  return Splitter(text, sqlplusPrefixes).run();
}

}  // namespace dataaccess
