#include "localdb/dictionary/ViewBuilder.h"

#include <stdexcept>

#include "localdb/engine/ColumnTypes.h"
#include "localdb/engine/Sqlite.h"

namespace localdb::dictionary {

namespace {

constexpr std::string_view kNow = "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')";

// The object sources a family member reads: what its reader may see.
constexpr std::string_view kAllObjects = "ldb_visible_objects";
constexpr std::string_view kUserObjects = "(SELECT * FROM ldb_objects WHERE owner = ora_user())";
constexpr std::string_view kDbaObjects = "ldb_objects";

struct Member {
  std::string name;
  std::string_view objects;
  bool userForm;
  Access access;
};

std::vector<Member> Members(const ViewSpec& spec) {
  const std::string base(spec.name);
  switch (spec.family) {
    case Family::Single:
      return {{base, kDbaObjects, false, spec.access}};
    case Family::AllUserDba:
      return {{"ALL_" + base, kAllObjects, false, Access::Public},
              {"USER_" + base, kUserObjects, true, Access::Public},
              {"DBA_" + base, kDbaObjects, false, Access::Privileged}};
    case Family::AllDba:
      return {{"ALL_" + base, kAllObjects, false, Access::Public},
              {"DBA_" + base, kDbaObjects, false, Access::Privileged}};
    case Family::UserDba:
      return {{"USER_" + base, kUserObjects, true, Access::Public},
              {"DBA_" + base, kDbaObjects, false, Access::Privileged}};
  }
  return {};
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The SELECT of one member; columns receives the ones it has.
std::string SelectText(const ViewSpec& spec, const Member& member, std::vector<const ViewColumn*>& columns) {
  std::string select = "SELECT ";
  for (const ViewColumn& column : spec.columns) {
    if (member.userForm && !column.inUserView) continue;
    if (!columns.empty()) select += ", ";
    select += std::string(column.expression) + " AS " + QuoteSqliteIdentifier(column.name);
    columns.push_back(&column);
  }
  return select + " " + ReplaceAll(spec.from.text, "{objects}", member.objects);
}

void BuildMember(sqlite3* db, const ViewSpec& spec, const Member& member) {
  std::vector<const ViewColumn*> columns;
  const std::string select = SelectText(spec, member, columns);
  const std::string storage = SysStorageName(member.name);
  std::string create = "CREATE VIEW " + QuoteSqliteIdentifier(storage) + "(";
  std::vector<CatalogColumn> catalogColumns;
  for (const ViewColumn* column : columns) {
    create += (catalogColumns.empty() ? "" : ", ") + QuoteSqliteIdentifier(column->name);
    catalogColumns.push_back(ParseCatalogColumn(column->name, column->type));
  }
  SqliteStmt(db, "DROP VIEW IF EXISTS " + QuoteSqliteIdentifier(storage)).Run();
  SqliteStmt(db, create + ") AS " + select).Run();
  const int64_t id = RegisterObject(db, "SYS", member.name, "VIEW", storage, catalogColumns);
  SqliteStmt(db, "INSERT OR REPLACE INTO ldb_views(object_id, text, read_only) VALUES (?1, ?2, 'Y')")
      .Bind(1, id)
      .Bind(2, select)
      .Run();
  if (member.access == Access::Public) GrantToPublic(db, id, "SELECT");
  const bool dynamic = member.name.rfind("V_$", 0) == 0;
  RegisterPublicSynonym(db, dynamic ? "V$" + member.name.substr(3) : member.name, "SYS", member.name);
  if (!spec.dollarName.empty()) RegisterPublicSynonym(db, spec.dollarName, "SYS", member.name);
}

}  // namespace

std::string SysStorageName(std::string_view name) { return "SYS." + std::string(name); }

CatalogColumn ParseCatalogColumn(std::string_view name, std::string_view typeText) {
  CatalogColumn column;
  column.name = std::string(name);
  constexpr std::string_view kNotNull = " NOT NULL";
  if (typeText.size() > kNotNull.size() && typeText.substr(typeText.size() - kNotNull.size()) == kNotNull) {
    column.nullable = false;
    typeText.remove_suffix(kNotNull.size());
  }
  const std::optional<ColumnType> type = ParseColumnType(typeText);
  if (!type) throw std::invalid_argument("unknown dictionary column type " + std::string(typeText));
  column.dataType = type->type == OraType::Timestamp ? FormatColumnType(*type) : OraTypeName(type->type);
  column.dataLength = type->size;
  if (type->type == OraType::Number && type->precision != 0) column.precision = type->precision;
  if (type->type == OraType::Number && type->scale != -127) column.scale = type->scale;
  if (IsCharacterType(type->type) && !IsLobType(type->type) && type->type != OraType::Long) {
    column.charLength = type->charLength;
    column.charUsed = type->charUsed ? "C" : "B";
  }
  return column;
}

int64_t RegisterObject(sqlite3* db, std::string_view owner, std::string_view name, std::string_view type,
                       const std::optional<std::string>& storageName, const std::vector<CatalogColumn>& columns) {
  SqliteStmt(db,
             "INSERT INTO ldb_objects(owner, object_name, object_type, namespace, storage_name, created, "
             "last_ddl_time) VALUES (?1, ?2, ?3, 1, ?4, " +
                 std::string(kNow) + ", " + std::string(kNow) +
                 ") ON CONFLICT(owner, namespace, object_name) DO UPDATE SET object_type = excluded.object_type, "
                 "storage_name = excluded.storage_name")
      .Bind(1, owner)
      .Bind(2, name)
      .Bind(3, type)
      .Bind(4, storageName ? Value::Text(*storageName) : Value::Null())
      .Run();
  SqliteStmt find(db, "SELECT object_id FROM ldb_objects WHERE owner = ?1 AND namespace = 1 AND object_name = ?2");
  find.Bind(1, owner).Bind(2, name).Step();
  const int64_t id = find.Integer(0);
  SqliteStmt(db, "DELETE FROM ldb_columns WHERE object_id = ?1").Bind(1, id).Run();
  SqliteStmt insert(db,
                    "INSERT INTO ldb_columns(object_id, column_id, column_name, data_type, data_length, "
                    "data_precision, data_scale, nullable, char_length, char_used) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  int64_t columnId = 0;
  for (const CatalogColumn& c : columns) {
    insert.Bind(1, id).Bind(2, ++columnId).Bind(3, c.name).Bind(4, c.dataType).Bind(5, c.dataLength);
    insert.Bind(6, c.precision ? Value::Integer(*c.precision) : Value::Null());
    insert.Bind(7, c.scale ? Value::Integer(*c.scale) : Value::Null());
    insert.Bind(8, c.nullable ? "Y" : "N").Bind(9, c.charLength);
    insert.Bind(10, c.charUsed ? Value::Text(*c.charUsed) : Value::Null()).Run();
    insert.Reset();
  }
  return id;
}

void RegisterPublicSynonym(sqlite3* db, std::string_view name, std::string_view owner, std::string_view target) {
  const int64_t id = RegisterObject(db, "PUBLIC", name, "SYNONYM", std::nullopt, {});
  SqliteStmt(db, "INSERT OR REPLACE INTO ldb_synonyms(object_id, table_owner, table_name) VALUES (?1, ?2, ?3)")
      .Bind(1, id)
      .Bind(2, owner)
      .Bind(3, target)
      .Run();
}

void GrantToPublic(sqlite3* db, int64_t objectId, std::string_view privilege) {
  SqliteStmt(db,
             "INSERT OR IGNORE INTO ldb_tab_privs(grantee, object_id, privilege, grantor) "
             "VALUES ('PUBLIC', ?1, ?2, 'SYS')")
      .Bind(1, objectId)
      .Bind(2, privilege)
      .Run();
}

void BuildViews(sqlite3* db, const std::vector<ViewSpec>& specs) {
  for (const ViewSpec& spec : specs)
    for (const Member& member : Members(spec)) BuildMember(db, spec, member);
}

}  // namespace localdb::dictionary
