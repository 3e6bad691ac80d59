// Server identity, session, NLS and security views; the catalog registration of every dictionary
// object; DUAL; bringing an older database up to date.
#include <filesystem>

#include "localdb/dictionary/Dictionary.h"
#include "localdb/dictionary/ViewBuilder.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/oci/EngineConfig.h"
#include "localdb/storage/Catalog.h"
#include "tests/localdb/DictionaryFixture.h"
#include "tests/localdb/LocalDbFixture.h"
#include "tests/localdb/OciHelpers.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// The five rows are compared in the view's own order, as the query has no ORDER BY. The CORE
// banner separates its parts with tabs, so the component check turns tabs into blanks before it
// looks for product, anything, version with LIKE. A count of 5 means that five components found
// their banner.
TEST_F(DictionaryTest, VersionViewsAgreeWithTheBanner) {
  auto hr = Hr();
  const std::string v(kServerVersion);
  EXPECT_EQ(Query(hr->Connection(), "SELECT BANNER FROM \"SYS.V_$VERSION\""),
            (Table{{"localdb Release " + v + " - Production"},
                   {"PL/SQL Release " + v + " - Production"},
                   {"CORE\t" + v + "\tProduction"},
                   {"TNS for Linux: Version " + v + " - Production"},
                   {"NLSRTL Version " + v + " - Production"}}));
  // Each component's product and version make up its banner.
  EXPECT_EQ(
      Query(hr->Connection(), "SELECT count(*) FROM \"SYS.PRODUCT_COMPONENT_VERSION\" c WHERE c.VERSION = '" + v +
                                  "' AND c.STATUS = 'Production' AND EXISTS (SELECT 1 FROM \"SYS.V_$VERSION\" b WHERE "
                                  "replace(b.BANNER, char(9), ' ') LIKE c.PRODUCT || '%' || c.VERSION || '%')"),
      (Table{{"5"}}));
  EXPECT_EQ(Query(hr->Connection(), "SELECT VERSION, STATUS FROM \"SYS.V_$INSTANCE\""), (Table{{v, "OPEN"}}));
  // NAME keeps nine characters, so the ten of DICTIONARY become DICTIONAR. The db_name parameter
  // in V_$PARAMETER gives the name in full.
  EXPECT_EQ(Query(hr->Connection(), "SELECT NAME, LOG_MODE FROM \"SYS.V_$DATABASE\""),
            (Table{{"DICTIONAR", "NOARCHIVELOG"}}));
}

// The view must return what the C++ session object holds at the moment of the query, not a copy
// taken at logon, so the same queries run before and after the change.
TEST_F(DictionaryTest, NlsViewsShowSessionValues) {
  auto hr = Hr();
  const std::string query = "SELECT VALUE FROM \"SYS.NLS_SESSION_PARAMETERS\" WHERE PARAMETER = ";
  EXPECT_EQ(Query(hr->Connection(), query + "'NLS_DATE_FORMAT'"), (Table{{"DD-MON-RR"}}));
  EXPECT_EQ(Query(hr->Connection(), query + "'NLS_LENGTH_SEMANTICS'"), (Table{{"BYTE"}}));
  // Two stores feed the one view: the date format sits in Nls(), the length semantics in
  // Parameters() under a lower-case key. Both are set directly, without an ALTER SESSION.
  hr->Nls().dateFormat = "YYYY-MM-DD";
  hr->Parameters()["nls_length_semantics"] = "CHAR";
  EXPECT_EQ(Query(hr->Connection(), query + "'NLS_DATE_FORMAT'"), (Table{{"YYYY-MM-DD"}}));
  EXPECT_EQ(Query(hr->Connection(), query + "'NLS_LENGTH_SEMANTICS'"), (Table{{"CHAR"}}));
  // The count catches a parameter that is dropped or listed twice after the changes above.
  EXPECT_EQ(Query(hr->Connection(), "SELECT count(*), min(PARAMETER) FROM \"SYS.NLS_SESSION_PARAMETERS\""),
            (Table{{"17", "NLS_CALENDAR"}}));
  // These queries come after the session change, so a database view that picked up session values
  // would show YYYY-MM-DD below.
  const std::string database = "SELECT VALUE FROM \"SYS.NLS_DATABASE_PARAMETERS\" WHERE PARAMETER = ";
  EXPECT_EQ(Query(hr->Connection(), database + "'NLS_CHARACTERSET'"), (Table{{"AL32UTF8"}}));
  EXPECT_EQ(Query(hr->Connection(), database + "'NLS_NCHAR_CHARACTERSET'"), (Table{{"AL16UTF16"}}));
  EXPECT_EQ(Query(hr->Connection(), database + "'NLS_RDBMS_VERSION'"), (Table{{std::string(kServerVersion)}}));
  EXPECT_EQ(Query(hr->Connection(), database + "'NLS_DATE_FORMAT'"), (Table{{"DD-MON-RR"}}))
      << "the database keeps its defaults";
}

// A session change moves VALUE and ISMODIFIED, while ISDEFAULT stays TRUE. In these rows TYPE is 1
// for the TRUE or FALSE parameters and 2 for the text ones. ISSES_MODIFIABLE is FALSE for
// compatible and db_name.
TEST_F(DictionaryTest, ParameterViewShowsSessionValuesAsChanged) {
  auto hr = Hr();
  const std::string query =
      "SELECT NAME, VALUE, TYPE, ISDEFAULT, ISSES_MODIFIABLE, ISMODIFIED FROM \"SYS.V_$PARAMETER\" WHERE NAME IN "
      "('optimizer_mode', 'optimizer_use_invisible_indexes', 'compatible', 'db_name', 'plsql_debug') ORDER BY 1";
  EXPECT_EQ(Query(hr->Connection(), query),
            (Table{{"compatible", "11.1.0.0.0", "2", "TRUE", "FALSE", "FALSE"},
                   {"db_name", "DICTIONARY", "2", "TRUE", "FALSE", "FALSE"},
                   {"optimizer_mode", "ALL_ROWS", "2", "TRUE", "TRUE", "FALSE"},
                   {"optimizer_use_invisible_indexes", "FALSE", "1", "TRUE", "TRUE", "FALSE"},
                   {"plsql_debug", "FALSE", "1", "TRUE", "TRUE", "FALSE"}}));
  // Only two of the five parameters are set, so the second reading also shows that the other three
  // are not marked MODIFIED.
  hr->Parameters()["optimizer_mode"] = "FIRST_ROWS";
  hr->Parameters()["plsql_debug"] = "TRUE";
  EXPECT_EQ(Query(hr->Connection(), query),
            (Table{{"compatible", "11.1.0.0.0", "2", "TRUE", "FALSE", "FALSE"},
                   {"db_name", "DICTIONARY", "2", "TRUE", "FALSE", "FALSE"},
                   {"optimizer_mode", "FIRST_ROWS", "2", "TRUE", "TRUE", "MODIFIED"},
                   {"optimizer_use_invisible_indexes", "FALSE", "1", "TRUE", "TRUE", "FALSE"},
                   {"plsql_debug", "TRUE", "1", "TRUE", "TRUE", "MODIFIED"}}));
  // The SQL function finds a parameter whatever the case of its name, and gives NULL for an
  // unknown one instead of failing the query.
  EXPECT_EQ(Query(hr->Connection(), "SELECT ora_session_parameter('NLS_Date_Format'), ora_session_parameter('x')"),
            (Table{{"DD-MON-RR", kN}}));
}

// Aggregates without GROUP BY give exactly one row even when no session matches; count(*) would
// then show 0 in place of the expected 1. TADDR and LOGON_TIME are reduced to 0 or 1 flags because
// their values differ from run to run.
TEST_F(DictionaryTest, SessionViewDescribesTheCallingSession) {
  auto hr = Hr();
  const std::string query =
      "SELECT count(*), min(USERNAME), min(SCHEMANAME), min(TADDR) IS NOT NULL, min(LOGON_TIME) IS NOT NULL "
      "FROM \"SYS.V_$SESSION\" WHERE AUDSID = ora_userenv('SESSIONID')";
  EXPECT_EQ(Query(hr->Connection(), query), (Table{{"1", "HR", "HR", "0", "1"}}));
  // The new schema moves SCHEMANAME to SCOTT while USERNAME stays HR. The savepoint is there to
  // start a transaction without touching any data.
  hr->SetCurrentSchema("SCOTT");
  hr->Savepoint("open_a_transaction");
  EXPECT_EQ(Query(hr->Connection(), query), (Table{{"1", "HR", "SCOTT", "1", "1"}}))
      << "TADDR is set while a transaction is open";
  hr->Rollback();
  // A USER_ view that followed the current schema would list BONUS and SECRET here.
  EXPECT_EQ(Query(hr->Connection(), "SELECT TABLE_NAME FROM \"SYS.USER_TABLES\" ORDER BY 1"),
            (Table{{"COUNTRIES"}, {"REGIONS"}}))
      << "USER_ views keep the login user after a schema change";
}

TEST_F(DictionaryTest, PrivilegeAndUserViews) {
  auto hr = Hr();
  // The fixture grants HR no system privilege by name, so these six must arrive through the roles
  // CONNECT and RESOURCE.
  EXPECT_EQ(Query(hr->Connection(), "SELECT PRIVILEGE FROM \"SYS.SESSION_PRIVS\" ORDER BY 1"),
            (Table{{"CREATE PROCEDURE"},
                   {"CREATE SEQUENCE"},
                   {"CREATE SESSION"},
                   {"CREATE TABLE"},
                   {"CREATE TRIGGER"},
                   {"CREATE TYPE"}}));
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT USERNAME, GRANTED_ROLE, ADMIN_OPTION FROM \"SYS.USER_ROLE_PRIVS\" "
                  "ORDER BY 2"),
            (Table{{"HR", "CONNECT", "NO"}, {"HR", "RESOURCE", "NO"}}));
  // SYSTEM is the contrast to HR: a count of 3 means that each of the three named privileges was
  // found once.
  auto system = System();
  EXPECT_EQ(Query(system->Connection(),
                  "SELECT count(*) FROM \"SYS.SESSION_PRIVS\" WHERE PRIVILEGE IN ('SELECT ANY TABLE', "
                  "'SELECT ANY DICTIONARY', 'DEBUG CONNECT SESSION')"),
            (Table{{"3"}}));
  EXPECT_EQ(Query(hr->Connection(), "SELECT USERNAME FROM \"SYS.ALL_USERS\" ORDER BY 1"),
            (Table{{"AUDITOR"}, {"HR"}, {"SCOTT"}, {"SYS"}, {"SYSTEM"}}))
      << "PUBLIC is no user";
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT USERNAME, ACCOUNT_STATUS, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE FROM "
                  "\"SYS.USER_USERS\""),
            (Table{{"HR", "OPEN", "USERS", "TEMP"}}));
  // The status is put together from two flags: both set give EXPIRED & LOCKED, password_expired
  // alone gives EXPIRED, neither gives OPEN. HR's session is already open at this point and must
  // still see the new values.
  Catalog(
      "UPDATE ldb_users SET locked = 1, password_expired = 1 WHERE username = 'AUDITOR';"
      "UPDATE ldb_users SET password_expired = 1 WHERE username = 'SCOTT'");
  // PASSWORD has to stay NULL even in the DBA_ view.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT USERNAME, ACCOUNT_STATUS, PASSWORD FROM \"SYS.DBA_USERS\" "
                  "WHERE USERNAME IN ('AUDITOR', 'SCOTT', 'HR') ORDER BY 1"),
            (Table{{"AUDITOR", "EXPIRED & LOCKED", kN}, {"HR", "OPEN", kN}, {"SCOTT", "EXPIRED", kN}}));
  // Other tests log on as AUDITOR and SCOTT to the same database, so both accounts must be open
  // again.
  Catalog("UPDATE ldb_users SET locked = 0, password_expired = 0 WHERE username IN ('AUDITOR', 'SCOTT')");
}

TEST_F(DictionaryTest, TablespacesAndDatabaseProperties) {
  auto hr = Hr();
  // INDX, which the fixture names for BONUS and COUNTRY_UPPER_IX, has to be listed beside the
  // others. Without an ORDER BY, the rows must also keep this order.
  EXPECT_EQ(Query(hr->Connection(), "SELECT TABLESPACE_NAME, STATUS, CONTENTS FROM \"SYS.USER_TABLESPACES\""),
            (Table{{"SYSTEM", "ONLINE", "PERMANENT"},
                   {"SYSAUX", "ONLINE", "PERMANENT"},
                   {"USERS", "ONLINE", "PERMANENT"},
                   {"TEMP", "ONLINE", "TEMPORARY"},
                   {"INDX", "ONLINE", "PERMANENT"}}));
  // The names are not selected, only the values, and sorting by value puts TEMP before USERS.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT PROPERTY_VALUE FROM \"SYS.DATABASE_PROPERTIES\" WHERE PROPERTY_NAME IN "
                  "('DEFAULT_PERMANENT_TABLESPACE', 'DEFAULT_TEMP_TABLESPACE') ORDER BY 1"),
            (Table{{"TEMP"}, {"USERS"}}));
}

// Unit rows are written straight into the catalog tables, so the views are tested without
// compiling any PL/SQL.
TEST_F(DictionaryTest, PlsqlViewsReadTheUnitCatalog) {
  auto hr = Hr();
  // The SYS packages' arguments and subprograms are everybody's; HR has none of its own yet.
  for (const char* view : {"ALL_SOURCE", "ALL_ERRORS", "USER_ARGUMENTS", "USER_PROCEDURES", "ALL_TRIGGERS",
                           "USER_TYPES", "USER_COLL_TYPES"})
    // SYS.STANDARD's built-in functions are there from the start; nothing else is.
    EXPECT_TRUE(Query(hr->Connection(), std::string("SELECT * FROM \"SYS.") + view + "\"" +
                                            (std::string(view) == "ALL_ARGUMENTS" ? " WHERE OWNER <> 'SYS'" : ""))
                    .empty())
        << view;
  // PAY is a package with one function, RAISE: the unnamed argument at position 0 is its return
  // value and P_ID its first parameter. The single row of ADD_JOB has neither name nor data type
  // and stands for a procedure without arguments. The first source line carries its newline, the
  // last one has none.
  Catalog(
      "INSERT INTO ldb_objects(object_id, owner, object_name, object_type, namespace, created, last_ddl_time) "
      "VALUES (6001, 'HR', 'PAY', 'PACKAGE', 1, '2026-01-01 00:00:00', '2026-01-01 00:00:00'),"
      "       (6002, 'HR', 'ADD_JOB', 'PROCEDURE', 1, '2026-01-01 00:00:00', '2026-01-01 00:00:00');"
      "INSERT INTO ldb_source(object_id, line, text) VALUES (6001, 1, 'PACKAGE pay IS' || char(10)),"
      "       (6001, 2, 'END;');"
      "INSERT INTO ldb_arguments(object_id, subprogram_id, sequence, object_name, argument_name, position, "
      "data_type, in_out) VALUES (6001, 1, 1, 'RAISE', NULL, 0, 'NUMBER', 'OUT'),"
      "       (6001, 1, 2, 'RAISE', 'P_ID', 1, 'NUMBER', 'IN'),"
      "       (6002, 1, 0, 'ADD_JOB', NULL, 1, NULL, 'IN');");
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT OWNER, NAME, TYPE, LINE, TEXT FROM \"SYS.ALL_SOURCE\" WHERE OWNER = 'HR' ORDER BY LINE"),
            (Table{{"HR", "PAY", "PACKAGE", "1", "PACKAGE pay IS\n"}, {"HR", "PAY", "PACKAGE", "2", "END;"}}));
  // For a packaged subprogram PACKAGE_NAME is the unit and OBJECT_NAME the subprogram, so object
  // 6001 gives PAY and RAISE. A standalone procedure such as 6002 has NULL for the package and its
  // own name as OBJECT_NAME.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT PACKAGE_NAME, OBJECT_NAME, ARGUMENT_NAME, POSITION, SEQUENCE, DATA_LEVEL, IN_OUT "
                  "FROM \"SYS.USER_ARGUMENTS\" ORDER BY OBJECT_ID, SEQUENCE"),
            (Table{{"PAY", "RAISE", kN, "0", "1", "0", "OUT"},
                   {"PAY", "RAISE", "P_ID", "1", "2", "0", "IN"},
                   {kN, "ADD_JOB", kN, "1", "0", "0", "IN"}}));
  // Object ids above 6000 belong to this test; the fixture's end at 5010 and so stay in place.
  Catalog("DELETE FROM ldb_arguments; DELETE FROM ldb_source; DELETE FROM ldb_objects WHERE object_id > 6000");
}

// The contract with the SQL layer: every SYS object with a SQLite relation has exactly the
// columns its catalog rows declare, in order.
TEST_F(DictionaryTest, CatalogColumnsMatchEveryDictionaryRelation) {
  auto system = System();
  sqlite3* db = system->Connection();
  // The loops below use the columns by index: 0 is the id, 1 the catalog name, 2 the SQLite
  // relation. Objects without a storage_name have no relation to compare and are left out.
  const Table objects = Query(db,
                              "SELECT object_id, object_name, storage_name FROM ldb_objects "
                              "WHERE owner = 'SYS' AND storage_name IS NOT NULL ORDER BY 1");
  // With an empty or half-filled catalog the loops would check little or nothing and still pass,
  // so the test stops here.
  ASSERT_GT(objects.size(), 100u);
  for (const Row& object : objects) {
    const Table declared =
        Query(db, "SELECT column_name FROM ldb_columns WHERE object_id = " + object[0] + " ORDER BY column_id");
    const Table actual = Query(db, "SELECT name FROM pragma_table_info(" + std::string("'") + object[2] + "')");
    // A relation that is missing and also has no declared columns would otherwise compare as two
    // equal empty lists.
    EXPECT_FALSE(actual.empty()) << object[1];
    // The lists are compared position by position, so two swapped columns fail as surely as a
    // missing one.
    EXPECT_EQ(declared, actual) << object[1];
    EXPECT_EQ(object[2], "SYS." + object[1]);
  }
  // Every column of every dictionary relation reads without error.
  for (const Row& object : objects) EXPECT_NO_THROW(Query(db, "SELECT * FROM \"" + object[2] + "\"")) << object[1];
}

TEST_F(DictionaryTest, EveryViewHasItsSynonymAndOnlyPublicViewsAreGranted) {
  auto system = System();
  // This counts views that lack a synonym, so 0 is the pass. A V_$ name drops its underscore:
  // V_$VERSION becomes V$ plus the text from character 4, VERSION, which gives V$VERSION. The
  // escape makes the underscore literal; in a plain LIKE it would match any character.
  EXPECT_EQ(Query(system->Connection(),
                  "SELECT count(*) FROM ldb_objects v WHERE v.owner = 'SYS' AND v.object_type = 'VIEW' AND NOT "
                  "EXISTS (SELECT 1 FROM ldb_objects s JOIN ldb_synonyms y ON y.object_id = s.object_id WHERE "
                  "s.owner = 'PUBLIC' AND y.table_owner = 'SYS' AND y.table_name = v.object_name AND "
                  "s.object_name = CASE WHEN v.object_name LIKE 'V\\_$%' ESCAPE '\\' THEN 'V$' || "
                  "substr(v.object_name, 4) ELSE v.object_name END)"),
            (Table{{"0"}}));
  // Selecting the names rather than a count makes a failure show which views were granted to
  // PUBLIC by mistake.
  EXPECT_EQ(Query(system->Connection(),
                  "SELECT o.object_name FROM ldb_objects o JOIN ldb_tab_privs p ON p.object_id = o.object_id "
                  "WHERE o.owner = 'SYS' AND p.grantee = 'PUBLIC' AND (o.object_name LIKE 'DBA%' OR "
                  "o.object_name LIKE 'V\\_$%' ESCAPE '\\')"),
            Table{});
  // The PUBLIC synonyms of the same names have ids of their own, and the join keeps only objects
  // that have a grant. One row per name therefore means a single SELECT grant for each.
  EXPECT_EQ(Query(system->Connection(),
                  "SELECT o.object_name, p.privilege FROM ldb_objects o JOIN ldb_tab_privs p ON p.object_id = "
                  "o.object_id WHERE o.object_name IN ('ALL_TABLES', 'USER_TABLES', 'DUAL') ORDER BY 1"),
            (Table{{"ALL_TABLES", "SELECT"}, {"DUAL", "SELECT"}, {"USER_TABLES", "SELECT"}}));
  // Rows are sorted by view name, and ALL_TABLES comes before ALL_TAB_COLUMNS because L is below
  // _. That puts the VARCHAR2 row for OWNER second, among the LONG columns with length 0 and no
  // char_used.
  EXPECT_EQ(
      Query(system->Connection(),
            "SELECT data_type, data_length, char_used FROM ldb_columns c JOIN ldb_objects o ON o.object_id = "
            "c.object_id WHERE o.owner = 'SYS' AND (o.object_name, c.column_name) IN (VALUES "
            "('ALL_CONSTRAINTS', 'SEARCH_CONDITION'), ('ALL_VIEWS', 'TEXT'), ('ALL_TAB_COLUMNS', "
            "'DATA_DEFAULT'), ('ALL_TRIGGERS', 'TRIGGER_BODY'), ('ALL_TABLES', 'OWNER')) ORDER BY o.object_name"),
      (Table{{"LONG", "0", kN}, {"VARCHAR2", "30", "B"}, {"LONG", "0", kN}, {"LONG", "0", kN}, {"LONG", "0", kN}}));
}

// A second row in DUAL would make each SELECT from it return twice, so a repeated EnsureDual must
// add neither a row nor a catalog entry.
TEST_F(DictionaryTest, DualHasOneRowWhoeverCreatesIt) {
  std::unique_ptr<SqliteConnection> db = OpenDatabase(target_.file, 5000);
  db->Exec("BEGIN IMMEDIATE");
  EnsureDual(db->Handle());
  EnsureDual(db->Handle());
  db->Exec("COMMIT");
  EXPECT_EQ(Query(db->Handle(), "SELECT DUMMY FROM \"SYS.DUAL\""), (Table{{"X"}}));
  // Two entries are right: the SYS table and the PUBLIC synonym on it.
  EXPECT_EQ(Query(db->Handle(), "SELECT count(*) FROM ldb_objects WHERE object_name = 'DUAL'"), (Table{{"2"}}));
}

TEST(DictionaryColumnTypes, CatalogColumnsTakeTheDictionaryForm) {
  struct Case {
    const char* type;
    const char* dataType;
    int64_t length;
    // An empty optional stands for a NULL in the catalog, which is not the same as 0: NUMBER has
    // no scale, NUMBER(38) has scale 0.
    std::optional<int64_t> precision, scale;
    bool nullable;
    int64_t charLength;
    std::optional<std::string> charUsed;
  };
  // NOT NULL is taken off the type and shows only as nullable being false. Both NUMBER forms are
  // 22 bytes long, whatever their precision. Of these types only VARCHAR2 fills the character
  // fields: a length of 30 gives 30 characters counted in B.
  const Case cases[] = {
      {"VARCHAR2(30) NOT NULL", "VARCHAR2", 30, {}, {}, false, 30, "B"},
      {"NUMBER", "NUMBER", 22, {}, {}, true, 0, {}},
      {"NUMBER(38)", "NUMBER", 22, 38, 0, true, 0, {}},
      {"DATE NOT NULL", "DATE", 7, {}, {}, false, 0, {}},
      {"LONG", "LONG", 0, {}, {}, true, 0, {}},
      {"CLOB", "CLOB", 4000, {}, {}, true, 0, {}},
      {"RAW(16)", "RAW", 16, {}, {}, true, 0, {}},
  };
  for (const Case& c : cases) {
    const dictionary::CatalogColumn column = dictionary::ParseCatalogColumn("C", c.type);
    EXPECT_EQ(column.dataType, c.dataType) << c.type;
    EXPECT_EQ(column.dataLength, c.length) << c.type;
    EXPECT_EQ(column.precision, c.precision) << c.type;
    EXPECT_EQ(column.scale, c.scale) << c.type;
    EXPECT_EQ(column.nullable, c.nullable) << c.type;
    EXPECT_EQ(column.charLength, c.charLength) << c.type;
    EXPECT_EQ(column.charUsed, c.charUsed) << c.type;
  }
  // An unknown type must raise an exception, so a misspelt one cannot pass as a column of some
  // default type.
  EXPECT_THROW(dictionary::ParseCatalogColumn("C", "SOMETHING"), std::invalid_argument);
}

// A database made before the dictionary existed gets it the first time it is opened.
TEST(DictionaryUpgrade, OpeningAnOlderDatabaseInstallsTheDictionary) {
  // The test strips its database down, so it uses one of its own and leaves DICTIONARY whole for
  // the others.
  const ConnectTarget target = EnsureDatabase("OLDFORMAT");
  {
    // This connection closes at the end of the block, so the next open starts from the stripped
    // file.
    std::unique_ptr<SqliteConnection> db = OpenDatabase(target.file, 5000);
    db->Exec("BEGIN IMMEDIATE");
    // Query reads the full list before the loop body runs, so no SELECT is still open on
    // sqlite_master while objects are dropped. The names contain a dot, hence the quoting, and
    // DROP needs the word that fits the kind of object.
    for (const Row& view : Query(db->Handle(),
                                 "SELECT name, type FROM sqlite_master WHERE name LIKE 'SYS.%' OR "
                                 "(type = 'view' AND name LIKE 'ldb%')"))
      db->Exec("DROP " + std::string(view[1] == "view" ? "VIEW " : "TABLE ") + QuoteSqliteIdentifier(view[0]));
    // Tables, account columns, a trigger and a privilege are taken away and the file is marked as
    // format 1. The COMMIT at the very end closes the transaction begun above; without it SQLite
    // would undo the stripping when the connection closes.
    db->Exec(
        "DROP TABLE ldb_source; DROP TABLE ldb_errors; DROP TABLE ldb_arguments; DROP TABLE ldb_procedures;"
        "DROP TABLE ldb_triggers; DROP TABLE ldb_types;"
        "DELETE FROM ldb_columns WHERE object_id IN (SELECT object_id FROM ldb_objects WHERE owner IN ('SYS', "
        "'PUBLIC'));"
        "DELETE FROM ldb_synonyms; DELETE FROM ldb_views; DELETE FROM ldb_tab_privs; DELETE FROM ldb_tables;"
        "DELETE FROM ldb_objects; UPDATE ldb_database SET value = '1' WHERE name = 'FORMAT';"
        "DELETE FROM ldb_sys_privs WHERE privilege = 'ADMINISTER DATABASE TRIGGER';"
        "DROP TABLE ldb_profiles; UPDATE ldb_users SET expiry_date = NULL; ALTER TABLE ldb_users DROP COLUMN grace; "
        "ALTER TABLE ldb_users DROP COLUMN failed_logins; ALTER TABLE ldb_users DROP COLUMN password_time; "
        "DROP TRIGGER ldb_users_forget_passwords; DROP TABLE ldb_password_history; COMMIT");
  }
  // The first open does the upgrade and its connection is dropped at once. The second must find
  // the result stored in the file and open it without trouble.
  OpenDatabase(target.file, 5000);
  std::unique_ptr<SqliteConnection> db = OpenDatabase(target.file, 5000);
  EXPECT_EQ(Query(db->Handle(), "SELECT value FROM ldb_database WHERE name = 'FORMAT'"), (Table{{"8"}}));
  // The privilege was deleted above, so a single DBA row shows that it was granted again, and only
  // once.
  EXPECT_EQ(Query(db->Handle(), "SELECT grantee FROM ldb_sys_privs WHERE privilege = 'ADMINISTER DATABASE TRIGGER'"),
            (Table{{"DBA"}}));
  EXPECT_EQ(Query(db->Handle(), "SELECT DUMMY FROM \"SYS.DUAL\""), (Table{{"X"}}));
  EXPECT_EQ(Query(db->Handle(),
                  "SELECT count(*) > 100 FROM ldb_objects WHERE owner = 'SYS' AND object_type = "
                  "'VIEW'"),
            (Table{{"1"}}));
  // The user rows were kept while their columns were dropped, so this logon runs on an account
  // older than the upgrade.
  auto system = LogonSystem(target);
  EXPECT_EQ(Query(system->Connection(), "SELECT count(*) FROM \"SYS.ALL_SOURCE\""), (Table{{"0"}}));
  // An account that was there before must come out open, with no expiry date and on the DEFAULT
  // profile. The unlimited password life time checked next fits that.
  EXPECT_EQ(Query(system->Connection(),
                  "SELECT ACCOUNT_STATUS, EXPIRY_DATE, PROFILE FROM \"SYS.DBA_USERS\" "
                  "WHERE USERNAME = 'SYSTEM'"),
            (Table{{"OPEN", "<null>", "DEFAULT"}}));
  EXPECT_EQ(Query(system->Connection(),
                  "SELECT \"LIMIT\" FROM \"SYS.DBA_PROFILES\" WHERE PROFILE = 'DEFAULT' "
                  "AND RESOURCE_NAME = 'PASSWORD_LIFE_TIME'"),
            (Table{{"UNLIMITED"}}));
}

}  // namespace

namespace {

// The version is a property of the database: the banner OCI reports and V$VERSION follow it.
TEST_F(DictionaryTest, OciBannerIsTheFirstVersionRow) {
  // The version is changed before the environment and the connection exist, so both the OCI call
  // and the views meet a database that already has it.
  Catalog("UPDATE ldb_database SET value = '10.2.0.4.0' WHERE name = 'VERSION'");
  oci::EngineConfig config;
  config.sessionOptions = TestSessionOptions();
  OCIEnv* env = oci::CreateEnvironment(config);
  {
    // The inner block ends the connection before the environment it was made from is freed.
    OciConnection connection(env, "DICTIONARY", "HR", "Hr-pass-1");
    // ASSERT_ is used because the calls below need a working service and error handle.
    ASSERT_EQ(connection.status(), OCI_SUCCESS) << connection.failure().text;
    OraText banner[128];
    ASSERT_EQ(OCIServerVersion(connection.svc(), connection.err(), banner, sizeof banner, OCI_HTYPE_SVCCTX),
              OCI_SUCCESS);
    // LIMIT 1 takes whatever row the view yields first, so the product's own banner has to stay
    // ahead of the component rows.
    EXPECT_EQ(reinterpret_cast<char*>(banner), connection.Scalar("SELECT BANNER FROM \"SYS.V_$VERSION\" LIMIT 1"));
    EXPECT_EQ(connection.Scalar("SELECT VERSION FROM \"SYS.PRODUCT_COMPONENT_VERSION\" LIMIT 1"), "10.2.0.4.0");
  }
  OCIHandleFree(env, OCI_HTYPE_ENV);
  // VersionViewsAgreeWithTheBanner compares the same database with kServerVersion, so the value
  // has to be put back.
  Catalog("UPDATE ldb_database SET value = '" + std::string(kServerVersion) + "' WHERE name = 'VERSION'");
}

}  // namespace
