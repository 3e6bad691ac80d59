#include "localdb/storage/Accounts.h"

#include <sqlite3.h>

#include <cmath>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/storage/Clock.h"
#include "localdb/storage/PasswordHash.h"
#include "localdb/storage/PasswordHistory.h"
#include "localdb/storage/Profiles.h"

namespace localdb {

namespace {

void RequireUser(sqlite3* db, std::string_view name) {
  if (!FindUser(db, name)) throw DbError(1918, {name});
}

std::string StoredHash(sqlite3* db, std::string_view user) {
  SqliteStmt query(db, "SELECT password_hash FROM ldb_users WHERE username = ?1");
  query.Bind(1, user);
  return query.Step() ? query.Text(0) : std::string();
}

// Sets columns of user's row; ?2 in sql is now.
void UpdateUser(sqlite3* db, std::string_view sql, std::string_view user, const DateTime& now) {
  SqliteStmt update(db, "UPDATE ldb_users SET " + std::string(sql) + " WHERE username = ?1");
  update.Bind(1, user);
  if (sqlite3_bind_parameter_count(update.Handle()) > 1) update.Bind(2, StoredTime(now));
  update.Run();
}

// Whole seconds from now until the stored time in column (negative when it has passed); nothing
// when NULL. Seconds, not fractions of days, so that limits such as 1/24 end exactly on time.
std::optional<int64_t> SecondsUntil(sqlite3* db, std::string_view user, std::string_view column, const DateTime& now) {
  SqliteStmt query(db, "SELECT CAST(round((julianday(" + QuoteSqliteIdentifier(column) +
                           ") - julianday(?2)) * 86400) AS INTEGER) FROM ldb_users WHERE username = ?1");
  query.Bind(1, user).Bind(2, StoredTime(now));
  if (!query.Step() || query.IsNull(0)) return std::nullopt;
  return query.Integer(0);
}

int64_t Seconds(double days) { return std::llround(days * 86400); }

// A timed lock whose PASSWORD_LOCK_TIME has passed ends.
void EndTimedLock(sqlite3* db, UserAccount& account, const DateTime& now) {
  if (account.lock != AccountLock::Timed) return;
  const std::optional<double> lockTime = PasswordLimit(db, account.name, "PASSWORD_LOCK_TIME");
  const std::optional<int64_t> locked = SecondsUntil(db, account.name, "lock_date", now);
  if (!lockTime || !locked || -*locked < Seconds(*lockTime)) return;
  UpdateUser(db, "locked = 0, lock_date = NULL, failed_logins = 0", account.name, now);
  account.lock = AccountLock::None;
}

void CountFailedLogon(sqlite3* db, const UserAccount& account, const DateTime& now) {
  UpdateUser(db, "failed_logins = failed_logins + 1", account.name, now);
  const std::optional<double> attempts = PasswordLimit(db, account.name, "FAILED_LOGIN_ATTEMPTS");
  if (!attempts || account.locked()) return;
  SqliteStmt(db, "UPDATE ldb_users SET locked = 2, lock_date = ?2 WHERE username = ?1 AND failed_logins >= ?3")
      .Bind(1, account.name)
      .Bind(2, StoredTime(now))
      .Bind(3, Value::Real(*attempts))
      .Run();
}

// The life time and grace period at logon: ORA-28001 once the grace period is over, else the
// whole days of grace left (nothing outside the grace period).
std::optional<int> CheckPasswordLife(sqlite3* db, UserAccount& account, const DateTime& now) {
  const std::optional<int64_t> left = SecondsUntil(db, account.name, "expiry_date", now);
  if (!account.grace) {
    if (!left || *left > 0) return std::nullopt;
    const std::optional<double> grace = PasswordLimit(db, account.name, "PASSWORD_GRACE_TIME");
    if (grace && Seconds(*grace) <= 0) {
      UpdateUser(db, "password_expired = 1", account.name, now);
      throw DbError(28001);
    }
    SqliteStmt(db,
               "UPDATE ldb_users SET grace = 1, expiry_date = CASE WHEN ?3 IS NULL THEN NULL ELSE "
               "strftime('%Y-%m-%d %H:%M:%S', julianday(?2) + ?3) END WHERE username = ?1")
        .Bind(1, account.name)
        .Bind(2, StoredTime(now))
        .Bind(3, grace ? Value::Real(*grace) : Value::Null())
        .Run();
    account.grace = true;
    return grace ? static_cast<int>((Seconds(*grace) + 86399) / 86400) : 0;
  }
  if (left && *left <= 0) {
    UpdateUser(db, "password_expired = 1, grace = 0, expiry_date = ?2", account.name, now);
    throw DbError(28001);
  }
  return left ? static_cast<int>((*left + 86399) / 86400) : 0;
}

}  // namespace

std::string AccountStatus(const UserAccount& account) {
  std::string status = account.expired ? "EXPIRED" : account.grace ? "EXPIRED(GRACE)" : "";
  if (account.locked()) {
    if (!status.empty()) status += " & ";
    status += account.lock == AccountLock::Timed ? "LOCKED(TIMED)" : "LOCKED";
  }
  return status.empty() ? "OPEN" : status;
}

std::optional<UserAccount> FindUser(sqlite3* db, std::string_view name) {
  SqliteStmt query(db, "SELECT username, locked, password_expired, grace, external FROM ldb_users WHERE username = ?1");
  query.Bind(1, name);
  if (!query.Step()) return std::nullopt;
  const int64_t lock = query.Integer(1);
  return UserAccount{query.Text(0),
                     lock == 2 ? AccountLock::Timed
                     : lock    ? AccountLock::Manual
                               : AccountLock::None,
                     query.Integer(2) != 0, query.Integer(3) != 0, query.Integer(4) != 0};
}

bool RoleExists(sqlite3* db, std::string_view role) {
  SqliteStmt query(db, "SELECT 1 FROM ldb_roles WHERE role = ?1");
  query.Bind(1, role);
  return query.Step();
}

void CreateUser(sqlite3* db, std::string_view name, const std::optional<std::string_view>& password,
                const DateTime& now) {
  if (FindUser(db, name) || RoleExists(db, name)) throw DbError(1920, {name});
  if (password && password->empty()) throw DbError(988);
  SqliteStmt insert(db,
                    "INSERT INTO ldb_users(username, password_hash, created, password_time) VALUES (?1, ?2, ?3, ?3)");
  insert.Bind(1, name).Bind(2, password ? Value::Text(HashPassword(*password)) : Value::Null());
  insert.Bind(3, StoredTime(now)).Run();
  RefreshPasswordExpiry(db, "DEFAULT");
}

void CreateRole(sqlite3* db, std::string_view role) {
  if (FindUser(db, role) || RoleExists(db, role)) throw DbError(1921, {role});
  SqliteStmt(db, "INSERT INTO ldb_roles(role) VALUES (?1)").Bind(1, role).Run();
}

void SetPassword(sqlite3* db, std::string_view name, std::string_view password, const DateTime& now) {
  if (password.empty()) throw DbError(988);
  RequireUser(db, name);
  RecordReplacedPassword(db, name, now);
  SqliteStmt update(db,
                    "UPDATE ldb_users SET password_hash = ?2, password_expired = 0, grace = 0, external = 0, "
                    "password_time = ?3 WHERE username = ?1");
  update.Bind(1, name).Bind(2, HashPassword(password)).Bind(3, StoredTime(now)).Run();
  RefreshPasswordExpiry(db, UserProfile(db, name));
}

void SetLocked(sqlite3* db, std::string_view name, bool locked, const DateTime& now) {
  RequireUser(db, name);
  UpdateUser(db, locked ? "locked = 1, lock_date = ?2" : "locked = 0, lock_date = NULL, failed_logins = 0", name, now);
}

void ExpirePassword(sqlite3* db, std::string_view name, const DateTime& now) {
  RequireUser(db, name);
  UpdateUser(db, "password_expired = 1, grace = 0, expiry_date = ?2", name, now);
}

void SetUserAttribute(sqlite3* db, std::string_view name, std::string_view column, std::string_view value) {
  RequireUser(db, name);
  if (column != "default_tablespace" && column != "temporary_tablespace" && column != "profile") throw DbError(922);
  if (column == "profile") RequireProfile(db, value);
  SqliteStmt update(db, "UPDATE ldb_users SET " + QuoteSqliteIdentifier(column) + " = ?2 WHERE username = ?1");
  update.Bind(1, name).Bind(2, value).Run();
  if (column == "profile") RefreshPasswordExpiry(db, value);
}

void GrantSystemPrivilege(sqlite3* db, std::string_view grantee, std::string_view privilege, bool admin) {
  SqliteStmt insert(db,
                    "INSERT INTO ldb_sys_privs(grantee, privilege, admin_option) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT(grantee, privilege) DO UPDATE SET admin_option = max(admin_option, ?3)");
  insert.Bind(1, grantee).Bind(2, privilege).Bind(3, int64_t{admin ? 1 : 0}).Run();
}

void GrantRole(sqlite3* db, std::string_view grantee, std::string_view role, bool admin) {
  if (!RoleExists(db, role)) throw DbError(1919, {role});
  SqliteStmt insert(db,
                    "INSERT INTO ldb_role_privs(grantee, granted_role, admin_option) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT(grantee, granted_role) DO UPDATE SET admin_option = max(admin_option, ?3)");
  insert.Bind(1, grantee).Bind(2, role).Bind(3, int64_t{admin ? 1 : 0}).Run();
}

bool RevokeSystemPrivilege(sqlite3* db, std::string_view grantee, std::string_view privilege) {
  SqliteStmt remove(db, "DELETE FROM ldb_sys_privs WHERE grantee = ?1 AND privilege = ?2");
  return remove.Bind(1, grantee).Bind(2, privilege).Run() > 0;
}

bool RevokeRole(sqlite3* db, std::string_view grantee, std::string_view role) {
  SqliteStmt remove(db, "DELETE FROM ldb_role_privs WHERE grantee = ?1 AND granted_role = ?2");
  return remove.Bind(1, grantee).Bind(2, role).Run() > 0;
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

namespace {

// Where the session of a successful logon runs: SYSDBA and SYSOPER need their privilege, a normal
// logon CREATE SESSION (and SYS cannot log on normally).
void ApplyConnectMode(sqlite3* db, const UserAccount& account, LogonResult& result) {
  switch (result.mode) {
    case ConnectMode::SysAsm: throw DbError(1031);
    case ConnectMode::SysDba:
      if (!HasSystemPrivilege(db, account.name, "SYSDBA")) throw DbError(1031);
      result.sessionUser = "SYS";
      return;
    case ConnectMode::SysOper:
      if (!HasSystemPrivilege(db, account.name, "SYSOPER")) throw DbError(1031);
      result.sessionUser = "PUBLIC";
      return;
    case ConnectMode::Normal: break;
  }
  if (account.name == "SYS") throw DbError(28009);
  if (!HasSystemPrivilege(db, account.name, "CREATE SESSION")) throw DbError(1045, {account.name});
}

}  // namespace

LogonResult Authenticate(sqlite3* db, std::string_view user, std::string_view password, ConnectMode mode,
                         const DateTime& now) {
  if (password.empty()) throw DbError(1005);
  std::optional<UserAccount> account = FindUser(db, user);
  // An unknown user and a wrong password give the same answer.
  if (!account || account->name == "PUBLIC") throw DbError(1017);
  // A SYSDBA or SYSOPER logon is decided by the password and the privilege alone: it neither
  // counts failed logons nor meets the account's lock or expiry, so no one locks the
  // administrator out (the server's password-file logon).
  const bool administrative = mode == ConnectMode::SysDba || mode == ConnectMode::SysOper;
  if (!administrative) EndTimedLock(db, *account, now);
  if (!CheckPassword(db, user, password)) {
    if (!administrative) CountFailedLogon(db, *account, now);
    throw DbError(1017);
  }
  if (!administrative && account->locked()) throw DbError(28000);
  if (!administrative && account->expired) throw DbError(28001);
  LogonResult result{account->name, account->name, mode,
                     administrative ? std::nullopt : CheckPasswordLife(db, *account, now)};
  ApplyConnectMode(db, *account, result);
  // Only a logon after failed ones writes: a plain logon must not wait for another session's lock.
  SqliteStmt failed(db, "SELECT failed_logins FROM ldb_users WHERE username = ?1");
  if (failed.Bind(1, account->name).Step() && failed.Integer(0) != 0)
    UpdateUser(db, "failed_logins = 0", account->name, now);
  return result;
}

void CheckPasswordChange(sqlite3* db, std::string_view user, std::string_view oldPassword) {
  const std::optional<UserAccount> account = FindUser(db, user);
  if (!account || oldPassword.empty() || !CheckPassword(db, user, oldPassword)) throw DbError(1017);
  if (account->locked()) throw DbError(28000);
}

}  // namespace localdb
