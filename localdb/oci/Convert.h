#pragma once
// Conversions between localdb's stored values (Value) and the external forms OCI clients bind and
// define: Oracle's NUMBER bytes (VARNUM), the 7-byte DATE, and the text forms of fetched values.
// The encodings and formats themselves are the value model's (localdb/values); these adapt them to
// Value and to the stored DATE texts.
#include <array>
#include <string>
#include <string_view>

#include "localdb/engine/Statement.h"
#include "localdb/session/SessionState.h"

namespace localdb::oci {

// NUMBER bytes without the length byte (1 to 21 bytes); VARNUM is one length byte and these.
std::string EncodeOraNumber(const Value& number);
// ORA-01722 for bytes that are no NUMBER.
Value DecodeOraNumber(const unsigned char* data, size_t length);

// 7-byte DATE from a stored DATE or TIMESTAMP text; ORA-01858 for other text.
std::array<unsigned char, 7> EncodeDate7(std::string_view stored);
// The stored DATE text of a 7-byte DATE; ORA-01858 for invalid bytes.
std::string DecodeDate7(const unsigned char* data);

// A number's text in Oracle's TM9 form: "5", "-1.25", ".5".
std::string NumberText(const Value& number);
// Text to NUMBER; ORA-01722 when text is not a number.
Value ParseNumberText(std::string_view text);

// A stored DATE or TIMESTAMP text formatted by a date format ("DD-MON-RR", "YYYY-MM-DD HH24:MI:SS").
std::string FormatDateText(std::string_view stored, std::string_view format, const NlsSettings& nls);

// The text a client fetches for a value of a column type (numbers in TM9, dates by the session's
// NLS formats, RAW as upper-case hex).
std::string DisplayText(const Value& value, const ColumnType& type, const NlsSettings& nls);

}  // namespace localdb::oci
