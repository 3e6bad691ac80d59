#include "dataaccess/OracleHomes.h"

#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>

namespace dataaccess {

namespace {
QString RegisteredValue(platform::TRegistry& registry, const QString& name) {
  return registry.ValueExists(name) && registry.GetDataType(name) == platform::TRegDataType::rdString
             ? registry.ReadString(name)
             : QString();
}
}  // namespace

QString DefaultLibraryOfHome(const QString& folder) {
  return QDir(folder).filePath(QStringLiteral("lib/libclntsh.so"));
}

bool SameHomeFolder(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

QList<OracleHome> FindOracleHomes() {
  QList<OracleHome> homes;
  platform::TRegistry registry(platform::KEY_READ);
  registry.SetRootKey(platform::TRootKey::LocalMachine);
  if (registry.OpenKeyReadOnly(kOracleHomesKey)) {
    const QStringList keys = registry.GetKeyNames();
    for (const QString& name : keys) {
      const QString key = kOracleHomesKey + QLatin1Char('\\') + name;
      if (!registry.OpenKeyReadOnly(key)) continue;
      const QString folder = RegisteredValue(registry, QStringLiteral("ORACLE_HOME"));
      if (folder.isEmpty()) continue;
      const QString library = RegisteredValue(registry, QStringLiteral("OCI_LIBRARY"));
      homes << OracleHome{folder, key.mid(1), library.isEmpty() ? DefaultLibraryOfHome(folder) : library};
    }
  }
  const QString environmentHome = qEnvironmentVariable("ORACLE_HOME");
  if (!environmentHome.isEmpty() && QFileInfo(DefaultLibraryOfHome(environmentHome)).isFile() &&
      std::none_of(homes.begin(), homes.end(),
                   [&](const OracleHome& home) { return SameHomeFolder(home.folder, environmentHome); }))
    homes << OracleHome{environmentHome, QString(), DefaultLibraryOfHome(environmentHome)};
  return homes;
}

QStringList OciClient::homes() const {
  QStringList folders;
  for (const OracleHome& home : FindOracleHomes()) folders << home.folder;
  return folders;
}

QString OciClient::defaultHome() const {
  const QString library = libraryPath();
  const QList<OracleHome> homes = FindOracleHomes();
  for (const OracleHome& home : homes)
    if (SameLibraryPath(home.library, library)) return home.folder;
  if (!library.isEmpty()) return QFileInfo(QFileInfo(library).absolutePath()).absolutePath();
  return homes.isEmpty() ? QString() : homes.first().folder;
}

void OciClient::detect() const {
  const QString library = libraryPath();
  if (!library.isEmpty() && QFileInfo(library).isFile()) return;
  const QList<OracleHome> homes = FindOracleHomes();
  if (std::none_of(homes.begin(), homes.end(), [](const OracleHome& home) { return QFileInfo(home.library).isFile(); }))
    throw DataAccessError(QStringLiteral("No Oracle client library found"));
}

QStringList OciClient::candidateLibraries() const {
  QStringList libraries;
  for (const OracleHome& home : FindOracleHomes()) libraries << home.library;
  return libraries;
}

QString OciClient::nlsLang() const { return qEnvironmentVariable("NLS_LANG"); }

}  // namespace dataaccess
