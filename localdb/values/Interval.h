#pragma once
// INTERVAL texts in Oracle's canonical forms (see Representation.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace localdb {

// "+YY-MM" from a signed number of months ("+02-03" for 27, "-01-00" for -12).
std::string FormatYearToMonth(int64_t months);
// "+DD HH:MI:SS.FFFFFF" from signed seconds (rounded to the microsecond).
std::string FormatDayToSecond(double seconds);
std::string FormatDayToSecondMicros(int64_t microseconds);

// An interval value read back from its stored text.
struct IntervalValue {
    bool yearToMonth = false;
    int64_t months = 0;        // YEAR TO MONTH
    int64_t microseconds = 0;  // DAY TO SECOND
};
// Nothing when text is no stored interval.
std::optional<IntervalValue> ParseStoredInterval(std::string_view text);
std::string FormatStoredInterval(const IntervalValue& value);

// The value of an interval literal INTERVAL 'text' qualifier ("DAY(2) TO SECOND(6)", "MINUTE",
// "YEAR TO MONTH" ...) in the stored form: ORA-01867 when text does not match the qualifier,
// ORA-01873 when the leading field has more digits than its precision (2 by default).
IntervalValue ParseIntervalLiteral(std::string_view text, std::string_view qualifier);
bool QualifierIsYearToMonth(std::string_view qualifier);
// TO_DSINTERVAL('D HH:MI:SS[.F]') and TO_YMINTERVAL('Y-M'), leading precision 9; ORA-01867 otherwise.
IntervalValue ParseDayToSecondText(std::string_view text);
IntervalValue ParseYearToMonthText(std::string_view text);

// NUMTOYMINTERVAL(n, 'YEAR'|'MONTH') and NUMTODSINTERVAL(n, 'DAY'|'HOUR'|'MINUTE'|'SECOND');
// ORA-01760 for another unit.
std::string NumToYearToMonth(double value, std::string_view unit);
std::string NumToDayToSecond(double value, std::string_view unit);

}  // namespace localdb
