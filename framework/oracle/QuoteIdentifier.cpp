/*
 * Decides whether a name can go into SQL as it stands, needs double quotes or must be refused.
 * QuoteIdentifier makes its refusals before it returns a name, and OwnerPrefixFor puts a dot after
 * its result.
 */
#include "framework/oracle/QuoteIdentifier.h"

#include "framework/core/BasicUtils.h"
#include "platform/Exceptions.h"
#include "sqllang/Keywords.h"

namespace framework {

namespace {

bool IsPlainName(const QString& name) {
  if (name.isEmpty() || name[0] < 'A' || name[0] > 'Z') return false;
  for (const QChar c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

[[noreturn]] void Refuse(const QString& name) {
  QString shown = name;
  // A NUL is shown as the two characters \0, so the message stays readable.
  shown.replace(QChar(0), QStringLiteral("\\0"));
  throw platform::EErrorMessage(QStringLiteral("The name %1 cannot be used as an identifier.").arg(shown));
}

}  // namespace

bool IsReservedWord(const QString& word) {
  // The server's reserved words, plus the two pseudo-columns that are reserved where they occur.
  const QString upper = word.toUpper();
  return upper == QLatin1String("COLUMN_VALUE") || upper == QLatin1String("NESTED_TABLE_ID") ||
         sqllang::IsReservedWord(upper.toStdString());
}

QString QuoteIdentifier(const QString& name, bool force) {
  if (name.contains(QChar(0))) Refuse(name);
  const bool enclosed = name.size() >= 2 && name.startsWith('"') && name.endsWith('"');
  const QString inner = enclosed ? name.mid(1, name.size() - 2) : name;
  // Tested on the inner part, so "A"B" with its outer pair is refused just as A"B is; a lone quote
  // is too short to count as enclosed and is refused too.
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
