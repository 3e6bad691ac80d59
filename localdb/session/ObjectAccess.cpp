#include "localdb/session/ObjectAccess.h"

#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"

namespace localdb {

namespace {

// The system privilege that gives privilege on every object of type; empty when none does.
std::string_view AnyPrivilege(std::string_view type, std::string_view privilege) {
  if (type == "SEQUENCE") return privilege == "SELECT" ? "SELECT ANY SEQUENCE" : "";
  if (type == "PROCEDURE" || type == "FUNCTION" || type == "PACKAGE")
    return privilege == "EXECUTE" ? "EXECUTE ANY PROCEDURE" : "";
  if (type != "TABLE" && type != "VIEW") return "";
  if (privilege == "SELECT") return "SELECT ANY TABLE";
  if (privilege == "INSERT") return "INSERT ANY TABLE";
  if (privilege == "UPDATE") return "UPDATE ANY TABLE";
  if (privilege == "DELETE") return "DELETE ANY TABLE";
  return "";
}

}  // namespace

ObjectAccess CheckObjectAccess(const Session& session, std::string_view owner, std::string_view type,
                               int64_t objectId, std::string_view privilege) {
  const std::string& user = session.RightsUser();
  if (owner == user || owner == "SYS" || user == "SYS") return ObjectAccess::Allowed;
  // The holders: the user, PUBLIC and, with roles enabled, the roles reachable from them.
  // Answers whether the needed privilege is granted (NULL: nothing at all is granted on the
  // object) and whether the ANY privilege is held.
  SqliteStmt query(session.Connection(), R"sql(
    WITH RECURSIVE g(grantee) AS (
      SELECT ?1 UNION SELECT 'PUBLIC'
      UNION SELECT r.granted_role FROM ldb_role_privs r JOIN g ON r.grantee = g.grantee WHERE ?2)
    SELECT (SELECT max(p.privilege = ?4) FROM ldb_tab_privs p WHERE p.object_id = ?3 AND p.grantee IN g),
           EXISTS (SELECT 1 FROM ldb_sys_privs s WHERE s.privilege = ?5 AND s.grantee IN g))sql");
  query.Bind(1, user).Bind(2, int64_t{session.RolesEnabled()}).Bind(3, objectId).Bind(4, privilege);
  query.Bind(5, AnyPrivilege(type, privilege));
  query.Step();
  if (query.Integer(0) == 1 || query.Integer(1) == 1) return ObjectAccess::Allowed;
  return query.IsNull(0) ? ObjectAccess::Hidden : ObjectAccess::Denied;
}

}  // namespace localdb
