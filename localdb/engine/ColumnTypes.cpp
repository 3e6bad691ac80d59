#include "localdb/engine/ColumnTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace localdb {

namespace {

struct Parsed {
  std::string name;            // upper-case words joined by one blank
  std::vector<int> arguments;  // numbers inside the parentheses
  bool charUnit = false;       // "CHAR" after the length
};

std::optional<Parsed> Split(std::string_view text) {
  Parsed parsed;
  size_t i = 0;
  std::string word;
  auto flush = [&] {
    if (word.empty()) return;
    if (!parsed.name.empty()) parsed.name += ' ';
    parsed.name += word;
    word.clear();
  };
  for (; i < text.size() && text[i] != '('; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isspace(c)) flush();
    else word += static_cast<char>(std::toupper(c));
  }
  flush();
  if (i < text.size()) {
    const size_t close = text.find(')', i);
    if (close == std::string_view::npos) return std::nullopt;
    std::string inner(text.substr(i + 1, close - i - 1));
    const char* p = inner.c_str();
    while (*p) {
      while (*p == ' ' || *p == ',') ++p;
      if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-') {
        char* end = nullptr;
        parsed.arguments.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        p = end;
      } else if (*p) {
        std::string unit;
        while (*p && std::isalpha(static_cast<unsigned char>(*p))) unit += static_cast<char>(std::toupper(*p++));
        if (unit == "CHAR") parsed.charUnit = true;
        else if (unit != "BYTE") return std::nullopt;
      }
    }
  }
  return parsed;
}

int Arg(const Parsed& p, size_t index, int fallback) {
  return index < p.arguments.size() ? p.arguments[index] : fallback;
}

ColumnType Character(OraType type, const Parsed& p, int fallback, int bytesPerChar) {
  ColumnType t;
  t.type = type;
  t.charLength = Arg(p, 0, fallback);
  t.charUsed = p.charUnit || bytesPerChar > 1;
  t.size = t.charLength * (p.charUnit ? 4 : bytesPerChar);
  return t;
}

ColumnType Simple(OraType type, int size) {
  ColumnType t;
  t.type = type;
  t.size = size;
  return t;
}

// "INTERVAL YEAR(p) TO MONTH", "INTERVAL DAY(p) TO SECOND(s)" as the dictionary writes them, or
// "INTERVAL_DAY_TO_SECOND(p,s)" as the SQLite column is declared; precisions default to 2 and 6.
std::optional<ColumnType> IntervalType(std::string_view text) {
  std::string words, lastWord;
  std::optional<int> leading, fraction;
  std::vector<int> listed;  // numbers of the SQLite form, in order
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalpha(c) || c == '_') {
      lastWord.clear();
      while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        lastWord += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
      words += (words.empty() ? "" : " ") + lastWord;
    } else if (std::isdigit(c)) {
      int n = 0;
      for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        n = std::min(n * 10 + (text[i] - '0'), 1000);
      if (lastWord == "DAY" || lastWord == "YEAR") leading = n;
      else if (lastWord == "SECOND") fraction = n;
      else listed.push_back(n);
    } else {
      ++i;
    }
  }
  std::replace(words.begin(), words.end(), '_', ' ');
  const bool yearToMonth = words == "INTERVAL YEAR TO MONTH";
  if (!yearToMonth && words != "INTERVAL DAY TO SECOND") return std::nullopt;
  if (!listed.empty()) leading = listed[0];
  if (listed.size() > 1) fraction = listed[1];
  ColumnType t =
      Simple(yearToMonth ? OraType::IntervalYearToMonth : OraType::IntervalDayToSecond, yearToMonth ? 5 : 11);
  t.precision = leading.value_or(2);
  t.scale = yearToMonth ? 0 : fraction.value_or(6);
  return t;
}

}  // namespace

std::optional<ColumnType> ParseColumnType(std::string_view text) {
  if (std::optional<ColumnType> interval = IntervalType(text)) return interval;
  const std::optional<Parsed> parsed = Split(text);
  if (!parsed) return std::nullopt;
  const Parsed& p = *parsed;
  const std::string& n = p.name;
  if (n == "VARCHAR2" || n == "VARCHAR") return Character(OraType::Varchar2, p, 1, 1);
  if (n == "NVARCHAR2") return Character(OraType::NVarchar2, p, 1, 2);
  if (n == "CHAR" || n == "CHARACTER") return Character(OraType::Char, p, 1, 1);
  if (n == "NCHAR") return Character(OraType::NChar, p, 1, 2);
  if (n == "NUMBER" || n == "NUMERIC" || n == "DECIMAL" || n == "INTEGER" || n == "INT" || n == "SMALLINT" ||
      n == "FLOAT") {
    ColumnType t = Simple(OraType::Number, 22);
    if (n == "NUMBER" || n == "NUMERIC" || n == "DECIMAL") {
      t.precision = Arg(p, 0, 0);
      t.scale = p.arguments.empty() ? -127 : Arg(p, 1, 0);
    } else if (n == "FLOAT") {
      t.precision = Arg(p, 0, 126);
    } else {
      t.precision = 38;
      t.scale = 0;
    }
    return t;
  }
  if (n == "BINARY_FLOAT") return Simple(OraType::BinaryFloat, 4);
  if (n == "BINARY_DOUBLE") return Simple(OraType::BinaryDouble, 8);
  if (n == "DATE") return Simple(OraType::Date, 7);
  if (n.rfind("TIMESTAMP", 0) == 0) {
    ColumnType t = Simple(OraType::Timestamp, 11);
    t.scale = Arg(p, 0, 6);
    return t;
  }
  if (n == "RAW") return Simple(OraType::Raw, Arg(p, 0, 1));
  if (n == "LONG") return Simple(OraType::Long, 0);
  if (n == "LONG RAW") return Simple(OraType::LongRaw, 0);
  if (n == "CLOB") return Simple(OraType::Clob, 4000);
  if (n == "NCLOB") return Simple(OraType::NClob, 4000);
  if (n == "BLOB") return Simple(OraType::Blob, 4000);
  if (n == "ROWID" || n == "UROWID") return Simple(OraType::RowId, 18);
  return std::nullopt;
}

std::string FormatColumnType(const ColumnType& type) {
  std::string name = OraTypeName(type.type);
  switch (type.type) {
    case OraType::Varchar2:
    case OraType::Char: return name + "(" + std::to_string(type.charLength) + (type.charUsed ? " CHAR)" : ")");
    case OraType::NVarchar2:
    case OraType::NChar: return name + "(" + std::to_string(type.charLength) + ")";
    case OraType::Raw: return name + "(" + std::to_string(type.size) + ")";
    case OraType::Number:
      if (type.precision == 0) return name;
      if (type.scale == 0 || type.scale == -127) return name + "(" + std::to_string(type.precision) + ")";
      return name + "(" + std::to_string(type.precision) + "," + std::to_string(type.scale) + ")";
    case OraType::Timestamp: return "TIMESTAMP(" + std::to_string(type.scale) + ")";
    case OraType::IntervalYearToMonth: return "INTERVAL YEAR(" + std::to_string(type.precision) + ") TO MONTH";
    case OraType::IntervalDayToSecond:
      return "INTERVAL DAY(" + std::to_string(type.precision) + ") TO SECOND(" + std::to_string(type.scale) + ")";
    default: return name;
  }
}

std::string SqliteColumnType(const ColumnType& type) {
  // SQLite's type names take one parenthesised group at their end.
  if (type.type == OraType::IntervalYearToMonth)
    return "INTERVAL_YEAR_TO_MONTH(" + std::to_string(type.precision) + ")";
  if (type.type == OraType::IntervalDayToSecond)
    return "INTERVAL_DAY_TO_SECOND(" + std::to_string(type.precision) + "," + std::to_string(type.scale) + ")";
  ColumnType declared = type;
  declared.charUsed = false;
  return FormatColumnType(declared);
}

}  // namespace localdb
