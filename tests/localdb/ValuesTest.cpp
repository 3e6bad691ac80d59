// The value model without SQLite: calendar arithmetic, stored forms, number text and the OCI
// binary encodings.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "localdb/values/DateTime.h"
#include "localdb/values/Number.h"
#include "localdb/values/OciEncoding.h"
#include "localdb/values/Representation.h"
#include "localdb/values/ServerError.h"

namespace localdb {
namespace {

// Checks date arithmetic, stored text, number text, binary encodings and server errors against
// exact expected values, with no database open. Tables of cases mostly drive one loop per test,
// and encoders are run against their decoders so that a change to one side alone shows up.
// ErrorCode turns a thrown ServerError into its code and gives 0 when nothing is thrown, so a
// missing error is reported as 0 against the expected code. An exception of another type passes
// through it and fails the test. The tests share no state and can run in any order.
int ErrorCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const ServerError& e) {
    return e.Code();
  }
  return 0;
}

// Takes the last day of months 1, 6 and 11 in every seventh year. February is not among them, so
// leap days rest on the DaysInMonth checks in the next test.
TEST(CivilDate, DaysRoundTripOverTheWholeRange) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(JulianDay(DateTime{2000, 1, 1}), 2451545);
  // Starts one day before the range so that the first date also passes the strict "greater than"
  // check.
  int64_t previous = DaysFromCivil(kMinYear, 1, 1) - 1;
  for (int year = kMinYear; year <= 9999; year += 7) {
    if (year == 0) continue;
    for (int month = 1; month <= 12; month += 5) {
      const int day = DaysInMonth(year, month);
      const int64_t days = DaysFromCivil(year, month, day);
      EXPECT_GT(days, previous);
      previous = days;
      const DateTime back = CivilFromDays(days);
      ASSERT_EQ(back, (DateTime{year, month, day})) << year << "-" << month;
    }
  }
}

// Julian day numbers ('J') as the server gives them: 1 January 4712 BC is day 1, the Julian calendar
// runs to 4 October 1582, and the day count passes through a year 0 (Julian days 1721058..1721423)
// that no date holds.
TEST(CivilDate, JulianDayNumbersAcrossTheCalendars) {
  const struct {
    DateTime date;
    int64_t julian;
  } cases[] = {
      {DateTime{-4712, 1, 1}, 1},      {DateTime{-4712, 2, 28}, 59},     {DateTime{-4712, 3, 1}, 60},
      {DateTime{-4711, 1, 1}, 366},    {DateTime{-1, 12, 31}, 1721057},  {DateTime{1, 1, 1}, 1721424},
      {DateTime{1500, 3, 1}, 2268993}, {DateTime{1582, 10, 4}, 2299160}, {DateTime{1582, 10, 15}, 2299161},
      {DateTime{1970, 1, 1}, 2440588}, {DateTime{2000, 1, 1}, 2451545},  {DateTime{9999, 12, 31}, 5373484},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JulianDay(c.date), c.julian) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    // 2440588 is the Julian day of 1 January 1970, so subtracting it gives the day count that
    // CivilFromDays takes. 15 October 1582 is 2299161 - 2440588 = -141427.
    EXPECT_EQ(CivilFromDays(c.julian - 2440588), c.date) << c.julian;
  }
  // Leap years: Julian every fourth year before 1583 (1500 too), Gregorian after; 4712 BC has none.
  EXPECT_EQ(DaysInMonth(1500, 2), 29);
  EXPECT_EQ(DaysInMonth(1700, 2), 28);
  EXPECT_EQ(DaysInMonth(-4, 2), 29);
  EXPECT_EQ(DaysInMonth(-4712, 2), 28);
  // Thursday is followed directly by Friday although the date jumps from the 4th to the 15th: the
  // weekday follows the day count, not the calendar date.
  EXPECT_EQ(DayOfWeek(DateTime{1582, 10, 4}), 4);   // Thursday
  EXPECT_EQ(DayOfWeek(DateTime{1582, 10, 15}), 5);  // Friday
  EXPECT_FALSE(IsValid(DateTime{1582, 10, 10}));
  EXPECT_FALSE(IsValid(DateTime{0, 6, 1}));
  EXPECT_FALSE(IsValid(DateTime{-4713, 12, 31}));
  EXPECT_TRUE(IsValid(DateTime{-4712, 1, 1}));
  // Day arithmetic never lands in year 0 or outside the range.
  EXPECT_EQ(ErrorCode([] { AddDays(DateTime{-1, 12, 31}, 1); }), 1841);
  // 31 December of year -1 is Julian day 1721057. One day more is 1721058, inside the 366 day
  // numbers of year 0, hence the error above; 367 days more is 1721424, which is 1 January of year
  // 1.
  EXPECT_EQ(AddDays(DateTime{-1, 12, 31}, 367), (DateTime{1, 1, 1}));
  EXPECT_EQ(ErrorCode([] { AddDays(DateTime{-4712, 1, 1}, -1); }), 1841);
  EXPECT_EQ(AddDays(DateTime{1582, 10, 4}, 1), (DateTime{1582, 10, 15}));
  // One month on from 10 September 1582 is 10 October, one of the dropped days. That is an error,
  // not a move to a neighbouring date, and its code differs from the out-of-range 1841.
  EXPECT_EQ(ErrorCode([] { AddMonths(DateTime{1582, 9, 10}, 1); }), 1839);
  // The 31st is cut to the last day of the target month, which is the 29th because 1500 is a leap
  // year in the Julian calendar.
  EXPECT_EQ(AddMonths(DateTime{1500, 1, 31}, 1), (DateTime{1500, 2, 29}));
}

// An ISO week belongs to the year that holds its Thursday. 1 January 2021 is a Friday whose
// Thursday is 31 December 2020, so it falls in week 53 of 2020; 30 December 2024 is a Monday whose
// Thursday is 2 January 2025, so it opens week 1 of 2025.
TEST(CivilDate, IsoWeeksAtYearBoundaries) {
  EXPECT_EQ(IsoWeek(DateTime{2021, 1, 1}), 53);
  EXPECT_EQ(IsoYear(DateTime{2021, 1, 1}), 2020);
  EXPECT_EQ(IsoWeek(DateTime{2024, 12, 30}), 1);
  EXPECT_EQ(IsoYear(DateTime{2024, 12, 30}), 2025);
  EXPECT_EQ(DayOfWeek(DateTime{2024, 3, 15}), 5);  // Friday
}

// A BC year is stored as a minus sign and 10000 plus the negative year: -4712 gives 10000 - 4712 =
// 5288. So "-5287" would be year -4713, before the range, and is not taken as a date. A fraction
// must have exactly six digits, and one missing leading zero is enough to make the text Other.
TEST(StoredForm, DetectsOnlyExactValidShapes) {
  const struct {
    const char* text;
    StoredKind kind;
  } cases[] = {
      {"2024-03-15 10:30:45", StoredKind::Date},     {"2024-03-15 10:30:45.123456", StoredKind::Timestamp},
      {"2024-02-29 00:00:00", StoredKind::Date},     {"2023-02-29 00:00:00", StoredKind::Other},
      {"2024-3-15 10:30:45", StoredKind::Other},     {"2024-03-15 24:00:00", StoredKind::Other},
      {"2024-03-15 10:30:45.12", StoredKind::Other}, {"0000-01-01 00:00:00", StoredKind::Other},
      {"-5288-01-01 00:00:00", StoredKind::Date},    {"-9999-12-31 00:00:00.000000", StoredKind::Timestamp},
      {"-5287-12-31 00:00:00", StoredKind::Other},   {"-0000-01-01 00:00:00", StoredKind::Other},
      {"1582-10-05 00:00:00", StoredKind::Other},    {"15-MAR-24", StoredKind::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectStoredKind(c.text), c.kind) << c.text;
  // Year 7 and 60 microseconds need padding to four and six digits; without it the text would fail
  // the shape check and sort wrongly.
  const DateTime v{7, 1, 2, 3, 4, 5, 60};
  EXPECT_EQ(FormatStoredDate(v), "0007-01-02 03:04:05");
  EXPECT_EQ(FormatStoredTimestamp(v), "0007-01-02 03:04:05.000060");
  EXPECT_EQ(ParseStoredDateTime(FormatStoredTimestamp(v)), v);
  // BC years: text order is date order.
  const DateTime ordered[] = {{-4712, 1, 1}, {-4711, 12, 31}, {-1000, 6, 1},  {-1, 1, 1},    {-1, 12, 31, 23, 59, 59},
                              {1, 1, 1},     {1582, 10, 4},   {1582, 10, 15}, {9999, 12, 31}};
  EXPECT_EQ(FormatStoredDate(ordered[0]), "-5288-01-01 00:00:00");
  for (size_t i = 0; i < std::size(ordered); ++i) {
    EXPECT_EQ(ParseStoredDateTime(FormatStoredDate(ordered[i])), ordered[i]);
    if (i > 0) {
      // Compares the texts, not the dates. The minus sign sorts before the digits, and later BC
      // years have larger digits ("-5288" before "-9999"), so plain string comparison keeps date
      // order.
      EXPECT_LT(FormatStoredDate(ordered[i - 1]), FormatStoredDate(ordered[i])) << i;
    }
  }
}

// No zero is written before the decimal point and no trailing ".0" after a whole double. 1e20 is
// still written out in full, while 1e40 and -1.5e-60 switch to an exponent with a zero-padded
// mantissa.
TEST(NumberText, DefaultFormatIsOraclesTextMinimum) {
  const struct {
    Number value;
    const char* text;
  } cases[] = {
      {Number::Of(int64_t{0}), "0"},
      {Number::Of(int64_t{1110}), "1110"},
      {Number::Of(int64_t{-5}), "-5"},
      {Number::Of(0.5), ".5"},
      {Number::Of(-0.5), "-.5"},
      {Number::Of(123.456), "123.456"},
      {Number::Of(1e20), "100000000000000000000"},
      {Number::Of(1e-5), ".00001"},
      {Number::Of(1.0 / 3), ".3333333333333333"},
      {Number::Of(1e40), "1.0000000000000000000000000000000000E+40"},
      {Number::Of(-1.5e-60), "-1.500000000000000000000000000000000E-60"},
      {Number::Of(2.0), "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text);
}

// Outer spaces, a plus sign and a point with digits on only one side are accepted, and text with
// an exponent still gives an integer when its value is whole.
TEST(NumberText, ParsesOracleNumericText) {
  EXPECT_EQ(ParseNumber(" +12 ").integer, 12);
  EXPECT_TRUE(ParseNumber("12").isInteger);
  EXPECT_EQ(FormatNumber(ParseNumber(".5")), ".5");
  EXPECT_EQ(ParseNumber("1e3").integer, 1000);
  EXPECT_DOUBLE_EQ(ParseNumber("-2.5E-3").AsDouble(), -0.0025);
  EXPECT_EQ(ParseNumber("5.").integer, 5);
  EXPECT_EQ(ParseNumber("1,5", ',').AsDouble(), 1.5);
  // "1,5" fails here because the point is the default decimal separator; the same text is accepted
  // above when the comma is passed in.
  for (const char* bad : {"", " ", "abc", "1.2.3", "1e", "--1", "+", ".", "1 2", "0x10", "1,5"})
    EXPECT_EQ(ErrorCode([&] { ParseNumber(bad); }), 1722) << bad;
  // Well-formed text whose value is too large gets the overflow code 1426, not the invalid-number
  // code 1722.
  EXPECT_EQ(ErrorCode([] { ParseNumber("1e200"); }), 1426);
}

// Each int is narrowed to a byte without a check, so keep the values within 0 to 255.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

// The first byte holds sign and base-100 exponent, the rest base-100 digits. 123.456 splits into
// 1, 23, 45, 60, each stored plus 1: 02 18 2E 3D. For a negative value the first byte is
// complemented (C2 to 3D), each digit is stored as 101 minus itself, and 66 ends it. Trailing zero
// pairs are dropped, so 100 has one digit. 1e-130 also starts with 80; only its second byte tells
// it from zero.
TEST(OracleNumberFormat, EncodesKnownValuesExactly) {
  const struct {
    Number value;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {Number::Of(int64_t{0}), Bytes({0x80})},
      {Number::Of(int64_t{1}), Bytes({0xC1, 0x02})},
      {Number::Of(int64_t{-1}), Bytes({0x3E, 0x64, 0x66})},
      {Number::Of(int64_t{100}), Bytes({0xC2, 0x02})},
      {Number::Of(0.1), Bytes({0xC0, 0x0B})},
      {Number::Of(123.456), Bytes({0xC2, 0x02, 0x18, 0x2E, 0x3D})},
      {Number::Of(-123.456), Bytes({0x3D, 0x64, 0x4E, 0x38, 0x29, 0x66})},
      {Number::Of(1e-130), Bytes({0x80, 0x02})},
      {Number::Of(-1e-130), Bytes({0x7F, 0x64, 0x66})},
      {Number::Of(std::numeric_limits<int64_t>::max()),
       Bytes({0xCA, 0x0A, 0x17, 0x22, 0x49, 0x04, 0x45, 0x37, 0x4E, 0x3B, 0x08})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeOracleNumber(c.value), c.bytes) << FormatNumber(c.value);
    const std::vector<uint8_t> varnum = EncodeVarnum(c.value);
    // The leading byte counts the bytes after it and not itself.
    ASSERT_EQ(varnum[0], c.bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(varnum.begin() + 1, varnum.end()), c.bytes);
  }
}

TEST(OracleNumberFormat, RoundTripsExactly) {
  // 12345678901234567 and the int64 limit have more digits than a double can hold, so a detour
  // through double in either direction would change them.
  const Number values[] = {
      Number::Of(int64_t{0}),
      Number::Of(int64_t{1}),
      Number::Of(int64_t{-1}),
      Number::Of(0.1),
      Number::Of(123.456),
      Number::Of(-123.456),
      Number::Of(1e-130),
      Number::Of(-1e-130),
      Number::Of(9.99e125),
      Number::Of(1.0 / 3),
      Number::Of(-2.0 / 3),
      Number::Of(int64_t{12345678901234567}),
      Number::Of(std::numeric_limits<int64_t>::max()),
      Number::Of(-std::numeric_limits<int64_t>::max()),
      Number::Of(1e20),
      Number::Of(0.000123),
      Number::Of(2.5e-7),
      Number::Of(int64_t{1000000}),
      Number::Of(int64_t{-99}),
      Number::Of(3.141592653589793),
  };
  for (const Number& v : values) {
    const std::vector<uint8_t> varnum = EncodeVarnum(v);
    const Number back = DecodeVarnum(varnum.data(), varnum.size());
    EXPECT_EQ(back.isInteger, v.isInteger) << FormatNumber(v);
    // Integers must match in value; the others are compared through their text form.
    if (v.isInteger) EXPECT_EQ(back.integer, v.integer);
    else EXPECT_EQ(FormatNumber(back), FormatNumber(v));
  }
}

TEST(OracleNumberFormat, RejectsOutOfRangeAndMalformed) {
  EXPECT_EQ(ErrorCode([] { EncodeOracleNumber(Number::Of(1e126)); }), 1426);
  // Too small is not an error, unlike too large: 1e-131 becomes zero.
  EXPECT_EQ(EncodeOracleNumber(Number::Of(1e-131)), Bytes({0x80}));
  // The length byte promises 5 bytes but only 2 follow.
  const uint8_t truncated[] = {5, 0xC2, 0x02};
  EXPECT_EQ(ErrorCode([&] { DecodeVarnum(truncated, sizeof truncated); }), 1722);
  // Digit bytes of a positive number run from 1 to 100, so 0 cannot occur.
  const uint8_t badDigit[] = {0xC1, 0x00};
  EXPECT_EQ(ErrorCode([&] { DecodeOracleNumber(badDigit, sizeof badDigit); }), 1722);
}

// Century and year of century are stored plus 100, and hour, minute and second plus 1. BC years
// divide toward zero: -4712 gives -47 and -12, stored as 53 and 88.
TEST(OciDate, EncodesAndDecodesSevenBytes) {
  const struct {
    DateTime value;
    std::array<uint8_t, 7> bytes;
  } cases[] = {
      {DateTime{2024, 3, 15, 10, 30, 45}, {120, 124, 3, 15, 11, 31, 46}},
      {DateTime{1, 1, 1, 0, 0, 0}, {100, 101, 1, 1, 1, 1, 1}},
      {DateTime{9999, 12, 31, 23, 59, 59}, {199, 199, 12, 31, 24, 60, 60}},
      {DateTime{1900, 2, 28, 12, 0, 0}, {119, 100, 2, 28, 13, 1, 1}},
      {DateTime{-4712, 1, 1, 0, 0, 0}, {53, 88, 1, 1, 1, 1, 1}},
      {DateTime{-1, 12, 31, 0, 0, 0}, {100, 99, 12, 31, 1, 1, 1}},
      {DateTime{-101, 6, 1, 0, 0, 0}, {99, 99, 6, 1, 1, 1, 1}},
      {DateTime{-100, 6, 1, 0, 0, 0}, {99, 100, 6, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeOciDate(c.value), c.bytes);
    EXPECT_EQ(DecodeOciDate(c.bytes.data()), c.value);
  }
  const uint8_t badMonth[] = {120, 124, 13, 1, 1, 1, 1};
  EXPECT_EQ(ErrorCode([&] { DecodeOciDate(badMonth); }), 1843);
  // 29 February 2023: the day is checked against its month and year, not just against 31.
  const uint8_t badDay[] = {120, 123, 2, 29, 1, 1, 1};
  EXPECT_EQ(ErrorCode([&] { DecodeOciDate(badDay); }), 1847);
  const uint8_t yearZero[] = {100, 100, 1, 1, 1, 1, 1};
  EXPECT_EQ(ErrorCode([&] { DecodeOciDate(yearZero); }), 1841);
  const uint8_t beforeRange[] = {53, 87, 12, 31, 1, 1, 1};
  EXPECT_EQ(ErrorCode([&] { DecodeOciDate(beforeRange); }), 1841);
  // 10 October 1582, a dropped day, gets the same 1839 that AddMonths gives.
  const uint8_t droppedDay[] = {115, 182, 10, 10, 1, 1, 1};
  EXPECT_EQ(ErrorCode([&] { DecodeOciDate(droppedDay); }), 1839);
}

// The code alone selects the message text. what() adds the prefix with the code padded to five
// digits, and ParseErrorCode reads it back, giving nullopt when the text holds none.
TEST(OraErrorText, CarriesCodeAndOracleWording) {
  const ServerError e(1722);
  EXPECT_STREQ(e.what(), "ORA-01722: invalid number");
  EXPECT_EQ(e.Message(), "invalid number");
  EXPECT_EQ(ora::ParseErrorCode(e.what()), 1722);
  EXPECT_EQ(ora::ParseErrorCode("no error"), std::nullopt);
  EXPECT_STREQ(ArgumentOutOfRange("-1").what(), "ORA-01428: argument '-1' is out of range");
}

}  // namespace
}  // namespace localdb
