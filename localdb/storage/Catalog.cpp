#include "localdb/storage/Catalog.h"

#include <system_error>

#include "localdb/dictionary/Dictionary.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/storage/Accounts.h"
#include "localdb/storage/Clock.h"
#include "localdb/storage/PasswordHistory.h"
#include "localdb/storage/PrivateFiles.h"
#include "localdb/storage/Profiles.h"

namespace localdb {

namespace {

// 2: the data dictionary (views, DUAL, PLAN_TABLE$, PL/SQL catalog tables); 1 lacked it.
// 3: profiles and the account columns of their password limits.
// 4: the password history (ldb_password_history).
// 5: the system privileges that decide DDL on other schemas' triggers, types, procedures and
//    comments, held by the DBA role.
// 6: the dependencies of PL/SQL units (ldb_dependencies, ALL_DEPENDENCIES).
// 7: ADMINISTER DATABASE TRIGGER, held by the DBA role.
// 8: the USER_ and ALL_ views, SESSION_PRIVS and SESSION_ROLES answer for the rights in force.
constexpr int kFormatVersion = 8;

// Names are stored as Oracle stores them (upper case unless created quoted). Object ids are
// shared by all object kinds, as OBJECT_ID in the dictionary.
constexpr std::string_view kCatalogSchema = R"sql(
CREATE TABLE ldb_database(name TEXT PRIMARY KEY, value TEXT);
CREATE TABLE ldb_users(
  user_id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  password_hash TEXT,
  external INTEGER NOT NULL DEFAULT 0,
  password_expired INTEGER NOT NULL DEFAULT 0,
  locked INTEGER NOT NULL DEFAULT 0,
  lock_date TEXT,
  expiry_date TEXT,
  default_tablespace TEXT NOT NULL DEFAULT 'USERS',
  temporary_tablespace TEXT NOT NULL DEFAULT 'TEMP',
  profile TEXT NOT NULL DEFAULT 'DEFAULT',
  created TEXT NOT NULL);
CREATE TABLE ldb_roles(
  role_id INTEGER PRIMARY KEY,
  role TEXT NOT NULL UNIQUE);
CREATE TABLE ldb_sys_privs(
  grantee TEXT NOT NULL,
  privilege TEXT NOT NULL,
  admin_option INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(grantee, privilege));
CREATE TABLE ldb_role_privs(
  grantee TEXT NOT NULL,
  granted_role TEXT NOT NULL,
  admin_option INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(grantee, granted_role));
CREATE TABLE ldb_objects(
  object_id INTEGER PRIMARY KEY,
  owner TEXT NOT NULL,
  object_name TEXT NOT NULL,
  object_type TEXT NOT NULL,
  namespace INTEGER NOT NULL,
  storage_name TEXT,
  status TEXT NOT NULL DEFAULT 'VALID',
  temporary TEXT NOT NULL DEFAULT 'N',
  created TEXT NOT NULL,
  last_ddl_time TEXT NOT NULL,
  UNIQUE(owner, namespace, object_name));
CREATE INDEX ldb_objects_type ON ldb_objects(object_type, owner);
CREATE TABLE ldb_tables(
  object_id INTEGER PRIMARY KEY REFERENCES ldb_objects,
  tablespace_name TEXT,
  iot_type TEXT,
  partitioned TEXT NOT NULL DEFAULT 'NO',
  duration TEXT,
  pct_free INTEGER,
  logging TEXT NOT NULL DEFAULT 'YES');
CREATE TABLE ldb_columns(
  object_id INTEGER NOT NULL,
  column_id INTEGER NOT NULL,
  column_name TEXT NOT NULL,
  data_type TEXT NOT NULL,
  data_length INTEGER NOT NULL,
  data_precision INTEGER,
  data_scale INTEGER,
  nullable TEXT NOT NULL DEFAULT 'Y',
  char_length INTEGER NOT NULL DEFAULT 0,
  char_used TEXT,
  data_default TEXT,
  virtual_column TEXT NOT NULL DEFAULT 'NO',
  hidden_column TEXT NOT NULL DEFAULT 'NO',
  PRIMARY KEY(object_id, column_id),
  UNIQUE(object_id, column_name));
CREATE TABLE ldb_constraints(
  owner TEXT NOT NULL,
  constraint_name TEXT NOT NULL,
  constraint_type TEXT NOT NULL,
  table_object_id INTEGER NOT NULL,
  search_condition TEXT,
  r_owner TEXT,
  r_constraint_name TEXT,
  delete_rule TEXT,
  status TEXT NOT NULL DEFAULT 'ENABLED',
  "deferrable" TEXT NOT NULL DEFAULT 'NOT DEFERRABLE',
  "deferred" TEXT NOT NULL DEFAULT 'IMMEDIATE',
  validated TEXT NOT NULL DEFAULT 'VALIDATED',
  "generated" TEXT NOT NULL DEFAULT 'USER NAME',
  index_owner TEXT,
  index_name TEXT,
  last_change TEXT NOT NULL,
  PRIMARY KEY(owner, constraint_name));
CREATE INDEX ldb_constraints_table ON ldb_constraints(table_object_id);
CREATE INDEX ldb_constraints_ref ON ldb_constraints(r_owner, r_constraint_name);
CREATE TABLE ldb_cons_columns(
  owner TEXT NOT NULL,
  constraint_name TEXT NOT NULL,
  column_name TEXT NOT NULL,
  position INTEGER,
  PRIMARY KEY(owner, constraint_name, column_name));
CREATE TABLE ldb_indexes(
  object_id INTEGER PRIMARY KEY REFERENCES ldb_objects,
  table_object_id INTEGER NOT NULL,
  uniqueness TEXT NOT NULL DEFAULT 'NONUNIQUE',
  index_type TEXT NOT NULL DEFAULT 'NORMAL',
  tablespace_name TEXT,
  status TEXT NOT NULL DEFAULT 'VALID');
CREATE INDEX ldb_indexes_table ON ldb_indexes(table_object_id);
CREATE TABLE ldb_ind_columns(
  index_object_id INTEGER NOT NULL,
  column_position INTEGER NOT NULL,
  column_name TEXT,
  column_expression TEXT,
  descend TEXT NOT NULL DEFAULT 'ASC',
  PRIMARY KEY(index_object_id, column_position));
CREATE TABLE ldb_sequences(
  object_id INTEGER PRIMARY KEY REFERENCES ldb_objects,
  min_value REAL NOT NULL,
  max_value REAL NOT NULL,
  increment_by INTEGER NOT NULL,
  cycle_flag TEXT NOT NULL,
  order_flag TEXT NOT NULL,
  cache_size INTEGER NOT NULL,
  last_number REAL NOT NULL);
CREATE TABLE ldb_synonyms(
  object_id INTEGER PRIMARY KEY REFERENCES ldb_objects,
  table_owner TEXT,
  table_name TEXT NOT NULL,
  db_link TEXT);
CREATE INDEX ldb_synonyms_target ON ldb_synonyms(table_owner, table_name);
CREATE TABLE ldb_views(
  object_id INTEGER PRIMARY KEY REFERENCES ldb_objects,
  text TEXT NOT NULL,
  read_only TEXT NOT NULL DEFAULT 'N');  -- 'Y' WITH READ ONLY, 'C' WITH CHECK OPTION
CREATE TABLE ldb_comments(
  object_id INTEGER NOT NULL,
  column_name TEXT NOT NULL DEFAULT '',
  comments TEXT,
  PRIMARY KEY(object_id, column_name));
CREATE TABLE ldb_tab_privs(
  grantee TEXT NOT NULL,
  object_id INTEGER NOT NULL,
  privilege TEXT NOT NULL,
  grantor TEXT NOT NULL,
  grantable TEXT NOT NULL DEFAULT 'NO',
  PRIMARY KEY(grantee, object_id, privilege));
CREATE INDEX ldb_tab_privs_object ON ldb_tab_privs(object_id);
)sql";

const std::vector<std::string_view> kSystemPrivileges = {
    "ADMINISTER DATABASE TRIGGER",
    "ALTER ANY PROCEDURE",
    "ALTER ANY TRIGGER",
    "ALTER ANY TYPE",
    "COMMENT ANY TABLE",
    "CREATE ANY TYPE",
    "DROP ANY TRIGGER",
    "DROP ANY TYPE",
    "ALTER ANY TABLE",
    "ALTER PROFILE",
    "ALTER SESSION",
    "ALTER SYSTEM",
    "ALTER USER",
    "CREATE ANY INDEX",
    "CREATE ANY PROCEDURE",
    "CREATE ANY SEQUENCE",
    "CREATE ANY SYNONYM",
    "CREATE ANY TABLE",
    "CREATE ANY TRIGGER",
    "CREATE ANY VIEW",
    "CREATE MATERIALIZED VIEW",
    "CREATE PROCEDURE",
    "CREATE PROFILE",
    "CREATE PUBLIC SYNONYM",
    "CREATE ROLE",
    "CREATE SEQUENCE",
    "CREATE SESSION",
    "CREATE SYNONYM",
    "CREATE TABLE",
    "CREATE TRIGGER",
    "CREATE TYPE",
    "CREATE USER",
    "CREATE VIEW",
    "DEBUG ANY PROCEDURE",
    "DEBUG CONNECT SESSION",
    "DELETE ANY TABLE",
    "DROP ANY INDEX",
    "DROP ANY PROCEDURE",
    "DROP ANY SEQUENCE",
    "DROP ANY SYNONYM",
    "DROP ANY TABLE",
    "DROP ANY VIEW",
    "DROP PROFILE",
    "DROP PUBLIC SYNONYM",
    "DROP USER",
    "EXECUTE ANY PROCEDURE",
    "GRANT ANY OBJECT PRIVILEGE",
    "GRANT ANY PRIVILEGE",
    "GRANT ANY ROLE",
    "INSERT ANY TABLE",
    "SELECT ANY DICTIONARY",
    "SELECT ANY SEQUENCE",
    "SELECT ANY TABLE",
    "UNLIMITED TABLESPACE",
    "UPDATE ANY TABLE",
};

// Built-in roles and what they hold (the DBA role holds every known privilege, added in code).
constexpr std::pair<std::string_view, std::string_view> kRolePrivileges[] = {
    {"CONNECT", "CREATE SESSION"},
    {"RESOURCE", "CREATE TABLE"},
    {"RESOURCE", "CREATE SEQUENCE"},
    {"RESOURCE", "CREATE PROCEDURE"},
    {"RESOURCE", "CREATE TRIGGER"},
    {"RESOURCE", "CREATE TYPE"},
    {"SELECT_CATALOG_ROLE", "SELECT ANY DICTIONARY"},
};

void GrantDbaPrivileges(SqliteConnection& db) {
  for (std::string_view privilege : kSystemPrivileges) GrantSystemPrivilege(db.Handle(), "DBA", privilege, true);
}

void Bootstrap(SqliteConnection& db, std::string_view service, std::string_view sysPassword,
               std::string_view systemPassword) {
  db.Exec(kCatalogSchema);
  InstallProfiles(db.Handle(), ProfileDefaults::Server);
  InstallPasswordHistory(db.Handle());
  SqliteStmt setting(db.Handle(), "INSERT INTO ldb_database(name, value) VALUES (?1, ?2)");
  const std::pair<std::string_view, std::string> settings[] = {
      {"FORMAT", std::to_string(kFormatVersion)},
      {"SERVICE", std::string(service)},
      {"VERSION", std::string(kServerVersion)},
      {"COMPATIBLE", "11.1.0.0.0"},
  };
  for (const auto& [name, value] : settings) {
    setting.Bind(1, name).Bind(2, value).Run();
    setting.Reset();
  }
  for (std::string_view role : {"CONNECT", "RESOURCE", "DBA", "SELECT_CATALOG_ROLE"}) CreateRole(db.Handle(), role);
  for (const auto& [role, privilege] : kRolePrivileges) GrantSystemPrivilege(db.Handle(), role, privilege, false);
  GrantDbaPrivileges(db);
  const DateTime now = LocalTime({});
  CreateUser(db.Handle(), "SYS", sysPassword, now);
  CreateUser(db.Handle(), "SYSTEM", systemPassword, now);
  CreateUser(db.Handle(), "PUBLIC", std::nullopt, now);
  GrantRole(db.Handle(), "SYS", "DBA", true);
  GrantRole(db.Handle(), "SYSTEM", "DBA", true);
  GrantSystemPrivilege(db.Handle(), "SYS", "SYSDBA", true);
  GrantSystemPrivilege(db.Handle(), "SYS", "SYSOPER", true);
  InstallDictionary(db.Handle());
}

int FormatVersion(SqliteConnection& db) {
  SqliteStmt format(db.Handle(), "SELECT value FROM ldb_database WHERE name = 'FORMAT'");
  if (!format.Step()) throw DbError(1034);
  return static_cast<int>(format.Integer(0));
}

// Brings a database of an earlier format up to this one; another process may be doing the same,
// so the format is read again once the write lock is held.
void Upgrade(SqliteConnection& db) {
  db.Exec("BEGIN IMMEDIATE");
  try {
    if (FormatVersion(db) < kFormatVersion) {
      InstallProfiles(db.Handle(), ProfileDefaults::Unlimited);
      InstallPasswordHistory(db.Handle());
      InstallDictionary(db.Handle());
      GrantDbaPrivileges(db);
      SqliteStmt(db.Handle(), "UPDATE ldb_database SET value = ?1 WHERE name = 'FORMAT'")
          .Bind(1, int64_t{kFormatVersion})
          .Run();
    }
    db.Exec("COMMIT");
  } catch (...) {
    db.Exec("ROLLBACK");
    throw;
  }
}

// A create that was killed leaves its file behind with nothing committed in it (the catalog is
// made in one transaction): the next create of the service makes the database in that file. A
// create still running holds the write lock, and a file with any table in it is a database: both
// are left alone (false).
bool FinishHalfMade(const std::filesystem::path& file, std::string_view service, std::string_view sysPassword,
                    std::string_view systemPassword) {
  std::unique_ptr<SqliteConnection> db;
  try {
    db = std::make_unique<SqliteConnection>(file.string(), false, 0);
    db->Exec("BEGIN IMMEDIATE");
    SqliteStmt objects(db->Handle(), "SELECT count(*) FROM sqlite_schema");
    if (!objects.Step() || objects.Integer(0) != 0) return false;
  } catch (const ServerError&) {
    return false;  // not a database file, or a create holds it: it exists
  }
  // Closing the connection without COMMIT undoes a catalog made in part.
  Bootstrap(*db, service, sysPassword, systemPassword);
  db->Exec("COMMIT");
  return true;
}

}  // namespace

const std::vector<std::string_view>& KnownSystemPrivileges() { return kSystemPrivileges; }

void CreateDatabase(const std::filesystem::path& file, std::string_view service, std::string_view sysPassword,
                    std::string_view systemPassword) {
  if (sysPassword.empty() || systemPassword.empty()) throw DbError(988);
  CreatePrivateFolder(file.parent_path());
  // The file is taken exclusively before SQLite opens it: of several creates of one service one
  // makes it, the others are refused and change nothing in it (unless it is what a killed create
  // left). SQLite gives the WAL and shared-memory files the database file's mode (0600).
  if (!CreateNewPrivateFile(file)) {
    if (FinishHalfMade(file, service, sysPassword, systemPassword)) return;
    throw DbError(1034, ora::Message(1034) + "\ndatabase for service " + std::string(service) + " already exists");
  }
  try {
    SqliteConnection db(file.string(), false, 0);
    db.Exec("BEGIN IMMEDIATE");
    Bootstrap(db, service, sysPassword, systemPassword);
    db.Exec("COMMIT");
  } catch (...) {
    // Only what this create made itself.
    std::error_code error;
    std::filesystem::remove(file, error);
    std::filesystem::remove(file.string() + "-wal", error);
    std::filesystem::remove(file.string() + "-shm", error);
    throw;
  }
}

std::string DatabaseVersion(sqlite3* db) {
  SqliteStmt query(db, "SELECT value FROM ldb_database WHERE name = 'VERSION'");
  return query.Step() ? query.Text(0) : std::string(kServerVersion);
}

std::unique_ptr<SqliteConnection> OpenDatabase(const std::filesystem::path& file, int lockTimeoutMs) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) throw DbError(1034);
  auto db = std::make_unique<SqliteConnection>(file.string(), false, lockTimeoutMs);
  try {
    const int format = FormatVersion(*db);
    if (format >= 1 && format < kFormatVersion) Upgrade(*db);
    else if (format != kFormatVersion) throw DbError(1034);
  } catch (const ServerError& e) {
    if (e.Code() == 54 || e.Code() == 30006) throw;
    throw DbError(1034);
  }
  return db;
}

}  // namespace localdb
