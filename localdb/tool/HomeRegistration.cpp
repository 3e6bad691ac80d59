#include "localdb/tool/HomeRegistration.h"

#include "platform/Registry.h"

namespace localdb::tool {

namespace {

const QString kOracleKey = QStringLiteral("\\SOFTWARE\\ORACLE");
const QString kHomeName = QStringLiteral("localdb");

QString Native(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The HOMEn key already holding localdb, else the first free one; -1 when none is left.
int ChooseHome(platform::TRegistry& registry, const QString& home) {
  int firstFree = -1;
  for (int n = 0; n <= 4; ++n) {
    const QString key = kOracleKey + QStringLiteral("\\HOME") + QString::number(n);
    if (!registry.KeyExists(key)) {
      if (firstFree < 0) firstFree = n;
      continue;
    }
    if (!registry.OpenKeyReadOnly(key)) continue;
    const bool ours = registry.ReadString(QStringLiteral("ORACLE_HOME_NAME")) == kHomeName ||
                      registry.ReadString(QStringLiteral("ORACLE_HOME")) == home;
    registry.CloseKey();
    if (ours) return n;
  }
  return firstFree;
}

}  // namespace

std::string RegisterOracleHome(const std::filesystem::path& home, const std::filesystem::path& tnsAdmin) {
  platform::TRegistry registry;
  registry.SetRootKey(platform::TRootKey::LocalMachine);
  const int n = ChooseHome(registry, Native(home));
  if (n < 0) return {};
  const QString key = kOracleKey + QStringLiteral("\\HOME") + QString::number(n);
  if (!registry.OpenKey(key, true)) return {};
  registry.WriteString(QStringLiteral("ORACLE_HOME"), Native(home));
  registry.WriteString(QStringLiteral("ORACLE_HOME_NAME"), kHomeName);
  registry.WriteString(QStringLiteral("TNS_ADMIN"), Native(tnsAdmin));
  // Clients find the home's client library here; localdb's lies beside this tool.
  std::error_code error;
  const std::filesystem::path library =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "liblocaldboci.so";
  if (!error && std::filesystem::exists(library, error))
    registry.WriteString(QStringLiteral("OCI_LIBRARY"), Native(library));
  registry.CloseKey();
  if (registry.OpenKey(kOracleKey, true)) {
    if (registry.ReadString(QStringLiteral("TNS_ADMIN")).isEmpty())
      registry.WriteString(QStringLiteral("TNS_ADMIN"), Native(tnsAdmin));
    registry.CloseKey();
  }
  return "HOME" + std::to_string(n);
}

}  // namespace localdb::tool
