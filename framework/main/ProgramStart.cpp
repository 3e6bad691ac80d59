#include "framework/main/ProgramStart.h"

#include "framework/core/ActionIcons.h"
#include "framework/main/AnyMain.h"
#include "framework/core/AnySplash.h"
#include "framework/core/Application.h"
#include "framework/core/BasicUtils.h"
#include "framework/connect/CommandLinePassword.h"

#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace framework {

int StartProgram(int argc, char** argv, const QString& title, const FormFactory& createForms,
                 const SplashFactory& createSplash) {
  TApplication app(argc, argv);
  app.setOrganizationName(QStringLiteral("Brenmoor"));
  app.SetTitle(title);
  // Every window and dialog of the program shows its icon.
  app.setWindowIcon(ProgramIcon(QFileInfo(QCoreApplication::applicationFilePath()).baseName()));
  const QString connectString = CommandLineConnectString();
  app.setProperty(kCommandLineConnectProperty, connectString);
  ScrubCommandLinePassword(argc, argv, connectString);

  std::unique_ptr<TfrmAnySplash> splash;
  RunGuarded([&] {
    splash = createSplash();
    splash->ShowAndPaint();
  });
  std::unique_ptr<QWidget> mainForm;
  // Without the settings folder the editors keep their settings for this run only.
  RunGuarded([] { CreateSyntaxMemoDir(); });
  RunGuarded([&] {
    mainForm = createForms(app);
    // The options dialog comes last and lives as long as the main window.
    if (auto* main = qobject_cast<TfrmAnyMain*>(mainForm.get())) main->CreateSettingsDialog();
  });
  splash.reset();
  if (!mainForm) return 1;
  if (mainForm->windowTitle().isEmpty()) mainForm->setWindowTitle(title);
  mainForm->show();

  // Lets smoke tests check that a program starts and quits cleanly without a person.
  if (qEnvironmentVariableIsSet("BM_EXIT_AFTER_START")) QTimer::singleShot(0, &app, &QCoreApplication::quit);

  const int code = app.exec();
  mainForm.reset();
  return code;
}

}  // namespace framework
