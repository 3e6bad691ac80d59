#pragma once
// Exception classes shared by every layer. A message carried here is meant for the user and
// is shown as it stands by the application-wide handler.
#include <QString>
#include <exception>
#include <string>

namespace platform {

// Base of all exceptions of the system: a user-readable message.
class Exception : public std::exception {
public:
  explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
  const QString& message() const noexcept { return m_message; }
  const char* what() const noexcept override { return m_utf8.c_str(); }

private:
  QString m_message;
  std::string m_utf8;
};

// The silent abort: ends an action the user cancelled; the handler shows nothing.
class EAbort : public Exception {
public:
  EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// A message for the user, raised wherever the system refuses or fails an action.
class EErrorMessage : public Exception {
public:
  using Exception::Exception;
};

// Raises the silent abort.
[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace platform
