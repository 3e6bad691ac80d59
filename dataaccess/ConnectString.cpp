#include "dataaccess/ConnectString.h"

#include "dataaccess/Errors.h"

#include <QStringList>

namespace dataaccess {

QString ConnectStringFor(const QString& server, bool direct) {
  const QString text = server.trimmed();
  if (!direct) return text;
  const QStringList parts = text.split(QLatin1Char(':'));
  const bool valid = parts.size() == 3 && std::all_of(parts.begin(), parts.end(),
                                                      [](const QString& part) { return !part.trimmed().isEmpty(); });
  if (!valid)
    throw DataAccessError(QStringLiteral("Invalid direct connect string: %1 (host:port:SID expected)").arg(text));
  return QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2))(CONNECT_DATA=(SID=%3)))")
      .arg(parts[0].trimmed(), parts[1].trimmed(), parts[2].trimmed());
}

bool IsDirectServerText(const QString& server) {
  const QString text = server.trimmed();
  return text.contains(QLatin1Char(':')) && !text.contains(QLatin1Char('/'));
}

}  // namespace dataaccess
