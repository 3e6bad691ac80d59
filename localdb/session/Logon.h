#pragma once
// Beginning a session on a local database, and the password change that OCI offers beside it.
#include <memory>
#include <string>
#include <string_view>

#include "localdb/session/ConnectString.h"
#include "localdb/session/Session.h"

namespace localdb {

// A user name as the client sends it: the text inside double quotes when quoted, else upper case.
// ORA-00972 when longer than 30 bytes.
std::string NormalizeUserName(std::string_view user);

// Authenticates and opens the session's own connection. Errors as Authenticate gives them, and
// ORA-01034 when the database cannot be opened.
std::unique_ptr<Session> Logon(const ConnectTarget& target, std::string_view user, std::string_view password,
                               ConnectMode mode, const SessionOptions& options);

// Changes a password outside a session (for an account whose logon failed with ORA-28001).
void ChangePasswordAt(const ConnectTarget& target, std::string_view user, std::string_view oldPassword,
                      std::string_view newPassword, const SessionOptions& options);

}  // namespace localdb
