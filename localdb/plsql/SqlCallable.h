#pragma once
// Stored functions called from SQL. The translator resolves a function name to a stored function
// (ResolveStoredFunction) and calls ldb_call(owner, unit, member, rights, args...), which runs the
// function in a PL/SQL interpreter on the session and answers its result; rights names the owner
// whose rights the calling statement was compiled with (NULL: the session's own).
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace localdb {
class Session;
}

namespace localdb::plsql {

struct StoredFunction {
  std::string owner;
  std::string unit;        // the function, or the package holding it
  std::string member;      // the packaged function's name; empty for a standalone function
  std::string returnType;  // DATA_TYPE of the result, empty when unknown
};

// The VALID stored function a name used in SQL denotes: [schema.]function or [schema.]package.function,
// in the current schema or through synonyms. Nothing when it names no such function.
// Functions the rights in force may not execute are not found.
std::optional<StoredFunction> ResolveStoredFunction(Session& session, const std::vector<std::string>& name);

// Registers ldb_call on the session's connection; session outlives the connection's use.
void RegisterStoredCalls(sqlite3* db, Session& session);

}  // namespace localdb::plsql
