#include "localdb/storage/PasswordHistory.h"

#include <cmath>
#include <optional>
#include <string>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/storage/Clock.h"
#include "localdb/storage/PasswordHash.h"
#include "localdb/storage/Profiles.h"

namespace localdb {

namespace {

// change_id orders the changes (the clock may stand still between them).
constexpr std::string_view kHistorySchema[] = {
    R"sql(CREATE TABLE IF NOT EXISTS ldb_password_history(
            change_id INTEGER PRIMARY KEY,
            user_id INTEGER NOT NULL,
            password_hash TEXT NOT NULL,
            replaced TEXT NOT NULL))sql",
    "CREATE INDEX IF NOT EXISTS ldb_password_history_user ON ldb_password_history(user_id)",
    R"sql(CREATE TRIGGER IF NOT EXISTS ldb_users_forget_passwords AFTER DELETE ON ldb_users
          BEGIN DELETE FROM ldb_password_history WHERE user_id = old.user_id; END)sql",
};

struct ReuseLimits {
  std::optional<double> days;     // PASSWORD_REUSE_TIME
  std::optional<double> changes;  // PASSWORD_REUSE_MAX

  bool Unlimited() const { return !days && !changes; }
  // Whether a password replaced `seconds` ago, with `changesSince` changes after it, may come back.
  bool Allow(int64_t seconds, int64_t changesSince) const {
    if (Unlimited()) return true;
    if (!days || !changes) return false;
    return seconds >= std::llround(*days * 86400) && static_cast<double>(changesSince) >= *changes;
  }
};

bool Matches(std::string_view password, const std::string& hash) {
  return !hash.empty() && VerifyPassword(password, hash);
}

}  // namespace

void InstallPasswordHistory(sqlite3* db) {
  for (std::string_view statement : kHistorySchema) SqliteStmt(db, statement).Run();
}

void CheckPasswordReuse(sqlite3* db, std::string_view user, std::string_view password, const DateTime& now) {
  const ReuseLimits limits{PasswordLimit(db, user, "PASSWORD_REUSE_TIME"),
                           PasswordLimit(db, user, "PASSWORD_REUSE_MAX")};
  if (limits.Unlimited()) return;
  // The password in use counts as replaced just now, with no change since.
  SqliteStmt current(db, "SELECT password_hash FROM ldb_users WHERE username = ?1");
  current.Bind(1, user);
  if (current.Step() && !limits.Allow(0, 0) && Matches(password, current.Text(0))) throw DbError(28007);
  // Only the passwords the limits still hold back are compared: each comparison is a slow hash.
  SqliteStmt history(db, R"sql(
    SELECT h.password_hash, CAST(round((julianday(?2) - julianday(h.replaced)) * 86400) AS INTEGER)
    FROM ldb_password_history h JOIN ldb_users u ON u.user_id = h.user_id
    WHERE u.username = ?1 ORDER BY h.change_id DESC)sql");
  history.Bind(1, user).Bind(2, StoredTime(now));
  for (int64_t changesSince = 1; history.Step(); ++changesSince)
    if (!limits.Allow(history.Integer(1), changesSince) && Matches(password, history.Text(0))) throw DbError(28007);
}

void RecordReplacedPassword(sqlite3* db, std::string_view user, const DateTime& now) {
  SqliteStmt(db, R"sql(
    INSERT INTO ldb_password_history(user_id, password_hash, replaced)
    SELECT user_id, password_hash, ?2 FROM ldb_users WHERE username = ?1 AND password_hash IS NOT NULL)sql")
      .Bind(1, user)
      .Bind(2, StoredTime(now))
      .Run();
}

}  // namespace localdb
