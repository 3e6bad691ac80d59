#pragma once
// Where the engine reads the time of day: password life and lock times, logon times and SYSDATE.
// An embedding program (and a test) may give its own source; without one the system clock is read.
#include <functional>
#include <string>

#include "localdb/values/DateTime.h"

namespace localdb {

using TimeSource = std::function<DateTime()>;

// source() when set, else the system's local time.
DateTime LocalTime(const TimeSource& source);

// A time as the catalog stores dates ("YYYY-MM-DD HH:MM:SS").
std::string StoredTime(const DateTime& time);

}  // namespace localdb
