#pragma once
// The one way the programs hand an address to the desktop: web and mail addresses and local
// files, never a command. Tests install an opener that records instead of starting a browser.
#include <QString>
#include <functional>

class QUrl;

namespace framework {

class UrlOpener {
public:
  using Opener = std::function<bool(const QUrl& url)>;

  // Opens an http, https or mailto address; raises EErrorMessage for any other scheme, and when
  // no browser or mail program could be started.
  static void OpenUrl(const QUrl& url);
  // Opens a local file with the desktop's default program for its type; raises EErrorMessage
  // when no program could be started for it.
  static void OpenLocalFile(const QString& path);

  // Replaces the desktop's opener for its lifetime; the most recent one opens.
  class Override {
  public:
    explicit Override(Opener opener);
    ~Override();
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

  private:
    Opener m_previous;
  };

private:
  static bool Open(const QUrl& url);
  static Opener& Current();
};

}  // namespace framework
