// The debug-session engine: values, the target's server output, result codes and reasons.
#include "debugger/Debug.h"

#include "debugger/DebugStatements.h"

#include "platform/Exceptions.h"

namespace debugger {

using dataaccess::SqlStatement;

namespace {

// These are the codes that ErrorText lists under the same numbers. The first makes both GetValue
// and SetValue try the package namespaces, the second does so for GetValue only, and the third
// counts as a successful read.
constexpr int kNoSuchObject = 3;
constexpr int kException = 28;
constexpr int kNullValue = 32;
// A name not found in the frame is tried as a package variable, in these namespaces in turn.
constexpr int kPackageNamespaces[] = {2, 1, 3};

}  // namespace

// Reads the name from the given frame, then as a variable of the package owner.programName while
// the result says it was not found. If the frame gives 3, namespace 2 gives 3 and namespace 1
// gives 0, the value comes from namespace 1 and namespace 3 is not tried. Each attempt overwrites
// value, which is therefore already changed when the final check raises.
void TdmDebug::GetValue(const QString& owner, const QString& programName, const QString& variableName, int frame,
                        QString& value, bool& isNull) {
  SqlStatement& s = m_st->prcGetValue;
  s.paramByName(QStringLiteral("variable_name")).setString(variableName);
  s.paramByName(QStringLiteral("frame")).setInt(frame);
  RunStatement(s);
  value = s.paramByName(QStringLiteral("scalar_value")).asString();
  int result = int(s.paramByName(QStringLiteral("Result")).asInteger());
  for (int ns : kPackageNamespaces) {
    // Testing at the top of the loop means a success in the frame skips the package lookups
    // altogether. A code other than these two also ends the search and is reported as it is.
    if (result != kNoSuchObject && result != kException) break;
    SqlStatement& p = m_st->prcGetPckValue;
    p.paramByName(QStringLiteral("variable_name")).setString(variableName);
    p.paramByName(QStringLiteral("program_owner")).setString(owner);
    p.paramByName(QStringLiteral("program_name")).setString(programName);
    p.paramByName(QStringLiteral("namespace")).setInt(ns);
    RunStatement(p);
    value = p.paramByName(QStringLiteral("scalar_value")).asString();
    result = int(p.paramByName(QStringLiteral("Result")).asInteger());
  }
  // A null variable is an answer and not an error, so code 32 is moved into isNull and reset to 0;
  // otherwise CheckResult would raise "Value is null".
  isNull = result == kNullValue;
  if (isNull) result = 0;
  // When the last lookup still ends in an exception, the user is told that there is no such
  // variable, which is what the failed search amounts to.
  CheckResult(result == kException ? kNoSuchObject : result, TCheckMode::Raise);
}

// Sends the same complete assignment first to the frame and then to the package namespaces in
// turn. Only "no such variable" moves on to the next attempt: an exception code stops the search
// here, unlike in GetValue, and is raised under its own text.
void TdmDebug::SetValue(const QString& owner, const QString& programName, int frame, const QString& assignment) {
  SqlStatement& s = m_st->prcSetValue;
  s.paramByName(QStringLiteral("frame")).setInt(frame);
  s.paramByName(QStringLiteral("assignment")).setString(assignment);
  RunStatement(s);
  int result = int(s.paramByName(QStringLiteral("Result")).asInteger());
  for (int ns : kPackageNamespaces) {
    if (result != kNoSuchObject) break;
    SqlStatement& p = m_st->prcSetPckValue;
    p.paramByName(QStringLiteral("program_owner")).setString(owner);
    p.paramByName(QStringLiteral("program_name")).setString(programName);
    p.paramByName(QStringLiteral("namespace")).setInt(ns);
    p.paramByName(QStringLiteral("assignment")).setString(assignment);
    RunStatement(p);
    result = int(p.paramByName(QStringLiteral("Result")).asInteger());
  }
  CheckResult(result, TCheckMode::Raise);
}

// Fetches one batch of at most 100 lines and returns true when it held any, which tells
// FetchDbmsOutput to ask again. An error text is added to the lines like output, and the false
// result ends the loop.
bool TdmDebug::FetchDbmsOutputOnce(QStringList& lines) {
  SqlStatement& s = m_st->qyExecuteDbmsOutput;
  RunStatement(s);
  const QString errm = s.paramByName(QStringLiteral("errm")).asString();
  if (!errm.isEmpty()) {
    lines << errm;
    return false;
  }
  const int count = int(s.paramByName(QStringLiteral("numlines")).asInteger());
  const dataaccess::Param& fetched = s.paramByName(QStringLiteral("lines"));
  // The second bound keeps the index inside the bound array whatever count the server reports.
  for (int i = 0; i < count && i < fetched.elementCount(); ++i) lines << fetched.element(i).toString();
  // A part-filled batch also returns true, so an empty one marks the end: 250 lines take four
  // calls, with 100, 100, 50 and 0 lines.
  return count != 0;
}

void TdmDebug::FetchDbmsOutput(QStringList& lines) {
  // Without the version hook the fetch goes ahead; only a hook that answers false skips it,
  // leaving lines untouched.
  if (m_hooks.IsOracle81OrLater && !m_hooks.IsOracle81OrLater()) return;
  try {
    while (FetchDbmsOutputOnce(lines)) {
    }
  } catch (const std::exception&) {
    // The output is a convenience: a failed fetch keeps what came so far and the run goes on.
  }
}

// A code without a case keeps its number in the text, so 12 gives "Unknown Reason: 12".
QString TdmDebug::ReasonText() const {
  switch (Reason) {
    case 0: return QStringLiteral("none");
    case 2: return QStringLiteral("Interpreter is starting");
    case 3: return QStringLiteral("Hit a breakpoint");
    case 6: return QStringLiteral("Procedure entry");
    // What the server reports after an entry point returned, Trace out's stop.
    case 7: return QStringLiteral("Procedure return");
    case 8: return QStringLiteral("Procedure is about to run");
    case 9: return QStringLiteral("Reached a new line");
    case 10: return QStringLiteral("An interrupt occured");
    case 11: return QStringLiteral("An exception was raised");
    case 15: return QStringLiteral("Interpreter is exiting (old form)");
    case 16: return QStringLiteral("Start exception-handler");
    case 20: return QStringLiteral("A timeout occures");
    case 21: return QStringLiteral("Interpreter is aborting");
    case 25: return QStringLiteral("Kernel is exiting");
    default: return QStringLiteral("Unknown Reason: %1").arg(Reason);
  }
}

// Zero has no text of its own and would come out as an unknown error; CheckResult returns before
// asking for it.
QString TdmDebug::ErrorText(int code) {
  switch (code) {
    case 1: return QStringLiteral("No such entrypoint on the stack");
    case 2: return QStringLiteral("Program was compiled without debug symbols");
    case 3: return QStringLiteral("No such variable or parameter");
    case 4: return QStringLiteral("Unknown type. Debug information is unreadable");
    case 5: return QStringLiteral("Illegal value. Constraint violation");
    case 6: return QStringLiteral("Illegal null. Constraint violation");
    case 7: return QStringLiteral("Unable to decipher the given value");
    case 8: return QStringLiteral("Some other error occured");
    case 11: return QStringLiteral("Name incomplete. Name did not resolve to a scalar");
    case 13: return QStringLiteral("No such breakpoint");
    case 14: return QStringLiteral("Cannot enable or disable an unused breakpoint");
    case 16: return QStringLiteral("Unable to set breakpoint in given program (non-existent or security violation)");
    case 17: return QStringLiteral("Functionality is not yes implemented on the server");
    case 18: return QStringLiteral("No index was provided for indexed table.");
    case 19: return QStringLiteral("No such element exists in the collection");
    case 27: return QStringLiteral("No program running; operation deferred");
    case 28: return QStringLiteral("An exception was raised in the debug packages");
    case 29: return QStringLiteral("Some error other than a timeout occured");
    case 31: return QStringLiteral("A Timeout occured.");
    case 32: return QStringLiteral("Value is null");
    case 40: return QStringLiteral("Table is atomically null");
    default: return QStringLiteral("Unknown error %1 occured.").arg(code);
  }
}

// Zero and negative codes count as success. In Raise mode an error leaves by exception; in other
// modes the message goes to the hook and the caller carries on, so it must not take a return from
// here as proof of success.
void TdmDebug::CheckResult(int code, TCheckMode mode) {
  if (code <= 0) return;
  const QString text = ErrorText(code);
  if (mode == TCheckMode::Raise) throw platform::EErrorMessage(text);
  if (m_hooks.ShowMessage) m_hooks.ShowMessage(text);
}

}  // namespace debugger
