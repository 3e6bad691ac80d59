// DDL of indexes, views, sequences, synonyms and comments; DROP, TRUNCATE, RENAME.
#include <cmath>
#include <optional>
#include <set>

#include "localdb/ddl/Constraints.h"
#include "localdb/ddl/Ddl.h"
#include "localdb/ddl/DdlPrivileges.h"
#include "localdb/ddl/PlsqlDdl.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/ObjectAccess.h"
#include "localdb/session/Session.h"
#include "localdb/translate/Translator.h"
#include "sqllang/Parser.h"

namespace localdb::ddl {

using namespace sqllang;
using translate::CatalogObject;
using translate::SchemaCatalog;
using translate::SqlName;

namespace {

// Records the index in the catalog under an id, then builds the SQLite index under a storage name
// derived from that id. The statement's text must be the source it was parsed from, because
// expression columns are cut out of it by their offsets.
void CreateIndex(Session& session, SchemaCatalog& catalog, const CreateIndexStatement& s, std::string_view text) {
  const CatalogObject table = catalog.ResolveRelation(session, s.table);
  if (table.type != "TABLE") throw DbError(942, static_cast<int>(s.table.span.begin));
  const std::string owner = SchemaCatalog::OwnerFor(session, s.name);
  // In one's own schema an index needs the table's INDEX privilege; in another CREATE ANY INDEX.
  if (owner == session.RightsUser())
    RequireObjectDdl(session, table, "INDEX", "CREATE ANY INDEX", DbError(942, static_cast<int>(s.table.span.begin)));
  else RequireCreate(session, owner, "CREATE ANY INDEX", "CREATE ANY INDEX");
  std::vector<std::string> columns, expressions;
  translate::Translator translator(session, catalog, text);
  translate::Scope scope;
  translate::ScopeItem item;
  // Columns resolve under the alias when one is given, otherwise under the table's name.
  item.qualifier = s.tableAlias ? s.tableAlias->name : table.name;
  // Left empty because SQLite does not accept a table-qualified column name inside CREATE INDEX.
  item.sqlAlias = "";
  item.columns = catalog.Columns(table.id);
  scope.items.push_back(item);
  // Fills two parallel lists: expressions holds the translated SQL for SQLite, columns the names
  // for the catalog. For the columns t.name and UPPER(name), columns receives the last part of the
  // reference, name, and the source text UPPER(name).
  for (const IndexColumn& column : s.columns) {
    auto* ref = TryAs<ColumnRefExpr>(column.expr.get());
    expressions.push_back(translator.Expr(*column.expr, scope).text + (column.descending ? " DESC" : ""));
    columns.push_back(
        ref ? ref->parts.back().name
            : std::string(text.substr(column.expr->span.begin, column.expr->span.end - column.expr->span.begin)));
  }
  // Rejects a second index over the same list. The names are compared in order, so an index on (A,
  // B) does not rule out one on (B, A).
  SqliteStmt existing(catalog.Db(), "SELECT i.object_id FROM ldb_indexes i WHERE i.table_object_id = ?1");
  existing.Bind(1, table.id);
  while (existing.Step()) {
    SqliteStmt names(catalog.Db(),
                     "SELECT column_name FROM ldb_ind_columns WHERE index_object_id = ?1 ORDER BY column_position");
    names.Bind(1, existing.Integer(0));
    std::vector<std::string> other;
    while (names.Step()) other.push_back(names.Text(0));
    if (other == columns) throw DbError(1408);
  }
  // Indexes have a namespace of their own, apart from tables, views, sequences and synonyms, so an
  // index may carry the name of its table. The id has to exist before the storage name can be
  // computed, which is why that is set by a separate UPDATE.
  const int64_t id = catalog.AddObject(owner, s.name.name.name, "INDEX", translate::kIndexNamespace, std::nullopt);
  RunSqlite(catalog.Db(), "UPDATE ldb_objects SET storage_name = ?2 WHERE object_id = ?1",
            {Value::Integer(id), TextValue(translate::IndexStorageName(id))});
  RunSqlite(catalog.Db(),
            "INSERT INTO ldb_indexes(object_id, table_object_id, uniqueness, index_type, tablespace_name) "
            "VALUES (?1, ?2, ?3, ?4, 'USERS')",
            {Value::Integer(id), Value::Integer(table.id), TextValue(s.unique ? "UNIQUE" : "NONUNIQUE"),
             TextValue(s.bitmap ? "BITMAP" : "NORMAL")});
  // Positions count from 1, and the duplicate check above relies on them to read the columns back
  // in order.
  for (size_t i = 0; i < columns.size(); ++i)
    RunSqlite(catalog.Db(),
              "INSERT INTO ldb_ind_columns(index_object_id, column_position, column_name, descend) VALUES "
              "(?1, ?2, ?3, ?4)",
              {Value::Integer(id), Value::Integer(static_cast<int64_t>(i + 1)), TextValue(columns[i]),
               TextValue(s.columns[i].descending ? "DESC" : "ASC")});
  std::string list;
  for (const std::string& e : expressions) list += (list.empty() ? "" : ", ") + e;
  // SQLite refuses a unique index over rows that hold duplicate keys, which is reported as
  // ORA-01452. A failure of a nonunique index passes through unchanged.
  try {
    ExecSql(catalog.Db(), std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " +
                              SqlName(translate::IndexStorageName(id)) + " ON " + SqlName(table.storage) + "(" + list +
                              ")");
  } catch (const ServerError& e) {
    if (s.unique) throw DbError(1452);
    throw;
  }
}

// A view's query translated as its owner reads it (with the owner's rights, which must not come
// through a role: ORA-01031), and the views it reads.
struct ViewQuery {
  translate::QuerySql query;
  // Object ids, which CreateView uses to recognise a view that would read itself.
  std::set<int64_t> views;
};

// seen: whether its creator has seen what it names (a missing object then means missing rights).
ViewQuery TranslateView(Session& session, SchemaCatalog& catalog, const std::string& owner, const sqllang::Query& query,
                        std::string_view text, bool seen) {
  ViewQuery result;
  try {
    // The owner's rights hold only while this guard lives, so both the translation and the reading
    // of its view list stay inside the try block.
    Session::DefinerRights rights(session, owner);
    translate::Translator translator(session, catalog, text);
    result.query = translator.Query(query, nullptr);
    result.views = translator.Views();
  } catch (const ServerError& e) {
    // With seen set, the creator's own translation has already succeeded. A table or sequence
    // missing now is therefore one the owner may not reach, and 942 or 2289 becomes ORA-01031.
    if (seen && (e.Code() == 942 || e.Code() == 2289)) throw DbError(1031);
    throw;
  }
  return result;
}

// Errors of a view's query that CREATE FORCE VIEW and a recompilation keep with the view (INVALID)
// instead of failing: those of the objects, columns and rights it names.
bool IsCompileError(const ServerError& e) {
  // Errors excluded here are rethrown by CreateView and CompileView, so they do not mark a view
  // INVALID.
  return e.Code() != ora::kInternalError && e.Code() != 36 && e.Code() != 1013;
}

// The view's columns as its query gives them, under the names given (when any); what the view
// had before is replaced.
void StoreViewColumns(SchemaCatalog& catalog, int64_t id, const std::vector<std::string>& names,
                      const std::vector<ColumnDescription>& columns) {
  RunSqlite(catalog.Db(), "DELETE FROM ldb_columns WHERE object_id = ?1", {Value::Integer(id)});
  // names must be empty or hold one entry per column, since it is indexed by column position.
  // CreateView checks the count first, and CompileView clears a list that does not match.
  for (size_t i = 0; i < columns.size(); ++i) {
    const ColumnDescription& c = columns[i];
    const bool number = c.type.type == OraType::Number;
    // Precision and scale are kept for numbers only. A NUMBER(10,2) column stores 10 and 2, while
    // precision 0 and scale -127 mean unspecified and are stored as null. For types other than
    // character types, char_length is 0 and char_used null.
    RunSqlite(
        catalog.Db(),
        "INSERT INTO ldb_columns(object_id, column_id, column_name, data_type, data_length, data_precision, "
        "data_scale, nullable, char_length, char_used) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        {Value::Integer(id), Value::Integer(static_cast<int64_t>(i + 1)), TextValue(names.empty() ? c.name : names[i]),
         TextValue(OraTypeName(c.type.type)), Value::Integer(c.type.size),
         number && c.type.precision ? Value::Integer(c.type.precision) : Value::Null(),
         number && c.type.scale != -127 ? Value::Integer(c.type.scale) : Value::Null(),
         TextValue(c.nullable ? "Y" : "N"), Value::Integer(IsCharacterType(c.type.type) ? c.type.charLength : 0),
         IsCharacterType(c.type.type) ? TextValue(c.type.charUsed ? "C" : "B") : Value::Null()});
  }
}

// The view's status, and the error that makes it INVALID in USER_ERRORS (a view's errors have no
// line or position).
void StoreViewStatus(SchemaCatalog& catalog, int64_t id, const ServerError* error) {
  // Old errors go first, so a view has at most one error row, with sequence 1, and a successful
  // compilation leaves none.
  RunSqlite(catalog.Db(), "DELETE FROM ldb_errors WHERE object_id = ?1", {Value::Integer(id)});
  if (error)
    RunSqlite(catalog.Db(),
              "INSERT INTO ldb_errors(object_id, sequence, line, position, text, message_number) "
              "VALUES (?1, 1, 0, 0, ?2, ?3)",
              {Value::Integer(id), TextValue(error->what()), Value::Integer(error->Code())});
  RunSqlite(catalog.Db(), "UPDATE ldb_objects SET status = ?2 WHERE object_id = ?1",
            {Value::Integer(id), TextValue(error ? "INVALID" : "VALID")});
}

// No names at all means the view takes the column names of its query, so there is nothing to
// compare.
void CheckColumnCount(size_t named, size_t columns) {
  if (named != 0 && named != columns)
    throw DbError(named < columns ? 1730 : 1731, named < columns ? "invalid number of column names specified"
                                                                 : "circular view definition encountered");
}

// Returns false when FORCE stored the view with an error, true when it is valid. Name conflicts
// and circular definitions are checked before the old view is removed, and they fail the statement
// even with FORCE.
bool CreateView(Session& session, SchemaCatalog& catalog, const CreateViewStatement& s, std::string_view text) {
  const std::string owner = SchemaCatalog::OwnerFor(session, s.name);
  RequireCreate(session, owner, "CREATE VIEW", "CREATE ANY VIEW");
  std::vector<std::string> names;
  for (const Identifier& column : s.columns) names.push_back(column.name);
  // What the creator cannot see is reported as missing; the view itself reads with its owner's
  // rights. FORCE creates the view whatever its query names, INVALID when that does not resolve.
  std::optional<ViewQuery> view;
  // A copy of the error, because the caught exception is gone once its handler ends while
  // StoreViewStatus needs the error at the end.
  std::optional<DbError> failed;
  try {
    // Translated first with the creator's rights and only for the errors this raises; the result
    // is discarded. TranslateView then repeats it with the owner's rights and can pass seen as
    // true.
    translate::Translator(session, catalog, text).Query(*s.query, nullptr);
    view = TranslateView(session, catalog, owner, *s.query, text, true);
  } catch (const ServerError& e) {
    if (!s.force || !IsCompileError(e)) throw;
    failed.emplace(e.Code(), e.Message());
  }
  // After a failure under FORCE there are no query columns to count against, so the check is
  // skipped.
  if (view) CheckColumnCount(names.size(), view->query.columns.size());
  // OR REPLACE replaces only another view; a table or sequence of that name still gives ORA-00955.
  if (auto old = catalog.Find(owner, s.name.name.name)) {
    if (!s.orReplace || old->type != "VIEW") throw DbError(955, static_cast<int>(s.name.span.begin));
    // In CREATE OR REPLACE VIEW v AS SELECT * FROM v the inner v resolves to the old view, whose
    // id then appears among the views read. This has to be tested before the removal, while that
    // id still belongs to v.
    if (view && view->views.count(old->id)) throw DbError(1731, "circular view definition encountered");
    catalog.RemoveObject(old->id);
  }
  const int64_t id = catalog.AddObject(owner, s.name.name.name, "VIEW", translate::kTableNamespace, std::nullopt);
  // What is stored is the text of the query alone, without the CREATE VIEW part, because
  // CompileView parses it as a SELECT. read_only holds Y for READ ONLY, C for CHECK OPTION and N
  // for neither.
  RunSqlite(catalog.Db(), "INSERT INTO ldb_views(object_id, text, read_only) VALUES (?1, ?2, ?3)",
            {Value::Integer(id), TextValue(s.queryText),
             TextValue(s.restriction == CreateViewStatement::Restriction::ReadOnly      ? "Y"
                       : s.restriction == CreateViewStatement::Restriction::CheckOption ? "C"
                                                                                        : "N")});
  // A view that failed to translate is stored without columns, and a later successful CompileView
  // fills them in.
  if (view) StoreViewColumns(catalog, id, names, view->query.columns);
  StoreViewStatus(catalog, id, failed ? &*failed : nullptr);
  return !failed;
}

double NumberOption(const std::optional<std::string>& text, double fallback) {
  return text ? std::stod(*text) : fallback;
}

// The options are checked against each other before privileges are looked at, so contradictory
// options are reported even to a user who may not create the sequence.
void CreateSequence(Session& session, SchemaCatalog& catalog, const CreateSequenceStatement& s) {
  const SequenceOptions& o = s.options;
  // Defaults depend on direction. INCREMENT BY -1 alone gives the range -1e27 to -1 and starts at
  // -1, the maximum; an ascending sequence starts at its minimum, 1 by default.
  const double increment = NumberOption(o.incrementBy, 1);
  const double minValue = NumberOption(o.minValue, increment > 0 ? 1 : -1e27);
  const double maxValue = NumberOption(o.maxValue, increment > 0 ? 1e28 - 1 : -1);
  const double start = NumberOption(o.startWith, increment > 0 ? minValue : maxValue);
  // Tested first, because an increment of 0 has already taken the descending defaults above and
  // the later checks would judge it by those.
  if (increment == 0) throw DbError(4002);
  if (minValue >= maxValue) throw DbError(4004);
  // The step must fit the range: with MINVALUE 1 and MAXVALUE 5 the width is 4, so INCREMENT BY 4
  // passes and INCREMENT BY 5 gives ORA-04005.
  if (std::fabs(increment) > maxValue - minValue) throw DbError(4005);
  if (start < minValue) throw DbError(4006);
  if (start > maxValue) throw DbError(4008);
  const std::string owner = SchemaCatalog::OwnerFor(session, s.name);
  RequireCreate(session, owner, "CREATE SEQUENCE", "CREATE ANY SEQUENCE");
  const int64_t id = catalog.AddObject(owner, s.name.name.name, "SEQUENCE", translate::kTableNamespace, std::nullopt);
  // last_number begins at the start value. The cache size is 20 when not given and 0 for NOCACHE.
  RunSqlite(catalog.Db(),
            "INSERT INTO ldb_sequences(object_id, min_value, max_value, increment_by, cycle_flag, order_flag, "
            "cache_size, last_number) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
            {Value::Integer(id), Value::Number(minValue), Value::Number(maxValue),
             Value::Integer(static_cast<int64_t>(increment)), TextValue(o.cycle.value_or(false) ? "Y" : "N"),
             TextValue(o.order.value_or(false) ? "Y" : "N"),
             Value::Integer(o.noCache ? 0 : static_cast<int64_t>(NumberOption(o.cache, 20))), Value::Number(start)});
}

// The target is not looked up, so a synonym can be created before the object it names.
void CreateSynonym(Session& session, SchemaCatalog& catalog, const CreateSynonymStatement& s) {
  const std::string owner = s.isPublic ? "PUBLIC" : SchemaCatalog::OwnerFor(session, s.name);
  // A public synonym belongs to PUBLIC, yet the check runs against the user's own schema with the
  // same privilege in both places, so CREATE PUBLIC SYNONYM is needed whichever of the two
  // applies.
  if (s.isPublic) RequireCreate(session, session.RightsUser(), "CREATE PUBLIC SYNONYM", "CREATE PUBLIC SYNONYM");
  else RequireCreate(session, owner, "CREATE SYNONYM", "CREATE ANY SYNONYM");
  if (auto old = catalog.Find(owner, s.name.name.name)) {
    if (!s.orReplace || old->type != "SYNONYM") throw DbError(955, static_cast<int>(s.name.span.begin));
    catalog.RemoveObject(old->id);
  }
  const int64_t id = catalog.AddObject(owner, s.name.name.name, "SYNONYM", translate::kTableNamespace, std::nullopt);
  // A target without a schema is bound to the current schema now, so changing the current schema
  // later does not redirect the synonym.
  RunSqlite(catalog.Db(), "INSERT INTO ldb_synonyms(object_id, table_owner, table_name) VALUES (?1, ?2, ?3)",
            {Value::Integer(id), TextValue(s.target.schema ? s.target.schema->name : session.CurrentSchema()),
             TextValue(s.target.name.name)});
}

// No object privilege allows a comment, so on another schema's object only COMMENT ANY TABLE does.
void Comment(Session& session, SchemaCatalog& catalog, const CommentStatement& s) {
  const CatalogObject object = catalog.ResolveRelation(session, s.table);
  RequireObjectDdl(session, object, "", "COMMENT ANY TABLE", DbError(942, static_cast<int>(s.table.span.begin)));
  std::string column;
  if (s.column) {
    // A column is checked against the catalog before anything is written; an unknown one is
    // reported at its own position in the statement.
    bool found = false;
    for (const translate::CatalogColumn& c : catalog.Columns(object.id)) found = found || c.name == s.column->name;
    if (!found)
      throw DbError(ora::kInvalidIdentifier, {"\"" + s.column->name + "\""}, static_cast<int>(s.column->span.begin));
    column = s.column->name;
  }
  // OR REPLACE keeps one comment per table or column. SQLite treats nulls in a unique key as
  // distinct, so coalesce keeps null out of column_name; otherwise a second comment on the table
  // would be added beside the first. An empty text is stored as a null comment.
  RunSqlite(catalog.Db(),
            "INSERT OR REPLACE INTO ldb_comments(object_id, column_name, comments) VALUES (?1, coalesce(?2, ''), ?3)",
            {Value::Integer(object.id), Value::Text(column), s.text.empty() ? Value::Null() : TextValue(s.text)});
}

// Removes constraints first, while the table and its indexes are still in the catalog, then the
// index entries, the SQLite table and finally the table's own entry. Callers have checked
// privileges already; DropUser calls it with cascadeConstraints set.
void DropTable(Session& session, SchemaCatalog& catalog, const CatalogObject& table, bool cascadeConstraints) {
  ConstraintManager constraints(session, catalog);
  constraints.DropAllOf(table, cascadeConstraints);
  SqliteStmt indexes(catalog.Db(), "SELECT object_id FROM ldb_indexes WHERE table_object_id = ?1");
  indexes.Bind(1, table.id);
  // The ids are collected before the loop deletes from the table this query reads.
  std::vector<int64_t> ids;
  while (indexes.Step()) ids.push_back(indexes.Integer(0));
  // Only catalog rows are removed here, since SQLite drops a table's indexes together with the
  // table.
  for (int64_t id : ids) {
    catalog.RemoveObject(id);
    RunSqlite(catalog.Db(), "DELETE FROM ldb_indexes WHERE object_id = ?1", {Value::Integer(id)});
    RunSqlite(catalog.Db(), "DELETE FROM ldb_ind_columns WHERE index_object_id = ?1", {Value::Integer(id)});
  }
  // (main: a global temporary table's rows of this session are in a table of the same name.)
  ExecSql(catalog.Db(), "DROP TABLE IF EXISTS main." + SqlName(table.storage));
  catalog.RemoveObject(table.id);
  // Parents lose the triggers that watched this table's rows.
  SqliteStmt parents(catalog.Db(),
                     "SELECT object_id FROM ldb_objects WHERE object_type = 'TABLE' AND storage_name IS NOT NULL");
  std::vector<int64_t> all;
  while (parents.Step()) all.push_back(parents.Integer(0));
  for (int64_t id : all) {
    // SQLite drops a table's own triggers with it but keeps triggers on other tables whose body
    // names it, so the stored trigger text is searched for the storage name.
    SqliteStmt watches(catalog.Db(), "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND sql LIKE ?1");
    watches.Bind(1, "%" + SqlName(table.storage) + "%");
    if (watches.Step()) constraints.RebuildTriggers(id);
  }
}

// The error of DROP for an object that does not exist (or is not visible).
DbError MissingError(const DropStatement& s) {
  // Drop uses this error for an object that is absent, for one of another type and for one the
  // user cannot see, so the three look alike to the user.
  const int offset = static_cast<int>(s.name.span.begin);
  if (s.objectType == ObjectType::Sequence) return DbError(2289, offset);
  if (s.objectType == ObjectType::Synonym) return DbError(s.isPublic ? 1432 : 1434, offset);
  if (s.objectType == ObjectType::Table || s.objectType == ObjectType::View) return DbError(942, offset);
  return DbError(ora::kObjectNotFound, {s.name.name.name}, offset);
}

// The table an index belongs to: what decides whether the index is visible.
CatalogObject TableOfIndex(SchemaCatalog& catalog, const CatalogObject& index) {
  SqliteStmt table(catalog.Db(), "SELECT table_object_id FROM ldb_indexes WHERE object_id = ?1");
  table.Bind(1, index.id);
  std::optional<CatalogObject> found = table.Step() ? catalog.FindById(table.Integer(0)) : std::nullopt;
  // With no table found, the privilege check falls back on the index itself.
  if (!found) return index;
  found->owner = index.owner;  // rights on the index are its owner's, visibility the table's
  return *found;
}

// DROP USER name [CASCADE]: the account and its privileges; the objects it owns go with CASCADE
// only (ORA-01922 without it).
void DropUser(Session& session, SchemaCatalog& catalog, const DropStatement& s) {
  // The account is checked in full before anything is deleted: the privilege, its existence, that
  // it is neither the current user nor SYS or SYSTEM, and that it owns nothing unless CASCADE is
  // given.
  const int offset = static_cast<int>(s.name.span.begin);
  const std::string& name = s.name.name.name;
  if (!HoldsSystemPrivilege(session, "DROP USER")) throw DbError(1031);
  if (!SqliteStmt(catalog.Db(), "SELECT 1 FROM ldb_users WHERE username = ?1").Bind(1, name).Step())
    throw DbError(1918, {name}, offset);
  if (name == session.User() || name == "SYS" || name == "SYSTEM") throw DbError(1940, offset);
  // Units and views first, tables (with their indexes and triggers) last.
  std::vector<int64_t> ids;
  {
    // Indexes sort last because DropTable already removes those on the user's own tables. The ones
    // still found when the loop reaches them belong to tables of other users.
    SqliteStmt owned(catalog.Db(),
                     "SELECT object_id FROM ldb_objects WHERE owner = ?1 ORDER BY "
                     "CASE object_type WHEN 'TABLE' THEN 2 WHEN 'INDEX' THEN 3 ELSE 1 END, object_id");
    owned.Bind(1, name);
    while (owned.Step()) ids.push_back(owned.Integer(0));
  }
  if (!ids.empty() && !s.cascade) throw DbError(1922, {name});
  // Each object is looked up again, since dropping an earlier one may have removed it along with
  // its table.
  for (int64_t id : ids) {
    const std::optional<CatalogObject> object = catalog.FindById(id);
    if (!object) continue;  // gone with its table
    if (object->type == "TABLE") {
      DropTable(session, catalog, *object, true);
    } else if (object->type == "INDEX") {
      // The table of such an index stays, so the SQLite index has to be dropped explicitly.
      ExecSql(catalog.Db(), "DROP INDEX IF EXISTS main." + SqlName(object->storage));
      catalog.RemoveObject(id);
      RunSqlite(catalog.Db(), "DELETE FROM ldb_indexes WHERE object_id = ?1", {Value::Integer(id)});
      RunSqlite(catalog.Db(), "DELETE FROM ldb_ind_columns WHERE index_object_id = ?1", {Value::Integer(id)});
    } else if (object->type == "VIEW" || object->type == "SEQUENCE" || object->type == "SYNONYM") {
      catalog.RemoveObject(id);
    } else {
      // Whatever is not a table, index, view, sequence or synonym is removed as a PL/SQL unit.
      RemovePlsqlUnit(catalog, id);
    }
  }
  // Object privileges go in both directions, those the user received and those the user granted.
  // The account row goes last.
  for (const char* sql :
       {"DELETE FROM ldb_sys_privs WHERE grantee = ?1", "DELETE FROM ldb_role_privs WHERE grantee = ?1",
        "DELETE FROM ldb_tab_privs WHERE grantee = ?1 OR grantor = ?1", "DELETE FROM ldb_users WHERE username = ?1"})
    RunSqlite(catalog.Db(), sql, {TextValue(name)});
}

// Users, indexes and PL/SQL units branch off early because each has its own lookup; tables, views,
// sequences and synonyms share the rest.
void Drop(Session& session, SchemaCatalog& catalog, const DropStatement& s) {
  const int offset = static_cast<int>(s.name.span.begin);
  if (s.objectType == ObjectType::User) return DropUser(session, catalog, s);
  if (s.objectType == ObjectType::Index) {
    // The index namespace is named explicitly, so a table of the same name is not found instead.
    auto index = catalog.Find(SchemaCatalog::OwnerFor(session, s.name), s.name.name.name, translate::kIndexNamespace);
    if (!index) throw DbError(1418, offset);
    RequireObjectDdl(session, TableOfIndex(catalog, *index), "", "DROP ANY INDEX", DbError(1418, offset));
    // An index that an enabled constraint uses must stay, as dropping it would take away what the
    // constraint relies on; the drop ends with ORA-02429.
    SqliteStmt used(catalog.Db(),
                    "SELECT 1 FROM ldb_constraints WHERE index_owner = ?1 AND index_name = ?2 AND status = 'ENABLED'");
    used.Bind(1, index->owner).Bind(2, index->name);
    if (used.Step()) throw DbError(2429);
    ExecSql(catalog.Db(), "DROP INDEX IF EXISTS " + SqlName(index->storage));
    catalog.RemoveObject(index->id);
    RunSqlite(catalog.Db(), "DELETE FROM ldb_indexes WHERE object_id = ?1", {Value::Integer(index->id)});
    RunSqlite(catalog.Db(), "DELETE FROM ldb_ind_columns WHERE index_object_id = ?1", {Value::Integer(index->id)});
    return;
  }
  if (IsPlsqlObjectType(s.objectType)) return DropPlsqlUnit(session, catalog, s);
  const std::string owner = s.isPublic ? "PUBLIC" : SchemaCatalog::OwnerFor(session, s.name);
  auto object = catalog.Find(owner, s.name.name.name);
  // Serves twice: as the type the object must have and as the end of the privilege name, for
  // example DROP ANY VIEW.
  const char* wanted = s.objectType == ObjectType::Table      ? "TABLE"
                       : s.objectType == ObjectType::View     ? "VIEW"
                       : s.objectType == ObjectType::Sequence ? "SEQUENCE"
                       : s.objectType == ObjectType::Synonym  ? "SYNONYM"
                                                              : "";
  // DROP TABLE on the name of a view fails as if nothing existed there, with ORA-00942.
  if (!object || object->type != wanted) throw MissingError(s);
  if (s.isPublic) RequireCreate(session, session.RightsUser(), "DROP PUBLIC SYNONYM", "DROP PUBLIC SYNONYM");
  else RequireObjectDdl(session, *object, "", std::string("DROP ANY ") + wanted, MissingError(s));
  // Only a table has storage and dependent entries to clear away; for a view, sequence or synonym
  // RemoveObject is enough.
  if (object->type == "TABLE") return DropTable(session, catalog, *object, s.cascadeConstraints);
  catalog.RemoveObject(object->id);
}

void Truncate(Session& session, SchemaCatalog& catalog, const TruncateStatement& s) {
  const CatalogObject table = catalog.ResolveRelation(session, s.table);
  if (table.type != "TABLE") throw DbError(942, static_cast<int>(s.table.span.begin));
  RequireObjectDdl(session, table, "", "DROP ANY TABLE", DbError(942, static_cast<int>(s.table.span.begin)));
  // Looks for enabled foreign keys (c) that point at a constraint of this table (p). If EMP
  // references DEPT, truncating DEPT gives ORA-02266 even when EMP is empty, whereas a key from
  // EMP to EMP does not stop truncating EMP.
  SqliteStmt referenced(catalog.Db(),
                        "SELECT 1 FROM ldb_constraints c JOIN ldb_constraints p ON p.owner = c.r_owner AND "
                        "p.constraint_name = c.r_constraint_name WHERE p.table_object_id = ?1 AND "
                        "c.table_object_id <> ?1 AND c.status = 'ENABLED'");
  referenced.Bind(1, table.id);
  if (referenced.Step()) throw DbError(2266);
  // Unlike in DropTable there is no main prefix: SQLite looks in temp first, so for a global
  // temporary table this deletes the session's own rows.
  ExecSql(catalog.Db(), "DELETE FROM " + SqlName(table.storage));
}

void Rename(Session& session, SchemaCatalog& catalog, const RenameStatement& s) {
  // Only the current schema is searched, as the statement's names carry no schema.
  auto object = catalog.Find(session.CurrentSchema(), s.from.name);
  if (!object) throw DbError(942, static_cast<int>(s.from.span.begin));
  // Only one's own objects are renamed.
  RequireObjectDdl(session, *object, "", "", DbError(942, static_cast<int>(s.from.span.begin)));
  if (catalog.Find(session.CurrentSchema(), s.to.name)) throw DbError(955, static_cast<int>(s.to.span.begin));
  // Dependants are looked up by the old owner and name, so this has to precede the update.
  catalog.InvalidateDependants(object->owner, object->name);
  // Only the visible name changes. The id and storage name stay, so the SQLite table and the
  // catalog rows keyed by id need no change.
  RunSqlite(catalog.Db(), "UPDATE ldb_objects SET object_name = ?2 WHERE object_id = ?1",
            {Value::Integer(object->id), TextValue(s.to.name)});
}

}  // namespace

// Lists the same types as the switch in ExecuteDdl. A type added here alone would end there in
// ORA-00900.
bool IsSchemaDdl(StatementType type) {
  switch (type) {
    case StatementType::CreateTable:
    case StatementType::AlterTable:
    case StatementType::CreateIndex:
    case StatementType::CreateView:
    case StatementType::CreateSequence:
    case StatementType::CreateSynonym:
    case StatementType::Drop:
    case StatementType::Truncate:
    case StatementType::Rename:
    case StatementType::Comment: return true;
    default: return false;
  }
}

// Returns true when the view is now VALID. False means either that the id is not a view, in which
// case nothing is written, or that the error was stored and the view marked INVALID.
bool CompileView(Session& session, SchemaCatalog& catalog, int64_t viewId) {
  const std::optional<CatalogObject> object = catalog.FindById(viewId);
  if (!object || object->type != "VIEW") return false;
  const std::string text = catalog.ViewText(viewId);
  try {
    const std::unique_ptr<Statement> parsed = sqllang::Parse(text);
    // The owner's rights decide what the query may read, whoever asks for the compilation. With
    // seen false, a missing table is kept as ORA-00942 and not turned into ORA-01031.
    const ViewQuery view =
        TranslateView(session, catalog, object->owner, *As<SelectStatement>(*parsed).query, text, false);
    // The names the view gave its columns stay while their number does.
    std::vector<std::string> names;
    // Read before StoreViewColumns deletes them. A view v(a, b) on SELECT * FROM t keeps a and b
    // while t has two columns; once t has three, the list is cleared and the query's own names are
    // used.
    for (const translate::CatalogColumn& column : catalog.Columns(viewId)) names.push_back(column.name);
    if (names.size() != view.query.columns.size()) names.clear();
    StoreViewColumns(catalog, viewId, names, view.query.columns);
    StoreViewStatus(catalog, viewId, nullptr);
    return true;
  } catch (const ServerError& e) {
    if (!IsCompileError(e)) throw;
    // Only the status and error change, so the columns of the last successful compilation stay in
    // the catalog.
    StoreViewStatus(catalog, viewId, &e);
    return false;
  }
}

bool AlterView(Session& session, SchemaCatalog& catalog, const AlterObjectStatement& s) {
  const std::optional<CatalogObject> view = catalog.Find(SchemaCatalog::OwnerFor(session, s.name), s.name.name.name);
  // One error for both cases, so a view the user cannot see is reported like one that does not
  // exist.
  const DbError missing(942, static_cast<int>(s.name.span.begin));
  if (!view || view->type != "VIEW") throw missing;
  RequireObjectDdl(session, *view, "", "ALTER ANY TABLE", missing);
  if (s.action != "COMPILE") throw DbError(922);
  // The compile time is recorded below whether or not the view turned out valid; the result
  // reaches the caller only through the return value.
  const bool valid = CompileView(session, catalog, view->id);
  RunSqlite(catalog.Db(), "UPDATE ldb_objects SET last_ddl_time = datetime('now') WHERE object_id = ?1",
            {Value::Integer(view->id)});
  return valid;
}

// Returns false only when CREATE FORCE VIEW stored an INVALID view; other failures are thrown.
// text must be the source that statement was parsed from, since its offsets point into it.
bool ExecuteDdl(Session& session, SchemaCatalog& catalog, const Statement& statement, std::string_view text) {
  switch (statement.type) {
    case StatementType::CreateTable: CreateTable(session, catalog, As<CreateTableStatement>(statement), text); break;
    case StatementType::AlterTable: AlterTable(session, catalog, As<AlterTableStatement>(statement), text); break;
    case StatementType::CreateIndex: CreateIndex(session, catalog, As<CreateIndexStatement>(statement), text); break;
    case StatementType::CreateView: return CreateView(session, catalog, As<CreateViewStatement>(statement), text);
    case StatementType::CreateSequence: CreateSequence(session, catalog, As<CreateSequenceStatement>(statement)); break;
    case StatementType::CreateSynonym: CreateSynonym(session, catalog, As<CreateSynonymStatement>(statement)); break;
    case StatementType::Drop: Drop(session, catalog, As<DropStatement>(statement)); break;
    case StatementType::Truncate: Truncate(session, catalog, As<TruncateStatement>(statement)); break;
    case StatementType::Rename: Rename(session, catalog, As<RenameStatement>(statement)); break;
    case StatementType::Comment: Comment(session, catalog, As<CommentStatement>(statement)); break;
    default: throw DbError(900);
  }
  return true;
}

}  // namespace localdb::ddl
