/*
 * Turns view definitions into SQLite views and enters them in the dictionary's own catalog tables.
 * CreateViews expands each definition into its family members, builds a SELECT for each and
 * creates the view; the BuiltView it returns carries the text, columns and access. RegisterViews
 * then passes these to a CatalogWriter, which writes the object, its columns, text, grant and
 * synonyms. Both steps derive the SQLite name through SysStorageName, so the catalog row points at
 * the view that was created.
 */
#include "localdb/dictionary/ViewBuilder.h"

#include <stdexcept>

#include "localdb/engine/ColumnTypes.h"
#include "localdb/engine/Sqlite.h"

namespace localdb::dictionary {

namespace {

constexpr std::string_view kNow = "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')";

// The object sources a family member reads: what its reader may see.
constexpr std::string_view kAllObjects = "ldb_visible_objects";
// The parentheses let this stand in a FROM in place of a table name, followed by the alias from
// the definition.
constexpr std::string_view kUserObjects = "(SELECT * FROM ldb_objects WHERE owner = ora_rights_user())";
constexpr std::string_view kDbaObjects = "ldb_objects";

// One concrete view of a family. The field objects refers to one of the constants above, so it
// stays valid however long the member is kept.
struct Member {
  std::string name;
  std::string_view objects;
  bool userForm;
  Access access;
};

// For a prefixed family the access is fixed here, with DBA_ forms privileged and the rest public.
// The access in the definition counts only for Single.
std::vector<Member> Members(const ViewDefinition& spec) {
  const std::string base(spec.name);
  switch (spec.family) {
    case Family::Single: return {{base, kDbaObjects, false, spec.access}};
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
  // The search resumes behind the inserted text, so a replacement that itself contains the pattern
  // is not replaced again and the loop ends.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The SELECT of one member; columns receives the ones it has.
std::string SelectText(const ViewDefinition& spec, const Member& member, std::vector<const ViewColumn*>& columns) {
  std::string select = "SELECT ";
  for (const ViewColumn& column : spec.columns) {
    if (member.userForm && !column.inUserView) continue;
    // The output list doubles as the test for the first column, so the caller must pass it in
    // empty. Counting in spec.columns instead would leave a leading comma when the first column,
    // often OWNER, is skipped.
    if (!columns.empty()) select += ", ";
    select += std::string(column.expression) + " AS " + QuoteSqliteIdentifier(column.name);
    // Keeps pointers into spec.columns, which stay valid only while the definition exists and its
    // column list is unchanged.
    columns.push_back(&column);
  }
  return select + " " + ReplaceAll(spec.from.text, "{objects}", member.objects);
}

// Creates the SQLite view of one member and says how to register it.
BuiltView CreateMember(sqlite3* db, const ViewDefinition& spec, const Member& member) {
  std::vector<const ViewColumn*> columns;
  // SelectText fills columns while this initializer runs, and the loop below depends on it: the
  // names in CREATE VIEW must match the SELECT in number and order.
  BuiltView view{member.name, SelectText(spec, member, columns), {}, member.access, std::string(spec.dollarName)};
  const std::string storage = SysStorageName(member.name);
  std::string create = "CREATE VIEW " + QuoteSqliteIdentifier(storage) + "(";
  for (const ViewColumn* column : columns) {
    create += (view.columns.empty() ? "" : ", ") + QuoteSqliteIdentifier(column->name);
    view.columns.push_back(ParseCatalogColumn(column->name, column->type));
  }
  // SQLite has no CREATE OR REPLACE VIEW, so the old view is dropped first. This lets a changed
  // definition take effect in an existing database.
  SqliteStmt(db, "DROP VIEW IF EXISTS " + QuoteSqliteIdentifier(storage)).Run();
  SqliteStmt(db, create + ") AS " + view.select).Run();
  return view;
}

}  // namespace

// The dot is part of a single SQLite name and not a schema separator, so the result must be quoted
// wherever it goes into SQL.
std::string SysStorageName(std::string_view name) { return "SYS." + std::string(name); }

CatalogColumn ParseCatalogColumn(std::string_view name, std::string_view typeText) {
  CatalogColumn column;
  column.name = std::string(name);
  constexpr std::string_view kNotNull = " NOT NULL";
  // "DATE NOT NULL" becomes DATE with nullable false. The suffix has to go before ParseColumnType
  // sees the text.
  if (typeText.size() > kNotNull.size() && typeText.substr(typeText.size() - kNotNull.size()) == kNotNull) {
    column.nullable = false;
    typeText.remove_suffix(kNotNull.size());
  }
  const std::optional<ColumnType> type = ParseColumnType(typeText);
  // An unparsable type is an error in a definition, and throwing stops the build instead of
  // recording a column with a made-up type.
  if (!type) throw std::invalid_argument("unknown dictionary column type " + std::string(typeText));
  // A timestamp keeps its full formatted type, whereas other types store the bare name and put
  // size, precision and scale in their own fields.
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

// The statements are prepared once and reused, so each method must reset what it ran. On conflict
// only object_type and storage_name change: object_id and created survive, and rows that refer to
// the id stay attached.
CatalogWriter::CatalogWriter(sqlite3* db)
    : upsert_(db,
              "INSERT INTO ldb_objects(owner, object_name, object_type, namespace, storage_name, created, "
              "last_ddl_time) VALUES (?1, ?2, ?3, 1, ?4, " +
                  std::string(kNow) + ", " + std::string(kNow) +
                  ") ON CONFLICT(owner, namespace, object_name) DO UPDATE SET object_type = excluded.object_type, "
                  "storage_name = excluded.storage_name RETURNING object_id"),
      deleteColumns_(db, "DELETE FROM ldb_columns WHERE object_id = ?1"),
      insertColumn_(db,
                    "INSERT INTO ldb_columns(object_id, column_id, column_name, data_type, data_length, "
                    "data_precision, data_scale, nullable, char_length, char_used) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
      synonym_(db, "INSERT OR REPLACE INTO ldb_synonyms(object_id, table_owner, table_name) VALUES (?1, ?2, ?3)"),
      grant_(db,
             "INSERT OR IGNORE INTO ldb_tab_privs(grantee, object_id, privilege, grantor) "
             "VALUES ('PUBLIC', ?1, ?2, 'SYS')"),
      viewText_(db, "INSERT OR REPLACE INTO ldb_views(object_id, text, read_only) VALUES (?1, ?2, 'Y')") {}

int64_t CatalogWriter::RegisterObject(std::string_view owner, std::string_view name, std::string_view type,
                                      const std::optional<std::string>& storageName,
                                      const std::vector<CatalogColumn>& columns) {
  upsert_.Bind(1, owner).Bind(2, name).Bind(3, type);
  upsert_.Bind(4, storageName ? Value::Text(*storageName) : Value::Null());
  upsert_.Step();
  // The id has to be read before Reset, which ends the row that RETURNING delivered.
  const int64_t id = upsert_.Integer(0);
  upsert_.Reset();
  // Old column rows are removed first, so a view that now has fewer columns leaves none behind.
  // Numbering then starts again at 1.
  deleteColumns_.Bind(1, id).Run();
  deleteColumns_.Reset();
  int64_t columnId = 0;
  for (const CatalogColumn& c : columns) {
    SqliteStmt& insert = insertColumn_;
    insert.Bind(1, id).Bind(2, ++columnId).Bind(3, c.name).Bind(4, c.dataType).Bind(5, c.dataLength);
    insert.Bind(6, c.precision ? Value::Integer(*c.precision) : Value::Null());
    insert.Bind(7, c.scale ? Value::Integer(*c.scale) : Value::Null());
    insert.Bind(8, c.nullable ? "Y" : "N").Bind(9, c.charLength);
    insert.Bind(10, c.charUsed ? Value::Text(*c.charUsed) : Value::Null()).Run();
    insert.Reset();
  }
  return id;
}

// A synonym is an object row owned by PUBLIC without storage or columns, plus a row naming its
// target. The target is stored by name and is not checked here.
void CatalogWriter::RegisterPublicSynonym(std::string_view name, std::string_view owner, std::string_view target) {
  const int64_t id = RegisterObject("PUBLIC", name, "SYNONYM", std::nullopt, {});
  synonym_.Bind(1, id).Bind(2, owner).Bind(3, target).Run();
  synonym_.Reset();
}

void CatalogWriter::GrantToPublic(int64_t objectId, std::string_view privilege) {
  grant_.Bind(1, objectId).Bind(2, privilege).Run();
  grant_.Reset();
}

void CatalogWriter::SetViewText(int64_t objectId, const std::string& text) {
  viewText_.Bind(1, objectId).Bind(2, text).Run();
  viewText_.Reset();
}

std::vector<BuiltView> CreateViews(sqlite3* db, const std::vector<ViewDefinition>& specs) {
  std::vector<BuiltView> views;
  for (const ViewDefinition& spec : specs)
    for (const Member& member : Members(spec)) views.push_back(CreateMember(db, spec, member));
  return views;
}

// Takes the result of CreateViews, as it records views but does not create them. Registering the
// same views again updates their object rows.
void RegisterViews(CatalogWriter& catalog, const std::vector<BuiltView>& views) {
  for (const BuiltView& view : views) {
    const int64_t id = catalog.RegisterObject("SYS", view.name, "VIEW", SysStorageName(view.name), view.columns);
    catalog.SetViewText(id, view.select);
    if (view.access == Access::Public) catalog.GrantToPublic(id, "SELECT");
    // A name such as V_$SESSION gets the synonym V$SESSION: substr(3) drops the three characters
    // V_$ and V$ is put in front. Other views get a synonym equal to their own name.
    const bool dynamic = view.name.rfind("V_$", 0) == 0;
    catalog.RegisterPublicSynonym(dynamic ? "V$" + view.name.substr(3) : view.name, "SYS", view.name);
    if (!view.dollarName.empty()) catalog.RegisterPublicSynonym(view.dollarName, "SYS", view.name);
  }
}

}  // namespace localdb::dictionary
