#pragma once
// A database with Oracle's HR sample schema loaded through the server's own compiler, shared by
// the tests of the translator and of stored PL/SQL.
#include <memory>
#include <string>

#include "localdb/engine/Statement.h"
#include "localdb/session/Logon.h"
#include "tests/localdb/LocalDbFixture.h"

namespace localdbtest {

// Session options with the server's Oracle SQL compiler.
localdb::SessionOptions CompilerOptions();

// The text of a file of tests/fixtures/hr.
std::string ReadHrFixture(const std::string& name);

// Runs a SQL*Plus script of tests/fixtures/hr statement by statement; a failing statement fails the test.
void RunHrScript(localdb::Session& session, const std::string& name);

// Creates the database `service` with the user HR holding hr_create.sql and hr_populate.sql.
localdb::ConnectTarget CreateHrDatabase(const std::string& service);

// A session of HR on the database.
std::unique_ptr<localdb::Session> LogonHr(const localdb::ConnectTarget& target);

// A value as test text: NULL, the number, the text, or <blob>.
std::string Cell(const localdb::Value& value);

// The rows of a query as "a,b;c,d".
std::string RowsOf(localdb::Session& session, const std::string& sql, const localdb::BindValues& binds = {});

}  // namespace localdbtest
