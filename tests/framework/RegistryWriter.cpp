// Child program of the registry concurrency test: writes its own values into the store named by
// XDG_CONFIG_HOME, as another of the suite's programs would while the test reads.
#include "framework/core/RegUtils.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: registry_writer PREFIX COUNT\n");
    return 2;
  }
  const QString prefix = args[1];
  const int count = args[2].toInt();
  const QString scope = QStringLiteral("frmMain");
  const QString section = QStringLiteral("Concurrency");
  try {
    for (int i = 0; i < count; ++i) {
      const QString name = QStringLiteral("%1-%2").arg(prefix).arg(i);
      if (i % 2 == 0) framework::WriteRegInteger(scope, section, name, i);
      else framework::WriteRegString(scope, section, name, QStringLiteral("%1 \"%2\"\r\n").arg(prefix).arg(i));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
