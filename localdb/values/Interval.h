#pragma once
// INTERVAL texts in Oracle's canonical forms (see Representation.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "localdb/values/Number.h"

namespace localdb {

// "+YY-MM" from a signed number of months ("+02-03" for 27, "-01-00" for -12), the years in at
// least `leading` digits.
std::string FormatYearToMonth(int64_t months, int leading = 2);
// The most digits an interval's leading field (years or days) and its fraction of a second have.
inline constexpr int kMaxIntervalPrecision = 9;
// Whether a leading field of `leading` years or days has no more than `precision` digits.
bool LeadingFits(int64_t leading, int precision);

// Nanoseconds of a DAY TO SECOND interval: 128 bits hold every DAY(9) TO SECOND(9) value.
using IntervalNanos = __int128;
constexpr IntervalNanos kNanosPerSecond = 1000000000;
constexpr IntervalNanos kNanosPerDay = kNanosPerSecond * 86400;

// "+DD HH:MI:SS.FFFFFF" from signed nanoseconds: the days in at least `leading` digits and
// `fraction` digits of the second (0 to 9; the value is rounded to them, no point for 0).
std::string FormatDayToSecond(IntervalNanos nanoseconds, int leading = 2, int fraction = 6);

// An interval value read back from its stored text. The precisions are those of its type: they
// decide how it is shown (an INTERVAL DAY(3) TO SECOND(2) shows "+001 02:03:04.00").
struct IntervalValue {
  bool yearToMonth = false;
  int64_t months = 0;             // YEAR TO MONTH
  IntervalNanos nanoseconds = 0;  // DAY TO SECOND
  int leadingPrecision = 2;
  int fractionPrecision = 6;  // DAY TO SECOND only
};
// Nothing when text is no stored interval.
std::optional<IntervalValue> ParseStoredInterval(std::string_view text);
std::string FormatStoredInterval(const IntervalValue& value);

// The value of an interval literal INTERVAL 'text' qualifier ("DAY(2) TO SECOND(6)", "MINUTE",
// "YEAR TO MONTH" ...) in the stored form: ORA-01867 when text does not match the qualifier,
// ORA-01873 when the leading field has more digits than its precision (2 by default).
IntervalValue ParseIntervalLiteral(std::string_view text, std::string_view qualifier);
bool QualifierIsYearToMonth(std::string_view qualifier);
// TO_DSINTERVAL('D HH:MI:SS[.F]') and TO_YMINTERVAL('Y-M'), of the types INTERVAL DAY(9) TO
// SECOND(9) and INTERVAL YEAR(9) TO MONTH; ORA-01867 otherwise.
IntervalValue ParseDayToSecondText(std::string_view text);
IntervalValue ParseYearToMonthText(std::string_view text);

// NUMTOYMINTERVAL(n, 'YEAR'|'MONTH') and NUMTODSINTERVAL(n, 'DAY'|'HOUR'|'MINUTE'|'SECOND'), of
// the same types as TO_YMINTERVAL and TO_DSINTERVAL; ORA-01760 for another unit. The second is
// kept to the nanosecond, rounded half away from zero.
std::string NumToYearToMonth(double value, std::string_view unit);
std::string NumToDayToSecond(const Number& value, std::string_view unit);

// interval * factor, or interval / factor (divide), of the type INTERVAL YEAR(9) TO MONTH or DAY(9)
// TO SECOND(9). ORA-01476 for a division by zero, ORA-01873 beyond nine digits of years or days;
// ORA-03001 when the result falls between whole months or nanoseconds, which the server's own
// rounding would settle.
IntervalValue ScaleInterval(const IntervalValue& value, const Number& factor, bool divide);

// A value stored into a column of INTERVAL YEAR(leading) TO MONTH or DAY(leading) TO
// SECOND(fraction): the fraction rounded to the column's digits, ORA-01873 when the leading
// field needs more digits than the column has.
IntervalValue FitInterval(IntervalValue value, int leading, int fraction);

}  // namespace localdb
