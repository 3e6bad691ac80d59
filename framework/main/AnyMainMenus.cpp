// The main window's bar manager: the main menu with File, View and Help, and their handlers.
#include "framework/main/AnyMain.h"

#include "framework/main/AboutBox.h"
#include "framework/core/BasicUtils.h"
#include "framework/main/EnvInfo.h"
#include "framework/core/Application.h"
#include "framework/help/HTMLHelpViewer2005.h"
#include "framework/main/MainStatusBar.h"
#include "framework/core/MessageBox.h"
#include "framework/core/RegUtils.h"
#include "framework/help/UrlOpener.h"
#include "platform/ModalSeam.h"
#include "framework/core/Actions.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace framework {

// Called from the constructor. The lambdas call the handlers when an action fires, so an override
// of a virtual one, such as actConnectExecute or ShowHelpPage, is reached even though the wiring
// is done in the base class.
void TfrmAnyMain::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("dxBarManagerBar1"));
  bar->setWindowTitle(QStringLiteral("Main Menu"));
  bar->setFont(QFont(QStringLiteral("Segoe UI"), 9));

  actExit = MakeAction(this, "actExit", QStringLiteral("Exit"), "File");
  connect(actExit, &QAction::triggered, this, [this] { actExitExecute(); });

  mnuFile = bar->addMenu(QStringLiteral("&File"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  actConnect = MakeAction(this, "actConnect", QStringLiteral("Connect ..."), "File");
  connect(actConnect, &QAction::triggered, this, [this] { actConnectExecute(); });
  mnuConnect = MakeAction(this, "mnuConnect", QStringLiteral("&Connect ..."), "File");
  // The menu item only triggers actConnect, so a menu, a button or code that uses either action
  // ends in the same handler. mnuExit and actExit are paired the same way.
  connect(mnuConnect, &QAction::triggered, actConnect, &QAction::trigger);
  mnuFile->addAction(mnuConnect);
  mnuFile->addSeparator();
  mnuExit = MakeAction(this, "mnuExit", QStringLiteral("E&xit"), "File");
  connect(mnuExit, &QAction::triggered, actExit, &QAction::trigger);
  mnuFile->addAction(mnuExit);

  mnuView = bar->addMenu(QStringLiteral("&View"));
  mnuView->setObjectName(QStringLiteral("mnuView"));
  mnuViewStatusBar = MakeAction(this, "mnuViewStatusBar", QStringLiteral("&Status Bar"), "View");
  mnuViewStatusBar->setCheckable(true);
  // setChecked raises toggled but not triggered, so setting the initial state neither calls
  // mnuViewStatusBarClick nor saves anything.
  mnuViewStatusBar->setChecked(true);
  connect(mnuViewStatusBar, &QAction::triggered, this, [this] { mnuViewStatusBarClick(); });
  mnuView->addAction(mnuViewStatusBar);

  mnuHelp = bar->addMenu(QStringLiteral("&Help"));
  mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  mnuHelpContents = MakeAction(this, "mnuHelpContents", QStringLiteral("&Contents"), "Help");
  mnuHelpContents->setShortcut(Qt::Key_F1);
  connect(mnuHelpContents, &QAction::triggered, this, [this] { mnuHelpContentsClick(); });
  mnuSystemEnvironmentInformation =
      MakeAction(this, "mnuSystemEnvironmentInformation", QStringLiteral("&System Environment Information .."), "Help");
  connect(mnuSystemEnvironmentInformation, &QAction::triggered, this,
          [this] { mnuSystemEnvironmentInformationClick(); });
  mnuHelpAbout = MakeAction(this, "mnuHelpAbout", QStringLiteral("&About ..."), "Help");
  connect(mnuHelpAbout, &QAction::triggered, this, [this] { mnuHelpAboutClick(); });
  mnuHelp->addActions({mnuHelpContents, mnuSystemEnvironmentInformation, mnuHelpAbout});

  // Made here but added to none of the three menus; the derived program places it in its own
  // options menu.
  actSettings = MakeAction(this, "actSettings", QStringLiteral("&Settings ..."), "Extras");
  connect(actSettings, &QAction::triggered, this, [this] { RunGuarded([this] { actSettingsExecute(); }); });
}

// Goes through closeEvent, so FormClose runs just as it does when the user closes the window by
// its frame.
void TfrmAnyMain::actExitExecute() { close(); }

void TfrmAnyMain::mnuViewStatusBarClick() {
  // Qt flips a checkable action before it emits triggered, so isChecked() already gives the new
  // state: unchecking the item hides the bar.
  StatusBar->setVisible(mnuViewStatusBar->isChecked());
  SaveBarButtonState(mnuViewStatusBar);
}

void TfrmAnyMain::mnuHelpContentsClick() {
  const QString topic = GetHelpTopic();
  // A program that does not override GetHelpTopic returns an empty topic and gets the general
  // page.
  ShowHelpPage(topic.isEmpty() ? QStringLiteral("AboutBrenmoor.htm") : topic);
}

void TfrmAnyMain::ShowHelpPage(const QString& page) {
  THTMLHelpViewer& viewer = TApplication::Instance()->HelpViewer();
  // Asks the viewer first, so that a missing page ends in a message naming it and DisplayTopic is
  // called only for a page the viewer knows.
  if (!viewer.UnderstandsTopic(page))
    throw EErrorMessage(QStringLiteral("The help page %1 is not installed.").arg(page));
  viewer.DisplayTopic(page);
}

void TfrmAnyMain::mnuHelpAboutClick() {
  EnsureAboutBox(this).Execute(GetProgramDescription(), QStringLiteral("Version ") + GetProgramFileVersion());
}

void TfrmAnyMain::mnuSystemEnvironmentInformationClick() {
  // Exec is modal, so the menu handler returns only after the dialog has closed.
  platform::ModalSeam::Exec(EnsureEnvInfoDialog(OraSession, this));
}

}  // namespace framework
