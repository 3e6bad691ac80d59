#include "localdb/oci/Convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "localdb/engine/DbError.h"

namespace localdb::oci {

namespace {

// A non-zero number as decimal digits d1d2...dn (no leading or trailing zeros) times 10^exponent
// for the first digit: value = d1.d2...dn * 10^exponent.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Decimal ToDecimal(const Value& number) {
  Decimal d;
  if (number.IsInteger()) {
    const int64_t v = number.AsInteger();
    d.negative = v < 0;
    std::string text = std::to_string(v);
    if (d.negative) text.erase(0, 1);
    d.exponent = static_cast<int>(text.size()) - 1;
    d.digits = text;
  } else {
    const double v = number.AsReal();
    d.negative = v < 0;
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v), std::chars_format::scientific);
    const std::string text(buffer, end);  // "1.2345e-05"
    const size_t e = text.find('e');
    for (char c : text.substr(0, e))
      if (c != '.') d.digits += c;
    d.exponent = std::atoi(text.c_str() + e + 1);
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

bool IsZero(const Value& number) { return number.IsInteger() ? number.AsInteger() == 0 : number.AsReal() == 0.0; }

int FloorDiv2(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

int Digits(std::string_view text, size_t at, size_t count) {
  int v = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = at + i < text.size() ? text[at + i] : '0';
    if (c < '0' || c > '9') throw DbError(1858, "a non-numeric character was found where a numeric was expected");
    v = v * 10 + (c - '0');
  }
  return v;
}

const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

// Upper, capitalised or lower like the format element's own letters ("MON", "Mon", "mon").
std::string CaseLike(std::string_view element, std::string word) {
  const bool upper = std::isupper(static_cast<unsigned char>(element[0]));
  const bool secondUpper = element.size() > 1 && std::isupper(static_cast<unsigned char>(element[1]));
  for (size_t i = 0; i < word.size(); ++i) {
    const bool makeUpper = i == 0 ? upper : (upper && secondUpper);
    word[i] = static_cast<char>(makeUpper ? std::toupper(word[i]) : std::tolower(word[i]));
  }
  return word;
}

std::string Pad(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

int DayOfWeek(int y, int m, int d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

}  // namespace

std::string EncodeOraNumber(const Value& number) {
  if (IsZero(number)) return std::string(1, static_cast<char>(0x80));
  Decimal d = ToDecimal(number);
  // Base-100 digits: the first pair holds d1 alone when the decimal exponent is even.
  std::string digits = (d.exponent % 2 == 0 ? "0" : "") + d.digits;
  if (digits.size() % 2) digits += '0';
  const int exponent100 = FloorDiv2(d.exponent);
  std::string out;
  out += static_cast<char>(d.negative ? 62 - exponent100 : exponent100 + 193);
  size_t pairs = std::min<size_t>(digits.size() / 2, 20);
  while (pairs > 1 && digits.substr((pairs - 1) * 2, 2) == "00") --pairs;
  for (size_t i = 0; i < pairs; ++i) {
    const int m = (digits[i * 2] - '0') * 10 + (digits[i * 2 + 1] - '0');
    out += static_cast<char>(d.negative ? 101 - m : m + 1);
  }
  if (d.negative && pairs < 20) out += static_cast<char>(102);
  return out;
}

Value DecodeOraNumber(const unsigned char* data, size_t length) {
  if (length == 0 || length > 21) throw DbError(1722);
  if (data[0] == 0x80) return Value::Integer(0);
  const bool negative = (data[0] & 0x80) == 0;
  const int exponent100 = negative ? 62 - data[0] : data[0] - 193;
  std::string digits;
  for (size_t i = 1; i < length; ++i) {
    if (negative && data[i] == 102) break;
    const int m = negative ? 101 - data[i] : data[i] - 1;
    if (m < 0 || m > 99) throw DbError(1722);
    digits += static_cast<char>('0' + m / 10);
    digits += static_cast<char>('0' + m % 10);
  }
  // value = 0.digits * 10^(2 * (exponent100 + 1))
  const int pointAt = 2 * (exponent100 + 1);
  std::string text = (negative ? "-0." : "0.") + digits + "e" + std::to_string(pointAt);
  size_t significant = digits.find_last_not_of('0') + 1;
  if (pointAt >= static_cast<int>(significant) && pointAt <= 20) {
    std::string integer = (negative ? "-" : "") + digits.substr(0, std::min<size_t>(digits.size(), pointAt));
    integer.append(pointAt + (negative ? 1 : 0) - integer.size(), '0');
    int64_t value = 0;
    auto [end, ec] = std::from_chars(integer.data(), integer.data() + integer.size(), value);
    if (ec == std::errc() && end == integer.data() + integer.size()) return Value::Integer(value);
  }
  return Value::Number(std::strtod(text.c_str(), nullptr));
}

std::array<unsigned char, 7> EncodeDate7(std::string_view stored) {
  if (stored.size() < 19 || stored[4] != '-' || stored[7] != '-' || stored[10] != ' ')
    throw DbError(1858, "a non-numeric character was found where a numeric was expected");
  const int year = Digits(stored, 0, 4);
  return {static_cast<unsigned char>(year / 100 + 100), static_cast<unsigned char>(year % 100 + 100),
          static_cast<unsigned char>(Digits(stored, 5, 2)), static_cast<unsigned char>(Digits(stored, 8, 2)),
          static_cast<unsigned char>(Digits(stored, 11, 2) + 1), static_cast<unsigned char>(Digits(stored, 14, 2) + 1),
          static_cast<unsigned char>(Digits(stored, 17, 2) + 1)};
}

std::string DecodeDate7(const unsigned char* b) {
  const int year = (b[0] - 100) * 100 + (b[1] - 100);
  const int month = b[2], day = b[3], hour = b[4] - 1, minute = b[5] - 1, second = b[6] - 1;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59)
    throw DbError(1858, "a non-numeric character was found where a numeric was expected");
  return Pad(year, 4) + "-" + Pad(month, 2) + "-" + Pad(day, 2) + " " + Pad(hour, 2) + ":" + Pad(minute, 2) + ":" +
         Pad(second, 2);
}

std::string NumberText(const Value& number) {
  if (number.IsInteger()) return std::to_string(number.AsInteger());
  if (IsZero(number)) return "0";
  const Decimal d = ToDecimal(number);
  std::string out = d.negative ? "-" : "";
  if (d.exponent < 0) {
    out += "." + std::string(-d.exponent - 1, '0') + d.digits;
  } else if (d.exponent + 1 >= static_cast<int>(d.digits.size())) {
    out += d.digits + std::string(d.exponent + 1 - d.digits.size(), '0');
  } else {
    out += d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
  }
  return out;
}

Value ParseNumberText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return Value::Null();
  int64_t integer = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), integer);
  if (ec == std::errc() && end == text.data() + text.size()) return Value::Integer(integer);
  const std::string copy(text);
  char* stop = nullptr;
  const double real = std::strtod(copy.c_str(), &stop);
  if (stop != copy.c_str() + copy.size() || !std::isfinite(real) || copy.find_first_of("xXnN") != std::string::npos)
    throw DbError(1722);
  return Value::Number(real);
}

std::string FormatDateText(std::string_view stored, std::string_view format) {
  const int year = Digits(stored, 0, 4), month = Digits(stored, 5, 2), day = Digits(stored, 8, 2);
  const int hour = Digits(stored, 11, 2), minute = Digits(stored, 14, 2), second = Digits(stored, 17, 2);
  const std::string fraction = stored.size() > 20 ? std::string(stored.substr(20)) : "000000";
  std::string out;
  size_t i = 0;
  auto at = [&](std::string_view element) {
    if (format.size() - i < element.size()) return false;
    for (size_t k = 0; k < element.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(format[i + k])) != element[k]) return false;
    return true;
  };
  while (i < format.size()) {
    const std::string_view rest = format.substr(i);
    if (at("YYYY") || at("RRRR")) { out += Pad(year, 4); i += 4; }
    else if (at("YY") || at("RR")) { out += Pad(year % 100, 2); i += 2; }
    else if (at("MONTH")) { out += CaseLike(rest, kMonths[month - 1]); i += 5; }
    else if (at("MON")) { out += CaseLike(rest, std::string(kMonths[month - 1]).substr(0, 3)); i += 3; }
    else if (at("MM")) { out += Pad(month, 2); i += 2; }
    else if (at("MI")) { out += Pad(minute, 2); i += 2; }
    else if (at("DAY")) { out += CaseLike(rest, kDays[DayOfWeek(year, month, day)]); i += 3; }
    else if (at("DY")) { out += CaseLike(rest, std::string(kDays[DayOfWeek(year, month, day)]).substr(0, 3)); i += 2; }
    else if (at("DD")) { out += Pad(day, 2); i += 2; }
    else if (at("HH24")) { out += Pad(hour, 2); i += 4; }
    else if (at("HH12") || at("HH")) { out += Pad(hour % 12 == 0 ? 12 : hour % 12, 2); i += at("HH12") ? 4 : 2; }
    else if (at("SS")) { out += Pad(second, 2); i += 2; }
    else if (at("AM") || at("PM")) { out += hour < 12 ? "AM" : "PM"; i += 2; }
    else if (at("FF")) { out += fraction; i += 2; while (i < format.size() && std::isdigit(format[i])) ++i; }
    else if (at("X")) { out += '.'; i += 1; }
    else if (format[i] == '"') {
      const size_t close = format.find('"', i + 1);
      out += std::string(format.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
      i = close == std::string_view::npos ? format.size() : close + 1;
    } else { out += format[i]; ++i; }
  }
  return out;
}

std::string DisplayText(const Value& value, const ColumnType& type, const NlsSettings& nls) {
  if (value.IsNull()) return {};
  if (value.IsNumber()) return NumberText(value);
  if (value.IsBlob()) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : value.AsBlob()) {
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
    return out;
  }
  if (type.type == OraType::Date) return FormatDateText(value.AsText(), nls.dateFormat);
  if (type.type == OraType::Timestamp) return FormatDateText(value.AsText(), nls.timestampFormat);
  return value.AsText();
}

}  // namespace localdb::oci
