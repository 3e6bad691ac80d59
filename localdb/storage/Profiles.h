#pragma once
// Profiles: named sets of resource limits assigned to users. The password limits are enforced at
// logon (life time, grace time, failed logons, lock time, in days; fractions allowed) and where a
// password is set (reuse time and count, the verify function); the kernel limits are kept and
// shown only. A new database's DEFAULT profile has the server's limits (10 failed logons lock an
// account for a day; a password lives 180 days, then 7 days of grace); a database made before
// keeps the DEFAULT profile it has. Another profile's limit left at DEFAULT reads DEFAULT's.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace localdb {

struct ProfileLimit {
  std::string resource;  // "PASSWORD_LIFE_TIME" ...
  std::string value;     // "UNLIMITED", "DEFAULT" or a number of days (attempts for FAILED_LOGIN_ATTEMPTS)
};

// The catalog's profile table, the account columns the password limits need and the DEFAULT
// profile; safe to run again on a database that has them.
// A new database's DEFAULT profile has the server's limits; a database of an earlier format that had
// no profiles keeps what it had, no limit at all, so that no account expires or locks by surprise.
enum class ProfileDefaults { Server, Unlimited };
void InstallProfiles(sqlite3* db, ProfileDefaults defaults);

bool IsProfileResource(std::string_view resource);
bool ProfileExists(sqlite3* db, std::string_view profile);
// ORA-02380 when the profile does not exist.
void RequireProfile(sqlite3* db, std::string_view profile);

// ORA-02379 when the profile exists; ORA-02376 for an unknown resource; ORA-07443 for a verify
// function that is no valid function of SYS.
void CreateProfile(sqlite3* db, std::string_view profile, const std::vector<ProfileLimit>& limits);
// ORA-02380 when the profile does not exist. Expiry dates of the profile's users follow at once.
void AlterProfile(sqlite3* db, std::string_view profile, const std::vector<ProfileLimit>& limits);
// ORA-02382 when users hold it and cascade is off (with cascade they get DEFAULT); the DEFAULT
// profile cannot be dropped (ORA-02381).
void DropProfile(sqlite3* db, std::string_view profile, bool cascade);

// user's profile (DEFAULT for an unknown user).
std::string UserProfile(sqlite3* db, std::string_view user);
// The limit of a password resource for user's profile in days (attempts for
// FAILED_LOGIN_ATTEMPTS, changes for PASSWORD_REUSE_MAX); nothing when UNLIMITED.
std::optional<double> PasswordLimit(sqlite3* db, std::string_view user, std::string_view resource);
// The name of profile's PASSWORD_VERIFY_FUNCTION (a function of SYS); nothing when NULL.
std::optional<std::string> PasswordVerifyFunction(sqlite3* db, std::string_view profile);
// Whether function is a valid stored function of SYS (what a verify function must be).
bool VerifyFunctionExists(sqlite3* db, std::string_view function);

// EXPIRY_DATE of the open accounts (of profile, or all when empty) from the time their password
// was set and their profile's life time: NULL when unlimited.
void RefreshPasswordExpiry(sqlite3* db, std::string_view profile = {});

}  // namespace localdb
