// The main window's Connect action: the shared data module and the connection dialog.
#include "framework/main/AnyMain.h"

#include "dataaccess/ClientChoice.h"
#include "framework/connect/CommandLinePassword.h"
#include "framework/connect/Connect.h"
#include "framework/connect/GlobalData.h"
#include "framework/core/Application.h"
#include "framework/main/MainStatusBar.h"
#include "framework/main/UtilsOracle.h"

#include <QCoreApplication>

namespace framework {

TdmGlobal& TfrmAnyMain::dmGlobal() {
  if (!m_dmGlobal) m_dmGlobal = std::make_unique<TdmGlobal>();
  return *m_dmGlobal;
}

TdlgConnect& TfrmAnyMain::dlgConnect() {
  if (!m_dlgConnect) {
    // The dialog is built on the shared data module, so dmGlobal() makes that first if needed.
    // m_dlgConnect is declared after m_dmGlobal and is therefore destroyed before it.
    m_dlgConnect = std::make_unique<TdlgConnect>(dmGlobal(), StartupConnectString(), this);
    m_dlgConnect->OnStatus = [this](const QString& text) { SetStatusText(text); };
  }
  return *m_dlgConnect;
}

// The old connection is given up before the dialog opens, so cancelling leaves the window without
// a connection instead of returning to the previous one.
void TfrmAnyMain::actConnectExecute() {
  OraSession.disconnect();
  TConnectResult result;
  try {
    dataaccess::SetOciDllDirectory();
    result = dlgConnect().Execute(OraSession);
  } catch (...) {
    // Cancelled or failed: the session stays disconnected, and the window says so.
    ShowNotConnected();
    // Passed on so that the caller still learns of the cancel or the error after the window has
    // been reset.
    throw;
  }
  SetColorSchema(result.colorSchema);
  SetLogo(result.logo);
  SetShortDescription(result.shortDescription);
  SetStatusText(QStringLiteral("Checking Oracle version"));
  // Lets the status text paint before the version check. User input stays queued, so no command
  // can start in between.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  const TServerRange supported = SupportedServerVersions();
  m_serverVersion = CheckServerVersion(supported.min, supported.max);
}

void TfrmAnyMain::ShowNotConnected() {
  SetColorSchema(0);
  SetLogo({});
  SetShortDescription({});
  if (const TApplication* app = TApplication::Instance()) setWindowTitle(app->Title());
  StatusBar->SetPanelText(TMainStatusBar::pnlConnection, QString());
}

}  // namespace framework
