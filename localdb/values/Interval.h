#pragma once
// INTERVAL texts in Oracle's canonical forms (see Representation.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace localdb {

// "+YY-MM" from a signed number of months ("+02-03" for 27, "-01-00" for -12).
std::string FormatYearToMonth(int64_t months);
// "+DD HH:MI:SS.FFFFFF" from signed seconds (rounded to the microsecond).
std::string FormatDayToSecond(double seconds);

// NUMTOYMINTERVAL(n, 'YEAR'|'MONTH') and NUMTODSINTERVAL(n, 'DAY'|'HOUR'|'MINUTE'|'SECOND');
// ORA-01760 for another unit.
std::string NumToYearToMonth(double value, std::string_view unit);
std::string NumToDayToSecond(double value, std::string_view unit);

}  // namespace localdb
