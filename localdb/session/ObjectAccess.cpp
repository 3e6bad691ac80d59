#include "localdb/session/ObjectAccess.h"

#include <array>
#include <string>

#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"
#include "localdb/storage/Accounts.h"

namespace localdb {

namespace {

// The holders whose grants count for rights: the user (?1), PUBLIC and, when ?2 is true, the roles
// reachable from them; the CTE g.
constexpr std::string_view kHolders = R"sql(
    WITH RECURSIVE g(grantee) AS (
      SELECT ?1 UNION SELECT 'PUBLIC'
      UNION SELECT r.granted_role FROM ldb_role_privs r JOIN g ON r.grantee = g.grantee WHERE ?2))sql";

// The ANY system privileges that make every object of a type visible, and among them the one
// giving the privilege needed (empty when none does).
struct AnyPrivileges {
  std::array<std::string_view, 4> kind;
  std::string_view giving;
};

AnyPrivileges AnyPrivilegesFor(std::string_view owner, std::string_view type, std::string_view privilege) {
  AnyPrivileges any;
  if (owner == "SYS") any.kind = {"SELECT ANY DICTIONARY"};
  else if (type == "SEQUENCE") any.kind = {"SELECT ANY SEQUENCE"};
  else if (type == "PROCEDURE" || type == "FUNCTION" || type == "PACKAGE") any.kind = {"EXECUTE ANY PROCEDURE"};
  else if (type == "TABLE" || type == "VIEW")
    any.kind = {"SELECT ANY TABLE", "INSERT ANY TABLE", "UPDATE ANY TABLE", "DELETE ANY TABLE"};
  for (std::string_view each : any.kind)
    if (!each.empty() && each.substr(0, each.find(' ')) == privilege) any.giving = each;
  return any;
}

}  // namespace

Rights RightsInForce(const Session& session) { return {session.RightsUser(), session.RolesEnabled()}; }

ObjectAccess CheckObjectAccess(const Session& session, std::string_view owner, std::string_view type, int64_t objectId,
                               std::string_view privilege) {
  return CheckObjectAccess(session.Connection(), RightsInForce(session), owner, type, objectId, privilege);
}

ObjectAccess CheckObjectAccess(sqlite3* db, const Rights& rights, std::string_view owner, std::string_view type,
                               int64_t objectId, std::string_view privilege) {
  if (owner == rights.user || rights.user == "SYS") return ObjectAccess::Allowed;
  // Answers whether the needed privilege is granted (NULL: nothing at all is granted on the
  // object) and whether the giving ANY privilege (1) or another of its kind (0) is held.
  SqliteStmt query(db, std::string(kHolders) + R"sql(
    SELECT (SELECT max(p.privilege = ?4) FROM ldb_tab_privs p WHERE p.object_id = ?3 AND p.grantee IN g),
           (SELECT max(s.privilege IS ?5) FROM ldb_sys_privs s
            WHERE s.privilege IN (?6, ?7, ?8, ?9) AND s.grantee IN g))sql");
  query.Bind(1, rights.user).Bind(2, int64_t{rights.withRoles}).Bind(3, objectId).Bind(4, privilege);
  const AnyPrivileges any = AnyPrivilegesFor(owner, type, privilege);
  query.Bind(5, any.giving);
  for (int i = 0; i < 4; ++i) query.Bind(6 + i, any.kind[static_cast<size_t>(i)]);
  query.Step();
  if (query.Integer(0) == 1 || query.Integer(1) == 1) return ObjectAccess::Allowed;
  return query.IsNull(0) && query.IsNull(1) ? ObjectAccess::Hidden : ObjectAccess::Denied;
}

bool HoldsSystemPrivilege(sqlite3* db, const Rights& rights, std::string_view privilege) {
  if (rights.user == "SYS") return true;
  if (rights.withRoles) return HasSystemPrivilege(db, rights.user, privilege);
  SqliteStmt query(db, "SELECT 1 FROM ldb_sys_privs WHERE grantee IN (?1, 'PUBLIC') AND privilege = ?2");
  query.Bind(1, rights.user).Bind(2, privilege);
  return query.Step();
}

bool HoldsSystemPrivilege(const Session& session, std::string_view privilege) {
  return HoldsSystemPrivilege(session.Connection(), RightsInForce(session), privilege);
}

bool HoldsAdminOption(sqlite3* db, const Rights& rights, std::string_view privilegeOrRole, bool role) {
  if (rights.user == "SYS") return true;
  SqliteStmt query(db, std::string(kHolders) +
                           (role ? "SELECT 1 FROM ldb_role_privs p WHERE p.granted_role = ?3"
                                 : "SELECT 1 FROM ldb_sys_privs p WHERE p.privilege = ?3") +
                           " AND p.admin_option <> 0 AND p.grantee IN g");
  query.Bind(1, rights.user).Bind(2, int64_t{rights.withRoles}).Bind(3, privilegeOrRole);
  return query.Step();
}

bool HoldsAdminOption(const Session& session, std::string_view privilegeOrRole, bool role) {
  return HoldsAdminOption(session.Connection(), RightsInForce(session), privilegeOrRole, role);
}

}  // namespace localdb
