// The writers and readers of the exchange formats.
#include "framework/transfer/DataExchange.h"
#include "components/Xlsx.h"
#include "platform/Exceptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace framework {

namespace {

// Serves both failure points of WriteTable, the open and the commit. It always throws, so callers
// need no return after it.
[[noreturn]] void WriteFailed(const QString& path, const QString& reason) {
  throw platform::EErrorMessage(QStringLiteral("The file %1 cannot be written: %2").arg(path, reason));
}

// Returns positions in table.columns, not a shortened numbering, because the same number is passed
// to table.value as the column. With flags off, on, on the result is 1, 2. All the writers go
// through this list, so titles and values stay in step.
QList<int> SelectedColumns(const TExchangeTable& table) {
  QList<int> selected;
  for (int i = 0; i < table.columns.size(); ++i)
    if (table.columns[i].selected) selected << i;
  return selected;
}

// Quotes only where the text would otherwise break the row apart: on the delimiter, a quote or a
// line break. Inner quotes are doubled, so a"b becomes "a""b", which SplitDelimited turns back
// into a"b.
QString CsvField(const QString& text, QChar delimiter) {
  if (!text.contains(delimiter) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
      !text.contains(QLatin1Char('\r')))
    return text;
  return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Tabs and line breaks inside a cell of the tab-separated text become blanks.
QString TabField(const QString& text) {
  // A whole run of tabs and breaks becomes one blank, so a CRLF inside a cell gives one blank and
  // not two. This format has no quoting, and ReadTable reads it with quotes switched off, so a tab
  // left in a cell would shift the columns after it.
  static const QRegularExpression breaks(QStringLiteral("[\t\r\n]+"));
  return QString(text).replace(breaks, QStringLiteral(" "));
}

// Decides which string values WriteXlsx may turn into numbers. Other column types are left out, so
// a code such as 007 in a text column keeps its zeros.
bool IsNumeric(TColumnType type) { return type == TColumnType::Integer || type == TColumnType::Float; }

void WriteDelimited(QTextStream& out, const TExchangeTable& table, const TWriteOptions& options, bool csv) {
  const QList<int> columns = SelectedColumns(table);
  // Titles and values both pass through here, so a caption holding the delimiter is quoted like
  // any cell. The line end is written out as CRLF because the file is not opened in text mode and
  // nothing translates it.
  const auto line = [&](const QStringList& cells) {
    QStringList fields;
    for (const QString& cell : cells) fields << (csv ? CsvField(cell, options.delimiter) : TabField(cell));
    out << fields.join(csv ? QString(options.delimiter) : QStringLiteral("\t")) << "\r\n";
  };
  if (options.header) {
    QStringList titles;
    for (int c : columns) titles << table.columns[c].title;
    line(titles);
  }
  for (int row = 0; row < table.rowCount; ++row) {
    QStringList cells;
    for (int c : columns) cells << ExchangeText(table.value(row, c));
    line(cells);
  }
}

void WriteHtml(QTextStream& out, const TExchangeTable& table, const TWriteOptions& options) {
  const QList<int> columns = SelectedColumns(table);
  // Everything that comes from the table or the options is escaped before it enters the markup. A
  // value like a<b would otherwise be read as a tag and be stripped by HtmlCellText on import.
  out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << options.title.toHtmlEscaped()
      << "</title>\n</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n";
  if (options.header) {
    out << "<tr>";
    for (int c : columns) out << "<th>" << table.columns[c].title.toHtmlEscaped() << "</th>";
    out << "</tr>\n";
  }
  for (int row = 0; row < table.rowCount; ++row) {
    out << "<tr>";
    for (int c : columns) {
      // The alignment is a set of flags, so the right bit is tested by itself; a vertical flag set
      // beside it does not matter.
      const bool right = table.columns[c].alignment & Qt::AlignRight;
      out << (right ? "<td align=\"right\">" : "<td>") << ExchangeText(table.value(row, c)).toHtmlEscaped() << "</td>";
    }
    out << "</tr>\n";
  }
  out << "</table>\n</body>\n</html>\n";
}

// Values carry no field name: the n-th Value of a Row belongs to the n-th Field. Both loops must
// therefore run over the same column list, and a null still needs its own element to hold its
// place.
void WriteXml(QIODevice& device, const TExchangeTable& table) {
  const QList<int> columns = SelectedColumns(table);
  QXmlStreamWriter xml(&device);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("DataSet"));
  xml.writeStartElement(QStringLiteral("Fields"));
  for (int c : columns) {
    xml.writeStartElement(QStringLiteral("Field"));
    xml.writeAttribute(QStringLiteral("name"), table.columns[c].name);
    xml.writeAttribute(QStringLiteral("caption"), table.columns[c].name);
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Rows"));
  for (int row = 0; row < table.rowCount; ++row) {
    xml.writeStartElement(QStringLiteral("Row"));
    for (int c : columns) {
      const QVariant value = table.value(row, c);
      xml.writeStartElement(QStringLiteral("Value"));
      // The attribute tells a null from an empty string for whoever reads the file. ReadXml does
      // not look at it and takes both as empty text.
      if (value.isNull()) xml.writeAttribute(QStringLiteral("null"), QStringLiteral("true"));
      else xml.writeCharacters(ExchangeText(value));
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
}

// Two column numbers are in play: i is the place in the sheet, without gaps, and columns[i] is the
// place in the table. Mixing them up goes unnoticed until a column is left out.
void WriteXlsx(const QString& path, const TExchangeTable& table, const TWriteOptions& options) {
  const QList<int> columns = SelectedColumns(table);
  components::TXlsxWriter book(path);
  book.AddSheet(options.sheetName);
  int row = 0;
  if (options.header) {
    for (int i = 0; i < columns.size(); ++i) book.WriteHeader(0, i, table.columns[columns[i]].title);
    row = 1;
  }
  // The width is the larger of the column's width and its title length, plus 2, kept within 8 to
  // 60. Width 10 with a 4-letter title gives 12, width 3 with a 2-letter title gives 8, and width
  // 100 gives 60.
  for (int i = 0; i < columns.size(); ++i)
    book.SetColumnWidth(
        i,
        std::clamp(std::max(table.columns[columns[i]].width, int(table.columns[columns[i]].title.size())) + 2, 8, 60));
  // r counts table rows and row counts sheet rows. With a header the sheet runs one ahead, so
  // record 0 lands in row 1.
  for (int r = 0; r < table.rowCount; ++r, ++row) {
    for (int i = 0; i < columns.size(); ++i) {
      const TExchangeColumn& column = table.columns[columns[i]];
      QVariant value = table.value(r, columns[i]);
      // Exact decimals come as text; the sheet takes them as numbers.
      if (IsNumeric(column.type) && value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        if (ok) value = number;
      }
      // Binary data goes into the sheet in its text form. Nulls are passed on as nulls, so they
      // are not turned into text here.
      if (column.type == TColumnType::Binary && !value.isNull()) value = ExchangeText(value);
      book.WriteValue(row, i, value);
    }
  }
  book.Save();
}

// ---- reading ----

QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw platform::EErrorMessage(QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString()));
  const QByteArray bytes = file.readAll();
  QString text = QString::fromUtf8(bytes);
  // A byte order mark left at the start would become part of the first field name, and that column
  // would no longer be found by its name.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

// Splits delimited text into rows of fields; fields between double quotes may hold delimiters,
// doubled quotes and line breaks.
QList<QStringList> SplitDelimited(const QString& text, QChar delimiter, bool quotes) {
  // A scan with one character of lookahead. quoted says that delimiters and breaks are plain text
  // for now. rowHasData tells a blank line, which is dropped, from a row whose fields are all
  // empty: the line ";" gives two empty fields.
  QList<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false, rowHasData = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // Inside quotes, two quotes stand for one and the second is skipped; a single one closes the
      // field. For "a""b";c the field grows to a"b, the next quote closes it and the delimiter
      // stores it. If the closing quote never comes, the rest of the text belongs to this field.
      if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) field += c, ++i;
      else if (c == QLatin1Char('"')) quoted = false;
      else field += c;
      continue;
    }
    // A quote opens a quoted field only while the field is still empty, so the marks in 5" pipe
    // stay ordinary characters. rowHasData is set here too, so that a line holding just "" counts
    // as a row with one empty field.
    if (quotes && c == QLatin1Char('"') && field.isEmpty()) {
      quoted = rowHasData = true;
    } else if (c == delimiter) {
      row << field;
      field.clear();
      rowHasData = true;
    } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      // A delimiter stores the field before it, so the last field of a row is still pending at the
      // line break and is added here. The same is done after the loop for a text that ends without
      // a line break.
      if (rowHasData || !field.isEmpty()) rows << (row << field);
      row.clear();
      field.clear();
      rowHasData = false;
    } else {
      field += c;
      rowHasData = true;
    }
  }
  if (rowHasData || !field.isEmpty()) rows << (row << field);
  return rows;
}

QString HtmlCellText(QString html) {
  static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
  static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
  // Tags go before the entities are decoded. In the other order an escaped &lt;b&gt; would become
  // <b> and then be removed as a tag.
  html.remove(tags);
  QString result;
  qsizetype last = 0;
  // Copies the text between the matches and puts the decoded character in place of each one; last
  // marks where copying goes on. The optional x chooses the base, so &#65; and &#x41; both give A.
  for (auto it = numeric.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    result += html.mid(last, m.capturedStart() - last);
    result += QChar(char16_t(m.captured(2).toUInt(nullptr, m.captured(1).isEmpty() ? 10 : 16)));
    last = m.capturedEnd();
  }
  result += html.mid(last);
  result.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
  result.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  result.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  result.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  result.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
  // The ampersand comes last, so that &amp;lt; ends as the text &lt; and is not decoded a second
  // time to <.
  result.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return result.trimmed();
}

// The rows of the first table of an HTML page; a first row of header cells gives the names.
TReadTable ReadHtml(const QString& path) {
  const QString text = ReadText(path);
  static const QRegularExpression tableRe(
      QStringLiteral("<table\\b.*?</table>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression rowRe(
      QStringLiteral("<tr\\b[^>]*>(.*?)</tr>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression cellRe(
      QStringLiteral("<t([dh])\\b[^>]*>(.*?)</t[dh]>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch table = tableRe.match(text);
  if (!table.hasMatch()) throw platform::EErrorMessage(QStringLiteral("%1 holds no table.").arg(path));
  TReadTable result;
  for (auto rows = rowRe.globalMatch(table.captured(0)); rows.hasNext();) {
    const QString rowHtml = rows.next().captured(1);
    QStringList cells;
    bool header = true;
    for (auto it = cellRe.globalMatch(rowHtml); it.hasNext();) {
      const QRegularExpressionMatch cell = it.next();
      // One plain data cell is enough to make the row a data row, as in tables whose first column
      // alone is marked as headings.
      header = header && cell.captured(1).toLower() == QLatin1String("h");
      cells << HtmlCellText(cell.captured(2));
    }
    // Names are taken only while neither names nor rows exist, so a later row of heading cells is
    // kept as data.
    if (header && result.names.isEmpty() && result.rows.isEmpty() && !cells.isEmpty()) result.names = cells;
    else result.rows << cells;
  }
  return result;
}

TReadTable ReadXml(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw platform::EErrorMessage(QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString()));
  TReadTable result;
  QXmlStreamReader xml(&file);
  // Points at the row being filled and stays null until the first Row, so a Value before that is
  // ignored. Appending to result.rows can move the rows, which is why the pointer is taken anew
  // after each append.
  QStringList* row = nullptr;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("Field")) {
      result.names << xml.attributes().value(QLatin1String("name")).toString();
    } else if (xml.name() == QLatin1String("Row")) {
      result.rows << QStringList();
      row = &result.rows.last();
    } else if (row && xml.name() == QLatin1String("Value")) {
      *row << xml.readElementText();
    }
  }
  // Malformed XML ends the loop just as the end of the file does. Without this check, the rows
  // read up to the error would pass for the whole file.
  if (xml.hasError())
    throw platform::EErrorMessage(QStringLiteral("%1 is no data file: %2").arg(path, xml.errorString()));
  return result;
}

// The first row becomes the names (or numbered names), and every row as long as the names.
TReadTable WithNames(QList<QStringList> rows, bool header) {
  // The width is that of the widest row or of the names, whichever is larger. With names A, B and
  // a row of four fields the names become A, B, FIELD3, FIELD4; without a header they start at
  // FIELD1. Short rows are not filled up here but at the end of ReadTable.
  TReadTable table;
  if (header && !rows.isEmpty()) table.names = rows.takeFirst();
  int width = int(table.names.size());
  for (const QStringList& row : rows) width = std::max(width, int(row.size()));
  for (int i = int(table.names.size()); i < width; ++i) table.names << QStringLiteral("FIELD%1").arg(i + 1);
  table.rows = std::move(rows);
  return table;
}

}  // namespace

// The XLSX writer takes a path and saves by itself; the other formats share one QSaveFile. That
// class writes to a temporary file and replaces the target on commit, so an exception halfway
// leaves an existing file as it was.
int WriteTable(TExchangeFormat format, const QString& path, const TExchangeTable& table, const TWriteOptions& options) {
  if (format == TExchangeFormat::Xlsx) {
    WriteXlsx(path, table, options);
    return table.rowCount;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) WriteFailed(path, file.errorString());
  if (format == TExchangeFormat::Xml) {
    WriteXml(file, table);
  } else {
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    if (format == TExchangeFormat::Html) WriteHtml(out, table, options);
    else WriteDelimited(out, table, options, format == TExchangeFormat::Csv);
    // Text still in the stream's buffer has to reach the file before the commit, or the end of the
    // export would be missing.
    out.flush();
  }
  // QSaveFile remembers earlier write errors and refuses the commit, so a full disk during the
  // export is reported here.
  if (!file.commit()) WriteFailed(path, file.errorString());
  return table.rowCount;
}

TReadTable ReadTable(TExchangeFormat format, const QString& path, const TReadOptions& options) {
  TReadTable table;
  switch (format) {
    case TExchangeFormat::Csv:
      table = WithNames(SplitDelimited(ReadText(path), options.delimiter, true), options.header);
      break;
    case TExchangeFormat::Text:
      table = WithNames(SplitDelimited(ReadText(path), QLatin1Char('\t'), false), options.header);
      break;
    case TExchangeFormat::Html: {
      TReadTable html = ReadHtml(path);
      const bool named = !html.names.isEmpty();
      // ReadHtml has already taken the names out. They are put back as the first row so that
      // WithNames can take them again and add names for wider rows. Heading cells count as names
      // whatever options.header says; that option decides only when there are none.
      if (named) html.rows.prepend(html.names);
      table = WithNames(html.rows, named || options.header);
      break;
    }
    // XML skips WithNames because its Field elements bring the names, so options.header has no
    // effect on it.
    case TExchangeFormat::Xml: table = ReadXml(path); break;
    case TExchangeFormat::Xlsx: table = WithNames(components::ReadXlsxFirstSheet(path), options.header); break;
  }
  // Fills short rows with empty strings, so callers can index a row with any position in names.
  for (QStringList& row : table.rows)
    while (row.size() < table.names.size()) row << QString();
  return table;
}

}  // namespace framework
