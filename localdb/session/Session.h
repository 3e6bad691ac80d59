#pragma once
// A database session inside the process that loaded localdb: its own SQLite connection and
// transaction, the logged-on user, the current schema, NLS settings, package state and server
// output. One call at a time: callers hold a Session::Call while they use it; Break() alone may
// come from another thread.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>
#include <string>
#include <string_view>

#include "localdb/engine/Statement.h"
#include "localdb/functions/FunctionHost.h"
#include "localdb/session/SessionState.h"
#include "localdb/storage/Accounts.h"

struct sqlite3;

namespace localdb {

namespace plsql {
class LineHook;
class NativePackage;
}  // namespace plsql

class Session;
class SqliteConnection;

// Makes a session's instance of a native package (its state lives as long as the session).
using NativePackageFactory = std::function<std::shared_ptr<plsql::NativePackage>(Session&)>;

struct SessionOptions {
  // How long a write waits for another session's transaction before ORA-00054.
  int lockTimeoutMs = 5000;
  // Makes the statement compiler of each new session.
  std::function<std::unique_ptr<StatementCompiler>()> makeCompiler;
  // The packages implemented natively, by upper-case name.
  std::map<std::string, NativePackageFactory> nativePackages;
  // The clock SYSDATE and SYSTIMESTAMP read (local time); the system clock when empty.
  std::function<DateTime()> clock;
};

class Session {
 public:
  Session(std::unique_ptr<SqliteConnection> connection, LogonResult logon, std::string service,
          const SessionOptions& options);
  // An end without End() (a lost client) rolls open work back.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Holds the session for one call: waits while another thread's call runs.
  class Call {
   public:
    explicit Call(Session& session);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    Session& session_;
    std::unique_lock<std::mutex> lock_;
  };

  std::unique_ptr<PreparedStatement> Prepare(std::string_view text);
  // Runs statement under Oracle's transaction rules (ORA-01008 when a placeholder has no value).
  ExecuteResult Run(PreparedStatement& statement, const BindValues& binds);
  ExecuteResult Execute(std::string_view text, const BindValues& binds = {});

  void Commit();
  void Rollback();
  void Savepoint(const std::string& name);
  // ORA-01086 for a name not established in this transaction.
  void RollbackToSavepoint(const std::string& name);
  bool InTransaction() const;
  // A clean end: open work is committed, as on a normal logoff.
  void End();

  // From any thread: a running call fails with ORA-01013; nothing happens when no call runs.
  void Break();

  sqlite3* Connection() const;
  const std::string& Service() const { return service_; }
  const std::string& User() const { return logon_.sessionUser; }
  const std::string& LoginUser() const { return logon_.loginUser; }
  ConnectMode Mode() const { return logon_.mode; }
  const std::string& CurrentSchema() const { return currentSchema_; }
  // ORA-01435 when no such user exists.
  void SetCurrentSchema(const std::string& schema);
  // System privilege of the session (everything under SYSDBA).
  bool HasPrivilege(std::string_view privilege) const;
  NlsSettings& Nls() { return nls_; }
  const NlsSettings& Nls() const { return nls_; }
  SessionParameters& Parameters() { return parameters_; }
  const SessionParameters& Parameters() const { return parameters_; }
  // When the session began, as a stored DATE text.
  const std::string& LogonTime() const { return logonTime_; }
  PackageState& Packages() { return packages_; }
  ServerOutput& Output() { return output_; }
  // This session's instance of the native package name (made on first use); null when none.
  plsql::NativePackage* NativePackage(const std::string& name);
  // The debugger's hook for the PL/SQL this session runs; null unless a debugger may stop it.
  plsql::LineHook* DebugHook() const { return debugHook_; }
  void SetDebugHook(plsql::LineHook* hook) { debugHook_ = hook; }

 private:
  // What the Oracle built-in functions registered on the connection read from this session.
  class FunctionContext : public FunctionHost {
   public:
    explicit FunctionContext(const localdb::Session& session) : session_(session) {}
    const NlsSettings& Nls() const override { return session_.Nls(); }
    const SessionFacts& Session() const override { return facts; }
    DateTime StatementTime() const override { return clock.Now(); }
    SessionFacts facts;
    StatementClock clock;

   private:
    const localdb::Session& session_;
  };

  void BeginTransaction();
  template <typename F>
  auto InStatementSavepoint(F&& body, bool deferred = false);

  std::unique_ptr<SqliteConnection> connection_;
  LogonResult logon_;
  std::string service_;
  std::unique_ptr<StatementCompiler> compiler_;
  std::string currentSchema_;
  std::string logonTime_;
  NlsSettings nls_;
  SessionParameters parameters_{{"optimizer_mode", "ALL_ROWS"},
                                {"optimizer_use_invisible_indexes", "FALSE"},
                                {"nls_length_semantics", "BYTE"},
                                {"nls_sort", "BINARY"},
                                {"nls_comp", "BINARY"}};
  PackageState packages_;
  ServerOutput output_;
  std::map<std::string, NativePackageFactory> nativeFactories_;
  std::map<std::string, std::shared_ptr<plsql::NativePackage>> nativePackages_;
  plsql::LineHook* debugHook_ = nullptr;
  // User savepoints of the transaction, oldest first, each with the number of statement savepoints
  // that existed when it was set.
  std::vector<std::pair<std::string, int>> savepoints_;
  // Statement-level atomicity: statementDepth_ statements run nested (a block, the SQL it runs, ...);
  // the first statementLevels_ of them still have their SQLite savepoint. A COMMIT or ROLLBACK inside
  // ends them; the next change re-creates them so that a failing statement still undoes only its own
  // work since then.
  int statementDepth_ = 0;
  int statementLevels_ = 0;
  // PL/SQL blocks running that began outside a transaction and have not started one yet.
  int deferredBlocks_ = 0;
  FunctionContext functions_{*this};
  std::function<DateTime()> clock_;
  std::mutex callMutex_;
  std::atomic<bool> callRunning_{false};
};

}  // namespace localdb
