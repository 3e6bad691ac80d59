#pragma once
// The binary forms numbers and dates cross OCI in: VARNUM (a length byte and Oracle NUMBER
// bytes) and the 7-byte DATE. Both are independent of the session's NLS settings.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

#include "dataaccess/Field.h"

namespace dataaccess {

// Oracle NUMBER in VARNUM form from a decimal text such as "-123.45": digits with an optional
// sign and "." only (no exponent). Raises DataAccessError for other text.
// Values beyond 40 significant digits are rounded at the 40th.
QByteArray VarnumFromDecimal(const QString& decimal);
// The exact decimal text of a VARNUM value ("0", "-1.5", "12345678901234567890123").
QString DecimalFromVarnum(const QByteArray& varnum);
QByteArray VarnumFromInteger(qint64 value);
// Fast decoding of a VARNUM value (length byte first) for fetching: as a double, and as an
// integer when the value is whole and fits (`ok` false otherwise).
double DoubleFromVarnum(const unsigned char* varnum);
qint64 IntegerFromVarnum(const unsigned char* varnum, bool* ok);

// The 7-byte DATE form; seconds are whole (milliseconds are dropped).
QByteArray OraDateFrom(const QDateTime& value);
QDateTime DateTimeFromOraDate(const QByteArray& bytes);
// A DATE as a data set holds it: a QDateTime, or the date's text (DateFieldsText) for a day Qt's
// calendar does not have (29 February of 1500, of 1300, of the server's leap years BC ...).
QVariant DateValueFromOraDate(const QByteArray& bytes);
// The DATE form of a date value: a QDateTime or QDate, an ISO text, or the program's date text
// (midnight when dateOnly); empty for a value that is no date.
QByteArray OraDateFromValue(const QVariant& value, bool dateOnly);
// The fields of a date value as DateValueFromOraDate gives it; nothing for a value that is no date.
std::optional<DateFields> DateFieldsOf(const QVariant& value);

}  // namespace dataaccess
