#include "localdb/engine/Value.h"

#include <cmath>

#include "localdb/values/ServerError.h"
#include "localdb/values/Representation.h"

namespace localdb {

Value Value::Number(double v) {
  // 2^63 is exactly representable; every double below it in magnitude converts without overflow.
  constexpr double kLimit = 9223372036854775808.0;
  if (std::isfinite(v) && v == std::trunc(v) && v >= -kLimit && v < kLimit) return Integer(static_cast<int64_t>(v));
  int64_t coefficient = 0;
  int scale = 0;
  if (ScaledFromStoredReal(v, &coefficient, &scale)) return Real(v);  // at most 15 digits: v is its stored form
  return Of(localdb::Number::Of(v));
}

Value Value::Of(const localdb::Number& number) {
  switch (StoredNumberForm(number)) {
    case NumberForm::Integer: return Integer(number.integer);
    case NumberForm::Real: return Real(StoredReal(number));
    case NumberForm::LongText: {
      const std::string bytes = EncodeLongNumber(number);
      return Blob(Bytes(bytes.begin(), bytes.end()));
    }
  }
  return Null();
}

bool Value::IsLongNumber() const {
  const Bytes* bytes = std::get_if<Bytes>(&data_);
  return bytes && DecodeLongNumber(bytes->data(), bytes->size()).has_value();
}

localdb::Number Value::ToNumber() const {
  if (IsInteger()) return localdb::Number::Of(AsInteger());
  if (IsReal()) return NumberFromStoredReal(AsReal());
  if (IsText()) return ParseNumber(AsText());
  if (IsBlob())
    if (auto number = DecodeLongNumber(AsBlob().data(), AsBlob().size())) return *number;
  if (IsNull()) return localdb::Number::Of(int64_t{0});
  throw ServerError(932, {"NUMBER", "BINARY"});
}

Value Value::Text(std::string v) {
  if (v.empty()) return Null();
  return Value(Storage(std::move(v)));
}

void Value::AssignText(std::string_view text) {
  if (text.empty()) data_ = std::monostate();
  else if (auto* held = std::get_if<std::string>(&data_)) held->assign(text);
  else data_.emplace<std::string>(text);
}

const char* OraTypeName(OraType type) {
  switch (type) {
    case OraType::Varchar2: return "VARCHAR2";
    case OraType::NVarchar2: return "NVARCHAR2";
    case OraType::Char: return "CHAR";
    case OraType::NChar: return "NCHAR";
    case OraType::Number: return "NUMBER";
    case OraType::BinaryFloat: return "BINARY_FLOAT";
    case OraType::BinaryDouble: return "BINARY_DOUBLE";
    case OraType::Date: return "DATE";
    case OraType::Timestamp: return "TIMESTAMP";
    case OraType::Raw: return "RAW";
    case OraType::Long: return "LONG";
    case OraType::LongRaw: return "LONG RAW";
    case OraType::Clob: return "CLOB";
    case OraType::NClob: return "NCLOB";
    case OraType::Blob: return "BLOB";
    case OraType::RowId: return "ROWID";
    case OraType::IntervalYearToMonth: return "INTERVAL YEAR TO MONTH";
    case OraType::IntervalDayToSecond: return "INTERVAL DAY TO SECOND";
  }
  return "";
}

bool IsCharacterType(OraType type) {
  switch (type) {
    case OraType::Varchar2:
    case OraType::NVarchar2:
    case OraType::Char:
    case OraType::NChar:
    case OraType::Long:
    case OraType::Clob:
    case OraType::NClob: return true;
    default: return false;
  }
}

bool IsLobType(OraType type) { return type == OraType::Clob || type == OraType::NClob || type == OraType::Blob; }

}  // namespace localdb
