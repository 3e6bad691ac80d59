#include <set>

#include "localdb/ddl/Constraints.h"
#include "localdb/ddl/Ddl.h"
#include "localdb/ddl/DdlPrivileges.h"
#include "localdb/engine/ColumnTypes.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"
#include "localdb/translate/DeclaredType.h"
#include "localdb/translate/Translator.h"

namespace localdb::ddl {

using namespace sqllang;
using translate::CatalogObject;
using translate::ColumnTypeOf;
using translate::SqlName;

namespace {}  // namespace

void InsertColumn(sqlite3* db, int64_t tableId, int columnId, const ColumnDef& def, const ColumnType& type,
                  std::string_view text) {
  SqliteStmt insert(db,
                    "INSERT INTO ldb_columns(object_id, column_id, column_name, data_type, data_length, "
                    "data_precision, data_scale, nullable, char_length, char_used, data_default) VALUES "
                    "(?1, ?2, ?3, ?4, ?5, ?6, ?7, 'Y', ?8, ?9, ?10)");
  insert.Bind(1, tableId).Bind(2, static_cast<int64_t>(columnId)).Bind(3, def.name.name);
  const DictionaryType shown = DictionaryTypeOf(*def.type, type);
  insert.Bind(4, shown.dataType).Bind(5, shown.length).Bind(6, shown.precision).Bind(7, shown.scale);
  insert.Bind(8, shown.charLength).Bind(9, shown.charUsed);
  insert.Bind(10, def.defaultValue
                      ? Value::Text(std::string(text.substr(def.defaultValue->span.begin,
                                                            def.defaultValue->span.end - def.defaultValue->span.begin)))
                      : Value::Null());
  insert.Run();
}

namespace {

// The SQLite column definition: Oracle name, declared Oracle type, translated default.
std::string PhysicalColumn(Session& session, translate::SchemaCatalog& catalog, const ColumnDef& def,
                           const ColumnType& type, std::string_view text) {
  std::string sql = SqlName(def.name.name) + " " + SqliteColumnType(type);
  if (def.defaultValue) {
    translate::Translator translator(session, catalog, text);
    translate::Scope none;
    sql += " DEFAULT (" + translate::Translator::ForColumn(translator.Expr(*def.defaultValue, none), type) + ")";
  }
  return sql;
}

}  // namespace

DictionaryType DictionaryTypeOf(const DataType& declared, const ColumnType& type) {
  DictionaryType shown{OraTypeName(type.type), type.size, Value::Null(), Value::Null(), 0, Value::Null()};
  switch (type.type) {
    case OraType::Number: {
      const bool isFloat = declared.id == TypeId::Float;
      if (isFloat) shown.dataType = "FLOAT";
      if (type.precision > 0) shown.precision = Value::Integer(type.precision);
      if (!isFloat && type.scale != -127) shown.scale = Value::Integer(type.scale);
      break;
    }
    case OraType::Timestamp:
      shown.dataType = FormatColumnType(type);
      if (declared.id == TypeId::TimestampTz) {
        shown.dataType += " WITH TIME ZONE";
        shown.length = 13;
      } else if (declared.id == TypeId::TimestampLtz) {
        shown.dataType += " WITH LOCAL TIME ZONE";
      }
      shown.scale = Value::Integer(type.scale);
      break;
    case OraType::IntervalYearToMonth:
    case OraType::IntervalDayToSecond:
      shown.dataType = FormatColumnType(type);
      shown.precision = Value::Integer(type.precision);
      shown.scale = Value::Integer(type.scale);
      break;
    case OraType::RowId:
      if (declared.id == TypeId::URowid) {
        shown.dataType = "UROWID";
        shown.length = 4000;
      }
      break;
    case OraType::Varchar2:
    case OraType::NVarchar2:
    case OraType::Char:
    case OraType::NChar:
      shown.charLength = type.charLength;
      shown.charUsed = Value::Text(type.charUsed ? "C" : "B");
      break;
    default: break;
  }
  return shown;
}

void CreateTable(Session& session, translate::SchemaCatalog& catalog, const CreateTableStatement& s,
                 std::string_view text) {
  const std::string owner = translate::SchemaCatalog::OwnerFor(session, s.name);
  RequireCreate(session, owner, "CREATE TABLE", "CREATE ANY TABLE");
  sqlite3* db = catalog.Db();
  std::vector<ColumnDef> derived;  // CREATE TABLE ... AS SELECT
  translate::QuerySql asQuery;
  if (s.asQuery) {
    translate::Translator translator(session, catalog, text);
    asQuery = translator.Query(*s.asQuery, nullptr);
    if (!translator.BindNames().empty()) throw DbError(1027);
  }
  const int64_t id = catalog.AddObject(owner, s.name.name.name, "TABLE", translate::kTableNamespace, std::nullopt);
  const CatalogObject table{id, owner, s.name.name.name, "TABLE", translate::TableStorageName(id)};
  SqliteStmt storage(db, "UPDATE ldb_objects SET storage_name = ?2, temporary = ?3 WHERE object_id = ?1");
  storage.Bind(1, id).Bind(2, table.storage).Bind(3, s.globalTemporary ? "Y" : "N").Run();
  bool iot = false;
  for (const PhysicalOption& option : s.options)
    if (option.name == "ORGANIZATION" && option.value.find("INDEX") != std::string::npos) iot = true;
  SqliteStmt tableRow(db,
                      "INSERT INTO ldb_tables(object_id, tablespace_name, iot_type, duration) VALUES (?1, ?2, ?3, ?4)");
  tableRow.Bind(1, id).Bind(2, s.globalTemporary ? Value::Null() : Value::Text("USERS"));
  tableRow.Bind(3, iot ? Value::Text("IOT") : Value::Null());
  tableRow.Bind(4, !s.globalTemporary
                       ? Value::Null()
                       : Value::Text(s.onCommit == CreateTableStatement::OnCommit::PreserveRows ? "SYS$SESSION"
                                                                                                : "SYS$TRANSACTION"));
  tableRow.Run();
  std::string physical;
  std::set<std::string> names;
  int columnId = 0;
  if (s.asQuery) {
    for (const ColumnDescription& column : asQuery.columns) {
      SqliteStmt insert(
          db,
          "INSERT INTO ldb_columns(object_id, column_id, column_name, data_type, data_length, "
          "data_precision, data_scale, char_length, char_used) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
      insert.Bind(1, id).Bind(2, static_cast<int64_t>(++columnId)).Bind(3, column.name);
      insert.Bind(4, OraTypeName(column.type.type)).Bind(5, static_cast<int64_t>(column.type.size));
      const bool number = column.type.type == OraType::Number;
      insert.Bind(6, number && column.type.precision ? Value::Integer(column.type.precision) : Value::Null());
      insert.Bind(7, number && column.type.scale != -127 ? Value::Integer(column.type.scale) : Value::Null());
      insert.Bind(8, static_cast<int64_t>(column.type.charLength));
      insert.Bind(9, IsCharacterType(column.type.type) ? Value::Text(column.type.charUsed ? "C" : "B") : Value::Null());
      insert.Run();
      if (!names.insert(column.name).second) throw DbError(957);
      physical += (physical.empty() ? "" : ", ") + SqlName(column.name) + " " + SqliteColumnType(column.type);
    }
  }
  for (const ColumnDef& def : s.columns) {
    if (!def.type) continue;
    if (!names.insert(def.name.name).second) throw DbError(957, static_cast<int>(def.name.span.begin));
    const ColumnType type = ColumnTypeOf(*def.type);
    InsertColumn(db, id, ++columnId, def, type, text);
    physical += (physical.empty() ? "" : ", ") + PhysicalColumn(session, catalog, def, type, text);
  }
  ExecSql(db, "CREATE TABLE " + SqlName(table.storage) + " (" + physical + ")");
  if (s.asQuery) ExecSql(db, "INSERT INTO " + SqlName(table.storage) + " " + asQuery.text);
  ConstraintManager constraints(session, catalog);
  for (const ColumnDef& def : s.columns)
    for (const Constraint& inline_ : def.constraints) {
      Constraint c;
      c.span = inline_.span;
      c.name = inline_.name;
      c.type = inline_.type;
      c.columns = {def.name};
      c.refTable = inline_.refTable;
      c.refColumns = inline_.refColumns;
      c.onDelete = inline_.onDelete;
      c.state = inline_.state;
      if (inline_.type == ConstraintType::Check) {
        constraints.Add(table, inline_, text);
        continue;
      }
      constraints.Add(table, c, text);
    }
  for (const Constraint& c : s.constraints) constraints.Add(table, c, text);
}

}  // namespace localdb::ddl
