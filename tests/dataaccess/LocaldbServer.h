#pragma once
// The built-in server for the data-access tests: a database made once per test program with the
// server's administration tool, reached through a client library loaded by absolute path.
#include "dataaccess/Session.h"

#include <QString>
#include <memory>

namespace datest {

inline constexpr const char* Service = "DATEST";
inline constexpr const char* SystemPassword = "System-da-1";

// Creates the database (once) and points LOCALDB_HOME at its folder.
void ensureDatabase();
// The server's own client library (Oracle SQL as the server understands it today).
void useLocaldbLibrary();
// The pass-through test double: statements other than session commands go to SQLite unchanged.
void usePassthroughLibrary();
void releaseLibrary();

// A connected session of `user` on the test service.
std::unique_ptr<dataaccess::Session> connect(const QString& user, const QString& password);
std::unique_ptr<dataaccess::Session> connectSystem();
// Runs one statement through the session's command object.
void exec(dataaccess::Session& session, const QString& sql);

}  // namespace datest
