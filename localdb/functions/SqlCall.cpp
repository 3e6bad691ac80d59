#include "localdb/functions/SqlCall.h"

#include <stdexcept>

#include "localdb/values/DateFormat.h"
#include "localdb/values/Hex.h"
#include "localdb/values/Representation.h"

namespace localdb {

std::optional<Number> SqlCall::LongNumber(int i) const {
  return DecodeLongNumber(sqlite3_value_blob(argv_[i]), static_cast<size_t>(sqlite3_value_bytes(argv_[i])));
}

bool SqlCall::IsNumeric(int i) const {
  const int type = Type(i);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT || (type == SQLITE_BLOB && LongNumber(i));
}

void ResultStoredNumber(sqlite3_context* context, const Number& value) {
  switch (StoredNumberForm(value)) {
    case NumberForm::Integer: return sqlite3_result_int64(context, value.integer);
    case NumberForm::Real: return sqlite3_result_double(context, StoredReal(value));
    case NumberForm::LongText: {
      const std::string bytes = EncodeLongNumber(value);
      return sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
  }
}

Number StoredNumber(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return Number::Of(static_cast<int64_t>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT: return NumberFromStoredReal(sqlite3_value_double(value));
    case SQLITE_BLOB:
      if (auto number = DecodeLongNumber(sqlite3_value_blob(value), static_cast<size_t>(sqlite3_value_bytes(value))))
        return *number;
      throw ServerError(932, {"NUMBER", "BINARY"});
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      return ParseNumber(std::string_view(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(value))));
    }
  }
}

bool SqlCall::IsNull(int i) const {
  const int type = Type(i);
  return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(argv_[i]) == 0);
}

bool SqlCall::AnyNull() const {
  for (int i = 0; i < argc_; ++i)
    if (IsNull(i)) return true;
  return false;
}

std::string SqlCall::Text(int i) const {
  switch (Type(i)) {
    case SQLITE_INTEGER: return FormatNumber(Number::Of(static_cast<int64_t>(sqlite3_value_int64(argv_[i]))));
    case SQLITE_FLOAT: return FormatNumber(NumberFromStoredReal(sqlite3_value_double(argv_[i])));
    case SQLITE_BLOB: {
      if (auto number = LongNumber(i)) return FormatNumber(*number);
      const auto* bytes = static_cast<const char*>(sqlite3_value_blob(argv_[i]));
      return HexText(std::string_view(bytes, static_cast<size_t>(sqlite3_value_bytes(argv_[i]))));
    }
    case SQLITE_NULL: return {};
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv_[i]));
      return std::string(text, static_cast<size_t>(sqlite3_value_bytes(argv_[i])));
    }
  }
}

Number SqlCall::Num(int i) const {
  switch (Type(i)) {
    case SQLITE_INTEGER: return Number::Of(static_cast<int64_t>(sqlite3_value_int64(argv_[i])));
    case SQLITE_FLOAT: return NumberFromStoredReal(sqlite3_value_double(argv_[i]));
    case SQLITE_BLOB:
      if (auto number = LongNumber(i)) return *number;
      throw ServerError(932, {"NUMBER", "BINARY"});
    default: return ParseNumber(Text(i));
  }
}

int64_t SqlCall::Integer(int i) const { return TruncatedInteger(Num(i)); }

DateTime SqlCall::Date(int i) const {
  if (Type(i) == SQLITE_BLOB) throw ServerError(932, {"DATE", "BINARY"});
  if (IsNumeric(i)) throw ServerError(932, {"DATE", "NUMBER"});
  const std::string text = Text(i);
  if (auto stored = ParseStoredDateTime(text)) return *stored;
  const FunctionHost& host = Host();
  return ParseDateTime(text, host.Nls().dateFormat, host.Nls(), host.StatementTime());
}

void SqlCall::CheckLength(size_t bytes) const {
  const int limit = sqlite3_limit(sqlite3_context_db_handle(ctx_), SQLITE_LIMIT_LENGTH, -1);
  if (bytes > static_cast<size_t>(limit)) throw ServerError(1489);
}

void SqlCall::ResultText(const std::string& text) const {
  if (text.empty()) sqlite3_result_null(ctx_);
  else sqlite3_result_text(ctx_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqlCall::ResultNumber(const Number& value) const { ResultStoredNumber(ctx_, value); }

void SqlCall::ResultDate(const DateTime& value) const { ResultText(FormatStoredDate(value)); }

void SqlCall::ResultTimestamp(const DateTime& value) const { ResultText(FormatStoredTimestamp(value)); }

void SqlCall::ResultCopy(int i) const {
  if (IsNull(i)) sqlite3_result_null(ctx_);
  else sqlite3_result_value(ctx_, argv_[i]);
}

void ReportError(sqlite3_context* context, const std::exception& error) {
  const std::string text = ora::ParseErrorCode(error.what()) ? std::string(error.what())
                                                             : ora::ErrorText(ora::kInternalError, {error.what()});
  sqlite3_result_error(context, text.c_str(), static_cast<int>(text.size()));
}

void RegisterScalars(sqlite3* db, FunctionHost& host, const ScalarSpec* specs, size_t count) {
  for (size_t s = 0; s < count; ++s) {
    const ScalarSpec& spec = specs[s];
    const int flags = SQLITE_UTF8 | (spec.deterministic ? SQLITE_DETERMINISTIC : 0);
    const int last = spec.maxArgs < 0 ? spec.minArgs : spec.maxArgs;
    for (int n = spec.minArgs; n <= last; ++n) {
      const int nArg = spec.maxArgs < 0 ? -1 : n;
      const int rc =
          sqlite3_create_function_v2(db, spec.name, nArg, flags, &host, spec.function, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register ") + spec.name + ": " + sqlite3_errmsg(db));
    }
  }
}

}  // namespace localdb
