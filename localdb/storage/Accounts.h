#pragma once
// Users, roles and system privileges in the catalog, and the logon check.
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace localdb {

// How a session is begun (OCISessionBegin's modes).
enum class ConnectMode { Normal, SysDba, SysOper, SysAsm };

struct UserAccount {
  std::string name;
  bool locked = false;
  bool expired = false;
  bool external = false;
};

// The outcome of a successful logon.
struct LogonResult {
  std::string sessionUser;  // SYS for SYSDBA, PUBLIC for SYSOPER, else the user
  std::string loginUser;    // the account that authenticated
  ConnectMode mode = ConnectMode::Normal;
};

// "OPEN", "EXPIRED", "LOCKED", "EXPIRED & LOCKED".
std::string AccountStatus(const UserAccount& account);

std::optional<UserAccount> FindUser(sqlite3* db, std::string_view name);
bool RoleExists(sqlite3* db, std::string_view role);

// password nothing: an account without a password (PUBLIC, externally identified users).
// ORA-01920 when the name is taken by a user or a role; ORA-00988 for an empty password.
void CreateUser(sqlite3* db, std::string_view name, const std::optional<std::string_view>& password);
void CreateRole(sqlite3* db, std::string_view role);
// Sets a new password: the account is OPEN again (not expired). ORA-00988 for an empty one.
void SetPassword(sqlite3* db, std::string_view name, std::string_view password);
void SetLocked(sqlite3* db, std::string_view name, bool locked);
void ExpirePassword(sqlite3* db, std::string_view name);
void SetUserAttribute(sqlite3* db, std::string_view name, std::string_view column, std::string_view value);

void GrantSystemPrivilege(sqlite3* db, std::string_view grantee, std::string_view privilege, bool admin);
void GrantRole(sqlite3* db, std::string_view grantee, std::string_view role, bool admin);
// Direct, through roles (nested) or through PUBLIC.
bool HasSystemPrivilege(sqlite3* db, std::string_view user, std::string_view privilege);

// Checks name and password and the account's state; throws ORA-01005, 01017, 28000, 28001, 28009,
// 01031, 01045 as the server does.
LogonResult Authenticate(sqlite3* db, std::string_view user, std::string_view password, ConnectMode mode);
// Checks the old password (ORA-01017 when the user or password is wrong) and the new one
// (ORA-00988 when empty) and sets it; the account is OPEN afterwards unless it is locked (28000).
void ChangePassword(sqlite3* db, std::string_view user, std::string_view oldPassword, std::string_view newPassword);
// Verifies a password without looking at the account's state.
bool CheckPassword(sqlite3* db, std::string_view user, std::string_view password);

}  // namespace localdb
