#pragma once
// A value as localdb stores it in SQLite, and the Oracle type of a column.
//
// The storage forms are fixed in localdb/values/Representation.h: NUMBER is an INTEGER when it is
// integral and fits in 64 bits, else a REAL holding at most 15 significant digits, else a tagged BLOB; text types are TEXT and '' is never stored (NULL);
// DATE is TEXT "YYYY-MM-DD HH24:MI:SS", TIMESTAMP TEXT "YYYY-MM-DD HH24:MI:SS.FFFFFF"; RAW, LONG RAW
// and BLOB are BLOB. A Value holds exactly one of those forms; the Oracle type that tells a DATE
// text from a VARCHAR2 text travels beside it, in the column description (ColumnType).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "localdb/values/Number.h"

namespace localdb {

using Bytes = std::vector<unsigned char>;

class Value {
public:
  Value() = default;
  static Value Null() { return Value(); }
  static Value Integer(int64_t v) { return Value(Storage(v)); }
  // A NUMBER from a binary double (its shortest decimal digits), in the stored form.
  static Value Number(double v);
  static Value Real(double v) { return Value(Storage(v)); }
  // A NUMBER in its stored form (see Representation.h).
  static Value Of(const localdb::Number& number);
  // Text; the empty text is NULL, as in Oracle.
  static Value Text(std::string v);
  // Makes this value the text (NULL when empty), reusing the room of a text it holds.
  void AssignText(std::string_view text);
  static Value Blob(Bytes v) { return Value(Storage(std::move(v))); }

  bool IsNull() const { return std::holds_alternative<std::monostate>(data_); }
  bool IsInteger() const { return std::holds_alternative<int64_t>(data_); }
  bool IsReal() const { return std::holds_alternative<double>(data_); }
  bool IsNumber() const { return IsInteger() || IsReal(); }
  bool IsText() const { return std::holds_alternative<std::string>(data_); }
  bool IsBlob() const { return std::holds_alternative<Bytes>(data_); }
  // A NUMBER too long for a REAL, stored as a tagged BLOB.
  bool IsLongNumber() const;
  // Any stored NUMBER form.
  bool IsAnyNumber() const { return IsNumber() || IsLongNumber(); }
  // The NUMBER a numeric value stands for (a REAL as its decimal); text is read as numeric text
  // (ORA-01722); ORA-00932 for other binary values.
  localdb::Number ToNumber() const;

  int64_t AsInteger() const { return std::get<int64_t>(data_); }
  double AsReal() const { return std::get<double>(data_); }
  // A number as double (binary: for counts, limits and BINARY_DOUBLE).
  double AsDouble() const {
    return IsInteger() ? static_cast<double>(AsInteger()) : IsReal() ? AsReal() : ToNumber().AsDouble();
  }
  const std::string& AsText() const { return std::get<std::string>(data_); }
  const Bytes& AsBlob() const { return std::get<Bytes>(data_); }

  friend bool operator==(const Value&, const Value&) = default;

private:
  using Storage = std::variant<std::monostate, int64_t, double, std::string, Bytes>;
  explicit Value(Storage data) : data_(std::move(data)) {}
  Storage data_;
};

// The Oracle data types a column or an expression can have.
enum class OraType {
  Varchar2,
  NVarchar2,
  Char,
  NChar,
  Number,
  BinaryFloat,
  BinaryDouble,
  Date,
  Timestamp,
  Raw,
  Long,
  LongRaw,
  Clob,
  NClob,
  Blob,
  RowId,
  IntervalYearToMonth,
  IntervalDayToSecond,
};

// The Oracle name of a type as the dictionary shows it ("VARCHAR2", "NUMBER", "LONG RAW" ...).
const char* OraTypeName(OraType type);
// True for the types stored as TEXT that hold characters (not DATE/TIMESTAMP/INTERVAL/ROWID).
bool IsCharacterType(OraType type);
bool IsLobType(OraType type);

}  // namespace localdb
