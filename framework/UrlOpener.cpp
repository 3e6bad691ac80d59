#include "framework/UrlOpener.h"

#include "platform/Exceptions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace framework {

UrlOpener::Opener& UrlOpener::Current() {
  static Opener opener;  // only tests install one
  return opener;
}

bool UrlOpener::Open(const QUrl& url) {
  if (const Opener& opener = Current()) return opener(url);
  return QDesktopServices::openUrl(url);
}

bool UrlOpener::OpenUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                         scheme != QLatin1String("mailto")))
    throw platform::EErrorMessage(QStringLiteral("Refusing to open the address \"%1\".").arg(url.toDisplayString()));
  return Open(url);
}

bool UrlOpener::OpenLocalFile(const QString& path) {
  return Open(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

UrlOpener::Override::Override(Opener opener) : m_previous(std::move(Current())) { Current() = std::move(opener); }

UrlOpener::Override::~Override() { Current() = std::move(m_previous); }

}  // namespace framework
