#pragma once
// The debug-session engine: every call of the server's debug package that the debugger makes
// from its main session (the debug session). It attaches to the target session, synchronises
// with it, continues it with break flags, reads source, call stack and breakpoints, sets and
// deletes breakpoints, reads and assigns variables, and fetches the target's server output. It
// keeps the runtime state the last synchronise or continue reported. User-interface thread only;
// every call blocks until the server answers or the package's default timeout expires.
#include "debugger/BrkPoints.h"
#include "debugger/ProgramInfo.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace dataaccess {
class Session;
class SqlStatement;
}  // namespace dataaccess

namespace debugger {

struct TdmDebugStatements;

// How a positive result code of the debug package is reported.
enum class TCheckMode { ShowOnly, Raise };

class TdmDebug {
public:
  // Writes to the main window's status line; shows a plain message box.
  struct THooks {
    std::function<void(const QString&)> StatusText;
    std::function<void(const QString&)> ShowMessage;
    // The server is 8.1 or later: the table forms of the backtrace and breakpoint calls and the
    // output fetch are used.
    std::function<bool()> IsOracle81OrLater;
    // Runs a call that waits for the target (synchronize, continue); false when it was given up
    // because the target's call has ended. Without it the call simply blocks.
    std::function<bool(dataaccess::SqlStatement&)> RunWaitingCall;
    // After a synchronize that timed out: whether the target's call has ended (a block that does
    // not compile ends without an event); it may wait a little for that end.
    std::function<bool()> TargetCallEnded;
  };

  TdmDebug(dataaccess::Session& session, THooks hooks);
  ~TdmDebug();
  TdmDebug(const TdmDebug&) = delete;
  TdmDebug& operator=(const TdmDebug&) = delete;

  // ---- runtime state ----
  TProgramInfo Runtime;
  int Terminated = 0;
  int Breakpoint = 0;
  int InterpreterDepth = 0;
  int Reason = 0;
  int BreakFlags = 0;
  QString ProbeVersionText;

  // ---- operations ----
  void AttachSession(const QString& debugSessionId);
  void Synchronize();
  void Continue();
  void Detach();
  // The unit type of `program` from its namespace and the dictionary.
  void ComputeProgramType(TProgramInfo& program);
  QString ShowSource();
  QString GetSource(const TProgramInfo& program);
  // The call stack, deepest frame first, each entry with its program.
  void GetBacktrace(QStringList& texts, std::vector<TProgramInfo>& programs);
  void GetBreakpoints(QStringList& texts, std::vector<TBreakPointInfo>& breakpoints);
  // Returns the breakpoint's number.
  int SetBreakpoint(const TProgramInfo& program, int line);
  void DeleteBreakpoint(int number);
  void GetValue(const QString& owner, const QString& programName, const QString& variableName, int frame,
                QString& value, bool& isNull);
  void SetValue(const QString& owner, const QString& programName, int frame, const QString& assignment);
  void SetDefaultTimeout(int seconds);
  void SelfCheck();
  void ProbeVersion();
  // Appends what the target has in its server-output buffer; never raises.
  void FetchDbmsOutput(QStringList& lines);

  QString ReasonText() const;
  static QString ErrorText(int code);
  void CheckResult(int code, TCheckMode mode);
  // Parses a breakpoint listing of servers before 8.1 into `breakpoints` (and `texts`).
  static void ParseBreakpointListing(const QString& listing, QStringList& texts,
                                     std::vector<TBreakPointInfo>& breakpoints);

private:
  void Status(const QString& text);
  // Runs a synchronize or continue; false when the target's call has ended meanwhile, which the
  // runtime state then tells as reason 25.
  bool RunWaiting(dataaccess::SqlStatement& statement);
  // The runtime state of a target whose call has ended: reason 25.
  void TargetGone();
  void ReadRuntime(dataaccess::SqlStatement& statement);
  void PrintBacktrace(QStringList& texts, std::vector<TProgramInfo>& programs);
  void PrintBacktrace80(QStringList& texts);
  void ShowBreakpoints(QStringList& texts, std::vector<TBreakPointInfo>& breakpoints);
  void ShowBreakpoints80(QStringList& texts, std::vector<TBreakPointInfo>& breakpoints);
  // One fetch round of the target's output: the lines, or errm as one line; false when done.
  bool FetchDbmsOutputOnce(QStringList& lines);

  dataaccess::Session& m_session;
  THooks m_hooks;
  std::unique_ptr<TdmDebugStatements> m_st;
};

}  // namespace debugger
