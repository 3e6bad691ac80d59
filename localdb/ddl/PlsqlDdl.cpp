// CREATE [OR REPLACE] PROCEDURE / FUNCTION / PACKAGE [BODY] / TRIGGER and DROP of those units.
#include "localdb/ddl/PlsqlDdl.h"
#include "localdb/ddl/Ddl.h"

#include <algorithm>
#include <set>
#include <cctype>
#include <utility>

#include "localdb/compile/UnitCheck.h"
#include "localdb/ddl/DdlPrivileges.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/ObjectAccess.h"
#include "localdb/session/Session.h"
#include "sqllang/AstPlsqlUnits.h"
#include "sqllang/Keywords.h"
#include "sqllang/Lexer.h"
#include "sqllang/Parser.h"

namespace localdb::ddl {

using namespace sqllang;
using namespace sqllang::plsql;
using translate::SchemaCatalog;

namespace {

struct UnitKind {
  const char* type;
  int ns;
};

UnitKind KindOf(PlsqlKind kind) {
  switch (kind) {
    case PlsqlKind::Procedure: return {"PROCEDURE", 1};
    case PlsqlKind::Function: return {"FUNCTION", 1};
    case PlsqlKind::Package: return {"PACKAGE", 1};
    case PlsqlKind::PackageBody: return {"PACKAGE BODY", 2};
    case PlsqlKind::Trigger: return {"TRIGGER", 3};
    case PlsqlKind::Type: return {"TYPE", 1};
    case PlsqlKind::TypeBody: return {"TYPE BODY", 2};
    default: throw DbError(900);
  }
}

// The system privileges for a kind of unit: creating it in one's own schema, and creating,
// altering and dropping it in any.
struct UnitPrivileges {
  const char* create;
  const char* createAny;
  const char* alterAny;
  const char* dropAny;
};

UnitPrivileges PrivilegesOf(PlsqlKind kind) {
  switch (kind) {
    case PlsqlKind::Trigger: return {"CREATE TRIGGER", "CREATE ANY TRIGGER", "ALTER ANY TRIGGER", "DROP ANY TRIGGER"};
    case PlsqlKind::Type:
    case PlsqlKind::TypeBody: return {"CREATE TYPE", "CREATE ANY TYPE", "ALTER ANY TYPE", "DROP ANY TYPE"};
    default: return {"CREATE PROCEDURE", "CREATE ANY PROCEDURE", "ALTER ANY PROCEDURE", "DROP ANY PROCEDURE"};
  }
}

PlsqlKind PlsqlKindOf(ObjectType type) {
  switch (type) {
    case ObjectType::Procedure: return PlsqlKind::Procedure;
    case ObjectType::Function: return PlsqlKind::Function;
    case ObjectType::Package: return PlsqlKind::Package;
    case ObjectType::PackageBody: return PlsqlKind::PackageBody;
    case ObjectType::Trigger: return PlsqlKind::Trigger;
    default: throw DbError(900);
  }
}

Value Int(int64_t n) { return Value::Integer(n); }

void StoreSource(sqlite3* db, int64_t id, std::string_view source) {
  int64_t line = 0;
  size_t at = 0;
  while (at < source.size()) {
    size_t end = source.find('\n', at);
    std::string_view piece = source.substr(at, end == std::string_view::npos ? std::string_view::npos : end + 1 - at);
    RunSqlite(db, "INSERT INTO ldb_source(object_id, line, text) VALUES (?1, ?2, ?3)",
              {Int(id), Int(++line), TextValue(piece)});
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
}

// DATA_TYPE of an argument: the SQL type's name, a PL/SQL type's name, or the anchored column's type.
std::string ArgumentType(sqlite3* db, const std::string& owner, const TypeRef& type, std::string_view text) {
  if (type.kind == TypeRef::Kind::Anchored && type.name.size() >= 2) {
    const size_t n = type.name.size();
    SqliteStmt col(db,
                   "SELECT c.data_type FROM ldb_columns c JOIN ldb_objects o ON o.object_id = c.object_id "
                   "WHERE o.owner = ?1 AND o.object_name = ?2 AND c.column_name = ?3");
    col.Bind(1, n >= 3 ? type.name[n - 3].name : owner).Bind(2, type.name[n - 2].name).Bind(3, type.name[n - 1].name);
    if (col.Step()) return col.Text(0);
    return {};
  }
  if (type.kind == TypeRef::Kind::RowType) return "PL/SQL RECORD";
  std::string written = sqllang::ToUpperAscii(text.substr(type.span.begin, type.span.end - type.span.begin));
  written = written.substr(0, written.find('('));
  while (!written.empty() && std::isspace(static_cast<unsigned char>(written.back()))) written.pop_back();
  if (written == "INTEGER" || written == "INT" || written == "SMALLINT") return "NUMBER";
  if (written == "VARCHAR" || written == "STRING") return "VARCHAR2";
  return written;
}

const char* ModeText(ParamMode mode) {
  return mode == ParamMode::In ? "IN" : mode == ParamMode::Out ? "OUT" : "IN/OUT";
}

// One ALL_PROCEDURES row and the ALL_ARGUMENTS rows of a subprogram.
void StoreSubprogram(sqlite3* db, int64_t id, int64_t subId, const std::string& owner, const SubprogramHeading& h,
                     bool packaged, std::string_view text) {
  RunSqlite(db,
            "INSERT INTO ldb_procedures(object_id, subprogram_id, procedure_name, pipelined, deterministic, authid) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
            {Int(id), Int(subId), packaged ? TextValue(h.name.name) : Value::Null(),
             TextValue(h.pipelined ? "YES" : "NO"), TextValue(h.deterministic ? "YES" : "NO"),
             TextValue(h.authId && *h.authId == AuthId::CurrentUser ? "CURRENT_USER" : "DEFINER")});
  int64_t sequence = 0;
  auto add = [&](const std::string* name, int64_t position, const std::string& type, const char* mode, bool defaulted) {
    RunSqlite(db,
              "INSERT INTO ldb_arguments(object_id, subprogram_id, sequence, object_name, argument_name, position, "
              "data_type, defaulted, in_out, pls_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?7)",
              {Int(id), Int(subId), Int(++sequence), TextValue(h.name.name), name ? TextValue(*name) : Value::Null(),
               Int(position), type.empty() ? Value::Null() : TextValue(type), TextValue(defaulted ? "Y" : "N"),
               TextValue(mode)});
  };
  if (h.isFunction && h.returnType) add(nullptr, 0, ArgumentType(db, owner, *h.returnType, text), "OUT", false);
  int64_t position = 0;
  for (const Parameter& p : h.params)
    add(&p.name.name, ++position, ArgumentType(db, owner, p.type, text), ModeText(p.mode), p.defaultValue != nullptr);
}

void StorePackageMembers(sqlite3* db, int64_t id, const std::string& owner, const PackageUnit& unit,
                         std::string_view text) {
  RunSqlite(db, "INSERT INTO ldb_procedures(object_id, subprogram_id, procedure_name) VALUES (?1, 0, NULL)", {Int(id)});
  int64_t subId = 0;
  for (const DeclPtr& d : unit.declarations)
    if (d->kind == DeclKind::Subprogram)
      StoreSubprogram(db, id, ++subId, owner, As<SubprogramDecl>(*d).heading, true, text);
}

std::string TriggerType(const TriggerUnit& t) {
  if (t.timing == TriggerTiming::Compound) return "COMPOUND";
  const char* timing = t.timing == TriggerTiming::Before  ? "BEFORE"
                       : t.timing == TriggerTiming::After ? "AFTER"
                                                          : "INSTEAD OF";
  return std::string(timing) + (t.forEachRow ? " EACH ROW" : " STATEMENT");
}

std::string TriggerEvents(const TriggerUnit& t) {
  std::string out;
  for (const TriggerEvent& e : t.events) {
    if (!out.empty()) out += " OR ";
    out += e.event == TriggerEvent::Kind::Insert   ? "INSERT"
           : e.event == TriggerEvent::Kind::Update ? "UPDATE"
                                                   : "DELETE";
  }
  return out;
}

void StoreTrigger(Session& session, SchemaCatalog& catalog, int64_t id, const TriggerUnit& t, std::string_view text) {
  auto table = catalog.Lookup(session, t.table);
  if (!table) throw DbError(942, static_cast<int>(t.table.span.begin));
  std::string columns;
  for (const TriggerEvent& e : t.events)
    for (const Identifier& c : e.columns) columns += (columns.empty() ? "" : ",") + c.name;
  std::string when = t.when ? std::string(text.substr(t.when->span.begin, t.when->span.end - t.when->span.begin)) : "";
  RunSqlite(
      catalog.Db(),
      "INSERT INTO ldb_triggers(object_id, table_object_id, trigger_type, triggering_event, base_object_type, "
      "column_name, referencing_names, when_clause, status, trigger_body) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
      {Int(id), Int(table->id), TextValue(TriggerType(t)), TextValue(TriggerEvents(t)), TextValue(table->type),
       columns.empty() ? Value::Null() : TextValue(columns),
       TextValue("REFERENCING NEW AS " + t.newName.name + " OLD AS " + t.oldName.name),
       when.empty() ? Value::Null() : TextValue(when), TextValue(t.enabled.value_or(true) ? "ENABLED" : "DISABLED"),
       TextValue(text.substr(t.bodyBegin))});
}

void StoreUnitRows(Session& session, SchemaCatalog& catalog, int64_t id, const std::string& owner, const Unit& unit,
                   std::string_view text) {
  switch (unit.kind) {
    case PlsqlKind::Procedure:
    case PlsqlKind::Function:
      return StoreSubprogram(catalog.Db(), id, 1, owner, As<SubprogramUnit>(unit).subprogram.heading, false, text);
    case PlsqlKind::Package: return StorePackageMembers(catalog.Db(), id, owner, As<PackageUnit>(unit), text);
    case PlsqlKind::Trigger: return StoreTrigger(session, catalog, id, As<TriggerUnit>(unit), text);
    default: return;
  }
}

}  // namespace

void RemovePlsqlUnit(SchemaCatalog& catalog, int64_t objectId) {
  for (const char* table :
       {"ldb_source", "ldb_errors", "ldb_procedures", "ldb_arguments", "ldb_triggers", "ldb_types", "ldb_dependencies"})
    RunSqlite(catalog.Db(), std::string("DELETE FROM ") + table + " WHERE object_id = ?1", {Int(objectId)});
  catalog.RemoveObject(objectId);
}

bool IsPlsqlObjectType(ObjectType type) {
  return type == ObjectType::Procedure || type == ObjectType::Function || type == ObjectType::Package ||
         type == ObjectType::PackageBody || type == ObjectType::Trigger;
}

void DropPlsqlUnit(Session& session, SchemaCatalog& catalog, const DropStatement& s) {
  const std::string owner = SchemaCatalog::OwnerFor(session, s.name);
  const PlsqlKind kind = PlsqlKindOf(s.objectType);
  const UnitKind wanted = KindOf(kind);
  auto object = catalog.Find(owner, s.name.name.name, wanted.ns);
  const DbError missing(ora::kObjectNotFound, {s.name.name.name}, static_cast<int>(s.name.span.begin));
  if (!object || object->type != wanted.type) throw missing;
  RequireObjectDdl(session, *object, "", PrivilegesOf(kind).dropAny, missing);
  if (kind == PlsqlKind::Package)
    if (auto body = catalog.Find(owner, s.name.name.name, 2)) RemovePlsqlUnit(catalog, body->id);
  RemovePlsqlUnit(catalog, object->id);
}

namespace {

// The objects the unit uses, by name, and STANDARD, which every unit uses.
void StoreDependencies(SchemaCatalog& catalog, int64_t id, const std::set<int64_t>& uses) {
  RunSqlite(catalog.Db(),
            "INSERT OR IGNORE INTO ldb_dependencies(object_id, referenced_owner, referenced_name) "
            "SELECT ?1, owner, object_name FROM ldb_objects WHERE owner = 'SYS' AND object_name = 'STANDARD' "
            "AND namespace = 1",
            {Int(id)});
  for (const int64_t used : uses)
    RunSqlite(catalog.Db(),
              "INSERT OR IGNORE INTO ldb_dependencies(object_id, referenced_owner, referenced_name, "
              "referenced_namespace) SELECT ?1, owner, object_name, namespace FROM ldb_objects WHERE object_id = ?2",
              {Int(id), Int(used)});
}

// The catalog rows that follow from compiling the unit: its subprograms or trigger, or its errors
// and the INVALID status.
bool StoreCompiled(Session& session, SchemaCatalog& catalog, int64_t id, const std::string& owner,
                   const PlsqlUnitStatement& s, std::string_view text) {
  std::vector<CompileError> errors = s.errors;
  RunSqlite(catalog.Db(), "DELETE FROM ldb_dependencies WHERE object_id = ?1", {Int(id)});
  if (s.unit && errors.empty()) {
    Session::DefinerRights rights(session, owner);
    compile::UnitCheck check = compile::CheckUnit(session, *s.unit, text, s.unitBegin, id);
    errors = std::move(check.errors);
    StoreDependencies(catalog, id, check.uses);
  }
  if (s.unit && errors.empty()) StoreUnitRows(session, catalog, id, owner, *s.unit, text);
  int64_t sequence = 0;
  for (const CompileError& e : errors)
    RunSqlite(catalog.Db(),
              "INSERT INTO ldb_errors(object_id, sequence, line, position, text, message_number) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
              {Int(id), Int(++sequence), Int(e.line), Int(e.position), TextValue(e.text), Int(e.number)});
  RunSqlite(catalog.Db(), "UPDATE ldb_objects SET status = ?2 WHERE object_id = ?1",
            {Int(id), TextValue(errors.empty() ? "VALID" : "INVALID")});
  return errors.empty();
}

// Compiles the stored source of the unit again, keeping the object (and a trigger's status).
bool Recompile(Session& session, SchemaCatalog& catalog, const translate::CatalogObject& object) {
  std::string text = "CREATE ";
  SqliteStmt lines(catalog.Db(), "SELECT text FROM ldb_source WHERE object_id = ?1 ORDER BY line");
  lines.Bind(1, object.id);
  while (lines.Step()) text += lines.Text(0);
  std::optional<std::string> status;
  SqliteStmt trigger(catalog.Db(), "SELECT status FROM ldb_triggers WHERE object_id = ?1");
  trigger.Bind(1, object.id);
  if (trigger.Step()) status = trigger.Text(0);
  for (const char* table : {"ldb_errors", "ldb_procedures", "ldb_arguments", "ldb_triggers", "ldb_types"})
    RunSqlite(catalog.Db(), std::string("DELETE FROM ") + table + " WHERE object_id = ?1", {Int(object.id)});
  std::unique_ptr<Statement> parsed = sqllang::Parse(text);
  const auto* unit = dynamic_cast<const PlsqlUnitStatement*>(parsed.get());
  if (!unit) throw DbError(900);
  // Names in the stored source resolve in its owner's schema, whoever has it compiled.
  Session::DefinerRights rights(session, object.owner);
  const bool valid = StoreCompiled(session, catalog, object.id, object.owner, *unit, text);
  if (status)
    RunSqlite(catalog.Db(), "UPDATE ldb_triggers SET status = ?2 WHERE object_id = ?1",
              {Int(object.id), TextValue(*status)});
  RunSqlite(catalog.Db(), "UPDATE ldb_objects SET last_ddl_time = datetime('now') WHERE object_id = ?1",
            {Int(object.id)});
  return valid;
}

}  // namespace

bool RecompilePlsqlUnit(Session& session, SchemaCatalog& catalog, int64_t objectId) {
  const std::optional<translate::CatalogObject> object = catalog.FindById(objectId);
  return object && Recompile(session, catalog, *object);
}

namespace {

translate::CatalogObject FindUnit(Session& session, SchemaCatalog& catalog, const ObjectName& name, PlsqlKind kind) {
  const UnitKind wanted = KindOf(kind);
  auto object = catalog.Find(SchemaCatalog::OwnerFor(session, name), name.name.name, wanted.ns);
  if (!object || object->type != wanted.type)
    throw DbError(ora::kObjectNotFound, {name.name.name}, static_cast<int>(name.span.begin));
  return *object;
}

// The words of an ALTER action, upper case.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (!word.empty()) out.push_back(std::exchange(word, {}));
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

}  // namespace

namespace {

// True for a trigger on database events (ON DATABASE before its body), which the engine does not
// fire; unit is the text from the TRIGGER keyword on.
bool OnDatabase(std::string_view unit) {
  const std::vector<Token> tokens = Tokenize(unit);
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.IsWord("BEGIN") || token.IsWord("DECLARE") || token.IsWord("CALL") || token.IsWord("COMPOUND")) break;
    if (token.IsWord("ON") && tokens[i + 1].IsWord("DATABASE")) return true;
  }
  return false;
}

// A trigger on another schema's table, or in another schema, needs CREATE ANY TRIGGER; the table
// must be visible to the creator. One on database events needs ADMINISTER DATABASE TRIGGER too.
void RequireCreateUnit(Session& session, SchemaCatalog& catalog, const std::string& owner, const PlsqlUnitStatement& s,
                       std::string_view text) {
  const UnitPrivileges privileges = PrivilegesOf(s.kind);
  RequireCreate(session, owner, privileges.create, privileges.createAny);
  if (s.kind != PlsqlKind::Trigger) return;
  if (!s.unit && OnDatabase(text.substr(std::min<size_t>(s.unitBegin, text.size()))) &&
      !HoldsSystemPrivilege(session, "ADMINISTER DATABASE TRIGGER"))
    throw DbError(1031);
  if (!s.unit) return;
  const ObjectName& name = As<TriggerUnit>(*s.unit).table;
  if (const auto table = catalog.Lookup(session, name); table && table->owner != owner)
    RequireObjectDdl(session, *table, "", privileges.createAny, DbError(942, static_cast<int>(name.span.begin)));
}

}  // namespace

bool CreatePlsqlUnit(Session& session, SchemaCatalog& catalog, const PlsqlUnitStatement& s, std::string_view text) {
  if (!s.name) throw DbError(900);
  const UnitKind kind = KindOf(s.kind);
  const std::string owner = SchemaCatalog::OwnerFor(session, *s.name);
  RequireCreateUnit(session, catalog, owner, s, text);
  if (auto existing = catalog.Find(owner, s.name->name.name, kind.ns)) {
    if (!s.orReplace || existing->type != kind.type) throw DbError(955);
    RemovePlsqlUnit(catalog, existing->id);
  }
  const int64_t id = catalog.AddObject(owner, s.name->name.name, kind.type, kind.ns, std::nullopt);
  StoreSource(catalog.Db(), id, text.substr(std::min<size_t>(s.unitBegin, text.size())));
  return StoreCompiled(session, catalog, id, owner, s, text);
}

bool AlterPlsqlUnit(Session& session, SchemaCatalog& catalog, const AlterObjectStatement& s) {
  const std::vector<std::string> words = Words(s.actionText);
  const PlsqlKind kind = PlsqlKindOf(s.objectType);
  const translate::CatalogObject object = FindUnit(session, catalog, s.name, kind);
  RequireObjectDdl(session, object, "", PrivilegesOf(kind).alterAny,
                   DbError(ora::kObjectNotFound, {object.name}, static_cast<int>(s.name.span.begin)));
  if (kind == PlsqlKind::Trigger && words.size() == 1 && (words[0] == "ENABLE" || words[0] == "DISABLE")) {
    RunSqlite(catalog.Db(), "UPDATE ldb_triggers SET status = ?2 WHERE object_id = ?1",
              {Int(object.id), TextValue(words[0] == "ENABLE" ? "ENABLED" : "DISABLED")});
    return true;
  }
  if (words.empty() || words[0] != "COMPILE") throw DbError(922);
  const bool bodyOnly = words.size() > 1 && words[1] == "BODY";
  const bool specOnly = words.size() > 1 && words[1] == "SPECIFICATION";
  bool valid = true;
  if (!bodyOnly) valid = Recompile(session, catalog, object);
  if (kind == PlsqlKind::Package && !specOnly) {
    auto body = catalog.Find(object.owner, object.name, 2);
    if (body) valid = Recompile(session, catalog, *body) && valid;
    else if (bodyOnly) throw DbError(ora::kObjectNotFound, {object.name}, static_cast<int>(s.name.span.begin));
  }
  return valid;
}

}  // namespace localdb::ddl
