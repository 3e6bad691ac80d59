#pragma once
// Splits a script into statements: verbatim ranges of the text, each with the kind that decides
// how it ends (";" for SQL; only a "/" line or the end of the text for PL/SQL units).
#include <QString>
#include <QStringList>
#include <vector>

namespace dataaccess {

enum class StatementKind { Sql, PlSqlUnit };

struct ScriptStatement {
  int start = 0;  // index of the first character
  int end = 0;    // index of the last character
  StatementKind kind = StatementKind::Sql;
};

// `sqlplusPrefixes`: upper-case SQL*Plus command beginnings with their trailing blank ("SET ",
// "PROMPT ", ...). Lines starting with one, "--", "@ " or "@@ ", and "/* */" comments before a
// statement belong to it and are not scanned. A statement that begins with another SQL*Plus
// command word or abbreviation ("DESC t", "EXEC p", "@file") ends with its line, or at a ";" on it.
std::vector<ScriptStatement> splitScript(const QString& text, const QStringList& sqlplusPrefixes);

}  // namespace dataaccess
