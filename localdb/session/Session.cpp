#include "localdb/session/Session.h"

#include <sqlite3.h>

#include <algorithm>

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
      currentSchema_(logon_.sessionUser),
      plsqlMemoryLimit_(options.plsqlMemoryLimit),
      nativeFactories_(options.nativePackages) {
  SessionFacts& facts = functions_.facts;
  facts.sessionUser = facts.currentUser = logon_.sessionUser;
  facts.currentSchema = currentSchema_;
  facts.dbName = facts.serviceName = facts.instanceName = service_;
  facts.isDba = logon_.mode == ConnectMode::SysDba ||
                HasSystemPrivilege(Connection(), logon_.sessionUser, "SELECT ANY DICTIONARY");
  functions_.clock.SetSource(clock_);
  connection_->SetLockWait(options.lockTimeoutMs, [this] { return breakRequested_.load(std::memory_order_relaxed); });
  RegisterOracleFunctions(connection_->Handle(), functions_);
  RegisterSessionViewFunctions(connection_->Handle(), *this);
  logonTime_ = FormatStoredDate(Now());
}

Session::~Session() {
  // Native package state (a debugger's link to its target, ...) ends before the connection does.
  debugHook_ = nullptr;
  nativePackages_.clear();
  if (SqliteTransactionOpen()) {
    try {
      connection_->Exec("ROLLBACK");
      if (compiler_) compiler_->AfterRollback(*this, true);
    } catch (const ServerError&) {
      // The connection closes next, which discards the transaction anyway.
    }
  }
}

Session::Call::Call(Session& session) : session_(session), lock_(session.callMutex_) {
  std::lock_guard guard(session_.breakMutex_);
  if (session_.breakSource_.stop_requested()) session_.breakSource_ = std::stop_source();
  session_.breakRequested_ = false;
  session_.callRunning_ = true;
}

Session::Call::~Call() {
  std::lock_guard guard(session_.breakMutex_);
  session_.callRunning_ = false;
}

sqlite3* Session::Connection() const { return connection_->Handle(); }

const std::optional<DbError>& Session::OpenWarning() const { return connection_->OpenWarning(); }

bool Session::CompileUnit(int64_t objectId) { return compiler_ && compiler_->CompileUnit(*this, objectId); }

std::unique_ptr<PreparedStatement> Session::Prepare(std::string_view text) {
  if (!compiler_) throw DbError(900);
  return compiler_->Compile(*this, text);
}

template <typename F>
auto Session::InStatementSavepoint(F&& body) {
  const int level = ++statementDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{statementDepth_};
  connection_->Exec("SAVEPOINT " + std::string(kStatementSavepoint));
  statementLevels_ = level;
  // The savepoint is gone when a COMMIT or ROLLBACK ran inside and nothing changed since (or when
  // SQLite itself ended the transaction, as it does for some I/O errors).
  auto mine = [&] { return statementLevels_ >= level && SqliteTransactionOpen(); };
  try {
    auto result = body();
    if (mine()) {
      connection_->Exec("RELEASE " + std::string(kStatementSavepoint));
      statementLevels_ = level - 1;
    }
    return result;
  } catch (...) {
    if (mine()) {
      connection_->Exec("ROLLBACK TO " + std::string(kStatementSavepoint));
      connection_->Exec("RELEASE " + std::string(kStatementSavepoint));
      statementLevels_ = level - 1;
    }
    AfterRollback();
    throw;
  }
}

Session::RecursiveSql::RecursiveSql(Session& session) : session_(session) {
  constexpr int kMaxRecursiveSqlLevels = 50;
  if (session_.recursiveSql_ >= kMaxRecursiveSqlLevels)
    throw DbError(ora::kRecursionTooDeep, {std::to_string(kMaxRecursiveSqlLevels)});
  ++session_.recursiveSql_;
}

Session::ChangingRows::ChangingRows(Session& session, int64_t tableId, std::string name) : session_(session) {
  session_.changingRows_.emplace_back(tableId, std::move(name));
}

Session::ChangingRows::~ChangingRows() { session_.changingRows_.pop_back(); }

ExecuteResult Session::Run(PreparedStatement& statement, const BindValues& binds) {
  for (const auto& [tableId, name] : changingRows_)
    if (std::find(statement.Tables().begin(), statement.Tables().end(), tableId) != statement.Tables().end())
      throw DbError(4091, {name});
  functions_.clock.Fix();
  statement.CheckBinds(binds);
  switch (statement.Role()) {
    case TransactionRole::None:
    case TransactionRole::Control: return statement.Execute(*this, binds);
    case TransactionRole::Dml: {
      // A PL/SQL block runs inside a provisional transaction (its work is undone as a whole when it
      // fails); one that changed nothing leaves no transaction open, as on the server. It is a
      // deferred SQLite transaction: until its first change the block holds no write lock, so
      // other sessions write while it runs (or waits in a debugger) having only read.
      const bool block = statement.Kind() == StatementKind::Begin || statement.Kind() == StatementKind::Declare;
      if (readOnly_ && !block) throw DbError(1456);
      const bool provisional = block && !SqliteTransactionOpen();
      if (provisional) {
        connection_->Exec("BEGIN DEFERRED");
        provisional_ = true;
      } else if (!block) {
        BeginTransaction();
        // It completes or changes nothing: no savepoint needed to undo it.
        if (statement.AtomicByItself()) {
          try {
            return statement.Execute(*this, binds);
          } catch (...) {
            AfterRollback();
            throw;
          }
        }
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
      RefuseInTrigger("COMMIT");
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
  if (!SqliteTransactionOpen()) {
    connection_->Exec("BEGIN IMMEDIATE");
    statementLevels_ = 0;
    ++transactions_;
  } else if (provisional_) {
    // The first change inside a block makes its provisional transaction a real one, holding the
    // write lock. SQLite does not wait for the lock when a transaction that has read asks for it
    // (nor grants it over a snapshot another session's commit made stale), so the provisional
    // transaction, which has changed nothing, ends and a new one waits for the lock like any
    // first change; the statements still running get their savepoints back below. (A cursor the
    // block still reads keeps its snapshot, so the lock is refused at once while another session
    // writes, or after it has committed since the cursor opened: ORA-00054.)
    provisional_ = false;
    ++transactions_;
    if (sqlite3_txn_state(connection_->Handle(), "main") != SQLITE_TXN_WRITE) {
      connection_->Exec("COMMIT");
      statementLevels_ = 0;
      connection_->Exec("BEGIN IMMEDIATE");
    }
  }
  // Statements still running whose savepoint a COMMIT or ROLLBACK inside them ended.
  for (; statementLevels_ < statementDepth_; ++statementLevels_)
    connection_->Exec("SAVEPOINT " + std::string(kStatementSavepoint));
}

void Session::BeginTransactionWaiting(int lockWaitMs) {
  const int usual = connection_->LockTimeout();
  connection_->SetLockTimeout(lockWaitMs);
  try {
    BeginTransaction();
  } catch (const ServerError& e) {
    connection_->SetLockTimeout(usual);
    if (lockWaitMs == 0 && e.Code() == 30006) throw DbError(54);
    throw;
  }
  connection_->SetLockTimeout(usual);
}

void Session::SetTransaction(TransactionMode mode) {
  if (transactionSet_ || InTransaction()) throw DbError(1453);
  transactionSet_ = true;
  if (mode != TransactionMode::ReadOnly) return;
  readOnly_ = true;
  if (!SqliteTransactionOpen()) connection_->Exec("BEGIN DEFERRED");
  provisional_ = false;
  ++transactions_;
  // The first read fixes the snapshot that every later statement of the transaction reads.
  SqliteStmt(Connection(), "SELECT 1 FROM sqlite_schema LIMIT 1").Step();
}

bool Session::SqliteTransactionOpen() const { return sqlite3_get_autocommit(connection_->Handle()) == 0; }

void Session::EndProvisionalTransaction() {
  if (!provisional_) return;
  provisional_ = false;
  statementLevels_ = 0;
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

void Session::RefuseInTrigger(const char* what) const {
  if (triggerDepth_ > 0) throw DbError(4092, {what});
}

void Session::Commit() {
  RefuseInTrigger("COMMIT");
  if (compiler_ && InTransaction()) {
    try {
      compiler_->BeforeCommit(*this);
    } catch (const ServerError& cause) {
      Rollback();
      throw DbError(2091, ora::Message(2091) + "\n" + ora::FormatError(cause.Code(), cause.Message()));
    }
  }
  savepoints_.clear();
  statementLevels_ = 0;
  provisional_ = transactionSet_ = readOnly_ = false;
  if (SqliteTransactionOpen()) connection_->Exec("COMMIT");
  if (compiler_) compiler_->AfterCommit(*this);
}

void Session::Rollback() {
  RefuseInTrigger("ROLLBACK");
  savepoints_.clear();
  statementLevels_ = 0;
  provisional_ = transactionSet_ = readOnly_ = false;
  if (SqliteTransactionOpen()) connection_->Exec("ROLLBACK");
  AfterRollback();
}

void Session::AfterRollback() {
  if (compiler_) compiler_->AfterRollback(*this, !SqliteTransactionOpen());
}

void Session::Savepoint(const std::string& name) {
  BeginTransaction();
  connection_->Exec("SAVEPOINT " + SqliteSavepointName(name));
  // A name used again moves the savepoint.
  std::erase_if(savepoints_, [&](const auto& s) { return s.first == name; });
  savepoints_.emplace_back(name, statementLevels_);
}

void Session::RollbackToSavepoint(const std::string& name) {
  RefuseInTrigger("ROLLBACK");
  auto it = std::find_if(savepoints_.begin(), savepoints_.end(), [&](const auto& s) { return s.first == name; });
  if (!InTransaction() || it == savepoints_.end()) throw DbError(1086, {name});
  connection_->Exec("ROLLBACK TO " + SqliteSavepointName(name));
  AfterRollback();
  // The savepoints set after it, statement savepoints included, are gone.
  statementLevels_ = std::min(statementLevels_, it->second);
  savepoints_.erase(it + 1, savepoints_.end());
}

void Session::End() {
  ended_ = true;
  Commit();
}

void Session::Break() {
  std::lock_guard guard(breakMutex_);
  if (!callRunning_) return;
  breakSource_.request_stop();
  breakRequested_ = true;
  sqlite3_interrupt(connection_->Handle());
}

void Session::ThrowBroken() { throw DbError(1013); }

std::stop_token Session::BreakToken() {
  std::lock_guard guard(breakMutex_);
  return breakSource_.get_token();
}

plsql::NativePackage* Session::NativePackage(const std::string& name) {
  auto made = nativePackages_.find(name);
  if (made != nativePackages_.end()) return made->second.get();
  auto factory = nativeFactories_.find(name);
  if (factory == nativeFactories_.end()) return nullptr;
  return (nativePackages_[name] = factory->second(*this)).get();
}

plsql::NativePackage* Session::AddNativePackage(const std::string& name,
                                                std::shared_ptr<plsql::NativePackage> package) {
  return (nativePackages_[name] = std::move(package)).get();
}

void Session::SetCurrentSchema(const std::string& schema) {
  if (!FindUser(Connection(), schema)) throw DbError(1435);
  currentSchema_ = schema;
  functions_.facts.currentSchema = schema;
}

Session::DefinerRights::DefinerRights(Session& session, const std::string& owner)
    : session_(session), schema_(session.currentSchema_), definer_(session.definer_) {
  session_.currentSchema_ = owner;
  session_.functions_.facts.currentSchema = owner;
  session_.functions_.facts.currentUser = owner;
  session_.definer_ = owner;
}

Session::DefinerRights::~DefinerRights() {
  session_.currentSchema_ = schema_;
  session_.functions_.facts.currentSchema = schema_;
  session_.definer_ = definer_;
  session_.functions_.facts.currentUser = session_.RightsUser();
}

}  // namespace localdb
