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
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Statement.h"
#include "localdb/functions/FunctionHost.h"
#include "localdb/session/SessionState.h"
#include "localdb/storage/Accounts.h"
#include "localdb/storage/Clock.h"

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
  // How long a change waits for the transaction another session has open on the database before
  // ORA-30006; negative: until that transaction ends or the call is broken (ORA-01013).
  int lockTimeoutMs = -1;
  // Makes the statement compiler of each new session.
  std::function<std::unique_ptr<StatementCompiler>()> makeCompiler;
  // The packages implemented natively, by upper-case name.
  std::map<std::string, NativePackageFactory> nativePackages;
  // The time of day for SYSDATE and the accounts' password limits; empty: the system clock.
  TimeSource clock;
  // The most memory one PL/SQL value of a session (a text, a collection) may take; growing one
  // beyond it fails that call with ORA-04030.
  std::size_t plsqlMemoryLimit = std::size_t{128} << 20;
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
  // True while a statement of the session runs: SQL compiled meanwhile is a block's (or a trigger's).
  bool InStatement() const { return statementDepth_ > 0; }
  // True once End() has run: the client logged off.
  bool Ended() const { return ended_; }
  // The warning its logon reports beside success (a damaged log lost committed transactions).
  const std::optional<DbError>& OpenWarning() const;
  // True while the session has a transaction (a block that has changed nothing yet has none).
  bool InTransaction() const;
  // Opens a transaction unless one is open (DML does so itself).
  void BeginTransaction();
  // LOCK TABLE: opens the transaction waiting at most lockWaitMs for another session's
  // (0, NOWAIT: ORA-00054 at once; longer: ORA-30006 once it has passed).
  void BeginTransactionWaiting(int lockWaitMs);
  enum class TransactionMode { ReadWrite, ReadOnly };
  // SET TRANSACTION: ORA-01453 unless it is the transaction's first statement. A read-only
  // transaction reads the database as it was when it began and refuses changes (ORA-01456).
  void SetTransaction(TransactionMode mode);
  // The open transaction's id ("usn.slot.sequence", the same until it ends); empty without one.
  std::string TransactionId() const;
  // A clean end: open work is committed, as on a normal logoff.
  void End();

  // From any thread: a running call fails with ORA-01013; nothing happens when no call runs.
  void Break();
  // Requested by a Break() of the current call: a wait of the call (for another session's events)
  // ends when it is, and the call then fails with ORA-01013.
  std::stop_token BreakToken();
  // True once the current call has been broken; cheap enough to ask on every step of a loop.
  bool BreakRequested() const { return breakRequested_.load(std::memory_order_relaxed); }
  // ORA-01013 when the current call has been broken.
  void CheckBreak() const {
    if (BreakRequested()) [[unlikely]]
      ThrowBroken();
  }

  // Rows a cursor of the session has yet to read. They are all read before the session changes
  // data, so that a cursor gives the rows as they were when it opened.
  class UnreadRows {
  public:
    virtual void ReadAll() = 0;

  protected:
    ~UnreadRows() = default;
  };
  void AddUnreadRows(UnreadRows* rows) { unreadRows_.push_back(rows); }
  void RemoveUnreadRows(UnreadRows* rows) { std::erase(unreadRows_, rows); }
  void ReadUnreadRows() {
    const std::vector<UnreadRows*> all = unreadRows_;  // each leaves the list once read
    for (UnreadRows* rows : all) rows->ReadAll();
  }

  sqlite3* Connection() const;
  SqliteConnection& Database() const { return *connection_; }
  const std::string& Service() const { return service_; }
  std::size_t PlsqlMemoryLimit() const { return plsqlMemoryLimit_; }
  const std::string& User() const { return logon_.sessionUser; }
  const std::string& LoginUser() const { return logon_.loginUser; }
  ConnectMode Mode() const { return logon_.mode; }
  // Whole days left when the logon fell into the password's grace period.
  std::optional<int> PasswordExpiresWithinDays() const { return logon_.passwordExpiresWithinDays; }
  // The time of day from the session's time source.
  DateTime Now() const { return LocalTime(clock_); }
  const std::string& CurrentSchema() const { return currentSchema_; }
  // ORA-01435 when no such user exists.
  void SetCurrentSchema(const std::string& schema);
  // Whose privileges apply to what is compiled and run now (RightsInForce in ObjectAccess.h): the
  // session user's, with its roles; inside definer-rights code and a view, their owner's (granted
  // to it directly or to PUBLIC).
  const std::string& RightsUser() const { return definer_.empty() ? logon_.sessionUser : definer_; }
  bool RolesEnabled() const { return definer_.empty(); }
  // The owner whose rights apply; empty under the session's own.
  const std::string& Definer() const { return definer_; }

  // Until the end of its scope, the code of a stored unit or view of owner runs with the owner's
  // rights and resolves unqualified names in the owner's schema.
  class DefinerRights {
  public:
    DefinerRights(Session& session, const std::string& owner);
    ~DefinerRights();
    DefinerRights(const DefinerRights&) = delete;
    DefinerRights& operator=(const DefinerRights&) = delete;

  private:
    Session& session_;
    std::string schema_;
    std::string definer_;
  };
  // Until the end of its scope, a table (object id, shown as OWNER.NAME) changes row by row
  // between row triggers: statements that read or change it fail with ORA-04091 meanwhile.
  class ChangingRows {
  public:
    ChangingRows(Session& session, int64_t tableId, std::string name);
    ~ChangingRows();
    ChangingRows(const ChangingRows&) = delete;
    ChangingRows& operator=(const ChangingRows&) = delete;

  private:
    Session& session_;
  };
  // Until the end of its scope, a trigger's body runs: it may not end the transaction of the
  // statement that fired it, so COMMIT, ROLLBACK and DDL (which commits) fail with ORA-04092.
  class TriggerBody {
  public:
    explicit TriggerBody(Session& session) : session_(session) { ++session_.triggerDepth_; }
    ~TriggerBody() { --session_.triggerDepth_; }
    TriggerBody(const TriggerBody&) = delete;
    TriggerBody& operator=(const TriggerBody&) = delete;

  private:
    Session& session_;
  };
  // Until the end of its scope, PL/SQL runs one level deeper inside SQL (a function a statement
  // calls, which may run statements calling it again); ORA-00036 beyond 50 such levels.
  class RecursiveSql {
  public:
    explicit RecursiveSql(Session& session);
    ~RecursiveSql() { --session_.recursiveSql_; }
    RecursiveSql(const RecursiveSql&) = delete;
    RecursiveSql& operator=(const RecursiveSql&) = delete;

  private:
    Session& session_;
  };
  NlsSettings& Nls() { return nls_; }
  const NlsSettings& Nls() const { return nls_; }
  SessionParameters& Parameters() { return parameters_; }
  const SessionParameters& Parameters() const { return parameters_; }
  // When the session began, as a stored DATE text.
  const std::string& LogonTime() const { return logonTime_; }
  PackageState& Packages() { return packages_; }
  // What DBMS_APPLICATION_INFO keeps and V$SESSION shows; texts cut to 48, 32 and 64 bytes.
  const SessionFacts& Facts() const { return functions_.facts; }
  void SetModule(std::string module, std::string action);
  void SetAction(std::string action);
  void SetClientInfo(std::string clientInfo);
  ServerOutput& Output() { return output_; }
  // This session's instance of the native package name (made on first use); null when none.
  plsql::NativePackage* NativePackage(const std::string& name);
  // Compiles the INVALID stored unit objectId again (its dependencies changed); true when it is
  // VALID afterwards.
  bool CompileUnit(int64_t objectId);
  // Keeps package as the session's instance of name (for packages no factory makes); returns it.
  plsql::NativePackage* AddNativePackage(const std::string& name, std::shared_ptr<plsql::NativePackage> package);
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
    bool BreakRequested() const override { return session_.BreakRequested(); }
    SessionFacts facts;
    StatementClock clock;

  private:
    const localdb::Session& session_;
  };

  template <typename F>
  auto InStatementSavepoint(F&& body);
  // ORA-04092 for what (COMMIT, ROLLBACK) while a trigger's body runs.
  void RefuseInTrigger(const char* what) const;
  [[noreturn]] static void ThrowBroken();
  bool SqliteTransactionOpen() const;
  void EndProvisionalTransaction();
  // Tells the compiler that a rollback undid work (what outlives transactions is written again).
  void AfterRollback();

  std::unique_ptr<SqliteConnection> connection_;
  LogonResult logon_;
  std::string service_;
  std::unique_ptr<StatementCompiler> compiler_;
  TimeSource clock_;
  std::string currentSchema_;
  std::string definer_;                                        // see DefinerRights
  std::vector<std::pair<int64_t, std::string>> changingRows_;  // see ChangingRows, innermost last
  std::string logonTime_;
  std::size_t plsqlMemoryLimit_;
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
  std::vector<UnreadRows*> unreadRows_;  // see UnreadRows
  // User savepoints of the transaction, oldest first, each with the number of statement savepoints
  // that existed when it was set.
  std::vector<std::pair<std::string, int>> savepoints_;
  // Statement-level atomicity: statementDepth_ statements run nested (a block, the SQL it runs, ...);
  // the first statementLevels_ of them still have their SQLite savepoint. A COMMIT or ROLLBACK inside
  // ends them; the next change re-creates them so that a failing statement still undoes only its own
  // work since then.
  int statementDepth_ = 0;
  int recursiveSql_ = 0;  // see RecursiveSql
  int triggerDepth_ = 0;  // see TriggerBody
  int statementLevels_ = 0;
  int64_t transactions_ = 0;  // transactions begun so far: the sequence of the transaction id
  // The open SQLite transaction only wraps a PL/SQL block that has changed nothing so far: the
  // session has no transaction yet, and the block ends it unless something makes it a real one.
  bool provisional_ = false;
  bool transactionSet_ = false;  // SET TRANSACTION began the transaction
  bool readOnly_ = false;
  FunctionContext functions_{*this};
  std::mutex callMutex_;
  std::mutex breakMutex_;  // guards callRunning_ and breakSource_ against a Break() from another thread
  bool callRunning_ = false;
  std::atomic<bool> breakRequested_{false};
  bool ended_ = false;            // set by Break(), cleared when the next call begins
  std::stop_source breakSource_;  // the current call's; a fresh one once a break has used it
};

}  // namespace localdb
