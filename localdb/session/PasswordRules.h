#pragma once
// The profile's rules for a new password, applied wherever one is set: the verify function
// (PASSWORD_VERIFY_FUNCTION, a function of SYS taking the user name, the new and the old password
// and answering TRUE to accept) for CREATE USER and every change, and the reuse limits for changes.
#include <cstddef>
#include <optional>
#include <string_view>

namespace localdb {

class Session;

// Runs profile's verify function, if it has one, on password in session: ORA-28003 when it answers
// FALSE (or NULL) or raises, with the error it raised beneath; ORA-28003 over ORA-07443 when the
// function is no longer a valid function of SYS.
void VerifyNewPassword(Session& session, std::string_view profile, std::string_view user, std::string_view password,
                       const std::optional<std::string_view>& oldPassword);

// The longest password in bytes.
inline constexpr std::size_t kMaxPasswordBytes = 30;

// Changes user's password: ORA-00988 when empty or longer than kMaxPasswordBytes, ORA-28007 when the reuse limits forbid it, then
// the verify function; the account is OPEN afterwards (Accounts' SetPassword). oldPassword: the
// old password as the change named it (REPLACE, OCIPasswordChange), for the verify function.
void ChangeAccountPassword(Session& session, std::string_view user, std::string_view password,
                           const std::optional<std::string_view>& oldPassword);

}  // namespace localdb
