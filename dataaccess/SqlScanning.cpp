#include "dataaccess/SqlScanning.h"

#include "dataaccess/SqlLexer.h"
#include "sqllang/StatementVerbs.h"

namespace dataaccess {

namespace {

using sqllang::Op;
using sqllang::TokenKind;

bool IsNameStart(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsNameChar(QChar c) {
  return IsNameStart(c) || c.isDigit() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// The parameter name of a bind token, empty when the token does not name a parameter.
QString ParameterName(const QString& token) {
  const QString name = token.mid(1);
  if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
    return name.mid(1, name.size() - 2);
  if (name.isEmpty()) return {};
  const bool digits = std::all_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); });
  const bool word = IsNameStart(name[0]) && std::all_of(name.begin(), name.end(), IsNameChar);
  return digits || word ? name.toUpper() : QString();
}

}  // namespace

bool IsDdlText(const QString& text) { return sqllang::IsDdlStatement(text.toStdString()); }

QStringList ScanParameters(const QString& text) {
  QStringList names;
  if (IsDdlText(text)) return names;
  const SqlLexer lexer(text);
  const std::vector<SqlToken>& tokens = lexer.tokens();
  for (size_t i = 0; i < tokens.size(); ++i) {
    const SqlToken& token = tokens[i];
    if (token.kind != TokenKind::Bind) continue;
    // "x::y": a colon after a colon starts no parameter.
    if (i > 0 && tokens[i - 1].is(Op::Colon) && tokens[i - 1].end == token.start) continue;
    const QString name = ParameterName(token.text);
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

std::vector<MacroUse> ScanMacros(const QString& text) {
  std::vector<MacroUse> uses;
  const SqlLexer lexer(text);
  const std::vector<SqlToken>& tokens = lexer.tokens();
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const SqlToken& amp = tokens[i];
    const SqlToken& word = tokens[i + 1];
    if (!amp.is(Op::Ampersand) || word.kind != TokenKind::Word || word.start != amp.end) continue;
    if (!IsNameStart(word.text[0])) continue;
    uses.push_back({word.text.toUpper(), amp.start, word.end});
  }
  return uses;
}

int ExpandedText::originalIndex(int expandedIndex) const {
  for (const Piece& piece : pieces) {
    if (expandedIndex < piece.expandedStart || expandedIndex >= piece.expandedEnd) continue;
    return piece.macro ? piece.originalStart : piece.originalStart + (expandedIndex - piece.expandedStart);
  }
  if (pieces.empty()) return expandedIndex;
  const Piece& last = pieces.back();
  return last.originalStart + (expandedIndex - last.expandedStart);
}

ExpandedText ExpandMacros(const QString& text, const QMap<QString, QString>& values) {
  ExpandedText result;
  int copied = 0;
  auto copyUpTo = [&](int end) {
    if (end <= copied) return;
    const int start = int(result.text.size());
    result.text += text.mid(copied, end - copied);
    result.pieces.push_back({start, int(result.text.size()), copied, false});
    copied = end;
  };
  for (const MacroUse& use : ScanMacros(text)) {
    copyUpTo(use.start);
    const int start = int(result.text.size());
    result.text += values.value(use.name);
    result.pieces.push_back({start, int(result.text.size()), use.start, true});
    copied = use.end;
  }
  copyUpTo(int(text.size()));
  return result;
}

}  // namespace dataaccess
