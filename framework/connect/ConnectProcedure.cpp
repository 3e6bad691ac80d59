// The connection dialog's Execute and its connect procedure.
#include "framework/connect/Connect.h"

#include "dataaccess/ClientChoice.h"
#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "framework/core/Application.h"
#include "framework/core/ColorSchemes.h"
#include "framework/connect/GlobalData.h"
#include "framework/core/MessageBox.h"
#include "framework/connect/PasswdExp.h"
#include "framework/core/RegUtils.h"
#include "framework/oracle/OneValueQuery.h"
#include "dataaccess/Query.h"
#include "framework/core/Hourglass.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <cmath>

namespace framework {

namespace {

const QString kScope = QStringLiteral("dlgConnect");

// Reports an error without letting it travel further, which lets CheckPasswordGrace() fail while
// the connection stays open. With no TApplication instance the error is dropped.
void ShowError(std::exception_ptr error) {
  if (TApplication* app = TApplication::Instance()) app->HandleException(error);
}

// "11.2.0.1.0" gives {11, 2}.
std::pair<int, int> MajorMinor(const QString& version) {
  // QStringList::value() gives an empty string for a missing part and toInt() turns that into 0,
  // so "19" gives {19, 0} and an empty version gives {0, 0}.
  const QStringList parts = version.split(QLatin1Char('.'));
  return {parts.value(0).toInt(), parts.value(1).toInt()};
}

// Translates a cmbConnectMode position. The clamp turns the combo box's -1 for "nothing selected"
// into Normal and keeps the array access in range.
dataaccess::ConnectMode ModeOf(int index) {
  static constexpr dataaccess::ConnectMode modes[] = {dataaccess::ConnectMode::Normal, dataaccess::ConnectMode::SysOper,
                                                      dataaccess::ConnectMode::SysDba, dataaccess::ConnectMode::SysAsm};
  return modes[std::clamp(index, 0, 3)];
}

}  // namespace

// Splits user/password@server with an optional trailing mode. "hr/pw@orcl as sysdba" loses its
// 9-character suffix and gets mode 2; then slash is 2 and at is 5, which gives user "hr", password
// "pw" and server "orcl". Parts that are absent come back empty, and the mode stays at the
// struct's default when no suffix matches.
TConnectString ParseConnectString(const QString& text) {
  TConnectString result;
  QString rest = text.trimmed();
  const QString upper = rest.toUpper();
  int suffix = 0;
  if (upper.endsWith(QStringLiteral("AS SYSASM"))) result.mode = 3, suffix = 9;
  else if (upper.endsWith(QStringLiteral("AS SYSDBA"))) result.mode = 2, suffix = 9;
  else if (upper.endsWith(QStringLiteral("AS SYSOPER"))) result.mode = 1, suffix = 10;
  rest = rest.left(rest.size() - suffix).trimmed();
  qsizetype slash = rest.indexOf(QLatin1Char('/')), at = rest.indexOf(QLatin1Char('@'));
  // A missing separator is placed at the end of the text, so that the cuts below need no special
  // cases: "hr" alone gives slash = at = 2, hence only a user.
  if (slash < 0) slash = rest.size();
  if (at < 0) at = rest.size();
  // A slash behind the '@' belongs to the server. In "hr@host/service" slash moves from 7 to 2, so
  // the password is empty and the server is "host/service".
  if (at < slash) slash = at;
  result.user = rest.left(slash);
  result.password = slash < at ? rest.mid(slash + 1, at - slash - 1) : QString();
  result.server = rest.mid(at + 1);
  return result;
}

// Tells a host:port:SID descriptor from a name the client library resolves. "host:1521:orcl" is
// direct, while "host:1521/orcl" and a plain "orcl" are not.
bool IsDirectServer(const QString& server) {
  const QString text = server.trimmed();
  return text.contains(QLatin1Char(':')) && !text.contains(QLatin1Char('/'));
}

// Connects the caller's session, either silently from the command line or through the dialog, and
// returns the look chosen for it. The session is kept by pointer in FSession for the methods that
// do the work. Leaving the dialog without connecting throws EAbort, so a normal return means a
// connection was made.
TConnectResult TdlgConnect::Execute(dataaccess::Session& session) {
  FSession = &session;
  cmbConnectMode->setCurrentIndex(0);
  cmbColorSchema->setCurrentIndex(0);
  m_recent = m_global.LoadRecentConnections();
  {
    // m_recent has just been replaced while the grid still holds record numbers of the old list.
    // Without the blocker, tcSortChange() would look up an old number in the new vector.
    const QSignalBlocker blocker(tcSort);
    tcSort->setCurrentIndex(0);
  }
  RebuildGrid(-1);
  if (FFirstExecute && !m_commandLineConnect.isEmpty()) {
    if (!ConnectFromCommandLine()) return {};
  } else {
    // On an empty list max_element returns end() and the inputs stay as they are.
    const auto newest = std::max_element(m_recent.begin(), m_recent.end(),
                                         [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    if (newest != m_recent.end()) FocusConnection(static_cast<int>(newest - m_recent.begin()));
    tcSort->setCurrentIndex(
        std::clamp(ReadRegInteger(kScope, QStringLiteral("RecentConnections"), QStringLiteral("TabIndex"), 0), 0, 2));
    // Called directly because QTabBar emits currentChanged only on a real change, and the stored
    // tab is often the one already current. It keeps the record focused above.
    tcSortChange();
    if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) throw EAbort();
  }
  // From here on the command line is ignored and a further Execute() shows the dialog.
  FFirstExecute = false;
  const TConnectResult result = Results();
  WriteRegInteger(kScope, QStringLiteral("RecentConnections"), QStringLiteral("TabIndex"), tcSort->currentIndex());
  return result;
}

// Fills the inputs as a user would and connects without showing the dialog. The mode, logo and
// description are set after user and server, because the change handlers of those two set the mode
// and may apply a remembered look.
bool TdlgConnect::ConnectFromCommandLine() {
  const TConnectString parts = ParseConnectString(m_commandLineConnect);
  cmbUser->setEditText(parts.user);
  edPassword->setText(parts.password);
  cmbConnect->setEditText(parts.server);
  cmbConnectMode->setCurrentIndex(parts.mode);
  edBackgroundBitmap->clear();
  edShortDescription->clear();
  // Tells ConnectNow() not to store this connection among the recent ones.
  FFromCommandLine = true;
  try {
    ConnectNow();
  } catch (...) {
    // After a failure the next Execute() opens the dialog instead of trying the same command line
    // again.
    FFirstExecute = false;
    FFromCommandLine = false;
    throw;
  }
  FFromCommandLine = false;
  return true;
}

// Collects the look from the inputs. The logo is scaled to a height of 24 with its proportions
// kept: 100 by 50 becomes 48 by 24. A file that is missing or is no image loads as a null QImage,
// and the logo then stays empty.
TConnectResult TdlgConnect::Results() const {
  TConnectResult result;
  result.colorSchema = ColorSchemeIndex(cmbColorSchema->currentText());
  const QString logoFile = edBackgroundBitmap->text();
  const QImage source = logoFile.isEmpty() ? QImage() : QImage(logoFile);
  if (!source.isNull() && source.height() > 0) {
    const int width = static_cast<int>(std::lround(double(source.width()) / source.height() * 24));
    result.logo = QPixmap::fromImage(source.scaled(width, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  result.shortDescription = edShortDescription->text().trimmed();
  return result;
}

// An exception from ConnectNow() skips the inherited handler, so that handler runs only once the
// session is connected.
void TdlgConnect::btnOkClick() {
  ConnectNow();
  TdlgAnyModal::btnOkClick();
}

void TdlgConnect::btnCancelClick() { reject(); }

// Closes the old connection, sets every property of the session and then connects; only after
// success are the registry, the recent list and the password store written. Errors go to the
// caller as exceptions.
void TdlgConnect::ConnectNow() {
  if (cmbUser->currentText() == QStringLiteral("INTERNAL"))
    throw EErrorMessage(QStringLiteral("Cannot connect INTERNAL, please connect as SYS as SYSDBA"));
  // If the attempt fails, the password is already selected and can be typed over. The command line
  // route runs with the dialog hidden and has no focus to set.
  if (isVisible()) {
    edPassword->setFocus();
    edPassword->selectAll();
  }
  FSession->disconnect();
  const QString server = cmbConnect->currentText().trimmed();
  const bool direct = IsDirectServer(server);
  FSession->setDirect(direct);
  FSession->setConnectMode(ModeOf(cmbConnectMode->currentIndex()));
  // Direct mode keeps the client library in use: it takes the host:port:SID descriptor itself.
  auto& client = dataaccess::OciClient::instance();
  if (const QString library = dataaccess::ReadOciDllSetting(); !direct && !library.isEmpty())
    client.switchLibrary(library);
  // The conditions are tested from left to right, so the client version is asked for only outside
  // direct mode and with the setting on, and after any library switch above.
  FSession->setStatementCache(!direct &&
                              ReadRegBool(QStringLiteral("dlgSettings"), QStringLiteral("Session"),
                                          QStringLiteral("Use Statment Cache"), false) &&
                              dataaccess::GetOciDllVersionNumber() >= 1020);
  FSession->setServer(server);
  const QString user = cmbUser->currentText().trimmed();
  // A name in double quotes keeps its case and its quotes; any other is raised to upper case, so
  // hr becomes HR.
  FSession->setUsername(user.startsWith(QLatin1Char('"')) ? user : user.toUpper());
  FSession->setPassword(edPassword->text());
  ConnectSession(direct);
  const auto [major, minor] = MajorMinor(FSession->serverVersion());
  if ((major > 8 || (major == 8 && minor >= 1)) &&
      QFileInfo(client.libraryPath()).fileName().toUpper() == QStringLiteral("ORA73.DLL"))
    ShowMessageBox(QStringLiteral("You are connected to Oracle ") + FSession->serverVersion() +
                       QStringLiteral(" using Oracle 7.3 call interface.") +
                       QStringLiteral(" We recommend to update yor Oracle client software to version 9.2 or higher.") +
                       QStringLiteral(" Please verify the OCI DLL setting in the 'Advanced' section") +
                       QStringLiteral(" in the bottom of the connect dialog."),
                   TMsgDlgType::mtWarning, mbOK);
  WriteRegString(kScope, QStringLiteral("Connection"), QStringLiteral("User name"), FSession->username());
  WriteRegString(kScope, QStringLiteral("Connection"), QStringLiteral("Server name"), FSession->server());
  // SaveConnection() returns false only when a password was to be kept and the secret store did
  // not take it; the connection itself is listed by then. A command line connection stops at the
  // first test and is not saved.
  if (!FFromCommandLine &&
      !m_global.SaveConnection(*FSession, cmbColorSchema->currentText(), cbSavePassword->isChecked(),
                               edShortDescription->text(), edBackgroundBitmap->text()))
    // A store that runs but did not take the secret is not reported missing: its keyring is
    // locked or the user cancelled its prompt.
    ShowMessageBox(m_global.Secrets().Available()
                       ? QStringLiteral("The secret store did not save the password (its keyring is locked or its "
                                        "prompt was cancelled).")
                       : QStringLiteral("No secret store is running, so the password was not saved."),
                   TMsgDlgType::mtWarning, mbOK);
}

// Connects and deals with passwords that are about to expire or have expired. ORA-28001 means the
// password has expired: outside direct mode the password dialog runs and the connection is tried
// once more. An error from that second attempt goes to the caller, as does any other error.
void TdlgConnect::ConnectSession(bool direct) {
  const framework::THourglass busy;
  try {
    if (OnStatus) OnStatus(QStringLiteral("Connecting ... "));
    FSession->connect();
    if (OnStatus) OnStatus(QStringLiteral("Connected."));
    CheckPasswordGrace(direct);
  } catch (const dataaccess::OraError& error) {
    if (OnStatus) OnStatus({});
    if (error.code() != 28001 || direct) throw;
    EnsurePasswdExpDialog().Execute(*FSession, {});
    FSession->connect();
  }
}

// Asks the server whether the account is in its grace period, and for how many days. In direct
// mode the user is only told; otherwise the password dialog opens with the number.
void TdlgConnect::CheckPasswordGrace(bool direct) {
  if (MajorMinor(FSession->serverVersion()).first <= 7) return;
  QString days;
  try {
    dataaccess::Query query(FSession);
    days = SelectFirstValue(
        query, QStringLiteral("SELECT ROUND(EXPIRY_DATE-SYSDATE) FROM USER_USERS WHERE USERNAME = USER AND "
                              "ACCOUNT_STATUS LIKE 'EXPIRED%GRACE%'"));
  } catch (...) {
    // The query is an extra, so its failure is shown and the connection kept; days stays empty and
    // the method ends at the next test.
    ShowError(std::current_exception());
  }
  if (days.isEmpty()) return;
  if (direct)
    ShowMessageBox(QStringLiteral("Your password will expire in ") + days + QStringLiteral(" days."),
                   TMsgDlgType::mtInformation, mbOK);
  else EnsurePasswdExpDialog().Execute(*FSession, days);
}

// Creates the dialog on first use and keeps it for later calls. The unique_ptr deletes it along
// with the other members, before the base class is destroyed.
TdlgPasswdExp& TdlgConnect::EnsurePasswdExpDialog() {
  if (!m_passwdExp) m_passwdExp = std::make_unique<TdlgPasswdExp>(this);
  return *m_passwdExp;
}

// Defined here rather than inline because deleting m_passwdExp needs the complete TdlgPasswdExp
// type.
TdlgConnect::~TdlgConnect() = default;

}  // namespace framework
