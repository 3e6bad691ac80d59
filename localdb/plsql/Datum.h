#pragma once
// The values PL/SQL code works with: scalars (NUMBER as an exact integer or a double, text, DATE
// in its stored form, BOOLEAN), records and collections, and the declared type each variable has.
// Records and collections have value semantics: copying a Datum copies its contents.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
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
    Number, Integer, Varchar2, Char, Date, Timestamp, Boolean, Record, IndexBy, Nested, Varray, Any,
  };
  Kind kind = Kind::Any;
  std::string name;        // as declared ("NUMBER", "EMP_REC", ...)
  int length = 0;          // Varchar2/Char: maximum bytes (0: unconstrained)
  int precision = 0;       // Number: 0 when unconstrained
  int scale = 0;
  bool hasScale = false;
  std::vector<std::pair<std::string, TypePtr>> fields;  // Record
  std::vector<const sqllang::Expr*> fieldDefaults;      // Record: each field's default, or null
  TypePtr element;         // collections
  bool stringKey = false;  // IndexBy over VARCHAR2
  int64_t limit = 0;       // Varray
  bool refCursor = false;  // REF CURSOR, SYS_REFCURSOR: a variable of it is a cursor of its scope

  bool IsCollection() const { return kind == Kind::IndexBy || kind == Kind::Nested || kind == Kind::Varray; }
  static TypePtr Scalar(Kind kind, std::string name);
  static TypePtr Any();
};

struct Record;
struct Collection;

// A unique_ptr that copies what it points to.
template <typename T>
class Box {
 public:
  Box() = default;
  explicit Box(std::unique_ptr<T> p) : p_(std::move(p)) {}
  Box(const Box& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  T& operator*() const { return *p_; }
  T* operator->() const { return p_.get(); }
  T* get() const { return p_.get(); }

 private:
  std::unique_ptr<T> p_;
};

struct DateText {
  std::string stored;  // "YYYY-MM-DD HH24:MI:SS" (or with a fraction for TIMESTAMP)
};

class Datum {
 public:
  Datum() = default;
  static Datum Int(int64_t v) { return Datum(Data(v)); }
  static Datum Real(double v);  // integral values become Int
  static Datum Text(std::string v);  // '' is NULL
  static Datum Bool(bool v) { return Datum(Data(v)); }
  static Datum Date(std::string stored) { return Datum(Data(DateText{std::move(stored)})); }
  static Datum Of(Record r);
  static Datum Of(Collection c);
  // A value read from SQL: numbers, text, and DATE when the column type says so.
  static Datum FromValue(const Value& v, bool isDate = false);

  bool IsNull() const { return data_.index() == 0; }
  bool IsInt() const { return data_.index() == 1; }
  bool IsReal() const { return data_.index() == 2; }
  bool IsNumber() const { return IsInt() || IsReal(); }
  bool IsText() const { return data_.index() == 3; }
  bool IsBool() const { return data_.index() == 4; }
  bool IsDate() const { return data_.index() == 5; }
  bool IsRecord() const { return data_.index() == 6; }
  bool IsCollection() const { return data_.index() == 7; }

  int64_t AsInt() const { return std::get<1>(data_); }
  double AsDouble() const { return IsInt() ? static_cast<double>(AsInt()) : std::get<2>(data_); }
  const std::string& AsText() const { return std::get<3>(data_); }
  bool AsBool() const { return std::get<4>(data_); }
  const std::string& AsDate() const { return std::get<5>(data_).stored; }
  Record& AsRecord() const { return *std::get<6>(data_); }
  Collection& AsCollection() const { return *std::get<7>(data_); }

  // The SQL form (BOOLEAN has none: ORA-06550 is the compiler's business, here it becomes 1/0).
  Value ToValue() const;

 private:
  using Data = std::variant<std::monostate, int64_t, double, std::string, bool, DateText, Box<Record>, Box<Collection>>;
  explicit Datum(Data d) : data_(std::move(d)) {}
  Data data_;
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

  int64_t Count() const { return type->stringKey ? static_cast<int64_t>(byText.size()) : static_cast<int64_t>(byInt.size()); }
};

// The initial value of a variable of type: NULL, an empty record or collection.
Datum DefaultFor(const TypePtr& type);

}  // namespace localdb::plsql
