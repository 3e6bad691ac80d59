// Date functions and the date arithmetic the translator calls. DATE results are stored DATE texts,
// TIMESTAMP results stored TIMESTAMP texts (Representation.h).

#include <algorithm>
#include <cctype>
#include <cmath>

#include "localdb/functions/FunctionGroups.h"
#include "localdb/functions/NumericRounding.h"
#include "localdb/functions/SqlCall.h"
#include "localdb/values/DateFormatModel.h"
#include "localdb/values/Interval.h"
#include "localdb/values/Representation.h"
#include "localdb/values/Utf8.h"

namespace localdb {

namespace {

DateTime WithoutFraction(DateTime value) {
  value.microsecond = 0;
  return value;
}

void SysDate(SqlCall& c) { c.ResultDate(c.Host().StatementTime()); }
void SysTimestamp(SqlCall& c) { c.ResultTimestamp(c.Host().StatementTime()); }

void AddMonthsFn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultDate(AddMonths(WithoutFraction(c.Date(0)), c.Integer(1)));
}

void MonthsBetweenFn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultReal(MonthsBetween(WithoutFraction(c.Date(0)), WithoutFraction(c.Date(1))));
}

void LastDayFn(SqlCall& c) { c.AnyNull() ? c.ResultNull() : c.ResultDate(LastDay(WithoutFraction(c.Date(0)))); }

// NEXT_DAY(d, day): day is a day name of the date language, full or abbreviated.
void NextDayFn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  std::string name = ToUpper(c.Text(1));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (int day = 0; day < 7; ++day) {
    const std::string full = DayName(day);
    if (name == full || (name.size() >= 3 && full.compare(0, name.size(), name) == 0))
      return c.ResultDate(NextDay(WithoutFraction(c.Date(0)), day));
  }
  throw ServerError(1846);
}

void TruncDateFn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultDate(TruncDate(c.Date(0), c.Has(1) ? c.Text(1) : "DD"));
}

void RoundDateFn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultDate(RoundDate(c.Date(0), c.Has(1) ? c.Text(1) : "DD"));
}

// TRUNC / ROUND that decide at run time: a stored DATE or TIMESTAMP text is a date, anything else
// a number.
bool IsDateArgument(const SqlCall& c) {
  return c.Type(0) == SQLITE_TEXT && DetectStoredKind(c.Text(0)) != StoredKind::Other;
}

void TruncFn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  if (IsDateArgument(c)) return TruncDateFn(c);
  c.ResultNumber(TruncNumber(c.Num(0), c.Has(1) ? c.Integer(1) : 0));
}

void RoundFn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  if (IsDateArgument(c)) return RoundDateFn(c);
  c.ResultNumber(RoundNumber(c.Num(0), c.Has(1) ? c.Integer(1) : 0));
}

// date + days (days may be fractional or negative): DATE.
void DateAdd(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultDate(AddDays(WithoutFraction(c.Date(0)), c.Real(1)));
}

void DateSub(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultDate(AddDays(WithoutFraction(c.Date(0)), -c.Real(1)));
}

// date - date: days as an exact number (seconds / 86400).
void DateDiff(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const int64_t micros = ToEpochMicros(WithoutFraction(c.Date(0))) - ToEpochMicros(WithoutFraction(c.Date(1)));
  c.ResultNumber(Divide(Number::Of(micros / 1000000), Number::Of(int64_t{86400})));
}

// timestamp - timestamp: INTERVAL DAY TO SECOND text.
void TimestampDiff(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const IntervalNanos micros = ToEpochMicros(c.Date(0)) - ToEpochMicros(c.Date(1));
  c.ResultText(FormatDayToSecond(micros * 1000, 9, 6));
}

// ora_date_add_interval(datetime, interval, sign, timestamp): DATE or TIMESTAMP plus (sign 1) or
// minus (sign -1) an interval. Adding months keeps the day, and a day the month lacks is ORA-01839.
void DateAddInterval(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const bool timestamp = c.Integer(3) != 0;
  const DateTime start = timestamp ? c.Date(0) : WithoutFraction(c.Date(0));
  const std::optional<IntervalValue> interval = ParseStoredInterval(c.Text(1));
  if (!interval) throw ServerError(932, {"INTERVAL", c.IsNumeric(1) ? "NUMBER" : "CHAR"});
  const int64_t sign = c.Integer(2) < 0 ? -1 : 1;
  DateTime result = start;
  if (interval->yearToMonth) {
    const int64_t index = static_cast<int64_t>(start.year) * 12 + (start.month - 1) + sign * interval->months;
    const int64_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    CheckYear(year);
    result.year = static_cast<int>(year);
    result.month = static_cast<int>(index - year * 12 + 1);
    if (result.day > DaysInMonth(result.year, result.month) || IsDroppedDay(result.year, result.month, result.day))
      throw ServerError(1839);
  } else {
    // A TIMESTAMP holds microseconds: a finer interval would need more digits than it keeps.
    if (timestamp && interval->nanoseconds % 1000 != 0) throw ServerError(3001);
    const auto micros = static_cast<int64_t>(interval->nanoseconds / 1000);
    result = FromEpochMicros(ToEpochMicros(start) + sign * micros);
    if (!timestamp) result = WithoutFraction(result);
  }
  timestamp ? c.ResultTimestamp(result) : c.ResultDate(result);
}

// interval + interval and interval - interval (sign -1) of the same kind.
void IntervalAdd(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const std::optional<IntervalValue> a = ParseStoredInterval(c.Text(0)), b = ParseStoredInterval(c.Text(1));
  if (!a || !b || a->yearToMonth != b->yearToMonth) throw ServerError(932, {"INTERVAL", "INTERVAL"});
  const int64_t sign = c.Integer(2) < 0 ? -1 : 1;
  IntervalValue sum = *a;
  sum.months += sign * b->months;
  sum.nanoseconds += sign * b->nanoseconds;
  sum.leadingPrecision = std::max(a->leadingPrecision, b->leadingPrecision);
  sum.fractionPrecision = std::max(a->fractionPrecision, b->fractionPrecision);
  c.ResultText(FormatStoredInterval(sum));
}

// ora_interval_fit(value, year_to_month, leading, fraction): a value stored into an interval
// column. Text that is no stored interval is read as TO_YMINTERVAL / TO_DSINTERVAL read it.
void IntervalFit(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const bool yearToMonth = c.Integer(1) != 0;
  const char* expected = yearToMonth ? "INTERVAL YEAR TO MONTH" : "INTERVAL DAY TO SECOND";
  if (c.IsNumeric(0)) throw ServerError(932, {expected, "NUMBER"});
  const std::string text = c.Text(0);
  std::optional<IntervalValue> value = ParseStoredInterval(text);
  if (!value) value = yearToMonth ? ParseYearToMonthText(text) : ParseDayToSecondText(text);
  if (value->yearToMonth != yearToMonth)
    throw ServerError(932, {expected, yearToMonth ? "INTERVAL DAY TO SECOND" : "INTERVAL YEAR TO MONTH"});
  c.ResultText(
      FormatStoredInterval(FitInterval(*value, static_cast<int>(c.Integer(2)), static_cast<int>(c.Integer(3)))));
}

// ora_interval_scale(interval, number, divide): interval * number, or interval / number.
void IntervalScale(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const std::optional<IntervalValue> interval = ParseStoredInterval(c.Text(0));
  if (!interval) throw ServerError(932, {"INTERVAL", "CHAR"});
  c.ResultText(FormatStoredInterval(ScaleInterval(*interval, c.Num(1), c.Integer(2) != 0)));
}

void ToDsInterval(SqlCall& c) {
  c.IsNull(0) ? c.ResultNull() : c.ResultText(FormatStoredInterval(ParseDayToSecondText(c.Text(0))));
}

void ToYmInterval(SqlCall& c) {
  c.IsNull(0) ? c.ResultNull() : c.ResultText(FormatStoredInterval(ParseYearToMonthText(c.Text(0))));
}

// Implicit text -> DATE (comparisons with DATE columns): stored forms as they are, else the text
// read with NLS_DATE_FORMAT.
void ToDateAuto(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  c.ResultDate(WithoutFraction(c.Date(0)));
}

void ToTimestampAuto(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  c.ResultTimestamp(c.Date(0));
}

// Fields of an interval text: "+YY-MM" or "+DD HH:MI:SS.FFFFFF".
bool ExtractInterval(const std::string& field, const std::string& text, double* out) {
  long long a = 0, b = 0, h = 0, m = 0;
  double s = 0;
  char sign = '+';
  if (std::sscanf(text.c_str(), "%c%lld %lld:%lld:%lf", &sign, &a, &h, &m, &s) == 5) {
    const double k = sign == '-' ? -1 : 1;
    if (field == "DAY") *out = k * a;
    else if (field == "HOUR") *out = k * h;
    else if (field == "MINUTE") *out = k * m;
    else if (field == "SECOND") *out = k * s;
    else throw ServerError(30076);
    return true;
  }
  if (std::sscanf(text.c_str(), "%c%lld-%lld", &sign, &a, &b) == 3) {
    const double k = sign == '-' ? -1 : 1;
    if (field == "YEAR") *out = k * a;
    else if (field == "MONTH") *out = k * b;
    else throw ServerError(30076);
    return true;
  }
  return false;
}

// ora_extract(field, source): field 'YEAR', 'MONTH', 'DAY', 'HOUR', 'MINUTE' or 'SECOND'.
void Extract(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const std::string field = ToUpper(c.Text(0));
  const std::string text = c.Text(1);
  const StoredKind kind = DetectStoredKind(text);
  double interval = 0;
  if (kind == StoredKind::Other && ExtractInterval(field, text, &interval)) return c.ResultReal(interval);
  const DateTime v = c.Date(1);
  const bool timeField = field == "HOUR" || field == "MINUTE" || field == "SECOND";
  if (timeField && kind != StoredKind::Timestamp) throw ServerError(30076);
  if (field == "YEAR") return c.ResultInteger(v.year);
  if (field == "MONTH") return c.ResultInteger(v.month);
  if (field == "DAY") return c.ResultInteger(v.day);
  if (field == "HOUR") return c.ResultInteger(v.hour);
  if (field == "MINUTE") return c.ResultInteger(v.minute);
  if (field == "SECOND") return c.ResultReal(v.second + v.microsecond / 1e6);
  throw ServerError(30076);
}

void NumToDsInterval(SqlCall& c) { c.AnyNull() ? c.ResultNull() : c.ResultText(NumToDayToSecond(c.Num(0), c.Text(1))); }

void NumToYmInterval(SqlCall& c) {
  c.AnyNull() ? c.ResultNull() : c.ResultText(NumToYearToMonth(c.Real(0), c.Text(1)));
}

constexpr ScalarSpec kDateSpecs[] = {
    {"ora_sysdate", 0, 0, false, ScalarThunk<SysDate>},
    {"ora_current_date", 0, 0, false, ScalarThunk<SysDate>},
    {"ora_systimestamp", 0, 0, false, ScalarThunk<SysTimestamp>},
    {"ora_current_timestamp", 0, 0, false, ScalarThunk<SysTimestamp>},
    {"ora_localtimestamp", 0, 0, false, ScalarThunk<SysTimestamp>},
    {"ora_add_months", 2, 2, false, ScalarThunk<AddMonthsFn>},
    {"ora_months_between", 2, 2, false, ScalarThunk<MonthsBetweenFn>},
    {"ora_last_day", 1, 1, false, ScalarThunk<LastDayFn>},
    {"ora_next_day", 2, 2, false, ScalarThunk<NextDayFn>},
    {"ora_trunc_date", 1, 2, false, ScalarThunk<TruncDateFn>},
    {"ora_round_date", 1, 2, false, ScalarThunk<RoundDateFn>},
    {"ora_trunc", 1, 2, false, ScalarThunk<TruncFn>},
    {"ora_round", 1, 2, false, ScalarThunk<RoundFn>},
    {"ora_date_add", 2, 2, false, ScalarThunk<DateAdd>},
    {"ora_date_sub", 2, 2, false, ScalarThunk<DateSub>},
    {"ora_date_diff", 2, 2, false, ScalarThunk<DateDiff>},
    {"ora_timestamp_diff", 2, 2, false, ScalarThunk<TimestampDiff>},
    {"ora_to_date_auto", 1, 1, false, ScalarThunk<ToDateAuto>},
    {"ora_to_timestamp_auto", 1, 1, false, ScalarThunk<ToTimestampAuto>},
    {"ora_extract", 2, 2, false, ScalarThunk<Extract>},
    {"ora_numtodsinterval", 2, 2, true, ScalarThunk<NumToDsInterval>},
    {"ora_numtoyminterval", 2, 2, true, ScalarThunk<NumToYmInterval>},
    {"ora_to_dsinterval", 1, 1, true, ScalarThunk<ToDsInterval>},
    {"ora_to_yminterval", 1, 1, true, ScalarThunk<ToYmInterval>},
    {"ora_date_add_interval", 4, 4, false, ScalarThunk<DateAddInterval>},
    {"ora_interval_add", 3, 3, true, ScalarThunk<IntervalAdd>},
    {"ora_interval_scale", 3, 3, true, ScalarThunk<IntervalScale>},
    {"ora_interval_fit", 4, 4, true, ScalarThunk<IntervalFit>},
};

}  // namespace

void RegisterDateFunctions(sqlite3* db, FunctionHost& host) {
  RegisterScalars(db, host, kDateSpecs, std::size(kDateSpecs));
}

}  // namespace localdb
