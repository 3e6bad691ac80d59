// The debugger's Connect action: the debug session through the connection dialog, then the
// target session with the same login, switched to debugging and attached.
#include "debugger/Main.h"

#include "debugger/Debug.h"
#include "debugger/DebuggerExtras.h"
#include "debugger/Target.h"
#include "dataaccess/SqlStatement.h"
#include "editor/frame/DbmsOutput.h"
#include "framework/core/BasicUtils.h"
#include "framework/core/Hourglass.h"
#include "framework/main/MainStatusBar.h"
#include "framework/main/UtilsOracle.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>

namespace debugger {

QString TfrmMain::SessionSid(dataaccess::Session& session) {
  try {
    dataaccess::SqlStatement s(&session);
    s.setText(
        QStringLiteral("BEGIN SELECT SID INTO :SID FROM SYS.V_$SESSION WHERE AUDSID = "
                       "(SELECT USERENV('SESSIONID') FROM DUAL); END;"));
    s.declareParam(QStringLiteral("SID"), dataaccess::ParamType::String, 40, dataaccess::ParamDirection::Output);
    s.paramByName(QStringLiteral("SID")).clear();
    s.execute();
    return s.paramByName(QStringLiteral("SID")).asString();
  } catch (const std::exception&) {
    return QStringLiteral("undecipherable");
  }
}

void TfrmMain::ShowNotConnected() {
  TfrmAnyEditMain::ShowNotConnected();
  DrawConnectionHeaders();
}

void TfrmMain::actConnectExecute() {
  ClearSourceTabs();
  struct TFinish {
    TfrmMain* form;
    ~TFinish() {
      // A cancelled or failed connect leaves no "Connecting" behind.
      if (!form->OraSession.connected()) form->ClearStatusText();
      form->UpdateDebugActions();
    }
  } finish{this};
  const framework::THourglass hourglass;
  if (Debugging) StopDebugging();
  WaitForTargetThread();
  Debugging = false;
  // Breakpoints belong to the debug session: the new one has none.
  Breakpoints.clear();
  lbBreakpoints->clear();
  ClearBreakpointMarks(*fraEditor);
  StatusBar->SetPanelText(framework::TMainStatusBar::pnlConnection, QString());
  SetStatusText(QStringLiteral("Connecting"));
  // The base action disconnects, connects through the dialog and checks the server version.
  if (SessTarget.connected()) SessTarget.disconnect();
  TfrmAnyEditMain::actConnectExecute();
  SelectStyleSheets(QStringLiteral("Default"));
  DrawConnectionHeaders();
  DebugSid = SessionSid(OraSession);
  dmDebug().ProbeVersion();
  SetStatusText(QStringLiteral("Probe Version ") + dmDebug().ProbeVersionText);
  // The target logs in as the debug session did, in the same connect mode.
  SessTarget.copyConnectionFrom(OraSession);
  SessTarget.connect();
  TargetSid = SessionSid(SessTarget);
  MemoDbmsOutput->clear();
  framework::SetApplicationInfo(framework::GetProgramDescription(), QString());
  if (editor::TfrmDbmsOutput* output = editor::EnsureDbmsOutputForm()) output->EnableServerOutput(true);
  QString title = OraSession.username() + QLatin1Char('@') + OraSession.server() + QStringLiteral(" - PL/SQL Debugger");
  if (!ShortDescription().isEmpty()) title += QStringLiteral("  <") + ShortDescription() + QLatin1Char('>');
  setWindowTitle(title);
  StatusBar->SetPanelText(framework::TMainStatusBar::pnlConnection, OraSession.username());
  if (framework::IsOracle10OrLater() &&
      framework::SelectValue(QStringLiteral(
          "SELECT count(*) FROM SESSION_PRIVS WHERE PRIVILEGE = 'DEBUG CONNECT SESSION'")) != QStringLiteral("1")) {
    MessageDialog(QStringLiteral("DEBUG CONNECT SESSION is not granted."), framework::TMsgDlgType::mtInformation,
                  framework::mbOK);
    SessTarget.disconnect();
    OraSession.disconnect();
    return;
  }
  DebugSessionId = dmTarget().InitTargetSession();
  dmTarget().DebugOn();
  dmDebug().AttachSession(DebugSessionId);
  SetStatusText(QStringLiteral("Probe Version ") + dmDebug().ProbeVersionText + QStringLiteral(" Debug-SID: ") +
                DebugSid + QStringLiteral("  Target-SID: ") + TargetSid + QStringLiteral("  Debug-Session-ID: ") +
                DebugSessionId);
  dmDebug().SelfCheck();
}

}  // namespace debugger
