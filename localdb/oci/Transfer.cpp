/*
 * Converts between the raw memory an OCI client binds or defines and the engine's Value objects.
 * On the way in, CollectBinds and CollectBindArrays read bind elements through ReadBindInto, which
 * picks the decoding by the bind's SQLT type. On the way out, fetched rows, block results and
 * RETURNING rows meet in WriteValue; a bind is first dressed up as a define so that the same code
 * serves both. Result set binds take neither path: HandOutCursors turns the client's own statement
 * handle into one that can be fetched from. Failures leave as DbError with an Oracle error number.
 */
#include "localdb/oci/Transfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "localdb/engine/DbError.h"
#include "localdb/oci/Convert.h"
#include "localdb/values/Interval.h"

namespace localdb::oci {

namespace {

// Types whose buffer holds descriptor or handle pointers rather than the value.
bool IsDescriptorType(ub2 type) { return type == SQLT_INTERVAL_YM || type == SQLT_INTERVAL_DS || type == SQLT_RSET; }

// Copies the element out instead of casting the pointer, because a client's array need not be
// aligned for T. The element begins stride * index bytes in, so index 3 of an array of two-byte
// indicators is read from byte 6.
template <typename T>
T ReadAt(const void* base, size_t stride, ub4 index) {
  T value;
  std::memcpy(&value, static_cast<const char*>(base) + stride * index, sizeof value);
  return value;
}

// The buffer size alone selects the width, and the bytes are taken as signed in the machine's own
// byte order: a single byte 0xFF reads as -1. A size other than 1, 2, 4 or 8 is refused with error
// 932.
Value ReadInteger(const unsigned char* p, sb4 size) {
  switch (size) {
    case 1: return Value::Integer(static_cast<int8_t>(p[0]));
    case 2: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return Value::Integer(v);
    }
    case 4: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return Value::Integer(v);
    }
    case 8: {
      int64_t v;
      std::memcpy(&v, p, 8);
      return Value::Integer(v);
    }
    default: throw DbError(932, {"-", "-"});
  }
}

// As with integers, the size decides the format: four bytes are a float, eight a double, and
// anything else is refused.
Value ReadFloat(const unsigned char* p, sb4 size) {
  if (size == 4) {
    float v;
    std::memcpy(&v, p, 4);
    return Value::Number(v);
  }
  if (size == 8) {
    double v;
    std::memcpy(&v, p, 8);
    return Value::Number(v);
  }
  throw DbError(932, {"-", "-"});
}

// Element i of a bind as a value; a text reuses the room of the text value held before.
void ReadBindInto(const OCIBind& bind, ub4 i, Value& value) {
  // The indicator is looked at before anything else, so an element marked -1 is NULL whatever its
  // buffer and length hold, and a stale length beside it raises no error.
  if (bind.indicators && ReadAt<sb2>(bind.indicators, sizeof(sb2), i) == -1) return void(value = Value::Null());
  // No buffer is a NULL value.
  if (!bind.value) return void(value = Value::Null());
  // A negative size counts as 0. Elements lie valueSize bytes apart, so with a size of 10 element
  // 2 starts at byte 20.
  const size_t capacity = static_cast<size_t>(std::max<sb4>(bind.valueSize, 0));
  const auto* p = static_cast<const unsigned char*>(bind.value) + capacity * i;
  // Without a length array the whole buffer is the value. Locators, handles and descriptors are
  // left out of the check below, since their buffers hold pointers and the length says nothing
  // about how much is read.
  const size_t length = bind.lengths ? bind.lengths[i] : capacity;
  // A length beyond the buffer would read past it.
  if (length > capacity && bind.type != SQLT_CLOB && bind.type != SQLT_BLOB && !IsDescriptorType(bind.type))
    throw DbError(1459);
  const auto text = [&](size_t n) { value.AssignText(std::string_view(reinterpret_cast<const char*>(p), n)); };
  switch (bind.type) {
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_LNG: return text(length);
    // The text ends at the first zero byte, or at the end of the buffer when there is none; the
    // length array does not shorten it.
    case SQLT_STR: return text(strnlen(reinterpret_cast<const char*>(p), static_cast<size_t>(bind.valueSize)));
    case SQLT_INT: value = ReadInteger(p, bind.valueSize); return;
    case SQLT_FLT: value = ReadFloat(p, bind.valueSize); return;
    case SQLT_VNU:
      // A length byte, then that many bytes of the number, all inside the buffer.
      if (capacity < 1 || p[0] > capacity - 1) throw DbError(1460);
      value = DecodeOraNumber(p + 1, p[0]);
      return;
    case SQLT_NUM: value = DecodeOraNumber(p, length); return;
    case SQLT_DAT:
      // A DATE is always seven bytes here, so the buffer size is what counts and not the given
      // length.
      if (capacity < 7) throw DbError(1460);
      value = Value::Text(DecodeDate7(p));
      return;
    case SQLT_BIN:
    // A raw value of no bytes becomes NULL, in line with an empty text.
    case SQLT_LBI: value = length == 0 ? Value::Null() : Value::Blob(Bytes(p, p + length)); return;
    case SQLT_CLOB:
    case SQLT_BLOB: {
      // The buffer is an array of locator pointers, so the step is the size of a pointer. A null
      // pointer gives NULL, while a pointer to something that is not a LOB locator raises 22275.
      const auto* given = ReadAt<OCILobLocator*>(bind.value, sizeof(OCILobLocator*), i);
      const auto* lob = As<OCILobLocator>(given, OCI_DTYPE_LOB);
      if (given && !lob) throw DbError(22275);
      if (!lob) value = Value::Null();
      else if (bind.type == SQLT_CLOB) value = Value::Text(lob->data);
      else value = Value::Blob(Bytes(lob->data.begin(), lob->data.end()));
      return;
    }
    case SQLT_RSET:  // a cursor the statement hands out: no value goes in
      value = Value::Null();
      return;
    case SQLT_INTERVAL_YM:
    case SQLT_INTERVAL_DS: {
      const bool yearToMonth = bind.type == SQLT_INTERVAL_YM;
      // Handled like a locator: a null descriptor pointer means NULL, and a descriptor of the
      // other interval kind is an error, because the bind type decides whether months or
      // nanoseconds carry the value.
      const auto* given = ReadAt<OCIInterval*>(bind.value, sizeof(OCIInterval*), i);
      const auto* interval = As<OCIInterval>(given, yearToMonth ? OCI_DTYPE_INTERVAL_YM : OCI_DTYPE_INTERVAL_DS);
      if (given && !interval) throw DbError(932, {"-", "-"});
      if (!interval) return void(value = Value::Null());
      // Bound values have the widest interval types: nine digits of years or days and of the second's fraction.
      IntervalValue bound;
      bound.yearToMonth = yearToMonth;
      bound.months = interval->months;
      bound.nanoseconds = interval->nanoseconds;
      bound.leadingPrecision = 9;
      bound.fractionPrecision = 9;
      value = Value::Text(FormatStoredInterval(bound));
      return;
    }
    default: throw DbError(932, {"-", "-"});
  }
}

// Starts from a fresh Value for callers that keep each element, unlike CollectBinds, which passes
// the same slot again to reuse its storage.
Value ReadBind(const OCIBind& bind, ub4 i) {
  Value value;
  ReadBindInto(bind, i, value);
  return value;
}

// One row's place in a define's parallel arrays. It holds only a reference, so the define must
// outlive it. Indicators, lengths and codes are optional, and the setters do nothing for an array
// the client left out; Buffer has no such check, so value must be set before it is used.
struct Slot {
  OCIDefine& define;
  ub4 row;
  char* Buffer() const { return static_cast<char*>(define.value) + static_cast<size_t>(define.valueSize) * row; }
  void Indicator(sb2 v) const {
    if (define.indicators) std::memcpy(static_cast<char*>(define.indicators) + sizeof(sb2) * row, &v, sizeof v);
  }
  void Length(size_t n) const {
    // The client's length array has 16-bit entries, so a longer value is reported as 65535 instead
    // of wrapping round to a small number.
    if (define.lengths) define.lengths[row] = static_cast<ub2>(std::min<size_t>(n, 65535));
  }
  void Code(ub2 c) const {
    if (define.codes) define.codes[row] = c;
  }
};

// Copies bytes into a fixed buffer; true when they did not fit.
bool PutBytes(const Slot& slot, const std::string& bytes, size_t capacity, bool terminate, bool blankPad) {
  // With capacity 3, the text HELLO leaves HEL in the buffer, length 3, indicator 5 and code 1406,
  // and the result is true. With capacity 8 and blankPad it is followed by three blanks and the
  // length is 8.
  const size_t n = std::min(bytes.size(), capacity);
  std::memcpy(slot.Buffer(), bytes.data(), n);
  size_t written = n;
  if (blankPad && n < capacity) {
    std::memset(slot.Buffer() + n, ' ', capacity - n);
    written = capacity;
  }
  // The terminator goes just past the bytes written, so capacity must leave it out: a 4-byte
  // SQLT_STR buffer comes here with capacity 3 and its zero byte lands at index 3 at the latest.
  // The reported length does not count it.
  if (terminate) slot.Buffer()[written] = '\0';
  slot.Length(written);
  const bool cut = bytes.size() > capacity;
  // A value cut to fit: its length before, or -2 when that is too large for the indicator.
  slot.Indicator(cut ? (bytes.size() > 32767 ? sb2{-2} : static_cast<sb2>(bytes.size())) : 0);
  slot.Code(cut ? 1406 : 0);
  return cut;
}

// Writes sizeof(T) bytes without looking at the buffer size. Callers therefore choose T from that
// size, and a new caller has to do the same.
template <typename T>
void PutScalar(const Slot& slot, T value) {
  std::memcpy(slot.Buffer(), &value, sizeof value);
  slot.Length(sizeof value);
  slot.Indicator(0);
  slot.Code(0);
}

// An integer of size bytes (1, 2, 4 or 8) holding value; ORA-01455 when it does not fit.
void PutInteger(const Slot& slot, const Number& number, size_t size) {
  // A fraction is rounded, not refused: 41.7 is delivered as 42. Rounding comes before the range
  // checks, so these judge the number that is really stored.
  const Number whole = number.isInteger ? number : FromDecimal(RoundDecimal(number.decimal, 0));
  // Beyond 64 bits the rounded value stays a decimal.
  if (!whole.isInteger) throw DbError(1455);
  const int64_t v = whole.integer;
  // The argument serves only to carry the type. For int8_t the range is -128 to 127, so 200 in a
  // one-byte buffer ends in error 1455 and is not wrapped to a negative number.
  auto fits = [v](auto sample) {
    using T = decltype(sample);
    return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
  };
  switch (size) {
    case 8: return PutScalar<int64_t>(slot, v);
    case 4:
      if (!fits(int32_t{})) throw DbError(1455);
      return PutScalar<int32_t>(slot, static_cast<int32_t>(v));
    case 2:
      if (!fits(int16_t{})) throw DbError(1455);
      return PutScalar<int16_t>(slot, static_cast<int16_t>(v));
    case 1:
      if (!fits(int8_t{})) throw DbError(1455);
      return PutScalar<int8_t>(slot, static_cast<int8_t>(v));
    default: throw DbError(1460);
  }
}

// The engine may hold a number as text; this parses it so that the numeric defines can treat both
// forms alike. Other values pass through unchanged.
Value AsNumber(const Value& value) { return value.IsText() ? ParseNumberText(value.AsText()) : value; }

std::string BytesOf(const Value& value, const ColumnType& type, const NlsSettings& nls) {
  // A long number is also held as a blob value. It is kept out of this branch so that the client
  // gets its digits as text and not its stored bytes.
  if (value.IsBlob() && !value.IsLongNumber()) return std::string(value.AsBlob().begin(), value.AsBlob().end());
  return DisplayText(value, type, nls);
}

// Delivers a value piece by piece to a dynamic define's callback.
void PutDynamic(const Slot& slot, const std::string& bytes, bool isNull) {
  OCIDefine& d = slot.define;
  if (!d.callback) throw DbError(24374);
  // For a 10-byte value and a callback that offers 4 bytes each time, the pieces are 4, 4 and 2
  // bytes, and done reaches 10. The body runs before the test, so a NULL or empty value still
  // makes one call, which is how its indicator and zero length reach the client.
  size_t done = 0;
  ub1 piece = OCI_FIRST_PIECE;
  do {
    void* buffer = nullptr;
    ub4* length = nullptr;
    void* indicator = nullptr;
    ub2* code = nullptr;
    // The callback hands back its buffer, length, indicator and code pointers on each round. Any
    // answer but OCI_CONTINUE stops the transfer with error 1013.
    if (d.callback(d.callbackContext, &d, slot.row, &buffer, &length, &piece, &indicator, &code) != OCI_CONTINUE)
      throw DbError(1013);
    // On entry *length is the room the callback offers; below it is overwritten with the number of
    // bytes actually put there.
    const size_t n = isNull || !buffer || !length ? 0 : std::min<size_t>(*length, bytes.size() - done);
    if (n) std::memcpy(buffer, bytes.data() + done, n);
    if (length) *length = static_cast<ub4>(n);
    if (indicator) *static_cast<sb2*>(indicator) = isNull ? -1 : 0;
    if (code) *code = 0;
    done += n;
    piece = OCI_NEXT_PIECE;
    // A round that moves nothing ends the loop, since another one might make no progress either
    // and it would never finish.
    if (n == 0) break;
  } while (done < bytes.size());
}

// An interval value into the client's descriptor the slot points to.
void PutInterval(const Slot& slot, const Value& value) {
  const bool yearToMonth = slot.define.type == SQLT_INTERVAL_YM;
  // The slot must have room for a pointer before one is read from it. The interval itself goes
  // into the descriptor behind that pointer, which belongs to the client.
  if (static_cast<size_t>(std::max<sb4>(slot.define.valueSize, 0)) < sizeof(OCIInterval*)) throw DbError(1460);
  OCIInterval* given = nullptr;
  std::memcpy(&given, slot.Buffer(), sizeof given);
  auto* interval = As<OCIInterval>(given, yearToMonth ? OCI_DTYPE_INTERVAL_YM : OCI_DTYPE_INTERVAL_DS);
  if (!given) throw DbError(24374);
  if (!interval) throw DbError(932, {"-", "-"});
  // A NULL leaves the descriptor as it was, so the client has to look at the indicator before
  // using it.
  if (value.IsNull()) {
    slot.Indicator(-1);
    slot.Code(0);
    return;
  }
  // Intervals arrive as text in the stored form. Text that does not parse, or an interval of the
  // other kind, is a type mismatch; months and nanoseconds are never converted into each other.
  const std::optional<IntervalValue> parsed = value.IsText() ? ParseStoredInterval(value.AsText()) : std::nullopt;
  if (!parsed || parsed->yearToMonth != yearToMonth) throw DbError(932, {"-", "-"});
  interval->months = parsed->months;
  interval->nanoseconds = parsed->nanoseconds;
  slot.Indicator(0);
  slot.Code(0);
}

// The order of the branches matters. A dynamic define comes first because it has no fixed buffer
// to check, and LOBs and intervals come before the NULL test because they deliver NULL through
// their descriptors. Only the branches that go through PutBytes can return true; elsewhere a value
// that does not fit is an error.
bool WriteValue(const Slot& slot, const Value& value, const ColumnType& type, const NlsSettings& nls) {
  OCIDefine& d = slot.define;
  if (d.dynamic) {
    PutDynamic(slot, value.IsNull() ? std::string() : BytesOf(value, type, nls), value.IsNull());
    return false;
  }
  // A buffer the client never gave is not written to.
  if (!d.value) throw DbError(1009);
  const size_t size = static_cast<size_t>(std::max<sb4>(d.valueSize, 0));
  if (d.type == SQLT_CLOB || d.type == SQLT_BLOB) {
    if (size < sizeof(OCILobLocator*)) throw DbError(1460);
    OCILobLocator* given = nullptr;
    // The slot holds a pointer to the client's locator. The value is copied into that locator, and
    // the pointer in the buffer stays as it is.
    std::memcpy(&given, slot.Buffer(), sizeof given);
    auto* lob = As<OCILobLocator>(given, OCI_DTYPE_LOB);
    if (!given) throw DbError(24374);
    if (!lob) throw DbError(22275);
    lob->character = d.type == SQLT_CLOB;
    lob->temporary = false;
    lob->data = value.IsNull() ? std::string() : BytesOf(value, type, nls);
    slot.Indicator(value.IsNull() ? -1 : 0);
    slot.Code(0);
    return false;
  }
  if (d.type == SQLT_INTERVAL_YM || d.type == SQLT_INTERVAL_DS) {
    PutInterval(slot, value);
    return false;
  }
  if (value.IsNull()) {
    // Without an indicator the client could not tell NULL from an old buffer content, so the fetch
    // fails instead.
    if (!d.indicators) throw DbError(1405);
    slot.Indicator(-1);
    slot.Length(0);
    slot.Code(1405);
    return false;
  }
  switch (d.type) {
    case SQLT_CHR:
    case SQLT_LNG:
    case SQLT_BIN:
    case SQLT_LBI: return PutBytes(slot, BytesOf(value, type, nls), size, false, false);
    case SQLT_AFC: return PutBytes(slot, BytesOf(value, type, nls), size, false, true);
    case SQLT_STR:
      // Even an empty string needs a byte for its terminator, and size - 1 below would wrap round
      // for a size of 0.
      if (size == 0) throw DbError(1406);
      return PutBytes(slot, BytesOf(value, type, nls), size - 1, true, false);
    case SQLT_INT: PutInteger(slot, AsNumber(value).ToNumber(), size); return false;
    case SQLT_FLT:
      if (size == 4) PutScalar<float>(slot, static_cast<float>(AsNumber(value).AsDouble()));
      else if (size == 8) PutScalar<double>(slot, AsNumber(value).AsDouble());
      else throw DbError(1460);
      return false;
    case SQLT_VNU:
    case SQLT_NUM: {
      const std::string bytes = EncodeOraNumber(AsNumber(value));
      const bool varnum = d.type == SQLT_VNU;
      // A number is never cut, since missing digits would change its value. SQLT_VNU needs one
      // byte more for the leading length: a 3-byte number takes 4 bytes there, and 4 is also the
      // length reported.
      if (bytes.size() + (varnum ? 1 : 0) > size) throw DbError(1406);
      char* out = slot.Buffer();
      if (varnum) *out++ = static_cast<char>(bytes.size());
      std::memcpy(out, bytes.data(), bytes.size());
      slot.Length(bytes.size() + (varnum ? 1 : 0));
      slot.Indicator(0);
      slot.Code(0);
      return false;
    }
    case SQLT_DAT: {
      if (size < 7) throw DbError(1406);
      const auto date = EncodeDate7(value.AsText());
      std::memcpy(slot.Buffer(), date.data(), 7);
      slot.Length(7);
      slot.Indicator(0);
      slot.Code(0);
      return false;
    }
    default: throw DbError(932, {"-", "-"});
  }
}

// Writes value into element i of a bind's buffers, the way a define buffer takes a fetched value of
// type (or of the value's own kind when no type is given).
// True when the value was cut to fit the bind's buffer.
bool WriteBindElement(const OCIBind& bind, ub4 i, const Value& assigned, const NlsSettings& nls,
                      const ColumnType* given = nullptr) {
  // An empty text is NULL, as everywhere in Oracle.
  const Value value = assigned.IsText() && assigned.AsText().empty() ? Value() : assigned;
  // The temporary define shares the bind's pointers, so what WriteValue stores lands directly in
  // the client's buffers.
  OCIDefine target;
  target.value = bind.value;
  target.valueSize = bind.valueSize;
  target.type = bind.type;
  target.indicators = bind.indicators;
  target.lengths = bind.lengths;
  target.codes = bind.codes;
  // WriteValue would raise 1405 for a NULL without an indicator. For a bind the length is set to 0
  // instead and the buffer keeps its content.
  if (value.IsNull() && !bind.indicators) {
    if (bind.lengths) bind.lengths[i] = 0;
    return false;
  }
  ColumnType type;
  type.type = value.IsText()                            ? OraType::Varchar2
              : value.IsBlob() && !value.IsLongNumber() ? OraType::Raw
                                                        : OraType::Number;
  return WriteValue(Slot{target, i}, value, given ? *given : type, nls);
}

}  // namespace

// The result refers to storage inside stmt that the next call overwrites, so an iteration must be
// finished with its values before the next one is collected.
const BindValues& CollectBinds(OCIStmt& stmt, ub4 iteration) {
  // Binds are only ever added or rebound under the same name, so the map keeps its nodes and each
  // bind its slot.
  for (const auto& bind : stmt.binds) {
    if (!bind->slot) bind->slot = &stmt.bindValues[bind->name];
    if (bind->IsTable()) *bind->slot = Value::Null();
    else ReadBindInto(*bind, iteration, *bind->slot);
  }
  return stmt.bindValues;
}

BindArrays CollectBindArrays(const OCIStmt& stmt) {
  BindArrays arrays;
  for (const auto& bind : stmt.binds) {
    if (!bind->IsTable()) continue;
    // The entry is made even when no element follows, so an empty table still reaches the block
    // with its capacity.
    BindArray& array = arrays[bind->name];
    array.capacity = bind->maxElements;
    // The client's count is not taken beyond the array: a count of 12 with maxElements 10 reads 10
    // elements.
    const ub4 count = std::min(*bind->currentElements, bind->maxElements);
    for (ub4 i = 0; i < count && bind->value; ++i) array.elements.push_back(ReadBind(*bind, i));
  }
  return arrays;
}

bool WriteOutBinds(OCIStmt& stmt, const BindValues& values, const NlsSettings& nls) {
  bool truncated = false;
  for (const auto& bind : stmt.binds) {
    const auto found = values.find(bind->name);
    // Table binds and result sets are left to WriteOutBindArrays and HandOutCursors.
    if (found == values.end() || !bind->value || bind->IsTable() || bind->type == SQLT_RSET) continue;
    // The call stands to the left of || on purpose. The other way round, the first cut value would
    // keep all later binds from being written.
    truncated = WriteBindElement(*bind, 0, found->second, nls) || truncated;
  }
  return truncated;
}

bool WriteReturnedRows(OCIStmt& stmt, const ReturnedRows& returned, ub4 iteration, const NlsSettings& nls) {
  bool truncated = false;
  for (size_t c = 0; c < returned.binds.size(); ++c) {
    for (const auto& bind : stmt.binds) {
      if (bind->name != returned.binds[c] || !bind->value) continue;
      // In iteration 3 a plain bind gets the first row at element 3, and keeps its old content if
      // no row came back. A table bind with 5 elements and 8 rows gets rows 0 to 4 and a count of
      // 5; with no rows its count becomes 0.
      const ub4 first = bind->IsTable() ? 0 : iteration;
      const ub4 count = bind->IsTable() ? static_cast<ub4>(std::min<size_t>(returned.rows.size(), bind->maxElements))
                                        : std::min<ub4>(static_cast<ub4>(returned.rows.size()), 1);
      for (ub4 r = 0; r < count; ++r)
        truncated = WriteBindElement(*bind, first + r, returned.rows[r][c], nls, &returned.types[c]) || truncated;
      if (bind->IsTable()) *bind->currentElements = count;
    }
  }
  return truncated;
}

bool WriteOutBindArrays(OCIStmt& stmt, const BindArrays& arrays, const NlsSettings& nls) {
  bool truncated = false;
  for (const auto& bind : stmt.binds) {
    const auto found = arrays.find(bind->name);
    if (found == arrays.end() || !bind->IsTable() || !bind->value) continue;
    const auto& elements = found->second.elements;
    const ub4 count = static_cast<ub4>(std::min<size_t>(elements.size(), bind->maxElements));
    for (ub4 i = 0; i < count; ++i) truncated = WriteBindElement(*bind, i, elements[i], nls) || truncated;
    *bind->currentElements = count;
  }
  return truncated;
}

namespace {

// The rows of a cursor a statement handed out, as the statement handle the client bound for it
// describes and fetches them. Executing that handle again is refused.
class HandedCursor : public PreparedStatement {
public:
  explicit HandedCursor(std::shared_ptr<OpenedCursor> cursor) : cursor_(std::move(cursor)) {}
  StatementKind Kind() const override { return StatementKind::Select; }
  TransactionRole Role() const override { return TransactionRole::None; }
  const std::vector<std::string>& BindNames() const override { return names_; }
  const std::vector<ColumnDescription>& Columns() const override { return cursor_->columns; }
  ExecuteResult Execute(Session&, const BindValues&) override { throw DbError(24338); }

private:
  // Shared ownership keeps the column descriptions alive for as long as the client's handle uses
  // this statement, even after the caller's map of cursors is gone.
  std::shared_ptr<OpenedCursor> cursor_;
  std::vector<std::string> names_;
};

}  // namespace

void HandOutCursors(OCIStmt& stmt, OpenedCursors cursors) {
  for (const auto& bind : stmt.binds) {
    if (bind->type != SQLT_RSET) continue;
    const auto found = cursors.find(bind->name);
    if (found == cursors.end() || !bind->value) continue;
    OCIStmt* given = nullptr;
    // The bind's buffer holds a pointer to a statement handle the client allocated beforehand; a
    // pointer to anything else ends in error 1001.
    std::memcpy(&given, bind->value, sizeof given);
    auto* target = As<OCIStmt>(given, OCI_HTYPE_STMT);
    if (!target) throw DbError(1001);
    // The handle may have been used before. Its old cursor goes first, ahead of the prepared
    // statement that is replaced below.
    target->cursor.reset();
    target->session = stmt.session;
    target->text.clear();
    target->kind = StatementKind::Select;
    target->prepared = std::make_unique<HandedCursor>(found->second);
    target->described = true;
    // The rows move into the handle, while the column descriptions stay in the OpenedCursor that
    // HandedCursor shares. With the counters at 0, fetching starts from the first row.
    target->cursor = std::move(found->second->rows);
    target->rowCount = 0;
    target->rowsFetched = 0;
    if (bind->indicators) std::memset(bind->indicators, 0, sizeof(sb2));
  }
}

bool WriteRow(OCIStmt& stmt, ub4 row, const std::vector<Value>& values, const NlsSettings& nls) {
  bool truncated = false;
  const auto& columns = stmt.prepared->Columns();
  // Defines, values and columns are matched by position, and the shorter of defines and values
  // ends the loop, so a client may define fewer columns than the query returns.
  for (size_t i = 0; i < stmt.defines.size() && i < values.size(); ++i) {
    if (!stmt.defines[i]) continue;  // columns a client leaves undefined are skipped
    truncated = WriteValue(Slot{*stmt.defines[i], row}, values[i], columns[i].type, nls) || truncated;
  }
  return truncated;
}

}  // namespace localdb::oci
