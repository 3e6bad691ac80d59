// The statements of the schema scan, one line of text per line of the statement.
#include "erdiagram/scan/SchemaScan.h"

namespace erdiagram {

namespace {

// Only sets up the statement. Parameters and macros are filled in later, before each open.
void Prepare(dataaccess::Query& query, dataaccess::Session* session, const QStringList& lines) {
  query.setSession(session);
  query.readOnly = true;
  query.setSql(lines);
}

}  // namespace

// The field names, field order and parameter names chosen here are relied on by the scan methods,
// so a change to a statement must be matched there.
TSchemaScan::TSchemaScan(dataaccess::Session* session) {
  // Collects foreign keys in three branches: those owned by the schema, those pointing into it,
  // and those between tables that its synonyms name. UNION drops the duplicates, such as a key
  // inside the schema, which the first two branches both find. Joining only the column at position
  // 1 keeps one row per key, so MANDATORY reflects the first key column alone. The text after "--"
  // runs to the end of its line, so the lines must not be joined with blanks.
  Prepare(
      qyFKs, session,
      {"SELECT ", "  SEL.R_OWNER, PK.TABLE_NAME R_TABLE_NAME, SEL.R_CONSTRAINT_NAME PKEY_NAME,",
       "  SEL.OWNER, SEL.TABLE_NAME, SEL.CONSTRAINT_NAME FKEY_NAME,",
       "  DECODE( TC.NULLABLE, 'N', 'Y', 'N') MANDATORY,", "  DECODE( SEL.DELETE_RULE, 'CASCADE', 'Y', 'N') CASCADING,",
       "  SEL.STATUS, SEL.CONSTRAINT_NAME", "FROM", "  ( -- SEL Alle FK-Beziehungen innerhalb des Schemas",
       "SELECT FK.OWNER, FK.TABLE_NAME, FK.DELETE_RULE, FK.R_OWNER,",
       "FK.CONSTRAINT_NAME, FK.R_CONSTRAINT_NAME, FK.STATUS", "FROM ALL_CONSTRAINTS FK", "WHERE FK.OWNER = :OWNER",
       "AND FK.CONSTRAINT_TYPE = 'R'", "UNION", "SELECT FK.OWNER, FK.TABLE_NAME, FK.DELETE_RULE, FK.R_OWNER,",
       "FK.CONSTRAINT_NAME, FK.R_CONSTRAINT_NAME, FK.STATUS", "FROM ALL_CONSTRAINTS FK", "WHERE FK.R_OWNER = :OWNER",
       "AND FK.CONSTRAINT_TYPE = 'R'", "UNION", "SELECT FK.OWNER, FK.TABLE_NAME, FK.DELETE_RULE, FK.R_OWNER,",
       "FK.CONSTRAINT_NAME, FK.R_CONSTRAINT_NAME, FK.STATUS", "FROM SYS.ALL_CONSTRAINTS FK, ",
       "(SELECT * FROM ALL_SYNONYMS", "WHERE OWNER = :OWNER AND DB_LINK IS NULL) S1,", "(SELECT * FROM ALL_SYNONYMS",
       "WHERE OWNER = :OWNER AND DB_LINK IS NULL) S2,", "ALL_CONSTRAINTS PK", "WHERE FK.OWNER = S1.TABLE_OWNER",
       "AND FK.TABLE_NAME = S1.TABLE_NAME", "AND FK.CONSTRAINT_TYPE = 'R'", "AND FK.R_OWNER = S2.TABLE_OWNER",
       "AND PK.OWNER = FK.R_OWNER", "AND PK.CONSTRAINT_NAME = FK.R_CONSTRAINT_NAME",
       // The parent is the table a synonym of the schema points at.
       "AND PK.OWNER = S2.TABLE_OWNER", "AND PK.TABLE_NAME = S2.TABLE_NAME", "AND PK.CONSTRAINT_TYPE IN ('P', 'U')",
       "        ) SEL, ALL_CONSTRAINTS PK, ALL_CONS_COLUMNS CC, ALL_TAB_COLUMNS TC", "WHERE PK.OWNER = SEL.R_OWNER",
       "AND PK.CONSTRAINT_NAME = SEL.R_CONSTRAINT_NAME", "AND CC.OWNER = SEL.OWNER",
       "AND CC.TABLE_NAME = SEL.TABLE_NAME", "AND CC.CONSTRAINT_NAME = SEL.CONSTRAINT_NAME", "AND CC.POSITION = 1",
       "AND TC.OWNER = SEL.OWNER", "AND TC.TABLE_NAME = SEL.TABLE_NAME", "AND TC.COLUMN_NAME = CC.COLUMN_NAME",
       "ORDER BY 1, 2"});
  // Ordered by position, so the columns of a composite key arrive in key order and not by name.
  Prepare(qyFkColumns, session,
          {"SELECT COLUMN_NAME", "FROM ALL_CONS_COLUMNS", "WHERE OWNER  = :OWNER",
           "AND CONSTRAINT_NAME = :CONSTRAINT_NAME", "ORDER BY POSITION"});
  // The set operators apply from top to bottom: own tables plus synonym targets, minus tables with
  // a foreign key, minus tables matching the exclude pattern. With the pattern TMP% a table TMPLOG
  // of the schema drops out. Both MINUS parts look only at the schema's own tables, so a synonym
  // target elsewhere stays in even if it has a foreign key. A table that is only a parent is
  // returned too. The macros marked with & must be set before opening.
  Prepare(qyIndependentTables, session,
          {"SELECT /*+ORDERED*/ OWNER, TABLE_NAME",
           "FROM &ALL_TABLES",
           "WHERE OWNER = :OWNER",
           "&exclude_nested",
           "UNION",
           "SELECT  T.OWNER, T.TABLE_NAME",
           "FROM",
           "  ( SELECT TABLE_OWNER, TABLE_NAME",
           "    FROM ALL_SYNONYMS",
           "    WHERE OWNER = :OWNER",
           "    AND DB_LINK IS NULL",
           "  ) S, &ALL_TABLES T",
           "WHERE T.OWNER = S.TABLE_OWNER",
           "AND T.TABLE_NAME = S.TABLE_NAME",
           "&exclude_nested",
           "MINUS",
           "SELECT c.OWNER, c.TABLE_NAME",
           "FROM ALL_CONSTRAINTS c, all_constraints t",
           "WHERE c.CONSTRAINT_TYPE = 'R'",
           "AND c.OWNER = :OWNER",
           "AND t.owner = c.R_OWNER",
           "and t.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME",
           "and t.constraint_type in ('P', 'U')",
           "MINUS",
           "SELECT OWNER, TABLE_NAME",
           "FROM &ALL_TABLES",
           "WHERE OWNER = :OWNER",
           "AND TABLE_NAME LIKE :EXCLUDE"});
  // Shared by the two column queries so that both give the same image index. NUMBER and FLOAT both
  // map to 1, and a type not listed, such as CLOB, gives -1. The text continues a select list and
  // ends inside the WHERE clause, which lets the callers add an ORDER BY or a further AND.
  const QStringList columnList = {"DECODE( DATA_TYPE, 'VARCHAR2', 0, 'CHAR', 0, 'NUMBER', 1, 'FLOAT', 1, 'DATE', 2,",
                                  "        'LONG', 3, 'RAW', 4, 'LONG RAW', 5, 'MLSLABEL', 6, -1) IMAGE_INDEX",
                                  "FROM ALL_TAB_COLUMNS", "WHERE OWNER = :OWNER", "AND TABLE_NAME = :TABLE_NAME"};
  // ScanColumns reads these fields by position: 1 is the name, 2 the nullable flag, 3 the image
  // index. Sorting by COLUMN_ID gives the order of the columns in the table.
  Prepare(qyColumns, session,
          QStringList{"SELECT  COLUMN_ID, COLUMN_NAME, NULLABLE,"} + columnList + QStringList{"ORDER BY 1"});
  Prepare(qyColumn, session,
          QStringList{"SELECT COLUMN_ID, COLUMN_NAME, NULLABLE,"} + columnList +
              QStringList{"AND COLUMN_NAME = :COLUMN_NAME"});
  // DISTINCT because a column can belong to several foreign keys of the table.
  Prepare(qyColumnsWithFk, session,
          {"SELECT  DISTINCT CC.COLUMN_NAME", "FROM ALL_CONS_COLUMNS CC, ALL_CONSTRAINTS  C", "WHERE C.OWNER = :OWNER",
           "AND C.TABLE_NAME = :TABLE_NAME", "AND C.CONSTRAINT_TYPE = 'R'", "AND CC.OWNER = :OWNER",
           "AND CC.TABLE_NAME = :TABLE_NAME", "AND CC.CONSTRAINT_NAME = C.CONSTRAINT_NAME"});
  // Returns primary and unique key columns together, told apart by CONSTRAINT_TYPE. A column in
  // both kinds of key gives a row for each. Sorting by position mixes the two kinds but keeps the
  // primary key columns in key order, which ScanPrimaryKeys relies on.
  Prepare(qyPk, session,
          {"SELECT DISTINCT CC.POSITION, CC.COLUMN_NAME, SEL.CONSTRAINT_TYPE", "FROM",
           "( SELECT C.CONSTRAINT_NAME, C.OWNER, C.TABLE_NAME, C.CONSTRAINT_TYPE", "  FROM ALL_CONSTRAINTS C",
           "  WHERE C.OWNER = :OWNER", "  AND C.TABLE_NAME = :TABLE_NAME", "  AND C.CONSTRAINT_TYPE IN ('P', 'U')",
           ") SEL, ALL_CONS_COLUMNS CC", "WHERE CC.OWNER = :OWNER1", "AND CC.TABLE_NAME = :TABLE_NAME1",
           "AND CC.CONSTRAINT_NAME = SEL.CONSTRAINT_NAME", "AND CC.OWNER = SEL.OWNER",
           "AND CC.TABLE_NAME = SEL.TABLE_NAME", "ORDER BY 1"});
  // Yields the same field names as the schema-wide key query, so AddRelationFromRow can read a row
  // of either. The owner and constraint name pick one key, and position 1 again keeps it to one
  // row.
  Prepare(qyFK, session,
          {"SELECT ",
           "  FK.R_OWNER, PK.TABLE_NAME R_TABLE_NAME, FK.R_CONSTRAINT_NAME PKEY_NAME,",
           "  FK.OWNER, FK.TABLE_NAME, FK.CONSTRAINT_NAME FKEY_NAME,",
           "  DECODE( TC.NULLABLE, 'N', 'Y', 'N') MANDATORY,",
           "  DECODE( FK.DELETE_RULE, 'CASCADE', 'Y', 'N') CASCADING,",
           "  FK.STATUS",
           "FROM",
           "  ALL_CONSTRAINTS FK, ALL_CONSTRAINTS PK, ALL_CONS_COLUMNS CC, ALL_TAB_COLUMNS TC",
           "WHERE FK.OWNER = :OWNER",
           "AND FK.CONSTRAINT_NAME = :CONSTRAINT_NAME",
           "AND PK.OWNER = FK.R_OWNER",
           "AND PK.CONSTRAINT_NAME = FK.R_CONSTRAINT_NAME",
           "AND CC.OWNER = FK.OWNER",
           "AND CC.TABLE_NAME = FK.TABLE_NAME",
           "AND CC.CONSTRAINT_NAME = FK.CONSTRAINT_NAME",
           "AND CC.POSITION = 1",
           "AND TC.OWNER = FK.OWNER",
           "AND TC.TABLE_NAME = FK.TABLE_NAME",
           "AND TC.COLUMN_NAME = CC.COLUMN_NAME",
           "ORDER BY 1, 2"});
}

}  // namespace erdiagram
