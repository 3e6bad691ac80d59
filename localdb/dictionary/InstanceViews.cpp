// The instance views: product versions, V_$ views, NLS parameters and database properties.
#include <string>
#include <vector>

#include "localdb/dictionary/ViewDefinition.h"

namespace localdb::dictionary {

namespace {

// Turns plain text into an SQL string literal by doubling each single quote, so that it's can be
// spliced into a view as 'it''s'. Text that is already an SQL expression must not pass through
// here, or the view would show the expression itself.
std::string Literal(std::string_view text) {
  std::string quoted = "'";
  // Both arms are made std::string because a char and a string literal have no common type for the
  // conditional operator.
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// A derived table "(SELECT ... UNION ALL ...) alias" of constant rows; each row is a list of SQL
// expressions, the last column "ord" keeps the rows in the order given.
std::string Rows(const std::vector<std::string_view>& names, const std::vector<std::vector<std::string>>& rows,
                 std::string_view alias) {
  // Cells are spliced in unchanged, so a caller quotes its own text. There must be at least one
  // row, and each row needs a cell for every name, as the lookup by index is unchecked. Names a
  // and b with rows {1, 2} and {3, 4} under alias t give (SELECT 1 AS a, 2 AS b, 1 AS ord UNION
  // ALL SELECT 3, 4, 2) t.
  std::string text = "(";
  for (size_t r = 0; r < rows.size(); ++r) {
    text += r == 0 ? "SELECT " : " UNION ALL SELECT ";
    // Only the first SELECT carries the AS names, since a compound SELECT takes its column names
    // from its first part.
    for (size_t c = 0; c < names.size(); ++c)
      text += rows[r][c] + (r == 0 ? " AS " + std::string(names[c]) : std::string()) + ", ";
    // Since ord closes each row, every cell before it can end in a comma without a check for the
    // last one. Numbering starts at 1.
    text += std::to_string(r + 1) + (r == 0 ? " AS ord" : "");
  }
  return text + ") " + std::string(alias);
}

// A scalar subquery in parentheses, usable wherever an expression is. It is evaluated when a view
// is queried, so a changed ldb_database row shows without rebuilding the view; a missing row gives
// NULL.
constexpr std::string_view kVersion = "(SELECT value FROM ldb_database WHERE name = 'VERSION')";
// Works the same way for the service name, and serves as a default in kParameters and as a
// property value in DatabaseProperties.
constexpr std::string_view kService = "(SELECT value FROM ldb_database WHERE name = 'SERVICE')";

// The value is plain text that NlsRows quotes, unlike Parameter::defaultValue below, which is
// already SQL.
struct Setting {
  std::string_view name;
  std::string_view value;
};

// NLS parameters in the order the server lists them, with their defaults.
constexpr Setting kNlsDefaults[] = {
    {"NLS_LANGUAGE", "AMERICAN"},
    {"NLS_TERRITORY", "AMERICA"},
    {"NLS_CURRENCY", "$"},
    {"NLS_ISO_CURRENCY", "AMERICA"},
    {"NLS_NUMERIC_CHARACTERS", ".,"},
    {"NLS_CALENDAR", "GREGORIAN"},
    {"NLS_DATE_FORMAT", "DD-MON-RR"},
    {"NLS_DATE_LANGUAGE", "AMERICAN"},
    {"NLS_SORT", "BINARY"},
    {"NLS_TIME_FORMAT", "HH.MI.SSXFF AM"},
    {"NLS_TIMESTAMP_FORMAT", "DD-MON-RR HH.MI.SSXFF AM"},
    {"NLS_TIME_TZ_FORMAT", "HH.MI.SSXFF AM TZR"},
    {"NLS_TIMESTAMP_TZ_FORMAT", "DD-MON-RR HH.MI.SSXFF AM TZR"},
    {"NLS_DUAL_CURRENCY", "$"},
    {"NLS_COMP", "BINARY"},
    {"NLS_LENGTH_SEMANTICS", "BYTE"},
    {"NLS_NCHAR_CONV_EXCP", "FALSE"},
};

// NLS rows; session ones read the session's value, the others keep the default. extra rows follow.
std::string NlsRows(bool session, const std::vector<std::vector<std::string>>& extra) {
  std::vector<std::vector<std::string>> rows;
  for (const Setting& s : kNlsDefaults) {
    // The session form asks at query time and falls back when the function returns NULL: NLS_SORT
    // becomes COALESCE(ora_session_parameter('NLS_SORT'), 'BINARY'). The other form is a constant,
    // so ALTER SESSION has no effect on it.
    const std::string value = session
                                  ? "COALESCE(ora_session_parameter(" + Literal(s.name) + "), " + Literal(s.value) + ")"
                                  : Literal(s.value);
    rows.push_back({Literal(s.name), value});
  }
  // Extra rows are appended as they are, so their cells must already be SQL expressions. The 17
  // defaults take ord 1 to 17 and the extras continue from 18.
  rows.insert(rows.end(), extra.begin(), extra.end());
  // The alias p and the names parameter and value are what NlsColumns refers to; rename them in
  // both places or the views fail.
  return "FROM " + Rows({"parameter", "value"}, rows, "p") + " ORDER BY p.ord";
}

// The inner single quotes belong to the SQL, because Rows does not quote cells.
const std::vector<std::vector<std::string>> kCharacterSets = {{"'NLS_CHARACTERSET'", "'AL32UTF8'"},
                                                              {"'NLS_NCHAR_CHARACTERSET'", "'AL16UTF16'"}};

// The views differ only in their declared types, which may include a constraint such as NOT NULL;
// the expressions always read the derived table p from NlsRows.
std::vector<ViewColumn> NlsColumns(std::string_view parameterType, std::string_view valueType) {
  return {{"PARAMETER", parameterType, "p.parameter"}, {"VALUE", valueType, "p.value"}};
}

ViewDefinition Version() {
  // Copied into a std::string because a string literal and a string_view cannot be joined with +.
  const std::string v(kVersion);
  // Each banner is put together by SQLite at query time: with a stored version of 1.2 the first
  // reads "localdb Release 1.2 - Production". If the VERSION row is missing, || makes the whole
  // banner NULL. char(9) is a tab. Access::Privileged is set on the V_$ views in this file and
  // left out for the others.
  return {"V_$VERSION",
          Family::Single,
          {{"BANNER", "VARCHAR2(80)", "b.banner"}},
          "FROM " +
              Rows({"banner"},
                   {{"'localdb Release ' || " + v + " || ' - Production'"},
                    {"'PL/SQL Release ' || " + v + " || ' - Production'"},
                    {"'CORE' || char(9) || " + v + " || char(9) || 'Production'"},
                    {"'TNS for Linux: Version ' || " + v + " || ' - Production'"},
                    {"'NLSRTL Version ' || " + v + " || ' - Production'"}},
                   "b") +
              " ORDER BY b.ord",
          Access::Privileged};
}

// Splits into columns what V_$VERSION shows as one banner, with the components in the same order.
// Both read the same ldb_database row, so the versions agree. Leaving out the access argument
// gives the view the default access of ViewDefinition.
ViewDefinition ProductComponentVersion() {
  const std::string v(kVersion);
  return {"PRODUCT_COMPONENT_VERSION",
          Family::Single,
          {{"PRODUCT", "VARCHAR2(80)", "c.product"},
           {"VERSION", "VARCHAR2(80)", "c.version"},
           {"STATUS", "VARCHAR2(80)", "c.status"}},
          "FROM " +
              Rows({"product", "version", "status"},
                   {{"'localdb '", v, "'Production'"},
                    {"'PL/SQL '", v, "'Production'"},
                    {"'CORE '", v, "'Production'"},
                    {"'TNS for Linux: '", v, "'Production'"},
                    {"'NLSRTL '", v, "'Production'"}},
                   "c") +
              " ORDER BY c.ord"};
}

// The single row hangs on the SERVICE entry of ldb_database: without it the view is empty, even
// though most columns are constants. STARTUP_TIME reads STATISTICS_TIME, which InstallDictionary
// rewrites on each run, so it moves with the last install of the dictionary. HOST_NAME comes from
// a session function and is worked out per query.
ViewDefinition Instance() {
  return {"V_$INSTANCE",
          Family::Single,
          {
              {"INSTANCE_NUMBER", "NUMBER", "1"},
              {"INSTANCE_NAME", "VARCHAR2(16)", "lower(d.value)"},
              {"HOST_NAME", "VARCHAR2(64)", "ora_sys_context('USERENV', 'SERVER_HOST')"},
              {"VERSION", "VARCHAR2(17)", kVersion},
              {"STARTUP_TIME", "DATE", "(SELECT value FROM ldb_database WHERE name = 'STATISTICS_TIME')"},
              {"STATUS", "VARCHAR2(12)", "'OPEN'"},
              {"PARALLEL", "VARCHAR2(3)", "'NO'"},
              {"THREAD#", "NUMBER", "1"},
              {"ARCHIVER", "VARCHAR2(7)", "'STOPPED'"},
              {"LOGINS", "VARCHAR2(10)", "'ALLOWED'"},
              {"SHUTDOWN_PENDING", "VARCHAR2(3)", "'NO'"},
              {"DATABASE_STATUS", "VARCHAR2(17)", "'ACTIVE'"},
              {"INSTANCE_ROLE", "VARCHAR2(18)", "'PRIMARY_INSTANCE'"},
              {"ACTIVE_STATE", "VARCHAR2(9)", "'NORMAL'"},
              {"BLOCKED", "VARCHAR2(3)", "'NO'"},
          },
          "FROM ldb_database d WHERE d.name = 'SERVICE'",
          Access::Privileged};
}

// Also takes its row from the SERVICE entry. NAME is upper-cased and cut to the nine characters
// its type allows, so a service called warehouse01 shows as WAREHOUSE, while DB_UNIQUE_NAME keeps
// the stored spelling. DBID and CREATED are written once and stay the same when the dictionary is
// installed again.
ViewDefinition Database() {
  return {"V_$DATABASE",
          Family::Single,
          {
              {"DBID", "NUMBER", "(SELECT value FROM ldb_database WHERE name = 'DBID')"},
              {"NAME", "VARCHAR2(9)", "substr(upper(d.value), 1, 9)"},
              {"CREATED", "DATE", "(SELECT value FROM ldb_database WHERE name = 'CREATED')"},
              {"LOG_MODE", "VARCHAR2(12)", "'NOARCHIVELOG'"},
              {"OPEN_MODE", "VARCHAR2(20)", "'READ WRITE'"},
              {"PROTECTION_MODE", "VARCHAR2(20)", "'MAXIMUM PERFORMANCE'"},
              {"DATABASE_ROLE", "VARCHAR2(16)", "'PRIMARY'"},
              {"PLATFORM_NAME", "VARCHAR2(101)", "'Linux x86 64-bit'"},
              {"DB_UNIQUE_NAME", "VARCHAR2(30)", "d.value"},
          },
          "FROM ldb_database d WHERE d.name = 'SERVICE'",
          Access::Privileged};
}

// One row of V_$PARAMETER. The default is spliced into the view as it stands, so text needs its
// own SQL quotes, and NULL means the parameter has no value until the session supplies one. The
// two modifiable fields are plain text that ParameterView quotes.
struct Parameter {
  std::string_view name;
  int type;                       // 1 boolean, 2 string, 3 integer
  std::string_view defaultValue;  // an SQL expression
  std::string_view sessionModifiable;
  std::string_view systemModifiable;
};

// The position in this list becomes NUM, so inserting an entry shifts the number of every later
// one. Names are lower case here and upper case in kNlsDefaults, and both spellings are passed to
// ora_session_parameter. Numeric defaults are quoted because VALUE is a character column.
constexpr Parameter kParameters[] = {
    {"compatible", 2, "(SELECT value FROM ldb_database WHERE name = 'COMPATIBLE')", "FALSE", "FALSE"},
    {"cursor_sharing", 2, "'EXACT'", "TRUE", "IMMEDIATE"},
    {"db_block_size", 3, "'8192'", "FALSE", "FALSE"},
    {"db_domain", 2, "NULL", "FALSE", "FALSE"},
    {"db_name", 2, kService, "FALSE", "FALSE"},
    {"instance_name", 2, kService, "FALSE", "FALSE"},
    {"nls_calendar", 2, "NULL", "TRUE", "FALSE"},
    {"nls_comp", 2, "'BINARY'", "TRUE", "FALSE"},
    {"nls_currency", 2, "NULL", "TRUE", "FALSE"},
    {"nls_date_format", 2, "NULL", "TRUE", "FALSE"},
    {"nls_date_language", 2, "NULL", "TRUE", "FALSE"},
    {"nls_iso_currency", 2, "NULL", "TRUE", "FALSE"},
    {"nls_language", 2, "'AMERICAN'", "TRUE", "FALSE"},
    {"nls_length_semantics", 2, "'BYTE'", "TRUE", "IMMEDIATE"},
    {"nls_nchar_conv_excp", 2, "'FALSE'", "TRUE", "IMMEDIATE"},
    {"nls_numeric_characters", 2, "NULL", "TRUE", "FALSE"},
    {"nls_sort", 2, "NULL", "TRUE", "FALSE"},
    {"nls_territory", 2, "'AMERICA'", "TRUE", "FALSE"},
    {"nls_timestamp_format", 2, "NULL", "TRUE", "FALSE"},
    {"open_cursors", 3, "'300'", "FALSE", "IMMEDIATE"},
    {"optimizer_mode", 2, "'ALL_ROWS'", "TRUE", "IMMEDIATE"},
    {"optimizer_use_invisible_indexes", 1, "'FALSE'", "TRUE", "IMMEDIATE"},
    {"os_authent_prefix", 2, "'ops$'", "FALSE", "FALSE"},
    {"plsql_code_type", 2, "'INTERPRETED'", "TRUE", "IMMEDIATE"},
    {"plsql_debug", 1, "'FALSE'", "TRUE", "IMMEDIATE"},
    {"plsql_optimize_level", 3, "'2'", "TRUE", "IMMEDIATE"},
    {"plsql_warnings", 2, "'DISABLE:ALL'", "TRUE", "IMMEDIATE"},
    {"processes", 3, "'150'", "FALSE", "FALSE"},
    {"sec_case_sensitive_logon", 1, "'TRUE'", "FALSE", "IMMEDIATE"},
    {"service_names", 2, kService, "FALSE", "IMMEDIATE"},
    {"sessions", 3, "'170'", "FALSE", "FALSE"},
    {"statistics_level", 2, "'TYPICAL'", "TRUE", "IMMEDIATE"},
    {"timed_statistics", 1, "'TRUE'", "TRUE", "IMMEDIATE"},
    {"undo_management", 2, "'AUTO'", "FALSE", "FALSE"},
};

ViewDefinition ParameterView() {
  std::vector<std::vector<std::string>> rows;
  // Only the default goes in without Literal, since it may be a subquery or NULL rather than text.
  for (const Parameter& p : kParameters)
    rows.push_back({Literal(p.name), std::to_string(p.type), std::string(p.defaultValue), Literal(p.sessionModifiable),
                    Literal(p.systemModifiable)});
  // Prefers the session's setting and otherwise shows the default. The view holds a string
  // literal, so the characters outlive this function.
  constexpr std::string_view kValue = "COALESCE(ora_session_parameter(p.name), p.dflt)";
  // ISMODIFIED compares with IS NOT, which treats NULL as a value: nls_sort has a NULL default, so
  // a session value of FRENCH counts as MODIFIED, where <> would give NULL and fall through to
  // FALSE. A session value equal to the default also shows FALSE. ISINSTANCE_MODIFIABLE is derived
  // from the system flag, so IMMEDIATE becomes TRUE. Rows are sorted by name, while NUM keeps the
  // list position.
  return {"V_$PARAMETER",
          Family::Single,
          {
              {"NUM", "NUMBER", "p.ord"},
              {"NAME", "VARCHAR2(80)", "p.name"},
              {"TYPE", "NUMBER", "p.type"},
              {"VALUE", "VARCHAR2(4000)", kValue},
              {"DISPLAY_VALUE", "VARCHAR2(4000)", kValue},
              // Every parameter has its default at the instance level; ALTER SESSION shows in ISMODIFIED.
              {"ISDEFAULT", "VARCHAR2(9)", "'TRUE'"},
              {"ISSES_MODIFIABLE", "VARCHAR2(5)", "p.ses"},
              {"ISSYS_MODIFIABLE", "VARCHAR2(9)", "p.sys"},
              {"ISINSTANCE_MODIFIABLE", "VARCHAR2(5)", "CASE WHEN p.sys = 'FALSE' THEN 'FALSE' ELSE 'TRUE' END"},
              {"ISMODIFIED", "VARCHAR2(10)",
               "CASE WHEN COALESCE(ora_session_parameter(p.name), p.dflt) IS NOT p.dflt THEN 'MODIFIED' "
               "ELSE 'FALSE' END"},
              {"ISADJUSTED", "VARCHAR2(5)", "'FALSE'"},
              {"ISDEPRECATED", "VARCHAR2(5)", "'FALSE'"},
              {"DESCRIPTION", "VARCHAR2(255)", "NULL"},
          },
          "FROM " + Rows({"name", "type", "dflt", "ses", "sys"}, rows, "p") + " ORDER BY p.name",
          Access::Privileged};
}

// Describes only the session that runs the query: the columns are constants or session functions,
// and none reads a catalog table. Two connections therefore see different rows through the same
// view, and a connection must have the ora_ functions registered before it can query it.
ViewDefinition SessionView() {
  return {"V_$SESSION",
          Family::Single,
          {
              {"SID", "NUMBER", "ora_userenv('SID')"},
              {"SERIAL#", "NUMBER", "1"},
              {"AUDSID", "NUMBER", "ora_userenv('SESSIONID')"},
              {"USER#", "NUMBER", "ora_uid()"},
              {"USERNAME", "VARCHAR2(30)", "ora_user()"},
              {"COMMAND", "NUMBER", "0"},
              {"TADDR", "VARCHAR2(16)", "ora_session_info('TRANSACTION')"},
              {"LOCKWAIT", "VARCHAR2(16)", "NULL"},
              {"STATUS", "VARCHAR2(8)", "'ACTIVE'"},
              {"SERVER", "VARCHAR2(9)", "'DEDICATED'"},
              {"SCHEMA#", "NUMBER", "ora_userenv('SCHEMAID')"},
              {"SCHEMANAME", "VARCHAR2(30)", "ora_sys_context('USERENV', 'CURRENT_SCHEMA')"},
              {"OSUSER", "VARCHAR2(30)", "ora_sys_context('USERENV', 'OS_USER')"},
              {"PROCESS", "VARCHAR2(24)", "NULL"},
              {"MACHINE", "VARCHAR2(64)", "ora_sys_context('USERENV', 'HOST')"},
              {"TERMINAL", "VARCHAR2(30)", "ora_sys_context('USERENV', 'TERMINAL')"},
              {"PROGRAM", "VARCHAR2(48)", "NULL"},
              {"TYPE", "VARCHAR2(10)", "'USER'"},
              {"MODULE", "VARCHAR2(48)", "ora_sys_context('USERENV', 'MODULE')"},
              {"ACTION", "VARCHAR2(32)", "ora_sys_context('USERENV', 'ACTION')"},
              {"CLIENT_INFO", "VARCHAR2(64)", "ora_sys_context('USERENV', 'CLIENT_INFO')"},
              {"LOGON_TIME", "DATE", "ora_session_info('LOGON_TIME')"},
          },
          "",
          Access::Privileged};
}

ViewDefinition Option() {
  std::vector<std::vector<std::string>> rows;
  // Kept as booleans so that the SQL spelling of the flag is decided in one place, the loop below.
  const std::pair<std::string_view, bool> options[] = {
      {"Partitioning", true},
      {"Objects", true},
      {"Advanced replication", false},
      {"Bit-mapped indexes", true},
      {"Connection multiplexing", false},
      {"Java", false},
      {"Real Application Clusters", false},
      {"Spatial", false},
      {"OLAP", false},
  };
  // The name is plain text and needs Literal; the flag is written with its SQL quotes included, as
  // Rows copies cells unchanged.
  for (const auto& [name, on] : options) rows.push_back({Literal(name), on ? "'TRUE'" : "'FALSE'"});
  return {"V_$OPTION",
          Family::Single,
          {{"PARAMETER", "VARCHAR2(64)", "o.parameter"}, {"VALUE", "VARCHAR2(64)", "o.value"}},
          "FROM " + Rows({"parameter", "value"}, rows, "o") + " ORDER BY o.ord",
          Access::Privileged};
}

// The version and the service name are read from ldb_database at query time; the other values are
// fixed text in the view. The two character sets repeat those in kCharacterSets, so a change there
// must be made here too, or this view and the NLS views will disagree.
ViewDefinition DatabaseProperties() {
  return {"DATABASE_PROPERTIES",
          Family::Single,
          {{"PROPERTY_NAME", "VARCHAR2(30) NOT NULL", "d.name"},
           {"PROPERTY_VALUE", "VARCHAR2(4000)", "d.value"},
           {"DESCRIPTION", "VARCHAR2(4000)", "d.description"}},
          "FROM " +
              Rows({"name", "value", "description"},
                   {{"'DEFAULT_TEMP_TABLESPACE'", "'TEMP'", "'Name of default temporary tablespace'"},
                    {"'DEFAULT_PERMANENT_TABLESPACE'", "'USERS'", "'Name of default permanent tablespace'"},
                    {"'NLS_CHARACTERSET'", "'AL32UTF8'", "'Character set'"},
                    {"'NLS_NCHAR_CHARACTERSET'", "'AL16UTF16'", "'NCHAR Character set'"},
                    {"'NLS_RDBMS_VERSION'", std::string(kVersion), "'RDBMS version for NLS parameters'"},
                    {"'GLOBAL_DB_NAME'", std::string(kService), "'Global database name'"}},
                   "d") +
              " ORDER BY d.ord"};
}

}  // namespace

std::vector<ViewDefinition> InstanceViewDefinitions() {
  // Works on a copy, because V_$NLS_PARAMETERS below uses kCharacterSets without the version row.
  std::vector<std::vector<std::string>> databaseExtra = kCharacterSets;
  // Becomes the last row of NLS_DATABASE_PARAMETERS, with ord 20 after 17 defaults and two
  // character sets.
  databaseExtra.push_back({"'NLS_RDBMS_VERSION'", std::string(kVersion)});
  // The NLS views share one builder and differ in two choices. NLS_SESSION_PARAMETERS and
  // V_$NLS_PARAMETERS follow the session, while the instance and database views keep the defaults.
  // Character sets appear only in the database view and V_$NLS_PARAMETERS, giving 17 rows for
  // session and instance, 20 for database and 19 for the V_$ view. InstallDictionary creates these
  // views and registers them later, so a new definition has to be added to this list to appear.
  return {
      Version(),
      ProductComponentVersion(),
      Instance(),
      Database(),
      ParameterView(),
      SessionView(),
      Option(),
      DatabaseProperties(),
      {"NLS_SESSION_PARAMETERS", Family::Single, NlsColumns("VARCHAR2(30)", "VARCHAR2(40)"), NlsRows(true, {})},
      {"NLS_INSTANCE_PARAMETERS", Family::Single, NlsColumns("VARCHAR2(30)", "VARCHAR2(40)"), NlsRows(false, {})},
      {"NLS_DATABASE_PARAMETERS", Family::Single, NlsColumns("VARCHAR2(30) NOT NULL", "VARCHAR2(40)"),
       NlsRows(false, databaseExtra)},
      {"V_$NLS_PARAMETERS", Family::Single, NlsColumns("VARCHAR2(64)", "VARCHAR2(64)"), NlsRows(true, kCharacterSets),
       Access::Privileged},
  };
}

}  // namespace localdb::dictionary
