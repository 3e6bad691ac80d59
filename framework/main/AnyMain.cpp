/*
 * Sets up the shared main window and reacts to its show, close and activation events. The
 * constructor ties the session's connect and failover callbacks and the exception handler's
 * callbacks to methods of the window; FormCreate, run after construction, installs that handler in
 * the application and prepares the help file, the client library and the icons. m_msgDialog links
 * MessageDialog, which sets it while a box is open, to AppActivate, which brings that box forward.
 * The destructor takes the handler out again.
 */
#include "framework/main/AnyMain.h"

#include "framework/core/ActionIcons.h"
#include "framework/core/Application.h"
#include "framework/core/BasicUtils.h"
#include "framework/oracle/ClientLibrarySetup.h"
#include "framework/connect/Connect.h"
#include "framework/oracle/ConstraintExplanation.h"
#include "framework/core/DateFormats.h"
#include "framework/core/FileAssociations.h"
#include "framework/connect/GlobalData.h"
#include "framework/help/HTMLHelpViewer2005.h"
#include "framework/main/MainStatusBar.h"
#include "framework/core/MessageBox.h"
#include "framework/core/RegUtils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QShowEvent>

namespace framework {

// OraSession is declared before m_exceptionHandler, so it is already built when the handler
// receives it. FormCreate is not called here, because a virtual call in a constructor would not
// reach the derived class.
TfrmAnyMain::TfrmAnyMain(QWidget* parent)
    : QMainWindow(parent),
      m_exceptionHandler(
          OraSession,
          [this](const QString& message, TMsgDlgType type, TMsgDlgButtons buttons) {
            return MessageDialog(message, type, buttons);
          },
          [this](QDialog& box) { LookupOraDocumentation(box); }) {
  setObjectName(QStringLiteral("frmMain"));
  resize(1024, 700);
  StatusBar = new TMainStatusBar(this);
  setStatusBar(StatusBar);
  CreateMenus();
  cxHintStyleController.Apply();
  // Runs on each connect and sets m_serverVersion and the rule hint; actConnectExecute afterwards
  // stores the checked version over it.
  OraSession.afterConnect = [this](dataaccess::Session&) { OraSessionAfterConnect(); };
  OraSession.onFailover = [this](dataaccess::Session&, int state, bool& retry) { OraSessionFailover(state, retry); };
  m_exceptionHandler.SetConstraintExplainer(
      [this](int code, const QString& message) { return ExplainConstraintError(qyTemp, code, message); });
}

TfrmAnyMain::~TfrmAnyMain() {
  FormDestroy();
  // The installed handler captures this window, so it must be gone before the members it uses are
  // destroyed.
  if (TApplication* app = TApplication::Instance()) app->SetExceptionHandler({});
}

// Searches the top-level widgets on each call instead of keeping a pointer, so there is nothing to
// reset when the window goes away.
TfrmAnyMain* TfrmAnyMain::Instance() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* form = qobject_cast<TfrmAnyMain*>(widget)) return form;
  }
  return nullptr;
}

void TfrmAnyMain::FormCreate() {
  if (ReadRegBool(QStringLiteral("Shared"), QStringLiteral("Behavior"),
                  QStringLiteral("Disable Windows Process Ghosting"), false))
    DisableGhosting();
  m_msgDialog = nullptr;
  SetProgramShortDateFormat(FourDigitYearFormat(QLocale().dateFormat(QLocale::ShortFormat)));
  if (TApplication* app = TApplication::Instance())
    app->SetExceptionHandler([this](std::exception_ptr error) { m_exceptionHandler.Handle(error); });
  // With this window as the context object, Qt drops the connection when the window is destroyed.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) AppActivate();
  });
  if (TApplication* app = TApplication::Instance())
    app->HelpViewer().SetHelpFile(QDir(QCoreApplication::applicationDirPath()).filePath(kHelpFile));
  // A failing disconnect must not stop the program from starting, so its error is dropped.
  try {
    OraSession.disconnect();
  } catch (...) {
  }
  OraSession.setCharLengthOption(0);
  SetUpClientLibrary(OraSession);
  RegisterFileAssociations(objectName(), QCoreApplication::applicationDirPath(), GetProgramFileVersion());
  SetContainerMinSizes(this);
  m_styleSheets = {};
  m_colorSchema = 0;
  m_logo = QPixmap();
  dxComponentPrinter.ApplyPaperSetting(LocalePaperSetting());
  // Create<T>() calls FormCreate on the complete object, so the actions made by the constructors
  // exist by now and can get their icons.
  ApplyActionIcons(this);
}

void TfrmAnyMain::FormShow() { dxSkinController.ApplySettings(); }

void TfrmAnyMain::FormClose() {}

void TfrmAnyMain::FormDestroy() { m_logo = QPixmap(); }

void TfrmAnyMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimized window is
  // restored; they must not run FormShow again. A show() after a hide() does run it again.
  if (event->spontaneous()) return;
  RunGuarded([this] { FormShow(); });
}

void TfrmAnyMain::closeEvent(QCloseEvent* event) {
  RunGuarded([this] { FormClose(); });
  QMainWindow::closeEvent(event);
}

QDialog* TfrmAnyMain::MsgDialog() const { return m_msgDialog; }

void TfrmAnyMain::AppActivate() {
  if (m_msgDialog) {
    m_msgDialog->raise();
    m_msgDialog->activateWindow();
  }
}

void TfrmAnyMain::SetStatusText(const QString& text) { StatusBar->SetStatusText(text); }

void TfrmAnyMain::ClearStatusText() { StatusBar->ClearStatusText(); }

int TfrmAnyMain::MessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons) {
  return ShowMessageBox(
      message, type, buttons, [this](QMessageBox& box) { m_msgDialog = &box; }, [this] { m_msgDialog = nullptr; });
}

void TfrmAnyMain::SelectStyleSheets(const QString& name) {
  m_styleSheets = SelectStyleSheetsByName(cxStyleRepository, name);
}

QString TfrmAnyMain::GetHelpTopic() const { return {}; }

void TfrmAnyMain::PrintGrid(QAbstractItemView* grid, const QString& title) {
  dxComponentPrinter.Preview(dxComponentPrinter.dxComponentPrinterLinkGrid, grid, title, this);
}

void TfrmAnyMain::PrintDBTreeList(QAbstractItemView* treeList, const QString& title) {
  dxComponentPrinter.Preview(dxComponentPrinter.dxComponentPrinterLinkDBTreeList, treeList, title, this);
}

void TfrmAnyMain::LookupOraDocumentation(QDialog& box) const {
  // Without the label, the lookup gets an empty error number.
  const auto* label = box.findChild<QLabel*>(QStringLiteral("LabelErrNo"));
  LookupOracleDocumentation(label ? label->text() : QString(), m_serverVersion.Major);
}

}  // namespace framework
