/*
 * Picks the client library at program start and gives the session a matching Oracle home.
 * SetUpClientLibrary collects the candidates, and ChooseClientLibrary returns the first that is an
 * existing file. The library path is set before the home is chosen, because the choice depends on
 * it.
 */
#include "framework/oracle/ClientLibrarySetup.h"

#include "dataaccess/ClientChoice.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace framework {

namespace {
// A blank path is rejected before the file test; trimming serves only that check, and the path
// itself is used as given.
bool IsFile(const QString& path) { return !path.trimmed().isEmpty() && QFileInfo(path).isFile(); }
}  // namespace

QString BuiltInClientLibrary(const QString& programFolder) {
  return QDir(programFolder).absoluteFilePath(QStringLiteral("liblocaldboci.so"));
}

QString ChooseClientLibrary(const QString& setting, const QString& programFolder, const QStringList& homeLibraries) {
  if (IsFile(setting)) return setting;
  if (const QString builtIn = BuiltInClientLibrary(programFolder); IsFile(builtIn)) return builtIn;
  for (const QString& library : homeLibraries) {
    if (IsFile(library)) return library;
  }
  return {};
}

void SetUpClientLibrary(dataaccess::Session& session) {
  try {
    dataaccess::OciClient& client = dataaccess::OciClient::instance();
    QStringList homeLibraries;
    dataaccess::GetOciDllList(homeLibraries);
    const QString library =
        ChooseClientLibrary(dataaccess::ReadOciDllSetting(), QCoreApplication::applicationDirPath(), homeLibraries);
    if (!library.isEmpty()) client.setLibraryPath(library);
    // Tests the client's own path, not `library`, so a path it already had also leads to the
    // default home.
    if (!client.libraryPath().isEmpty()) {
      session.setOracleHome(client.defaultHome());
    } else if (const QStringList homes = client.homes(); !homes.isEmpty()) {
      session.setOracleHome(homes.first());
    }
  } catch (...) {
    // No usable client yet: the connection dialog lets the user choose one.
  }
}

}  // namespace framework
