// TEMPORARY BRIDGE (see BridgeCompiler.h): GRANT and REVOKE of object privileges.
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

// The object of "[owner.]name" as GRANT and REVOKE name it.
struct NamedObject {
  std::string owner;  // empty: the current schema
  std::string name;
  int offset = 0;
};

NamedObject ReadObject(TokenCursor& tokens) {
  NamedObject object;
  object.offset = tokens.Offset();
  object.name = tokens.Identifier(903);
  if (tokens.AcceptSymbol(".")) object.owner = std::exchange(object.name, tokens.Identifier(903));
  return object;
}

std::vector<std::string> ReadGrantees(TokenCursor& tokens) {
  std::vector<std::string> grantees;
  do grantees.push_back(tokens.Identifier(987));
  while (tokens.AcceptSymbol(","));
  return grantees;
}

// The object's id, once the session may grant and revoke privileges on it: its owner, or a
// holder of GRANT ANY OBJECT PRIVILEGE (ORA-01031); every grantee must exist (ORA-01917).
int64_t GrantableObject(Session& session, const NamedObject& named, const std::vector<std::string>& grantees) {
  sqlite3* db = session.Connection();
  SqliteStmt object(db, "SELECT object_id, owner FROM ldb_objects WHERE owner = ?1 AND object_name = ?2 "
                        "AND namespace = 1 AND object_type <> 'SYNONYM'");
  object.Bind(1, named.owner.empty() ? session.CurrentSchema() : named.owner).Bind(2, named.name);
  if (!object.Step()) throw DbError(942, named.offset);
  if (object.Text(1) != session.User() && !session.HasPrivilege("GRANT ANY OBJECT PRIVILEGE")) throw DbError(1031);
  for (const std::string& grantee : grantees)
    if (!FindUser(db, grantee) && !RoleExists(db, grantee))
      throw DbError(1917, "user or role '" + grantee + "' does not exist");
  return object.Integer(0);
}

}  // namespace

Action ReadObjectGrant(TokenCursor& tokens, const std::vector<std::string>& privileges) {
  const std::vector<std::string> granted = Expand(privileges);
  const NamedObject named = ReadObject(tokens);
  tokens.ExpectWord("TO", 905);
  const std::vector<std::string> grantees = ReadGrantees(tokens);
  bool grantable = false;
  if (tokens.AcceptWord("WITH")) {
    tokens.ExpectWord("GRANT");
    tokens.ExpectWord("OPTION");
    grantable = true;
  }
  tokens.ExpectEnd();
  return [=](Session& session) {
    const int64_t id = GrantableObject(session, named, grantees);
    SqliteStmt insert(session.Connection(),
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

Action ReadObjectRevoke(TokenCursor& tokens, const std::vector<std::string>& privileges) {
  const std::vector<std::string> revoked = Expand(privileges);
  const NamedObject named = ReadObject(tokens);
  tokens.ExpectWord("FROM", 905);
  const std::vector<std::string> grantees = ReadGrantees(tokens);
  tokens.ExpectEnd();
  return [=](Session& session) {
    const int64_t id = GrantableObject(session, named, grantees);
    SqliteStmt remove(session.Connection(),
                      "DELETE FROM ldb_tab_privs WHERE grantee = ?1 AND object_id = ?2 AND privilege = ?3");
    for (const std::string& grantee : grantees) {
      int64_t removed = 0;
      for (const std::string& privilege : revoked) {
        removed += remove.Bind(1, grantee).Bind(2, id).Bind(3, privilege).Run();
        remove.Reset();
      }
      if (removed == 0) throw DbError(1927, "cannot REVOKE privileges you did not grant");
    }
  };
}

}  // namespace localdb::bridge
