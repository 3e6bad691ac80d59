/*
 * Turns Qt values into text for GoogleTest: strings and byte arrays go through its std::string
 * printer, which adds quotes and escapes, and the view, character and variant overloads convert to
 * QString first.
 */
#include "tests/support/QtPrinters.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads must sit in the
// namespace of Qt's types, even when Qt is built inside one.
QT_BEGIN_NAMESPACE

void PrintTo(const QString& text, std::ostream* out) { ::testing::internal::PrintTo(text.toStdString(), out); }

void PrintTo(QStringView text, std::ostream* out) { PrintTo(text.toString(), out); }

void PrintTo(const QChar& c, std::ostream* out) {
  *out << "QChar ";
  PrintTo(QString(c), out);
  *out << " (U+" << QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper().toStdString() << ')';
}

void PrintTo(const QByteArray& bytes, std::ostream* out) { ::testing::internal::PrintTo(bytes.toStdString(), out); }

void PrintTo(const QVariant& value, std::ostream* out) {
  // Checked first because an invalid variant has no type name to stream.
  if (!value.isValid()) {
    *out << "QVariant(invalid)";
    return;
  }
  *out << "QVariant(" << value.typeName() << ", ";
  if (value.isNull()) *out << "null";
  else PrintTo(value.toString(), out);
  *out << ')';
}

// An invalid date converts to an empty string, so it is named instead of leaving a blank.
void PrintTo(const QDate& date, std::ostream* out) {
  *out << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("QDate(invalid)"));
}

void PrintTo(const QTime& time, std::ostream* out) {
  *out << (time.isValid() ? time.toString(Qt::ISODateWithMs).toStdString() : std::string("QTime(invalid)"));
}

void PrintTo(const QDateTime& dateTime, std::ostream* out) {
  *out << (dateTime.isValid() ? dateTime.toString(Qt::ISODateWithMs).toStdString() : std::string("QDateTime(invalid)"));
}

QT_END_NAMESPACE
