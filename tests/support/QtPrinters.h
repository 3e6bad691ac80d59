#pragma once
// How GoogleTest prints Qt's value types in a failure message: a QString as its quoted text
// ("1", not "2-byte object <31-00>"), a QByteArray as its quoted bytes, a QVariant as its type
// and text, dates and times in ISO form. Lists of them print through these as well. The shared
// test support headers include it; a test that compares Qt's values includes it too.
#include <QtGlobal>
#include <iosfwd>

QT_BEGIN_NAMESPACE
class QByteArray;
class QChar;
class QDate;
class QDateTime;
class QString;
class QStringView;
class QTime;
class QVariant;

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(QStringView text, std::ostream* out);
void PrintTo(const QChar& c, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
void PrintTo(const QVariant& value, std::ostream* out);
void PrintTo(const QDate& date, std::ostream* out);
void PrintTo(const QTime& time, std::ostream* out);
void PrintTo(const QDateTime& dateTime, std::ostream* out);
QT_END_NAMESPACE
