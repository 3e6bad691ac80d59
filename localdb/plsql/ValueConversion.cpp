// Values as PL/SQL converts them under the session's NLS settings, the Oracle functions that
// localdb registers on the session's connection applied to values, and the PL/SQL memory limit.
#include <sqlite3.h>

#include "localdb/engine/DbError.h"
#include "localdb/plsql/Evaluator.h"
#include "localdb/plsql/PlsqlError.h"
#include "localdb/session/Session.h"
#include "localdb/values/DateFormat.h"
#include "localdb/values/Hex.h"
#include "localdb/values/Interval.h"
#include "localdb/values/Number.h"
#include "localdb/values/NumberFormat.h"
#include "localdb/values/Representation.h"

namespace localdb::plsql {

using Kind = TypeInfo::Kind;

std::string Evaluator::ToText(const Datum& d) const {
  if (d.IsNull()) return {};
  if (d.IsText()) return d.AsText();
  if (d.IsInt()) return FormatNumber(Number::Of(d.AsInt()), session_.Nls());
  if (d.IsNumber()) return FormatNumber(d.AsNumber(), session_.Nls());
  if (d.IsBool()) return d.AsBool() ? "TRUE" : "FALSE";
  if (d.IsRaw()) return HexText(d.AsRaw());
  if (d.IsInterval()) return d.AsInterval();
  if (d.IsDate()) {
    auto dt = ParseStoredDateTime(d.AsDate());
    if (!dt) return d.AsDate();
    bool ts = DetectStoredKind(d.AsDate()) == StoredKind::Timestamp;
    return FormatDateTime(*dt, ts ? session_.Nls().timestampFormat : session_.Nls().dateFormat, session_.Nls());
  }
  throw WrongArguments("TO_CHAR");
}

Datum Evaluator::ToNumber(const Datum& d) const {
  if (d.IsNull() || d.IsNumber()) return d;
  if (d.IsText()) {
    try {
      Number n = ParseNumber(d.AsText(), session_.Nls().DecimalChar());
      return Datum::Num(n);
    } catch (const ServerError&) {
      throw ValueError("character to number conversion error");
    }
  }
  throw ValueError("");
}

Datum Evaluator::Convert(const Datum& d, const TypePtr& type) const {
  switch (type->kind) {
    case Kind::Any: return d;
    case Kind::Number: {
      Datum n = ToNumber(d);
      if (n.IsNull() || !type->hasScale) return n;
      Decimal dec = RoundDecimal(ToDecimal(n.AsNumber()), type->scale);
      if (type->precision && !dec.IsZero() && dec.exponent > type->precision - type->scale)
        throw ValueError("number precision too large");
      Number r = FromDecimal(dec);
      return Datum::Num(r);
    }
    case Kind::Integer: {
      // PLS_INTEGER and its subtypes hold 32 bits: beyond them ORA-01426, except that
      // SIMPLE_INTEGER wraps around.
      Datum n = ToNumber(d);
      if (n.IsNull()) return n;
      const Number r = n.IsInt() ? Number::Of(n.AsInt()) : FromDecimal(RoundDecimal(ToDecimal(n.AsNumber()), 0));
      const bool fits = r.isInteger && r.integer >= -2147483648LL && r.integer <= 2147483647LL;
      if (!fits && type->name == "SIMPLE_INTEGER" && r.isInteger)
        return Datum::Int(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(r.integer))));
      if (!fits) throw PlsqlError(1426);
      return n.IsInt() ? n : Datum::Int(r.integer);
    }
    case Kind::Varchar2:
    case Kind::Char: {
      if (d.IsNull()) return d;
      if (d.IsBool() || d.IsRecord() || d.IsCollection()) throw ValueError("");
      std::string s = ToText(d);
      if (type->kind == Kind::Char && type->length > 0 && static_cast<int>(s.size()) < type->length)
        s.append(type->length - s.size(), ' ');
      if (type->length > 0 && static_cast<int>(s.size()) > type->length)
        throw ValueError("character string buffer too small");
      return Datum::Text(std::move(s));
    }
    case Kind::Raw: {
      if (d.IsNull()) return d;
      std::string bytes;
      if (d.IsRaw()) {
        bytes = d.AsRaw();
      } else if (d.IsText()) {
        try {
          bytes = HexBytes(d.AsText());
        } catch (const ServerError&) {
          throw ValueError("hex to raw conversion error");
        }
      } else {
        throw ValueError("");
      }
      if (type->length > 0 && static_cast<int>(bytes.size()) > type->length)
        throw ValueError("raw variable length too long");
      return Datum::Raw(std::move(bytes));
    }
    case Kind::Date:
    case Kind::Timestamp: {
      if (d.IsNull() || d.IsDate()) return d;
      if (!d.IsText()) throw ValueError("");
      if (DetectStoredKind(d.AsText()) != StoredKind::Other) return Datum::Date(d.AsText());
      DateTime now = *ParseStoredDateTime("2000-01-01 00:00:00");
      DateTime dt = ParseDateTime(d.AsText(), session_.Nls().dateFormat, session_.Nls(), now);
      return Datum::Date(type->kind == Kind::Date ? FormatStoredDate(dt) : FormatStoredTimestamp(dt));
    }
    case Kind::IntervalYearToMonth:
    case Kind::IntervalDayToSecond: {
      if (d.IsNull()) return d;
      const bool yearToMonth = type->kind == Kind::IntervalYearToMonth;
      std::optional<IntervalValue> value;
      if (d.IsInterval()) {
        value = ParseStoredInterval(d.AsInterval());
      } else if (d.IsText()) {
        // Text converts as TO_YMINTERVAL or TO_DSINTERVAL reads it, or in the stored form.
        value = ParseStoredInterval(d.AsText());
        if (!value) {
          try {
            value = yearToMonth ? ParseYearToMonthText(d.AsText()) : ParseDayToSecondText(d.AsText());
          } catch (const ServerError&) {
            throw ValueError("");
          }
        }
      }
      if (!value || value->yearToMonth != yearToMonth) throw PlsqlError(6550, ora::PlsText(382));
      try {
        return Datum::Interval(FormatStoredInterval(FitInterval(*value, type->precision, type->scale)));
      } catch (const ServerError& error) {
        throw AsPlsqlError(error);
      }
    }
    case Kind::Boolean:
      if (d.IsNull() || d.IsBool()) return d;
      throw ValueError("");
    default:
      if ((type->kind == Kind::Record && d.IsRecord()) || (type->IsCollection() && d.IsCollection())) return d;
      if (d.IsNull() && type->kind == Kind::Record) return DefaultFor(type);  // an object stays NULL
      if (d.IsNull() && type->IsCollection()) return DefaultFor(type);
      throw PlsqlError(6550, ora::PlsText(382));
  }
}

Evaluator::~Evaluator() {
  for (auto& [name, stmt] : functionStatements_) sqlite3_finalize(stmt);
}

Datum Evaluator::SqliteFunction(const std::string& name, const std::vector<Datum>& args) {
  std::string key = name + "/" + std::to_string(args.size());
  sqlite3_stmt*& stmt = functionStatements_[key];
  if (!stmt) {
    std::string sql = "SELECT " + name + "(";
    for (size_t i = 0; i < args.size(); ++i) sql += (i ? ",?" : "?") + std::to_string(i + 1);
    sql += ")";
    if (sqlite3_prepare_v2(session_.Connection(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      stmt = nullptr;
      return Datum(Datum::Text("\x01"));  // caller treats as "no such function"
    }
  }
  sqlite3_reset(stmt);
  for (size_t i = 0; i < args.size(); ++i) {
    const Datum& a = args[i];
    int p = static_cast<int>(i + 1);
    if (a.IsInt()) sqlite3_bind_int64(stmt, p, a.AsInt());
    else if (a.IsReal()) sqlite3_bind_double(stmt, p, a.AsDouble());
    else if (a.IsNumber()) {
      const Value stored = a.ToValue();  // a long NUMBER's stored form
      sqlite3_bind_blob(stmt, p, stored.AsBlob().data(), static_cast<int>(stored.AsBlob().size()), SQLITE_TRANSIENT);
    } else if (a.IsRaw()) {
      sqlite3_bind_blob(stmt, p, a.AsRaw().data(), static_cast<int>(a.AsRaw().size()), SQLITE_TRANSIENT);
    } else if (a.IsNull()) sqlite3_bind_null(stmt, p);
    else if (a.IsBool()) throw WrongArguments(name);
    else {
      const std::string& s = a.IsDate() ? a.AsDate() : ToText(a);
      sqlite3_bind_text(stmt, p, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW) {
    std::string error = sqlite3_errmsg(session_.Connection());
    const int code = sqlite3_extended_errcode(session_.Connection());
    sqlite3_reset(stmt);
    // A break of the session's call interrupts the evaluation: the call ends as broken.
    if ((rc & 0xff) == SQLITE_INTERRUPT) throw PlsqlError(1013);
    DbError e = ParseDbError(error, code);
    throw PlsqlError(e.Code(), e.Message());
  }
  switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_INTEGER: return Datum::Int(sqlite3_column_int64(stmt, 0));
    case SQLITE_FLOAT: return Datum::Num(NumberFromStoredReal(sqlite3_column_double(stmt, 0)));
    case SQLITE_NULL: return Datum();
    case SQLITE_BLOB:
      if (auto number =
              DecodeLongNumber(sqlite3_column_blob(stmt, 0), static_cast<size_t>(sqlite3_column_bytes(stmt, 0))))
        return Datum::Num(*number);
      return Datum::Raw(std::string(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                                    static_cast<size_t>(sqlite3_column_bytes(stmt, 0))));
    default: return Datum::Text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  }
}

void Evaluator::CheckMemory(size_t bytes) const {
  if (bytes > session_.PlsqlMemoryLimit())
    throw PlsqlError(4030, ora::Message(4030, {std::to_string(bytes), "PL/SQL", "session memory"}));
}

}  // namespace localdb::plsql
