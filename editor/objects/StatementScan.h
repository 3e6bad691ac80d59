#pragma once
// What completion reads from the editor text around the caret: the dotted name being typed, the
// statement the caret stands in, and that statement's tables with their aliases.
#include <QString>
#include <QStringList>
#include <vector>

namespace editor {

// One table of a statement: the name as written (owner prefix and "@link" kept) and its alias.
struct TTableAlias {
  QString Name;
  QString Alias;
  bool operator==(const TTableAlias&) const = default;
};

// The most tables a statement's list keeps.
inline constexpr int kMaxTableAliases = 100;

// The name left of `column` in `line`, in reading order ("EMP.EN", "PKG.PROC("): identifier
// characters (letters, digits, "$", "_"), with one "." between names; a "(" counts only right at
// the caret. A column beyond the line's end yields nothing.
QString GetIdentifierAtCaret(const QString& line, int column);

// The statement around `caretLine`: from the line after the nearest boundary above (an empty
// line, "/", a line ending with ";", one beginning with UNION, MINUS or INTERSEC, or a FOR ...
// LOOP line) to the first boundary at or below the caret (that line included). Each line is
// followed by a blank; lines beginning with "--" are left out.
QString GetStatementAtCaret(const QStringList& lines, int caretLine);

// The tables of a SELECT's FROM list, or the one table of an UPDATE, INSERT INTO or DELETE FROM.
// With `countParentheses`, only a FROM outside every parenthesis counts.
std::vector<TTableAlias> ParseTableList(const QString& statement, bool countParentheses);

// `name` ("E.EN") with its first part replaced by the table whose alias it is in `statement`
// (upper case); unchanged when it has no "." or names no alias.
QString ResolveAlias(const QString& name, const QString& statement);

}  // namespace editor
