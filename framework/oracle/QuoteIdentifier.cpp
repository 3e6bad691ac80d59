#include "framework/oracle/QuoteIdentifier.h"

#include "framework/core/BasicUtils.h"
#include "platform/Exceptions.h"

#include <QSet>

namespace framework {

namespace {

// The reserved words of the server's SQL (V$RESERVED_WORDS with RESERVED = 'Y'), plus the two
// pseudo-columns that are reserved in the contexts where they occur.
const QSet<QString>& ReservedWords() {
  static const QSet<QString> kWords = {
      "ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT", "BETWEEN", "BY", "CHAR", "CHECK",
      "CLUSTER", "COLUMN", "COLUMN_VALUE", "COMMENT", "COMPRESS", "CONNECT", "CREATE", "CURRENT", "DATE",
      "DECIMAL", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "EXCLUSIVE", "EXISTS", "FILE", "FLOAT",
      "FOR", "FROM", "GRANT", "GROUP", "HAVING", "IDENTIFIED", "IMMEDIATE", "IN", "INCREMENT", "INDEX", "INITIAL",
      "INSERT", "INTEGER", "INTERSECT", "INTO", "IS", "LEVEL", "LIKE", "LOCK", "LONG", "MAXEXTENTS", "MINUS",
      "MLSLABEL", "MODE", "MODIFY", "NESTED_TABLE_ID", "NOAUDIT", "NOCOMPRESS", "NOT", "NOWAIT", "NULL", "NUMBER",
      "OF", "OFFLINE", "ON", "ONLINE", "OPTION", "OR", "ORDER", "PCTFREE", "PRIOR", "PRIVILEGES", "PUBLIC", "RAW",
      "RENAME", "RESOURCE", "REVOKE", "ROW", "ROWID", "ROWNUM", "ROWS", "SELECT", "SESSION", "SET", "SHARE", "SIZE",
      "SMALLINT", "START", "SUCCESSFUL", "SYNONYM", "SYSDATE", "TABLE", "THEN", "TO", "TRIGGER", "UID", "UNION",
      "UNIQUE", "UPDATE", "USER", "VALIDATE", "VALUES", "VARCHAR", "VARCHAR2", "VIEW", "WHENEVER", "WHERE", "WITH",
  };
  return kWords;
}

bool IsPlainName(const QString& name) {
  if (name.isEmpty() || name[0] < 'A' || name[0] > 'Z') return false;
  for (const QChar c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

[[noreturn]] void Refuse(const QString& name) {
  QString shown = name;
  shown.replace(QChar(0), QStringLiteral("\\0"));
  throw platform::EErrorMessage(QStringLiteral("The name %1 cannot be used as an identifier.").arg(shown));
}

}  // namespace

bool IsReservedWord(const QString& word) { return ReservedWords().contains(word.toUpper()); }

QString QuoteIdentifier(const QString& name, bool force) {
  if (name.contains(QChar(0))) Refuse(name);
  const bool enclosed = name.size() >= 2 && name.startsWith('"') && name.endsWith('"');
  const QString inner = enclosed ? name.mid(1, name.size() - 2) : name;
  if (inner.contains('"')) Refuse(name);
  if (enclosed) return name;
  if (name.isEmpty() && !force) return name;
  if (force || !IsPlainName(name) || IsReservedWord(name)) return '"' + name + '"';
  return name;
}

QString OwnerPrefixFor(const QString& owner, const QString& sessionUser) {
  if (owner.isEmpty()) return {};
  if (TrimQuotes(owner).toUpper() == TrimQuotes(sessionUser).toUpper()) return {};
  return QuoteIdentifier(owner) + '.';
}

}  // namespace framework
