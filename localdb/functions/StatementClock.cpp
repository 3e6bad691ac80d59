#include <chrono>
#include <ctime>

#include "localdb/functions/FunctionHost.h"

namespace localdb {

const DateTime& StatementClock::Now() const
{
    if (read_) return now_;
    const auto fixed = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(fixed);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(fixed.time_since_epoch()).count() % 1000000;
    now_ = DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min,         local.tm_sec,      static_cast<int>(micros < 0 ? 0 : micros)};
    read_ = true;
    return now_;
}

}  // namespace localdb
