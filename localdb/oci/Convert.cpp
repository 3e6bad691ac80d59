#include "localdb/oci/Convert.h"

#include "localdb/engine/DbError.h"
#include "localdb/values/DateFormat.h"
#include "localdb/values/Hex.h"
#include "localdb/values/Number.h"
#include "localdb/values/OciEncoding.h"
#include "localdb/values/Representation.h"

namespace localdb::oci {

namespace {

Number ToNumber(const Value& value) { return value.ToNumber(); }

Value FromNumber(const Number& number) { return Value::Of(number); }

DateTime StoredDateTime(std::string_view stored) {
  const std::optional<DateTime> value = ParseStoredDateTime(stored);
  if (!value) throw DbError(1858);
  return *value;
}

}  // namespace

std::string EncodeOraNumber(const Value& number) {
  const std::vector<uint8_t> bytes = EncodeOracleNumber(ToNumber(number));
  return std::string(bytes.begin(), bytes.end());
}

Value DecodeOraNumber(const unsigned char* data, size_t length) { return FromNumber(DecodeOracleNumber(data, length)); }

std::array<unsigned char, 7> EncodeDate7(std::string_view stored) { return EncodeOciDate(StoredDateTime(stored)); }

std::string DecodeDate7(const unsigned char* data) { return FormatStoredDate(DecodeOciDate(data)); }

std::string NumberText(const Value& number) { return FormatNumber(ToNumber(number)); }

Value ParseNumberText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return Value::Null();
  return FromNumber(ParseNumber(text));
}

std::string FormatDateText(std::string_view stored, std::string_view format, const NlsSettings& nls) {
  return FormatDateTime(StoredDateTime(stored), format, nls);
}

std::string DisplayText(const Value& value, const ColumnType& type, const NlsSettings& nls) {
  if (value.IsNull()) return {};
  if (value.IsAnyNumber()) return NumberText(value);
  if (value.IsBlob()) {
    const Bytes& bytes = value.AsBlob();
    return HexText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  if (type.type == OraType::Date) return FormatDateText(value.AsText(), nls.dateFormat, nls);
  if (type.type == OraType::Timestamp) return FormatDateText(value.AsText(), nls.timestampFormat, nls);
  return value.AsText();
}

}  // namespace localdb::oci
