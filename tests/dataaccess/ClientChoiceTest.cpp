// The client-library setting, Oracle homes from the machine hive, and the name-resolution folder.
#include "dataaccess/ClientChoice.h"
#include "dataaccess/OciClient.h"
#include "platform/Registry.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dataaccess;
using platform::TRootKey;

namespace {

void writeFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

void setValue(TRootKey root, const QString& key, const QString& name, const QString& value) {
  platform::TRegistry registry;
  registry.SetRootKey(root);
  ASSERT_TRUE(registry.OpenKey(key, true));
  registry.WriteString(name, value);
}

class ClientChoiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    clearHive(TRootKey::CurrentUser);
    clearHive(TRootKey::LocalMachine);
    OciClient::instance().setLibraryPath({});
  }
  void TearDown() override { OciClient::instance().setLibraryPath({}); }
  static void clearHive(TRootKey root) {
    platform::TRegistry registry;
    registry.SetRootKey(root);
    registry.DeleteKey(QStringLiteral("\\SOFTWARE"));
  }
  // A home with a client library file and the registry key that names it.
  QString makeHome(const QString& keyName, const QString& tnsAdmin = {}) {
    const QString home = m_root.filePath(keyName.toLower());
    writeFile(home + "/lib/libclntsh.so", "not a library");
    const QString key = "\\SOFTWARE\\ORACLE\\" + keyName;
    setValue(TRootKey::LocalMachine, key, "ORACLE_HOME", home);
    if (!tnsAdmin.isEmpty()) setValue(TRootKey::LocalMachine, key, "TNS_ADMIN", tnsAdmin);
    return home;
  }
  QTemporaryDir m_root;
};

TEST_F(ClientChoiceTest, OciDllSettingFallsBackToTheOracleKey) {
  EXPECT_EQ(ReadOciDllSetting(), QString());
  setValue(TRootKey::CurrentUser, "\\SOFTWARE\\ORACLE", "OCIDLL", "/opt/oracle/lib/libclntsh.so");
  EXPECT_EQ(ReadOciDllSetting(), QStringLiteral("/opt/oracle/lib/libclntsh.so"));
  WriteOciDllSetting(QStringLiteral("/usr/lib/brenmoor/libclient.so"));
  EXPECT_EQ(ReadOciDllSetting(), QStringLiteral("/usr/lib/brenmoor/libclient.so"));
}

TEST_F(ClientChoiceTest, WriteFailureNamesTheKey) {
  // A folder where the user's hive file belongs: the store cannot replace it.
  const QString hive = platform::TRegistryStore(TRootKey::CurrentUser).FilePath();
  QFile::remove(hive);
  ASSERT_TRUE(QDir().mkpath(hive + "/blocked"));
  try {
    WriteOciDllSetting(QStringLiteral("/x/lib.so"));
    ADD_FAILURE() << "written although the hive file cannot be replaced";
  } catch (const platform::EErrorMessage& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Could not create registration key \\SOFTWARE\\BRENMOOR\\8!"));
  }
  QDir(hive).removeRecursively();
}

TEST_F(ClientChoiceTest, HomesAndLibrariesComeFromTheMachineHive) {
  const QString first = makeHome("HOME0");
  const QString second = makeHome("HOME1");
  setValue(TRootKey::LocalMachine, "\\SOFTWARE\\ORACLE\\HOME1", "OCI_LIBRARY", second + "/lib/libother.so");
  EXPECT_EQ(OciClient::instance().homes(), (QStringList{first, second}));
  QStringList list{"stale"};
  GetOciDllList(list);
  EXPECT_EQ(list, (QStringList{first + "/lib/libclntsh.so", second + "/lib/libother.so"}));
  OciClient::instance().setLibraryPath(second + "/lib/libother.so");
  EXPECT_EQ(OciClient::instance().defaultHome(), second);
}

TEST_F(ClientChoiceTest, TnsAdminDirFollowsTheRegisteredHomeThenItsNetworkFolder) {
  EXPECT_EQ(GetTnsAdminDir(), QString()) << "no client: empty";
  const QString adminFolder = m_root.filePath("admin");
  const QString home = makeHome("HOME0", adminFolder);
  OciClient::instance().setLibraryPath(home + "/lib/libclntsh.so");
  EXPECT_EQ(GetTnsAdminDir(), adminFolder);

  const QString plain = makeHome("HOME1");
  OciClient::instance().setLibraryPath(plain + "/lib/libclntsh.so");
  EXPECT_EQ(GetTnsAdminDir(), plain) << "no names file yet: the home itself";
  writeFile(plain + "/network/admin/tnsnames.ora", "a = (x)\n");
  EXPECT_EQ(GetTnsAdminDir(), plain + "/network/admin");
  setValue(TRootKey::LocalMachine, "\\SOFTWARE\\ORACLE", "TNS_ADMIN", adminFolder);
  EXPECT_EQ(GetTnsAdminDir(), adminFolder) << "the common value comes before the home's folder";
}

TEST_F(ClientChoiceTest, OracleKeyFileNamesTheKeyOfTnsAdminAndNlsLang) {
  const QString home = makeHome("HOME0");
  writeFile(home + "/bin/oracle.key", "SOFTWARE\\ORACLE\\KEY_CLIENT\nignored\n");
  setValue(TRootKey::LocalMachine, "\\SOFTWARE\\ORACLE\\KEY_CLIENT", "TNS_ADMIN", m_root.filePath("keyed"));
  setValue(TRootKey::LocalMachine, "\\SOFTWARE\\ORACLE\\KEY_CLIENT", "NLS_LANG", "AMERICAN_AMERICA.AL32UTF8");
  OciClient::instance().setLibraryPath(home + "/lib/libclntsh.so");
  EXPECT_EQ(GetTnsAdminDir(), m_root.filePath("keyed"));
  EXPECT_EQ(GetNlsLang(), QStringLiteral("AMERICAN_AMERICA.AL32UTF8"));
}

TEST_F(ClientChoiceTest, TnsNamesAndDomainOfTheNameResolutionFolder) {
  const QString adminFolder = m_root.filePath("admin");
  writeFile(adminFolder + "/tnsnames.ora", "orcl.world = (x)\nOTHER.WORLD = (x)\n");
  writeFile(adminFolder + "/sqlnet.ora", "names.default_domain = world\n");
  OciClient::instance().setLibraryPath(makeHome("HOME0", adminFolder) + "/lib/libclntsh.so");
  EXPECT_EQ(GetDefaultDomain(), QStringLiteral("world"));
  QStringList list{"old"};
  ReadTnsNames(list, true);
  EXPECT_EQ(list, (QStringList{"orcl", "other.world"}));
  ReadTnsNames(list, false);
  EXPECT_EQ(list.size(), 4);
}

TEST_F(ClientChoiceTest, OciDllVersionOfAFileNotLoaded) {
  OciClient::instance().setLibraryPath(m_root.filePath("missing.so"));
  EXPECT_EQ(GetOciDllVersion(), QString());
  EXPECT_EQ(GetOciDllVersionNumber(), 0);
  writeFile(m_root.filePath("lib/libclntsh.so.11.1"), "x");
  QFile::link(m_root.filePath("lib/libclntsh.so.11.1"), m_root.filePath("lib/libclntsh.so"));
  OciClient::instance().setLibraryPath(m_root.filePath("lib/libclntsh.so"));
  EXPECT_EQ(GetOciDllVersion(), QStringLiteral("11.1"));
  EXPECT_EQ(GetOciDllVersionNumber(), 1100);
}

}  // namespace
