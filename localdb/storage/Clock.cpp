#include "localdb/storage/Clock.h"

#include "localdb/functions/FunctionHost.h"
#include "localdb/values/Representation.h"

namespace localdb {

DateTime LocalTime(const TimeSource& source) {
  if (source) return source();
  StatementClock system;
  system.Fix();
  return system.Now();
}

std::string StoredTime(const DateTime& time) { return FormatStoredDate(time); }

}  // namespace localdb
