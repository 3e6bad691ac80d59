#include "framework/connect/CommandLinePassword.h"

#include "framework/core/BasicUtils.h"
#include "framework/connect/Connect.h"

#include <QCoreApplication>
#include <QVariant>
#include <cstring>

namespace framework {

void ScrubCommandLinePassword(int argc, char** argv, const QString& connectString) {
  if (argc < 2 || connectString.isEmpty()) return;
  char* last = argv[argc - 1];
  if (QString::fromLocal8Bit(last) != connectString) return;
  const QByteArray password = ParseConnectString(connectString).password.toLocal8Bit();
  char* slash = std::strchr(last, '/');
  if (password.isEmpty() || !slash || std::strncmp(slash + 1, password.constData(), password.size()) != 0) return;
  std::memset(slash + 1, '*', static_cast<std::size_t>(password.size()));
}

QString StartupConnectString() {
  const QCoreApplication* app = QCoreApplication::instance();
  const QVariant kept = app ? app->property(kCommandLineConnectProperty) : QVariant();
  return kept.isValid() ? kept.toString() : CommandLineConnectString();
}

}  // namespace framework
