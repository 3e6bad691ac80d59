/*
 * Builds the SYS side of a database: raw SQL scripts lay down catalog tables, access views,
 * planner statistics and instance facts, then the dictionary views and the SYS tables are created
 * and registered. The column lists here feed both the SQLite tables and the catalog rows, so the
 * two descriptions cannot drift apart. Storage comes before catalog entries: a SYS table is
 * created first, then registered with its synonym and grants through a CatalogWriter. The core
 * tables the scripts index or fill, such as ldb_objects, ldb_constraints and ldb_database, must
 * exist before the install runs. Single entry points also cover DUAL alone and a connection's
 * private plan table.
 */
#include "localdb/dictionary/Dictionary.h"

#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "localdb/dictionary/BuiltinPackages.h"
#include "localdb/dictionary/ViewBuilder.h"
#include "localdb/engine/Sqlite.h"

namespace localdb {

namespace {

using namespace dictionary;

// Catalog tables that the PL/SQL compiler fills; one row set per unit (ldb_objects.object_id).
constexpr std::string_view kPlsqlCatalog = R"sql(
CREATE TABLE IF NOT EXISTS ldb_source(
  object_id INTEGER NOT NULL,
  line INTEGER NOT NULL,
  text TEXT,
  PRIMARY KEY(object_id, line));
CREATE TABLE IF NOT EXISTS ldb_errors(
  object_id INTEGER NOT NULL,
  sequence INTEGER NOT NULL,
  line INTEGER NOT NULL,
  position INTEGER NOT NULL,
  text TEXT NOT NULL,
  attribute TEXT NOT NULL DEFAULT 'ERROR',
  message_number INTEGER,
  PRIMARY KEY(object_id, sequence));
CREATE TABLE IF NOT EXISTS ldb_procedures(
  object_id INTEGER NOT NULL,
  subprogram_id INTEGER NOT NULL,
  procedure_name TEXT,
  overload TEXT,
  aggregate TEXT NOT NULL DEFAULT 'NO',
  pipelined TEXT NOT NULL DEFAULT 'NO',
  parallel TEXT NOT NULL DEFAULT 'NO',
  deterministic TEXT NOT NULL DEFAULT 'NO',
  authid TEXT NOT NULL DEFAULT 'DEFINER',
  PRIMARY KEY(object_id, subprogram_id));
CREATE TABLE IF NOT EXISTS ldb_arguments(
  object_id INTEGER NOT NULL,
  subprogram_id INTEGER NOT NULL,
  sequence INTEGER NOT NULL,
  object_name TEXT NOT NULL,
  overload TEXT,
  argument_name TEXT,
  position INTEGER NOT NULL,
  data_level INTEGER NOT NULL DEFAULT 0,
  data_type TEXT,
  defaulted TEXT NOT NULL DEFAULT 'N',
  default_value TEXT,
  in_out TEXT NOT NULL DEFAULT 'IN',
  data_length INTEGER,
  data_precision INTEGER,
  data_scale INTEGER,
  radix INTEGER,
  character_set_name TEXT,
  type_owner TEXT,
  type_name TEXT,
  type_subname TEXT,
  pls_type TEXT,
  char_length INTEGER NOT NULL DEFAULT 0,
  char_used TEXT,
  PRIMARY KEY(object_id, subprogram_id, sequence));
CREATE INDEX IF NOT EXISTS ldb_arguments_name ON ldb_arguments(object_name);
CREATE TABLE IF NOT EXISTS ldb_triggers(
  object_id INTEGER PRIMARY KEY,
  table_object_id INTEGER,
  trigger_type TEXT NOT NULL,
  triggering_event TEXT NOT NULL,
  base_object_type TEXT NOT NULL DEFAULT 'TABLE',
  column_name TEXT,
  referencing_names TEXT NOT NULL DEFAULT 'REFERENCING NEW AS NEW OLD AS OLD',
  when_clause TEXT,
  status TEXT NOT NULL DEFAULT 'ENABLED',
  description TEXT,
  action_type TEXT NOT NULL DEFAULT 'PL/SQL',
  trigger_body TEXT);
CREATE INDEX IF NOT EXISTS ldb_triggers_table ON ldb_triggers(table_object_id);
CREATE TABLE IF NOT EXISTS ldb_types(
  object_id INTEGER PRIMARY KEY,
  typecode TEXT NOT NULL,
  attributes INTEGER NOT NULL DEFAULT 0,
  methods INTEGER NOT NULL DEFAULT 0,
  final TEXT NOT NULL DEFAULT 'YES',
  instantiable TEXT NOT NULL DEFAULT 'YES',
  supertype_owner TEXT,
  supertype_name TEXT,
  coll_type TEXT,
  upper_bound INTEGER,
  elem_type_owner TEXT,
  elem_type_name TEXT,
  length INTEGER,
  precision INTEGER,
  scale INTEGER);
-- What a unit's compile found it to use, by name: an object replaced under the same name is still
-- the one it uses.
CREATE TABLE IF NOT EXISTS ldb_dependencies(
  object_id INTEGER NOT NULL,
  referenced_owner TEXT NOT NULL,
  referenced_name TEXT NOT NULL,
  referenced_namespace INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY(object_id, referenced_owner, referenced_name, referenced_namespace));
CREATE INDEX IF NOT EXISTS ldb_dependencies_referenced ON ldb_dependencies(referenced_owner, referenced_name);
)sql";

// Who the session is for privilege purposes, by the rights in force (ora_rights_user(): the
// session user, or the owner inside definer-rights code): that user, PUBLIC and, where roles count
// (ora_rights_roles(): not in definer-rights code), every role reachable from them; and the objects
// those rights may see.
constexpr std::string_view kAccessViews = R"sql(
-- The views find a table by owner and name without its namespace (ALL_TAB_COLUMNS.TABLE_NAME ...).
CREATE INDEX IF NOT EXISTS ldb_objects_name ON ldb_objects(owner, object_name);
-- A schema's foreign keys (CONSTRAINT_TYPE = 'R') without reading its other constraints.
CREATE INDEX IF NOT EXISTS ldb_constraints_type ON ldb_constraints(owner, constraint_type);
DROP VIEW IF EXISTS ldb_visible_objects;
DROP VIEW IF EXISTS ldb_session_grantees;
CREATE VIEW ldb_session_grantees(grantee) AS
  WITH RECURSIVE g(grantee) AS (
    SELECT ora_rights_user() UNION SELECT 'PUBLIC'
    UNION SELECT r.granted_role FROM ldb_role_privs r JOIN g ON r.grantee = g.grantee WHERE ora_rights_roles())
  SELECT grantee FROM g;
-- Visible: own and PUBLIC's objects (decided by the row alone, so a schema's own rows cost no
-- look-up), everything for holders of SELECT ANY TABLE / SELECT ANY DICTIONARY (decided once per
-- statement), else objects granted to one of the session's grantees (an indexed probe per row).
-- The grantees are one CTE, evaluated once per statement however many checks read it, and the
-- user name a scalar subquery, also evaluated once rather than per row.
CREATE VIEW ldb_visible_objects AS
  WITH RECURSIVE g(grantee) AS (
    SELECT ora_rights_user() UNION SELECT 'PUBLIC'
    UNION SELECT r.granted_role FROM ldb_role_privs r JOIN g ON r.grantee = g.grantee WHERE ora_rights_roles())
  SELECT o.* FROM ldb_objects o
  WHERE o.owner = (SELECT ora_rights_user()) OR o.owner = 'PUBLIC'
     OR EXISTS (SELECT 1 FROM ldb_sys_privs s
                WHERE s.privilege IN ('SELECT ANY TABLE', 'SELECT ANY DICTIONARY') AND s.grantee IN g)
     OR EXISTS (SELECT 1 FROM ldb_tab_privs p WHERE p.object_id = o.object_id AND p.grantee IN g);
)sql";

// Dates the instance views show; the statistics time stands for the last dictionary analysis.
constexpr std::string_view kDatabaseFacts = R"sql(
INSERT OR IGNORE INTO ldb_database(name, value)
  VALUES ('CREATED', strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'));
INSERT OR IGNORE INTO ldb_database(name, value) VALUES ('DBID', abs(random() % 4000000000));
INSERT OR REPLACE INTO ldb_database(name, value)
  VALUES ('STATISTICS_TIME', strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'));
)sql";

// The planner's picture of a large catalog (thousands of objects over some owners, a few
// constraints per table), so that a view joined on owner and name looks up by name and by table
// rather than reading a whole schema's rows. Written, not measured: a new database has no rows to
// measure, and the shape of a catalog hardly changes. Applies to new connections.
constexpr std::string_view kCatalogStatistics = R"sql(
ANALYZE ldb_database;
DELETE FROM sqlite_stat1 WHERE tbl LIKE 'ldb\_%' ESCAPE '\';
INSERT INTO sqlite_stat1(tbl, idx, stat) VALUES
  ('ldb_objects', 'sqlite_autoindex_ldb_objects_1', '10000 1000 500 1'),
  ('ldb_objects', 'ldb_objects_type', '10000 2000 200'),
  ('ldb_objects', 'ldb_objects_name', '10000 1000 1'),
  ('ldb_constraints', 'sqlite_autoindex_ldb_constraints_1', '20000 2000 1'),
  ('ldb_constraints', 'ldb_constraints_table', '20000 4'),
  ('ldb_constraints', 'ldb_constraints_ref', '20000 1000 2'),
  ('ldb_constraints', 'ldb_constraints_type', '20000 2000 500'),
  ('ldb_cons_columns', 'sqlite_autoindex_ldb_cons_columns_1', '30000 3000 2 1'),
  ('ldb_columns', 'sqlite_autoindex_ldb_columns_1', '50000 10 1'),
  ('ldb_columns', 'sqlite_autoindex_ldb_columns_2', '50000 10 1'),
  ('ldb_synonyms', 'ldb_synonyms_target', '2000 100 1'),
  ('ldb_indexes', 'ldb_indexes_table', '5000 2'),
  ('ldb_tab_privs', 'sqlite_autoindex_ldb_tab_privs_1', '5000 500 2 1'),
  ('ldb_tab_privs', 'ldb_tab_privs_object', '5000 3'),
  ('ldb_sys_privs', 'sqlite_autoindex_ldb_sys_privs_1', '500 20 1'),
  ('ldb_role_privs', 'sqlite_autoindex_ldb_role_privs_1', '100 2 1');
)sql";

using ColumnList = std::vector<std::pair<std::string_view, std::string_view>>;

// The plan table of EXPLAIN PLAN, with the columns of the server's own.
const ColumnList kPlanTableColumns = {
    {"STATEMENT_ID", "VARCHAR2(30)"},
    {"PLAN_ID", "NUMBER"},
    {"TIMESTAMP", "DATE"},
    {"REMARKS", "VARCHAR2(4000)"},
    {"OPERATION", "VARCHAR2(30)"},
    {"OPTIONS", "VARCHAR2(255)"},
    {"OBJECT_NODE", "VARCHAR2(128)"},
    {"OBJECT_OWNER", "VARCHAR2(30)"},
    {"OBJECT_NAME", "VARCHAR2(30)"},
    {"OBJECT_ALIAS", "VARCHAR2(65)"},
    {"OBJECT_INSTANCE", "NUMBER(38)"},
    {"OBJECT_TYPE", "VARCHAR2(30)"},
    {"OPTIMIZER", "VARCHAR2(255)"},
    {"SEARCH_COLUMNS", "NUMBER"},
    {"ID", "NUMBER(38)"},
    {"PARENT_ID", "NUMBER(38)"},
    {"DEPTH", "NUMBER(38)"},
    {"POSITION", "NUMBER(38)"},
    {"COST", "NUMBER(38)"},
    {"CARDINALITY", "NUMBER(38)"},
    {"BYTES", "NUMBER(38)"},
    {"OTHER_TAG", "VARCHAR2(255)"},
    {"PARTITION_START", "VARCHAR2(255)"},
    {"PARTITION_STOP", "VARCHAR2(255)"},
    {"PARTITION_ID", "NUMBER(38)"},
    {"OTHER", "LONG"},
    {"DISTRIBUTION", "VARCHAR2(30)"},
    {"CPU_COST", "NUMBER(38)"},
    {"IO_COST", "NUMBER(38)"},
    {"TEMP_SPACE", "NUMBER(38)"},
    {"ACCESS_PREDICATES", "VARCHAR2(4000)"},
    {"FILTER_PREDICATES", "VARCHAR2(4000)"},
    {"PROJECTION", "VARCHAR2(4000)"},
    {"TIME", "NUMBER(38)"},
    {"QBLOCK_NAME", "VARCHAR2(30)"},
    {"OTHER_XML", "CLOB"},
};

// Like kPlanTableColumns, this is a vector built at run time during static initialization, so
// nothing that reads it may run from another file's static initializers.
const ColumnList kDualColumns = {{"DUMMY", "VARCHAR2(1)"}};

// Parses each type text into a CatalogColumn and keeps the list order, which becomes the column
// order both of the SQLite table and of the registered object.
std::vector<CatalogColumn> CatalogColumns(const ColumnList& columns) {
  std::vector<CatalogColumn> catalog;
  for (const auto& [column, type] : columns) catalog.push_back(ParseCatalogColumn(column, type));
  return catalog;
}

// The SQLite table of a SYS table, kept when it exists.
void CreateSysTable(sqlite3* db, std::string_view name, const ColumnList& columns, bool temporary = false) {
  // The storage name contains a dot, as in "SYS.DUAL", so it has to be quoted or SQLite would read
  // it as schema and table. IF NOT EXISTS keeps the rows of an existing table, but also its old
  // columns: a change to a column list does not reach a table that is already there.
  std::string create = std::string(temporary ? "CREATE TEMP TABLE IF NOT EXISTS " : "CREATE TABLE IF NOT EXISTS ") +
                       QuoteSqliteIdentifier(SysStorageName(name)) + "(";
  for (const CatalogColumn& column : CatalogColumns(columns)) {
    // A text still ending in '(' marks the first column, so no comma goes before it; later the
    // text ends in a type name. DUAL becomes "SYS.DUAL"("DUMMY" TEXT). Types other than NUMBER get
    // TEXT affinity, which includes the plan table's DATE, LONG and CLOB columns.
    create += (create.back() == '(' ? "" : ", ") + QuoteSqliteIdentifier(column.name) +
              (column.dataType == "NUMBER" ? " NUMERIC" : " TEXT");
  }
  // The closing parenthesis is added only here. The column list must not be empty, because SQLite
  // rejects a table without columns.
  SqliteStmt(db, create + ")").Run();
}

// Creates storage only. The catalog entries, synonyms and grants follow in CreateDual and
// EnsurePlanTable, which expect these tables to be there.
void CreateSysTables(sqlite3* db) {
  CreateSysTable(db, "DUAL", kDualColumns);
  CreateSysTable(db, "PLAN_TABLE$", kPlanTableColumns);
}

// A SYS table's catalog entry and public synonym.
int64_t EnsureSysTable(sqlite3* db, CatalogWriter& catalog, std::string_view name, const ColumnList& columns,
                       std::string_view tablespace, std::string_view synonym) {
  // Parsed from the same list that CreateSysTable used, so the registered columns match the stored
  // ones in name and order.
  const std::vector<CatalogColumn> columnsOf = CatalogColumns(columns);
  const int64_t id = catalog.RegisterObject("SYS", name, "TABLE", SysStorageName(name), columnsOf);
  // OR IGNORE leaves a conflicting ldb_tables row as it is, so a repeated install does not
  // overwrite the tablespace recorded earlier.
  SqliteStmt(db, "INSERT OR IGNORE INTO ldb_tables(object_id, tablespace_name) VALUES (?1, ?2)")
      .Bind(1, id)
      .Bind(2, tablespace)
      .Run();
  // The synonym may differ from the table's name: PLAN_TABLE leads to SYS.PLAN_TABLE$, while DUAL
  // leads to SYS.DUAL.
  catalog.RegisterPublicSynonym(synonym, "SYS", name);
  return id;
}

// Registers the plan table as an ordinary SYS table first, then turns the entry into that of a
// global temporary table. The updates need the id and the ldb_tables row that EnsureSysTable
// provides, so they cannot come earlier.
void EnsurePlanTable(sqlite3* db, CatalogWriter& catalog) {
  const int64_t id = EnsureSysTable(db, catalog, "PLAN_TABLE$", kPlanTableColumns, "", "PLAN_TABLE");
  SqliteStmt(db, "UPDATE ldb_objects SET temporary = 'Y' WHERE object_id = ?1").Bind(1, id).Run();
  // SYS$SESSION is the duration of rows that outlive a commit, which fits the temporary table made
  // by CreateSessionPlanTable. The tablespace written by EnsureSysTable is cleared to NULL here,
  // and both values are set again on each install.
  SqliteStmt(db, "UPDATE ldb_tables SET duration = 'SYS$SESSION', tablespace_name = NULL WHERE object_id = ?1")
      .Bind(1, id)
      .Run();
  // PUBLIC may also write, since any user can fill a plan table. Connections that ran
  // CreateSessionPlanTable still keep their rows apart, because the unqualified SQLite name
  // resolves to their temporary table first.
  for (std::string_view privilege : {"SELECT", "INSERT", "UPDATE", "DELETE"}) catalog.GrantToPublic(id, privilege);
}

void CreateDual(sqlite3* db, CatalogWriter& catalog) {
  const int64_t id = EnsureSysTable(db, catalog, "DUAL", kDualColumns, "SYSTEM", "DUAL");
  // Adds the row only when the table is empty: a first run inserts 'X', a second run inserts
  // nothing, so DUAL keeps its single row. The statement names the storage table directly, so
  // CreateSysTable must have run before.
  SqliteStmt(db, "INSERT INTO \"SYS.DUAL\"(\"DUMMY\") SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM \"SYS.DUAL\")").Run();
  // Only SELECT is granted, because queries depend on DUAL holding exactly one row.
  catalog.GrantToPublic(id, "SELECT");
}

// Runs all statements of a script in turn and stops at the first that fails; what ran before it
// stays until the caller's transaction is rolled back. The copy into std::string supplies the
// terminating null that sqlite3_exec needs and a string_view does not promise.
void Exec(sqlite3* db, std::string_view script) {
  CheckSqlite(sqlite3_exec(db, std::string(script).c_str(), nullptr, nullptr, nullptr), db);
}

}  // namespace

// Repeats just the DUAL steps of InstallDictionary, in the same order: storage, then catalog entry
// and row. It does not create the ldb_ tables it writes to, so those must exist.
void EnsureDual(sqlite3* db) {
  CreateSysTable(db, "DUAL", kDualColumns);
  CatalogWriter catalog(db);
  CreateDual(db, catalog);
}

// Touches no catalog table: the one entry written by EnsurePlanTable describes every connection's
// copy. Using the same column list keeps the temporary table interchangeable with the permanent
// one it hides.
void CreateSessionPlanTable(sqlite3* db) { CreateSysTable(db, "PLAN_TABLE$", kPlanTableColumns, true); }

void InstallDictionary(sqlite3* db) {
  Exec(db, kPlsqlCatalog);
  Exec(db, kAccessViews);
  // The script's ANALYZE is there to make SQLite create sqlite_stat1, which ordinary DDL may not
  // do. Its DELETE then removes the ldb_ rows before the INSERT; that table has no unique key, so
  // without it each rerun would add duplicates.
  Exec(db, kCatalogStatistics);
  // CREATED and DBID are inserted with OR IGNORE and so survive a rerun, while STATISTICS_TIME is
  // replaced each time. DBID falls between 0 and 3999999999.
  Exec(db, kDatabaseFacts);
  std::vector<BuiltView> views;
  // The braced list compiles only while all the definition functions return the same vector type.
  // Its temporaries live until the loop ends, so the reference stays valid.
  for (const auto& specs :
       {CatalogViewDefinitions(), SecurityViewDefinitions(), InstanceViewDefinitions(), PlsqlViewDefinitions()}) {
    std::vector<BuiltView> built = CreateViews(db, specs);
    // Moves the built views into one list, because registration happens in a single call after the
    // SYS tables are in place.
    views.insert(views.end(), std::make_move_iterator(built.begin()), std::make_move_iterator(built.end()));
  }
  // Must precede CreateDual, which inserts into "SYS.DUAL".
  CreateSysTables(db);
  CatalogWriter catalog(db);
  CreateDual(db, catalog);
  EnsurePlanTable(db, catalog);
  RegisterViews(catalog, views);
  InstallBuiltinPackages(db);
}

}  // namespace localdb
