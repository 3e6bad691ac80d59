#include "dataaccess/ScriptSplitter.h"

#include "dataaccess/SqlLexer.h"
#include "sqllang/Lexer.h"
#include "sqllang/ScriptSplitter.h"

#include <functional>

namespace dataaccess {

namespace {

using sqllang::Op;
using sqllang::TokenKind;

bool isBlank(QChar c) { return c.unicode() <= 32; }

class Splitter {
public:
  Splitter(const QString& text, const QStringList& prefixes)
      : m_text(text), m_n(int(text.size())), m_prefixes(prefixes), m_utf8(text.toUtf8()),
        m_charAt(utf8ToCharIndex(text)) {
    m_byteAt.assign(size_t(m_n) + 1, 0);
    for (int byte = int(m_charAt.size()) - 1; byte >= 0; --byte) m_byteAt[size_t(m_charAt[size_t(byte)])] = byte;
  }

  std::vector<ScriptStatement> run() {
    std::vector<ScriptStatement> result;
    int p = 0;
    while ((p = skipBlanks(p)) < m_n) {
      if (isSlashLine(p)) {
        p = afterLine(p);
        continue;
      }
      const int s = p;
      const int h = skipPrefixes(s);
      int e = 0;
      StatementKind kind = StatementKind::Sql;
      if (h >= m_n) {
        e = lastNonBlankBefore(m_n);
        p = m_n;
      } else if (isSlashLine(h)) {
        e = lastNonBlankBefore(lineStart(h));
        p = afterLine(h);
      } else if (isClientCommandLine(h)) {
        p = scanLineEnd(h, e);
      } else {
        kind = kindAt(h);
        p = scanEnd(h, kind, e);
      }
      if (e >= s) result.push_back({s, e, kind});
    }
    return result;
  }

private:
  int skipBlanks(int p) const {
    while (p < m_n && isBlank(m_text[p])) ++p;
    return p;
  }
  int lineStart(int p) const {
    return p == 0 ? 0 : int(m_text.lastIndexOf(QLatin1Char('\n'), p - 1)) + 1;
  }
  int lineEnd(int p) const {
    const qsizetype lf = m_text.indexOf(QLatin1Char('\n'), p);
    return lf < 0 ? m_n : int(lf);
  }
  int afterLine(int p) const { return std::min(m_n, lineEnd(p) + 1); }
  bool isSlashLine(int p) const {
    const int start = lineStart(p);
    return m_text.mid(start, lineEnd(p) - start).trimmed() == QLatin1String("/");
  }
  int lastNonBlankBefore(int p) const {
    --p;
    while (p >= 0 && isBlank(m_text[p])) --p;
    return p;
  }

  int skipPrefixes(int p) const {
    static const char* const statementWords[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "BEGIN",
                                                 "DECLARE", "CREATE", "ALTER", "WITH"};
    for (;;) {
      p = skipBlanks(p);
      if (p >= m_n) return p;
      const QString head = m_text.mid(p, 20).toUpper();
      if (std::any_of(std::begin(statementWords), std::end(statementWords),
                      [&](const char* word) { return head.startsWith(QLatin1String(word)); }))
        return p;
      if (head.startsWith(QLatin1String("/*"))) {
        const qsizetype close = m_text.indexOf(QLatin1String("*/"), p + 2);
        p = close < 0 ? m_n : int(close) + 2;
        continue;
      }
      const bool prefixLine = head.startsWith(QLatin1String("--")) || head.startsWith(QLatin1String("@ ")) ||
                              head.startsWith(QLatin1String("@@ ")) ||
                              std::any_of(m_prefixes.begin(), m_prefixes.end(),
                                          [&](const QString& prefix) { return head.startsWith(prefix); });
      if (!prefixLine) return p;
      p = afterLine(p);
    }
  }

  // Calls `visit` with each token from position h on (text already scanned is never lexed
  // again, and prefix lines before h are not lexed at all) until it returns false.
  void walkFrom(int h, const std::function<bool(const SqlToken&)>& visit) const {
    const int offset = m_byteAt[size_t(h)];
    sqllang::LexOptions options;
    options.keepTrivia = true;
    sqllang::Lexer lexer(std::string_view(m_utf8.constData() + offset, size_t(m_utf8.size() - offset)), options);
    for (sqllang::Token t = lexer.Next(); t.kind != TokenKind::EndOfInput; t = lexer.Next()) {
      SqlToken token;
      token.kind = t.kind;
      token.op = t.op;
      token.start = m_charAt[size_t(offset) + t.begin];
      token.end = m_charAt[size_t(offset) + t.End()];
      token.text = m_text.mid(token.start, token.end - token.start);
      if (!visit(token)) return;
    }
  }

  std::vector<SqlToken> wordsFrom(int h, size_t count) const {
    std::vector<SqlToken> words;
    walkFrom(h, [&](const SqlToken& token) {
      if (token.kind != TokenKind::Whitespace && token.kind != TokenKind::LineComment &&
          token.kind != TokenKind::BlockComment)
        words.push_back(token);
      return words.size() < count;
    });
    return words;
  }

  StatementKind kindAt(int h) const {
    const std::vector<SqlToken> w = wordsFrom(h, 4);
    if (w.empty()) return StatementKind::Sql;
    if (w[0].isWord("DECLARE") || w[0].isWord("BEGIN") || w[0].is(Op::LabelOpen)) return StatementKind::PlSqlUnit;
    if (!w[0].isWord("CREATE")) return StatementKind::Sql;
    size_t i = 1;
    if (i + 1 < w.size() && w[i].isWord("OR") && w[i + 1].isWord("REPLACE")) i += 2;
    if (i >= w.size()) return StatementKind::Sql;
    for (const char* unit : {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "TYPE", "LIBRARY"})
      if (w[i].isWord(unit)) return StatementKind::PlSqlUnit;
    return StatementKind::Sql;
  }

  // A line of an SQL*Plus command that is no prefix line ("DESC t", "EXEC p", "@file"): SQL*Plus
  // ends it at the line's end, and no SQL statement begins with such a word.
  bool isClientCommandLine(int h) const {
    if (m_text[h] == QLatin1Char('@')) return true;
    int end = h;
    while (end < m_n && m_text[end].unicode() < 128 && m_text[end].isLetter()) ++end;
    if (end == h || (end < m_n && !isBlank(m_text[end]) && m_text[end] != QLatin1Char(';'))) return false;
    return sqllang::IsClientCommand(m_text.mid(h, end - h).toStdString());
  }

  // The end of a command line from h: a ";" on it, or the first line break outside a literal.
  int scanLineEnd(int h, int& e) const {
    int next = -1;
    walkFrom(h, [&](const SqlToken& token) {
      if (token.is(Op::Semicolon)) {
        e = lastNonBlankBefore(token.start);
        next = token.end;
      } else if (token.kind == TokenKind::Whitespace) {
        const qsizetype lf = m_text.indexOf(QLatin1Char('\n'), token.start);
        if (lf >= 0 && lf < token.end) {
          e = lastNonBlankBefore(int(lf));
          next = int(lf);
        }
      }
      return next < 0;
    });
    if (next >= 0) return next;
    e = lastNonBlankBefore(m_n);
    return m_n;
  }

  // Finds the statement's end from h; returns where splitting goes on and sets e.
  int scanEnd(int h, StatementKind kind, int& e) const {
    int next = -1;
    walkFrom(h, [&](const SqlToken& token) {
      if (kind == StatementKind::Sql && token.is(Op::Semicolon)) {
        e = lastNonBlankBefore(token.start);
        next = token.end;
      } else if (token.is(Op::Slash) && isSlashLine(token.start)) {
        e = lastNonBlankBefore(lineStart(token.start));
        next = afterLine(token.start);
      }
      return next < 0;
    });
    if (next >= 0) return next;
    e = lastNonBlankBefore(m_n);
    return m_n;
  }

  const QString& m_text;
  const int m_n;
  const QStringList& m_prefixes;
  const QByteArray m_utf8;
  const std::vector<int> m_charAt;  // byte offset -> character index
  std::vector<int> m_byteAt;        // character index -> byte offset
};

}  // namespace

std::vector<ScriptStatement> splitScript(const QString& text, const QStringList& sqlplusPrefixes) {
  return Splitter(text, sqlplusPrefixes).run();
}

}  // namespace dataaccess
