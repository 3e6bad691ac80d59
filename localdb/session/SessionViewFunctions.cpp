/*
 * Registers four SQL functions on a session's SQLite connection, through which SQL reads the
 * session's parameters, transaction, logon time and rights in force. SQLite keeps the session's
 * address as user data and hands it back on each call, so an answer reflects the session at that
 * moment. The two lookups by name share one template, which turns a missing or empty value into
 * NULL.
 */
#include "localdb/session/SessionViewFunctions.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>

#include "localdb/engine/Sqlite.h"
#include "localdb/session/ObjectAccess.h"
#include "localdb/session/Session.h"

namespace localdb {

namespace {

// A null pointer gives an empty string. The bytes stay unsigned because tolower is undefined for
// negative values other than EOF.
std::string Lower(const unsigned char* text) {
  std::string lower;
  for (; text && *text; ++text) lower += static_cast<char>(std::tolower(*text));
  return lower;
}

// Expects name in lower case. NLS settings win over the parameter map, which supplies the rest:
// "nls_sort" is not in the table, so it comes from the map.
std::optional<std::string> ParameterValue(const Session& session, const std::string& name) {
  const NlsSettings& nls = session.Nls();
  const std::pair<const char*, const std::string*> nlsValues[] = {
      {"nls_language", &nls.language},
      {"nls_territory", &nls.territory},
      {"nls_date_format", &nls.dateFormat},
      {"nls_date_language", &nls.dateLanguage},
      {"nls_timestamp_format", &nls.timestampFormat},
      {"nls_numeric_characters", &nls.numericCharacters},
      {"nls_currency", &nls.currency},
  };
  for (const auto& [key, value] : nlsValues)
    if (name == key) return *value;
  const SessionParameters& parameters = session.Parameters();
  const auto found = parameters.find(name);
  if (found != parameters.end()) return found->second;
  return std::nullopt;
}

std::optional<std::string> InfoValue(const Session& session, const std::string& name) {
  if (name == "transaction") {
    if (!session.InTransaction()) return std::nullopt;
    // Sixteen hex digits and the terminating zero.
    char address[17];
    std::snprintf(address, sizeof address, "%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&session)));
    return std::string(address);
  }
  // Empty without a transaction, which the caller reports as NULL.
  if (name == "transaction_id") return session.TransactionId();
  if (name == "logon_time") return session.LogonTime();
  return std::nullopt;
}

// Lookup is a template argument because SQLite takes a plain function pointer, with no room for a
// capture. Exceptions become SQL errors here, since they must not unwind through SQLite's C
// frames.
template <std::optional<std::string> (*Lookup)(const Session&, const std::string&)>
void Function(sqlite3_context* context, int, sqlite3_value** arguments) {
  try {
    const auto* session = static_cast<const Session*>(sqlite3_user_data(context));
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) return sqlite3_result_null(context);
    const std::optional<std::string> value = Lookup(*session, Lower(sqlite3_value_text(arguments[0])));
    if (!value || value->empty()) return sqlite3_result_null(context);
    // SQLITE_TRANSIENT makes SQLite copy the text, as value dies on return.
    sqlite3_result_text(context, value->c_str(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
  } catch (const std::exception& e) {
    sqlite3_result_error(context, e.what(), -1);
  }
}

void RightsUser(sqlite3_context* context, int, sqlite3_value**) {
  const auto* session = static_cast<const Session*>(sqlite3_user_data(context));
  const std::string_view user = RightsInForce(*session).user;
  sqlite3_result_text(context, user.data(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
}

void RightsRoles(sqlite3_context* context, int, sqlite3_value**) {
  const auto* session = static_cast<const Session*>(sqlite3_user_data(context));
  sqlite3_result_int(context, RightsInForce(*session).withRoles ? 1 : 0);
}

void Register(sqlite3* db, const char* name, int arguments, void (*function)(sqlite3_context*, int, sqlite3_value**),
              const Session& session) {
  // Without SQLITE_DETERMINISTIC, SQLite does not assume that equal arguments give equal results.
  // No destructor is passed, so the session stays its holder's and must outlive the registration.
  const int rc = sqlite3_create_function_v2(db, name, arguments, SQLITE_UTF8, const_cast<Session*>(&session), function,
                                            nullptr, nullptr, nullptr);
  CheckSqlite(rc, db);
}

}  // namespace

// SQLite rejects calls with another argument count, so the lookups can read arguments[0]
// unchecked.
void RegisterSessionViewFunctions(sqlite3* db, const Session& session) {
  Register(db, "ora_session_parameter", 1, Function<ParameterValue>, session);
  Register(db, "ora_session_info", 1, Function<InfoValue>, session);
  Register(db, "ora_rights_user", 0, RightsUser, session);
  Register(db, "ora_rights_roles", 0, RightsRoles, session);
}

}  // namespace localdb
