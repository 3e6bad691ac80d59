// The ALL_/USER_/DBA_ views over the schema-object catalog, read with plain SQLite SQL.
#include "tests/localdb/DictionaryFixture.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// HR reaches COUNTRIES and REGIONS by ownership, BONUS by the fixture's SELECT grant, and the two
// SYS tables without a grant from the fixture. COUNTRIES is stored with a NULL tablespace and must
// come out as USERS, while the temporary PLAN_TABLE$ keeps its NULL.
TEST_F(DictionaryTest, AllTablesShowsOwnGrantedAndPublicTablesOnly) {
  auto hr = Hr();
  // LAST_ANALYZED is reduced to a 0 or 1 flag because its value moves with the clock; only
  // PLAN_TABLE$ has one here. The ORDER BY matters, since two Tables are equal only when their
  // rows come in the same order.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT OWNER, TABLE_NAME, TABLESPACE_NAME, STATUS, TEMPORARY, PARTITIONED, NESTED, SECONDARY, "
                  "DROPPED, LAST_ANALYZED IS NOT NULL FROM \"SYS.ALL_TABLES\" ORDER BY OWNER, TABLE_NAME"),
            (Table{{"HR", "COUNTRIES", "USERS", "VALID", "N", "NO", "NO", "N", "NO", "0"},
                   {"HR", "REGIONS", "USERS", "VALID", "N", "NO", "NO", "N", "NO", "0"},
                   {"SCOTT", "BONUS", "INDX", "VALID", "N", "NO", "NO", "N", "NO", "0"},
                   {"SYS", "DUAL", "SYSTEM", "VALID", "N", "NO", "NO", "N", "NO", "0"},
                   {"SYS", "PLAN_TABLE$", kN, "VALID", "Y", "NO", "NO", "N", "NO", "1"}}))
      << "SCOTT.SECRET is neither HR's nor granted";
  // The dictionary statistics age the programs compute.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT julianday('now', 'localtime') - julianday(max(LAST_ANALYZED)) BETWEEN 0 AND 1 "
                  "FROM \"SYS.ALL_TABLES\" WHERE OWNER = 'SYS' AND TABLE_NAME LIKE '%$'"),
            (Table{{"1"}}));
}

// What USER_ and ALL_ views return depends on who is reading, so the cases differ in user as well
// as query. AUDITOR owns nothing and still sees SECRET through SELECT ANY TABLE; SCOTT has no
// grant on HR's tables and must get an empty list. DBA_TABLES lists SECRET even to HR.
TEST_F(DictionaryTest, ViewFamiliesFilterOnTheirReader) {
  struct Case {
    const char* user;
    const char* password;
    const char* query;
    Table expected;
  };
  // Expected rows follow SQLite's byte order, in which an underscore comes after the capital
  // letters. REGIONS and REGIONS_SEQ therefore precede REGION_NAMES, because S (0x53) is below _
  // (0x5F); rows added here have to keep to that.
  const Case cases[] = {
      {"HR", "Hr-pass-1", "SELECT TABLE_NAME FROM \"SYS.USER_TABLES\" ORDER BY 1", {{"COUNTRIES"}, {"REGIONS"}}},
      {"SCOTT", "Scott-pass-1", "SELECT TABLE_NAME FROM \"SYS.USER_TABLES\" ORDER BY 1", {{"BONUS"}, {"SECRET"}}},
      {"HR",
       "Hr-pass-1",
       "SELECT OWNER, TABLE_NAME FROM \"SYS.DBA_TABLES\" WHERE OWNER = 'SCOTT' ORDER BY 2",
       {{"SCOTT", "BONUS"}, {"SCOTT", "SECRET"}}},
      {"AUDITOR",
       "Auditor-pass-1",
       "SELECT OWNER, TABLE_NAME FROM \"SYS.ALL_TABLES\" WHERE OWNER = 'SCOTT' ORDER BY 2",
       {{"SCOTT", "BONUS"}, {"SCOTT", "SECRET"}}},
      {"SCOTT", "Scott-pass-1", "SELECT OWNER, TABLE_NAME FROM \"SYS.ALL_TABLES\" WHERE OWNER = 'HR'", {}},
      {"HR",
       "Hr-pass-1",
       "SELECT OWNER, OBJECT_NAME, OBJECT_TYPE FROM \"SYS.ALL_OBJECTS\" WHERE OWNER IN "
       "('HR', 'SCOTT') OR (OWNER = 'PUBLIC' AND OBJECT_NAME = 'BONUS') ORDER BY 1, 2",
       {{"HR", "COUNTRIES", "TABLE"},
        {"HR", "COUNTRY_UPPER_IX", "INDEX"},
        {"HR", "REG", "SYNONYM"},
        {"HR", "REGIONS", "TABLE"},
        {"HR", "REGIONS_SEQ", "SEQUENCE"},
        {"HR", "REGION_NAMES", "VIEW"},
        {"HR", "REG_ID_PK", "INDEX"},
        {"PUBLIC", "BONUS", "SYNONYM"},
        {"SCOTT", "BONUS", "TABLE"}}},
  };
  // Each session lasts for one iteration, so no case can inherit session state from the one
  // before. The message names user and query, which tells the failing case apart.
  for (const Case& c : cases) {
    auto session = Logon(c.user, c.password);
    EXPECT_EQ(Query(session->Connection(), c.query), c.expected) << c.user << ": " << c.query;
  }
}

// The privilege is reached in two steps: SCOTT holds AUDIT_ALL, AUDIT_ALL holds AUDIT_READ, and
// only AUDIT_READ has SELECT on object 5006, HR.REGION_NAMES. A view that looked just at directly
// granted roles would miss it.
TEST_F(DictionaryTest, GrantsThroughNestedRolesMakeObjectsVisible) {
  // These rows are committed before SCOTT logs on, so the test does not depend on whether roles
  // are read at logon or at each query.
  Catalog(
      "INSERT INTO ldb_roles(role) VALUES ('AUDIT_READ'), ('AUDIT_ALL');"
      "INSERT INTO ldb_role_privs(grantee, granted_role) VALUES ('AUDIT_ALL', 'AUDIT_READ'), ('SCOTT', 'AUDIT_ALL');"
      "INSERT INTO ldb_tab_privs(grantee, object_id, privilege, grantor) VALUES ('AUDIT_READ', 5006, 'SELECT', 'HR');");
  auto scott = Logon("SCOTT", "Scott-pass-1");
  EXPECT_EQ(Query(scott->Connection(), "SELECT OWNER, OBJECT_NAME FROM \"SYS.ALL_OBJECTS\" WHERE OWNER = 'HR'"),
            (Table{{"HR", "REGION_NAMES"}}));
  // AUDIT_READ must be listed although it was granted to AUDIT_ALL and not to SCOTT; CONNECT comes
  // from the suite's setup.
  EXPECT_EQ(Query(scott->Connection(), "SELECT ROLE FROM \"SYS.SESSION_ROLES\" ORDER BY 1"),
            (Table{{"AUDIT_ALL"}, {"AUDIT_READ"}, {"CONNECT"}}));
  // GRANTEE stays the role that holds the privilege, not the user who receives it through the
  // chain. The filter keeps grants on SYS objects out of the comparison.
  EXPECT_EQ(Query(scott->Connection(),
                  "SELECT GRANTEE, OWNER, TABLE_NAME, GRANTOR, PRIVILEGE FROM \"SYS.ALL_TAB_PRIVS_RECD\" "
                  "WHERE OWNER <> 'SYS'"),
            (Table{{"AUDIT_READ", "HR", "REGION_NAMES", "HR", "SELECT"}}));
  // The database outlives the test, so the added rows have to go. The condition on granted_role
  // matters: without it SCOTT's CONNECT grant would be deleted as well.
  Catalog(
      "DELETE FROM ldb_tab_privs WHERE grantee = 'AUDIT_READ'; DELETE FROM ldb_role_privs WHERE grantee IN "
      "('AUDIT_ALL', 'SCOTT') AND granted_role LIKE 'AUDIT%'; DELETE FROM ldb_roles WHERE role LIKE 'AUDIT%';");
}

// Constraints, their columns and synonyms are visible exactly when their table (or the synonym
// itself) is: own, granted directly or to PUBLIC, or everything with SELECT ANY TABLE.
TEST_F(DictionaryTest, ConstraintsAndSynonymsFollowTheVisibilityOfTheirObject) {
  // This opens COUNTRIES (5002) to everybody but leaves REGIONS (5001) closed, so SCOTT must see
  // three of HR's five constraints.
  Catalog("INSERT INTO ldb_tab_privs(grantee, object_id, privilege, grantor) VALUES ('PUBLIC', 5002, 'SELECT', 'HR');");
  struct Case {
    const char* user;
    const char* password;
    const char* query;
    Table expected;
  };
  // SCOTT and AUDITOR run the same text, so a difference in the rows comes from the reader alone.
  const char* constraintsOfHr =
      "SELECT OWNER, CONSTRAINT_NAME, TABLE_NAME FROM \"SYS.ALL_CONSTRAINTS\" WHERE OWNER = 'HR' ORDER BY 2";
  // SECRET_CK is the only constraint on SCOTT's tables. BONUS, the one HR may read, has none, so
  // HR must get no rows.
  const char* consColumnsOfScott =
      "SELECT OWNER, CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME FROM \"SYS.ALL_CONS_COLUMNS\" WHERE OWNER = 'SCOTT'";
  // REG is HR's private synonym and must not reach SCOTT, while PUBLIC.BONUS must reach both.
  // PUBLIC is narrowed to one name because it also owns the synonyms of the dictionary views.
  const char* synonymsOfHrAndScott =
      "SELECT OWNER, SYNONYM_NAME FROM \"SYS.ALL_SYNONYMS\" WHERE OWNER IN ('HR', 'SCOTT') "
      "OR (OWNER = 'PUBLIC' AND SYNONYM_NAME = 'BONUS') ORDER BY 1, 2";
  // COUNTRY_NAME_UK sorts before COUNTR_REG_FK because their seventh characters are Y (0x59) and _
  // (0x5F).
  const Case cases[] = {
      {"SCOTT",
       "Scott-pass-1",
       constraintsOfHr,
       {{"HR", "COUNTRY_NAME_UK", "COUNTRIES"},
        {"HR", "COUNTR_REG_FK", "COUNTRIES"},
        {"HR", "SYS_C0011", "COUNTRIES"}}},
      {"AUDITOR",
       "Auditor-pass-1",
       constraintsOfHr,
       {{"HR", "COUNTRY_NAME_UK", "COUNTRIES"},
        {"HR", "COUNTR_REG_FK", "COUNTRIES"},
        {"HR", "REGION_ID_NN", "REGIONS"},
        {"HR", "REG_ID_PK", "REGIONS"},
        {"HR", "SYS_C0011", "COUNTRIES"}}},
      {"SCOTT", "Scott-pass-1", consColumnsOfScott, {{"SCOTT", "SECRET_CK", "SECRET", "X"}}},
      {"HR", "Hr-pass-1", consColumnsOfScott, {}},
      {"AUDITOR", "Auditor-pass-1", consColumnsOfScott, {{"SCOTT", "SECRET_CK", "SECRET", "X"}}},
      {"HR", "Hr-pass-1", synonymsOfHrAndScott, {{"HR", "REG"}, {"PUBLIC", "BONUS"}}},
      {"SCOTT", "Scott-pass-1", synonymsOfHrAndScott, {{"PUBLIC", "BONUS"}}},
  };
  for (const Case& c : cases) {
    auto session = Logon(c.user, c.password);
    EXPECT_EQ(Query(session->Connection(), c.query), c.expected) << c.user << ": " << c.query;
  }
  // Left in place, this grant would show COUNTRIES to SCOTT in SYS.ALL_TABLES, where
  // ViewFamiliesFilterOnTheirReader expects no HR table. The checks above are EXPECT_ and not
  // ASSERT_, so a mismatch still lets the run reach this line.
  Catalog("DELETE FROM ldb_tab_privs WHERE grantee = 'PUBLIC' AND object_id = 5002;");
}

// COUNTRY_NAME holds 40 characters in 160 bytes, so CHAR_LENGTH gives 40 while DATA_LENGTH and
// CHAR_COL_DECL_LENGTH give 160. The number and date columns report a CHAR_LENGTH of 0 and no
// character set. DEFAULT_LENGTH counts the default's source text: 'none' with its quotes is 6,
// SYSDATE is 7.
TEST_F(DictionaryTest, TabColumnsFollowTheServerConventions) {
  auto hr = Hr();
  // Four rows come back although the fixture gives COUNTRIES five columns: ALL_TAB_COLUMNS leaves
  // out the hidden SYS_NC00005$.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT COLUMN_ID, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE, "
                  "CHAR_LENGTH, CHAR_USED, CHAR_COL_DECL_LENGTH, CHARACTER_SET_NAME, DATA_DEFAULT, DEFAULT_LENGTH "
                  "FROM \"SYS.ALL_TAB_COLUMNS\" WHERE OWNER = 'HR' AND TABLE_NAME = 'COUNTRIES' ORDER BY COLUMN_ID"),
            (Table{{"1", "COUNTRY_ID", "CHAR", "2", kN, kN, "N", "2", "B", "2", "CHAR_CS", kN, kN},
                   {"2", "COUNTRY_NAME", "VARCHAR2", "160", kN, kN, "Y", "40", "C", "160", "CHAR_CS", "'none'", "6"},
                   {"3", "REGION_ID", "NUMBER", "22", "8", "2", "Y", "0", kN, kN, kN, kN, kN},
                   {"4", "UPDATED", "DATE", "7", kN, kN, "Y", "0", kN, kN, kN, "SYSDATE", "7"}}));
  // ALL_TAB_COLS does list the hidden column, but without a COLUMN_ID; its stored number 5 appears
  // as INTERNAL_COLUMN_ID instead.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT COLUMN_NAME, COLUMN_ID, HIDDEN_COLUMN, INTERNAL_COLUMN_ID FROM \"SYS.ALL_TAB_COLS\" "
                  "WHERE OWNER = 'HR' AND TABLE_NAME = 'COUNTRIES' AND COLUMN_NAME LIKE 'SYS%'"),
            (Table{{"SYS_NC00005$", kN, "YES", "5"}}));
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT TABLE_NAME, COLUMN_ID, COLUMN_NAME FROM \"SYS.USER_TAB_COLUMNS\" "
                  "WHERE TABLE_NAME = 'REGION_NAMES'"),
            (Table{{"REGION_NAMES", "1", "REGION_NAME"}}))
      << "views have their columns too";
}

// The type decides which fields are filled: R_OWNER, R_CONSTRAINT_NAME and DELETE_RULE for the
// foreign key, SEARCH_CONDITION for the checks, INDEX_NAME for the primary and unique keys. NOT
// NULL is kept as a check constraint of type C. DEFERRABLE and DEFERRED are SQLite keywords, hence
// the quotes.
TEST_F(DictionaryTest, ConstraintsAndTheirColumns) {
  auto hr = Hr();
  EXPECT_EQ(
      Query(hr->Connection(),
            "SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, SEARCH_CONDITION, R_OWNER, "
            "R_CONSTRAINT_NAME, DELETE_RULE, STATUS, \"DEFERRABLE\", \"DEFERRED\", VALIDATED, GENERATED, INDEX_NAME "
            "FROM \"SYS.USER_CONSTRAINTS\" ORDER BY TABLE_NAME, CONSTRAINT_TYPE, CONSTRAINT_NAME"),
      (Table{{"SYS_C0011", "C", "COUNTRIES", "region_id > 0", kN, kN, kN, "DISABLED", "NOT DEFERRABLE", "IMMEDIATE",
              "NOT VALIDATED", "GENERATED NAME", kN},
             {"COUNTR_REG_FK", "R", "COUNTRIES", kN, "HR", "REG_ID_PK", "SET NULL", "ENABLED", "NOT DEFERRABLE",
              "IMMEDIATE", "VALIDATED", "USER NAME", kN},
             {"COUNTRY_NAME_UK", "U", "COUNTRIES", kN, kN, kN, kN, "ENABLED", "NOT DEFERRABLE", "IMMEDIATE",
              "VALIDATED", "USER NAME", "COUNTRY_UPPER_IX"},
             {"REGION_ID_NN", "C", "REGIONS", "\"REGION_ID\" IS NOT NULL", kN, kN, kN, "ENABLED", "NOT DEFERRABLE",
              "IMMEDIATE", "VALIDATED", "USER NAME", kN},
             {"REG_ID_PK", "P", "REGIONS", kN, kN, kN, kN, "ENABLED", "NOT DEFERRABLE", "IMMEDIATE", "VALIDATED",
              "USER NAME", "REG_ID_PK"}}));
  // The fixture stores position 7 for SYS_C0011, and the view must still report NULL for it. The
  // two columns of COUNTRY_NAME_UK are stored in reverse, 2 before 1, so the order shown has to
  // come from POSITION.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME, POSITION FROM \"SYS.ALL_CONS_COLUMNS\" "
                  "WHERE OWNER = 'HR' ORDER BY CONSTRAINT_NAME, POSITION"),
            (Table{{"COUNTRY_NAME_UK", "COUNTRIES", "COUNTRY_ID", "1"},
                   {"COUNTRY_NAME_UK", "COUNTRIES", "COUNTRY_NAME", "2"},
                   {"COUNTR_REG_FK", "COUNTRIES", "REGION_ID", "1"},
                   {"REGION_ID_NN", "REGIONS", "REGION_ID", kN},
                   {"REG_ID_PK", "REGIONS", "REGION_ID", "1"},
                   {"SYS_C0011", "COUNTRIES", "REGION_ID", kN}}))
      << "check constraints have no position";
  // The referenced key of a foreign key, as the programs join it.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT PK.TABLE_NAME FROM \"SYS.ALL_CONSTRAINTS\" FK, \"SYS.ALL_CONSTRAINTS\" PK "
                  "WHERE FK.OWNER = 'HR' AND FK.CONSTRAINT_NAME = 'COUNTR_REG_FK' AND FK.CONSTRAINT_TYPE = 'R' "
                  "AND PK.OWNER = FK.R_OWNER AND PK.CONSTRAINT_NAME = FK.R_CONSTRAINT_NAME "
                  "AND PK.CONSTRAINT_TYPE IN ('P', 'U')"),
            (Table{{"REGIONS"}}));
  EXPECT_TRUE(Query(hr->Connection(), "SELECT * FROM \"SYS.ALL_CONSTRAINTS\" WHERE OWNER = 'SCOTT'").empty());
}

TEST_F(DictionaryTest, IndexesColumnsAndExpressions) {
  auto hr = Hr();
  // REG_ID_PK is stored without a tablespace and must come out as USERS. FUNCIDX_STATUS is filled
  // only for the function-based index.
  EXPECT_EQ(
      Query(hr->Connection(),
            "SELECT INDEX_NAME, INDEX_TYPE, TABLE_OWNER, TABLE_NAME, UNIQUENESS, TABLESPACE_NAME, STATUS, "
            "FUNCIDX_STATUS FROM \"SYS.USER_INDEXES\" ORDER BY 1"),
      (Table{{"COUNTRY_UPPER_IX", "FUNCTION-BASED NORMAL", "HR", "COUNTRIES", "NONUNIQUE", "INDX", "VALID", "ENABLED"},
             {"REG_ID_PK", "NORMAL", "HR", "REGIONS", "UNIQUE", "USERS", "VALID", kN}}));
  // COLUMN_LENGTH is that of the indexed table column: 2 for COUNTRY_ID, 22 for REGION_ID. The
  // expression is stored without a column name, so the view has to supply one, here SYS_NC00002$
  // at position 2, with length 0. It differs from the table's own hidden column, SYS_NC00005$.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT INDEX_OWNER, INDEX_NAME, TABLE_NAME, COLUMN_NAME, COLUMN_POSITION, COLUMN_LENGTH, "
                  "DESCEND FROM \"SYS.ALL_IND_COLUMNS\" WHERE TABLE_OWNER = 'HR' ORDER BY 2, 5"),
            (Table{{"HR", "COUNTRY_UPPER_IX", "COUNTRIES", "COUNTRY_ID", "1", "2", "DESC"},
                   {"HR", "COUNTRY_UPPER_IX", "COUNTRIES", "SYS_NC00002$", "2", "0", "ASC"},
                   {"HR", "REG_ID_PK", "REGIONS", "REGION_ID", "1", "22", "ASC"}}));
  // Of the three indexed columns only the one stored as an expression gets a row, and it keeps its
  // position 2 within the index.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT INDEX_NAME, TABLE_NAME, COLUMN_EXPRESSION, COLUMN_POSITION FROM "
                  "\"SYS.USER_IND_EXPRESSIONS\""),
            (Table{{"COUNTRY_UPPER_IX", "COUNTRIES", "UPPER(\"COUNTRY_NAME\")", "2"}}));
}

TEST_F(DictionaryTest, SequencesSynonymsViewsAndObjects) {
  auto hr = Hr();
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT SEQUENCE_NAME, MIN_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, LAST_NUMBER "
                  "FROM \"SYS.USER_SEQUENCES\""),
            (Table{{"REGIONS_SEQ", "1", "10", "N", "N", "20", "41"}}));
  // A synonym's name and its target can differ: V$VERSION leads to V_$VERSION and PLAN_TABLE to
  // PLAN_TABLE$. OWNER is who holds the synonym, TABLE_OWNER who holds the target, so PUBLIC.BONUS
  // shows SCOTT second.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM \"SYS.ALL_SYNONYMS\" "
                  "WHERE SYNONYM_NAME IN ('REG', 'BONUS', 'DUAL', 'PLAN_TABLE', 'V$VERSION') ORDER BY 2"),
            (Table{{"PUBLIC", "BONUS", "SCOTT", "BONUS", kN},
                   {"PUBLIC", "DUAL", "SYS", "DUAL", kN},
                   {"PUBLIC", "PLAN_TABLE", "SYS", "PLAN_TABLE$", kN},
                   {"HR", "REG", "HR", "REGIONS", kN},
                   {"PUBLIC", "V$VERSION", "SYS", "V_$VERSION", kN}}));
  // TEXT_LENGTH counts the stored text with its blanks: 6 + 1 + 11 + 1 + 4 + 1 + 7 = 31.
  EXPECT_EQ(Query(hr->Connection(), "SELECT VIEW_NAME, TEXT_LENGTH, TEXT, READ_ONLY FROM \"SYS.USER_VIEWS\""),
            (Table{{"REGION_NAMES", "31", "SELECT region_name FROM regions", "N"}}));
  // TIMESTAMP is the last DDL time with a colon between date and time, so COUNTRIES shows
  // 2026-01-03 and not its creation date. The synonym has an OBJECT_ID but no DATA_OBJECT_ID.
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT OBJECT_NAME, OBJECT_ID, DATA_OBJECT_ID, CREATED, LAST_DDL_TIME, TIMESTAMP, STATUS, "
                  "TEMPORARY, GENERATED, SUBOBJECT_NAME FROM \"SYS.USER_OBJECTS\" WHERE OBJECT_NAME IN "
                  "('COUNTRIES', 'REG') ORDER BY 1"),
            (Table{{"COUNTRIES", "5002", "5002", "2026-01-02 03:04:06", "2026-01-03 00:00:00", "2026-01-03:00:00:00",
                    "VALID", "N", "N", kN},
                   {"REG", "5007", kN, "2026-01-02 03:04:10", "2026-01-02 03:04:10", "2026-01-02:03:04:10", "VALID",
                    "N", "N", kN}}));
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT OWNER, OBJECT_TYPE FROM \"SYS.ALL_OBJECTS\" WHERE OBJECT_NAME = 'ALL_TABLES' ORDER BY 1"),
            (Table{{"PUBLIC", "SYNONYM"}, {"SYS", "VIEW"}}))
      << "dictionary views are SYS views with public synonyms";
}

TEST_F(DictionaryTest, CommentsHaveOneRowPerTableAndColumn) {
  auto hr = Hr();
  // Rows come from the tables and views, not from the stored comments: COUNTRIES has no comment
  // and still gets a row with NULL.
  EXPECT_EQ(
      Query(hr->Connection(), "SELECT TABLE_NAME, TABLE_TYPE, COMMENTS FROM \"SYS.USER_TAB_COMMENTS\" ORDER BY 1"),
      (Table{{"COUNTRIES", "TABLE", kN}, {"REGIONS", "TABLE", "Regions of the world"}, {"REGION_NAMES", "VIEW", kN}}));
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT TABLE_NAME, COLUMN_NAME, COMMENTS FROM \"SYS.ALL_COL_COMMENTS\" WHERE OWNER = 'HR' "
                  "AND TABLE_NAME = 'REGIONS' ORDER BY 2"),
            (Table{{"REGIONS", "REGION_ID", kN}, {"REGIONS", "REGION_NAME", "Name of the region"}}));
}

// REGION_NAMES is not stored as read-only, and yet its column must show NO in the three flags;
// being a view decides it.
TEST_F(DictionaryTest, UpdatableColumnsOfTablesOnly) {
  auto hr = Hr();
  EXPECT_EQ(Query(hr->Connection(),
                  "SELECT TABLE_NAME, COLUMN_NAME, UPDATABLE, INSERTABLE, DELETABLE FROM "
                  "\"SYS.ALL_UPDATABLE_COLUMNS\" WHERE OWNER = 'HR' AND TABLE_NAME IN ('REGIONS', 'REGION_NAMES') "
                  "ORDER BY 1, 2"),
            (Table{{"REGIONS", "REGION_ID", "YES", "YES", "YES"},
                   {"REGIONS", "REGION_NAME", "YES", "YES", "YES"},
                   {"REGION_NAMES", "REGION_NAME", "NO", "NO", "NO"}}));
}

}  // namespace
