// A small program that shows the connection dialog on a real window (under Xvfb), with a few
// recent connections and the advanced panel open when asked.
// Usage: connect_demo [advanced|schemes] [seconds] ("schemes" opens the colour scheme list). It writes a profile file: run it with private HOME
// and XDG folders.
#include "framework/core/Application.h"
#include "framework/connect/Connect.h"
#include "framework/connect/GlobalData.h"
#include "platform/Exceptions.h"

#include <QComboBox>
#include <QTimer>

int main(int argc, char** argv) {
  framework::TApplication app(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const bool advanced = mode == QStringLiteral("advanced");
  const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 30;
  const framework::TdmGlobal global;
  dataaccess::Session carrier;
  const std::pair<const char*, const char*> rows[] = {{"LOCALDB", "SCOTT"}, {"LOCALDB", "HR"}, {"", "SYSTEM"}};
  for (const auto& [server, user] : rows) {
    carrier.setServer(QString::fromLatin1(server));
    carrier.setUsername(QString::fromLatin1(user));
    global.SaveConnection(carrier, QStringLiteral("Green"), false, QStringLiteral("demo"), {});
  }
  framework::TdlgConnect dialog(global, {});
  dialog.move(40, 40);
  if (advanced) QTimer::singleShot(0, &dialog, [&dialog] { dialog.btnAdvancedClick(); });
  if (mode == QStringLiteral("schemes"))
    QTimer::singleShot(500, &dialog, [&dialog] { dialog.cmbColorSchema->showPopup(); });
  QTimer::singleShot(seconds * 1000, &dialog, &QDialog::reject);
  try {
    dialog.Execute(carrier);
  } catch (const platform::EAbort&) {
    // closed by the timer
  }
  return 0;
}
