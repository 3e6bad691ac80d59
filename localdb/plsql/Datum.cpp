/*
 * Builds, copies, frees and converts the values PL/SQL code computes with. A Datum's kind decides
 * whether its union holds a scalar in place or a pointer it owns, so the factories, CopyFrom and
 * Free must agree on the type behind each owning kind. Numbers are brought to one of three forms
 * by Num, which Real and FromValue also use. DefaultFor gives variables their starting value from
 * the declared type, and the byte counts at the end estimate memory use.
 */
#include "localdb/plsql/Datum.h"
#include "localdb/plsql/PlsqlError.h"

#include <cmath>

#include "localdb/values/Representation.h"

namespace localdb::plsql {

TypePtr TypeInfo::Scalar(Kind kind, std::string name) {
  auto t = std::make_shared<TypeInfo>();
  t->kind = kind;
  t->name = std::move(name);
  return t;
}

// One shared instance, made at the first call.
TypePtr TypeInfo::Any() {
  static const TypePtr any = Scalar(Kind::Any, "");
  return any;
}

Datum Datum::Real(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2e18) return Int(static_cast<int64_t>(v));
  return Num(Number::Of(v));
}

Datum Datum::Num(const Number& n) {
  Datum d;
  switch (StoredNumberForm(n)) {
    case NumberForm::Integer: return Int(n.integer);
    case NumberForm::Real:
      d.kind_ = Kind::Real;
      d.scalar_.real = StoredReal(n);
      return d;
    case NumberForm::LongText: break;
  }
  // Only the LongText form gets here. The kind is set after the allocation: should new throw, d is
  // still NULL and its destructor frees nothing. The other owning factories keep the same order.
  d.owned_ = new Number(n);
  d.kind_ = Kind::LongNumber;
  return d;
}

Number Datum::AsNumber() const {
  if (IsInt()) return Number::Of(scalar_.integer);
  if (IsReal()) return NumberFromStoredReal(scalar_.real);
  // A NULL or a value of another kind has no number (a NULL count or index given to a built-in).
  if (kind_ != Kind::LongNumber) throw ValueError();
  return *static_cast<const Number*>(owned_);
}

Datum Datum::OwnedString(Kind kind, std::string v) {
  if (v.empty()) return Datum();
  Datum d;
  d.owned_ = new std::string(std::move(v));
  d.kind_ = kind;
  return d;
}

Datum Datum::Text(std::string v) { return OwnedString(Kind::Text, std::move(v)); }

Datum Datum::Raw(std::string bytes) { return OwnedString(Kind::Raw, std::move(bytes)); }

Datum Datum::Date(std::string stored) {
  Datum d;
  d.owned_ = new std::string(std::move(stored));
  d.kind_ = Kind::Date;
  return d;
}

Datum Datum::Interval(std::string stored) {
  Datum d;
  d.owned_ = new std::string(std::move(stored));
  d.kind_ = Kind::Interval;
  return d;
}

Datum Datum::Of(Record r) {
  Datum d;
  d.owned_ = new Record(std::move(r));
  d.kind_ = Kind::Record;
  return d;
}

Datum Datum::Of(Collection c) {
  Datum d;
  d.owned_ = new Collection(std::move(c));
  d.kind_ = Kind::Collection;
  return d;
}

// Runs from the copy constructor, which has already set the kind. Copy assignment builds a
// separate copy first, so an allocation that throws leaves its target as it was.
void Datum::CopyFrom(const Datum& o) {
  switch (o.kind_) {
    case Kind::Text:
    case Kind::Date:
    case Kind::Raw:
    // These four kinds all own a std::string, and AsText only casts the pointer without checking
    // the kind, so it serves for each of them.
    case Kind::Interval: owned_ = new std::string(o.AsText()); break;
    case Kind::Record: owned_ = new Record(o.AsRecord()); break;
    case Kind::Collection: owned_ = new Collection(o.AsCollection()); break;
    case Kind::LongNumber: owned_ = new Number(*static_cast<const Number*>(o.owned_)); break;
    default: scalar_ = o.scalar_; break;
  }
}

// Each pointer must be deleted as the type it was created with. A new owning kind needs a case
// here and in CopyFrom, and a place from Text on in the enum, since the inline members test the
// kind by that order.
void Datum::Free(Kind kind, void* owned) noexcept {
  switch (kind) {
    case Kind::Text:
    case Kind::Date:
    case Kind::Raw:
    case Kind::Interval: delete static_cast<std::string*>(owned); break;
    case Kind::Record: delete static_cast<Record*>(owned); break;
    case Kind::Collection: delete static_cast<Collection*>(owned); break;
    case Kind::LongNumber: delete static_cast<Number*>(owned); break;
    default: break;
  }
}

// isDate matters for text only; interval text therefore comes back as Text. Empty text and an
// empty BLOB become NULL through OwnedString.
Datum Datum::FromValue(const Value& v, bool isDate) {
  if (v.IsNull()) return Datum();
  if (v.IsInteger()) return Int(v.AsInteger());
  if (v.IsReal()) return Num(v.ToNumber());
  if (v.IsLongNumber()) return Num(v.ToNumber());
  if (v.IsText()) return isDate ? Date(v.AsText()) : Text(v.AsText());
  return Raw(std::string(v.AsBlob().begin(), v.AsBlob().end()));
}

// Records and collections end up as NULL here, which is why CollectionValue rejects nested ones
// before calling this.
Value Datum::ToValue() const {
  if (IsInt()) return Value::Integer(AsInt());
  if (IsReal()) return Value::Real(AsDouble());
  if (kind_ == Kind::LongNumber) return Value::Of(AsNumber());
  if (IsText()) return Value::Text(AsText());
  if (IsDate()) return Value::Text(AsDate());
  if (IsInterval()) return Value::Text(AsInterval());
  if (IsRaw()) return Value::Blob(Bytes(AsRaw().begin(), AsRaw().end()));
  if (IsBool()) return Value::Integer(AsBool() ? 1 : 0);
  return Value::Null();
}

// Names are compared exactly, case included, and the first match wins.
int Record::Find(const std::string& name) const {
  for (size_t i = 0; i < type->fields.size(); ++i)
    if (type->fields[i].first == name) return static_cast<int>(i);
  return -1;
}

Datum DefaultFor(const TypePtr& type) {
  // Must come before the Record test: an object type is a Record too and would otherwise start as
  // a record with fields instead of NULL.
  if (type->object) return Datum();
  if (type->kind == TypeInfo::Kind::Record) {
    Record r{type, {}};
    for (const auto& field : type->fields) r.values.push_back(DefaultFor(field.second));
    return Datum::Of(std::move(r));
  }
  if (type->IsCollection()) {
    Collection c;
    c.type = type;
    // An index-by table starts empty and usable. A nested table or varray starts atomically null,
    // yet as a Collection that keeps its type, so IsNull is false for it and callers must look at
    // initialized.
    c.initialized = type->kind == TypeInfo::Kind::IndexBy;
    return Datum::Of(std::move(c));
  }
  return Datum();
}

std::size_t ElementsBytes(std::size_t count) { return count * (sizeof(Datum) + 48); }

// Recurses through fields and elements. The text 'abc' counts sizeof(Datum) + 3; a collection adds
// ElementsBytes for its nodes, then each element's own size and the length of each text key.
std::size_t DeepBytes(const Datum& d) {
  if (d.IsText()) return sizeof(Datum) + d.AsText().size();
  std::size_t bytes = sizeof(Datum);
  if (d.IsRecord())
    for (const Datum& field : d.AsRecord().values) bytes += DeepBytes(field);
  if (d.IsCollection()) {
    const Collection& c = d.AsCollection();
    bytes += ElementsBytes(c.byInt.size() + c.byText.size());
    for (const auto& [key, element] : c.byInt) bytes += DeepBytes(element);
    for (const auto& [key, element] : c.byText) bytes += key.size() + DeepBytes(element);
  }
  return bytes;
}

}  // namespace localdb::plsql
