#pragma once
// The built-in server for the data-access tests: a database made once per test program with the
// server's administration tool, with a schema user of its own, reached through the server's client
// library loaded by absolute path.
#include "dataaccess/Session.h"

#include <QString>
#include <memory>

namespace datest {

inline constexpr const char* Service = "DATEST";
inline constexpr const char* SystemPassword = "System-da-1";
inline constexpr const char* AppUser = "DA_APP";
inline constexpr const char* AppPassword = "App-da-1";

// Creates the database and its schema user (once) and points LOCALDB_HOME at its folder.
void ensureDatabase();
// Loads the server's own client library.
void useLocaldbLibrary();
void releaseLibrary();

// A connected session of `user` on the test service.
std::unique_ptr<dataaccess::Session> connect(const QString& user, const QString& password);
std::unique_ptr<dataaccess::Session> connectSystem();
// The schema user's session, where the tests make their tables.
std::unique_ptr<dataaccess::Session> connectApp();
// Runs one statement through the session's command object.
void exec(dataaccess::Session& session, const QString& sql);
// Drops a table of the session's schema when it exists.
void dropTable(dataaccess::Session& session, const QString& table);

}  // namespace datest
