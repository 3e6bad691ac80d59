/*
 * Takes up to three leading numbers off a dotted version text, shortening the text after each
 * success.
 */
#include "framework/oracle/ServerVersion.h"

namespace framework {

TServerVersion ParseServerVersion(const QString& text) {
  QString rest = text.startsWith(QStringLiteral("0.")) ? QLatin1Char('1') + text : text;
  int parts[3] = {0, 0, 0};
  for (int& part : parts) {
    const qsizetype dot = rest.indexOf('.');
    if (dot < 0) continue;
    bool ok = false;
    const int value = rest.left(dot).trimmed().toInt(&ok);
    // `rest` is unchanged here, so later rounds meet the same part and also give 0.
    if (!ok) continue;
    part = value;
    rest = rest.mid(dot + 1);
  }
  return {parts[0], parts[1], parts[2]};
}

}  // namespace framework
