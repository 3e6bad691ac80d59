#pragma once
// A database with Oracle's HR sample schema loaded through the server's own compiler, shared by
// the tests of the translator and of stored PL/SQL.
#include <gtest/gtest.h>

#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/engine/Statement.h"
#include "localdb/session/Logon.h"
#include "localdb/session/Session.h"
#include "tests/localdb/LocalDbFixture.h"

namespace localdbtest {

// Session options with the server's Oracle SQL compiler.
localdb::SessionOptions CompilerOptions();

// A SQL statement or PL/SQL unit of a script, with the line it starts on.
struct ScriptStatement {
  std::string text;
  std::uint32_t line = 1;
};
// The statements of a SQL*Plus script for the server (its client commands left out).
std::vector<ScriptStatement> ServerStatements(std::string_view script);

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

// What a statement gives, rolled back afterwards unless it commits itself: the rows ("a,b;c"),
// "ok" for a statement without rows, or the error as "ORA-nnnnn", followed by "@offset" when the
// error has one and " PLS-nnnnn" when it carries a PL/SQL error.
std::string Outcome(localdb::Session& session, const std::string& text);

// A test on the HR database of its suite: each test runs in its own HR session, rolled back
// at its end. The suite says which database through Target().
class HrSessionTest : public ::testing::Test {
protected:
  virtual const localdb::ConnectTarget& Target() const = 0;
  void SetUp() override {
    session_ = LogonHr(Target());
    call_ = std::make_unique<localdb::Session::Call>(*session_);
  }
  void TearDown() override {
    session_->Rollback();
    call_.reset();
  }

  // Runs a block and returns its DBMS_OUTPUT lines joined by '|', then the first line of its
  // error (for ORA-06550, which names a line and column, "ORA-06550: " and the PL/SQL error).
  // With linesBeforeError false an error comes alone, without the lines printed before it.
  std::string BlockOutput(const std::string& block, bool linesBeforeError = true);

  std::unique_ptr<localdb::Session> session_;
  std::unique_ptr<localdb::Session::Call> call_;
};

}  // namespace localdbtest
