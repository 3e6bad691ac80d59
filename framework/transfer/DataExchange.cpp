/*
 * Holds the format table and the conversions that data export and import share. For an export,
 * TableOfDataSet describes the visible fields and fetches cell values on demand, and ExchangeText
 * turns such values into text. For an import, DeriveColumnType picks a column type from the texts
 * read, ParseExchangeDate turns date texts back into values, and TransliterateName makes
 * identifiers. The settings of either direction are kept as XML by WriteSpecification and read
 * back by ReadSpecification, which checks that the kind fits.
 */
#include "framework/transfer/DataExchange.h"

#include "dataaccess/DataSet.h"
#include "dataaccess/Field.h"
#include "dataaccess/Lob.h"
#include "platform/Exceptions.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace framework {

namespace {

struct TFormatInfo {
  TExchangeFormat format;
  const char* key;
  const char* caption;
  const char* extension;
};

// CSV has to stay first, because Info() falls back to entry 0. A new format needs an entry both
// here and in ExchangeFormats(); without this one it would get the caption and extension of CSV.
const TFormatInfo kFormats[] = {
    {TExchangeFormat::Csv, "csv", "CSV (delimited text)", "csv"},
    {TExchangeFormat::Text, "text", "Text (tab separated)", "txt"},
    {TExchangeFormat::Html, "html", "HTML table", "html"},
    {TExchangeFormat::Xml, "xml", "XML", "xml"},
    {TExchangeFormat::Xlsx, "xlsx", "Excel workbook (XLSX)", "xlsx"},
};

const TFormatInfo& Info(TExchangeFormat format) {
  for (const TFormatInfo& info : kFormats)
    if (info.format == format) return info;
  return kFormats[0];
}

}  // namespace

const QList<TExchangeFormat>& ExchangeFormats() {
  static const QList<TExchangeFormat> formats{TExchangeFormat::Csv, TExchangeFormat::Text, TExchangeFormat::Html,
                                              TExchangeFormat::Xml, TExchangeFormat::Xlsx};
  return formats;
}

QString FormatCaption(TExchangeFormat format) { return QLatin1String(Info(format).caption); }
QString FormatExtension(TExchangeFormat format) { return QLatin1String(Info(format).extension); }
QString FormatKey(TExchangeFormat format) { return QLatin1String(Info(format).key); }

TExchangeFormat FormatOfKey(const QString& key) {
  for (const TFormatInfo& info : kFormats)
    if (key.compare(QLatin1String(info.key), Qt::CaseInsensitive) == 0) return info.format;
  return TExchangeFormat::Csv;
}

TExchangeFormat FormatOfFile(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  // The table holds one extension per format, so the short form of "html" is handled apart.
  if (suffix == QLatin1String("htm")) return TExchangeFormat::Html;
  for (const TFormatInfo& info : kFormats)
    if (suffix == QLatin1String(info.extension)) return info.format;
  return TExchangeFormat::Csv;
}

TColumnType ColumnTypeOfField(const dataaccess::DataSet& data, int index) {
  using dataaccess::FieldKind;
  const dataaccess::Field& field = data.field(index);
  switch (field.kind()) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt: return TColumnType::Integer;
    // A scale of 0 is not enough for Integer: the precision must be known too. Precision 10 and
    // scale 0 give Integer, while precision 0 and scale 0 give Float, which leaves room for
    // fractions.
    case FieldKind::Bcd: return field.scale() == 0 && field.precision() > 0 ? TColumnType::Integer : TColumnType::Float;
    case FieldKind::Float: return TColumnType::Float;
    case FieldKind::DateTime:
    case FieldKind::OraTimestamp: return TColumnType::DateTime;
    case FieldKind::Memo:
    case FieldKind::OraClob:
    case FieldKind::Xml: return TColumnType::Memo;
    case FieldKind::Blob:
    case FieldKind::OraBlob:
    case FieldKind::VarBytes: return TColumnType::Binary;
    default: return TColumnType::Text;
  }
}

TExchangeTable TableOfDataSet(dataaccess::DataSet& data) {
  // Fetching comes first so that the row count taken below covers the whole data set.
  data.fetchAll();
  TExchangeTable table;
  QList<int> fields;
  for (int i = 0; i < data.fieldCount(); ++i) {
    const dataaccess::Field& field = data.field(i);
    if (!field.visible) continue;
    TExchangeColumn column;
    column.name = field.fieldName();
    column.title = field.displayLabel.isEmpty() ? field.fieldName() : field.displayLabel;
    column.type = ColumnTypeOfField(data, i);
    column.alignment = field.alignment;
    column.width = field.size() > 0 ? field.size() : field.displayWidth;
    column.precision = column.type == TColumnType::Float ? 4 : 0;
    table.columns << column;
    fields << i;
  }
  table.rowCount = data.recordCount();
  // The data set is captured by reference and must outlive the table; the field list and the
  // column types are copies. Hidden fields make the two indexes differ: with field 1 of 0, 1 and 2
  // hidden, `fields` is {0, 2} and column 1 reads field 2.
  table.value = [&data, fields, types = table.columns](int row, int column) -> QVariant {
    const int index = fields[column];
    const QVariant value = data.valueAt(row, index);
    if (value.isNull()) return {};
    const dataaccess::Field& field = data.field(index);
    if (value.userType() == qMetaTypeId<dataaccess::LobRef>()) {
      const QByteArray bytes = data.readLob(value.value<dataaccess::LobRef>(), 0, -1);
      // Binary columns keep their bytes, which ExchangeText later writes as hexadecimal; other
      // LOBs are decoded as UTF-8 text.
      return types[column].type == TColumnType::Binary ? QVariant(bytes) : QVariant(QString::fromUtf8(bytes));
    }
    if (field.kind() == dataaccess::FieldKind::OraTimestamp || field.kind() == dataaccess::FieldKind::OraInterval)
      return field.textOf(value, false);
    if (field.kind() == dataaccess::FieldKind::FixedString) return field.textOf(value, false);
    return value;
  };
  return table;
}

QString ExchangeText(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return {};
  switch (value.typeId()) {
    case QMetaType::QDateTime: {
      const QDateTime stamp = value.toDateTime();
      // Midnight counts as "no time": 5 March 2024 00:00:00 becomes "05.03.2024", and one second
      // later it becomes "05.03.2024 00:00:01".
      return stamp.time() == QTime(0, 0) ? stamp.toString(QStringLiteral("dd.MM.yyyy"))
                                         : stamp.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    // Fifteen significant digits hide binary rounding noise, so the sum of 0.1 and 0.2 is written
    // as "0.3".
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray: return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: return value.toString();
  }
}

QDateTime ParseExchangeDate(const QString& text) {
  const QString trimmed = text.trimmed();
  for (const char* format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy", "d.M.yyyy H:mm:ss", "d.M.yyyy",
                             "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
    // The whole text has to fit a format, so "5.3.2024" fails the "dd" forms and is taken by
    // "d.M.yyyy". A date without a time gets midnight, which ExchangeText writes as a plain date
    // again.
    const QDateTime stamp = QDateTime::fromString(trimmed, QLatin1String(format));
    if (stamp.isValid()) return stamp;
  }
  return {};
}

// ---- import column types ----

namespace {

bool IsDateText(const QString& text) {
  // Tests the shape alone; the ranges of day, month and time are not checked.
  static const QRegularExpression date(
      QStringLiteral("^(\\d{1,2}\\.\\d{1,2}\\.\\d{4}|\\d{4}-\\d{2}-\\d{2})([ T]\\d{1,2}:\\d{2}(:\\d{2})?)?$"));
  return date.match(text).hasMatch();
}

}  // namespace

TImportColumnType DeriveColumnType(const TReadTable& table, int column) {
  // Each type starts as possible and is ruled out by the first non-empty text that does not fit.
  // "1", "2.50" and an empty cell clear `integer`, keep `number` and set `decimals` to 2, so the
  // result is Float with precision 2.
  bool integer = true, number = true, date = true, any = false;
  int longest = 0, decimals = 0;
  // Numbers of up to 18 digits fit a signed 64-bit integer; a longer one fails here and makes the
  // column Float.
  static const QRegularExpression integerText(QStringLiteral("^[-+]?\\d{1,18}$"));
  static const QRegularExpression numberText(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][-+]?\\d+)?$"));
  for (const QStringList& row : table.rows) {
    const QString text = row.value(column).trimmed();
    // The size is counted in UTF-8 bytes of the untrimmed text, not in characters: "Größe" has 5
    // characters but counts 7.
    longest = std::max<int>(longest, int(row.value(column).toUtf8().size()));
    if (text.isEmpty()) continue;
    any = true;
    integer = integer && integerText.match(text).hasMatch();
    number = number && numberText.match(text).hasMatch();
    date = date && IsDateText(text);
    const int point = text.indexOf(QLatin1Char('.'));
    // Texts with an exponent are left out, because the count would include it: "1.5e3" would give
    // 3 decimals.
    if (number && point >= 0 && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
      decimals = std::max<int>(decimals, int(text.size() - point - 1));
  }
  if (!any) return {TColumnType::Text, 0, 0};
  // Integer has to be tested before number, since a whole number matches both patterns. A column
  // that mixes numbers and dates fails all three tests and becomes Text.
  if (integer) return {TColumnType::Integer, 0, 0};
  // Fractions need a precision of their own: without one the column would keep whole numbers.
  if (number) return {TColumnType::Float, 0, std::max(decimals, 1)};
  if (date) return {TColumnType::DateTime, 0, 0};
  return {TColumnType::Text, longest, 0};
}

// Trailing blanks are removed but leading ones become "_", so " Größe 1 " gives "_GROESSE_1".
// Different texts can give the same name; uniqueness is left to the caller.
QString TransliterateName(const QString& text) {
  QString source = text;
  while (!source.isEmpty() && source.back() == QLatin1Char(' ')) source.chop(1);
  QString result;
  for (const QChar c : source) {
    const char16_t u = c.unicode();
    if (u == ' ') result += QLatin1Char('_');
    else if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_')
      result += c.toUpper();
    else if (u == 196 || u == 228) result += QStringLiteral("AE");
    else if (u == 214 || u == 246) result += QStringLiteral("OE");
    else if (u == 220 || u == 252) result += QStringLiteral("UE");
    else if (u == 223) result += QStringLiteral("SS");
  }
  // The cut comes last because spelled-out umlauts lengthen the name.
  return result.left(30);
}

// ---- specification files ----

void WriteSpecification(const QString& path, const TSpecification& spec) {
  // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
  // leaves an existing specification as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw platform::EErrorMessage(
        QStringLiteral("The specification %1 cannot be written: %2").arg(path, file.errorString()));
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("Specification"));
  xml.writeAttribute(QStringLiteral("kind"), spec.kind);
  xml.writeAttribute(QStringLiteral("name"), spec.name);
  // QMap iterates in key order, so equal settings are written in the same order; the columns below
  // keep their list order.
  for (auto it = spec.values.begin(); it != spec.values.end(); ++it) {
    xml.writeStartElement(QStringLiteral("Value"));
    xml.writeAttribute(QStringLiteral("key"), it.key());
    xml.writeCharacters(it.value());
    xml.writeEndElement();
  }
  for (const QString& column : spec.columns) xml.writeTextElement(QStringLiteral("Column"), column);
  xml.writeEndElement();
  xml.writeEndDocument();
  if (!file.commit())
    throw platform::EErrorMessage(
        QStringLiteral("The specification %1 cannot be written: %2").arg(path, file.errorString()));
}

TSpecification ReadSpecification(const QString& path, const QString& kind) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw platform::EErrorMessage(
        QStringLiteral("The specification %1 cannot be read: %2").arg(path, file.errorString()));
  TSpecification spec;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("Specification")) {
      spec.kind = xml.attributes().value(QLatin1String("kind")).toString();
      spec.name = xml.attributes().value(QLatin1String("name")).toString();
    } else if (xml.name() == QLatin1String("Value")) {
      // The key must be taken before readElementText(), which moves the reader on to the end tag.
      // If a key occurs twice, the later value replaces the earlier one.
      const QString key = xml.attributes().value(QLatin1String("key")).toString();
      spec.values.insert(key, xml.readElementText());
    } else if (xml.name() == QLatin1String("Column")) {
      spec.columns << xml.readElementText();
    }
  }
  // A parse error also ends the loop, so it is checked here, before a partly filled result could
  // be returned. An empty file counts as an error, and an "import" file opened as "export" is
  // refused.
  if (xml.hasError() || spec.kind != kind)
    throw platform::EErrorMessage(QStringLiteral("%1 is no %2 specification.").arg(path, kind));
  return spec;
}

}  // namespace framework
