/*
 * OpenUrl and OpenLocalFile check or complete their argument and pass a URL to Open, which uses
 * the installed opener if there is one and QDesktopServices otherwise. A false result from either
 * becomes an EErrorMessage.
 */
#include "framework/help/UrlOpener.h"

#include "platform/Exceptions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace framework {

// An empty function stands for the desktop's opener. The reference lets Override replace the
// shared value in place.
UrlOpener::Opener& UrlOpener::Current() {
  static Opener opener;  // only tests install one
  return opener;
}

bool UrlOpener::Open(const QUrl& url) {
  if (const Opener& opener = Current()) return opener(url);
  return QDesktopServices::openUrl(url);
}

void UrlOpener::OpenUrl(const QUrl& url) {
  // A scheme outside the three, such as ftp, raises before Open is reached.
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")))
    throw platform::EErrorMessage(QStringLiteral("Refusing to open the address \"%1\".").arg(url.toDisplayString()));
  if (Open(url)) return;
  throw platform::EErrorMessage((scheme == QLatin1String("mailto")
                                     ? QStringLiteral("No mail program could be started for \"%1\".")
                                     : QStringLiteral("No web browser could be started to open \"%1\"."))
                                    .arg(url.toDisplayString()));
}

void UrlOpener::OpenLocalFile(const QString& path) {
  const QString file = QFileInfo(path).absoluteFilePath();
  if (!Open(QUrl::fromLocalFile(file)))
    throw platform::EErrorMessage(QStringLiteral("No program could be started to open the file \"%1\".").arg(file));
}

// Overrides nest by each keeping the opener it displaced, so they must end in the reverse order of
// their creation.
UrlOpener::Override::Override(Opener opener) : m_previous(std::move(Current())) { Current() = std::move(opener); }

UrlOpener::Override::~Override() { Current() = std::move(m_previous); }

}  // namespace framework
