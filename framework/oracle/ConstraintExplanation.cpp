/*
 * Turns a constraint violation into one line that a user can read. The constraint's owner and name
 * are cut out of the message, the error code picks a dictionary statement together with its text
 * pattern, and SelectFirstValue runs it with both names bound as parameters, so message text never
 * becomes part of the SQL.
 */
#include "framework/oracle/ConstraintExplanation.h"

#include "framework/oracle/OneValueQuery.h"

namespace framework {

bool ConstraintOfMessage(const QString& message, QString& owner, QString& name) {
  const qsizetype open = message.indexOf('(');
  const qsizetype close = message.indexOf(')');
  if (open < 0 || close <= open) return false;
  const QString constraint = message.mid(open + 1, close - open - 1);
  const qsizetype dot = constraint.indexOf('.');
  // Without a dot the owner is empty and gets bound as NULL, which equals no OWNER, so the lookup
  // finds no row.
  owner = dot < 0 ? QString() : constraint.left(dot);
  name = dot < 0 ? constraint : constraint.mid(dot + 1);
  // Empty parentheses pass the position test above, since close is then open + 1, and are turned
  // down here.
  return !name.isEmpty();
}

QString ExplainConstraintError(dataaccess::Query& query, int code, const QString& message) {
  QString owner, name;
  if (code < 2290 || code > 2292 || !ConstraintOfMessage(message, owner, name)) return {};
  QString sql, format;
  switch (code) {
    case 2290:
      sql = QStringLiteral(
          "SELECT SEARCH_CONDITION FROM SYS.ALL_CONSTRAINTS WHERE OWNER = :OWNER"
          " AND CONSTRAINT_NAME = :NAME");
      format = QStringLiteral("CHECK (%1)");
      break;
    case 2291:
      sql = QStringLiteral(
          "SELECT PK.TABLE_NAME FROM SYS.ALL_CONSTRAINTS FK, SYS.ALL_CONSTRAINTS PK"
          " WHERE FK.OWNER = :OWNER AND FK.CONSTRAINT_NAME = :NAME AND FK.CONSTRAINT_TYPE = 'R'"
          " AND PK.OWNER = FK.R_OWNER AND PK.CONSTRAINT_NAME = FK.R_CONSTRAINT_NAME"
          " AND PK.CONSTRAINT_TYPE IN ( 'P', 'U')");
      format = QStringLiteral("(Parent table: %1)");
      break;
    default:
      sql = QStringLiteral(
          "SELECT FK.TABLE_NAME FROM ALL_CONSTRAINTS FK WHERE FK.OWNER = :OWNER"
          " AND FK.CONSTRAINT_NAME = :NAME AND FK.CONSTRAINT_TYPE = 'R'");
      format = QStringLiteral("(Child table: %1)");
      break;
  }
  // Every statement names the owner first and the constraint second.
  const QString value = SelectFirstValue(query, sql, {owner, name});
  return value.isNull() ? QString() : format.arg(code == 2290 ? value.trimmed() : value);
}

}  // namespace framework
