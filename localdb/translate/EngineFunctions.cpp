#include "localdb/translate/EngineFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/functions/SqlCall.h"
#include "localdb/values/Number.h"
#include "localdb/values/OciEncoding.h"
#include "localdb/values/Representation.h"
#include "localdb/values/Utf8.h"

namespace localdb::translate {

namespace {

void ResultNumber(sqlite3_context* context, double value) {
  if (std::floor(value) == value && std::fabs(value) < 9.2e18)
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
  else sqlite3_result_double(context, value);
}

void Fail(sqlite3_context* context, const ServerError& error) { sqlite3_result_error(context, error.what(), -1); }

bool EitherNull(sqlite3_value** argv) {
  auto isNull = [](sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL ||
           (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
  };
  return isNull(argv[0]) || isNull(argv[1]);
}

// ldb_add, ldb_subtract, ldb_multiply, ldb_divide: Oracle's NUMBER operators, exact; NULL when an
// operand is NULL; text operands are read as numbers (ORA-01722).
template <Number (*Operator)(const Number&, const Number&)>
void Arithmetic(sqlite3_context* context, int, sqlite3_value** argv) {
  if (EitherNull(argv)) return sqlite3_result_null(context);
  try {
    ResultStoredNumber(context, Operator(StoredNumber(argv[0]), StoredNumber(argv[1])));
  } catch (const ServerError& e) {
    Fail(context, e);
  }
}

// The integer fast path of + and - where both operands are stored integers.
template <bool Subtract>
void AddIntegers(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
    sqlite3_int64 result = 0;
    const sqlite3_int64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
    if (!(Subtract ? __builtin_sub_overflow(a, b, &result) : __builtin_add_overflow(a, b, &result)))
      return sqlite3_result_int64(context, result);
  }
  Arithmetic<Subtract ? localdb::Subtract : localdb::Add>(context, argc, argv);
}

// ldb_arithmetic(a, op, b, op, c, ...): a chain of NUMBER operators applied left to right, as
// ldb_add(ldb_subtract(a, b), c) would apply them; op is 0 (+), 1 (-), 2 (*) or 3 (/). Long
// chains of + - * / become one call instead of a call nested per operator.
void ArithmeticChain(sqlite3_context* context, int argc, sqlite3_value** argv) {
  auto isNull = [](sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL ||
           (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
  };
  if (argc % 2 == 0) return sqlite3_result_error(context, "ldb_arithmetic: operands and operators do not pair", -1);
  try {
    // NULL on either side makes a step NULL without computing it, and NULL stays NULL.
    bool null = isNull(argv[0]);
    Number result = null ? Number{} : StoredNumber(argv[0]);
    for (int i = 1; i + 1 < argc; i += 2) {
      null = null || isNull(argv[i + 1]);
      if (null) continue;
      const Number operand = StoredNumber(argv[i + 1]);
      switch (sqlite3_value_int(argv[i])) {
        case 0: result = localdb::Add(result, operand); break;
        case 1: result = localdb::Subtract(result, operand); break;
        case 2: result = Multiply(result, operand); break;
        default: result = localdb::Divide(result, operand); break;
      }
    }
    if (null) return sqlite3_result_null(context);
    ResultStoredNumber(context, result);
  } catch (const ServerError& e) {
    Fail(context, e);
  }
}

void NegateFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(argv[0]) == 0))
    return sqlite3_result_null(context);
  try {
    ResultStoredNumber(context, Negate(StoredNumber(argv[0])));
  } catch (const ServerError& e) {
    Fail(context, e);
  }
}

// ldb_sort_key(number): a BLOB whose byte order is the NUMBER order (Oracle's own NUMBER bytes
// compare that way), for ordering values of every stored form together. NULL stays NULL; other
// values pass unchanged.
void SortKey(sqlite3_context* context, int, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  const bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT ||
                      (type == SQLITE_BLOB && DecodeLongNumber(sqlite3_value_blob(argv[0]),
                                                               static_cast<size_t>(sqlite3_value_bytes(argv[0]))));
  if (!number) return sqlite3_result_value(context, argv[0]);
  try {
    const std::vector<uint8_t> bytes = EncodeOracleNumber(StoredNumber(argv[0]));
    sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  } catch (const ServerError& e) {
    Fail(context, e);
  }
}

// ldb_sort_value(key): the number whose ldb_sort_key key is; other values pass unchanged.
void SortValue(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_BLOB) return sqlite3_result_value(context, argv[0]);
  try {
    ResultStoredNumber(context, DecodeOracleNumber(static_cast<const uint8_t*>(sqlite3_value_blob(argv[0])),
                                                   static_cast<size_t>(sqlite3_value_bytes(argv[0]))));
  } catch (const ServerError& e) {
    Fail(context, e);
  }
}

// ldb_range_key(number): the number as a binary double, for measuring the distance between rows of a
// RANGE window frame; other values pass unchanged.
void RangeKey(sqlite3_context* context, int, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  if (type != SQLITE_BLOB) return sqlite3_result_value(context, argv[0]);
  if (!DecodeLongNumber(sqlite3_value_blob(argv[0]), static_cast<size_t>(sqlite3_value_bytes(argv[0]))))
    return sqlite3_result_value(context, argv[0]);
  try {
    sqlite3_result_double(context, StoredNumber(argv[0]).AsDouble());
  } catch (const ServerError& e) {
    Fail(context, e);
  }
}

// ldb_month_key(datetime, months...): a DATE or TIMESTAMP as whole microseconds counted in months
// of 32 days, so that a RANGE window frame measures months (kMonthKeyUnit each) along it. Each
// months argument is an offset the frame moves a row's value by; the day must exist in the month
// it lands in (ORA-01839), as for a date plus a year-to-month interval.
void MonthKey(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const DateTime d = c.Date(0);
  const int64_t index = static_cast<int64_t>(d.year) * 12 + (d.month - 1);
  for (int i = 1; i < c.Count(); ++i) {
    const int64_t shifted = index + c.Integer(i);
    const int64_t year = shifted >= 0 ? shifted / 12 : -((-shifted + 11) / 12);
    CheckYear(year);
    const int month = static_cast<int>(shifted - year * 12 + 1);
    if (d.day > DaysInMonth(static_cast<int>(year), month) || IsDroppedDay(static_cast<int>(year), month, d.day))
      throw ServerError(1839);
  }
  const int64_t seconds = ((index * 32 + d.day - 1) * 24 + d.hour) * 3600 + d.minute * 60 + d.second;
  c.ResultInteger(seconds * 1000000 + d.microsecond);
}

// ldb_day_key(datetime): a DATE or TIMESTAMP as days (with fraction) since 1970-01-01 in the
// server's calendar, so that a RANGE window frame measures days along it, BC dates included.
void DayKey(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  sqlite3_result_double(c.Context(), static_cast<double>(ToEpochMicros(c.Date(0))) / 86400e6);
}

// ldb_compare(a, b): -1, 0 or 1 as NUMBER a compares with NUMBER b (text read as a number, as
// Oracle converts it), NULL when either is NULL. SQLite orders every number below every BLOB, so
// numbers of more than 15 digits, stored as BLOBs, are compared as decimals here.
int CompareAsNumbers(const SqlCall& c, int a, int b) {
  if (c.Type(a) == SQLITE_INTEGER && c.Type(b) == SQLITE_INTEGER) {
    const int64_t x = sqlite3_value_int64(c.Value(a)), y = sqlite3_value_int64(c.Value(b));
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const int order = Compare(c.Num(a), c.Num(b));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void CompareNumbers(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultInteger(CompareAsNumbers(c, 0, 1));
}

// ldb_between(x, low, high): x BETWEEN low AND high for NUMBERs, that is (x >= low) AND (x <= high)
// with SQL's three-valued AND: false when either side is false, else NULL when either is NULL.
void BetweenNumbers(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const std::optional<bool> above = c.IsNull(1) ? std::nullopt : std::optional<bool>(CompareAsNumbers(c, 0, 1) >= 0);
  const std::optional<bool> below = c.IsNull(2) ? std::nullopt : std::optional<bool>(CompareAsNumbers(c, 0, 2) <= 0);
  if (above == false || below == false) return c.ResultInteger(0);
  if (!above || !below) return c.ResultNull();
  c.ResultInteger(1);
}

// ldb_connect_loop(): ORA-01436, for a row of a hierarchy that is its own ancestor.
void ConnectLoop(sqlite3_context* context, int, sqlite3_value**) { Fail(context, DbError(1436)); }

// ldb_connect_path(path, separator, value): SYS_CONNECT_BY_PATH one level down.
void ConnectPath(SqlCall& c) {
  const std::string separator = c.IsNull(1) ? std::string() : c.Text(1);
  const std::string value = c.IsNull(2) ? std::string() : c.Text(2);
  if (!separator.empty() && value.find(separator) != std::string::npos) throw DbError(30004);
  std::string path = c.IsNull(0) ? std::string() : c.Text(0);
  path += separator + value;
  if (path.size() > 4000) throw DbError(1489);
  c.ResultText(path);
}

// 18 characters: "AAA", the object id in 6 and the row in 9 base-64 digits.
void RowidText(sqlite3_context* context, int, sqlite3_value** argv) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  auto digits = [](int64_t value, int count) {
    std::string text(count, 'A');
    for (int i = count - 1; i >= 0 && value > 0; --i, value /= 64) text[i] = kDigits[value % 64];
    return text;
  };
  const std::string text = "AAA" + digits(sqlite3_value_int64(argv[0]), 6) + digits(sqlite3_value_int64(argv[1]), 9);
  sqlite3_result_text(context, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Takes the next number of sequence id: its CURRVAL from now on.
double TakeNextValue(sqlite3* db, SequenceState& state, int64_t id) {
  SqliteStmt read(db,
                  "SELECT last_number, increment_by, min_value, max_value, cycle_flag FROM ldb_sequences "
                  "WHERE object_id = ?1");
  read.Bind(1, id);
  if (!read.Step()) throw DbError(2289);
  const double value = read.Column(0).AsDouble();
  const double increment = static_cast<double>(read.Integer(1));
  const double minValue = read.Column(2).AsDouble(), maxValue = read.Column(3).AsDouble();
  const bool cycle = read.Text(4) == "Y";
  if ((increment > 0 && value > maxValue) || (increment < 0 && value < minValue)) {
    SqliteStmt name(db, "SELECT object_name FROM ldb_objects WHERE object_id = ?1");
    name.Bind(1, id);
    const std::string sequence = name.Step() ? name.Text(0) : std::string();
    throw DbError(8004, {sequence, increment > 0 ? "exceeds" : "goes below", increment > 0 ? "MAX" : "MIN"});
  }
  double next = value + increment;
  if (cycle && increment > 0 && next > maxValue) next = minValue;
  if (cycle && increment < 0 && next < minValue) next = maxValue;
  read.Reset();
  SqliteStmt write(db, "UPDATE ldb_sequences SET last_number = ?2 WHERE object_id = ?1");
  write.Bind(1, id).Bind(2, Value::Number(next)).Run();
  state.currval[id] = value;
  state.moved[id] = next;
  return value;
}

void NextValue(sqlite3_context* context, int, sqlite3_value** argv) {
  auto* state = static_cast<SequenceState*>(sqlite3_user_data(context));
  try {
    ResultNumber(context, TakeNextValue(sqlite3_context_db_handle(context), *state, sqlite3_value_int64(argv[0])));
  } catch (const ServerError& e) {
    Fail(context, e);
  }
}

// ldb_row_nextval(id, token, slot): the row's number of sequence id for reference slot of the
// statement token. The first slot read takes a number; each other slot of the row reads it; a slot
// read a second time belongs to the next row, which takes the next number.
void RowNextValue(sqlite3_context* context, int, sqlite3_value** argv) {
  auto* state = static_cast<SequenceState*>(sqlite3_user_data(context));
  const int64_t id = sqlite3_value_int64(argv[0]);
  const int64_t slot = sqlite3_value_int64(argv[2]);
  try {
    auto [row, fresh] = state->rows.try_emplace({sqlite3_value_int64(argv[1]), id});
    if (fresh || !row->second.slotsRead.insert(slot).second) {
      row->second.value = TakeNextValue(sqlite3_context_db_handle(context), *state, id);
      row->second.slotsRead = {slot};
    }
    ResultNumber(context, row->second.value);
  } catch (const ServerError& e) {
    Fail(context, e);
  }
}

void CurrentValue(sqlite3_context* context, int, sqlite3_value** argv) {
  auto* state = static_cast<SequenceState*>(sqlite3_user_data(context));
  auto found = state->currval.find(sqlite3_value_int64(argv[0]));
  if (found == state->currval.end()) return Fail(context, DbError(8002));
  ResultNumber(context, found->second);
}

// ldb_fit_number(value, precision, scale): the value rounded to the column's scale; ORA-01438 when
// its integer digits exceed precision - scale.
void FitNumber(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_value(context, argv[0]);
  try {
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    const Decimal rounded = RoundDecimal(ToDecimal(StoredNumber(argv[0])), scale);
    if (!rounded.IsZero() && rounded.exponent > precision - scale) throw DbError(1438);
    ResultStoredNumber(context, FromDecimal(rounded));
  } catch (const ServerError& e) {
    Fail(context, e);
  }
}

// ldb_fit_text(value, maximum, in_characters, pad, column): FitText in SQL.
void FitTextFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL ||
      (type == SQLITE_BLOB &&
       !DecodeLongNumber(sqlite3_value_blob(argv[0]), static_cast<size_t>(sqlite3_value_bytes(argv[0])))))
    return sqlite3_result_value(context, argv[0]);
  try {
    std::string converted;
    std::string_view text;
    if (type == SQLITE_TEXT) {
      text = std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                              static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    } else {
      converted = FormatNumber(StoredNumber(argv[0]));
      text = converted;
    }
    const char* column = reinterpret_cast<const char*>(sqlite3_value_text(argv[4]));
    std::optional<std::string> stored =
        FitText(text, static_cast<size_t>(sqlite3_value_int64(argv[1])), sqlite3_value_int(argv[2]) != 0,
                sqlite3_value_int(argv[3]) != 0, column ? column : "");
    if (!stored && type == SQLITE_TEXT) return sqlite3_result_value(context, argv[0]);  // stored as it is
    const std::string& result = stored ? *stored : converted;
    sqlite3_result_text(context, result.data(), static_cast<int>(result.size()), SQLITE_TRANSIENT);
  } catch (const ServerError& e) {
    Fail(context, e);
  }
}

// ldb_cast_text(text, maximum, in_characters, pad, strict): CAST to a character type of maximum
// length (bytes, or characters when in_characters): a longer text is cut to fit (never inside a
// character), CHAR's is blank-padded; with strict (the text of a number or a date, which cutting
// would falsify) a longer text is ORA-25137.
void CastText(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(context, argv[0]);
  const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                              static_cast<size_t>(sqlite3_value_bytes(argv[0])));
  const size_t maximum = static_cast<size_t>(std::max<sqlite3_int64>(sqlite3_value_int64(argv[1]), 0));
  const bool inCharacters = sqlite3_value_int(argv[2]) != 0;
  const std::vector<size_t> starts = CharacterStarts(text);  // ends with text.size()
  size_t characters = starts.size() - 1, bytes = text.size();
  if (inCharacters ? characters > maximum : bytes > maximum) {
    if (sqlite3_value_int(argv[4]) != 0) return Fail(context, DbError(25137));
    characters =
        inCharacters
            ? maximum
            : static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), maximum) - starts.begin()) - 1;
    bytes = starts[characters];
  }
  std::string result(text.substr(0, bytes));
  if (sqlite3_value_int(argv[3]) != 0) {
    const size_t length = inCharacters ? characters : bytes;
    if (length < maximum) result.append(maximum - length, ' ');
  }
  sqlite3_result_text(context, result.data(), static_cast<int>(result.size()), SQLITE_TRANSIENT);
}

DbError ValueTooLarge(std::string_view column, size_t length, size_t maximum) {
  return DbError(ora::kValueTooLarge, {column, std::to_string(length), std::to_string(maximum)});
}

// ldb_fit_raw(value, maximum, column): a RAW value as stored into a RAW(maximum) column, ORA-12899
// when it has more bytes.
void FitRaw(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
    const int64_t length = sqlite3_value_bytes(argv[0]), maximum = sqlite3_value_int64(argv[1]);
    if (length > maximum) {
      const char* column = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
      return Fail(context,
                  ValueTooLarge(column ? column : "", static_cast<size_t>(length), static_cast<size_t>(maximum)));
    }
  }
  sqlite3_result_value(context, argv[0]);
}

// ldb_not_null(value, column): the value itself; ORA-01400 naming the column ("OWNER"."TABLE"."COLUMN")
// when it is NULL. Inserts check their NOT NULL columns with it, before any row is written.
void NotNull(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_value(context, argv[0]);
  const char* column = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  Fail(context, DbError(ora::kCannotInsertNull, {std::string(column ? column : "")}));
}

}  // namespace

std::optional<std::string> FitText(std::string_view text, size_t maximum, bool inCharacters, bool pad,
                                   std::string_view column) {
  const size_t length = inCharacters ? CharacterCount(text) : text.size();
  if (length > maximum) throw ValueTooLarge(column, length, maximum);
  if (!pad || length >= maximum) return std::nullopt;
  std::string stored(text);
  stored.append(maximum - length, ' ');
  return stored;
}

Value FitText(const Value& value, size_t maximum, bool inCharacters, bool pad, std::string_view column) {
  if (value.IsNull() || (value.IsBlob() && !value.IsLongNumber())) return value;
  if (value.IsText()) {
    std::optional<std::string> stored = FitText(value.AsText(), maximum, inCharacters, pad, column);
    return stored ? Value::Text(std::move(*stored)) : value;
  }
  const std::string text = FormatNumber(value.ToNumber());
  std::optional<std::string> stored = FitText(text, maximum, inCharacters, pad, column);
  return Value::Text(stored ? std::move(*stored) : text);
}

void RestoreSequences(sqlite3* db, SequenceState& state) {
  if (state.moved.empty()) return;
  // A cycling sequence may have started over: it takes this session's value as it stands.
  SqliteStmt write(db,
                   "UPDATE ldb_sequences SET last_number = CASE WHEN cycle_flag = 'Y' THEN ?2 "
                   "WHEN increment_by > 0 THEN max(last_number, ?2) ELSE min(last_number, ?2) END "
                   "WHERE object_id = ?1");
  for (const auto& [id, next] : state.moved) {
    write.Bind(1, id).Bind(2, Value::Number(next)).Run();
    write.Reset();
  }
}

void RegisterEngineFunctions(sqlite3* db, SequenceState& state) {
  const int deterministic = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(db, "ldb_add", 2, deterministic, nullptr, AddIntegers<false>, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_subtract", 2, deterministic, nullptr, AddIntegers<true>, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_multiply", 2, deterministic, nullptr, Arithmetic<Multiply>, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_divide", 2, deterministic, nullptr, Arithmetic<localdb::Divide>, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_arithmetic", -1, deterministic, nullptr, ArithmeticChain, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_negate", 1, deterministic, nullptr, NegateFunction, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_sort_key", 1, deterministic, nullptr, SortKey, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_sort_value", 1, deterministic, nullptr, SortValue, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_compare", 2, deterministic, nullptr, ScalarThunk<CompareNumbers>, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_between", 3, deterministic, nullptr, ScalarThunk<BetweenNumbers>, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_range_key", 1, deterministic, nullptr, RangeKey, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_month_key", -1, deterministic, nullptr, ScalarThunk<MonthKey>, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_day_key", 1, deterministic, nullptr, ScalarThunk<DayKey>, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_connect_loop", 0, SQLITE_UTF8, nullptr, ConnectLoop, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_connect_path", 3, deterministic, nullptr, ScalarThunk<ConnectPath>, nullptr,
                          nullptr);
  sqlite3_create_function(db, "ldb_rowid", 2, deterministic, nullptr, RowidText, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_fit_number", 3, deterministic, nullptr, FitNumber, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_fit_text", 5, deterministic, nullptr, FitTextFunction, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_cast_text", 5, deterministic, nullptr, CastText, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_fit_raw", 3, deterministic, nullptr, FitRaw, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_not_null", 2, deterministic, nullptr, NotNull, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_nextval", 1, SQLITE_UTF8, &state, NextValue, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_currval", 1, SQLITE_UTF8, &state, CurrentValue, nullptr, nullptr);
  sqlite3_create_function(db, "ldb_row_nextval", 3, SQLITE_UTF8, &state, RowNextValue, nullptr, nullptr);
}

}  // namespace localdb::translate
