#include "dataaccess/OraValues.h"

#include <cmath>

#include "dataaccess/Errors.h"
#include "dataaccess/Field.h"

#include <vector>

namespace dataaccess {

namespace {

constexpr int MaxMantissa = 20;  // base-100 digits

// Base-100 digits and exponent of a normalised decimal: value = 0.d1d2... × 100^(exponent + 1).
struct Base100 {
  bool negative = false;
  int exponent = 0;
  std::vector<int> digits;
};

Base100 ParseDecimal(const QString& text) {
  QString s = text.trimmed();
  Base100 result;
  if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
    result.negative = s.front() == QLatin1Char('-');
    s.remove(0, 1);
  }
  const qsizetype point = s.indexOf(QLatin1Char('.'));
  QString whole = point < 0 ? s : s.left(point);
  QString fraction = point < 0 ? QString() : s.mid(point + 1);
  const auto digitsOnly = [](const QString& part) {
    return std::all_of(part.begin(), part.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
  };
  if ((whole.isEmpty() && fraction.isEmpty()) || !digitsOnly(whole) || !digitsOnly(fraction))
    throw DataAccessError(QStringLiteral("'%1' is not a valid number").arg(text));
  while (whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  if (whole.size() % 2) whole.prepend(QLatin1Char('0'));
  if (fraction.size() % 2) fraction.append(QLatin1Char('0'));
  const QString all = whole + fraction;
  result.exponent = int(whole.size() / 2) - 1;
  for (qsizetype i = 0; i < all.size(); i += 2) result.digits.push_back(all.mid(i, 2).toInt());
  while (!result.digits.empty() && result.digits.front() == 0) {
    result.digits.erase(result.digits.begin());
    --result.exponent;
  }
  while (!result.digits.empty() && result.digits.back() == 0) result.digits.pop_back();
  return result;
}

void RoundToMantissa(Base100& value) {
  if (int(value.digits.size()) <= MaxMantissa) return;
  const bool up = value.digits[MaxMantissa] >= 50;
  value.digits.resize(MaxMantissa);
  for (int i = MaxMantissa - 1; up && i >= 0; --i) {
    if (++value.digits[i] < 100) break;
    value.digits[i] = 0;
    if (i == 0) {
      value.digits.insert(value.digits.begin(), 1);
      ++value.exponent;
      value.digits.resize(MaxMantissa);
    }
  }
  while (!value.digits.empty() && value.digits.back() == 0) value.digits.pop_back();
}

}  // namespace

QByteArray VarnumFromDecimal(const QString& decimal) {
  Base100 value = ParseDecimal(decimal);
  RoundToMantissa(value);
  QByteArray number;
  if (value.digits.empty()) {
    number.append(char(0x80));
  } else if (!value.negative) {
    number.append(char(193 + value.exponent));
    for (int digit : value.digits) number.append(char(digit + 1));
  } else {
    number.append(char(62 - value.exponent));
    for (int digit : value.digits) number.append(char(101 - digit));
    if (value.digits.size() < MaxMantissa) number.append(char(102));
  }
  return char(number.size()) + number;
}

QByteArray VarnumFromInteger(qint64 value) { return VarnumFromDecimal(QString::number(value)); }

namespace {
// Base-100 digits, exponent and sign of a VARNUM value.
struct VarnumParts {
  int digits[21];
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

VarnumParts PartsOf(const unsigned char* varnum) {
  VarnumParts parts;
  const int length = varnum[0];
  if (length < 1 || varnum[1] == 0x80) return parts;
  const int head = varnum[1];
  parts.negative = head < 0x80;
  parts.exponent = parts.negative ? 62 - head : head - 193;
  for (int i = 2; i <= length && parts.count < 21; ++i) {
    const int byte = varnum[i];
    if (parts.negative && byte == 102) break;
    parts.digits[parts.count++] = parts.negative ? 101 - byte : byte - 1;
  }
  return parts;
}
}  // namespace

double DoubleFromVarnum(const unsigned char* varnum) {
  const VarnumParts parts = PartsOf(varnum);
  double mantissa = 0;
  for (int i = 0; i < parts.count; ++i) mantissa = mantissa * 100 + parts.digits[i];
  const double value = mantissa * std::pow(100.0, parts.exponent + 1 - parts.count);
  return parts.negative ? -value : value;
}

qint64 IntegerFromVarnum(const unsigned char* varnum, bool* ok) {
  const VarnumParts parts = PartsOf(varnum);
  *ok = false;
  const int scale = parts.exponent + 1 - parts.count;  // power of 100 after the digits
  if (scale < 0 || parts.exponent > 8) return 0;
  qint64 value = 0;
  for (int i = 0; i < parts.count; ++i) value = value * 100 + parts.digits[i];
  for (int i = 0; i < scale; ++i) value *= 100;
  *ok = true;
  return parts.negative ? -value : value;
}

QString DecimalFromVarnum(const QByteArray& varnum) {
  if (varnum.size() < 2) return QStringLiteral("0");
  const int length = quint8(varnum[0]);
  const QByteArray number = varnum.mid(1, length);
  const quint8 head = quint8(number[0]);
  if (head == 0x80) return QStringLiteral("0");
  const bool negative = head < 0x80;
  const int exponent = negative ? 62 - head : head - 193;
  QString digits;
  for (qsizetype i = 1; i < number.size(); ++i) {
    const int byte = quint8(number[i]);
    if (negative && byte == 102) break;
    digits += QStringLiteral("%1").arg(negative ? 101 - byte : byte - 1, 2, 10, QLatin1Char('0'));
  }
  // digits represent 0.digits × 100^(exponent+1): the point sits after 2 × (exponent + 1) digits.
  const int pointAt = 2 * (exponent + 1);
  QString whole, fraction;
  if (pointAt <= 0) {
    fraction = QString(-pointAt, QLatin1Char('0')) + digits;
  } else if (pointAt >= digits.size()) {
    whole = digits + QString(pointAt - digits.size(), QLatin1Char('0'));
  } else {
    whole = digits.left(pointAt);
    fraction = digits.mid(pointAt);
  }
  while (whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  QString text = whole.isEmpty() ? QStringLiteral("0") : whole;
  if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
  return negative ? QLatin1Char('-') + text : text;
}

namespace {

DateFields FieldsOfOraDate(const QByteArray& bytes) {
  const auto at = [&](int i) { return int(quint8(bytes[i])); };
  return {(at(0) - 100) * 100 + (at(1) - 100), at(2), at(3), at(4) - 1, at(5) - 1, at(6) - 1};
}

QByteArray OraDateOf(const DateFields& f) {
  QByteArray bytes(7, '\0');
  bytes[0] = char(f.year / 100 + 100);
  bytes[1] = char(f.year % 100 + 100);
  bytes[2] = char(f.month);
  bytes[3] = char(f.day);
  bytes[4] = char(f.hour + 1);
  bytes[5] = char(f.minute + 1);
  bytes[6] = char(f.second + 1);
  return bytes;
}

}  // namespace

QVariant DateValueFromOraDate(const QByteArray& bytes) {
  if (bytes.size() < 7) return {};
  const QDateTime value = DateTimeFromOraDate(bytes);
  return value.isValid() ? QVariant(value) : QVariant(DateFieldsText(FieldsOfOraDate(bytes)));
}

QByteArray OraDateFromValue(const QVariant& value, bool dateOnly) {
  QDateTime moment = value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
  if (moment.isValid()) {
    if (dateOnly) moment.setTime(QTime(0, 0));
    return OraDateFrom(moment);
  }
  if (value.typeId() != QMetaType::QString) return {};
  std::optional<DateFields> fields = ParseDateFieldsText(value.toString());
  if (!fields) return {};
  if (dateOnly) fields->hour = fields->minute = fields->second = 0;
  return OraDateOf(*fields);
}

QByteArray OraDateFrom(const QDateTime& value) {
  const QDate date = value.date();
  const QTime time = value.time();
  return OraDateOf({date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()});
}

std::optional<DateFields> DateFieldsOf(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) return ParseDateFieldsText(value.toString());
  if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid()) return std::nullopt;
  const QDate date = value.toDateTime().date();
  const QTime time = value.toDateTime().time();
  return DateFields{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

QDateTime DateTimeFromOraDate(const QByteArray& bytes) {
  if (bytes.size() < 7) return {};
  const DateFields f = FieldsOfOraDate(bytes);
  return QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second));
}

}  // namespace dataaccess
