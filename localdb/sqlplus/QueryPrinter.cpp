#include "localdb/sqlplus/QueryPrinter.h"

#include <algorithm>
#include <cstdio>

#include "localdb/oci/Convert.h"
#include "localdb/sqlplus/ColumnFormats.h"
#include "localdb/sqlplus/Console.h"
#include "localdb/sqlplus/Settings.h"
#include "localdb/sqlplus/Substitution.h"
#include "localdb/values/DateFormat.h"
#include "localdb/values/NumberFormat.h"
#include "localdb/values/Utf8.h"

namespace localdb::sqlplus {

namespace {

bool IsNumeric(OraType type) {
  return type == OraType::Number || type == OraType::BinaryFloat || type == OraType::BinaryDouble;
}

std::string Pad(const std::string& text, size_t width, bool right) {
  const size_t length = CharacterCount(text);
  if (length >= width) return text;
  const std::string blanks(width - length, ' ');
  return right ? blanks + text : text + blanks;
}

// The first width characters of text.
std::string Cut(const std::string& text, size_t width) {
  const std::vector<size_t> starts = CharacterStarts(text);  // ends with text.size()
  return starts.size() <= width + 1 ? text : text.substr(0, starts[width]);
}

void TrimRight(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

// The width of a date or timestamp text in the session's format.
size_t DateWidth(const std::string& format, const NlsSettings& nls) {
  DateTime sample{};
  sample.year = 2000;
  sample.month = 9;
  sample.day = 28;
  sample.hour = 23;
  sample.minute = 59;
  sample.second = 59;
  try {
    return CharacterCount(FormatDateTime(sample, format, nls));
  } catch (const std::exception&) {
    return format.size();
  }
}

size_t DefaultWidth(const ColumnType& type, const Settings& settings, const NlsSettings& nls) {
  switch (type.type) {
    case OraType::Number:
    case OraType::BinaryFloat:
    case OraType::BinaryDouble: return static_cast<size_t>(settings.numWidth);
    case OraType::Date: return DateWidth(nls.dateFormat, nls);
    case OraType::Timestamp: return DateWidth(nls.timestampFormat, nls);
    case OraType::Raw: return static_cast<size_t>(std::max(type.size, 1)) * 2;
    case OraType::Long:
    case OraType::LongRaw:
    case OraType::Clob:
    case OraType::NClob:
    case OraType::Blob: return 80;
    case OraType::RowId: return 18;
    case OraType::IntervalYearToMonth:
    case OraType::IntervalDayToSecond: return 30;
    default: return static_cast<size_t>(std::max(type.charLength > 0 ? type.charLength : type.size, 1));
  }
}

// The width a format gives: "A20" 20 characters; a number format its length and the sign.
std::optional<size_t> FormatWidth(const std::string& format, bool numeric) {
  if (format.empty()) return std::nullopt;
  if (format[0] == 'A') {
    const int n = std::atoi(format.c_str() + 1);
    return n > 0 ? std::optional<size_t>(static_cast<size_t>(n)) : std::nullopt;
  }
  return numeric ? std::optional<size_t>(format.size() + 1) : std::nullopt;
}

std::vector<std::string> SplitHeading(const std::string& heading) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t bar; (bar = heading.find('|', start)) != std::string::npos; start = bar + 1)
    lines.push_back(heading.substr(start, bar - start));
  lines.push_back(heading.substr(start));
  return lines;
}

// Rounds a positional number text to `decimals` digits after its point, half away from zero.
std::string RoundText(const std::string& text, size_t decimals) {
  const size_t point = text.find('.');
  if (point == std::string::npos || text.size() - point - 1 <= decimals) return text;
  std::string kept = text.substr(0, point + 1 + decimals);
  if (text[point + 1 + decimals] >= '5') {
    size_t i = kept.size();
    bool carry = true;
    while (carry && i-- > 0) {
      if (kept[i] == '.' || kept[i] == '-') continue;
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        carry = false;
      }
    }
    if (carry) kept.insert(kept[0] == '-' ? 1 : 0, "1");
  }
  while (kept.back() == '0' && kept.find('.') != std::string::npos) kept.pop_back();
  if (kept.back() == '.') kept.pop_back();
  if (kept.empty() || kept == "-") kept = "0";
  return kept;
}

}  // namespace

std::string FitNumber(const std::string& text, double value, size_t width) {
  if (text.size() <= width) return text;
  const size_t point = text.find('.');
  const size_t whole = point == std::string::npos ? text.size() : point;
  // Decimals are rounded away to fit, as long as a digit of the value is left (a number the server
  // wrote with an exponent, or one that would round to 0, is shown with an exponent instead).
  if (point != std::string::npos && whole + 1 < width && text.find('E') == std::string::npos) {
    const std::string rounded = RoundText(text, width - whole - 1);
    if (rounded.size() <= width && (value == 0 || (rounded != "0" && rounded != "-0"))) return rounded;
  }
  for (int digits = static_cast<int>(width); digits >= 0; --digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*E", digits, value);
    if (std::string(buffer).size() <= width) return buffer;
  }
  return std::string(width, '#');
}

QueryPrinter::QueryPrinter(const std::vector<ColumnDescription>& columns, const Settings& settings,
                           const ColumnFormats& formats, const NlsSettings& nls)
    : columns_(columns), settings_(settings), nls_(nls) {
  for (size_t i = 0; i < columns.size(); ++i) {
    const ColumnDescription& column = columns[i];
    const ColumnFormat* format = formats.Find(column.name);
    if (format && !format->newValue.empty()) newValues_.emplace_back(i, format->newValue);
    if (format && format->noPrint) continue;
    Shown shown;
    shown.index = i;
    shown.right = IsNumeric(column.type.type);
    shown.format = format ? format->format : std::string();
    shown.heading = SplitHeading(format && format->heading ? *format->heading : column.name);
    const std::optional<size_t> formatWidth = FormatWidth(shown.format, shown.right);
    size_t headingWidth = 0;
    for (const std::string& line : shown.heading) headingWidth = std::max(headingWidth, CharacterCount(line));
    if (shown.right) {
      // Numbers never cut their heading.
      shown.width = std::max(formatWidth.value_or(DefaultWidth(column.type, settings, nls)), headingWidth);
    } else {
      shown.width = formatWidth.value_or(DefaultWidth(column.type, settings, nls));
      for (std::string& line : shown.heading) line = Cut(line, shown.width);
    }
    shown_.push_back(std::move(shown));
  }
}

std::string QueryPrinter::DisplayText(size_t index, const Value& value) const {
  return oci::DisplayText(value, columns_[index].type, nls_);
}

std::vector<std::string> QueryPrinter::CellLines(const Shown& column, const Value& value) const {
  if (value.IsNull()) return {""};
  if (column.right) {
    if (!column.format.empty() && column.format[0] != 'A')
      return {FormatNumberWith(value.ToNumber(), column.format, nls_)};
    return {FitNumber(DisplayText(column.index, value), value.AsDouble(), column.width)};
  }
  const std::string text = DisplayText(column.index, value);
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::vector<size_t> starts = CharacterStarts(piece);  // ends with piece.size()
    const size_t characters = starts.size() - 1;
    if (characters == 0) lines.emplace_back();
    for (size_t at = 0; at < characters; at += column.width) {
      const size_t from = starts[at];
      const size_t to = starts[std::min(at + column.width, characters)];
      lines.push_back(piece.substr(from, to - from));
    }
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

std::vector<std::vector<const QueryPrinter::Shown*>> QueryPrinter::Bands() const {
  std::vector<std::vector<const Shown*>> bands;
  size_t used = 0;
  for (const Shown& column : shown_) {
    if (bands.empty() || used + 1 + column.width > static_cast<size_t>(settings_.lineSize)) {
      bands.emplace_back();
      used = column.width;
    } else {
      used += 1 + column.width;
    }
    bands.back().push_back(&column);
  }
  return bands;
}

std::vector<std::string> QueryPrinter::HeadingLines() const {
  std::vector<std::string> lines;
  for (const auto& band : Bands()) {
    size_t height = 0;
    for (const Shown* column : band) height = std::max(height, column->heading.size());
    for (size_t h = 0; h < height; ++h) {
      std::string line;
      for (size_t c = 0; c < band.size(); ++c) {
        const std::string& text = h < band[c]->heading.size() ? band[c]->heading[h] : std::string();
        line += (c ? " " : "") + Pad(text, band[c]->width, band[c]->right);
      }
      TrimRight(line);
      lines.push_back(line);
    }
    std::string underline;
    for (size_t c = 0; c < band.size(); ++c) underline += (c ? " " : "") + std::string(band[c]->width, '-');
    lines.push_back(underline);
  }
  return lines;
}

std::vector<std::string> QueryPrinter::RowLines(const std::vector<Value>& row) const {
  std::vector<std::string> lines;
  for (const auto& band : Bands()) {
    std::vector<std::vector<std::string>> cells;
    size_t height = 1;
    for (const Shown* column : band) {
      cells.push_back(CellLines(*column, row[column->index]));
      height = std::max(height, cells.back().size());
    }
    for (size_t h = 0; h < height; ++h) {
      std::string line;
      for (size_t c = 0; c < band.size(); ++c)
        line += (c ? " " : "") + Pad(h < cells[c].size() ? cells[c][h] : std::string(), band[c]->width, band[c]->right);
      TrimRight(line);
      lines.push_back(line);
    }
  }
  return lines;
}

int64_t QueryPrinter::Print(RowCursor& cursor, Console& console, SubstitutionVariables& variables) {
  const bool paged = settings_.pageSize > 0;
  const std::vector<std::string> heading = settings_.heading ? HeadingLines() : std::vector<std::string>();
  const size_t pageSize = static_cast<size_t>(settings_.pageSize);
  size_t onPage = 0;
  int64_t count = 0;
  std::vector<Value> row;
  std::vector<Value> last;
  std::string text;
  while (cursor.Next(row)) {
    const std::vector<std::string> lines = RowLines(row);
    if (paged && (count == 0 || onPage + lines.size() > pageSize)) {
      text += "\n";
      for (const std::string& line : heading) text += line + "\n";
      onPage = 1 + heading.size();
    }
    for (const std::string& line : lines) text += line + "\n";
    onPage += lines.size();
    ++count;
    last = row;
    if (text.size() > 65536) {
      console.Print(text);
      text.clear();
    }
  }
  console.Print(text);
  // Without rows a variable keeps its value; one not yet defined is defined empty.
  for (const auto& [index, variable] : newValues_) {
    if (count > 0) variables.Define(variable, last[index].IsNull() ? std::string() : DisplayText(index, last[index]));
    else if (!variables.Find(variable)) variables.Define(variable, std::string());
  }
  return count;
}

}  // namespace localdb::sqlplus
