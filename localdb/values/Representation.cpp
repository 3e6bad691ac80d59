#include "localdb/values/Representation.h"

#include <cstdio>

namespace localdb {

namespace {

bool Digits(std::string_view text, size_t at, size_t count, int* out)
{
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    *out = value;
    return true;
}

std::optional<DateTime> ParseShape(std::string_view t, bool* hasFraction)
{
    // YYYY-MM-DD HH:MI:SS[.FFFFFF]
    if (t.size() != 19 && t.size() != 26)
        return std::nullopt;
    if (t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return std::nullopt;
    DateTime v;
    if (!Digits(t, 0, 4, &v.year) || !Digits(t, 5, 2, &v.month) || !Digits(t, 8, 2, &v.day) ||
        !Digits(t, 11, 2, &v.hour) || !Digits(t, 14, 2, &v.minute) || !Digits(t, 17, 2, &v.second))
        return std::nullopt;
    *hasFraction = t.size() == 26;
    if (*hasFraction && (t[19] != '.' || !Digits(t, 20, 6, &v.microsecond)))
        return std::nullopt;
    if (!IsValid(v))
        return std::nullopt;
    return v;
}

}  // namespace

StoredKind DetectStoredKind(std::string_view text)
{
    bool fraction = false;
    if (!ParseShape(text, &fraction))
        return StoredKind::Other;
    return fraction ? StoredKind::Timestamp : StoredKind::Date;
}

std::optional<DateTime> ParseStoredDateTime(std::string_view text)
{
    bool fraction = false;
    return ParseShape(text, &fraction);
}

std::string FormatStoredDate(const DateTime& v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", v.year, v.month, v.day, v.hour, v.minute, v.second);
    return buf;
}

std::string FormatStoredTimestamp(const DateTime& v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%06d", v.year, v.month, v.day, v.hour, v.minute,
                  v.second, v.microsecond);
    return buf;
}

}  // namespace localdb
