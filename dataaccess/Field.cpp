#include "dataaccess/Field.h"

#include "dataaccess/DataSet.h"
#include "dataaccess/Errors.h"

#include <QFile>
#include <QLocale>
#include <cmath>

namespace dataaccess {

namespace {

constexpr double ExactIntegerLimit = 1e15;

QString ShortDateFormat() {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

const QString TimeFormat = QStringLiteral("HH:mm:ss");

}  // namespace

QString FloatText(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < ExactIntegerLimit)
    return QString::number(qint64(value));
  // The locale gives the decimal separator only: a value's text never groups its digits.
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', 15);
}

QString DateTimeText(const QDateTime& value) {
  if (!value.isValid()) return {};
  QString text = QLocale().toString(value.date(), ShortDateFormat());
  if (value.time() != QTime(0, 0)) text += QLatin1Char(' ') + value.time().toString(TimeFormat);
  return text;
}

namespace {

// The pieces of the short date form: a run of one pattern letter, or literal text.
struct DatePiece {
  QChar letter;  // 'd', 'M', 'y'; null for literal text
  int count = 0;
  QString text;
};

// A date-time format in pieces (the short date form when none is given); the ISO form where it
// has parts other than day, month, year, 24-hour hour, minute and second.
QList<DatePiece> DatePieces(const QString& given = {}) {
  const auto split = [](const QString& format) {
    QList<DatePiece> pieces;
    for (qsizetype i = 0; i < format.size();) {
      const QChar c = format[i];
      if (c == QLatin1Char('\'')) {
        const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
        const qsizetype stop = end < 0 ? format.size() : end;
        pieces.append({QChar(), 0, format.mid(i + 1, stop - i - 1)});
        i = stop + 1;
      } else if (c.isLetter()) {
        qsizetype j = i;
        while (j < format.size() && format[j] == c) ++j;
        pieces.append({c, int(j - i), {}});
        i = j;
      } else {
        pieces.append({QChar(), 0, QString(c)});
        ++i;
      }
    }
    return pieces;
  };
  const QList<DatePiece> pieces = split(given.isEmpty() ? ShortDateFormat() : given);
  for (const DatePiece& piece : pieces) {
    const QChar c = piece.letter;
    const bool known = c.isNull() || (c == QLatin1Char('M') && piece.count <= 4) ||
                       (c == QLatin1Char('y') && (piece.count == 2 || piece.count == 4)) ||
                       (QStringLiteral("dHms").contains(c) && piece.count <= 2);
    if (!known) return split(given.isEmpty() ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  }
  return pieces;
}

QString Padded(int value, int width) {
  const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width, QLatin1Char('0'));
  return value < 0 ? QLatin1Char('-') + digits : digits;
}

// Reads an optional minus sign and up to `most` digits at `at`.
std::optional<int> ReadNumber(const QString& text, qsizetype& at, int most, bool sign) {
  bool negative = false;
  if (sign && at < text.size() && text[at] == QLatin1Char('-')) {
    negative = true;
    ++at;
  }
  int value = 0, digits = 0;
  while (at < text.size() && digits < most && text[at].isDigit()) {
    value = value * 10 + text[at++].digitValue();
    ++digits;
  }
  if (!digits) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

QString DateFieldsText(const DateFields& fields, const QString& format) {
  QString text;
  for (const DatePiece& piece : DatePieces(format)) {
    if (piece.letter == QLatin1Char('d')) text += Padded(fields.day, piece.count);
    else if (piece.letter == QLatin1Char('H')) text += Padded(fields.hour, piece.count);
    else if (piece.letter == QLatin1Char('m')) text += Padded(fields.minute, piece.count);
    else if (piece.letter == QLatin1Char('s')) text += Padded(fields.second, piece.count);
    else if (piece.letter == QLatin1Char('M') && piece.count >= 3)
      text += QLocale().monthName(fields.month, piece.count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    else if (piece.letter == QLatin1Char('M')) text += Padded(fields.month, piece.count);
    else if (piece.letter == QLatin1Char('y'))
      text += Padded(piece.count == 2 ? fields.year % 100 : fields.year, piece.count);
    else text += piece.text;
  }
  if (format.isEmpty() && (fields.hour || fields.minute || fields.second))
    text += QStringLiteral(" %1:%2:%3").arg(Padded(fields.hour, 2), Padded(fields.minute, 2), Padded(fields.second, 2));
  return text;
}

std::optional<DateFields> ParseDateFieldsText(const QString& text) {
  const QString trimmed = text.trimmed();
  DateFields fields;
  qsizetype at = 0;
  for (const DatePiece& piece : DatePieces()) {
    std::optional<int> number;
    if (piece.letter.isNull()) {
      if (!trimmed.mid(at).startsWith(piece.text)) return std::nullopt;
      at += piece.text.size();
      continue;
    }
    if (!QStringLiteral("dMy").contains(piece.letter)) return std::nullopt;
    if (piece.letter == QLatin1Char('M') && piece.count >= 3) {
      const QLocale::FormatType form = piece.count == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
      for (int month = 1; month <= 12 && !number; ++month) {
        const QString name = QLocale().monthName(month, form);
        if (trimmed.mid(at, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
          number = month;
          at += name.size();
        }
      }
    } else {
      number = ReadNumber(trimmed, at, piece.letter == QLatin1Char('y') ? 4 : 2, piece.letter == QLatin1Char('y'));
    }
    if (!number) return std::nullopt;
    (piece.letter == QLatin1Char('d')   ? fields.day
     : piece.letter == QLatin1Char('M') ? fields.month
                                        : fields.year) = *number;
  }
  if (at < trimmed.size()) {
    if (trimmed[at++] != QLatin1Char(' ')) return std::nullopt;
    int* parts[] = {&fields.hour, &fields.minute, &fields.second};
    for (int i = 0; i < 3; ++i) {
      if (i && (at >= trimmed.size() || trimmed[at++] != QLatin1Char(':'))) return std::nullopt;
      const std::optional<int> part = ReadNumber(trimmed, at, 2, false);
      if (!part) return std::nullopt;
      *parts[i] = *part;
    }
  }
  if (at != trimmed.size() || fields.year == 0 || fields.year < -4712 || fields.month < 1 || fields.month > 12 ||
      fields.day < 1 || fields.day > 31 || fields.hour > 23 || fields.minute > 59 || fields.second > 59)
    return std::nullopt;
  return fields;
}

QString DateTimeDisplayFormat() { return ShortDateFormat() + QLatin1Char(' ') + TimeFormat; }

QDateTime ParseDateTimeText(const QString& text) {
  const QString trimmed = text.trimmed();
  QDateTime value = QLocale().toDateTime(trimmed, ShortDateFormat() + QLatin1Char(' ') + TimeFormat);
  if (!value.isValid()) value = QDateTime(QLocale().toDate(trimmed, ShortDateFormat()), QTime(0, 0));
  return value.date().isValid() ? value : QDateTime();
}

QString oracleDateMask() {
  // Each run of one pattern letter of the display format becomes the server's element; other
  // characters stand as they are ("d MMM yyyy" gives "DD MON YYYY", "dd.MM.yy" "DD.MM.YYYY").
  const QString format = ShortDateFormat();
  QString mask;
  for (qsizetype at = 0; at < format.size();) {
    const QChar letter = format[at];
    qsizetype run = 1;
    while (at + run < format.size() && format[at + run] == letter) ++run;
    if (letter == QLatin1Char('d'))
      mask += run >= 4 ? QStringLiteral("DAY") : run == 3 ? QStringLiteral("DY") : QStringLiteral("DD");
    else if (letter == QLatin1Char('M'))
      mask += run >= 4 ? QStringLiteral("MONTH") : run == 3 ? QStringLiteral("MON") : QStringLiteral("MM");
    else if (letter == QLatin1Char('y')) mask += QStringLiteral("YYYY");
    else mask += QString(run, letter);
    at += run;
  }
  return mask + QStringLiteral(" HH24:MI:SS");
}

QString FormatNumber(double value, const QString& mask) {
  const int point = int(mask.indexOf(QLatin1Char('.')));
  const QString decimals = point >= 0 ? mask.mid(point + 1) : QString();
  const int required = int(decimals.count(QLatin1Char('0')));
  const int optional = int(decimals.size()) - required;
  QLocale locale;
  if (!mask.contains(QLatin1Char(','))) locale.setNumberOptions(QLocale::OmitGroupSeparator);
  QString text = locale.toString(value, 'f', required + optional);
  const QChar separator = locale.decimalPoint().front();
  for (int i = 0; i < optional && text.endsWith(QLatin1Char('0')); ++i) text.chop(1);
  if (text.endsWith(separator)) text.chop(1);
  return text;
}

Field::Field(DataSet& owner, FieldDef def, int index)
    : displayLabel(def.name),
      displayWidth(def.displayWidth),
      visible(def.visible),
      readOnly(def.readOnly),
      required(def.required),
      alignment(IsNumericKind(def.kind) ? Qt::AlignRight : Qt::AlignLeft),
      m_owner(owner),
      m_def(std::move(def)),
      m_index(index) {}

QVariant Field::value() const { return m_owner.currentValue(m_index); }

void Field::setValue(const QVariant& value) { m_owner.setCurrentValue(m_index, value); }

bool Field::isLob() const {
  return m_def.kind == FieldKind::OraClob || m_def.kind == FieldKind::OraBlob || m_def.kind == FieldKind::Xml;
}

void Field::conversionError(const QString& text, const char* wanted) const {
  throw DataAccessError(
      QStringLiteral("Field '%1': '%2' is not a valid %3").arg(m_def.name, text, QLatin1String(wanted)));
}

QString Field::textOf(const QVariant& v, bool display) const {
  if (v.isNull()) return {};
  if (v.canConvert<LobRef>() && v.userType() == qMetaTypeId<LobRef>()) {
    if (m_def.kind == FieldKind::OraBlob) return QStringLiteral("(BLOB)");
    return QString::fromUtf8(m_owner.readLob(v.value<LobRef>(), 0, -1));
  }
  switch (m_def.kind) {
    case FieldKind::Float:
      if (display && !displayFormat.isEmpty()) return FormatNumber(v.toDouble(), displayFormat);
      return FloatText(v.toDouble());
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
      if (display && !displayFormat.isEmpty()) return FormatNumber(v.toDouble(), displayFormat);
      return v.typeId() == QMetaType::Double ? FloatText(v.toDouble()) : QString::number(v.toLongLong());
    case FieldKind::Bcd: {
      QString text = v.toString();
      if (display && !displayFormat.isEmpty()) return FormatNumber(text.toDouble(), displayFormat);
      return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    case FieldKind::DateTime:
      if (v.typeId() == QMetaType::QString) {  // a day Qt's calendar lacks, as its fields' text
        const std::optional<DateFields> fields = ParseDateFieldsText(v.toString());
        return fields && display && !displayFormat.isEmpty() ? DateFieldsText(*fields, displayFormat) : v.toString();
      }
      if (display && !displayFormat.isEmpty()) return QLocale().toString(v.toDateTime(), displayFormat);
      return DateTimeText(v.toDateTime());
    case FieldKind::VarBytes: return QString::fromLatin1(v.toByteArray().toHex().toUpper());
    case FieldKind::Blob:
    case FieldKind::OraBlob: return QStringLiteral("(BLOB)");
    case FieldKind::FixedString:
      return m_owner.trimFixedChar ? v.toString().remove(QRegularExpression(QStringLiteral(" +$"))) : v.toString();
    default: return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
  }
}

QString Field::text() const {
  QString result = textOf(value(), false);
  if (m_textHandler) m_textHandler(const_cast<Field&>(*this), result, false);
  return result;
}

QString Field::displayText() const {
  QString result = textOf(value(), true);
  if (m_textHandler) m_textHandler(const_cast<Field&>(*this), result, true);
  return result;
}

QString Field::asString() const { return textOf(value(), false); }

void Field::setAsString(const QString& text) {
  if (text.isEmpty()) {
    clear();
    return;
  }
  bool ok = true;
  switch (m_def.kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt: {
      const qint64 number = text.trimmed().toLongLong(&ok);
      if (!ok) conversionError(text, "integer");
      setValue(number);
      return;
    }
    case FieldKind::Float: {
      const double number = QLocale().toDouble(text.trimmed(), &ok);
      if (!ok) conversionError(text, "number");
      setValue(number);
      return;
    }
    case FieldKind::Bcd: {
      QString decimal = text.trimmed();
      decimal.replace(QLocale().decimalPoint(), QStringLiteral("."));
      decimal.toDouble(&ok);
      if (!ok) conversionError(text, "number");
      setValue(decimal);
      return;
    }
    case FieldKind::DateTime: {
      const QDateTime date = ParseDateTimeText(text);
      if (date.isValid()) {
        setValue(date);
      } else if (const std::optional<DateFields> fields = ParseDateFieldsText(text)) {
        setValue(DateFieldsText(*fields));  // a day Qt's calendar lacks, kept as the server's fields
      } else {
        conversionError(text, "date");
      }
      return;
    }
    case FieldKind::VarBytes:
    case FieldKind::Blob:
    case FieldKind::OraBlob: setValue(QByteArray::fromHex(text.toLatin1())); return;
    default: setValue(text);
  }
}

qint64 Field::asInteger() const {
  const QVariant v = value();
  if (v.isNull()) return 0;
  bool ok = false;
  if (v.typeId() == QMetaType::Double) return qint64(std::llround(v.toDouble()));
  const qint64 number = v.toLongLong(&ok);
  if (ok) return number;
  const double real = v.toString().toDouble(&ok);
  if (!ok) conversionError(v.toString(), "integer");
  return qint64(real);
}

double Field::asFloat() const {
  const QVariant v = value();
  if (v.isNull()) return 0;
  bool ok = false;
  const double number = v.toDouble(&ok);
  if (!ok) conversionError(v.toString(), "number");
  return number;
}

QDateTime Field::asDateTime() const {
  const QVariant v = value();
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  const QDateTime parsed = ParseDateTimeText(v.toString());
  if (!parsed.isValid()) conversionError(v.toString(), "date");
  return parsed;
}

QByteArray Field::asBytes(qint64 maxBytes) const {
  const QVariant v = value();
  if (v.isNull()) return {};
  QByteArray bytes;
  if (v.userType() == qMetaTypeId<LobRef>()) {
    const LobRef lob = v.value<LobRef>();
    bytes = m_owner.readLob(lob, 0, lob->isCharacter() || maxBytes < 0 ? -1 : maxBytes);
  } else if (v.typeId() == QMetaType::QByteArray) {
    bytes = v.toByteArray();
  } else {
    bytes = textOf(v, false).toUtf8();
  }
  if (maxBytes >= 0 && bytes.size() > maxBytes) bytes.truncate(qsizetype(maxBytes));
  return bytes;
}

qint64 Field::length() const {
  const QVariant v = value();
  if (v.isNull()) return 0;
  if (v.userType() == qMetaTypeId<LobRef>()) return m_owner.lobLength(v.value<LobRef>());
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray().size();
  return v.toString().size();
}

QByteArray Field::readBytes(qint64 offset, qint64 count) const {
  const QVariant v = value();
  if (v.userType() == qMetaTypeId<LobRef>()) return m_owner.readLob(v.value<LobRef>(), offset, count);
  return asBytes().mid(qsizetype(offset), qsizetype(count));
}

void Field::setBytes(const QByteArray& bytes) {
  const bool character = m_def.kind == FieldKind::OraClob || m_def.kind == FieldKind::Memo ||
                         m_def.kind == FieldKind::Xml || m_def.kind == FieldKind::String;
  setValue(character ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes));
}

void Field::loadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw DataAccessError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
  setBytes(file.readAll());
}

void Field::saveToFile(const QString& path) const {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(asBytes()) < 0)
    throw DataAccessError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void Field::setXmlText(const QString& text) { m_owner.setCurrentValue(m_index, text, true); }

}  // namespace dataaccess
