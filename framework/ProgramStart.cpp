#include "framework/ProgramStart.h"

#include "framework/Application.h"

#include <QMainWindow>
#include <QTimer>
#include <QWidget>

namespace framework {

std::unique_ptr<QWidget> CreatePlainMainForm(const QString& title) {
  auto form = std::make_unique<QMainWindow>();
  form->setObjectName(QStringLiteral("frmMain"));
  form->setWindowTitle(title);
  form->resize(1024, 700);
  return form;
}

int StartProgram(int argc, char** argv, const QString& title, const FormFactory& createForms) {
  TApplication app(argc, argv);
  app.setOrganizationName(QStringLiteral("Brenmoor"));
  app.SetTitle(title);

  std::unique_ptr<QWidget> mainForm;
  RunGuarded([&] { mainForm = createForms(app); });
  if (!mainForm) return 1;
  mainForm->show();

  // Lets smoke tests check that a program starts and quits cleanly without a person.
  if (qEnvironmentVariableIsSet("BM_EXIT_AFTER_START")) QTimer::singleShot(0, &app, &QCoreApplication::quit);

  const int code = app.exec();
  mainForm.reset();
  return code;
}

}  // namespace framework
