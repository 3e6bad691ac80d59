#include "platform/RegistryProblems.h"

#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

namespace platform {

TRegistryProblems::Reporter& TRegistryProblems::Current() {
  static Reporter reporter;  // only tests and tools install one
  return reporter;
}

void TRegistryProblems::Report(const QString& message) {
  if (const Reporter& reporter = Current()) {
    reporter(message);
  } else {
    DefaultReport(message);
  }
}

void TRegistryProblems::DefaultReport(const QString& message) {
  qWarning().noquote() << message;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    // Raised from the event loop, where the application object hands it to the handler that
    // shows the user's messages, after the call that met the damaged file has finished.
    QMetaObject::invokeMethod(
        app, [message] { throw EErrorMessage(message); }, Qt::QueuedConnection);
  }
}

TRegistryProblems::Override::Override(Reporter reporter) : m_previous(std::move(Current())) {
  Current() = std::move(reporter);
}

TRegistryProblems::Override::~Override() { Current() = std::move(m_previous); }

}  // namespace platform
