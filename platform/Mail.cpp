#include "platform/Mail.h"

#include "platform/Exceptions.h"

#include <QProcess>

namespace platform {

QStringList MailArguments(const QString& subject, const QString& body, const QString& attachment) {
  return {QStringLiteral("--utf8"),
          QStringLiteral("--subject"),
          subject,
          QStringLiteral("--body"),
          body,
          QStringLiteral("--attach"),
          attachment};
}

void SendMail(const QString& subject, const QString& body, const QString& attachment) {
  if (!QProcess::startDetached(QStringLiteral("xdg-email"), MailArguments(subject, body, attachment)))
    throw EErrorMessage(QStringLiteral("The mail program could not be started (xdg-email)."));
}

}  // namespace platform
