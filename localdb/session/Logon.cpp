#include "localdb/session/Logon.h"

#include <algorithm>
#include <cctype>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/PasswordRules.h"
#include "localdb/storage/Catalog.h"

namespace localdb {

std::string NormalizeUserName(std::string_view user) {
  std::string name;
  if (user.size() >= 2 && user.front() == '"' && user.back() == '"') {
    name = std::string(user.substr(1, user.size() - 2));
  } else {
    for (char c : user) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (name.size() > 30) throw DbError(972);
  return name;
}

namespace {

// A logon cannot be broken: what it writes (a failed attempt counted, a format brought up to date)
// waits a bounded time for another session's transaction.
int LogonLockWait(const SessionOptions& options) {
  constexpr int kLogonLockWaitMs = 10000;
  return options.lockTimeoutMs < 0 ? kLogonLockWaitMs : std::min(options.lockTimeoutMs, kLogonLockWaitMs);
}

}  // namespace

std::unique_ptr<Session> Logon(const ConnectTarget& target, std::string_view user, std::string_view password,
                               ConnectMode mode, const SessionOptions& options) {
  std::unique_ptr<SqliteConnection> connection = OpenDatabase(target.file, LogonLockWait(options));
  LogonResult logon =
      Authenticate(connection->Handle(), NormalizeUserName(user), password, mode, LocalTime(options.clock));
  return std::make_unique<Session>(std::move(connection), std::move(logon), target.service, options);
}

void ChangePasswordAt(const ConnectTarget& target, std::string_view user, std::string_view oldPassword,
                      std::string_view newPassword, const SessionOptions& options) {
  // The profile's verify function runs as its owner SYS, in a session of its own: the account may
  // have none (its logon was refused because the password expired).
  Session change(OpenDatabase(target.file, LogonLockWait(options)), LogonResult{"SYS", "SYS", ConnectMode::SysDba, {}},
                 target.service, options);
  const std::string name = NormalizeUserName(user);
  change.BeginTransaction();
  CheckPasswordChange(change.Connection(), name, oldPassword);
  ChangeAccountPassword(change, name, newPassword, oldPassword);
  change.Commit();
}

}  // namespace localdb
