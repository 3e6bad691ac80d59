#pragma once
// The debugger's side of DBMS_DEBUG as the tests drive it: each call runs the block the debugger
// sends on its debug session, with the same binds, and hands back what the block returned.
#include "dataaccess/Session.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace debugtest {

struct Runtime {
  int result = -1;
  int ns = 0;
  QString name;
  QString owner;
  int line = 0;
  int terminated = 0;
  int breakpoint = 0;
  int stackDepth = 0;
  int interpreterDepth = 0;
  int reason = 0;
};

struct Frame {
  int ns = 0;
  QString name;
  QString owner;
  int line = 0;
  int libunitType = 0;
  QString entry;
};

struct BreakpointRow {
  int number = 0;
  QString name;
  QString owner;
  int line = 0;
  int libunitType = 0;
  int status = 0;
};

struct ValueResult {
  int result = -1;
  QString value;
};

class DebugClient {
public:
  explicit DebugClient(dataaccess::Session& session) : m_session(session) {}

  void attach(const QString& debugSessionId);
  Runtime synchronize();
  Runtime continueWith(int breakFlags, const Runtime& from);
  int setBreakpoint(int ns, const QString& owner, const QString& name, int line, int* number);
  int deleteBreakpoint(int number);
  std::vector<BreakpointRow> breakpoints();
  ValueResult value(const QString& name, int frame);
  ValueResult packageValue(const QString& name, const QString& owner, const QString& program, int ns);
  int setValue(int frame, const QString& assignment);
  int setPackageValue(const QString& owner, const QString& program, int ns, const QString& assignment);
  std::vector<Frame> backtrace();
  QString showSource();
  // Every line the target has in its DBMS_OUTPUT buffer, through EXECUTE; an error as one line.
  QStringList fetchOutput();
  void setDefaultTimeout(int seconds);
  void selfCheck();
  QString probeVersion();
  void detach();

private:
  dataaccess::Session& m_session;
};

// The target session's statements: initialise (returns the debug session id) and debug on.
QString initializeTarget(dataaccess::Session& target);
void debugOn(dataaccess::Session& target);

}  // namespace debugtest
