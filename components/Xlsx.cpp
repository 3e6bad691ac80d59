#include "components/Xlsx.h"

#include "platform/Exceptions.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <minizip/unzip.h>
#include <xlsxwriter.h>

namespace components {

namespace {

constexpr int kMaxCellText = 32767;  // the format's limit for one cell
constexpr int kMaxRows = 1048576;    // and for the rows of a sheet

[[noreturn]] void Fail(const QString& path, const QString& reason) {
  throw platform::EErrorMessage(QStringLiteral("The spreadsheet %1 cannot be written: %2").arg(path, reason));
}

// Sheet names: at most 31 characters, none of []:*?/\ .
QString SheetName(const QString& name) {
  QString cleaned = name;
  cleaned.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
  cleaned = cleaned.left(31).trimmed();
  return cleaned.isEmpty() ? QStringLiteral("Sheet1") : cleaned;
}

}  // namespace

struct TXlsxWriter::TImpl {
  QString path;
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* header = nullptr;
  lxw_format* bold = nullptr;
  QHash<QString, lxw_format*> dateFormats;
  int sheets = 0;

  lxw_worksheet* Sheet() {
    if (!sheet) sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) Fail(path, QStringLiteral("no sheet"));
    return sheet;
  }
  lxw_format* DateFormat(const QString& code) {
    if (lxw_format* known = dateFormats.value(code)) return known;
    lxw_format* format = workbook_add_format(workbook);
    format_set_num_format(format, code.toUtf8().constData());
    dateFormats.insert(code, format);
    return format;
  }
};

TXlsxWriter::TXlsxWriter(const QString& path) : m_impl(std::make_unique<TImpl>()) {
  m_impl->path = path;
  m_impl->workbook = workbook_new(QFile::encodeName(path).constData());
  if (!m_impl->workbook) Fail(path, QStringLiteral("the file cannot be created"));
  m_impl->header = workbook_add_format(m_impl->workbook);
  format_set_bold(m_impl->header);
  format_set_bg_color(m_impl->header, 0xD9D9D9);
  format_set_border(m_impl->header, LXW_BORDER_THIN);
  m_impl->bold = workbook_add_format(m_impl->workbook);
  format_set_bold(m_impl->bold);
}

TXlsxWriter::~TXlsxWriter() {
  // A workbook never saved is still closed, so its memory and temporary files are released.
  if (m_impl->workbook) workbook_close(m_impl->workbook);
}

void TXlsxWriter::AddSheet(const QString& name) {
  m_impl->sheet = workbook_add_worksheet(m_impl->workbook, SheetName(name).toUtf8().constData());
  if (!m_impl->sheet) {
    // A name taken already: the library names the sheet itself.
    m_impl->sheet = workbook_add_worksheet(m_impl->workbook, nullptr);
  }
  ++m_impl->sheets;
}

void TXlsxWriter::WriteHeader(int row, int column, const QString& text) {
  worksheet_write_string(m_impl->Sheet(), row, lxw_col_t(column), text.left(kMaxCellText).toUtf8().constData(),
                         m_impl->header);
}

void TXlsxWriter::WriteText(int row, int column, const QString& text, bool bold) {
  if (text.isEmpty()) return;
  worksheet_write_string(m_impl->Sheet(), row, lxw_col_t(column), text.left(kMaxCellText).toUtf8().constData(),
                         bold ? m_impl->bold : nullptr);
}

void TXlsxWriter::WriteValue(int row, int column, const QVariant& value, const QString& dateFormat) {
  if (value.isNull() || !value.isValid()) return;
  lxw_worksheet* sheet = m_impl->Sheet();
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: worksheet_write_number(sheet, row, lxw_col_t(column), value.toDouble(), nullptr); return;
    case QMetaType::Bool: worksheet_write_boolean(sheet, row, lxw_col_t(column), value.toBool(), nullptr); return;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: {
      const QDateTime stamp = value.typeId() == QMetaType::QDate   ? value.toDate().startOfDay()
                              : value.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 31), value.toTime())
                                                                   : value.toDateTime();
      lxw_datetime when{stamp.date().year(),   stamp.date().month(),
                        stamp.date().day(),    stamp.time().hour(),
                        stamp.time().minute(), stamp.time().second() + stamp.time().msec() / 1000.0};
      const QString code = !dateFormat.isEmpty()                ? dateFormat
                           : value.typeId() == QMetaType::QDate ? QStringLiteral("dd.mm.yyyy")
                           : value.typeId() == QMetaType::QTime ? QStringLiteral("hh:mm:ss")
                                                                : QStringLiteral("dd.mm.yyyy hh:mm:ss");
      worksheet_write_datetime(sheet, row, lxw_col_t(column), &when, m_impl->DateFormat(code));
      return;
    }
    default: WriteText(row, column, value.toString());
  }
}

void TXlsxWriter::SetColumnWidth(int column, double characters) {
  worksheet_set_column(m_impl->Sheet(), lxw_col_t(column), lxw_col_t(column), characters, nullptr);
}

void TXlsxWriter::Save() {
  m_impl->Sheet();  // a workbook needs one sheet
  lxw_workbook* workbook = std::exchange(m_impl->workbook, nullptr);
  const lxw_error error = workbook_close(workbook);
  if (error != LXW_NO_ERROR) Fail(m_impl->path, QString::fromUtf8(lxw_strerror(error)));
}

// ---- reading ----

namespace {

// One part of the package, read whole; empty when the package has no such part.
class TPackage {
public:
  explicit TPackage(const QString& path) : m_path(path), m_zip(unzOpen64(QFile::encodeName(path).constData())) {
    if (!m_zip) throw platform::EErrorMessage(QStringLiteral("%1 is no XLSX workbook.").arg(path));
  }
  ~TPackage() { unzClose(m_zip); }
  TPackage(const TPackage&) = delete;
  TPackage& operator=(const TPackage&) = delete;

  QByteArray Part(const QString& name) {
    if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK) return {};
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
      throw platform::EErrorMessage(QStringLiteral("%1 cannot be read.").arg(m_path));
    QByteArray data;
    char buffer[65536];
    int read = 0;
    while ((read = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) data.append(buffer, read);
    unzCloseCurrentFile(m_zip);
    if (read < 0) throw platform::EErrorMessage(QStringLiteral("%1 cannot be read.").arg(m_path));
    return data;
  }

private:
  QString m_path;
  unzFile m_zip;
};

QStringList SharedStrings(const QByteArray& xml) {
  QStringList strings;
  QXmlStreamReader reader(xml);
  QString current;
  bool inItem = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String("si")) {
      inItem = true;
      current.clear();
    } else if (reader.isEndElement() && reader.name() == QLatin1String("si")) {
      inItem = false;
      strings << current;
    } else if (inItem && reader.isStartElement() && reader.name() == QLatin1String("t")) {
      current += reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
  }
  return strings;
}

bool IsDateFormatCode(const QString& code) {
  QString plain = code;
  plain.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.")));
  return plain.contains(QRegularExpression(QStringLiteral("[dDyY]|[hH]")));
}

// For every cell style index: whether it shows a date (built-in formats 14 to 22 and 45 to 47,
// or a custom code with day, year or hour parts).
QList<bool> DateStyles(const QByteArray& xml) {
  QHash<int, bool> customDate;
  QList<bool> styles;
  QXmlStreamReader reader(xml);
  bool inCellXfs = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement() && !reader.isEndElement()) continue;
    const auto name = reader.name();
    if (reader.isStartElement() && name == QLatin1String("numFmt")) {
      customDate.insert(reader.attributes().value(QLatin1String("numFmtId")).toInt(),
                        IsDateFormatCode(reader.attributes().value(QLatin1String("formatCode")).toString()));
    } else if (name == QLatin1String("cellXfs")) {
      inCellXfs = reader.isStartElement();
    } else if (inCellXfs && reader.isStartElement() && name == QLatin1String("xf")) {
      const int id = reader.attributes().value(QLatin1String("numFmtId")).toInt();
      styles << (customDate.contains(id) ? customDate.value(id) : (id >= 14 && id <= 22) || (id >= 45 && id <= 47));
    }
  }
  return styles;
}

int ColumnOf(const QString& reference) {
  int column = 0;
  for (const QChar c : reference) {
    if (!c.isLetter()) break;
    column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
  }
  return column - 1;
}

QString SerialDateText(double serial) {
  const qint64 ms = qRound64(serial * 86400000.0);
  const QDateTime stamp = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(ms);
  return stamp.time() == QTime(0, 0) ? stamp.toString(QStringLiteral("dd.MM.yyyy"))
                                     : stamp.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// The part name of the workbook's first sheet.
QString FirstSheetPart(TPackage& package) {
  QString relationId;
  QXmlStreamReader workbook(package.Part(QStringLiteral("xl/workbook.xml")));
  while (!workbook.atEnd() && relationId.isEmpty()) {
    workbook.readNext();
    if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet")) {
      for (const QXmlStreamAttribute& attribute : workbook.attributes())
        if (attribute.name() == QLatin1String("id")) relationId = attribute.value().toString();
    }
  }
  QXmlStreamReader rels(package.Part(QStringLiteral("xl/_rels/workbook.xml.rels")));
  while (!rels.atEnd()) {
    rels.readNext();
    if (rels.isStartElement() && rels.name() == QLatin1String("Relationship") &&
        rels.attributes().value(QLatin1String("Id")) == relationId) {
      QString target = rels.attributes().value(QLatin1String("Target")).toString();
      return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    }
  }
  return QStringLiteral("xl/worksheets/sheet1.xml");
}

}  // namespace

QList<QStringList> ReadXlsxFirstSheet(const QString& path) {
  if (!QFileInfo(path).isFile()) throw platform::EErrorMessage(QStringLiteral("The file %1 does not exist.").arg(path));
  TPackage package(path);
  const QStringList strings = SharedStrings(package.Part(QStringLiteral("xl/sharedStrings.xml")));
  const QList<bool> dateStyles = DateStyles(package.Part(QStringLiteral("xl/styles.xml")));
  const QByteArray sheet = package.Part(FirstSheetPart(package));
  if (sheet.isEmpty()) throw platform::EErrorMessage(QStringLiteral("%1 is no XLSX workbook.").arg(path));
  QList<QStringList> rows;
  QXmlStreamReader reader(sheet);
  QStringList* row = nullptr;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String("row")) {
      // Rows carry their number; a gap stands for empty rows.
      const int number = reader.attributes().value(QLatin1String("r")).toInt();
      const int wanted = number > int(rows.size()) ? std::min(number, kMaxRows) : int(rows.size()) + 1;
      while (rows.size() < wanted) rows.append(QStringList());
      row = &rows.last();
    } else if (row && reader.isStartElement() && reader.name() == QLatin1String("c")) {
      const QXmlStreamAttributes attributes = reader.attributes();
      const int column = ColumnOf(attributes.value(QLatin1String("r")).toString());
      const QString type = attributes.value(QLatin1String("t")).toString();
      const int style = attributes.value(QLatin1String("s")).toInt();
      QString value;
      while (!(reader.isEndElement() && reader.name() == QLatin1String("c")) && !reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && (reader.name() == QLatin1String("v") || reader.name() == QLatin1String("t")))
          value += reader.readElementText(QXmlStreamReader::IncludeChildElements);
      }
      if (type == QLatin1String("s")) value = strings.value(value.toInt());
      else if (type == QLatin1String("b"))
        value = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      else if (type.isEmpty() && style < dateStyles.size() && dateStyles[style] && !value.isEmpty())
        value = SerialDateText(value.toDouble());
      if (column < 0 || column > 16383) continue;
      while (row->size() <= column) row->append(QString());
      (*row)[column] = value;
    }
  }
  if (reader.hasError())
    throw platform::EErrorMessage(QStringLiteral("%1 is no XLSX workbook: %2").arg(path, reader.errorString()));
  return rows;
}

}  // namespace components
