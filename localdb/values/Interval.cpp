#include "localdb/values/Interval.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "localdb/values/OraError.h"

namespace localdb {

namespace {

std::string UpperWithoutSpaces(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string FormatYearToMonth(int64_t months)
{
    const int64_t magnitude = months < 0 ? -months : months;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%c%02lld-%02lld", months < 0 ? '-' : '+', static_cast<long long>(magnitude / 12),
                  static_cast<long long>(magnitude % 12));
    return buf;
}

std::string FormatDayToSecond(double seconds)
{
    const double micros = std::round(std::fabs(seconds) * 1e6);
    if (!std::isfinite(micros) || micros > 9e18)
        throw OraError(1426);
    const auto total = static_cast<int64_t>(micros);
    const int64_t whole = total / 1000000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%c%02lld %02lld:%02lld:%02lld.%06lld", seconds < 0 ? '-' : '+',
                  static_cast<long long>(whole / 86400), static_cast<long long>(whole / 3600 % 24),
                  static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60),
                  static_cast<long long>(total % 1000000));
    return buf;
}

std::string NumToYearToMonth(double value, std::string_view unit)
{
    const std::string u = UpperWithoutSpaces(unit);
    if (u == "YEAR")
        return FormatYearToMonth(static_cast<int64_t>(std::round(value * 12)));
    if (u == "MONTH")
        return FormatYearToMonth(static_cast<int64_t>(std::round(value)));
    throw OraError(1760);
}

std::string NumToDayToSecond(double value, std::string_view unit)
{
    const std::string u = UpperWithoutSpaces(unit);
    if (u == "DAY")
        return FormatDayToSecond(value * 86400);
    if (u == "HOUR")
        return FormatDayToSecond(value * 3600);
    if (u == "MINUTE")
        return FormatDayToSecond(value * 60);
    if (u == "SECOND")
        return FormatDayToSecond(value);
    throw OraError(1760);
}

}  // namespace localdb
