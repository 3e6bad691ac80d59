#include "localdb/session/PasswordRules.h"

#include <string>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"
#include "localdb/storage/Accounts.h"
#include "localdb/storage/PasswordHistory.h"
#include "localdb/storage/Profiles.h"

namespace localdb {

namespace {

// ORA-28003 with the error that made the verification fail beneath it.
DbError VerificationFailed(std::string_view cause) {
  return DbError(28003, ora::Message(28003) + "\n" + std::string(cause));
}

// The function's answer: true only for TRUE (FALSE and NULL refuse). The passwords travel as binds, never in the text.
bool CallVerifyFunction(Session& session, const std::string& function, std::string_view user, std::string_view password,
                        const std::optional<std::string_view>& oldPassword) {
  const std::string block = "BEGIN IF " + QuoteSqliteIdentifier("SYS") + "." + QuoteSqliteIdentifier(function) +
                            "(:ldb_user, :ldb_password, :ldb_old_password) THEN :ldb_accepted := 'Y'; END IF; END;";
  const std::string acceptedBind = NormalizeBindName(":ldb_accepted");
  const BindValues binds{
      {NormalizeBindName(":ldb_user"), Value::Text(std::string(user))},
      {NormalizeBindName(":ldb_password"), Value::Text(std::string(password))},
      {NormalizeBindName(":ldb_old_password"),
       oldPassword && !oldPassword->empty() ? Value::Text(std::string(*oldPassword)) : Value::Null()},
      {acceptedBind, Value::Null()},
  };
  // The server calls the function on its own behalf: SYS's rights, whoever sets the password.
  Session::DefinerRights rights(session, "SYS");
  std::unique_ptr<PreparedStatement> call = session.Prepare(block);
  session.Run(*call, binds);
  const BindValues* out = call->OutBinds();
  if (!out) throw DbError(600, {"the verify function ran as no PL/SQL block"});
  const auto accepted = out->find(acceptedBind);
  return accepted != out->end() && accepted->second.IsText() && accepted->second.AsText() == "Y";
}

}  // namespace

void VerifyNewPassword(Session& session, std::string_view profile, std::string_view user, std::string_view password,
                       const std::optional<std::string_view>& oldPassword) {
  sqlite3* db = session.Connection();
  const std::optional<std::string> function = PasswordVerifyFunction(db, profile);
  if (!function) return;
  if (!VerifyFunctionExists(db, *function)) throw VerificationFailed(ora::ErrorText(7443, {*function}));
  bool accepted = false;
  try {
    accepted = CallVerifyFunction(session, *function, user, password, oldPassword);
  } catch (const ServerError& e) {
    // Only the raised error itself: the lines of its backtrace stay out, as on the server.
    const std::string_view text = e.what();
    throw VerificationFailed(text.substr(0, text.find('\n')));
  }
  if (!accepted) throw DbError(28003);
}

void ChangeAccountPassword(Session& session, std::string_view user, std::string_view password,
                           const std::optional<std::string_view>& oldPassword) {
  if (password.empty() || password.size() > kMaxPasswordBytes) throw DbError(988);
  sqlite3* db = session.Connection();
  const DateTime now = session.Now();
  CheckPasswordReuse(db, user, password, now);
  VerifyNewPassword(session, UserProfile(db, user), user, password, oldPassword);
  SetPassword(db, user, password, now);
}

}  // namespace localdb
