#include "localdb/values/DateTime.h"

#include <cctype>
#include <cmath>
#include <string>

#include "localdb/values/ServerError.h"
#include "sqllang/Keywords.h"

namespace localdb {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kJulianDayOfEpoch = 2440588;
// 15 October 1582, the first Gregorian day.
constexpr int64_t kFirstGregorianDay = 2299161;
// 1 March 4712 BC.
constexpr int64_t kFirstMarchDay = 60;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int SecondsOfDay(const DateTime& v) { return v.hour * 3600 + v.minute * 60 + v.second; }

DateTime DateOnly(int year, int month, int day) { return DateTime{year, month, day, 0, 0, 0, 0}; }

DateTime ShiftDays(const DateTime& date, int64_t days) {
  DateTime shifted = CivilFromDays(DaysFromCivil(date.year, date.month, date.day) + days);
  CheckYear(shifted.year);
  return shifted;
}

DateTime IsoYearStart(int isoYear) {
  // The Monday of the week that holds 4 January.
  // Not range-checked: the week numbers of 31 December 9999 look at the start of year 10000.
  DateTime jan4 = DateOnly(isoYear, 1, 4);
  int weekday = DayOfWeek(jan4);  // 0 = Sunday
  return CivilFromDays(DaysFromCivil(jan4.year, jan4.month, jan4.day) - (weekday + 6) % 7);
}

// The unit a TRUNC/ROUND format names, and where a period of it starts.
enum class Unit { Century, Year, IsoYear, Quarter, Month, Week, IsoWeek, MonthWeek, Day, WeekDay, Hour, Minute };

Unit UnitOf(std::string_view format) {
  const std::string f = sqllang::ToUpperAscii(format);
  static const struct {
    const char* name;
    Unit unit;
  } kUnits[] = {
      {"CC", Unit::Century},  {"SCC", Unit::Century},  {"SYYYY", Unit::Year},  {"YYYY", Unit::Year},
      {"YEAR", Unit::Year},   {"SYEAR", Unit::Year},   {"YYY", Unit::Year},    {"YY", Unit::Year},
      {"Y", Unit::Year},      {"IYYY", Unit::IsoYear}, {"IYY", Unit::IsoYear}, {"IY", Unit::IsoYear},
      {"I", Unit::IsoYear},   {"Q", Unit::Quarter},    {"MONTH", Unit::Month}, {"MON", Unit::Month},
      {"MM", Unit::Month},    {"RM", Unit::Month},     {"WW", Unit::Week},     {"IW", Unit::IsoWeek},
      {"W", Unit::MonthWeek}, {"DDD", Unit::Day},      {"DD", Unit::Day},      {"J", Unit::Day},
      {"DAY", Unit::WeekDay}, {"DY", Unit::WeekDay},   {"D", Unit::WeekDay},   {"HH", Unit::Hour},
      {"HH12", Unit::Hour},   {"HH24", Unit::Hour},    {"MI", Unit::Minute},
  };
  for (const auto& u : kUnits)
    if (f == u.name) return u.unit;
  throw ServerError(1821);
}

// Start of the unit's period holding value, and the length of that period in days when it is fixed.
DateTime PeriodStart(const DateTime& v, Unit unit, double* periodDays) {
  *periodDays = 0;
  switch (unit) {
    case Unit::Century:
      // 2001..2100 is the 21st century, -100..-1 (100 BC to 1 BC) the first before Christ.
      return DateOnly(v.year > 0 ? (v.year - 1) / 100 * 100 + 1 : -((-v.year - 1) / 100 * 100 + 100), 1, 1);
    case Unit::Year: return DateOnly(v.year, 1, 1);
    case Unit::IsoYear: return IsoYearStart(IsoYear(v));
    case Unit::Quarter: return DateOnly(v.year, (v.month - 1) / 3 * 3 + 1, 1);
    case Unit::Month: return DateOnly(v.year, v.month, 1);
    case Unit::Week: *periodDays = 7; return ShiftDays(DateOnly(v.year, v.month, v.day), -((DayOfYear(v) - 1) % 7));
    case Unit::IsoWeek: *periodDays = 7; return ShiftDays(DateOnly(v.year, v.month, v.day), -((DayOfWeek(v) + 6) % 7));
    case Unit::MonthWeek: *periodDays = 7; return ShiftDays(DateOnly(v.year, v.month, v.day), -((v.day - 1) % 7));
    case Unit::Day: *periodDays = 1; return DateOnly(v.year, v.month, v.day);
    case Unit::WeekDay: *periodDays = 7; return ShiftDays(DateOnly(v.year, v.month, v.day), -DayOfWeek(v));
    case Unit::Hour: *periodDays = 1.0 / 24; return DateTime{v.year, v.month, v.day, v.hour, 0, 0, 0};
    case Unit::Minute: *periodDays = 1.0 / 1440; return DateTime{v.year, v.month, v.day, v.hour, v.minute, 0, 0};
  }
  return v;
}

}  // namespace

bool IsLeapYear(int year) {
  if (year > 1582) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return year % 4 == 0 && year != kMinYear;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsDroppedDay(int year, int month, int day) { return year == 1582 && month == 10 && day >= 5 && day <= 14; }

int64_t DaysFromCivil(int year, int month, int day) {
  const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
  if (gregorian) {
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
  }
  // Julian calendar, years counted through year 0; the year starts in March.
  const int64_t y = static_cast<int64_t>(year) + 4800 - (month <= 2 ? 1 : 0);
  const int64_t mp = (month + 9) % 12;
  int64_t julian = day + (153 * mp + 2) / 5 + 365 * y + FloorDiv(y, 4) - 32083;
  // 4712 BC has no 29 February: its January and February count one day later.
  if (year == kMinYear && month <= 2) ++julian;
  return julian - kJulianDayOfEpoch;
}

DateTime CivilFromDays(int64_t days) {
  int64_t julian = days + kJulianDayOfEpoch;
  if (julian >= kFirstGregorianDay) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return DateOnly(year, month, day);
  }
  if (julian >= kMinJulianDay && julian < kFirstMarchDay) {
    // January and February of 4712 BC (see DaysFromCivil).
    return julian <= 31 ? DateOnly(kMinYear, 1, static_cast<int>(julian))
                        : DateOnly(kMinYear, 2, static_cast<int>(julian - 31));
  }
  // Before the first day, step past the missing 29 February so that the year falls below range.
  if (julian < kMinJulianDay) --julian;
  const int64_t c = julian + 32082;
  const int64_t d = FloorDiv(4 * c + 3, 1461);
  const int64_t e = c - FloorDiv(1461 * d, 4);
  const int64_t m = (5 * e + 2) / 153;
  const int day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  const int month = static_cast<int>(m + 3 - 12 * (m / 10));
  const int year = static_cast<int>(d - 4800 + m / 10);
  return DateOnly(year, month, day);
}

void CheckYear(int64_t year) {
  if (year < kMinYear || year > kMaxYear || year == 0) throw ServerError(1841);
}

int64_t JulianDay(const DateTime& value) {
  return DaysFromCivil(value.year, value.month, value.day) + kJulianDayOfEpoch;
}

int DayOfWeek(const DateTime& value) {
  // 1970-01-01 was a Thursday (4).
  return static_cast<int>((DaysFromCivil(value.year, value.month, value.day) % 7 + 11) % 7);
}

int DayOfYear(const DateTime& value) {
  return static_cast<int>(DaysFromCivil(value.year, value.month, value.day) - DaysFromCivil(value.year, 1, 1) + 1);
}

int IsoYear(const DateTime& value) {
  const int64_t days = DaysFromCivil(value.year, value.month, value.day);
  const int64_t nextStart = [&] {
    DateTime s = IsoYearStart(value.year + 1);
    return DaysFromCivil(s.year, s.month, s.day);
  }();
  if (value.year < kMaxYear && days >= nextStart) return value.year + 1;
  const DateTime start = IsoYearStart(value.year);
  return days < DaysFromCivil(start.year, start.month, start.day) ? value.year - 1 : value.year;
}

int IsoWeek(const DateTime& value) {
  const DateTime start = IsoYearStart(IsoYear(value));
  const int64_t days =
      DaysFromCivil(value.year, value.month, value.day) - DaysFromCivil(start.year, start.month, start.day);
  return static_cast<int>(days / 7 + 1);
}

bool IsValid(const DateTime& v) {
  return v.year >= kMinYear && v.year <= kMaxYear && v.year != 0 && v.month >= 1 && v.month <= 12 && v.day >= 1 &&
         v.day <= DaysInMonth(v.year, v.month) && !IsDroppedDay(v.year, v.month, v.day) && v.hour >= 0 &&
         v.hour <= 23 && v.minute >= 0 && v.minute <= 59 && v.second >= 0 && v.second <= 59 && v.microsecond >= 0 &&
         v.microsecond <= 999999;
}

double ToEpochSeconds(const DateTime& v) {
  return static_cast<double>(DaysFromCivil(v.year, v.month, v.day) * kSecondsPerDay + SecondsOfDay(v)) +
         v.microsecond / 1e6;
}

int64_t ToEpochMicros(const DateTime& v) {
  return (DaysFromCivil(v.year, v.month, v.day) * kSecondsPerDay + SecondsOfDay(v)) * 1000000 + v.microsecond;
}

DateTime FromEpochSeconds(double seconds) {
  const double micros = std::round(seconds * 1e6);
  if (!std::isfinite(micros) || std::fabs(micros) > 4e17) throw ServerError(1841);
  return FromEpochMicros(static_cast<int64_t>(micros));
}

DateTime FromEpochMicros(int64_t total) {
  if (total > 400000000000000000 || total < -400000000000000000) throw ServerError(1841);
  const int64_t micro = total - FloorDiv(total, 1000000) * 1000000;
  const int64_t whole = FloorDiv(total, 1000000);
  const int64_t days = FloorDiv(whole, kSecondsPerDay);
  const int64_t secs = whole - days * kSecondsPerDay;
  DateTime out = CivilFromDays(days);
  CheckYear(out.year);
  out.hour = static_cast<int>(secs / 3600);
  out.minute = static_cast<int>(secs / 60 % 60);
  out.second = static_cast<int>(secs % 60);
  out.microsecond = static_cast<int>(micro);
  return out;
}

DateTime AddDays(const DateTime& value, double days) {
  const double seconds = std::round(ToEpochSeconds(value) + days * kSecondsPerDay);
  return FromEpochSeconds(seconds);
}

double DaysBetween(const DateTime& later, const DateTime& earlier) {
  return (ToEpochSeconds(later) - ToEpochSeconds(earlier)) / kSecondsPerDay;
}

DateTime AddMonths(const DateTime& value, int64_t months) {
  const int64_t index = static_cast<int64_t>(value.year) * 12 + (value.month - 1) + months;
  const int64_t year = FloorDiv(index, 12);
  CheckYear(year);
  DateTime out = value;
  out.year = static_cast<int>(year);
  out.month = static_cast<int>(index - year * 12 + 1);
  const int last = DaysInMonth(out.year, out.month);
  if (value.day == DaysInMonth(value.year, value.month) || value.day > last) out.day = last;
  // October 1582 lacks the 5th to the 14th.
  if (IsDroppedDay(out.year, out.month, out.day)) throw ServerError(1839);
  return out;
}

double MonthsBetween(const DateTime& a, const DateTime& b) {
  const double months = (a.year - b.year) * 12.0 + (a.month - b.month);
  const bool aLast = a.day == DaysInMonth(a.year, a.month);
  const bool bLast = b.day == DaysInMonth(b.year, b.month);
  if (a.day == b.day || (aLast && bLast)) return months;
  const double seconds = (a.day - b.day) * 86400.0 + (SecondsOfDay(a) - SecondsOfDay(b));
  return months + seconds / (31.0 * 86400.0);
}

DateTime LastDay(const DateTime& value) {
  DateTime out = value;
  out.day = DaysInMonth(value.year, value.month);
  return out;
}

DateTime NextDay(const DateTime& value, int weekday) {
  int ahead = (weekday - DayOfWeek(value) + 7) % 7;
  if (ahead == 0) ahead = 7;
  DateTime out = ShiftDays(value, ahead);
  out.hour = value.hour;
  out.minute = value.minute;
  out.second = value.second;
  out.microsecond = value.microsecond;
  return out;
}

DateTime TruncDate(const DateTime& value, std::string_view format) {
  double period = 0;
  const DateTime out = PeriodStart(value, UnitOf(format), &period);
  CheckYear(out.year);
  return out;
}

namespace {

DateTime RoundedDate(const DateTime& v, std::string_view format) {
  const Unit unit = UnitOf(format);
  double period = 0;
  const DateTime start = PeriodStart(v, unit, &period);
  switch (unit) {
    case Unit::Century: {
      // The century after 100 BC..1 BC starts in 1 AD.
      const int next = start.year + 100 == 0 ? 1 : start.year + 100;
      return v.year - start.year >= 50 ? DateOnly(next, 1, 1) : start;
    }
    case Unit::Year: return v.month >= 7 ? DateOnly(v.year + 1, 1, 1) : start;
    case Unit::IsoYear: return v.month >= 7 ? IsoYearStart(IsoYear(v) + 1) : start;
    case Unit::Quarter: {
      const int inQuarter = v.month - start.month;
      const bool up = inQuarter == 2 || (inQuarter == 1 && v.day >= 16);
      return up ? AddMonths(start, 3) : start;
    }
    case Unit::Month: return v.day >= 16 ? AddMonths(start, 1) : start;
    default: break;
  }
  const DateTime plain{v.year, v.month, v.day, v.hour, v.minute, v.second, 0};
  return DaysBetween(plain, start) >= period / 2 ? AddDays(start, period) : start;
}

}  // namespace

DateTime RoundDate(const DateTime& value, std::string_view format) {
  const DateTime out = RoundedDate(value, format);
  CheckYear(out.year);
  return out;
}

}  // namespace localdb
