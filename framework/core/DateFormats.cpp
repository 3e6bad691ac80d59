/*
 * Keeps the program's short date format in a dynamic property of the application object and can
 * widen a two-digit year in a format text.
 */
#include "framework/core/DateFormats.h"

#include <QCoreApplication>
#include <QLocale>
#include <QVariant>

namespace framework {

namespace {
const char* const kProperty = "bmShortDateFormat";
}

QString FourDigitYearFormat(const QString& format) {
  const QString lower = format.toLower();
  const qsizetype first = lower.indexOf(QStringLiteral("yy"));
  if (first < 0 || lower.contains(QStringLiteral("yyyy"))) return format;
  QString result = format;
  // Copies the letters found, so their case survives: dd.MM.YY has "YY" at position 6 and becomes
  // dd.MM.YYYY.
  result.insert(first, format.mid(first, 2));
  return result;
}

QString ProgramShortDateFormat() {
  if (const QCoreApplication* app = QCoreApplication::instance()) {
    const QVariant value = app->property(kProperty);
    if (value.isValid()) return value.toString();
  }
  return QLocale().dateFormat(QLocale::ShortFormat);
}

void SetProgramShortDateFormat(const QString& format) {
  // Without an application object the format is silently dropped.
  if (QCoreApplication* app = QCoreApplication::instance()) app->setProperty(kProperty, format);
}

}  // namespace framework
