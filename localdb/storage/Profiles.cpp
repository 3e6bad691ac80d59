#include "localdb/storage/Profiles.h"

#include <algorithm>
#include <charconv>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"

namespace localdb {

namespace {

struct Resource {
  std::string_view name;
  std::string_view type;
  std::string_view defaultLimit;  // in the DEFAULT profile of a new database, as the 11g server ships it
};

// In the order the server lists them.
constexpr Resource kResources[] = {
    {"COMPOSITE_LIMIT", "KERNEL", "UNLIMITED"},
    {"SESSIONS_PER_USER", "KERNEL", "UNLIMITED"},
    {"CPU_PER_SESSION", "KERNEL", "UNLIMITED"},
    {"CPU_PER_CALL", "KERNEL", "UNLIMITED"},
    {"LOGICAL_READS_PER_SESSION", "KERNEL", "UNLIMITED"},
    {"LOGICAL_READS_PER_CALL", "KERNEL", "UNLIMITED"},
    {"IDLE_TIME", "KERNEL", "UNLIMITED"},
    {"CONNECT_TIME", "KERNEL", "UNLIMITED"},
    {"PRIVATE_SGA", "KERNEL", "UNLIMITED"},
    {"FAILED_LOGIN_ATTEMPTS", "PASSWORD", "10"},
    {"PASSWORD_LIFE_TIME", "PASSWORD", "180"},
    {"PASSWORD_REUSE_TIME", "PASSWORD", "UNLIMITED"},
    {"PASSWORD_REUSE_MAX", "PASSWORD", "UNLIMITED"},
    {"PASSWORD_VERIFY_FUNCTION", "PASSWORD", "NULL"},
    {"PASSWORD_LOCK_TIME", "PASSWORD", "1"},
    {"PASSWORD_GRACE_TIME", "PASSWORD", "7"},
};

constexpr std::string_view kProfileTable = R"sql(
CREATE TABLE IF NOT EXISTS ldb_profiles(
  profile TEXT NOT NULL,
  resource_name TEXT NOT NULL,
  resource_type TEXT NOT NULL,
  limit_value TEXT NOT NULL,
  position INTEGER NOT NULL,
  PRIMARY KEY(profile, resource_name));
)sql";

bool HasColumn(sqlite3* db, std::string_view table, std::string_view column) {
  SqliteStmt info(db, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
  info.Bind(1, table).Bind(2, column);
  return info.Step();
}

void AddColumn(sqlite3* db, std::string_view column, std::string_view declaration) {
  if (HasColumn(db, "ldb_users", column)) return;
  SqliteStmt(db, "ALTER TABLE ldb_users ADD COLUMN " + std::string(column) + " " + std::string(declaration)).Run();
}

void InsertLimits(sqlite3* db, std::string_view profile, bool isDefault,
                  ProfileDefaults defaults = ProfileDefaults::Server) {
  SqliteStmt insert(db,
                    "INSERT OR IGNORE INTO ldb_profiles(profile, resource_name, resource_type, limit_value, position) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)");
  int64_t position = 0;
  for (const Resource& r : kResources) {
    insert.Bind(1, profile).Bind(2, r.name).Bind(3, r.type);
    std::string_view limit = "DEFAULT";
    if (isDefault && defaults == ProfileDefaults::Server) limit = r.defaultLimit;
    else if (isDefault) limit = r.name == "PASSWORD_VERIFY_FUNCTION" ? "NULL" : "UNLIMITED";
    insert.Bind(4, limit).Bind(5, ++position).Run();
    insert.Reset();
  }
}

void SetLimits(sqlite3* db, std::string_view profile, const std::vector<ProfileLimit>& limits) {
  SqliteStmt update(db, "UPDATE ldb_profiles SET limit_value = ?3 WHERE profile = ?1 AND resource_name = ?2");
  for (const ProfileLimit& limit : limits) {
    if (!IsProfileResource(limit.resource)) throw DbError(2376);
    // The DEFAULT profile has nothing to fall back to.
    const bool fallback = limit.value == "DEFAULT";
    if (fallback && profile == "DEFAULT") throw DbError(ora::kInvalidResourceLimit);
    if (limit.resource == "PASSWORD_VERIFY_FUNCTION" && !fallback && limit.value != "NULL" &&
        !VerifyFunctionExists(db, limit.value))
      throw DbError(7443, {limit.value});
    update.Bind(1, profile).Bind(2, limit.resource).Bind(3, limit.value).Run();
    update.Reset();
  }
}

// The limit in force for resource under profile: its own, or DEFAULT's where it says DEFAULT.
std::string ProfileLimitValue(sqlite3* db, std::string_view profile, std::string_view resource) {
  SqliteStmt query(db, R"sql(
    SELECT coalesce(
      (SELECT limit_value FROM ldb_profiles WHERE profile = ?1 AND resource_name = ?2 AND limit_value <> 'DEFAULT'),
      (SELECT limit_value FROM ldb_profiles WHERE profile = 'DEFAULT' AND resource_name = ?2)))sql");
  query.Bind(1, profile).Bind(2, resource);
  return query.Step() ? query.Text(0) : std::string();
}

}  // namespace

void InstallProfiles(sqlite3* db, ProfileDefaults defaults) {
  SqliteStmt(db, kProfileTable).Run();
  // The time the password was set, whether the grace period runs, and failed logons in a row;
  // `locked` is 1 for ACCOUNT LOCK and 2 for a lock the failed logons caused.
  AddColumn(db, "password_time", "TEXT");
  AddColumn(db, "grace", "INTEGER NOT NULL DEFAULT 0");
  AddColumn(db, "failed_logins", "INTEGER NOT NULL DEFAULT 0");
  SqliteStmt(db, "UPDATE ldb_users SET password_time = created WHERE password_time IS NULL").Run();
  InsertLimits(db, "DEFAULT", true, defaults);
  for (std::string_view privilege : {"CREATE PROFILE", "ALTER PROFILE", "DROP PROFILE"})
    SqliteStmt(db, "INSERT OR IGNORE INTO ldb_sys_privs(grantee, privilege, admin_option) VALUES ('DBA', ?1, 1)")
        .Bind(1, privilege)
        .Run();
}

bool IsProfileResource(std::string_view resource) {
  return std::any_of(std::begin(kResources), std::end(kResources),
                     [&](const Resource& r) { return r.name == resource; });
}

bool ProfileExists(sqlite3* db, std::string_view profile) {
  SqliteStmt query(db, "SELECT 1 FROM ldb_profiles WHERE profile = ?1");
  query.Bind(1, profile);
  return query.Step();
}

void RequireProfile(sqlite3* db, std::string_view profile) {
  if (!ProfileExists(db, profile)) throw DbError(2380, {profile});
}

void CreateProfile(sqlite3* db, std::string_view profile, const std::vector<ProfileLimit>& limits) {
  if (ProfileExists(db, profile)) throw DbError(2379, {profile});
  InsertLimits(db, profile, false);
  SetLimits(db, profile, limits);
}

void AlterProfile(sqlite3* db, std::string_view profile, const std::vector<ProfileLimit>& limits) {
  RequireProfile(db, profile);
  SetLimits(db, profile, limits);
  // A change of DEFAULT reaches every profile that falls back to it.
  RefreshPasswordExpiry(db, profile == "DEFAULT" ? std::string_view() : profile);
}

void DropProfile(sqlite3* db, std::string_view profile, bool cascade) {
  RequireProfile(db, profile);
  if (profile == "DEFAULT") throw DbError(2381);
  SqliteStmt users(db, "SELECT 1 FROM ldb_users WHERE profile = ?1");
  users.Bind(1, profile);
  if (users.Step() && !cascade) throw DbError(2382, {profile});
  SqliteStmt(db, "UPDATE ldb_users SET profile = 'DEFAULT' WHERE profile = ?1").Bind(1, profile).Run();
  SqliteStmt(db, "DELETE FROM ldb_profiles WHERE profile = ?1").Bind(1, profile).Run();
  RefreshPasswordExpiry(db, "DEFAULT");
}

std::string UserProfile(sqlite3* db, std::string_view user) {
  SqliteStmt query(db, "SELECT profile FROM ldb_users WHERE username = ?1");
  query.Bind(1, user);
  return query.Step() ? query.Text(0) : std::string("DEFAULT");
}

std::optional<double> PasswordLimit(sqlite3* db, std::string_view user, std::string_view resource) {
  const std::string value = ProfileLimitValue(db, UserProfile(db, user), resource);
  if (value.empty() || value == "UNLIMITED" || value == "NULL") return std::nullopt;
  double days = 0;
  std::from_chars(value.data(), value.data() + value.size(), days);
  return days;
}

std::optional<std::string> PasswordVerifyFunction(sqlite3* db, std::string_view profile) {
  std::string function = ProfileLimitValue(db, profile, "PASSWORD_VERIFY_FUNCTION");
  if (function.empty() || function == "NULL") return std::nullopt;
  return function;
}

bool VerifyFunctionExists(sqlite3* db, std::string_view function) {
  SqliteStmt query(db,
                   "SELECT 1 FROM ldb_objects WHERE owner = 'SYS' AND object_name = ?1 AND object_type = 'FUNCTION' "
                   "AND status = 'VALID'");
  query.Bind(1, function);
  return query.Step();
}

void RefreshPasswordExpiry(sqlite3* db, std::string_view profile) {
  SqliteStmt users(db,
                   "SELECT username FROM ldb_users WHERE password_expired = 0 AND grace = 0 "
                   "AND password_hash IS NOT NULL AND (?1 IS NULL OR profile = ?1)");
  users.Bind(1, profile);
  SqliteStmt update(db,
                    "UPDATE ldb_users SET expiry_date = CASE WHEN ?2 IS NULL THEN NULL ELSE "
                    "strftime('%Y-%m-%d %H:%M:%S', julianday(password_time) + CAST(?2 AS REAL)) END "
                    "WHERE username = ?1");
  std::vector<std::string> names;
  while (users.Step()) names.push_back(users.Text(0));
  for (const std::string& name : names) {
    const std::optional<double> life = PasswordLimit(db, name, "PASSWORD_LIFE_TIME");
    update.Bind(1, name).Bind(2, life ? Value::Real(*life) : Value::Null()).Run();
    update.Reset();
  }
}

}  // namespace localdb
