// GRANT and REVOKE: system privileges and roles, object privileges.
#include <algorithm>
#include <utility>

#include "localdb/engine/ActionStatement.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/ObjectAccess.h"
#include "localdb/session/Session.h"
#include "localdb/storage/Accounts.h"
#include "localdb/storage/Catalog.h"
#include "localdb/translate/AccountStatements.h"
#include "sqllang/AstAdmin.h"

namespace localdb::translate {

namespace {

using sqllang::As;

constexpr std::string_view kObjectPrivileges[] = {"SELECT", "INSERT", "UPDATE",  "DELETE", "REFERENCES",
                                                  "ALTER",  "INDEX",  "EXECUTE", "DEBUG"};

std::unique_ptr<PreparedStatement> Command(ActionStatement::Action action) {
  return std::make_unique<ActionStatement>(StatementKind::Other, TransactionRole::Ddl, std::move(action));
}

int Offset(const sqllang::SourceSpan& span) { return static_cast<int>(span.begin); }

// The names of the privileges (or roles); privileges of single columns are not kept.
std::vector<std::string> NamesOf(const sqllang::PrivilegeStatement& statement) {
  std::vector<std::string> names;
  for (const sqllang::Privilege& privilege : statement.privileges) {
    if (!privilege.columns.empty()) throw DbError(922, Offset(privilege.columns.front().span));
    names.push_back(privilege.name);
  }
  return names;
}

std::vector<std::string> GranteesOf(const sqllang::PrivilegeStatement& statement) {
  std::vector<std::string> grantees;
  for (const sqllang::Identifier& grantee : statement.grantees) grantees.push_back(grantee.name);
  return grantees;
}

// ORA-01917 unless every grantee is a user or a role.
void RequireGrantees(sqlite3* db, const std::vector<std::string>& grantees) {
  for (const std::string& grantee : grantees)
    if (!FindUser(db, grantee) && !RoleExists(db, grantee)) throw DbError(1917, {grantee});
}

// A system privilege or role named by GRANT or REVOKE.
struct SystemGrant {
  std::string name;
  bool isRole = false;
};

// The system privileges and roles named: ORA-00990 for a name that is neither.
std::vector<SystemGrant> SystemGrantsOf(sqlite3* db, const std::vector<std::string>& names) {
  const auto& known = KnownSystemPrivileges();
  std::vector<SystemGrant> grants;
  for (const std::string& name : names) {
    const bool isRole = RoleExists(db, name);
    if (!isRole && std::find(known.begin(), known.end(), name) == known.end()) throw DbError(990);
    grants.push_back({name, isRole});
  }
  return grants;
}

// Granting a system privilege or role on, and revoking it, takes GRANT ANY PRIVILEGE (ANY ROLE)
// or the privilege (role) held WITH ADMIN OPTION: else ORA-01031 (for a role ORA-01932).
void RequireAdmin(Session& session, const SystemGrant& grant) {
  if (HoldsSystemPrivilege(session, grant.isRole ? "GRANT ANY ROLE" : "GRANT ANY PRIVILEGE") ||
      HoldsAdminOption(session, grant.name, grant.isRole))
    return;
  if (grant.isRole) throw DbError(1932, {grant.name});
  throw DbError(1031);
}

std::unique_ptr<PreparedStatement> CompileSystemGrant(const sqllang::GrantStatement& statement) {
  if (statement.withGrantOption) throw DbError(922, Offset(statement.optionSpan));
  return Command([names = NamesOf(statement), grantees = GranteesOf(statement),
                  admin = statement.withAdminOption](Session& session) {
    sqlite3* db = session.Connection();
    RequireGrantees(db, grantees);
    for (const SystemGrant& grant : SystemGrantsOf(db, names)) {
      RequireAdmin(session, grant);
      for (const std::string& grantee : grantees) {
        if (grant.isRole) GrantRole(db, grantee, grant.name, admin);
        else GrantSystemPrivilege(db, grantee, grant.name, admin);
      }
    }
  });
}

// REVOKE of system privileges and roles: each must be granted to each grantee (ORA-01952, for a
// role ORA-01951).
std::unique_ptr<PreparedStatement> CompileSystemRevoke(const sqllang::RevokeStatement& statement) {
  if (statement.cascadeConstraints) throw DbError(933, Offset(statement.optionSpan));
  return Command([names = NamesOf(statement), grantees = GranteesOf(statement)](Session& session) {
    sqlite3* db = session.Connection();
    RequireGrantees(db, grantees);
    for (const SystemGrant& grant : SystemGrantsOf(db, names)) {
      RequireAdmin(session, grant);
      for (const std::string& grantee : grantees) {
        if (grant.isRole ? RevokeRole(db, grantee, grant.name) : RevokeSystemPrivilege(db, grantee, grant.name))
          continue;
        if (grant.isRole) throw DbError(1951, {grant.name, grantee});
        throw DbError(1952, {grantee});
      }
    }
  });
}

// The object privileges named, ALL spelled out.
std::vector<std::string> ObjectPrivileges(const sqllang::PrivilegeStatement& statement) {
  std::vector<std::string> expanded;
  for (const std::string& privilege : NamesOf(statement)) {
    if (privilege == "ALL" || privilege == "ALL PRIVILEGES") {
      for (std::string_view each : kObjectPrivileges) expanded.emplace_back(each);
    } else if (std::find(std::begin(kObjectPrivileges), std::end(kObjectPrivileges), privilege) !=
               std::end(kObjectPrivileges)) {
      expanded.push_back(privilege);
    } else {
      throw DbError(990);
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

NamedObject ObjectOf(const sqllang::ObjectName& name) {
  return {name.schema ? name.schema->name : std::string(), name.name.name, Offset(name.span)};
}

// The object's id, once the session may grant and revoke privileges on it: its owner, or a
// holder of GRANT ANY OBJECT PRIVILEGE (ORA-01031); every grantee must exist (ORA-01917).
int64_t GrantableObject(Session& session, const NamedObject& named, const std::vector<std::string>& grantees) {
  sqlite3* db = session.Connection();
  SqliteStmt object(db,
                    "SELECT object_id, owner FROM ldb_objects WHERE owner = ?1 AND object_name = ?2 "
                    "AND namespace = 1 AND object_type <> 'SYNONYM'");
  object.Bind(1, named.owner.empty() ? session.CurrentSchema() : named.owner).Bind(2, named.name);
  if (!object.Step()) throw DbError(942, named.offset);
  if (object.Text(1) != session.RightsUser() && !HoldsSystemPrivilege(session, "GRANT ANY OBJECT PRIVILEGE"))
    throw DbError(1031);
  RequireGrantees(db, grantees);
  return object.Integer(0);
}

std::unique_ptr<PreparedStatement> CompileObjectGrant(const sqllang::GrantStatement& statement) {
  const std::vector<std::string> granted = ObjectPrivileges(statement);
  if (statement.withAdminOption) throw DbError(922, Offset(statement.optionSpan));
  const std::vector<std::string> names = NamesOf(statement);
  const bool all = std::find_if(names.begin(), names.end(), [](const std::string& name) {
                     return name == "ALL" || name == "ALL PRIVILEGES";
                   }) != names.end();
  return Command([granted, all, named = ObjectOf(*statement.on), grantees = GranteesOf(statement),
                  grantable = statement.withGrantOption](Session& session) {
    const int64_t id = GrantableObject(session, named, grantees);
    // A foreign key counts only REFERENCES granted to its table's owner directly (or to PUBLIC):
    // naming it for a role is refused, ALL gives a role the other privileges.
    auto toRole = [&](const std::string& grantee) { return !FindUser(session.Connection(), grantee); };
    const bool references = std::find(granted.begin(), granted.end(), "REFERENCES") != granted.end();
    if (references && !all && std::any_of(grantees.begin(), grantees.end(), toRole))
      throw DbError(1931, {"REFERENCES"});
    SqliteStmt insert(session.Connection(),
                      "INSERT INTO ldb_tab_privs(grantee, object_id, privilege, grantor, grantable) "
                      "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(grantee, object_id, privilege) DO UPDATE SET "
                      "grantable = CASE WHEN ?5 = 'YES' THEN 'YES' ELSE grantable END");
    for (const std::string& grantee : grantees) {
      for (const std::string& privilege : granted) {
        if (privilege == "REFERENCES" && toRole(grantee)) continue;
        insert.Bind(1, grantee).Bind(2, id).Bind(3, privilege).Bind(4, session.RightsUser());
        insert.Bind(5, grantable ? "YES" : "NO").Run();
        insert.Reset();
      }
    }
  });
}

std::unique_ptr<PreparedStatement> CompileObjectRevoke(const sqllang::RevokeStatement& statement) {
  const std::vector<std::string> revoked = ObjectPrivileges(statement);
  if (statement.cascadeConstraints) throw DbError(933, Offset(statement.optionSpan));
  return Command([revoked, named = ObjectOf(*statement.on), grantees = GranteesOf(statement)](Session& session) {
    const int64_t id = GrantableObject(session, named, grantees);
    SqliteStmt remove(session.Connection(),
                      "DELETE FROM ldb_tab_privs WHERE grantee = ?1 AND object_id = ?2 AND privilege = ?3");
    for (const std::string& grantee : grantees) {
      int64_t removed = 0;
      for (const std::string& privilege : revoked) {
        removed += remove.Bind(1, grantee).Bind(2, id).Bind(3, privilege).Run();
        remove.Reset();
      }
      if (removed == 0) throw DbError(1927);
    }
  });
}

}  // namespace

std::unique_ptr<PreparedStatement> CompilePrivilegeStatement(const sqllang::Statement& statement) {
  using sqllang::StatementType;
  if (statement.type == StatementType::Revoke) {
    const auto& revoke = As<sqllang::RevokeStatement>(statement);
    return revoke.on ? CompileObjectRevoke(revoke) : CompileSystemRevoke(revoke);
  }
  if (statement.type != StatementType::Grant) return nullptr;
  const auto& grant = As<sqllang::GrantStatement>(statement);
  return grant.on ? CompileObjectGrant(grant) : CompileSystemGrant(grant);
}

}  // namespace localdb::translate
