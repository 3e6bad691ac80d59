#pragma once
// The passwords an account had before (hashes only, each with the time it was replaced) and the
// profile's reuse rule over them: PASSWORD_REUSE_TIME and PASSWORD_REUSE_MAX. With both set a
// password comes back only once both are met (that many days since it was replaced and that many
// changes since); with one set and the other UNLIMITED it never comes back; with both UNLIMITED
// any password may be reused.
#include <string_view>

#include "localdb/values/DateTime.h"

struct sqlite3;

namespace localdb {

// The history table, emptied for a user whose row is deleted; safe to run again.
void InstallPasswordHistory(sqlite3* db);

// ORA-28007 when user's profile forbids password now: it is the current password or one of the
// history that the reuse limits still hold back.
void CheckPasswordReuse(sqlite3* db, std::string_view user, std::string_view password, const DateTime& now);

// Keeps user's current password hash in the history as replaced at now (nothing for an account
// without a password).
void RecordReplacedPassword(sqlite3* db, std::string_view user, const DateTime& now);

}  // namespace localdb
