/*
 * Carries a collection into SQLite as one BLOB and reads it back as rows. CollectionValue writes
 * the tag, a column count and the cells row after row. The virtual table behind ldb_collection
 * takes that BLOB as its hidden argument: Filter decodes it into the cursor, then Eof, Column and
 * Next walk the flat list of cells. AppendValue and DecodeRows must agree on the byte layout.
 * ShapeOf and SchemaTypes work from the declared type instead and describe the same columns in the
 * same order.
 */
#include "localdb/plsql/CollectionRows.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>

#include "localdb/engine/ColumnTypes.h"
#include "localdb/engine/DbError.h"
#include "localdb/plsql/Interpreter.h"
#include "localdb/session/Session.h"

namespace localdb::plsql {

namespace {

using Kind = TypeInfo::Kind;

// An object type has at most 1000 attributes: the rows' columns are c0..c999, the collection is
// the hidden argument after them.
constexpr int kColumns = 1000;
// Written in two pieces because the C would otherwise be read as one more digit of the hex escape
// before it. The second byte is zero, so the tag is copied and compared by kTagSize, not as a C
// string.
constexpr char kTag[] =
    "\xFF\x00"
    "C#";
constexpr size_t kTagSize = 4;

// Describes the column for a scalar element or attribute. NUMBER(10,2) gives precision 10 and
// scale 2; a NUMBER without a scale gets -127, which keeps it apart from the scale 0 of an
// integer. An open length (0) becomes 4000 for text and 2000 for RAW. Kinds without a case, such
// as records, collections and BOOLEAN, raise error 22905.
ColumnType SqlColumn(const TypeInfo& type) {
  ColumnType column;
  switch (type.kind) {
    case Kind::Number:
    case Kind::Integer:
      column.type = OraType::Number;
      column.size = 22;
      column.precision = type.kind == Kind::Integer ? 38 : type.precision;
      column.scale = type.kind == Kind::Integer ? 0 : type.hasScale ? type.scale : -127;
      break;
    case Kind::Varchar2:
    case Kind::Char:
      column.type = type.kind == Kind::Char ? OraType::Char : OraType::Varchar2;
      column.size = type.length > 0 ? type.length : 4000;
      column.charLength = column.size;
      break;
    case Kind::Raw:
      column.type = OraType::Raw;
      column.size = type.length > 0 ? type.length : 2000;
      break;
    case Kind::Date:
      column.type = OraType::Date;
      column.size = 7;
      break;
    case Kind::Timestamp:
      column.type = OraType::Timestamp;
      column.size = 11;
      break;
    case Kind::IntervalYearToMonth:
      column.type = OraType::IntervalYearToMonth;
      column.size = 5;
      break;
    case Kind::IntervalDayToSecond:
      column.type = OraType::IntervalDayToSecond;
      column.size = 11;
      break;
    default: throw DbError(22905);
  }
  return column;
}

void AppendBytes(std::string& out, const void* data, size_t size) { out.append(static_cast<const char*>(data), size); }

// Writes one kind byte, then the payload: the raw bytes of an integer or a real, a 32-bit length
// and the contents for text and BLOB, nothing more for NULL. Numbers keep the machine's byte
// order, and DecodeRows copies them back the same way.
void AppendValue(std::string& out, const Value& v) {
  if (v.IsInteger()) {
    const int64_t i = v.AsInteger();
    out += '\1';
    AppendBytes(out, &i, sizeof i);
  } else if (v.IsReal()) {
    const double d = v.AsReal();
    out += '\2';
    AppendBytes(out, &d, sizeof d);
  } else if (v.IsText() || v.IsBlob()) {
    const auto size = static_cast<uint32_t>(v.IsText() ? v.AsText().size() : v.AsBlob().size());
    out += v.IsText() ? '\3' : '\4';
    AppendBytes(out, &size, sizeof size);
    if (v.IsText()) out += v.AsText();
    else AppendBytes(out, v.AsBlob().data(), size);
  } else {
    out += '\0';
  }
}

// The cells of a collection value, row after row; false when bytes are not one.
bool DecodeRows(const unsigned char* bytes, size_t size, uint32_t& columns, std::vector<Value>& cells) {
  // Once this check passes, the column count is known to be there, so the first take needs no
  // test. An empty collection is the header alone and decodes to no cells.
  if (size < kTagSize + sizeof columns || std::memcmp(bytes, kTag, kTagSize) != 0) return false;
  size_t at = kTagSize;
  // at never passes size, so size - at cannot wrap, while at + n could overflow for a huge n.
  auto take = [&](void* into, size_t n) {
    if (size - at < n) return false;
    std::memcpy(into, bytes + at, n);
    at += n;
    return true;
  };
  take(&columns, sizeof columns);
  // A count of zero would make the final remainder a division by zero, and the declared table has
  // no more than kColumns columns to show.
  if (columns == 0 || columns > kColumns) return false;
  while (at < size) {
    const unsigned char kind = bytes[at++];
    if (kind == 1) {
      int64_t i = 0;
      if (!take(&i, sizeof i)) return false;
      cells.push_back(Value::Integer(i));
    } else if (kind == 2) {
      double d = 0;
      if (!take(&d, sizeof d)) return false;
      cells.push_back(Value::Real(d));
    } else if (kind == 3 || kind == 4) {
      uint32_t n = 0;
      if (!take(&n, sizeof n) || size - at < n) return false;
      if (kind == 3) cells.push_back(Value::Text(std::string(reinterpret_cast<const char*>(bytes + at), n)));
      else cells.push_back(Value::Blob(Bytes(bytes + at, bytes + at + n)));
      at += n;
    } else if (kind == 0) {
      cells.push_back(Value::Null());
    } else {
      return false;
    }
  }
  // Rows must be whole: with 2 columns, 6 cells make 3 rows and 5 cells are refused.
  return cells.size() % columns == 0;
}

struct RowsTable : sqlite3_vtab {};

struct RowsCursor : sqlite3_vtab_cursor {
  Value collection;
  uint32_t columns = 1;
  std::vector<Value> cells;
  size_t row = 0;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, because the next Filter clears the cells
// they come from.
void CellResult(sqlite3_context* context, const Value& v) {
  if (v.IsInteger()) return sqlite3_result_int64(context, v.AsInteger());
  if (v.IsReal()) return sqlite3_result_double(context, v.AsReal());
  if (v.IsText())
    return sqlite3_result_text(context, v.AsText().c_str(), static_cast<int>(v.AsText().size()), SQLITE_TRANSIENT);
  if (v.IsBlob())
    return sqlite3_result_blob(context, v.AsBlob().data(), static_cast<int>(v.AsBlob().size()), SQLITE_TRANSIENT);
  sqlite3_result_null(context);
}

// SQLite treats a HIDDEN column as a parameter of the table-valued function. coll follows
// c0..c999, so its index equals kColumns, which is how BestIndex recognises it.
int Connect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** table, char**) {
  std::string schema = "CREATE TABLE x(";
  for (int i = 0; i < kColumns; ++i) schema += "c" + std::to_string(i) + ", ";
  schema += "coll HIDDEN)";
  if (const int rc = sqlite3_declare_vtab(db, schema.c_str()); rc != SQLITE_OK) return rc;
  *table = new (std::nothrow) RowsTable();
  return *table ? SQLITE_OK : SQLITE_NOMEM;
}

int Disconnect(sqlite3_vtab* table) {
  delete static_cast<RowsTable*>(table);
  return SQLITE_OK;
}

int BestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (c.iColumn != kColumns || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
    // The argument depends on a table this join order has not reached yet. SQLITE_CONSTRAINT
    // rejects only this plan, and SQLite looks for another order.
    if (!c.usable) return SQLITE_CONSTRAINT;
    // Hands the collection to Filter as argv[0]; argvIndex counts from 1.
    info->aConstraintUsage[i].argvIndex = 1;
    // SQLite must not test coll = argument itself: Column gives NULL for coll, so the test would
    // drop every row.
    info->aConstraintUsage[i].omit = 1;
    info->estimatedCost = 10;
    info->estimatedRows = 10;
    return SQLITE_OK;
  }
  return SQLITE_CONSTRAINT;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
  *cursor = new (std::nothrow) RowsCursor();
  return *cursor ? SQLITE_OK : SQLITE_NOMEM;
}

int Close(sqlite3_vtab_cursor* cursor) {
  delete static_cast<RowsCursor*>(cursor);
  return SQLITE_OK;
}

// SQLite may call this again on the same cursor, for instance for each outer row of a join, so the
// old rows are dropped first. With one column and no cells, Eof is true at once.
int Filter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv) {
  auto* cursor = static_cast<RowsCursor*>(base);
  cursor->cells.clear();
  cursor->row = 0;
  cursor->columns = 1;
  if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) return SQLITE_OK;  // a NULL collection has no rows
  const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(argv[0]));
  const auto size = static_cast<size_t>(sqlite3_value_bytes(argv[0]));
  if (sqlite3_value_type(argv[0]) == SQLITE_BLOB && DecodeRows(bytes, size, cursor->columns, cursor->cells))
    return SQLITE_OK;
  cursor->cells.clear();
  // SQLite releases zErrMsg with sqlite3_free, so the text must come from sqlite3_mprintf; a
  // message still held is freed first.
  sqlite3_free(base->pVtab->zErrMsg);
  base->pVtab->zErrMsg = sqlite3_mprintf("%s", ora::ErrorText(22905).c_str());
  return SQLITE_ERROR;
}

int Next(sqlite3_vtab_cursor* base) {
  ++static_cast<RowsCursor*>(base)->row;
  return SQLITE_OK;
}

// The cursor is at its end when the current row would reach past the cells. With 2 columns and 6
// cells, row 2 needs 6 and is the last; row 3 needs 8 and ends the scan.
int Eof(sqlite3_vtab_cursor* base) {
  const auto* cursor = static_cast<RowsCursor*>(base);
  return (cursor->row + 1) * cursor->columns > cursor->cells.size();
}

int Column(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
  const auto* cursor = static_cast<RowsCursor*>(base);
  // Columns beyond the width of this collection are NULL, coll included. Within it, column 1 of
  // row 2 in a 2-column collection is cell 2 * 2 + 1 = 5.
  if (column < 0 || static_cast<uint32_t>(column) >= cursor->columns) sqlite3_result_null(context);
  else CellResult(context, cursor->cells[cursor->row * cursor->columns + static_cast<size_t>(column)]);
  return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(static_cast<RowsCursor*>(base)->row + 1);
  return SQLITE_OK;
}

sqlite3_module MakeModule() {
  // The members left null matter: without xCreate the table exists under the module's name and
  // needs no CREATE VIRTUAL TABLE, and without xUpdate it is read-only.
  sqlite3_module m{};
  m.xConnect = Connect;
  m.xBestIndex = BestIndex;
  m.xDisconnect = Disconnect;
  m.xOpen = Open;
  m.xClose = Close;
  m.xFilter = Filter;
  m.xNext = Next;
  m.xEof = Eof;
  m.xColumn = Column;
  m.xRowid = Rowid;
  return m;
}

// SQLite keeps the pointer it is given at registration, so the module has to outlive the
// connections using it.
const sqlite3_module kModule = MakeModule();

}  // namespace

// An object element gives one column per attribute, in declaration order; another element gives
// the single COLUMN_VALUE. SqlColumn's error 22905 passes through when an element or attribute has
// no column type.
std::optional<CollectionShape> ShapeOf(const TypeInfo& type) {
  if ((type.kind != Kind::Nested && type.kind != Kind::Varray) || type.owner.empty() || !type.element)
    return std::nullopt;
  CollectionShape shape;
  shape.owner = type.owner;
  shape.name = type.name;
  const TypeInfo& element = *type.element;
  if (element.object) {
    for (const auto& [name, attribute] : element.fields) shape.columns.push_back({name, SqlColumn(*attribute)});
  } else {
    shape.columns.push_back({"COLUMN_VALUE", SqlColumn(element)});
  }
  return shape;
}

// The interpreter is built from the two members before it, so it must stay declared last: it is
// then constructed after them and destroyed before them.
struct SchemaTypes::Lookup {
  explicit Lookup(Session& session) : runner(session), interpreter(session, runner, {}, binds) {}
  SessionSqlRunner runner;
  BindValues binds;
  Interpreter interpreter;
};

SchemaTypes::SchemaTypes(Session& session) : session_(session) {}

// Defined here because the unique_ptr needs the complete Lookup to delete it, and the header only
// declares that type.
SchemaTypes::~SchemaTypes() = default;

TypePtr SchemaTypes::Find(const std::vector<std::string>& name) {
  if (!lookup_) lookup_ = std::make_unique<Lookup>(session_);
  return lookup_->interpreter.NamedSchemaType(name);
}

std::optional<CollectionShape> SchemaTypes::Rows(const std::vector<std::string>& name) {
  TypePtr type = Find(name);
  return type ? ShapeOf(*type) : std::nullopt;
}

// Splits the name at its dots, so HR.T_LIST becomes HR and T_LIST, and a plain T_LIST stays one
// part.
TypePtr SchemaTypes::FunctionResult(const std::string& owner, const std::string& returnType) {
  // SQL's own types and PL/SQL's scalar ones are no schema types.
  if (returnType.empty() || ParseColumnType(returnType) || returnType.find(' ') != std::string::npos) return nullptr;
  std::vector<std::string> name;
  size_t at = 0;
  for (size_t dot; (dot = returnType.find('.', at)) != std::string::npos; at = dot + 1)
    name.push_back(returnType.substr(at, dot - at));
  name.push_back(returnType.substr(at));
  // The guard has to be alive during Find, since the name is resolved under the rights in force.
  Session::DefinerRights rights(session_, owner);
  return Find(name);
}

std::optional<CollectionShape> SchemaTypes::FunctionResultRows(const std::string& owner,
                                                               const std::string& returnType) {
  TypePtr type = FunctionResult(owner, returnType);
  return type ? ShapeOf(*type) : std::nullopt;
}

// Three numbers give a column count of 1 and three cells; two objects of 3 attributes give a count
// of 3 and six cells. A record or collection inside an element or attribute raises error 22905, as
// it has no cell form.
Value CollectionValue(const Datum& collection) {
  if (!collection.IsCollection() || !collection.AsCollection().initialized) return Value::Null();
  const Collection& c = collection.AsCollection();
  const bool objects = c.type->element && c.type->element->object;
  const auto columns = static_cast<uint32_t>(objects ? c.type->element->fields.size() : 1);
  std::string out(kTag, kTagSize);
  AppendBytes(out, &columns, sizeof columns);
  auto element = [&](const Datum& e) {
    if (!objects) {
      if (e.IsRecord() || e.IsCollection()) throw DbError(22905);
      return AppendValue(out, e.ToValue());
    }
    // An atomically NULL object is a row of NULLs.
    for (uint32_t i = 0; i < columns; ++i) {
      const Datum* field = e.IsRecord() && i < e.AsRecord().values.size() ? &e.AsRecord().values[i] : nullptr;
      if (field && (field->IsRecord() || field->IsCollection())) throw DbError(22905);
      AppendValue(out, field ? field->ToValue() : Value::Null());
    }
  };
  // The maps run in key order, which sets the order of the rows. Keys are not written, so gaps
  // close: elements 1 and 3 become rows 1 and 2.
  for (const auto& [key, e] : c.byInt) element(e);
  for (const auto& [key, e] : c.byText) element(e);
  return Value::Blob(Bytes(out.begin(), out.end()));
}

void RegisterCollectionRows(sqlite3* db) {
  if (sqlite3_create_module_v2(db, "ldb_collection", &kModule, nullptr, nullptr) != SQLITE_OK)
    throw DbError(600, {"ldb_collection could not be registered"});
}

}  // namespace localdb::plsql
