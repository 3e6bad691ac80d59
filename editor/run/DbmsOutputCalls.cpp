/*
 * Turns requests for the session's output buffer into PL/SQL calls that are built once, with their
 * binds declared, and then reused. Each request sets its bind values and executes; reading then
 * takes its results from the same binds. The session is held by reference and must outlive this
 * object.
 */
#include "editor/run/DbmsOutputCalls.h"

#include "dataaccess/Session.h"
#include "dataaccess/SqlStatement.h"

#include <algorithm>

namespace editor {

using dataaccess::ParamDirection;
using dataaccess::ParamType;
using dataaccess::StoredProcCall;

namespace {
std::unique_ptr<StoredProcCall> MakeCall(dataaccess::Session& session, const char* call) {
  auto proc = std::make_unique<StoredProcCall>(&session);
  // Reading or switching the output must not commit the transaction the user has open on this
  // session.
  proc->autoCommit = false;
  proc->setCall(QString::fromLatin1(call));
  return proc;
}
}  // namespace

TSessionDbmsOutputCalls::TSessionDbmsOutputCalls(dataaccess::Session& session)
    : m_session(session),
      DbmsOutputEnable(MakeCall(session, "SYS.DBMS_OUTPUT.ENABLE(:BUFFER_SIZE);")),
      DbmsOutputGetLines(MakeCall(session, "SYS.DBMS_OUTPUT.GET_LINES(:LINES, :NUMLINES);")),
      DbmsOutputDisable(MakeCall(session, "SYS.DBMS_OUTPUT.DISABLE;")),
      DbmsJavaSetOutput(MakeCall(session, "SYS.DBMS_JAVA.SET_OUTPUT(:BUFFERSIZE);")) {
  DbmsOutputEnable->declareParam(QStringLiteral("BUFFER_SIZE"), ParamType::Float, 0, ParamDirection::Input);
  // An array bind with room for kLinesPerCall strings. GetLines clamps its request to the same
  // number, so the server is not asked for more lines than the array holds.
  DbmsOutputGetLines->declareParam(QStringLiteral("LINES"), ParamType::String, kMaxLineBytes, ParamDirection::Output,
                                   kLinesPerCall);
  // Carries the number of lines wanted in and the number delivered out, so it has to be set again
  // before each call.
  DbmsOutputGetLines->declareParam(QStringLiteral("NUMLINES"), ParamType::Float, 0, ParamDirection::InputOutput);
  DbmsJavaSetOutput->declareParam(QStringLiteral("BUFFERSIZE"), ParamType::Float, 0, ParamDirection::Input);
}

TSessionDbmsOutputCalls::~TSessionDbmsOutputCalls() = default;

bool TSessionDbmsOutputCalls::Busy() const { return m_session.isBusy(); }

bool TSessionDbmsOutputCalls::Connected() const { return m_session.connected(); }

void TSessionDbmsOutputCalls::Enable(std::optional<double> bufferSize) {
  dataaccess::Param& size = DbmsOutputEnable->paramByName(QStringLiteral("BUFFER_SIZE"));
  if (bufferSize) {
    size.setDouble(*bufferSize);
  } else {
    // A null size is what makes the server's buffer unlimited.
    size.clear();
  }
  DbmsOutputEnable->execute();
}

void TSessionDbmsOutputCalls::JavaSetOutput(double bufferSize) {
  DbmsJavaSetOutput->paramByName(QStringLiteral("BUFFERSIZE")).setDouble(bufferSize);
  DbmsJavaSetOutput->execute();
}

void TSessionDbmsOutputCalls::Disable() { DbmsOutputDisable->execute(); }

QStringList TSessionDbmsOutputCalls::GetLines(int maxLines) {
  maxLines = std::clamp(maxLines, 1, kLinesPerCall);
  dataaccess::Param& lines = DbmsOutputGetLines->paramByName(QStringLiteral("LINES"));
  lines.clear();
  DbmsOutputGetLines->paramByName(QStringLiteral("NUMLINES")).setDouble(maxLines);
  DbmsOutputGetLines->execute();
  // The count sent back tells how many elements are valid. With maxLines 100 the request is
  // clamped to 25; if the server then reports 3, three lines are returned, and 0 gives an empty
  // list.
  const int count = std::min(int(DbmsOutputGetLines->paramByName(QStringLiteral("NUMLINES")).asInteger()), maxLines);
  QStringList result;
  for (int i = 0; i < count; ++i) result.append(i < lines.elementCount() ? lines.element(i).toString() : QString());
  return result;
}

void TSessionDbmsOutputCalls::Break() { m_session.breakExecution(); }

}  // namespace editor
