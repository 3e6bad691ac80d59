#pragma once
// The SQL*Plus script layer of localdb: reads scripts and typed lines with sqllang's splitter,
// obeys the client commands (SET, DEFINE, @file, WHENEVER, COLUMN, VARIABLE ...), substitutes
// "&" variables, runs SQL and PL/SQL on its session and prints what SQL*Plus prints. Both the
// `sqlplus` program and `localdb run` drive it.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/sqlplus/BindVariables.h"
#include "localdb/storage/Accounts.h"
#include "localdb/sqlplus/ColumnFormats.h"
#include "localdb/sqlplus/Feedback.h"
#include "localdb/sqlplus/Settings.h"
#include "localdb/sqlplus/Substitution.h"
#include "sqllang/ScriptSplitter.h"

namespace localdb {
class Session;
class ServerError;
}  // namespace localdb

namespace localdb::sqlplus {

class Console;

// A logon: user, password (asked for when empty), connect identifier and mode.
struct Credentials {
  std::string user;
  std::optional<std::string> password;
  std::string identifier;
  ConnectMode mode = ConnectMode::Normal;
};

// What WHENEVER SQLERROR / OSERROR does.
struct WheneverAction {
  bool exit = false;
  std::string code = "FAILURE";  // EXIT's code: SUCCESS, FAILURE, WARNING, a number, SQL.SQLCODE, OSCODE, a variable
  std::string transaction;       // COMMIT, ROLLBACK or NONE (CONTINUE's default)
};

class SqlPlus {
public:
  // Databases are looked up in databaseFolder; silent leaves out banners and prompts (-S).
  SqlPlus(Console& console, std::filesystem::path databaseFolder, bool silent);
  ~SqlPlus();
  SqlPlus(const SqlPlus&) = delete;
  SqlPlus& operator=(const SqlPlus&) = delete;

  // CONNECT's logon text "user[/password][@service] [AS SYSDBA|SYSOPER]"; the password is asked
  // for when missing. Failures are printed; true when connected. A logon of the command line
  // greets with the server's banner instead of "Connected.".
  bool Connect(std::string_view logon, bool commandLine = false);
  bool Connect(Credentials credentials, bool commandLine);
  // @file with arguments (&1, &2 ...), as the command line and @ run it.
  void RunFile(std::string_view name, const std::vector<std::string>& arguments);
  // Runs text read from the terminal or standard input (not a script: echo and TERMOUT do not apply).
  void RunTyped(std::string_view text);
  // Whether text typed so far forms whole commands and statements that can run now.
  bool TypedTextComplete(std::string_view text) const;
  // The code to end with once EXIT, QUIT or WHENEVER ended the session.
  const std::optional<int>& ExitCode() const { return exitCode_; }
  // Ends as at the end of input: commits, disconnects (saying so unless silent); the exit code.
  int Finish();
  // When stop is set, scripts stop before their next item.
  void SetStop(const std::atomic<bool>* stop) { stop_ = stop; }
  // From any thread (Ctrl+C): the statement running fails with ORA-01013.
  void Break();
  // Rolls the open transaction back (after a Ctrl+C ended a run).
  void Rollback();
  // How many SQL statements and PL/SQL blocks failed so far.
  int Failures() const { return failures_; }

private:
  struct Buffer {
    std::string text;
    bool plsql = false;
  };

  void RunScript(std::string_view script);
  void RunItem(const sqllang::ScriptItem& item, sqllang::ScriptReader& reader, std::string_view script);
  void Echo(const sqllang::ScriptItem& item);
  void RunBuffer();
  void RunStatement(const std::string& text);
  void Execute(const std::string& text);
  void PrintFeedback(const std::string& message);
  // A query's rows and the feedback after them.
  void PrintRows(const std::vector<ColumnDescription>& columns, RowCursor& cursor);
  void PrintServerOutput();
  void ApplyServerOutput();
  void ReportError(const std::string& text, const ServerError& error);
  void OnSqlError(int code);
  void OnOsError(const std::string& message);
  void DoWhenever(const WheneverAction& action, int code);

  // Client commands (Commands.cpp).
  void RunCommand(std::string_view command);
  void Accept(std::string_view arguments);
  void DefineCommand(std::string_view arguments);
  void Undefine(std::string_view arguments);
  void Show(std::string_view arguments);
  void Spool(std::string_view arguments);
  void Whenever(std::string_view arguments);
  void Exit(std::string_view arguments);
  void StartCommand(std::string_view arguments, bool nested);
  void Print(std::string_view arguments);
  void PrintCursor(const std::string& name);
  void DescribeCommand(std::string_view arguments);
  void UnknownCommand(std::string_view line);
  std::string Substituted(std::string_view text, bool verify);
  std::optional<std::string> Ask(const std::string& prompt, bool hidden);

  // Sessions (Connection.cpp).
  void Disconnect(bool report);
  void EndTransaction(const std::string& how);
  int ExitCodeOf(const std::string& code, int sqlCode) const;
  void DefineSessionVariables();
  std::string Banner() const;

  bool InScript() const { return depth_ > 0; }
  sqllang::SplitOptions SplitOptions() const { return {true, settings_.sqlBlankLines}; }

  Console& console_;
  std::filesystem::path folder_;
  bool silent_;
  Settings settings_;
  SubstitutionVariables variables_;
  ColumnFormats columns_;
  BindVariables binds_;
  std::mutex sessionMutex_;  // guards session_ against Break() from another thread
  std::unique_ptr<Session> session_;
  std::string connectIdentifier_;
  std::optional<std::size_t> appliedServerOutput_;
  bool serverOutputApplied_ = false;
  Buffer buffer_;
  std::optional<StoredUnit> lastUnit_;
  WheneverAction sqlError_;
  WheneverAction osError_;
  int lastSqlCode_ = 0;
  int failures_ = 0;
  std::optional<int> exitCode_;
  int depth_ = 0;
  std::vector<std::filesystem::path> scriptFolders_;
  const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace localdb::sqlplus
