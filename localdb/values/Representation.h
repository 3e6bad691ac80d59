#pragma once
// How localdb stores Oracle values in SQLite. This header is the one place that states it; the
// translator, the OCI layer and the built-in functions all rely on it.
//
//  Oracle type                                  SQLite storage
//  -------------------------------------------  --------------------------------------------------
//  NUMBER, INTEGER, FLOAT, BINARY_FLOAT/DOUBLE  INTEGER when the value is integral and fits in 64 bits,
//                                               else REAL (IEEE double). Oracle's 38 decimal digits are
//                                               NOT kept beyond what a double holds (about 15-17
//                                               significant digits); NUMBER arithmetic on REAL values
//                                               is double arithmetic.
//  VARCHAR2, CHAR, NVARCHAR2, NCHAR, CLOB,      TEXT (UTF-8). The empty string is NULL in Oracle: no
//  NCLOB, LONG                                  built-in function returns '' — it returns NULL instead.
//  DATE                                         TEXT "YYYY-MM-DD HH24:MI:SS", zero-padded so that text
//                                               order is date order; years 0001..9999 (no BC dates).
//  TIMESTAMP [WITH [LOCAL] TIME ZONE]           TEXT "YYYY-MM-DD HH24:MI:SS.FFFFFF" (always 6 fraction
//                                               digits; time zones are not stored, values are local).
//  RAW, BLOB, LONG RAW                          BLOB.
//  INTERVAL YEAR TO MONTH                       TEXT "+YY-MM" (sign, years at least 2 digits, months),
//                                               e.g. "+02-03".
//  INTERVAL DAY TO SECOND                       TEXT "+DD HH:MI:SS.FFFFFF", e.g. "+01 02:03:04.000000".
//
// The calendar is the proleptic Gregorian one for all years (Oracle switches to the Julian calendar
// before 15 October 1582; localdb does not).
//
// The helpers below read and write the DATE and TIMESTAMP texts and tell them apart from other text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "localdb/values/DateTime.h"

namespace localdb {

enum class StoredKind { Other, Date, Timestamp };

// Which stored form text has (exact shape and valid calendar values), Other for anything else.
StoredKind DetectStoredKind(std::string_view text);

// Parses a stored DATE or TIMESTAMP text; nothing when text is neither.
std::optional<DateTime> ParseStoredDateTime(std::string_view text);

// "YYYY-MM-DD HH24:MI:SS" (the fraction is dropped).
std::string FormatStoredDate(const DateTime& value);
// "YYYY-MM-DD HH24:MI:SS.FFFFFF".
std::string FormatStoredTimestamp(const DateTime& value);

}  // namespace localdb
