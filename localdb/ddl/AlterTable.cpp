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

namespace {

class TableAlteration {
public:
  TableAlteration(Session& session, translate::SchemaCatalog& catalog, const CatalogObject& table,
                  std::string_view text)
      : session_(session), catalog_(catalog), table_(table), text_(text), constraints_(session, catalog) {}

  void operator()(const AddItems& add) {
    for (const ColumnDef& def : add.columns) AddColumn(def);
    for (const Constraint& c : add.constraints) constraints_.Add(table_, c, text_);
  }
  void operator()(const ModifyColumns& modify) {
    for (const ColumnDef& def : modify.columns) {
      const translate::CatalogColumn column = Find(def.name);
      if (def.type) {
        const ColumnType type = ColumnTypeOf(*def.type);
        SqliteStmt update(catalog_.Db(),
                          "UPDATE ldb_columns SET data_type = ?3, data_length = ?4, data_precision = ?5, "
                          "data_scale = ?6, char_length = ?7, char_used = ?8 "
                          "WHERE object_id = ?1 AND column_name = ?2");
        const DictionaryType shown = DictionaryTypeOf(*def.type, type);
        update.Bind(1, table_.id).Bind(2, column.name).Bind(3, shown.dataType).Bind(4, shown.length);
        update.Bind(5, shown.precision).Bind(6, shown.scale).Bind(7, shown.charLength).Bind(8, shown.charUsed).Run();
      }
      for (const Constraint& inline_ : def.constraints) {
        if (inline_.type == ConstraintType::Null) {
          for (const ConstraintRow& row : constraints_.OfTable(table_.id))
            if (row.type == "C" && row.columns == std::vector<std::string>{column.name} &&
                row.search == SqlName(column.name) + " IS NOT NULL")
              constraints_.Drop(table_, row.name, false, 0);
          continue;
        }
        if (inline_.type == ConstraintType::NotNull && !column.nullable) throw DbError(1442);
        // A check names its columns in its condition: it goes as written, with its expression.
        if (inline_.type == ConstraintType::Check) {
          constraints_.Add(table_, inline_, text_);
        } else {
          constraints_.Add(table_, WithColumn(inline_, def.name), text_);
        }
      }
    }
  }
  void operator()(const ModifyConstraint& modify) {
    if (modify.state.enabled)
      constraints_.SetEnabled(table_, modify.name.name, *modify.state.enabled, static_cast<int>(modify.name.span.begin),
                              modify.state.validated.value_or(true));
  }
  void operator()(const DropColumns& drop) {
    for (const Identifier& id : drop.columns) DropColumn(Find(id));
  }
  void operator()(const DropConstraint& drop) {
    std::string name = drop.name ? drop.name->name : std::string();
    if (drop.primaryKey)
      for (const ConstraintRow& row : constraints_.OfTable(table_.id))
        if (row.type == "P") name = row.name;
    constraints_.Drop(table_, name, drop.cascade, drop.name ? static_cast<int>(drop.name->span.begin) : 0);
  }
  void operator()(const RenameColumn& rename) {
    const translate::CatalogColumn column = Find(rename.from);
    ExecSql(catalog_.Db(), "ALTER TABLE " + SqlName(table_.storage) + " RENAME COLUMN " + SqlName(column.name) +
                               " TO " + SqlName(rename.to.name));
    for (const char* sql :
         {"UPDATE ldb_columns SET column_name = ?3 WHERE object_id = ?1 AND column_name = ?2",
          "UPDATE ldb_cons_columns SET column_name = ?3 WHERE column_name = ?2 AND constraint_name IN "
          "(SELECT constraint_name FROM ldb_constraints WHERE table_object_id = ?1)",
          "UPDATE ldb_ind_columns SET column_name = ?3 WHERE column_name = ?2 AND index_object_id IN "
          "(SELECT object_id FROM ldb_indexes WHERE table_object_id = ?1)"}) {
      SqliteStmt stmt(catalog_.Db(), sql);
      stmt.Bind(1, table_.id).Bind(2, column.name).Bind(3, rename.to.name).Run();
    }
    constraints_.RebuildTriggers(table_.id);
  }
  void operator()(const RenameConstraint& rename) {
    for (const char* sql :
         {"UPDATE ldb_constraints SET constraint_name = ?3 WHERE owner = ?1 AND constraint_name = ?2",
          "UPDATE ldb_cons_columns SET constraint_name = ?3 WHERE owner = ?1 AND constraint_name = ?2",
          "UPDATE ldb_constraints SET r_constraint_name = ?3 WHERE r_owner = ?1 AND "
          "r_constraint_name = ?2"}) {
      SqliteStmt stmt(catalog_.Db(), sql);
      stmt.Bind(1, table_.owner).Bind(2, rename.from.name).Bind(3, rename.to.name).Run();
    }
    constraints_.RebuildTriggers(table_.id);
  }
  void operator()(const RenameTable& rename) {
    if (catalog_.Find(table_.owner, rename.to.name.name)) throw DbError(955);
    SqliteStmt stmt(catalog_.Db(), "UPDATE ldb_objects SET object_name = ?2 WHERE object_id = ?1");
    stmt.Bind(1, table_.id).Bind(2, rename.to.name.name).Run();
    table_.name = rename.to.name.name;
    constraints_.RebuildTriggers(table_.id);
  }
  void operator()(const EnableConstraint& enable) {
    std::string name = enable.name ? enable.name->name : std::string();
    if (enable.primaryKey)
      for (const ConstraintRow& row : constraints_.OfTable(table_.id))
        if (row.type == "P") name = row.name;
    constraints_.SetEnabled(table_, name, enable.enable, enable.name ? static_cast<int>(enable.name->span.begin) : 0,
                            enable.validate.value_or(true));
  }
  void operator()(const AlterPhysical&) {}

private:
  static Constraint WithColumn(const Constraint& inline_, const Identifier& column) {
    Constraint c;
    c.span = inline_.span;
    c.name = inline_.name;
    c.type = inline_.type;
    if (inline_.type != ConstraintType::Check) c.columns = {column};
    c.refTable = inline_.refTable;
    c.refColumns = inline_.refColumns;
    c.onDelete = inline_.onDelete;
    c.state = inline_.state;
    return c;
  }

  translate::CatalogColumn Find(const Identifier& name) {
    for (const translate::CatalogColumn& column : catalog_.Columns(table_.id))
      if (column.name == name.name) return column;
    throw DbError(ora::kInvalidIdentifier, {"\"" + name.name + "\""}, static_cast<int>(name.span.begin));
  }

  void AddColumn(const ColumnDef& def) {
    if (!def.type) throw DbError(902, static_cast<int>(def.name.span.begin));
    for (const translate::CatalogColumn& column : catalog_.Columns(table_.id))
      if (column.name == def.name.name) throw DbError(1430, static_cast<int>(def.name.span.begin));
    const ColumnType type = ColumnTypeOf(*def.type);
    const int columnId = static_cast<int>(catalog_.Columns(table_.id).size()) + 1;
    InsertColumn(catalog_.Db(), table_.id, columnId, def, type, text_);
    std::string sql = "ALTER TABLE " + SqlName(table_.storage) + " ADD COLUMN " + SqlName(def.name.name) + " " +
                      SqliteColumnType(type);
    if (def.defaultValue) {
      translate::Translator translator(session_, catalog_, text_);
      translate::Scope none;
      sql += " DEFAULT (" + translate::Translator::ForColumn(translator.Expr(*def.defaultValue, none), type) + ")";
    }
    try {
      ExecSql(catalog_.Db(), sql);
    } catch (const ServerError& e) {
      // SQLite adds a column only with a constant default (SYSDATE, USER ... are not): the table
      // would have to be built again, which is not done here.
      if (def.defaultValue && EngineText(e).find("non-constant default") != std::string_view::npos)
        throw DbError(3001, static_cast<int>(def.defaultValue->span.begin));
      throw;
    }
    for (const Constraint& inline_ : def.constraints) {
      if (inline_.type == ConstraintType::NotNull && !def.defaultValue) {
        SqliteStmt rows(catalog_.Db(), "SELECT 1 FROM " + SqlName(table_.storage) + " LIMIT 1");
        if (rows.Step()) throw DbError(1758);
      }
      // A check names its columns in its condition: it goes as written, with its expression.
      if (inline_.type == ConstraintType::Check) {
        constraints_.Add(table_, inline_, text_);
      } else {
        constraints_.Add(table_, WithColumn(inline_, def.name), text_);
      }
    }
  }

  void DropColumn(const translate::CatalogColumn& column) {
    sqlite3* db = catalog_.Db();
    for (const ConstraintRow& row : constraints_.OfTable(table_.id))
      if (std::find(row.columns.begin(), row.columns.end(), column.name) != row.columns.end())
        constraints_.Drop(table_, row.name, true, 0);
    SqliteStmt indexes(db,
                       "SELECT DISTINCT o.object_id, o.storage_name FROM ldb_indexes i JOIN ldb_objects o ON "
                       "o.object_id = i.object_id JOIN ldb_ind_columns c ON c.index_object_id = i.object_id "
                       "WHERE i.table_object_id = ?1 AND c.column_name = ?2");
    indexes.Bind(1, table_.id).Bind(2, column.name);
    std::vector<std::pair<int64_t, std::string>> drop;
    while (indexes.Step()) drop.emplace_back(indexes.Integer(0), indexes.Text(1));
    for (const auto& [id, storage] : drop) {
      ExecSql(db, "DROP INDEX IF EXISTS " + SqlName(storage));
      catalog_.RemoveObject(id);
      for (const char* sql :
           {"DELETE FROM ldb_indexes WHERE object_id = ?1", "DELETE FROM ldb_ind_columns WHERE index_object_id = ?1"}) {
        SqliteStmt stmt(db, sql);
        stmt.Bind(1, id).Run();
      }
    }
    ExecSql(db, "ALTER TABLE " + SqlName(table_.storage) + " DROP COLUMN " + SqlName(column.name));
    for (const char* sql : {"DELETE FROM ldb_columns WHERE object_id = ?1 AND column_name = ?2",
                            "DELETE FROM ldb_comments WHERE object_id = ?1 AND column_name = ?2"}) {
      SqliteStmt stmt(db, sql);
      stmt.Bind(1, table_.id).Bind(2, column.name).Run();
    }
    SqliteStmt renumber(db, "UPDATE ldb_columns SET column_id = column_id - 1 WHERE object_id = ?1 AND column_id > ?2");
    renumber.Bind(1, table_.id).Bind(2, static_cast<int64_t>(column.columnId)).Run();
  }

  Session& session_;
  translate::SchemaCatalog& catalog_;
  CatalogObject table_;
  std::string_view text_;
  ConstraintManager constraints_;
};

}  // namespace

void AlterTable(Session& session, translate::SchemaCatalog& catalog, const AlterTableStatement& s,
                std::string_view text) {
  const CatalogObject table = catalog.ResolveRelation(session, s.table);
  if (table.type != "TABLE") throw DbError(942, static_cast<int>(s.table.span.begin));
  RequireObjectDdl(session, table, "ALTER", "ALTER ANY TABLE", DbError(942, static_cast<int>(s.table.span.begin)));
  TableAlteration alteration(session, catalog, table, text);
  for (const AlterTableAction& action : s.actions) std::visit(alteration, action);
  catalog.Touch(table.id);
  // Added columns and constraints change nothing the code using the table relies on.
  if (!std::all_of(s.actions.begin(), s.actions.end(),
                   [](const AlterTableAction& a) { return std::holds_alternative<AddItems>(a); }))
    catalog.InvalidateDependants(table.owner, table.name);
}

}  // namespace localdb::ddl
