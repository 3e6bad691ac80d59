#pragma once
// The values PL/SQL code works with: scalars (NUMBER as an exact integer or a double, text, RAW
// bytes, DATE in its stored form, BOOLEAN), records and collections, and the declared type each variable has.
// Records and collections have value semantics: copying a Datum copies its contents.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "localdb/engine/Value.h"

namespace sqllang {
struct Expr;
}

namespace localdb::plsql {

struct TypeInfo;
using TypePtr = std::shared_ptr<const TypeInfo>;

struct TypeInfo {
  enum class Kind : std::uint8_t {
    Number,
    Integer,
    Varchar2,
    Char,
    Raw,
    Date,
    Timestamp,
    Boolean,
    Record,
    IndexBy,
    Nested,
    Varray,
    Any,
    IntervalYearToMonth,
    IntervalDayToSecond,
  };
  Kind kind = Kind::Any;
  std::string name;   // as declared ("NUMBER", "EMP_REC", ...)
  int length = 0;     // Varchar2/Char/Raw: maximum bytes (0: unconstrained)
  int precision = 0;  // Number: 0 when unconstrained; intervals: the leading field's digits
  int scale = 0;      // Number; INTERVAL DAY TO SECOND: the second's fraction digits
  bool hasScale = false;
  std::vector<std::pair<std::string, TypePtr>> fields;  // Record
  std::vector<const sqllang::Expr*> fieldDefaults;      // Record: each field's default, or null
  TypePtr element;                                      // collections
  bool stringKey = false;                               // IndexBy over VARCHAR2
  int64_t limit = 0;                                    // Varray
  bool refCursor = false;  // REF CURSOR, SYS_REFCURSOR: a variable of it is a cursor of its scope
  // A schema-level type (CREATE TYPE): its owner; name is its name. An object type is a Record
  // whose variables start atomically NULL.
  std::string owner;
  bool object = false;

  bool IsCollection() const { return kind == Kind::IndexBy || kind == Kind::Nested || kind == Kind::Varray; }
  static TypePtr Scalar(Kind kind, std::string name);
  static TypePtr Any();
};

struct Record;
struct Collection;

// Records and collections are held through an owning pointer and copied deeply; scalars sit in
// place, so that copying or dropping one costs no more than its bytes (the interpreter does so for
// nearly every value it computes).
class Datum {
public:
  Datum() noexcept {}
  Datum(const Datum& o) : kind_(o.kind_) {
    if (o.kind_ < Kind::Text) scalar_ = o.scalar_;
    else CopyFrom(o);
  }
  Datum(Datum&& o) noexcept : kind_(o.kind_) {
    if (o.kind_ < Kind::Text) scalar_ = o.scalar_;
    else MoveFrom(o);
  }
  Datum& operator=(const Datum& o) {
    if (this == &o) return *this;
    if (kind_ < Kind::Text && o.kind_ < Kind::Text) {
      kind_ = o.kind_;
      scalar_ = o.scalar_;
      return *this;
    }
    Datum copy(o);
    return *this = std::move(copy);
  }
  Datum& operator=(Datum&& o) noexcept {
    if (this == &o) return *this;
    // What this owned goes last: o may be part of it (a field of this record).
    const Kind oldKind = kind_;
    void* old = kind_ >= Kind::Text ? owned_ : nullptr;
    kind_ = o.kind_;
    if (o.kind_ < Kind::Text) scalar_ = o.scalar_;
    else MoveFrom(o);
    if (old) Free(oldKind, old);
    return *this;
  }
  ~Datum() {
    if (kind_ >= Kind::Text) Release();
  }

  static Datum Int(int64_t v) {
    Datum d;
    d.kind_ = Kind::Int;
    d.scalar_.integer = v;
    return d;
  }
  // A binary double: its shortest decimal digits as a NUMBER (integral values become Int).
  static Datum Real(double v);
  // An exact NUMBER: Int when whole within 64 bits, a REAL-held value up to 15 digits, else owned.
  static Datum Num(const Number& n);
  static Datum Text(std::string v);     // '' is NULL
  static Datum Raw(std::string bytes);  // no bytes is NULL
  static Datum Bool(bool v) {
    Datum d;
    d.kind_ = Kind::Bool;
    d.scalar_.boolean = v;
    return d;
  }
  static Datum Date(std::string stored);      // "YYYY-MM-DD HH24:MI:SS" (or with a fraction for TIMESTAMP)
  static Datum Interval(std::string stored);  // "+YY-MM" or "+DD HH:MI:SS.FFFFFF" (Representation.h)
  static Datum Of(Record r);
  static Datum Of(Collection c);
  // A value read from SQL: numbers, text, RAW bytes, and DATE when the column type says so.
  static Datum FromValue(const Value& v, bool isDate = false);

  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsInt() const { return kind_ == Kind::Int; }
  bool IsReal() const { return kind_ == Kind::Real; }
  bool IsNumber() const { return IsInt() || IsReal() || kind_ == Kind::LongNumber; }
  bool IsText() const { return kind_ == Kind::Text; }
  bool IsRaw() const { return kind_ == Kind::Raw; }
  bool IsBool() const { return kind_ == Kind::Bool; }
  bool IsDate() const { return kind_ == Kind::Date; }
  bool IsInterval() const { return kind_ == Kind::Interval; }
  bool IsRecord() const { return kind_ == Kind::Record; }
  bool IsCollection() const { return kind_ == Kind::Collection; }

  int64_t AsInt() const { return scalar_.integer; }
  // A number's value as a double (binary: for counts, indexes and limits).
  double AsDouble() const {
    return IsInt() ? static_cast<double>(scalar_.integer) : IsReal() ? scalar_.real : AsNumber().AsDouble();
  }
  // A number's exact value.
  Number AsNumber() const;
  const std::string& AsText() const { return *static_cast<const std::string*>(owned_); }
  const std::string& AsRaw() const { return *static_cast<const std::string*>(owned_); }
  bool AsBool() const { return scalar_.boolean; }
  const std::string& AsDate() const { return *static_cast<const std::string*>(owned_); }
  const std::string& AsInterval() const { return *static_cast<const std::string*>(owned_); }
  Record& AsRecord() const { return *static_cast<Record*>(owned_); }
  Collection& AsCollection() const { return *static_cast<Collection*>(owned_); }

  // The SQL form (BOOLEAN has none: ORA-06550 is the compiler's business, here it becomes 1/0).
  Value ToValue() const;

private:
  // Kinds from Text on own what they point to.
  enum class Kind : std::uint8_t { Null, Int, Real, Bool, Text, Date, Record, Collection, LongNumber, Raw, Interval };
  union Scalar {
    int64_t integer;
    double real;
    bool boolean;
  };

  // NULL for the empty string, as Oracle has it.
  static Datum OwnedString(Kind kind, std::string v);
  void CopyFrom(const Datum& o);      // o owns storage; this takes a copy of it
  void MoveFrom(Datum& o) noexcept {  // o owns storage; this takes it over and o becomes NULL
    owned_ = o.owned_;
    o.kind_ = Kind::Null;
    o.scalar_ = Scalar{};
  }
  void Release() noexcept {  // frees what this owns; this becomes NULL
    Free(kind_, owned_);
    kind_ = Kind::Null;
    scalar_ = Scalar{};
  }
  static void Free(Kind kind, void* owned) noexcept;

  Kind kind_ = Kind::Null;
  union {
    Scalar scalar_{};
    void* owned_;  // std::string (Text, Date, Raw, Interval), Record, Collection or Number, owned by this Datum
  };
};

struct Record {
  TypePtr type;
  std::vector<Datum> values;  // in the order of type->fields
  // The field's index, -1 when the record has none of that name.
  int Find(const std::string& name) const;
};

struct Collection {
  TypePtr type;
  bool initialized = true;  // false: an atomically null nested table or varray
  std::map<int64_t, Datum> byInt;
  std::map<std::string, Datum> byText;
  // A nested table keeps the places of elements DELETE(n) removed: EXTEND adds after them and TRIM
  // removes them first. The internal size is the larger of this and the last index.
  int64_t deletedExtent = 0;

  int64_t Count() const {
    return type->stringKey ? static_cast<int64_t>(byText.size()) : static_cast<int64_t>(byInt.size());
  }
  int64_t InternalSize() const { return std::max(deletedExtent, byInt.empty() ? 0 : byInt.rbegin()->first); }
};

// The initial value of a variable of type: NULL, an empty record or collection.
Datum DefaultFor(const TypePtr& type);

// What count elements of a collection take at least (map node and value).
std::size_t ElementsBytes(std::size_t count);
// What a value takes with everything it holds: texts, record fields, collection keys and elements.
std::size_t DeepBytes(const Datum& d);

}  // namespace localdb::plsql
