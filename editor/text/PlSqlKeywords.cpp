/*
 * Holds the fixed word tables behind syntax colouring and hands each out as a read-only span. The
 * scanner copies the spans into hash sets once, then looks up words it has already folded to lower
 * case, so an entry with a capital letter would not match. Several words stand in more than one
 * table on purpose, and KeywordStyle() settles such overlaps by the order in which it asks the
 * groups. The tables also affect folding, because the scanner passes a word to its block logic
 * only when some table has given it a style.
 */
#include "editor/text/PlSqlKeywords.h"

#include <array>

namespace editor {

namespace {

using W = std::string_view;

// Asked after the data types, exceptions, packages and functions, so a word shared with one of
// those does not get the reserved-word style. For example, count and replace are also SQL
// functions and are coloured as such, even in CREATE OR REPLACE. Words shared with the PL/SQL
// table, such as begin and end, take their style from here. Keep a comma after each entry: C++
// joins neighbouring string literals, so a lost comma silently turns two words into one that
// matches neither.
constexpr auto kSqlKeyWords = std::to_array<W>({
    "a", "access", "account", "activate", "add", "admin", "advise", "after", "all", "all_rows", "allocate",
    "alter", "analyze", "and", "any", "archive", "archivelog", "array", "as", "asc", "at", "audit",
    "authenticated", "authorization", "autoextend", "automatic", "backup", "become", "before", "begin",
    "between", "bfile", "bitmap", "blob", "block", "body", "by", "cache", "cancel", "cascade", "cast",
    "change", "char", "character", "check", "checkpoint", "choose", "chunk", "clear", "clob", "clone",
    "close", "cluster", "coalesce", "column", "columns", "comment", "commit", "committed", "compatibility",
    "compile", "complete", "compress", "compute", "connect", "consider", "consistent", "constraint",
    "constraints", "contents", "continue", "controlfile", "cost", "count", "create", "cross", "cube",
    "current", "current_date", "current_timestamp", "cursor", "cycle", "database", "datafile", "datafiles",
    "date", "dba", "dbtimezone", "deallocate", "debug", "dec", "decimal", "declare", "default", "deferrable",
    "deferred", "delete", "demand", "desc", "dimension", "directory", "disable", "disconnect", "dismount",
    "distinct", "distributed", "double", "drop", "dump", "each", "else", "enable", "end", "enforce", "entry",
    "escape", "except", "exceptions", "exchange", "excluding", "exclusive", "execute", "exists", "expire",
    "explain", "extent", "extents", "externally", "false", "fast", "first", "first_rows", "flashback",
    "float", "flush", "for", "force", "foreign", "freelist", "freelists", "from", "full", "function",
    "global", "global_name", "grant", "group", "grouping", "hash", "having", "heap", "identified",
    "identifier", "immediate", "in", "including", "increment", "index", "indexes", "indextype", "initial",
    "initially", "initrans", "inner", "insert", "instance", "int", "integer", "intersect", "interval",
    "into", "invalidate", "is", "isolation", "java", "join", "keep", "key", "kill", "last", "layer", "left",
    "less", "level", "library", "like", "limit", "link", "list", "lob", "local", "lock", "locked", "log",
    "logfile", "logging", "long", "manage", "master", "materialized", "max", "maxextents", "maxsize",
    "maxtrans", "maxvalue", "merge", "min", "minextents", "minus", "minvalue", "mode", "modify", "monitoring",
    "mount", "move", "natural", "nchar", "nclob", "nested", "new", "next", "noarchivelog", "noaudit",
    "nocache", "nocompress", "nocycle", "nologging", "nomaxvalue", "nominvalue", "none", "noorder",
    "noparallel", "normal", "not", "nowait", "null", "nulls", "number", "numeric", "nvarchar2", "object",
    "of", "off", "offline", "old", "on", "online", "only", "open", "optimal", "option", "or", "order",
    "organization", "outer", "over", "overflow", "package", "parallel", "partition", "password", "pctfree",
    "pctincrease", "pctused", "percent", "permanent", "plan", "precision", "preserve", "primary", "prior",
    "private", "privileges", "procedure", "profile", "public", "purge", "query", "quota", "range", "raw",
    "read", "real", "rebuild", "recover", "recycle", "ref", "references", "referencing", "refresh",
    "rename", "replace", "resource", "restrict", "restricted", "resumable", "reuse", "revoke", "right",
    "role", "roles", "rollback", "rollup", "row", "rowid", "rownum", "rows", "rule", "sample", "savepoint",
    "schema", "scn", "segment", "select", "sequence", "serializable", "session", "sessiontimezone", "set",
    "share", "shrink", "size", "skip", "smallint", "snapshot", "some", "sort", "space", "split", "standby",
    "start", "statement_id", "statistics", "stop", "storage", "store", "subpartition", "successful",
    "synonym", "sysdate", "sysdba", "sysoper", "system", "systimestamp", "table", "tables", "tablespace",
    "temporary", "then", "through", "time", "timestamp", "to", "trigger", "triggers", "true", "truncate",
    "type", "uid", "unarchived", "under", "union", "unique", "unlimited", "unlock", "unused", "update",
    "usage", "user", "using", "validate", "validation", "value", "values", "varchar", "varchar2", "varray",
    "view", "when", "whenever", "where", "with", "without", "work", "write", "xmltype", "year", "zone",
});

// The last group asked, so its style shows only on words that no earlier group claims, such as
// elsif, loop and exception. A word that is also in the SQL table, such as declare, gets the SQL
// style instead. The entries if, loop and case appear in this table alone. Removing one would
// leave it styled as an identifier, and the scanner would then stop opening a fold for it while
// the matching END still closed one, which would upset the depth of the lines that follow.
constexpr auto kPlSqlKeyWords = std::to_array<W>({
    "abort", "accept", "access", "add", "all", "alter", "and", "any", "array", "arraylen", "as", "asc",
    "assert", "assign", "at", "authid", "authorization", "autonomous_transaction", "avg", "base_table",
    "begin", "between", "binary_integer", "body", "boolean", "bulk", "by", "byte", "case", "char",
    "char_base", "check", "close", "cluster", "clusters", "colauth", "collect", "columns", "comment",
    "commit", "compress", "connect", "constant", "constructor", "continue", "crash", "create", "current",
    "currval", "cursor", "data_base", "database", "date", "dba", "debugoff", "debugon", "declare",
    "decimal", "default", "definer", "definition", "delay", "delete", "desc", "deterministic", "digits",
    "dispose", "distinct", "do", "drop", "each", "else", "elsif", "end", "entry", "exception",
    "exception_init", "exceptions", "exclusive", "execute", "exists", "exit", "external", "false", "fetch",
    "final", "float", "for", "forall", "force", "form", "from", "function", "generic", "goto", "grant",
    "group", "having", "identified", "if", "immediate", "in", "indicator", "index", "indexes",
    "inline", "instantiable", "insert", "integer", "interface", "intersect", "interval", "into", "is",
    "isolation", "java", "language", "level", "like", "limit", "limited", "lock", "long", "loop", "map",
    "max", "member", "merge", "min", "minus", "mislabel", "mod", "mode", "multiset", "natural", "naturaln",
    "new", "nextval", "nocompress", "nocopy", "not", "nowait", "null", "number", "number_base", "object",
    "ocirowid", "of", "on", "open", "option", "or", "order", "others", "out", "overriding", "package",
    "parallel_enable", "partition", "pctfree", "pipe", "pipelined", "pls_integer", "positive",
    "positiven", "pragma", "prior", "private", "procedure", "public", "raise", "range", "raw", "read",
    "real", "record", "ref", "release", "relies_on", "remr", "rename", "replace", "resource",
    "restrict_references", "result", "result_cache", "return", "returning", "reverse", "revoke",
    "rollback", "row", "rowid", "rowlabel", "rownum", "rows", "rowtype", "run", "save", "savepoint",
    "schema", "select", "self", "separate", "serially_reusable", "set", "share", "signtype",
    "simple_integer", "size", "smallint", "space", "sql", "sqlcode", "sqlerrm", "start", "statement",
    "static", "stddev", "subtype", "sum", "synonym", "tabauth", "table", "tables", "task", "terminate",
    "then", "to", "transaction", "trigger", "true", "type", "under", "union", "unique", "update", "urowid",
    "use", "using", "values", "varchar", "varchar2", "variance", "view", "views", "when", "where", "while",
    "with", "work", "write", "xor", "zone",
});

// A match here depends on the name alone; the scanner does not check for an opening parenthesis.
// The group is asked before both keyword tables, so max, which is in all three, gets the function
// style. Adding a name here therefore also recolours it wherever it is used as a plain keyword.
// Names without arguments, such as sysdate and user, are matched the same way.
constexpr auto kSqlFunctions = std::to_array<W>({
    "abs", "acos", "add_months", "appendchildxml", "ascii", "asciistr", "asin", "atan", "atan2", "avg",
    "bfilename", "bin_to_num", "bitand", "cardinality", "cast", "ceil", "chartorowid", "chr", "coalesce",
    "collect", "compose", "concat", "convert", "corr", "cos", "cosh", "count", "covar_pop", "covar_samp",
    "cume_dist", "current_date", "current_timestamp", "cv", "dbtimezone", "decode", "decompose",
    "dense_rank", "depth", "deref", "dump", "empty_blob", "empty_clob", "existsnode", "exp", "extract",
    "extractvalue", "first", "first_value", "floor", "from_tz", "greatest", "group_id", "grouping",
    "grouping_id", "hextoraw", "initcap", "insertchildxml", "insertxmlbefore", "instr", "instrb", "lag",
    "last", "last_day", "last_value", "lead", "least", "length", "lengthb", "listagg", "ln", "lnnvl",
    "localtimestamp", "log", "lower", "lpad", "ltrim", "make_ref", "max", "median", "min", "mod",
    "months_between", "nanvl", "nchr", "new_time", "next_day", "nls_charset_decl_len", "nls_charset_id",
    "nls_charset_name", "nls_initcap", "nls_lower", "nls_upper", "nlssort", "ntile", "nullif",
    "numtodsinterval", "numtoyminterval", "nvl", "nvl2", "ora_hash", "path", "percent_rank",
    "percentile_cont", "percentile_disc", "power", "powermultiset", "rank", "ratio_to_report", "rawtohex",
    "rawtonhex", "ref", "reftohex", "regexp_instr", "regexp_replace", "regexp_substr", "regr_avgx",
    "regr_count", "regr_slope", "remainder", "replace", "round", "row_number", "rowidtochar", "rpad",
    "rtrim", "scn_to_timestamp", "sessiontimezone", "sign", "sin", "sinh", "soundex", "sqrt", "stddev",
    "stddev_pop", "stddev_samp", "substr", "substrb", "sum", "sys_connect_by_path", "sys_context",
    "sys_extract_utc", "sys_guid", "sys_typeid", "sys_xmlagg", "sys_xmlgen", "sysdate", "systimestamp",
    "tan", "tanh", "timestamp_to_scn", "to_binary_double", "to_binary_float", "to_char", "to_clob",
    "to_date", "to_dsinterval", "to_lob", "to_multi_byte", "to_nchar", "to_nclob", "to_number",
    "to_single_byte", "to_timestamp", "to_timestamp_tz", "to_yminterval", "translate", "treat", "trim",
    "trunc", "tz_offset", "uid", "unistr", "updatexml", "upper", "user", "userenv", "value", "var_pop",
    "var_samp", "variance", "vsize", "width_bucket", "xmlagg", "xmlcolattval", "xmlconcat", "xmlelement",
    "xmlforest", "xmlsequence", "xmltransform",
});

// Matched against a single word, without its member. In utl_http.request the scanner finds
// utl_http here, then styles the dot as a symbol and request as an identifier. A name that starts
// with dbms_ and is followed by a member is recognised by its prefix before this table is asked,
// so the dbms_ entries matter where the package name stands alone. The table also holds names that
// are not packages, such as inserting, updating and raise_application_error, which share the
// package style.
constexpr auto kOraclePackages = std::to_array<W>({
    "dbms_alert", "dbms_application_info", "dbms_aq", "dbms_aqadm", "dbms_backup_restore", "dbms_cdc_publish",
    "dbms_cdc_subscribe", "dbms_crypto", "dbms_data_mining", "dbms_datapump", "dbms_ddl", "dbms_debug",
    "dbms_defer", "dbms_defer_query", "dbms_defer_sys", "dbms_describe", "dbms_dimension",
    "dbms_distributed_trust_admin", "dbms_epg", "dbms_errlog", "dbms_fga", "dbms_file_transfer",
    "dbms_flashback", "dbms_hs_passthrough", "dbms_iot", "dbms_java", "dbms_job", "dbms_ldap", "dbms_lob",
    "dbms_lock", "dbms_logmnr", "dbms_logmnr_d", "dbms_logstdby", "dbms_metadata", "dbms_mgwadm",
    "dbms_monitor", "dbms_mview", "dbms_obfuscation_toolkit", "dbms_odci", "dbms_offline_og",
    "dbms_outln", "dbms_output", "dbms_pclxutil", "dbms_pipe", "dbms_profiler", "dbms_random",
    "dbms_rectifier_diff", "dbms_redefinition", "dbms_refresh", "dbms_repair", "dbms_repcat",
    "dbms_repcat_admin", "dbms_resource_manager", "dbms_resumable", "dbms_rls", "dbms_rowid",
    "dbms_scheduler", "dbms_server_alert", "dbms_service", "dbms_session", "dbms_shared_pool",
    "dbms_space", "dbms_space_admin", "dbms_sql", "dbms_sqltune", "dbms_stats", "dbms_storage_map",
    "dbms_streams", "dbms_streams_adm", "dbms_trace", "dbms_transaction", "dbms_transform", "dbms_tts",
    "dbms_types", "dbms_utility", "dbms_warning", "dbms_workload_repository", "dbms_xdb", "dbms_xmldom",
    "dbms_xmlgen", "dbms_xmlparser", "dbms_xmlquery", "dbms_xmlsave", "dbms_xmlschema", "dbms_xplan",
    "dbms_xslprocessor", "debug_extproc", "deleting", "inserting", "raise_application_error", "standard",
    "updating", "utl_coll", "utl_compress", "utl_encode", "utl_file", "utl_http", "utl_i18n", "utl_inaddr",
    "utl_lms", "utl_mail", "utl_raw", "utl_ref", "utl_smtp", "utl_tcp", "utl_url",
});

// Consulted only for the first word on a line. There set gets the command style, while later in
// the line it falls through to the SQL keywords. The lookup compares whole words and knows no
// abbreviations, so short forms such as spo, def and undef need entries of their own. The scanner
// styles a leading @ or @@ in a separate branch that does not search this table.
constexpr auto kSqlPlusCommands = std::to_array<W>({
    "@", "@@", "acc", "accept", "connect", "copy", "def", "define", "del", "desc", "describe", "edit", "exec",
    "execute", "exit", "get", "help", "host", "input", "pause", "print", "prompt", "rem", "remark",
    "repfooter", "repheader", "run", "save", "set", "show", "spo", "spool", "start", "timing", "ttitle",
    "undef", "undefine", "var", "variable",
});

// Entries with a dot are compared with two name parts taken together, as in utl_file.read_error.
// The scanner joins exactly two parts for that lookup, so an entry with two dots could not match.
// Entries without a dot are found by the ordinary word lookup. There this group comes before the
// keyword tables, which is why others, also a PL/SQL keyword, gets the exception style.
constexpr auto kPredefinedExceptions = std::to_array<W>({
    "access_into_null", "collection_is_null", "cursor_already_open", "dbms_lob.access_error",
    "dbms_lob.invalid_directory", "dbms_lob.noexist_directory", "dbms_lob.nopriv_directory",
    "dbms_lob.open_toomany", "dbms_lob.operation_failed", "dbms_lob.unopened_file",
    "dbms_sql.inconsistent_type", "dup_val_on_index", "invalid_cursor", "invalid_number", "login_denied",
    "no_data_found", "not_logged_on", "others", "program_error", "storage_error", "subscript_beyond_count",
    "subscript_outside_limit", "timeout_on_resource", "too_many_rows", "utl_file.internal_error",
    "utl_file.invalid_filehandle", "utl_file.invalid_mode", "utl_file.invalid_operation",
    "utl_file.invalid_path", "utl_file.read_error", "utl_file.write_error", "value_error", "zero_divide",
});

// The first group asked, so its words keep this style whatever other tables list them: date is in
// both keyword tables as well and is still shown as a data type. Type names missing here but
// present among the SQL keywords, such as timestamp and nvarchar2, appear as reserved words. To
// move one over, add it here; its SQL entry can stay.
constexpr auto kDatatypes = std::to_array<W>({
    "binary_integer", "blob", "boolean", "char", "clob", "date", "decimal", "float", "integer", "long",
    "number", "pls_integer", "raw", "real", "simple_integer", "smallint", "varchar", "varchar2",
});

}  // namespace

// The span points at a constant array of string literals, so the span and the views in it stay
// valid for the whole run and may be kept without copying. The same holds for the accessors below.
std::span<const std::string_view> SqlKeyWords() { return kSqlKeyWords; }
// Shares many words with SqlKeyWords(), so a caller that joins the two must expect duplicates.
std::span<const std::string_view> PlSqlKeyWords() { return kPlSqlKeyWords; }
std::span<const std::string_view> SqlFunctions() { return kSqlFunctions; }
std::span<const std::string_view> OraclePackages() { return kOraclePackages; }
// Being in this list is not enough to make a word a command; the caller must also know that it
// comes first on its line.
std::span<const std::string_view> SqlPlusCommands() { return kSqlPlusCommands; }
// Some entries contain a dot, so splitting text at dots before the lookup would miss them.
std::span<const std::string_view> PredefinedExceptions() { return kPredefinedExceptions; }
std::span<const std::string_view> Datatypes() { return kDatatypes; }

}  // namespace editor
