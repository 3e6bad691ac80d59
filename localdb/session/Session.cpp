#include "localdb/session/Session.h"

#include <sqlite3.h>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/functions/RegisterOracleFunctions.h"
#include "localdb/session/SessionViewFunctions.h"
#include "localdb/values/Representation.h"

namespace localdb {

namespace {

constexpr std::string_view kStatementSavepoint = "ldb_statement";

std::string SqliteSavepointName(const std::string& name) { return QuoteSqliteIdentifier("user_" + name); }

}  // namespace

Session::Session(std::unique_ptr<SqliteConnection> connection, LogonResult logon, std::string service,
                 const SessionOptions& options)
    : connection_(std::move(connection)),
      logon_(std::move(logon)),
      service_(std::move(service)),
      compiler_(options.makeCompiler ? options.makeCompiler() : nullptr),
      clock_(options.clock),
      currentSchema_(logon_.sessionUser) {
  SessionFacts& facts = functions_.facts;
  facts.sessionUser = logon_.sessionUser;
  facts.currentSchema = currentSchema_;
  facts.dbName = facts.serviceName = facts.instanceName = service_;
  facts.isDba = logon_.mode == ConnectMode::SysDba || HasPrivilege("SELECT ANY DICTIONARY");
  RegisterOracleFunctions(connection_->Handle(), functions_);
  RegisterSessionViewFunctions(connection_->Handle(), *this);
  logonTime_ = FormatStoredDate(Now());
}

Session::~Session() {
  if (SqliteTransactionOpen()) {
    try {
      connection_->Exec("ROLLBACK");
    } catch (const OraError&) {
      // The connection closes next, which discards the transaction anyway.
    }
  }
}

Session::Call::Call(Session& session) : session_(session), lock_(session.callMutex_) {
  session_.callRunning_ = true;
}

Session::Call::~Call() { session_.callRunning_ = false; }

sqlite3* Session::Connection() const { return connection_->Handle(); }

std::unique_ptr<PreparedStatement> Session::Prepare(std::string_view text) {
  if (!compiler_) throw DbError(900);
  return compiler_->Compile(*this, text);
}

template <typename F>
auto Session::InStatementSavepoint(F&& body) {
  connection_->Exec("SAVEPOINT " + std::string(kStatementSavepoint));
  try {
    auto result = body();
    connection_->Exec("RELEASE " + std::string(kStatementSavepoint));
    return result;
  } catch (...) {
    // SQLite may already have ended the whole transaction (it does so for some I/O errors).
    if (SqliteTransactionOpen()) {
      connection_->Exec("ROLLBACK TO " + std::string(kStatementSavepoint));
      connection_->Exec("RELEASE " + std::string(kStatementSavepoint));
    }
    throw;
  }
}

ExecuteResult Session::Run(PreparedStatement& statement, const BindValues& binds) {
  functions_.clock.Set(Now());
  for (const std::string& name : statement.BindNames())
    if (binds.find(name) == binds.end()) throw DbError(1008);
  switch (statement.Role()) {
    case TransactionRole::None:
    case TransactionRole::Control:
      return statement.Execute(*this, binds);
    case TransactionRole::Dml: {
      // A PL/SQL block runs inside a provisional transaction (its work is undone as a whole when it
      // fails); one that changed nothing leaves no transaction open, as on the server.
      const bool block = statement.Kind() == StatementKind::Begin || statement.Kind() == StatementKind::Declare;
      const bool provisional = block && !SqliteTransactionOpen();
      if (provisional) {
        connection_->Exec("BEGIN IMMEDIATE");
        provisional_ = true;
      } else if (!block) {
        BeginTransaction();
      }
      try {
        ExecuteResult result = InStatementSavepoint([&] { return statement.Execute(*this, binds); });
        if (provisional) EndProvisionalTransaction();
        return result;
      } catch (...) {
        if (provisional) EndProvisionalTransaction();
        throw;
      }
    }
    case TransactionRole::Ddl: {
      Commit();
      BeginTransaction();
      try {
        ExecuteResult result = statement.Execute(*this, binds);
        Commit();
        return result;
      } catch (...) {
        Rollback();
        throw;
      }
    }
  }
  return {};
}

ExecuteResult Session::Execute(std::string_view text, const BindValues& binds) {
  std::unique_ptr<PreparedStatement> statement = Prepare(text);
  return Run(*statement, binds);
}

void Session::BeginTransaction() {
  if (SqliteTransactionOpen()) {
    // The first change inside a block makes its provisional transaction a real one.
    if (provisional_) provisional_ = false, ++transactions_;
    return;
  }
  connection_->Exec("BEGIN IMMEDIATE");
  ++transactions_;
}

bool Session::SqliteTransactionOpen() const { return sqlite3_get_autocommit(connection_->Handle()) == 0; }

void Session::EndProvisionalTransaction() {
  if (!provisional_) return;
  provisional_ = false;
  if (SqliteTransactionOpen()) connection_->Exec("COMMIT");  // nothing transactional happened in it
}

std::string Session::TransactionId() const {
  if (!InTransaction()) return {};
  const int64_t sid = functions_.facts.sid;
  return std::to_string(1 + sid % 10) + "." + std::to_string(sid % 48) + "." + std::to_string(transactions_);
}

namespace {

std::string Cut(std::string text, size_t bytes) {
  if (text.size() > bytes) text.resize(bytes);
  return text;
}

}  // namespace

void Session::SetModule(std::string module, std::string action) {
  functions_.facts.module = Cut(std::move(module), 48);
  functions_.facts.action = Cut(std::move(action), 32);
}

void Session::SetAction(std::string action) { functions_.facts.action = Cut(std::move(action), 32); }

void Session::SetClientInfo(std::string clientInfo) { functions_.facts.clientInfo = Cut(std::move(clientInfo), 64); }

bool Session::InTransaction() const { return SqliteTransactionOpen() && !provisional_; }

void Session::Commit() {
  savepoints_.clear();
  provisional_ = false;
  if (SqliteTransactionOpen()) connection_->Exec("COMMIT");
}

void Session::Rollback() {
  savepoints_.clear();
  provisional_ = false;
  if (SqliteTransactionOpen()) connection_->Exec("ROLLBACK");
}

void Session::Savepoint(const std::string& name) {
  BeginTransaction();
  connection_->Exec("SAVEPOINT " + SqliteSavepointName(name));
  savepoints_.insert(name);
}

void Session::RollbackToSavepoint(const std::string& name) {
  if (!InTransaction() || savepoints_.count(name) == 0)
    throw DbError(1086, "savepoint '" + name + "' never established in this session or is invalid");
  try {
    connection_->Exec("ROLLBACK TO " + SqliteSavepointName(name));
  } catch (const OraError&) {
    // A savepoint that an earlier ROLLBACK TO removed.
    savepoints_.erase(name);
    throw DbError(1086, "savepoint '" + name + "' never established in this session or is invalid");
  }
}

void Session::End() { Commit(); }

void Session::Break() {
  if (callRunning_) sqlite3_interrupt(connection_->Handle());
}

void Session::SetCurrentSchema(const std::string& schema) {
  if (!FindUser(Connection(), schema)) throw DbError(1435);
  currentSchema_ = schema;
  functions_.facts.currentSchema = schema;
}

bool Session::HasPrivilege(std::string_view privilege) const {
  if (logon_.mode == ConnectMode::SysDba) return true;
  return HasSystemPrivilege(Connection(), logon_.sessionUser, privilege);
}

}  // namespace localdb
