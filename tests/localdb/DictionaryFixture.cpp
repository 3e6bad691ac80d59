/*
 * Fills one catalog database with the HR and SCOTT schemas and hands out connections to it for the
 * dictionary tests. The suite setup creates the users, then their grants, then the kFixture rows,
 * in a single transaction, and leaves the way to the database in target_. The logon helpers and
 * Catalog read target_, so they work only after that setup. The rows describe tables and views but
 * the SQL does not create them, so tests can ask the catalog about HR.REGIONS and not read from
 * it. Query turns results into strings that compare with literal tables.
 */
#include "tests/localdb/DictionaryFixture.h"

#include <cmath>

#include "localdb/engine/Sqlite.h"
#include "localdb/session/Logon.h"
#include "localdb/storage/Accounts.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Clock.h"
#include "tests/localdb/LocalDbFixture.h"

namespace localdbtest {

using namespace localdb;

namespace {

// Object ids from 5001 on, clear of the built-in objects. Times are fixed so rows compare exactly.
constexpr const char* kFixture = R"sql(
INSERT INTO ldb_objects(object_id, owner, object_name, object_type, namespace, storage_name, created, last_ddl_time)
VALUES
  (5001, 'HR', 'REGIONS', 'TABLE', 1, 'HR.REGIONS', '2026-01-02 03:04:05', '2026-01-02 03:04:05'),
  (5002, 'HR', 'COUNTRIES', 'TABLE', 1, 'HR.COUNTRIES', '2026-01-02 03:04:06', '2026-01-03 00:00:00'),
  (5003, 'HR', 'REG_ID_PK', 'INDEX', 4, NULL, '2026-01-02 03:04:05', '2026-01-02 03:04:05'),
  (5004, 'HR', 'COUNTRY_UPPER_IX', 'INDEX', 4, NULL, '2026-01-02 03:04:07', '2026-01-02 03:04:07'),
  (5005, 'HR', 'REGIONS_SEQ', 'SEQUENCE', 1, NULL, '2026-01-02 03:04:08', '2026-01-02 03:04:08'),
  (5006, 'HR', 'REGION_NAMES', 'VIEW', 1, 'HR.REGION_NAMES', '2026-01-02 03:04:09', '2026-01-02 03:04:09'),
  (5007, 'HR', 'REG', 'SYNONYM', 1, NULL, '2026-01-02 03:04:10', '2026-01-02 03:04:10'),
  (5008, 'SCOTT', 'BONUS', 'TABLE', 1, 'SCOTT.BONUS', '2026-01-02 03:04:11', '2026-01-02 03:04:11'),
  (5009, 'SCOTT', 'SECRET', 'TABLE', 1, 'SCOTT.SECRET', '2026-01-02 03:04:12', '2026-01-02 03:04:12'),
  (5010, 'PUBLIC', 'BONUS', 'SYNONYM', 1, NULL, '2026-01-02 03:04:13', '2026-01-02 03:04:13');
INSERT INTO ldb_tables(object_id, tablespace_name) VALUES (5001, 'USERS'), (5002, NULL), (5008, 'INDX'), (5009, NULL);
INSERT INTO ldb_columns(object_id, column_id, column_name, data_type, data_length, data_precision, data_scale,
                        nullable, char_length, char_used, data_default)
VALUES
  (5001, 1, 'REGION_ID', 'NUMBER', 22, NULL, NULL, 'N', 0, NULL, NULL),
  (5001, 2, 'REGION_NAME', 'VARCHAR2', 25, NULL, NULL, 'Y', 25, 'B', NULL),
  (5002, 1, 'COUNTRY_ID', 'CHAR', 2, NULL, NULL, 'N', 2, 'B', NULL),
  (5002, 2, 'COUNTRY_NAME', 'VARCHAR2', 160, NULL, NULL, 'Y', 40, 'C', '''none'''),
  (5002, 3, 'REGION_ID', 'NUMBER', 22, 8, 2, 'Y', 0, NULL, NULL),
  (5002, 4, 'UPDATED', 'DATE', 7, NULL, NULL, 'Y', 0, NULL, 'SYSDATE'),
  (5006, 1, 'REGION_NAME', 'VARCHAR2', 25, NULL, NULL, 'Y', 25, 'B', NULL),
  (5008, 1, 'ENAME', 'VARCHAR2', 10, NULL, NULL, 'Y', 10, 'B', NULL),
  (5009, 1, 'X', 'NUMBER', 22, NULL, NULL, 'Y', 0, NULL, NULL);
INSERT INTO ldb_columns(object_id, column_id, column_name, data_type, data_length, nullable, hidden_column)
VALUES (5002, 5, 'SYS_NC00005$', 'VARCHAR2', 160, 'Y', 'YES');
INSERT INTO ldb_constraints(owner, constraint_name, constraint_type, table_object_id, search_condition, r_owner,
                            r_constraint_name, delete_rule, status, validated, "generated", index_owner,
                            index_name, last_change)
VALUES
  ('HR', 'REGION_ID_NN', 'C', 5001, '"REGION_ID" IS NOT NULL', NULL, NULL, NULL, 'ENABLED', 'VALIDATED',
   'USER NAME', NULL, NULL, '2026-01-02 03:04:05'),
  ('HR', 'REG_ID_PK', 'P', 5001, NULL, NULL, NULL, NULL, 'ENABLED', 'VALIDATED', 'USER NAME', 'HR', 'REG_ID_PK',
   '2026-01-02 03:04:05'),
  ('HR', 'COUNTR_REG_FK', 'R', 5002, NULL, 'HR', 'REG_ID_PK', 'SET NULL', 'ENABLED', 'VALIDATED', 'USER NAME',
   NULL, NULL, '2026-01-02 03:04:06'),
  ('HR', 'COUNTRY_NAME_UK', 'U', 5002, NULL, NULL, NULL, NULL, 'ENABLED', 'VALIDATED', 'USER NAME', 'HR',
   'COUNTRY_UPPER_IX', '2026-01-02 03:04:06'),
  ('HR', 'SYS_C0011', 'C', 5002, 'region_id > 0', NULL, NULL, NULL, 'DISABLED', 'NOT VALIDATED',
   'GENERATED NAME', NULL, NULL, '2026-01-02 03:04:06'),
  ('SCOTT', 'SECRET_CK', 'C', 5009, 'x > 0', NULL, NULL, NULL, 'ENABLED', 'VALIDATED', 'USER NAME', NULL, NULL,
   '2026-01-02 03:04:12');
INSERT INTO ldb_cons_columns(owner, constraint_name, column_name, position) VALUES
  ('HR', 'REGION_ID_NN', 'REGION_ID', NULL),
  ('HR', 'REG_ID_PK', 'REGION_ID', 1),
  ('HR', 'COUNTR_REG_FK', 'REGION_ID', 1),
  ('HR', 'COUNTRY_NAME_UK', 'COUNTRY_NAME', 2),
  ('HR', 'COUNTRY_NAME_UK', 'COUNTRY_ID', 1),
  ('HR', 'SYS_C0011', 'REGION_ID', 7),
  ('SCOTT', 'SECRET_CK', 'X', NULL);
INSERT INTO ldb_indexes(object_id, table_object_id, uniqueness, index_type, tablespace_name) VALUES
  (5003, 5001, 'UNIQUE', 'NORMAL', NULL),
  (5004, 5002, 'NONUNIQUE', 'FUNCTION-BASED NORMAL', 'INDX');
INSERT INTO ldb_ind_columns(index_object_id, column_position, column_name, column_expression, descend) VALUES
  (5003, 1, 'REGION_ID', NULL, 'ASC'),
  (5004, 1, 'COUNTRY_ID', NULL, 'DESC'),
  (5004, 2, NULL, 'UPPER("COUNTRY_NAME")', 'ASC');
INSERT INTO ldb_sequences(object_id, min_value, max_value, increment_by, cycle_flag, order_flag, cache_size,
                          last_number)
VALUES (5005, 1, 1e27, 10, 'N', 'N', 20, 41);
INSERT INTO ldb_synonyms(object_id, table_owner, table_name) VALUES (5007, 'HR', 'REGIONS'), (5010, 'SCOTT', 'BONUS');
INSERT INTO ldb_views(object_id, text, read_only) VALUES (5006, 'SELECT region_name FROM regions', 'N');
INSERT INTO ldb_comments(object_id, column_name, comments) VALUES
  (5001, '', 'Regions of the world'),
  (5001, 'REGION_NAME', 'Name of the region');
INSERT INTO ldb_tab_privs(grantee, object_id, privilege, grantor) VALUES ('HR', 5008, 'SELECT', 'SCOTT');
)sql";

}  // namespace

// The tests of the suite share this database, so a catalog change made by one is seen by the next
// unless it is undone. An empty service name means that the setup has not run yet.
ConnectTarget DictionaryTest::target_;

// Rows keep the order in which the statement yields them, so a query without ORDER BY is compared
// in that order too. A query that finds nothing gives an empty Table, which tests compare with {}.
Table Query(sqlite3* db, const std::string& query) {
  SqliteStmt statement(db, query);
  Table rows;
  while (statement.Step()) {
    Row row;
    for (int i = 0; i < statement.ColumnCount(); ++i) {
      const Value value = statement.Column(i);
      // NULL is tested first, and a text value of <null> would look the same in the result. A real
      // number without a fraction prints as an integer while below 1e15, so 22.0 gives 22; other
      // reals go through std::to_string with its six decimals, so 2.5 gives 2.500000.
      if (value.IsNull()) row.push_back("<null>");
      else if (value.IsInteger()) row.push_back(std::to_string(value.AsInteger()));
      else if (value.IsNumber() && std::floor(value.AsDouble()) == value.AsDouble() && value.AsDouble() < 1e15)
        row.push_back(std::to_string(static_cast<int64_t>(value.AsDouble())));
      else if (value.IsNumber()) row.push_back(std::to_string(value.AsDouble()));
      else row.push_back(statement.Text(i));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Accounts are made by the storage functions and schema objects by raw inserts. Both run on one
// handle and so belong to one transaction: the whole set is committed or none of it.
void DictionaryTest::SetUpTestSuite() {
  // A repeated call, as with --gtest_repeat, stops here; otherwise the same users and object ids
  // would be inserted again.
  if (!target_.service.empty()) return;
  target_ = EnsureDatabase("DICTIONARY");
  std::unique_ptr<SqliteConnection> db = OpenDatabase(target_.file, 5000);
  // IMMEDIATE takes SQLite's write lock at once instead of at the first write, so a competing
  // writer is met before any work is done.
  db->Exec("BEGIN IMMEDIATE");
  CreateUser(db->Handle(), "HR", "Hr-pass-1", LocalTime({}));
  CreateUser(db->Handle(), "SCOTT", "Scott-pass-1", LocalTime({}));
  CreateUser(db->Handle(), "AUDITOR", "Auditor-pass-1", LocalTime({}));
  // PrivilegeAndUserViews expects HR's role grants to show ADMIN_OPTION NO.
  for (const char* user : {"HR", "SCOTT", "AUDITOR"}) GrantRole(db->Handle(), user, "CONNECT", false);
  GrantRole(db->Handle(), "HR", "RESOURCE", false);
  // AUDITOR owns nothing and gets no object grants; this one privilege is what shows the other
  // schemas' tables and constraints in the ALL_ views.
  GrantSystemPrivilege(db->Handle(), "AUDITOR", "SELECT ANY TABLE", false);
  // The rows include SELECT on SCOTT.BONUS for HR, the only object grant the fixture makes.
  db->Exec(kFixture);
  db->Exec("COMMIT");
}

// The qualified name is needed: inside the class, Logon finds this member first and hides the free
// function.
std::unique_ptr<Session> DictionaryTest::Logon(const std::string& user, const std::string& password) {
  return localdb::Logon(target_, user, password, ConnectMode::Normal, TestSessionOptions());
}

std::unique_ptr<Session> DictionaryTest::Hr() { return Logon("HR", "Hr-pass-1"); }

std::unique_ptr<Session> DictionaryTest::System() { return LogonSystem(target_); }

// No transaction is opened here, so SQLite commits each statement by itself unless the text holds
// a BEGIN. Sessions already open see the change at their next query if they are not inside a
// transaction. Calling this while a session has uncommitted writes would run into that session's
// write lock.
void DictionaryTest::Catalog(const std::string& sql) {
  std::unique_ptr<SqliteConnection> db = OpenDatabase(target_.file, 5000);
  db->Exec(sql);
}

}  // namespace localdbtest
