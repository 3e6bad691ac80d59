#pragma once
// The file formats of data export and import (CSV, text, HTML, XML, XLSX): a table of columns
// and values written to a file, a file read back as a table of texts, the column types an
// import derives from the texts, and the specification files that keep a wizard's settings.
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace dataaccess {
class DataSet;
}

namespace framework {

enum class TExchangeFormat { Csv, Text, Html, Xml, Xlsx };
const QList<TExchangeFormat>& ExchangeFormats();
QString FormatCaption(TExchangeFormat format);
QString FormatExtension(TExchangeFormat format);
// The format of a file name by its extension; CSV for anything unknown.
TExchangeFormat FormatOfFile(const QString& fileName);
QString FormatKey(TExchangeFormat format);
TExchangeFormat FormatOfKey(const QString& key);

// What a column holds, as an export writes it and as an import creates it.
enum class TColumnType { Text, Integer, Float, DateTime, Date, Time, Boolean, Binary, Memo };

struct TExchangeColumn {
  QString name;   // the field name
  QString title;  // the caption written in the header
  TColumnType type = TColumnType::Text;
  Qt::Alignment alignment = Qt::AlignLeft;
  int width = 0;      // characters
  int precision = 0;  // decimals of a floating-point column
  bool selected = true;
};

// Rows to write: `rowCount` rows whose cell values `value(row, column)` gives (column indexes
// into `columns`).
struct TExchangeTable {
  QList<TExchangeColumn> columns;
  int rowCount = 0;
  std::function<QVariant(int row, int column)> value;
};

struct TWriteOptions {
  bool header = true;
  QChar delimiter = QLatin1Char(';');  // CSV
  QString sheetName = QStringLiteral("Sheet1");
  QString title;  // HTML page title
};

// The columns and rows of a data set's visible fields, from its first row to its end.
TExchangeTable TableOfDataSet(dataaccess::DataSet& data);
// The column type of a field.
TColumnType ColumnTypeOfField(const dataaccess::DataSet& data, int field);

// The text of a value in text formats: dates as "dd.mm.yyyy hh:nn:ss" (a date without time
// as "dd.mm.yyyy"), numbers in C locale, binary data as hexadecimal.
QString ExchangeText(const QVariant& value);
// A date as the text formats write it ("dd.mm.yyyy" with or without "hh:nn" or "hh:nn:ss") or
// in ISO form; invalid for any other text.
QDateTime ParseExchangeDate(const QString& text);

// Writes the selected columns of `table` to `path` in `format`; returns the rows written.
// Raises EErrorMessage when the file cannot be written.
int WriteTable(TExchangeFormat format, const QString& path, const TExchangeTable& table, const TWriteOptions& options);

// A file read as texts: the header (field names) and the rows, each as long as the header.
struct TReadTable {
  QStringList names;
  QList<QStringList> rows;
};
struct TReadOptions {
  bool header = true;  // the first row holds the field names (CSV, text, XLSX)
  QChar delimiter = QLatin1Char(';');
};
TReadTable ReadTable(TExchangeFormat format, const QString& path, const TReadOptions& options);

// The column an import creates for the texts of source column `column`: integer, float (with
// the most decimals as precision), date-time or text (with the longest text as size; 0 when
// every value is empty).
struct TImportColumnType {
  TColumnType type = TColumnType::Text;
  int size = 0;
  int precision = 0;
};
TImportColumnType DeriveColumnType(const TReadTable& table, int column);

// The text as an identifier: blanks become "_", digits, letters A-Z and "_" are kept in upper
// case, umlauts and sharp s are spelled out, anything else is dropped; at most 30 characters.
QString TransliterateName(const QString& text);

// The settings of a wizard kept in a specification file: plain key and value pairs plus the
// per-column lists.
struct TSpecification {
  QString kind;  // "export" or "import"
  QString name;
  QMap<QString, QString> values;
  QStringList columns;  // export: the selected field names; import: "target=source" mappings
};
void WriteSpecification(const QString& path, const TSpecification& spec);
TSpecification ReadSpecification(const QString& path, const QString& kind);

}  // namespace framework
