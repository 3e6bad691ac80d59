// Users, roles, privileges, object grants and tablespaces.
#include "localdb/dictionary/ViewDefinition.h"

namespace localdb::dictionary {

namespace {

// As AccountStatus (storage/Accounts.h) spells it: `locked` 1 is ACCOUNT LOCK, 2 a timed lock.
constexpr std::string_view kAccountStatus =
    "CASE WHEN u.password_expired = 0 AND u.grace = 0 AND u.locked = 0 THEN 'OPEN' ELSE "
    "CASE WHEN u.password_expired <> 0 THEN 'EXPIRED' WHEN u.grace <> 0 THEN 'EXPIRED(GRACE)' ELSE '' END || "
    "CASE WHEN u.locked <> 0 AND (u.password_expired <> 0 OR u.grace <> 0) THEN ' & ' ELSE '' END || "
    "CASE u.locked WHEN 1 THEN 'LOCKED' WHEN 2 THEN 'LOCKED(TIMED)' ELSE '' END END";

// Real accounts only: PUBLIC is a grantee, not a user one can see in the user lists.
constexpr std::string_view kUsersFrom = "FROM ldb_users u WHERE u.username <> 'PUBLIC'";

// Family::Single takes the name as it stands and adds no prefix. The three user views are separate
// definitions because their columns and row conditions differ, which a shared family definition
// could not express.
ViewDefinition AllUsers() {
  return {"ALL_USERS",
          Family::Single,
          {
              {"USERNAME", "VARCHAR2(30) NOT NULL", "u.username"},
              {"USER_ID", "NUMBER NOT NULL", "u.user_id"},
              {"CREATED", "DATE NOT NULL", "u.created"},
          },
          kUsersFrom};
}

// Shows the account whose rights are in force, which ora_rights_user() supplies when the view is
// queried, so the same view text serves every session.
ViewDefinition UserUsers() {
  // ACCOUNT_STATUS is joined from parts: password_expired 1 with locked 2 gives EXPIRED, then the
  // separator, then LOCKED(TIMED), so 'EXPIRED & LOCKED(TIMED)'. If password_expired and grace are
  // both set, EXPIRED wins because its WHEN comes first.
  return {"USER_USERS",
          Family::Single,
          {
              {"USERNAME", "VARCHAR2(30) NOT NULL", "u.username"},
              {"USER_ID", "NUMBER NOT NULL", "u.user_id"},
              {"ACCOUNT_STATUS", "VARCHAR2(32) NOT NULL", kAccountStatus},
              {"LOCK_DATE", "DATE", "u.lock_date"},
              {"EXPIRY_DATE", "DATE", "u.expiry_date"},
              {"DEFAULT_TABLESPACE", "VARCHAR2(30) NOT NULL", "u.default_tablespace"},
              {"TEMPORARY_TABLESPACE", "VARCHAR2(30) NOT NULL", "u.temporary_tablespace"},
              {"CREATED", "DATE NOT NULL", "u.created"},
              {"INITIAL_RSRC_CONSUMER_GROUP", "VARCHAR2(30)", "'DEFAULT_CONSUMER_GROUP'"},
              {"EXTERNAL_NAME", "VARCHAR2(4000)", "NULL"},
          },
          "FROM ldb_users u WHERE u.username = ora_rights_user()"};
}

// Access::Privileged makes RegisterViews leave out the SELECT grant to PUBLIC; the public synonym
// is still made. PASSWORD is a constant null, so the column exists but no stored password data
// passes through the view.
ViewDefinition DbaUsers() {
  return {"DBA_USERS",
          Family::Single,
          {
              {"USERNAME", "VARCHAR2(30) NOT NULL", "u.username"},
              {"USER_ID", "NUMBER NOT NULL", "u.user_id"},
              {"PASSWORD", "VARCHAR2(30)", "NULL"},
              {"ACCOUNT_STATUS", "VARCHAR2(32) NOT NULL", kAccountStatus},
              {"LOCK_DATE", "DATE", "u.lock_date"},
              {"EXPIRY_DATE", "DATE", "u.expiry_date"},
              {"DEFAULT_TABLESPACE", "VARCHAR2(30) NOT NULL", "u.default_tablespace"},
              {"TEMPORARY_TABLESPACE", "VARCHAR2(30) NOT NULL", "u.temporary_tablespace"},
              {"CREATED", "DATE NOT NULL", "u.created"},
              {"PROFILE", "VARCHAR2(30) NOT NULL", "u.profile"},
              {"INITIAL_RSRC_CONSUMER_GROUP", "VARCHAR2(30)", "'DEFAULT_CONSUMER_GROUP'"},
              {"EXTERNAL_NAME", "VARCHAR2(4000)", "NULL"},
              {"AUTHENTICATION_TYPE", "VARCHAR2(8)", "CASE WHEN u.external <> 0 THEN 'EXTERNAL' ELSE 'PASSWORD' END"},
          },
          kUsersFrom,
          Access::Privileged};
}

// The sort is part of the view because position, which sets the sequence of the limits within a
// profile, is not among its columns, so a reader could not order by it. LIMIT is also an SQL
// keyword, and works as a column name because SelectText and CreateMember quote each name.
ViewDefinition DbaProfiles() {
  return {"DBA_PROFILES",
          Family::Single,
          {
              {"PROFILE", "VARCHAR2(30) NOT NULL", "p.profile"},
              {"RESOURCE_NAME", "VARCHAR2(32) NOT NULL", "p.resource_name"},
              {"RESOURCE_TYPE", "VARCHAR2(8)", "p.resource_type"},
              {"LIMIT", "VARCHAR2(40)", "p.limit_value"},
          },
          "FROM ldb_profiles p ORDER BY p.profile, p.position",
          Access::Privileged};
}

// A privilege can reach the session through more than one grantee, for example directly and
// through a role. GROUP BY folds these grants into one row; without it the privilege would be
// listed once per grant.
ViewDefinition SessionPrivs() {
  return {"SESSION_PRIVS",
          Family::Single,
          {{"PRIVILEGE", "VARCHAR2(40) NOT NULL", "p.privilege"}},
          "FROM ldb_sys_privs p WHERE p.grantee IN (SELECT grantee FROM ldb_session_grantees) "
          "GROUP BY p.privilege"};
}

// Starts from ldb_roles, so a session grantee that is not a role, such as a user name, drops out.
// IN only tests membership and cannot multiply the rows, so no GROUP BY is needed here.
ViewDefinition SessionRoles() {
  return {"SESSION_ROLES",
          Family::Single,
          {{"ROLE", "VARCHAR2(30) NOT NULL", "r.role"}},
          "FROM ldb_roles r WHERE r.role IN (SELECT grantee FROM ldb_session_grantees)"};
}

// The USER_ and DBA_ forms differ only in the heading of the grantee column, USERNAME or GRANTEE,
// so the caller passes that name and its type. They cannot share a family definition, which has
// one set of column names for all its members.
std::vector<ViewColumn> RolePrivColumns(std::string_view first, std::string_view type) {
  return {
      {first, type, "p.grantee"},
      {"GRANTED_ROLE", "VARCHAR2(30) NOT NULL", "p.granted_role"},
      {"ADMIN_OPTION", "VARCHAR2(3)", "CASE WHEN p.admin_option <> 0 THEN 'YES' ELSE 'NO' END"},
      {"DEFAULT_ROLE", "VARCHAR2(3)", "'YES'"},
      {"OS_GRANTED", "VARCHAR2(3)", "'NO'"},
  };
}

// Here the type passed in matters too: the DBA_ form adds NOT NULL, which ParseCatalogColumn
// strips off and records as nullable N, while the USER_ form is recorded as nullable.
std::vector<ViewColumn> SysPrivColumns(std::string_view first, std::string_view type) {
  return {
      {first, type, "p.grantee"},
      {"PRIVILEGE", "VARCHAR2(40) NOT NULL", "p.privilege"},
      {"ADMIN_OPTION", "VARCHAR2(3)", "CASE WHEN p.admin_option <> 0 THEN 'YES' ELSE 'NO' END"},
  };
}

// Grants to the user whose rights are in force and to PUBLIC.
constexpr std::string_view kOwnRoleGrants = "FROM ldb_role_privs p WHERE p.grantee IN (ora_rights_user(), 'PUBLIC')";
// Covers direct grants only: a privilege that arrives through a role is missing here although
// SESSION_PRIVS may list it. A privilege granted both to the user and to PUBLIC gives two rows,
// told apart by USERNAME.
constexpr std::string_view kOwnSysGrants = "FROM ldb_sys_privs p WHERE p.grantee IN (ora_rights_user(), 'PUBLIC')";

// Grant rows (p grant, o granted object) that condition selects.
std::string GrantsWhere(std::string_view condition) {
  // The inner join drops a grant whose object no longer exists, and it supplies the owner and name
  // that a grant row refers to only by object_id.
  std::string text = "FROM ldb_tab_privs p JOIN ldb_objects o ON o.object_id = p.object_id";
  // An empty condition leaves the WHERE out and so selects every grant; a WHERE with nothing after
  // it would not parse. The condition is the whole clause, so a top-level OR needs no parentheses.
  // That would change if another test were joined to it with AND.
  if (!condition.empty()) text.append(" WHERE ").append(condition);
  return text;
}

// TABLE_NAME is the name of whatever object was granted, since no object type is filtered. The
// position in this list becomes the column_id in the catalog and the order of SELECT *, so entries
// must not be rearranged casually.
std::vector<ViewColumn> GrantColumns(std::string_view ownerName) {
  return {
      {"GRANTEE", "VARCHAR2(30) NOT NULL", "p.grantee"},
      {ownerName, "VARCHAR2(30) NOT NULL", "o.owner"},
      {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
      {"GRANTOR", "VARCHAR2(30) NOT NULL", "p.grantor"},
      {"PRIVILEGE", "VARCHAR2(40) NOT NULL", "p.privilege"},
      {"GRANTABLE", "VARCHAR2(3)", "p.grantable"},
      {"HIERARCHY", "VARCHAR2(3)", "'NO'"},
  };
}

// Holds the same data as GrantColumns, but with GRANTOR before GRANTEE and the owner under
// TABLE_SCHEMA after them. Because the order differs as well as the name, GrantColumns cannot
// produce this list through its parameter.
std::vector<ViewColumn> AllTabPrivsColumns() {
  return {
      {"GRANTOR", "VARCHAR2(30) NOT NULL", "p.grantor"},
      {"GRANTEE", "VARCHAR2(30) NOT NULL", "p.grantee"},
      {"TABLE_SCHEMA", "VARCHAR2(30) NOT NULL", "o.owner"},
      {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
      {"PRIVILEGE", "VARCHAR2(40) NOT NULL", "p.privilege"},
      {"GRANTABLE", "VARCHAR2(3)", "p.grantable"},
      {"HIERARCHY", "VARCHAR2(3)", "'NO'"},
  };
}

// Column grants are not kept: the views exist with the server's columns and have no rows.
std::vector<ViewColumn> ColPrivsColumns() {
  // The nulls only give each column an expression. The definition pairs them with WHERE 0, which
  // SQLite accepts without a FROM, so no null ever appears under a column declared NOT NULL.
  return {
      {"GRANTOR", "VARCHAR2(30) NOT NULL", "NULL"},
      {"GRANTEE", "VARCHAR2(30) NOT NULL", "NULL"},
      {"TABLE_SCHEMA", "VARCHAR2(30) NOT NULL", "NULL"},
      {"TABLE_NAME", "VARCHAR2(30) NOT NULL", "NULL"},
      {"COLUMN_NAME", "VARCHAR2(30) NOT NULL", "NULL"},
      {"PRIVILEGE", "VARCHAR2(40) NOT NULL", "NULL"},
      {"GRANTABLE", "VARCHAR2(3)", "NULL"},
  };
}

// The built-in tablespaces; they have no physical meaning.
constexpr std::string_view kTablespacesFrom =
    "FROM (SELECT 'SYSTEM' AS name, 'PERMANENT' AS contents, 1 AS ord UNION ALL "
    "SELECT 'SYSAUX', 'PERMANENT', 2 UNION ALL SELECT 'USERS', 'PERMANENT', 3 UNION ALL "
    "SELECT 'TEMP', 'TEMPORARY', 4 UNION ALL SELECT 'INDX', 'PERMANENT', 5) ts ORDER BY ts.ord";

// Everything is computed from the name and contents of the inline rows in kTablespacesFrom; ord
// serves only the sort and is not exposed.
std::vector<ViewColumn> TablespaceColumns() {
  // The CASE expressions without ELSE yield null for the other kind. TEMP gets NEXT_EXTENT
  // 1048576, PCT_INCREASE 0 and a null MAX_EXTENTS, while USERS gets null, null and 2147483645.
  // Segment space management goes by name: SYSTEM and TEMP fall to MANUAL, and so would a
  // tablespace added to the list without being named in that IN.
  return {
      {"TABLESPACE_NAME", "VARCHAR2(30) NOT NULL", "ts.name"},
      {"BLOCK_SIZE", "NUMBER NOT NULL", "8192"},
      {"INITIAL_EXTENT", "NUMBER", "65536"},
      {"NEXT_EXTENT", "NUMBER", "CASE WHEN ts.contents = 'TEMPORARY' THEN 1048576 END"},
      {"MIN_EXTENTS", "NUMBER NOT NULL", "1"},
      {"MAX_EXTENTS", "NUMBER", "CASE WHEN ts.contents = 'PERMANENT' THEN 2147483645 END"},
      {"PCT_INCREASE", "NUMBER", "CASE WHEN ts.contents = 'TEMPORARY' THEN 0 END"},
      {"MIN_EXTLEN", "NUMBER", "65536"},
      {"STATUS", "VARCHAR2(9)", "'ONLINE'"},
      {"CONTENTS", "VARCHAR2(9)", "ts.contents"},
      {"LOGGING", "VARCHAR2(9)", "CASE WHEN ts.contents = 'TEMPORARY' THEN 'NOLOGGING' ELSE 'LOGGING' END"},
      {"FORCE_LOGGING", "VARCHAR2(3)", "'NO'"},
      {"EXTENT_MANAGEMENT", "VARCHAR2(10)", "'LOCAL'"},
      {"ALLOCATION_TYPE", "VARCHAR2(9)", "CASE WHEN ts.contents = 'TEMPORARY' THEN 'UNIFORM' ELSE 'SYSTEM' END"},
      {"SEGMENT_SPACE_MANAGEMENT", "VARCHAR2(6)",
       "CASE WHEN ts.name IN ('USERS', 'SYSAUX', 'INDX') THEN 'AUTO' ELSE 'MANUAL' END"},
      {"BIGFILE", "VARCHAR2(3)", "'NO'"},
  };
}

}  // namespace

// The grant views differ mainly in their condition. ALL_TAB_PRIVS accepts what either
// ALL_TAB_PRIVS_MADE or ALL_TAB_PRIVS_RECD accepts, so a change to one condition usually belongs
// in the other as well. USER_TAB_PRIVS compares the user's own name only, so a grant received
// through a role is not matched by its grantee.
std::vector<ViewDefinition> SecurityViewDefinitions() {
  // TABLESPACES is the one entry with a prefixing family: it becomes USER_TABLESPACES and
  // DBA_TABLESPACES. Its FROM text has no {objects}, so both read the same rows and differ in
  // access.
  return {
      AllUsers(),
      UserUsers(),
      DbaUsers(),
      DbaProfiles(),
      SessionPrivs(),
      SessionRoles(),
      {"USER_ROLE_PRIVS", Family::Single, RolePrivColumns("USERNAME", "VARCHAR2(30)"), kOwnRoleGrants},
      {"DBA_ROLE_PRIVS", Family::Single, RolePrivColumns("GRANTEE", "VARCHAR2(30)"), "FROM ldb_role_privs p",
       Access::Privileged},
      {"USER_SYS_PRIVS", Family::Single, SysPrivColumns("USERNAME", "VARCHAR2(30)"), kOwnSysGrants},
      {"DBA_SYS_PRIVS", Family::Single, SysPrivColumns("GRANTEE", "VARCHAR2(30) NOT NULL"), "FROM ldb_sys_privs p",
       Access::Privileged},
      {"DBA_ROLES",
       Family::Single,
       {{"ROLE", "VARCHAR2(30) NOT NULL", "r.role"},
        {"PASSWORD_REQUIRED", "VARCHAR2(8)", "'NO'"},
        {"AUTHENTICATION_TYPE", "VARCHAR2(11)", "'NONE'"}},
       "FROM ldb_roles r",
       Access::Privileged},
      {"USER_TAB_PRIVS", Family::Single, GrantColumns("OWNER"),
       GrantsWhere("ora_rights_user() IN (p.grantee, p.grantor, o.owner)")},
      {"DBA_TAB_PRIVS", Family::Single, GrantColumns("OWNER"), GrantsWhere(""), Access::Privileged},
      {"ALL_TAB_PRIVS", Family::Single, AllTabPrivsColumns(),
       GrantsWhere(
           "ora_rights_user() IN (p.grantor, o.owner) OR p.grantee IN (SELECT grantee FROM ldb_session_grantees)")},
      {"ALL_TAB_PRIVS_RECD", Family::Single, GrantColumns("OWNER"),
       GrantsWhere("p.grantee IN (SELECT grantee FROM ldb_session_grantees)")},
      {"ALL_TAB_PRIVS_MADE", Family::Single, GrantColumns("OWNER"),
       GrantsWhere("ora_rights_user() IN (p.grantor, o.owner)")},
      {"ALL_COL_PRIVS", Family::Single, ColPrivsColumns(), "WHERE 0"},
      {"TABLESPACES", Family::UserDba, TablespaceColumns(), kTablespacesFrom},
  };
}

}  // namespace localdb::dictionary
