// TO_CHAR, TO_DATE, TO_TIMESTAMP, TO_NUMBER, TO_NCHAR, TO_CLOB, RAWTOHEX, HEXTORAW, VSIZE, SYS_GUID.
// The NLS parameter argument Oracle accepts last changes the session's NLS settings for the call.

#include "localdb/functions/FunctionGroups.h"
#include "localdb/functions/SqlCall.h"
#include "localdb/values/DateFormat.h"
#include "localdb/values/Hex.h"
#include "localdb/values/NumberFormat.h"
#include "localdb/values/OciEncoding.h"
#include "localdb/values/Representation.h"

namespace localdb {

namespace {

// The session's NLS settings as the call's NLS parameter argument (its third) changes them.
NlsSettings CallNls(SqlCall& c) {
  if (!c.Has(2)) return c.Host().Nls();
  return WithNlsParameters(c.Host().Nls(), c.Text(2));
}

void CharFromDate(SqlCall& c, bool timestamp) {
  const NlsSettings nls = CallNls(c);
  const std::string format = c.Has(1) ? c.Text(1) : (timestamp ? nls.timestampFormat : nls.dateFormat);
  c.ResultText(FormatDateTime(c.Date(0), format, nls));
}

void CharFromNumber(SqlCall& c) {
  const Number n = c.Num(0);
  const NlsSettings nls = CallNls(c);
  c.ResultText(c.Has(1) ? FormatNumberWith(n, c.Text(1), nls) : FormatNumber(n, nls));
}

// TO_CHAR deciding at run time: numbers are numbers, stored DATE/TIMESTAMP texts are dates, other
// text stays text without a format and is read as a number with one.
void ToChar(SqlCall& c) {
  if (c.IsNull(0) || (c.Has(1) && c.IsNull(1))) return c.ResultNull();
  if (c.IsNumeric(0)) return CharFromNumber(c);
  if (c.Type(0) == SQLITE_TEXT) {
    const StoredKind kind = DetectStoredKind(c.Text(0));
    if (kind != StoredKind::Other) return CharFromDate(c, kind == StoredKind::Timestamp);
    if (!c.Has(1)) return c.ResultText(c.Text(0));
  }
  if (c.Type(0) == SQLITE_BLOB) return c.ResultText(c.Text(0));
  CharFromNumber(c);
}

void ToCharDate(SqlCall& c) {
  if (c.IsNull(0) || (c.Has(1) && c.IsNull(1))) return c.ResultNull();
  CharFromDate(c, DetectStoredKind(c.Text(0)) == StoredKind::Timestamp);
}

void ToCharTimestamp(SqlCall& c) {
  if (c.IsNull(0) || (c.Has(1) && c.IsNull(1))) return c.ResultNull();
  CharFromDate(c, true);
}

void ToCharNumber(SqlCall& c) {
  if (c.IsNull(0) || (c.Has(1) && c.IsNull(1))) return c.ResultNull();
  CharFromNumber(c);
}

void ToText(SqlCall& c) { c.IsNull(0) ? c.ResultNull() : c.ResultText(c.Text(0)); }

DateTime ReadDate(SqlCall& c, bool timestamp) {
  const NlsSettings nls = CallNls(c);
  const std::string text = c.Text(0);
  if (!c.Has(1)) {
    if (auto stored = ParseStoredDateTime(text)) return *stored;
  }
  const std::string format = c.Has(1) ? c.Text(1) : (timestamp ? nls.timestampFormat : nls.dateFormat);
  return ParseDateTime(text, format, nls, c.Host().StatementTime());
}

void ToDate(SqlCall& c) {
  if (c.IsNull(0) || (c.Has(1) && c.IsNull(1))) return c.ResultNull();
  DateTime v = ReadDate(c, false);
  v.microsecond = 0;
  c.ResultDate(v);
}

void ToTimestamp(SqlCall& c) {
  if (c.IsNull(0) || (c.Has(1) && c.IsNull(1))) return c.ResultNull();
  c.ResultTimestamp(ReadDate(c, true));
}

void ToNumber(SqlCall& c) {
  if (c.IsNull(0) || (c.Has(1) && c.IsNull(1))) return c.ResultNull();
  if (c.IsNumeric(0) && !c.Has(1)) return c.ResultNumber(c.Num(0));
  const NlsSettings nls = CallNls(c);
  c.ResultNumber(c.Has(1) ? ParseNumberWith(c.Text(0), c.Text(1), nls) : ParseNumber(c.Text(0), nls.DecimalChar()));
}

// A number literal of the statement's text: its decimal character is always ".".
void NumberLiteral(SqlCall& c) { c.ResultNumber(ParseNumber(c.Text(0))); }

void HexToRaw(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  if (c.Type(0) == SQLITE_BLOB) return c.ResultCopy(0);
  const std::string bytes = HexBytes(c.Text(0));
  sqlite3_result_blob(c.Context(), bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// RAWTOHEX: a RAW's bytes in upper-case hex; text is first read as hex like Oracle's implicit
// HEXTORAW.
void RawToHex(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  if (c.Type(0) == SQLITE_TEXT) {
    const std::string text = c.Text(0);
    return c.ResultText(HexText(HexBytes(text)));
  }
  c.ResultText(c.Text(0));
}

// VSIZE: bytes of Oracle's internal form (NUMBER format, 7-byte DATE, 11-byte TIMESTAMP, text bytes).
void VSize(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  if (c.IsNumeric(0)) return c.ResultInteger(static_cast<int64_t>(EncodeOracleNumber(c.Num(0)).size()));
  if (c.Type(0) == SQLITE_TEXT) {
    switch (DetectStoredKind(c.Text(0))) {
      case StoredKind::Date: return c.ResultInteger(7);
      case StoredKind::Timestamp: return c.ResultInteger(11);
      case StoredKind::Other: break;
    }
  }
  c.ResultInteger(sqlite3_value_bytes(c.Value(0)));
}

void SysGuid(SqlCall& c) {
  unsigned char bytes[16];
  sqlite3_randomness(sizeof bytes, bytes);
  sqlite3_result_blob(c.Context(), bytes, sizeof bytes, SQLITE_TRANSIENT);
}

constexpr ScalarSpec kConversionSpecs[] = {
    {"ora_to_char", 1, 3, false, ScalarThunk<ToChar>},
    {"ora_to_nchar", 1, 3, false, ScalarThunk<ToChar>},
    {"ora_to_char_date", 1, 3, false, ScalarThunk<ToCharDate>},
    {"ora_to_char_timestamp", 1, 3, false, ScalarThunk<ToCharTimestamp>},
    {"ora_to_char_number", 1, 3, false, ScalarThunk<ToCharNumber>},
    {"ora_to_clob", 1, 1, true, ScalarThunk<ToText>},
    {"ora_to_nclob", 1, 1, true, ScalarThunk<ToText>},
    {"ora_to_date", 1, 3, false, ScalarThunk<ToDate>},
    {"ora_to_timestamp", 1, 3, false, ScalarThunk<ToTimestamp>},
    {"ora_to_number", 1, 3, false, ScalarThunk<ToNumber>},
    {"ora_number_literal", 1, 1, true, ScalarThunk<NumberLiteral>},
    {"ora_hextoraw", 1, 1, true, ScalarThunk<HexToRaw>},
    {"ora_rawtohex", 1, 1, true, ScalarThunk<RawToHex>},
    {"ora_vsize", 1, 1, true, ScalarThunk<VSize>},
    {"ora_sys_guid", 0, 0, false, ScalarThunk<SysGuid>},
};

}  // namespace

void RegisterConversionFunctions(sqlite3* db, FunctionHost& host) {
  RegisterScalars(db, host, kConversionSpecs, std::size(kConversionSpecs));
}

}  // namespace localdb
