// The main window's Connect action: the shared data module and the connection dialog.
#include "framework/AnyMain.h"

#include "dataaccess/ClientChoice.h"
#include "framework/CommandLinePassword.h"
#include "framework/Connect.h"
#include "framework/GlobalData.h"
#include "framework/UtilsOracle.h"

#include <QCoreApplication>

namespace framework {

TdmGlobal& TfrmAnyMain::dmGlobal() {
  if (!m_dmGlobal) m_dmGlobal = std::make_unique<TdmGlobal>();
  return *m_dmGlobal;
}

TdlgConnect& TfrmAnyMain::dlgConnect() {
  if (!m_dlgConnect) m_dlgConnect = std::make_unique<TdlgConnect>(dmGlobal(), StartupConnectString(), this);
  return *m_dlgConnect;
}

void TfrmAnyMain::actConnectExecute() {
  OraSession.disconnect();
  dataaccess::SetOciDllDirectory();
  const TConnectResult result = dlgConnect().Execute(OraSession);
  SetColorSchema(result.colorSchema);
  SetLogo(result.logo);
  SetShortDescription(result.shortDescription);
  SetStatusText(QStringLiteral("Checking Oracle version"));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  const TServerRange supported = SupportedServerVersions();
  m_serverVersion = CheckServerVersion(supported.min, supported.max);
}

}  // namespace framework
