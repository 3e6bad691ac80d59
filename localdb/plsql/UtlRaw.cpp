/*
 * Implements raw byte-string routines for PL/SQL, chosen by name in CallUtlRaw. Arguments are
 * fetched by position through a callback and handed to a small helper for each routine, which
 * returns a new Datum. NULL input gives NULL in some routines and VALUE_ERROR in others, so each
 * helper makes that choice itself.
 */
#include "localdb/plsql/UtlRaw.h"

#include <algorithm>
#include <string>

#include "localdb/plsql/PlsqlError.h"
#include "localdb/values/OciEncoding.h"

namespace localdb::plsql {

namespace {

// Checked in Concat and Copies, whose results can be longer than any one argument.
constexpr size_t kMaxRaw = 32767;

// Reads a position, length or count. Fractions are cut off, so 2.9 gives 2.
int64_t Integer(const Datum& d) {
  if (d.IsNull()) throw ValueError();
  if (d.IsInt()) return d.AsInt();
  const double value = d.AsDouble();
  // The bounds lie just outside the 32-bit range, so a value that truncates into it passes.
  // Written as a negation, the test also rejects NaN.
  if (!(value > -2147483649.0 && value < 2147483648.0)) throw ValueError();
  return static_cast<int64_t>(value);
}

// Bytes of r1 combined with those of r2 by op; the longer one's remaining bytes follow unchanged.
Datum Bitwise(const Datum& r1, const Datum& r2, unsigned char (*op)(unsigned char, unsigned char)) {
  if (r1.IsNull() || r2.IsNull()) return Datum();
  const std::string& a = r1.AsRaw();
  const std::string& b = r2.AsRaw();
  // Starting from the longer operand leaves its tail in place: FF0F AND 0F changes only the first
  // byte and gives 0F0F.
  std::string out = a.size() >= b.size() ? a : b;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    out[i] = static_cast<char>(op(static_cast<unsigned char>(a[i]), static_cast<unsigned char>(b[i])));
  return Datum::Raw(std::move(out));
}

// 1-based pos (negative: from the end) and len (null: to the end), VALUE_ERROR outside r.
Datum Substr(const Datum& r, const Datum& posArg, const Datum& lenArg) {
  if (r.IsNull()) return Datum();
  const std::string& bytes = r.AsRaw();
  const int64_t size = static_cast<int64_t>(bytes.size());
  int64_t pos = Integer(posArg);
  // With 5 bytes, -2 becomes 5 - 2 + 1 = 4, so a null length returns bytes 4 and 5.
  if (pos < 0) pos = size + pos + 1;
  // Position 0 is refused, and so is every position in an empty raw.
  if (pos < 1 || pos > size) throw ValueError();
  const int64_t len = lenArg.IsNull() ? size - pos + 1 : Integer(lenArg);
  // A length that runs past the end is an error; it is not shortened to fit.
  if (len < 1 || len > size - pos + 1) throw ValueError();
  return Datum::Raw(bytes.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(len)));
}

// 0 when equal (both NULL included), else the 1-based position of the first differing byte; the
// shorter is extended with pad's first byte (0 without one).
Datum Compare(const Datum& r1, const Datum& r2, const Datum& pad) {
  static const std::string empty;
  const std::string& a = r1.IsNull() ? empty : r1.AsRaw();
  const std::string& b = r2.IsNull() ? empty : r2.AsRaw();
  const char fill = pad.IsNull() ? '\0' : pad.AsRaw()[0];
  // Without a pad, 0102 against 010203 compares 00 with 03 at the third byte and gives 3, while
  // 0102 against 010200 gives 0.
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const char x = i < a.size() ? a[i] : fill;
    const char y = i < b.size() ? b[i] : fill;
    if (x != y) return Datum::Int(static_cast<int64_t>(i + 1));
  }
  return Datum::Int(0);
}

Datum Concat(const std::function<Datum(size_t)>& in) {
  std::string out;
  // Asks for all twelve positions, so in must return NULL for those the caller did not pass. NULL
  // parts are skipped, and with nothing but NULLs the result is an empty raw.
  for (size_t i = 0; i < 12; ++i)
    if (const Datum part = in(i); !part.IsNull()) out += part.AsRaw();
  if (out.size() > kMaxRaw) throw ValueError();
  return Datum::Raw(std::move(out));
}

Datum Copies(const Datum& r, const Datum& n) {
  if (r.IsNull()) throw ValueError();
  const int64_t count = Integer(n);
  // count is tested first, so a negative one is never converted to size_t. The size is checked
  // before anything is built: 10000 bytes three times pass, four times exceed the limit.
  if (count < 1 || r.AsRaw().size() * static_cast<size_t>(count) > kMaxRaw) throw ValueError();
  std::string out;
  for (int64_t i = 0; i < count; ++i) out += r.AsRaw();
  return Datum::Raw(std::move(out));
}

Datum Complement(const Datum& r) {
  if (r.IsNull()) return Datum();
  std::string out = r.AsRaw();
  // The operator widens its operand to int; the cast keeps the low eight bits, so 0F becomes F0.
  for (char& c : out) c = static_cast<char>(~static_cast<unsigned char>(c));
  return Datum::Raw(std::move(out));
}

Datum Reverse(const Datum& r) {
  // NULL is an error here, unlike in Complement.
  if (r.IsNull()) throw ValueError();
  return Datum::Raw(std::string(r.AsRaw().rbegin(), r.AsRaw().rend()));
}

// Gives the bytes of Oracle's internal NUMBER format, which CastToNumber reads back.
Datum CastFromNumber(const Datum& n) {
  if (n.IsNull()) return Datum();
  const std::vector<uint8_t> bytes = EncodeOracleNumber(n.AsNumber());
  return Datum::Raw(std::string(bytes.begin(), bytes.end()));
}

Datum CastToNumber(const Datum& r) {
  if (r.IsNull()) return Datum();
  const std::string& bytes = r.AsRaw();
  try {
    return Datum::Num(DecodeOracleNumber(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  } catch (const ServerError&) {
    // Bytes that are no valid number surface as VALUE_ERROR, like the other bad arguments here.
    throw ValueError();
  }
}

}  // namespace

// Names are matched exactly, in upper case. For an unknown routine it returns false without
// fetching an argument or touching result.
bool CallUtlRaw(std::string_view routine, const std::function<Datum(size_t)>& in, Datum& result) {
  if (routine == "CAST_TO_RAW") {
    const Datum text = in(0);
    result = text.IsNull() ? Datum() : Datum::Raw(text.AsText());
  } else if (routine == "CAST_TO_VARCHAR2") {
    const Datum raw = in(0);
    result = raw.IsNull() ? Datum() : Datum::Text(raw.AsRaw());
  } else if (routine == "LENGTH") {
    const Datum raw = in(0);
    result = raw.IsNull() ? Datum() : Datum::Int(static_cast<int64_t>(raw.AsRaw().size()));
  } else if (routine == "SUBSTR") {
    // C++ does not fix the order in which these arguments are evaluated, so in must not depend on
    // being called in sequence.
    result = Substr(in(0), in(1), in(2));
  } else if (routine == "CONCAT") {
    result = Concat(in);
  } else if (routine == "COMPARE") {
    result = Compare(in(0), in(1), in(2));
  } else if (routine == "COPIES") {
    result = Copies(in(0), in(1));
  } else if (routine == "REVERSE") {
    result = Reverse(in(0));
  } else if (routine == "BIT_AND") {
    result = Bitwise(in(0), in(1), [](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a & b); });
  } else if (routine == "BIT_OR") {
    result = Bitwise(in(0), in(1), [](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a | b); });
  } else if (routine == "BIT_XOR") {
    result = Bitwise(in(0), in(1), [](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a ^ b); });
  } else if (routine == "BIT_COMPLEMENT") {
    result = Complement(in(0));
  } else if (routine == "CAST_FROM_NUMBER") {
    result = CastFromNumber(in(0));
  } else if (routine == "CAST_TO_NUMBER") {
    result = CastToNumber(in(0));
  } else {
    return false;
  }
  return true;
}

}  // namespace localdb::plsql
