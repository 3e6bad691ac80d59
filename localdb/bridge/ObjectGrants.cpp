// TEMPORARY BRIDGE (see BridgeCompiler.h): GRANT of object privileges.
#include <algorithm>
#include <utility>

#include "localdb/bridge/Commands.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"
#include "localdb/storage/Accounts.h"

namespace localdb::bridge {

namespace {

constexpr std::string_view kObjectPrivileges[] = {"SELECT", "INSERT",  "UPDATE",  "DELETE", "REFERENCES",
                                                  "ALTER",  "INDEX",   "EXECUTE", "DEBUG"};

std::vector<std::string> Expand(const std::vector<std::string>& privileges) {
  std::vector<std::string> expanded;
  for (const std::string& privilege : privileges) {
    if (privilege == "ALL" || privilege == "ALL PRIVILEGES") {
      for (std::string_view each : kObjectPrivileges) expanded.emplace_back(each);
    } else if (std::find(std::begin(kObjectPrivileges), std::end(kObjectPrivileges), privilege) !=
               std::end(kObjectPrivileges)) {
      expanded.push_back(privilege);
    } else {
      throw DbError(990, "missing or invalid privilege");
    }
  }
  return expanded;
}

}  // namespace

Action ReadObjectGrant(TokenCursor& tokens, const std::vector<std::string>& privileges) {
  const std::vector<std::string> granted = Expand(privileges);
  const int nameOffset = tokens.Offset();
  std::string owner, name = tokens.Identifier(903);
  if (tokens.AcceptSymbol(".")) owner = std::exchange(name, tokens.Identifier(903));
  tokens.ExpectWord("TO", 905);
  std::vector<std::string> grantees;
  do grantees.push_back(tokens.Identifier(987));
  while (tokens.AcceptSymbol(","));
  bool grantable = false;
  if (tokens.AcceptWord("WITH")) {
    tokens.ExpectWord("GRANT");
    tokens.ExpectWord("OPTION");
    grantable = true;
  }
  tokens.ExpectEnd();
  return [=](Session& session) {
    sqlite3* db = session.Connection();
    SqliteStmt object(db, "SELECT object_id, owner FROM ldb_objects WHERE owner = ?1 AND object_name = ?2 "
                          "AND namespace = 1 AND object_type <> 'SYNONYM'");
    object.Bind(1, owner.empty() ? session.CurrentSchema() : owner).Bind(2, name);
    if (!object.Step()) throw DbError(942, nameOffset);
    const int64_t id = object.Integer(0);
    if (object.Text(1) != session.User() && !session.HasPrivilege("GRANT ANY OBJECT PRIVILEGE"))
      throw DbError(1031);
    for (const std::string& grantee : grantees)
      if (!FindUser(db, grantee) && !RoleExists(db, grantee))
        throw DbError(1917, "user or role '" + grantee + "' does not exist");
    SqliteStmt insert(db,
                      "INSERT INTO ldb_tab_privs(grantee, object_id, privilege, grantor, grantable) "
                      "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(grantee, object_id, privilege) DO UPDATE SET "
                      "grantable = CASE WHEN ?5 = 'YES' THEN 'YES' ELSE grantable END");
    for (const std::string& grantee : grantees) {
      for (const std::string& privilege : granted) {
        insert.Bind(1, grantee).Bind(2, id).Bind(3, privilege).Bind(4, session.User());
        insert.Bind(5, grantable ? "YES" : "NO").Run();
        insert.Reset();
      }
    }
  };
}

}  // namespace localdb::bridge
