#pragma once
// Users, roles and system privileges in the catalog, and the logon check.
#include <optional>
#include <string>
#include <string_view>

#include "localdb/values/DateTime.h"

struct sqlite3;

namespace localdb {

// How a session is begun (OCISessionBegin's modes).
enum class ConnectMode { Normal, SysDba, SysOper, SysAsm };

// How an account is locked.
enum class AccountLock { None, Manual, Timed };  // Timed: by failed logons, until PASSWORD_LOCK_TIME

struct UserAccount {
  std::string name;
  AccountLock lock = AccountLock::None;
  bool expired = false;
  bool grace = false;  // the password's life time is over and its grace period runs
  bool external = false;
  bool locked() const { return lock != AccountLock::None; }
};

// The outcome of a successful logon.
struct LogonResult {
  std::string sessionUser;  // SYS for SYSDBA, PUBLIC for SYSOPER, else the user
  std::string loginUser;    // the account that authenticated
  ConnectMode mode = ConnectMode::Normal;
  // Set during the grace period: the whole days left (ORA-28002, a success with information).
  std::optional<int> passwordExpiresWithinDays;
};

// "OPEN", "EXPIRED", "EXPIRED(GRACE)", "LOCKED", "LOCKED(TIMED)" and the combinations
// "EXPIRED & LOCKED", "EXPIRED(GRACE) & LOCKED(TIMED)" ...
std::string AccountStatus(const UserAccount& account);

std::optional<UserAccount> FindUser(sqlite3* db, std::string_view name);
bool RoleExists(sqlite3* db, std::string_view role);

// password nothing: an account without a password (PUBLIC, externally identified users).
// ORA-01920 when the name is taken by a user or a role; ORA-00988 for an empty password.
// now: when the account is made (its password's life time starts).
void CreateUser(sqlite3* db, std::string_view name, const std::optional<std::string_view>& password,
                const DateTime& now);
void CreateRole(sqlite3* db, std::string_view role);
// Sets a new password at now: the account is OPEN again (not expired), EXPIRY_DATE now plus the
// profile's life time, the replaced password goes to the history. ORA-00988 for an empty one. The
// profile's rules for the new password are the caller's (session/PasswordRules.h).
void SetPassword(sqlite3* db, std::string_view name, std::string_view password, const DateTime& now);
// ACCOUNT LOCK / UNLOCK (an unlock also clears a lock by failed logons).
void SetLocked(sqlite3* db, std::string_view name, bool locked, const DateTime& now);
void ExpirePassword(sqlite3* db, std::string_view name, const DateTime& now);
// DEFAULT/TEMPORARY TABLESPACE and PROFILE (ORA-02380 for an unknown profile).
void SetUserAttribute(sqlite3* db, std::string_view name, std::string_view column, std::string_view value);

void GrantSystemPrivilege(sqlite3* db, std::string_view grantee, std::string_view privilege, bool admin);
void GrantRole(sqlite3* db, std::string_view grantee, std::string_view role, bool admin);
// Remove the grant to grantee; false when there was none.
bool RevokeSystemPrivilege(sqlite3* db, std::string_view grantee, std::string_view privilege);
bool RevokeRole(sqlite3* db, std::string_view grantee, std::string_view role);
// Direct, through roles (nested) or through PUBLIC.
bool HasSystemPrivilege(sqlite3* db, std::string_view user, std::string_view privilege);

// Checks name and password and the account's state at now; throws ORA-01005, 01017, 28000, 28001,
// 28009, 01031, 01045 as the server does. On the way it applies the profile's password limits:
// failed logons count towards a timed lock, which ends after PASSWORD_LOCK_TIME; the first logon
// after PASSWORD_LIFE_TIME starts the grace period (EXPIRED(GRACE), its end the EXPIRY_DATE), and
// the first one after it expires the password. SYSDBA and SYSOPER logons are exempt from all of
// these: they are never counted, locked or expired. The caller commits what it changed.
LogonResult Authenticate(sqlite3* db, std::string_view user, std::string_view password, ConnectMode mode,
                         const DateTime& now);
// Before a password change that names the old password: ORA-01017 when the user or the old
// password is wrong, ORA-28000 when the account is locked.
void CheckPasswordChange(sqlite3* db, std::string_view user, std::string_view oldPassword);
// Verifies a password without looking at the account's state.
bool CheckPassword(sqlite3* db, std::string_view user, std::string_view password);

}  // namespace localdb
