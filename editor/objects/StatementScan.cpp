/*
 * Scans editor text without a full parser. A walk to the left of the caret gives the dotted name,
 * a walk up and down the lines gives the statement, and the lexer's tokens give the table list.
 * ResolveAlias joins the results: it takes a name and a statement and swaps an alias for its
 * table. Nothing is kept between calls.
 */
#include "editor/objects/StatementScan.h"

#include "dataaccess/SqlLexer.h"
#include "sqllang/Keywords.h"

#include <algorithm>

namespace editor {

namespace {

bool IsIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('$') || c == QLatin1Char('_'); }

// A line that ends the statement above the caret (when found above) or below it.
bool IsBoundary(const QString& line, bool above) {
  const QString t = line.trimmed().toUpper();
  if (t.isEmpty() || t == QLatin1String("/") || t.endsWith(QLatin1Char(';'))) return true;
  if (t.startsWith(QLatin1String("UNION")) || t.startsWith(QLatin1String("MINUS")) ||
      t.startsWith(QLatin1String("INTERSEC")))
    return true;
  // A loop header ends only the search upwards, so a statement in a loop body starts after the
  // header line.
  return above && t.startsWith(QLatin1String("FOR ")) && t.endsWith(QLatin1String("LOOP"));
}

// Words that end a table entry where an alias could stand.
bool IsTableName(const dataaccess::SqlToken& token) {
  if (token.kind == sqllang::TokenKind::QuotedIdentifier) return true;
  if (token.kind != sqllang::TokenKind::Word) return false;
  // These are tested apart from the reserved words, so that in "emp LEFT JOIN dept" the word LEFT
  // is not read as the alias of emp.
  static const char* const joins[] = {"JOIN",  "INNER",   "LEFT",      "RIGHT",  "FULL",
                                      "CROSS", "NATURAL", "PARTITION", "SAMPLE", "OUTER"};
  if (sqllang::IsReservedWord(token.text.toUpper().toStdString())) return false;
  for (const char* word : joins)
    if (token.isWord(word)) return false;
  return true;
}

// Reads one entry at `i`: name [. name] [@ link] [alias]; false when no name stands there.
bool ReadEntry(const std::vector<dataaccess::SqlToken>& tokens, size_t& i, bool withLink, TTableAlias& entry) {
  if (i >= tokens.size() || !IsTableName(tokens[i])) return false;
  // Replacing the whole entry also empties the alias, since ParseTableList reuses one variable for
  // all entries.
  entry = {tokens[i++].text, QString()};
  if (i + 1 < tokens.size() && tokens[i].is(sqllang::Op::Dot) && IsTableName(tokens[i + 1])) {
    entry.Name += QLatin1Char('.') + tokens[i + 1].text;
    i += 2;
  }
  if (withLink && i + 1 < tokens.size() && tokens[i].is(sqllang::Op::At) && IsTableName(tokens[i + 1])) {
    entry.Name += QLatin1Char('@') + tokens[i + 1].text;
    i += 2;
  }
  if (i < tokens.size() && IsTableName(tokens[i])) entry.Alias = tokens[i++].text;
  return true;
}

// The index after the FROM of a SELECT, or tokens.size() when there is none.
size_t AfterFrom(const std::vector<dataaccess::SqlToken>& tokens, bool countParentheses) {
  // In "SELECT (SELECT 1 FROM dual) x FROM emp" the first FROM stands at depth 1: counting
  // parentheses skips it and finds emp, not counting them finds dual.
  int depth = 0;
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i].is(sqllang::Op::LParen)) ++depth;
    else if (tokens[i].is(sqllang::Op::RParen)) --depth;
    else if (tokens[i].isWord("FROM") && (!countParentheses || depth == 0)) return i + 1;
  }
  return tokens.size();
}

}  // namespace

QString GetIdentifierAtCaret(const QString& line, int column) {
  if (column > line.size()) return {};
  QString collected;
  bool lastWasSeparator = false;
  for (int i = column - 1; i >= 0; --i) {
    const QChar c = line[i];
    if (IsIdentifierChar(c)) {
      lastWasSeparator = false;
    } else if (c == QLatin1Char('.') || (c == QLatin1Char('(') && i == column - 1)) {
      // Two separators in a row end the name, so "PKG..X" yields ".X".
      if (lastWasSeparator) break;
      lastWasSeparator = true;
    } else {
      break;
    }
    collected.prepend(c);
  }
  return collected;
}

QString GetStatementAtCaret(const QStringList& lines, int caretLine) {
  if (lines.isEmpty()) return {};
  caretLine = std::clamp(caretLine, 0, int(lines.size()) - 1);
  int first = caretLine;
  while (first > 0 && !IsBoundary(lines[first - 1], true)) --first;
  // The caret's own line is tested here but not in the search upwards. A caret on "from emp;"
  // therefore ends the statement there and still takes in "select *" above it.
  int last = caretLine;
  while (last < lines.size() - 1 && !IsBoundary(lines[last], false)) ++last;
  QString statement;
  for (int i = first; i <= last; ++i) {
    if (lines[i].trimmed().startsWith(QLatin1String("--"))) continue;
    statement += lines[i] + QLatin1Char(' ');
  }
  return statement;
}

std::vector<TTableAlias> ParseTableList(const QString& statement, bool countParentheses) {
  std::vector<TTableAlias> tables;
  const dataaccess::SqlLexer lexer(statement);
  const std::vector<dataaccess::SqlToken>& tokens = lexer.tokens();
  if (tokens.empty()) return tables;
  size_t i = 0;
  TTableAlias entry;
  if (tokens[0].isWord("SELECT")) {
    i = AfterFrom(tokens, countParentheses);
    while (ReadEntry(tokens, i, true, entry)) {
      // Entries past the limit are still read but not kept.
      if (int(tables.size()) < kMaxTableAliases) tables.push_back(entry);
      if (i >= tokens.size() || !tokens[i].is(sqllang::Op::Comma)) break;
      ++i;
    }
    return tables;
  }
  if (tokens[0].isWord("UPDATE")) i = 1;
  else if (tokens.size() > 1 && tokens[0].isWord("INSERT") && tokens[1].isWord("INTO")) i = 2;
  else if (tokens.size() > 1 && tokens[0].isWord("DELETE") && tokens[1].isWord("FROM")) i = 2;
  else return tables;
  if (ReadEntry(tokens, i, false, entry)) tables.push_back(entry);
  return tables;
}

QString ResolveAlias(const QString& name, const QString& statement) {
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot < 0) return name;
  const QString alias = name.left(dot).toUpper();
  // While a subquery is being typed its parenthesis may still be open, so no FROM stands at depth
  // 0; the second try then accepts a FROM at any depth.
  std::vector<TTableAlias> tables = ParseTableList(statement, true);
  if (tables.empty()) tables = ParseTableList(statement, false);
  // With "FROM scott.emp e", the name "E.EN" becomes "SCOTT.EMP.EN"; mid(dot) keeps the dot.
  for (const TTableAlias& table : tables)
    if (!table.Alias.isEmpty() && table.Alias.toUpper() == alias) return table.Name.toUpper() + name.mid(dot);
  return name;
}

}  // namespace editor
