#include "localdb/storage/Accounts.h"

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/storage/PasswordHash.h"

namespace localdb {

namespace {

constexpr std::string_view kNow = "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')";

void RequireUser(sqlite3* db, std::string_view name) {
  if (!FindUser(db, name)) throw DbError(1918);
}

std::string StoredHash(sqlite3* db, std::string_view user) {
  SqliteStmt query(db, "SELECT password_hash FROM ldb_users WHERE username = ?1");
  query.Bind(1, user);
  return query.Step() ? query.Text(0) : std::string();
}

}  // namespace

std::string AccountStatus(const UserAccount& account) {
  if (account.expired && account.locked) return "EXPIRED & LOCKED";
  if (account.expired) return "EXPIRED";
  if (account.locked) return "LOCKED";
  return "OPEN";
}

std::optional<UserAccount> FindUser(sqlite3* db, std::string_view name) {
  SqliteStmt query(db, "SELECT username, locked, password_expired, external FROM ldb_users WHERE username = ?1");
  query.Bind(1, name);
  if (!query.Step()) return std::nullopt;
  return UserAccount{query.Text(0), query.Integer(1) != 0, query.Integer(2) != 0, query.Integer(3) != 0};
}

bool RoleExists(sqlite3* db, std::string_view role) {
  SqliteStmt query(db, "SELECT 1 FROM ldb_roles WHERE role = ?1");
  query.Bind(1, role);
  return query.Step();
}

void CreateUser(sqlite3* db, std::string_view name, const std::optional<std::string_view>& password) {
  if (FindUser(db, name) || RoleExists(db, name))
    throw DbError(1920, "user name '" + std::string(name) + "' conflicts with another user or role name");
  if (password && password->empty()) throw DbError(988);
  SqliteStmt insert(db, "INSERT INTO ldb_users(username, password_hash, created) VALUES (?1, ?2, " +
                            std::string(kNow) + ")");
  insert.Bind(1, name).Bind(2, password ? Value::Text(HashPassword(*password)) : Value::Null()).Run();
}

void CreateRole(sqlite3* db, std::string_view role) {
  if (FindUser(db, role) || RoleExists(db, role))
    throw DbError(1921, "role name '" + std::string(role) + "' conflicts with another user or role name");
  SqliteStmt(db, "INSERT INTO ldb_roles(role) VALUES (?1)").Bind(1, role).Run();
}

void SetPassword(sqlite3* db, std::string_view name, std::string_view password) {
  if (password.empty()) throw DbError(988);
  RequireUser(db, name);
  SqliteStmt update(db,
                    "UPDATE ldb_users SET password_hash = ?2, password_expired = 0, expiry_date = NULL, external = 0 "
                    "WHERE username = ?1");
  update.Bind(1, name).Bind(2, HashPassword(password)).Run();
}

void SetLocked(sqlite3* db, std::string_view name, bool locked) {
  RequireUser(db, name);
  SqliteStmt update(db, "UPDATE ldb_users SET locked = ?2, lock_date = CASE WHEN ?2 THEN " + std::string(kNow) +
                            " END WHERE username = ?1");
  update.Bind(1, name).Bind(2, int64_t{locked ? 1 : 0}).Run();
}

void ExpirePassword(sqlite3* db, std::string_view name) {
  RequireUser(db, name);
  SqliteStmt update(db, "UPDATE ldb_users SET password_expired = 1, expiry_date = " + std::string(kNow) +
                            " WHERE username = ?1");
  update.Bind(1, name).Run();
}

void SetUserAttribute(sqlite3* db, std::string_view name, std::string_view column, std::string_view value) {
  RequireUser(db, name);
  if (column != "default_tablespace" && column != "temporary_tablespace" && column != "profile")
    throw DbError(922);
  SqliteStmt update(db, "UPDATE ldb_users SET " + QuoteSqliteIdentifier(column) + " = ?2 WHERE username = ?1");
  update.Bind(1, name).Bind(2, value).Run();
}

void GrantSystemPrivilege(sqlite3* db, std::string_view grantee, std::string_view privilege, bool admin) {
  SqliteStmt insert(db,
                    "INSERT INTO ldb_sys_privs(grantee, privilege, admin_option) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT(grantee, privilege) DO UPDATE SET admin_option = max(admin_option, ?3)");
  insert.Bind(1, grantee).Bind(2, privilege).Bind(3, int64_t{admin ? 1 : 0}).Run();
}

void GrantRole(sqlite3* db, std::string_view grantee, std::string_view role, bool admin) {
  if (!RoleExists(db, role)) throw DbError(1919, "role '" + std::string(role) + "' does not exist");
  SqliteStmt insert(db,
                    "INSERT INTO ldb_role_privs(grantee, granted_role, admin_option) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT(grantee, granted_role) DO UPDATE SET admin_option = max(admin_option, ?3)");
  insert.Bind(1, grantee).Bind(2, role).Bind(3, int64_t{admin ? 1 : 0}).Run();
}

bool HasSystemPrivilege(sqlite3* db, std::string_view user, std::string_view privilege) {
  SqliteStmt query(db, R"sql(
    WITH RECURSIVE holders(name) AS (
      SELECT ?1 UNION SELECT 'PUBLIC'
      UNION SELECT r.granted_role FROM ldb_role_privs r JOIN holders h ON r.grantee = h.name)
    SELECT 1 FROM ldb_sys_privs p JOIN holders h ON p.grantee = h.name WHERE p.privilege = ?2 LIMIT 1)sql");
  query.Bind(1, user).Bind(2, privilege);
  return query.Step();
}

bool CheckPassword(sqlite3* db, std::string_view user, std::string_view password) {
  const std::string stored = StoredHash(db, user);
  return !stored.empty() && VerifyPassword(password, stored);
}

LogonResult Authenticate(sqlite3* db, std::string_view user, std::string_view password, ConnectMode mode) {
  if (password.empty()) throw DbError(1005);
  const std::optional<UserAccount> account = FindUser(db, user);
  // An unknown user and a wrong password give the same answer.
  if (!account || account->name == "PUBLIC" || !CheckPassword(db, user, password)) throw DbError(1017);
  if (account->locked) throw DbError(28000);
  if (account->expired) throw DbError(28001);
  LogonResult result{account->name, account->name, mode};
  switch (mode) {
    case ConnectMode::SysAsm:
      throw DbError(1031);
    case ConnectMode::SysDba:
      if (!HasSystemPrivilege(db, user, "SYSDBA")) throw DbError(1031);
      result.sessionUser = "SYS";
      return result;
    case ConnectMode::SysOper:
      if (!HasSystemPrivilege(db, user, "SYSOPER")) throw DbError(1031);
      result.sessionUser = "PUBLIC";
      return result;
    case ConnectMode::Normal:
      break;
  }
  if (account->name == "SYS") throw DbError(28009);
  if (!HasSystemPrivilege(db, user, "CREATE SESSION"))
    throw DbError(1045, "user " + account->name + " lacks CREATE SESSION privilege; logon denied");
  return result;
}

void ChangePassword(sqlite3* db, std::string_view user, std::string_view oldPassword, std::string_view newPassword) {
  const std::optional<UserAccount> account = FindUser(db, user);
  if (!account || oldPassword.empty() || !CheckPassword(db, user, oldPassword)) throw DbError(1017);
  if (account->locked) throw DbError(28000);
  SetPassword(db, user, newPassword);
}

}  // namespace localdb
