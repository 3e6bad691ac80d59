#include "localdb/values/Interval.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "localdb/values/ServerError.h"

namespace localdb {

namespace {

std::string UpperWithoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string FormatYearToMonth(int64_t months, int leading) {
  const int64_t magnitude = months < 0 ? -months : months;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%c%0*lld-%02lld", months < 0 ? '-' : '+', leading,
                static_cast<long long>(magnitude / 12), static_cast<long long>(magnitude % 12));
  return buf;
}

namespace {

int64_t PowerOfTen(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Nanoseconds rounded half away from zero to `fraction` digits of the second.
IntervalNanos RoundedNanos(IntervalNanos nanoseconds, int fraction) {
  if (fraction >= 9) return nanoseconds;
  const IntervalNanos unit = PowerOfTen(9 - fraction);
  const IntervalNanos magnitude = (nanoseconds < 0 ? -nanoseconds : nanoseconds) + unit / 2;
  const IntervalNanos rounded = magnitude / unit * unit;
  return nanoseconds < 0 ? -rounded : rounded;
}

// The largest DAY(9) TO SECOND(9) value, in nanoseconds.
constexpr IntervalNanos kMaxNanos = kNanosPerDay * 1000000000 - 1;

}  // namespace

std::string FormatDayToSecond(IntervalNanos nanoseconds, int leading, int fraction) {
  const IntervalNanos value = RoundedNanos(nanoseconds, fraction);
  const IntervalNanos total = value < 0 ? -value : value;
  const auto whole = static_cast<long long>(total / kNanosPerSecond);
  char buf[96];
  int n = std::snprintf(buf, sizeof buf, "%c%0*lld %02lld:%02lld:%02lld", value < 0 ? '-' : '+', leading, whole / 86400,
                        whole / 3600 % 24, whole / 60 % 60, whole % 60);
  if (fraction > 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%09lld", static_cast<long long>(total % kNanosPerSecond));
    std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ".%.*s", fraction, digits);
  }
  return buf;
}

std::string NumToYearToMonth(double value, std::string_view unit) {
  const std::string u = UpperWithoutSpaces(unit);
  if (u == "YEAR") return FormatYearToMonth(static_cast<int64_t>(std::round(value * 12)), 9);
  if (u == "MONTH") return FormatYearToMonth(static_cast<int64_t>(std::round(value)), 9);
  throw ServerError(1760);
}

namespace {

// A whole Decimal as 128 bits; nothing when it has more than 38 digits.
std::optional<IntervalNanos> WholeNanos(const Decimal& whole) {
  if (whole.IsZero()) return IntervalNanos{0};
  if (whole.exponent > 38) return std::nullopt;
  IntervalNanos value = 0;
  for (int i = 0; i < whole.exponent; ++i)
    value = value * 10 + (i < static_cast<int>(whole.digits.size()) ? whole.digits[static_cast<size_t>(i)] - '0' : 0);
  return whole.negative ? -value : value;
}

// value * numerator / denominator nanoseconds, rounded half away from zero when `exact` is false;
// ORA-03001 when exact is asked and the result has a fraction of a nanosecond.
IntervalNanos ScaledNanos(const Number& value, const Number& numerator, const Number& denominator, bool exact) {
  const Decimal product = ToDecimal(Divide(Multiply(value, numerator), denominator));
  const Decimal whole = RoundDecimal(product, 0);
  if (exact && Compare(FromDecimal(whole), FromDecimal(product)) != 0) throw ServerError(3001);
  const std::optional<IntervalNanos> nanos = WholeNanos(whole);
  if (!nanos || *nanos > kMaxNanos || *nanos < -kMaxNanos) throw ServerError(1873);
  return *nanos;
}

Number NanosNumber(IntervalNanos nanos) {
  const bool negative = nanos < 0;
  IntervalNanos magnitude = negative ? -nanos : nanos;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude > 0);
  return ParseNumber((negative ? "-" : "") + digits);
}

}  // namespace

std::string NumToDayToSecond(const Number& value, std::string_view unit) {
  const std::string u = UpperWithoutSpaces(unit);
  int64_t seconds = 0;
  if (u == "DAY") seconds = 86400;
  else if (u == "HOUR") seconds = 3600;
  else if (u == "MINUTE") seconds = 60;
  else if (u == "SECOND") seconds = 1;
  else throw ServerError(1760);
  const Number perUnit = Number::Of(seconds * static_cast<int64_t>(kNanosPerSecond));
  return FormatDayToSecond(ScaledNanos(value, perUnit, Number::Of(int64_t{1}), false), 9, 9);
}

IntervalValue ScaleInterval(const IntervalValue& value, const Number& factor, bool divide) {
  if (divide && factor.IsZero()) throw ServerError(1476);
  const Number one = Number::Of(int64_t{1});
  IntervalValue result;
  result.yearToMonth = value.yearToMonth;
  result.leadingPrecision = kMaxIntervalPrecision;
  result.fractionPrecision = value.yearToMonth ? 0 : kMaxIntervalPrecision;
  if (value.yearToMonth) {
    const Number months = Number::Of(value.months);
    const Decimal product = ToDecimal(divide ? Divide(months, factor) : Multiply(months, factor));
    const Decimal whole = RoundDecimal(product, 0);
    if (Compare(FromDecimal(whole), FromDecimal(product)) != 0) throw ServerError(3001);
    const Number wholeMonths = FromDecimal(whole);
    if (!wholeMonths.isInteger || !LeadingFits(wholeMonths.integer / 12, kMaxIntervalPrecision))
      throw ServerError(1873);
    result.months = wholeMonths.integer;
  } else {
    result.nanoseconds =
        ScaledNanos(NanosNumber(value.nanoseconds), divide ? one : factor, divide ? factor : one, true);
  }
  return result;
}

namespace {

enum IntervalUnit { kUnitYear, kUnitMonth, kUnitDay, kUnitHour, kUnitMinute, kUnitSecond };

int IntervalUnitOf(std::string_view word) {
  static const char* const kNames[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
  for (int i = 0; i < 6; ++i)
    if (word == kNames[i]) return i;
  throw ServerError(1867);
}

struct IntervalQualifier {
  int first = kUnitDay;
  int last = kUnitDay;
  int leadingPrecision = 2;
  int fractionPrecision = 6;
};

// "DAY(2) TO SECOND(6)", "MINUTE", "SECOND(2,3)" ...
IntervalQualifier ParseQualifier(std::string_view text) {
  std::vector<std::string> tokens;
  std::string token;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      token += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (!token.empty()) {
      tokens.push_back(token);
      token.clear();
    }
  }
  if (!token.empty()) tokens.push_back(token);
  if (tokens.empty()) throw ServerError(1867);
  IntervalQualifier q;
  q.first = q.last = IntervalUnitOf(tokens[0]);
  size_t i = 1;
  if (i < tokens.size() && std::isdigit(static_cast<unsigned char>(tokens[i][0])))
    q.leadingPrecision = std::atoi(tokens[i++].c_str());
  if (i < tokens.size() && std::isdigit(static_cast<unsigned char>(tokens[i][0])))
    q.fractionPrecision = std::atoi(tokens[i++].c_str());  // SECOND(2,3)
  if (i + 1 < tokens.size() && tokens[i] == "TO") {
    q.last = IntervalUnitOf(tokens[i + 1]);
    if (i + 2 < tokens.size() && std::isdigit(static_cast<unsigned char>(tokens[i + 2][0])))
      q.fractionPrecision = std::atoi(tokens[i + 2].c_str());  // TO SECOND(3)
  }
  if (q.leadingPrecision > 9 || q.fractionPrecision > 9) throw ServerError(30088);
  if (q.last < q.first || (q.first <= kUnitMonth) != (q.last <= kUnitMonth)) throw ServerError(1867);
  return q;
}

struct IntervalFields {
  bool negative = false;
  std::vector<int64_t> numbers;
  std::vector<char> separators;  // before each number after the first
  int64_t fractionNanos = 0;
  bool hasFraction = false;
  int leadingDigits = 0;
  int fractionDigits = 0;
};

// Signed digit groups separated by ' ', ':', '-'; a '.' starts the fraction of the last one.
IntervalFields SplitFields(std::string_view text) {
  IntervalFields f;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) f.negative = text[i++] == '-';
  while (i < text.size()) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) throw ServerError(1867);
    int64_t value = 0;
    int digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      if (value > 99999999999) throw ServerError(1873);
      value = value * 10 + (text[i++] - '0');
      ++digits;
    }
    if (f.numbers.empty()) f.leadingDigits = digits;
    f.numbers.push_back(value);
    if (i < text.size() && text[i] == '.') {
      ++i;
      int64_t scale = 100000000;
      f.hasFraction = true;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        f.fractionNanos += (text[i++] - '0') * scale;
        scale /= 10;
        ++f.fractionDigits;
      }
      while (i < text.size() && text[i] == ' ') ++i;
      if (i != text.size()) throw ServerError(1867);
      break;
    }
    while (i < text.size() && text[i] == ' ' && (i + 1 == text.size() || text[i + 1] == ' ')) ++i;
    if (i == text.size()) break;
    if (text[i] != ' ' && text[i] != ':' && text[i] != '-') throw ServerError(1867);
    f.separators.push_back(text[i++]);
  }
  if (f.numbers.empty()) throw ServerError(1867);
  return f;
}

IntervalValue FromFields(const IntervalFields& f, const IntervalQualifier& q) {
  const size_t count = static_cast<size_t>(q.last - q.first + 1);
  if (f.numbers.size() != count) throw ServerError(1867);
  if (f.hasFraction && q.last != kUnitSecond) throw ServerError(1867);
  for (size_t k = 0; k < f.separators.size(); ++k) {
    const int unit = q.first + static_cast<int>(k) + 1;
    const char expected = unit == kUnitMonth ? '-' : unit == kUnitHour ? ' ' : ':';
    if (f.separators[k] != expected) throw ServerError(1867);
  }
  if (f.leadingDigits > q.leadingPrecision) throw ServerError(1873);
  IntervalValue v;
  v.yearToMonth = q.first <= kUnitMonth;
  v.leadingPrecision = q.leadingPrecision;
  v.fractionPrecision = v.yearToMonth ? 0 : q.fractionPrecision;
  static const int64_t kLimits[] = {0, 12, 0, 24, 60, 60};
  static const IntervalNanos kNanos[] = {
      0, 0, kNanosPerDay, kNanosPerSecond * 3600, kNanosPerSecond * 60, kNanosPerSecond};
  for (size_t k = 0; k < count; ++k) {
    const int unit = q.first + static_cast<int>(k);
    const int64_t n = f.numbers[k];
    if (k > 0 && n >= kLimits[unit])
      throw ServerError(unit == kUnitMonth ? 1843 : unit == kUnitHour ? 1850 : unit == kUnitMinute ? 1851 : 1852);
    if (v.yearToMonth) v.months += unit == kUnitYear ? n * 12 : n;
    else v.nanoseconds += n * kNanos[unit];
  }
  v.nanoseconds += f.fractionNanos;
  if (f.negative) {
    v.months = -v.months;
    v.nanoseconds = -v.nanoseconds;
  }
  return v;
}

}  // namespace

bool QualifierIsYearToMonth(std::string_view qualifier) { return ParseQualifier(qualifier).first <= kUnitMonth; }

IntervalValue ParseIntervalLiteral(std::string_view text, std::string_view qualifier) {
  return FromFields(SplitFields(text), ParseQualifier(qualifier));
}

namespace {

// The qualifiers of TO_DSINTERVAL and TO_YMINTERVAL.
IntervalQualifier WideQualifier(bool yearToMonth) {
  IntervalQualifier q;
  q.first = yearToMonth ? kUnitYear : kUnitDay;
  q.last = yearToMonth ? kUnitMonth : kUnitSecond;
  q.leadingPrecision = kMaxIntervalPrecision;
  q.fractionPrecision = kMaxIntervalPrecision;
  return q;
}

}  // namespace

IntervalValue ParseDayToSecondText(std::string_view text) {
  return FromFields(SplitFields(text), WideQualifier(false));
}

IntervalValue ParseYearToMonthText(std::string_view text) { return FromFields(SplitFields(text), WideQualifier(true)); }

std::optional<IntervalValue> ParseStoredInterval(std::string_view text) {
  if (text.size() < 6 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  const bool dayToSecond = text.find(' ') != std::string_view::npos;
  try {
    // The stored text is shown as it is: its digits are its type's precisions.
    const IntervalFields fields = SplitFields(text.substr(1));
    IntervalValue v = FromFields(fields, WideQualifier(!dayToSecond));
    v.leadingPrecision = fields.leadingDigits;
    v.fractionPrecision = dayToSecond ? fields.fractionDigits : 0;
    if (text[0] == '-') {
      v.months = -v.months;
      v.nanoseconds = -v.nanoseconds;
    }
    return v;
  } catch (const ServerError&) {
    return std::nullopt;
  }
}

bool LeadingFits(int64_t leading, int precision) { return (leading < 0 ? -leading : leading) < PowerOfTen(precision); }

IntervalValue FitInterval(IntervalValue value, int leading, int fraction) {
  value.leadingPrecision = leading;
  value.fractionPrecision = value.yearToMonth ? 0 : fraction;
  if (!value.yearToMonth) value.nanoseconds = RoundedNanos(value.nanoseconds, fraction);
  const auto magnitude = static_cast<int64_t>(value.yearToMonth ? value.months / 12 : value.nanoseconds / kNanosPerDay);
  if (!LeadingFits(magnitude, leading)) throw ServerError(1873);
  return value;
}

std::string FormatStoredInterval(const IntervalValue& value) {
  return value.yearToMonth ? FormatYearToMonth(value.months, value.leadingPrecision)
                           : FormatDayToSecond(value.nanoseconds, value.leadingPrecision, value.fractionPrecision);
}

}  // namespace localdb
