#include "debugger/Target.h"

#include "editor/run/DbmsOutputCalls.h"
#include "platform/Exceptions.h"
#include "platform/WindowMessages.h"

#include <QMetaObject>

namespace debugger {

using dataaccess::ParamDirection;
using dataaccess::ParamType;

TdmTarget::TdmTarget(dataaccess::Session& sessTarget, std::function<void(const QString&)> statusText)
    : m_statusText(std::move(statusText)), m_output(std::make_unique<editor::TSessionDbmsOutputCalls>(sessTarget)) {
  for (dataaccess::SqlStatement* s : {&qyPlsqlDebug, &qyInitialize, &qyDebugOn, &qyDebugOff, &qyTarget})
    s->setSession(&sessTarget);
  qyPlsqlDebug.setText(QStringLiteral("alter session set plsql_debug = true"));
  qyInitialize.setLines({"declare", "  debug_session_id varchar2(2000);", "begin", "  dbms_output.enable( 20000);",
                         "  dbms_application_info.set_module( 'PL/SQL Debugger', 'Target Session');",
                         "  debug_session_id := sys.dbms_debug.initialize; ", "  :dsid := debug_session_id;", "end;"});
  qyInitialize.declareParam(QStringLiteral("dsid"), ParamType::String, 2000, ParamDirection::InputOutput);
  qyDebugOn.setLines({"declare", "  dummy date;", "begin", "  sys.dbms_debug.debug_on;",
                      "  select sysdate into dummy from dual;", "end;"});
  qyDebugOff.setLines({"begin", "  sys.dbms_debug.debug_off; ", "end;"});
  qyDebugOff.nonBlocking = true;
}

QString TdmTarget::InitTargetSession() {
  if (m_statusText) m_statusText(QStringLiteral("Initializing target session."));
  try {
    qyPlsqlDebug.execute();
  } catch (const std::exception&) {
    // Servers that keep debug information anyway may refuse the setting; debugging works all the same.
  }
  qyInitialize.paramByName(QStringLiteral("dsid")).setString(QString());
  qyInitialize.execute();
  return qyInitialize.paramByName(QStringLiteral("dsid")).asString();
}

void TdmTarget::DebugOn() {
  if (m_statusText) m_statusText(QStringLiteral("Switching debug mode on."));
  qyDebugOn.execute();
}

TdmTarget::~TdmTarget() = default;

void TdmTarget::DebugOff() { qyDebugOff.execute(); }

QStringList TdmTarget::ReadOutputLines() { return m_output->GetLines(kOutputLinesPerCall); }

TTargetThread::TTargetThread(QObject* mainForm, dataaccess::SqlStatement& target, int runNumber,
                             std::function<void(std::exception_ptr)> showError)
    : m_mainForm(mainForm), m_target(target), m_runNumber(runNumber), m_showError(std::move(showError)) {
  start();
}

TTargetThread::~TTargetThread() { wait(); }

void TTargetThread::run() {
  try {
    m_target.nonBlocking = false;
    m_target.execute();
  } catch (...) {
    HandleException(std::current_exception());
  }
  // Posted after the error report, so the window learns of the end once the report is shown.
  platform::PostMessage(m_mainForm, platform::WM_TARGETDONE, m_runNumber);
}

void TTargetThread::HandleException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::EAbort&) {
    return;
  } catch (...) {
  }
  QObject* form = m_mainForm;
  if (!form || !m_showError) return;
  QMetaObject::invokeMethod(
      form, [show = m_showError, error] { show(error); }, Qt::QueuedConnection);
}

}  // namespace debugger
