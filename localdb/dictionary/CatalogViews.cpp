// ALL_/USER_/DBA_ views over the schema-object catalog: tables, columns, comments, constraints,
// indexes, objects, sequences, synonyms, views, grants.
#include "localdb/dictionary/ViewDefinition.h"

namespace localdb::dictionary {

namespace {

// A table's tablespace: none for temporary and index-organized tables, else the owner's default
// when DDL left it open.
constexpr std::string_view kTableTablespace =
    "CASE WHEN o.temporary = 'Y' OR t.iot_type IS NOT NULL THEN NULL ELSE COALESCE(t.tablespace_name, "
    "(SELECT u.default_tablespace FROM ldb_users u WHERE u.username = o.owner)) END";

// SYS tables named like '%$' carry the time the dictionary statistics were last gathered.
constexpr std::string_view kLastAnalyzed =
    "CASE WHEN o.owner = 'SYS' AND o.object_name LIKE '%$' THEN "
    "(SELECT value FROM ldb_database WHERE name = 'STATISTICS_TIME') END";

std::vector<ViewColumn> TableColumns() {
  return {
      {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
      {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
      {"TABLESPACE_NAME", "VARCHAR2(30)", kTableTablespace},
      {"CLUSTER_NAME", "VARCHAR2(30)", "NULL"},
      {"IOT_NAME", "VARCHAR2(30)", "NULL"},
      {"STATUS", "VARCHAR2(8)", "'VALID'"},
      {"PCT_FREE", "NUMBER", "CASE WHEN o.temporary = 'N' THEN COALESCE(t.pct_free, 10) END"},
      {"PCT_USED", "NUMBER", "CASE WHEN o.temporary = 'N' THEN 40 END"},
      {"INI_TRANS", "NUMBER", "CASE WHEN o.temporary = 'N' THEN 1 END"},
      {"MAX_TRANS", "NUMBER", "CASE WHEN o.temporary = 'N' THEN 255 END"},
      {"INITIAL_EXTENT", "NUMBER", "NULL"},
      {"NEXT_EXTENT", "NUMBER", "NULL"},
      {"MIN_EXTENTS", "NUMBER", "NULL"},
      {"MAX_EXTENTS", "NUMBER", "NULL"},
      {"PCT_INCREASE", "NUMBER", "NULL"},
      {"FREELISTS", "NUMBER", "NULL"},
      {"FREELIST_GROUPS", "NUMBER", "NULL"},
      {"LOGGING", "VARCHAR2(3)", "CASE WHEN o.temporary = 'Y' THEN 'NO' ELSE COALESCE(t.logging, 'YES') END"},
      {"BACKED_UP", "VARCHAR2(1)", "'N'"},
      {"NUM_ROWS", "NUMBER", "NULL"},
      {"BLOCKS", "NUMBER", "NULL"},
      {"EMPTY_BLOCKS", "NUMBER", "NULL"},
      {"AVG_SPACE", "NUMBER", "NULL"},
      {"CHAIN_CNT", "NUMBER", "NULL"},
      {"AVG_ROW_LEN", "NUMBER", "NULL"},
      {"DEGREE", "VARCHAR2(10)", "'         1'"},
      {"INSTANCES", "VARCHAR2(10)", "'         1'"},
      {"CACHE", "VARCHAR2(5)", "'    N'"},
      {"TABLE_LOCK", "VARCHAR2(8)", "'ENABLED'"},
      {"SAMPLE_SIZE", "NUMBER", "NULL"},
      {"LAST_ANALYZED", "DATE", kLastAnalyzed},
      {"PARTITIONED", "VARCHAR2(3)", "COALESCE(t.partitioned, 'NO')"},
      {"IOT_TYPE", "VARCHAR2(12)", "t.iot_type"},
      {"TEMPORARY", "VARCHAR2(1)", "o.temporary"},
      {"SECONDARY", "VARCHAR2(1)", "'N'"},
      {"NESTED", "VARCHAR2(3)", "'NO'"},
      {"BUFFER_POOL", "VARCHAR2(7)", "CASE WHEN o.temporary = 'N' THEN 'DEFAULT' END"},
      {"ROW_MOVEMENT", "VARCHAR2(8)", "'DISABLED'"},
      {"GLOBAL_STATS", "VARCHAR2(3)", "'NO'"},
      {"USER_STATS", "VARCHAR2(3)", "'NO'"},
      {"DURATION", "VARCHAR2(15)", "CASE WHEN o.temporary = 'Y' THEN COALESCE(t.duration, 'SYS$TRANSACTION') END"},
      {"SKIP_CORRUPT", "VARCHAR2(8)", "'DISABLED'"},
      {"MONITORING", "VARCHAR2(3)", "'YES'"},
      {"CLUSTER_OWNER", "VARCHAR2(30)", "NULL"},
      {"DEPENDENCIES", "VARCHAR2(8)", "'DISABLED'"},
      {"COMPRESSION", "VARCHAR2(8)", "CASE WHEN o.temporary = 'N' THEN 'DISABLED' END"},
      {"COMPRESS_FOR", "VARCHAR2(18)", "NULL"},
      {"DROPPED", "VARCHAR2(3)", "'NO'"},
      {"READ_ONLY", "VARCHAR2(3)", "'NO'"},
  };
}

constexpr std::string_view kTablesFrom =
    "FROM {objects} o LEFT JOIN ldb_tables t ON t.object_id = o.object_id WHERE o.object_type = 'TABLE'";

std::vector<ViewColumn> AllTablesColumns() {
  std::vector<ViewColumn> columns = TableColumns();
  columns.insert(columns.begin() + 2, {{"OBJECT_ID_TYPE", "VARCHAR2(16)", "NULL"},
                                       {"TABLE_TYPE_OWNER", "VARCHAR2(30)", "NULL"},
                                       {"TABLE_TYPE", "VARCHAR2(30)", "NULL"}});
  return columns;
}

// The columns shared by TAB_COLUMNS and TAB_COLS, up to DATA_UPGRADED.
std::vector<ViewColumn> ColumnColumns() {
  return {
      {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
      {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
      {"COLUMN_NAME", "VARCHAR2(30) NOT NULL", "c.column_name"},
      {"DATA_TYPE", "VARCHAR2(106)", "c.data_type"},
      {"DATA_TYPE_MOD", "VARCHAR2(3)", "NULL"},
      {"DATA_TYPE_OWNER", "VARCHAR2(30)", "CASE WHEN c.data_type = 'XMLTYPE' THEN 'SYS' END"},
      {"DATA_LENGTH", "NUMBER NOT NULL", "c.data_length"},
      {"DATA_PRECISION", "NUMBER", "c.data_precision"},
      {"DATA_SCALE", "NUMBER", "c.data_scale"},
      {"NULLABLE", "VARCHAR2(1)", "c.nullable"},
      {"COLUMN_ID", "NUMBER", "CASE WHEN c.hidden_column = 'NO' THEN c.column_id END"},
      {"DEFAULT_LENGTH", "NUMBER", "length(CAST(c.data_default AS BLOB))"},
      {"DATA_DEFAULT", "LONG", "c.data_default"},
      {"NUM_DISTINCT", "NUMBER", "NULL"},
      {"LOW_VALUE", "RAW(32)", "NULL"},
      {"HIGH_VALUE", "RAW(32)", "NULL"},
      {"DENSITY", "NUMBER", "NULL"},
      {"NUM_NULLS", "NUMBER", "NULL"},
      {"NUM_BUCKETS", "NUMBER", "NULL"},
      {"LAST_ANALYZED", "DATE", "NULL"},
      {"SAMPLE_SIZE", "NUMBER", "NULL"},
      {"CHARACTER_SET_NAME", "VARCHAR2(44)",
       "CASE WHEN c.data_type IN ('VARCHAR2', 'CHAR', 'CLOB', 'LONG') THEN 'CHAR_CS' "
       "WHEN c.data_type IN ('NVARCHAR2', 'NCHAR', 'NCLOB') THEN 'NCHAR_CS' END"},
      {"CHAR_COL_DECL_LENGTH", "NUMBER", "CASE WHEN c.char_used IS NOT NULL THEN c.data_length END"},
      {"GLOBAL_STATS", "VARCHAR2(3)", "'NO'"},
      {"USER_STATS", "VARCHAR2(3)", "'NO'"},
      {"AVG_COL_LEN", "NUMBER", "NULL"},
      {"CHAR_LENGTH", "NUMBER", "c.char_length"},
      {"CHAR_USED", "VARCHAR2(1)", "c.char_used"},
      {"V80_FMT_IMAGE", "VARCHAR2(3)", "'NO'"},
      {"DATA_UPGRADED", "VARCHAR2(3)", "'YES'"},
  };
}

constexpr std::string_view kColumnsFrom =
    "FROM {objects} o JOIN ldb_columns c ON c.object_id = o.object_id WHERE o.object_type IN ('TABLE', 'VIEW')";

// TAB_COLUMNS leaves hidden columns out; TAB_COLS has them.
constexpr std::string_view kVisibleColumnsFrom =
    "FROM {objects} o JOIN ldb_columns c ON c.object_id = o.object_id "
    "WHERE o.object_type IN ('TABLE', 'VIEW') AND c.hidden_column = 'NO'";

std::vector<ViewColumn> TabColumnsColumns() {
  std::vector<ViewColumn> columns = ColumnColumns();
  columns.push_back({"HISTOGRAM", "VARCHAR2(15)", "'NONE'"});
  return columns;
}

std::vector<ViewColumn> TabColsColumns() {
  std::vector<ViewColumn> columns = ColumnColumns();
  columns.insert(columns.end(),
                 {{"HIDDEN_COLUMN", "VARCHAR2(3)", "c.hidden_column"},
                  {"VIRTUAL_COLUMN", "VARCHAR2(3)", "c.virtual_column"},
                  {"SEGMENT_COLUMN_ID", "NUMBER", "CASE WHEN c.virtual_column = 'NO' THEN c.column_id END"},
                  {"INTERNAL_COLUMN_ID", "NUMBER NOT NULL", "c.column_id"},
                  {"HISTOGRAM", "VARCHAR2(15)", "'NONE'"},
                  {"QUALIFIED_COL_NAME", "VARCHAR2(4000)", "c.column_name"}});
  return columns;
}

// A constraint lives in its table's schema. The views say so (o.owner = k.owner), so that a query
// joining them on OWNER and TABLE_NAME finds the table by owner and name, not by name alone.
ViewDefinition Constraints() {
  return {"CONSTRAINTS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30)", "k.owner"},
              {"CONSTRAINT_NAME", "VARCHAR2(30) NOT NULL", "k.constraint_name"},
              {"CONSTRAINT_TYPE", "VARCHAR2(1)", "k.constraint_type"},
              {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"SEARCH_CONDITION", "LONG", "k.search_condition"},
              {"R_OWNER", "VARCHAR2(30)", "k.r_owner"},
              {"R_CONSTRAINT_NAME", "VARCHAR2(30)", "k.r_constraint_name"},
              {"DELETE_RULE", "VARCHAR2(9)",
               "CASE WHEN k.constraint_type = 'R' THEN COALESCE(k.delete_rule, 'NO ACTION') END"},
              {"STATUS", "VARCHAR2(8)", "k.status"},
              {"DEFERRABLE", "VARCHAR2(14)", "k.\"deferrable\""},
              {"DEFERRED", "VARCHAR2(9)", "k.\"deferred\""},
              {"VALIDATED", "VARCHAR2(13)", "k.validated"},
              {"GENERATED", "VARCHAR2(14)", "k.\"generated\""},
              {"BAD", "VARCHAR2(3)", "NULL"},
              {"RELY", "VARCHAR2(4)", "NULL"},
              {"LAST_CHANGE", "DATE", "k.last_change"},
              {"INDEX_OWNER", "VARCHAR2(30)", "CASE WHEN k.constraint_type IN ('P', 'U') THEN k.index_owner END"},
              {"INDEX_NAME", "VARCHAR2(30)", "CASE WHEN k.constraint_type IN ('P', 'U') THEN k.index_name END"},
              {"INVALID", "VARCHAR2(7)", "NULL"},
              {"VIEW_RELATED", "VARCHAR2(14)", "NULL"},
          },
          "FROM ldb_constraints k JOIN {objects} o ON o.object_id = k.table_object_id AND o.owner = k.owner"};
}

ViewDefinition ConsColumns() {
  return {"CONS_COLUMNS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "k.owner"},
              {"CONSTRAINT_NAME", "VARCHAR2(30) NOT NULL", "k.constraint_name"},
              {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"COLUMN_NAME", "VARCHAR2(4000)", "cc.column_name"},
              {"POSITION", "NUMBER", "CASE WHEN k.constraint_type IN ('P', 'U', 'R') THEN cc.position END"},
          },
          "FROM ldb_cons_columns cc JOIN ldb_constraints k ON k.owner = cc.owner AND k.constraint_name = "
          "cc.constraint_name JOIN {objects} o ON o.object_id = k.table_object_id AND o.owner = k.owner"};
}

ViewDefinition Indexes() {
  return {"INDEXES",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "x.owner", kAllOnly},
              {"INDEX_NAME", "VARCHAR2(30) NOT NULL", "x.object_name"},
              {"INDEX_TYPE", "VARCHAR2(27)", "i.index_type"},
              {"TABLE_OWNER", "VARCHAR2(30) NOT NULL", "o.owner"},
              {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"TABLE_TYPE", "VARCHAR2(11)", "'TABLE'"},
              {"UNIQUENESS", "VARCHAR2(9)", "i.uniqueness"},
              {"COMPRESSION", "VARCHAR2(8)", "'DISABLED'"},
              {"PREFIX_LENGTH", "NUMBER", "NULL"},
              {"TABLESPACE_NAME", "VARCHAR2(30)",
               "CASE WHEN i.index_type = 'IOT - TOP' OR o.temporary = 'Y' THEN NULL ELSE COALESCE(i.tablespace_name, "
               "(SELECT u.default_tablespace FROM ldb_users u WHERE u.username = x.owner)) END"},
              {"INI_TRANS", "NUMBER", "2"},
              {"MAX_TRANS", "NUMBER", "255"},
              {"PCT_FREE", "NUMBER", "10"},
              {"LOGGING", "VARCHAR2(3)", "'YES'"},
              {"BLEVEL", "NUMBER", "NULL"},
              {"LEAF_BLOCKS", "NUMBER", "NULL"},
              {"DISTINCT_KEYS", "NUMBER", "NULL"},
              {"CLUSTERING_FACTOR", "NUMBER", "NULL"},
              {"STATUS", "VARCHAR2(8)", "i.status"},
              {"NUM_ROWS", "NUMBER", "NULL"},
              {"SAMPLE_SIZE", "NUMBER", "NULL"},
              {"LAST_ANALYZED", "DATE", "NULL"},
              {"DEGREE", "VARCHAR2(40)", "'1'"},
              {"INSTANCES", "VARCHAR2(40)", "'1'"},
              {"PARTITIONED", "VARCHAR2(3)", "'NO'"},
              {"TEMPORARY", "VARCHAR2(1)", "o.temporary"},
              {"GENERATED", "VARCHAR2(1)", "CASE WHEN x.object_name LIKE 'SYS\\_%' ESCAPE '\\' THEN 'Y' ELSE 'N' END"},
              {"SECONDARY", "VARCHAR2(1)", "'N'"},
              {"BUFFER_POOL", "VARCHAR2(7)", "'DEFAULT'"},
              {"USER_STATS", "VARCHAR2(3)", "'NO'"},
              {"DURATION", "VARCHAR2(15)", "NULL"},
              {"GLOBAL_STATS", "VARCHAR2(3)", "'NO'"},
              {"FUNCIDX_STATUS", "VARCHAR2(8)", "CASE WHEN i.index_type LIKE 'FUNCTION-BASED%' THEN 'ENABLED' END"},
              {"JOIN_INDEX", "VARCHAR2(3)", "'NO'"},
              {"DROPPED", "VARCHAR2(3)", "'NO'"},
              {"VISIBILITY", "VARCHAR2(9)", "'VISIBLE'"},
          },
          "FROM ldb_indexes i JOIN ldb_objects x ON x.object_id = i.object_id "
          "JOIN {objects} o ON o.object_id = i.table_object_id"};
}

constexpr std::string_view kIndexColumnsFrom =
    "FROM ldb_ind_columns ic JOIN ldb_indexes i ON i.object_id = ic.index_object_id "
    "JOIN ldb_objects x ON x.object_id = i.object_id JOIN {objects} o ON o.object_id = i.table_object_id "
    "LEFT JOIN ldb_columns c ON c.object_id = o.object_id AND c.column_name = ic.column_name";

ViewDefinition IndColumns() {
  return {"IND_COLUMNS",
          Family::AllUserDba,
          {
              {"INDEX_OWNER", "VARCHAR2(30) NOT NULL", "x.owner", kAllOnly},
              {"INDEX_NAME", "VARCHAR2(30) NOT NULL", "x.object_name"},
              {"TABLE_OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"COLUMN_NAME", "VARCHAR2(4000)",
               "COALESCE(ic.column_name, 'SYS_NC' || printf('%05d', ic.column_position) || '$')"},
              {"COLUMN_POSITION", "NUMBER NOT NULL", "ic.column_position"},
              {"COLUMN_LENGTH", "NUMBER NOT NULL", "COALESCE(c.data_length, 0)"},
              {"CHAR_LENGTH", "NUMBER", "COALESCE(c.char_length, 0)"},
              {"DESCEND", "VARCHAR2(4)", "ic.descend"},
          },
          kIndexColumnsFrom};
}

ViewDefinition IndExpressions() {
  return {"IND_EXPRESSIONS",
          Family::AllUserDba,
          {
              {"INDEX_OWNER", "VARCHAR2(30) NOT NULL", "x.owner", kAllOnly},
              {"INDEX_NAME", "VARCHAR2(30) NOT NULL", "x.object_name"},
              {"TABLE_OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"COLUMN_EXPRESSION", "LONG", "ic.column_expression"},
              {"COLUMN_POSITION", "NUMBER NOT NULL", "ic.column_position"},
          },
          std::string_view("FROM ldb_ind_columns ic JOIN ldb_indexes i ON i.object_id = ic.index_object_id "
                           "JOIN ldb_objects x ON x.object_id = i.object_id "
                           "JOIN {objects} o ON o.object_id = i.table_object_id "
                           "WHERE ic.column_expression IS NOT NULL")};
}

ViewDefinition Objects() {
  return {"OBJECTS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"OBJECT_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"SUBOBJECT_NAME", "VARCHAR2(30)", "NULL"},
              {"OBJECT_ID", "NUMBER NOT NULL", "o.object_id"},
              {"DATA_OBJECT_ID", "NUMBER", "CASE WHEN o.object_type IN ('TABLE', 'INDEX') THEN o.object_id END"},
              {"OBJECT_TYPE", "VARCHAR2(19)", "o.object_type"},
              {"CREATED", "DATE NOT NULL", "o.created"},
              {"LAST_DDL_TIME", "DATE NOT NULL", "o.last_ddl_time"},
              {"TIMESTAMP", "VARCHAR2(19)", "replace(o.last_ddl_time, ' ', ':')"},
              {"STATUS", "VARCHAR2(7)", "o.status"},
              {"TEMPORARY", "VARCHAR2(1)", "o.temporary"},
              {"GENERATED", "VARCHAR2(1)",
               "CASE WHEN o.object_type = 'INDEX' AND o.object_name LIKE 'SYS\\_C%' ESCAPE '\\' THEN 'Y' ELSE 'N' "
               "END"},
              {"SECONDARY", "VARCHAR2(1)", "'N'"},
              {"NAMESPACE", "NUMBER NOT NULL", "o.namespace"},
              {"EDITION_NAME", "VARCHAR2(30)", "NULL"},
          },
          "FROM {objects} o"};
}

ViewDefinition Sequences() {
  return {"SEQUENCES",
          Family::AllUserDba,
          {
              {"SEQUENCE_OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"SEQUENCE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"MIN_VALUE", "NUMBER", "s.min_value"},
              {"MAX_VALUE", "NUMBER", "s.max_value"},
              {"INCREMENT_BY", "NUMBER NOT NULL", "s.increment_by"},
              {"CYCLE_FLAG", "VARCHAR2(1)", "s.cycle_flag"},
              {"ORDER_FLAG", "VARCHAR2(1)", "s.order_flag"},
              {"CACHE_SIZE", "NUMBER NOT NULL", "s.cache_size"},
              {"LAST_NUMBER", "NUMBER NOT NULL", "s.last_number"},
          },
          "FROM {objects} o JOIN ldb_sequences s ON s.object_id = o.object_id"};
}

// Only SYNONYM objects have ldb_synonyms rows; saying so lets a schema's synonyms be found through
// ldb_objects_type rather than by reading all of its objects.
ViewDefinition Synonyms() {
  return {"SYNONYMS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"SYNONYM_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"TABLE_OWNER", "VARCHAR2(30)", "s.table_owner"},
              {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "s.table_name"},
              {"DB_LINK", "VARCHAR2(128)", "s.db_link"},
          },
          "FROM {objects} o JOIN ldb_synonyms s ON s.object_id = o.object_id WHERE o.object_type = 'SYNONYM'"};
}

ViewDefinition Views() {
  return {"VIEWS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"VIEW_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"TEXT_LENGTH", "NUMBER", "length(CAST(v.text AS BLOB))"},
              {"TEXT", "LONG", "v.text"},
              {"TYPE_TEXT_LENGTH", "NUMBER", "NULL"},
              {"TYPE_TEXT", "VARCHAR2(4000)", "NULL"},
              {"OID_TEXT_LENGTH", "NUMBER", "NULL"},
              {"OID_TEXT", "VARCHAR2(4000)", "NULL"},
              {"VIEW_TYPE_OWNER", "VARCHAR2(30)", "NULL"},
              {"VIEW_TYPE", "VARCHAR2(30)", "NULL"},
              {"SUPERVIEW_NAME", "VARCHAR2(30)", "NULL"},
              {"EDITIONING_VIEW", "VARCHAR2(1)", "'N'"},
              {"READ_ONLY", "VARCHAR2(1)", "CASE v.read_only WHEN 'Y' THEN 'Y' ELSE 'N' END"},
          },
          "FROM {objects} o JOIN ldb_views v ON v.object_id = o.object_id"};
}

ViewDefinition TabComments() {
  return {"TAB_COMMENTS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"TABLE_TYPE", "VARCHAR2(11)", "o.object_type"},
              {"COMMENTS", "VARCHAR2(4000)", "m.comments"},
          },
          "FROM {objects} o LEFT JOIN ldb_comments m ON m.object_id = o.object_id AND m.column_name = '' "
          "WHERE o.object_type IN ('TABLE', 'VIEW')"};
}

ViewDefinition ColComments() {
  return {"COL_COMMENTS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"COLUMN_NAME", "VARCHAR2(30) NOT NULL", "c.column_name"},
              {"COMMENTS", "VARCHAR2(4000)", "m.comments"},
          },
          "FROM {objects} o JOIN ldb_columns c ON c.object_id = o.object_id "
          "LEFT JOIN ldb_comments m ON m.object_id = o.object_id AND m.column_name = c.column_name "
          "WHERE o.object_type IN ('TABLE', 'VIEW') AND c.hidden_column = 'NO'"};
}

// Tables: every column may change; views: none is claimed updatable, since which base columns a
// view preserves is not recorded.
ViewDefinition UpdatableColumns() {
  constexpr std::string_view kYesForTables = "CASE WHEN o.object_type = 'TABLE' THEN 'YES' ELSE 'NO' END";
  return {"UPDATABLE_COLUMNS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner"},
              {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"COLUMN_NAME", "VARCHAR2(30) NOT NULL", "c.column_name"},
              {"UPDATABLE", "VARCHAR2(3)", kYesForTables},
              {"INSERTABLE", "VARCHAR2(3)", kYesForTables},
              {"DELETABLE", "VARCHAR2(3)", kYesForTables},
          },
          kColumnsFrom};
}

ViewDefinition DbLinks() {
  return {"DB_LINKS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"DB_LINK", "VARCHAR2(128) NOT NULL", "o.object_name"},
              {"USERNAME", "VARCHAR2(30)", "NULL"},
              {"HOST", "VARCHAR2(2000)", "NULL"},
              {"CREATED", "DATE NOT NULL", "o.created"},
          },
          "FROM {objects} o WHERE o.object_type = 'DATABASE LINK'"};
}

}  // namespace

std::vector<ViewDefinition> CatalogViewDefinitions() {
  return {
      {"TABLES", Family::AllUserDba, TableColumns(), kTablesFrom},
      {"ALL_TABLES", Family::AllUserDba, AllTablesColumns(), kTablesFrom},
      {"TAB_COLUMNS", Family::AllUserDba, TabColumnsColumns(), kVisibleColumnsFrom},
      {"TAB_COLS", Family::AllUserDba, TabColsColumns(), kColumnsFrom},
      Constraints(),
      ConsColumns(),
      Indexes(),
      IndColumns(),
      IndExpressions(),
      Objects(),
      Sequences(),
      Synonyms(),
      Views(),
      TabComments(),
      ColComments(),
      UpdatableColumns(),
      DbLinks(),
  };
}

}  // namespace localdb::dictionary
