// Registry access with reduced rights and absolute or relative key paths.
#include "platform/MyRegistry.h"
#include "tests/platform/RegistryTestStore.h"

#include <gtest/gtest.h>

using platform::ERegistryException;
using platform::TMyRegistry;

namespace {

TEST(MyRegistry, AbsolutePathOpensFromTheRootWhileAnotherKeyIsOpenAndRelativePathsExtendIt) {
  registrytest::TTestStore store;
  TMyRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Other"), true));
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\SOFTWARE\\X"), true));
  EXPECT_EQ(registry.CurrentPath(), QStringLiteral("SOFTWARE\\X"));
  EXPECT_FALSE(registry.KeyExists(QStringLiteral("\\Software\\Other\\SOFTWARE")));

  ASSERT_TRUE(registry.OpenKey(QStringLiteral("Y"), true));
  EXPECT_EQ(registry.CurrentPath(), QStringLiteral("SOFTWARE\\X\\Y"));
  EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\SOFTWARE\\X\\Y")));
  registry.WriteString(QStringLiteral("OCIDLL"), QStringLiteral("/opt/oracle/libclntsh.so"));

  platform::TRegistry check;
  ASSERT_TRUE(check.OpenKey(QStringLiteral("\\Software\\X\\Y"), false));
  EXPECT_EQ(check.ReadString(QStringLiteral("OCIDLL")), QStringLiteral("/opt/oracle/libclntsh.so"));
}

TEST(MyRegistry, RelativePathWithoutOpenKeyStartsAtTheRoot) {
  registrytest::TTestStore store;
  TMyRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("A\\B"), true));
  EXPECT_EQ(registry.CurrentPath(), QStringLiteral("A\\B"));
  EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\A\\B")));
  registry.CloseKey();
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("A"), false));
  EXPECT_EQ(registry.CurrentPath(), QStringLiteral("A"));
}

TEST(MyRegistry, FailedOpenKeepsTheCurrentKey) {
  registrytest::TTestStore store;
  TMyRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software"), true));
  EXPECT_FALSE(registry.OpenKey(QStringLiteral("Missing"), false));
  EXPECT_EQ(registry.CurrentPath(), QStringLiteral("Software"));
  EXPECT_FALSE(registry.KeyExists(QStringLiteral("\\Software\\Missing")));
}

TEST(MyRegistry, EmptyPathWithCreationOnlyOpens) {
  registrytest::TTestStore store;
  TMyRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QString(), true));
  EXPECT_EQ(registry.CurrentPath(), QString());
  EXPECT_FALSE(store.FileExists());
}

TEST(MyRegistry, IsRelative) {
  const std::vector<std::pair<QString, bool>> cases = {
      {"\\SOFTWARE", false}, {"\\", false}, {"SOFTWARE\\X", true}, {"", true}, {" \\X", true}, {"/X", true}};
  for (const auto& [path, relative] : cases) EXPECT_EQ(TMyRegistry::IsRelative(path), relative) << path.toStdString();
}

TEST(MyRegistry, KeysAreOpenedWithReadCreateAndSetRightsOnly) {
  registrytest::TTestStore store;
  TMyRegistry registry;
  EXPECT_EQ(registry.Access(), 0x2001Fu);
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Brenmoor\\8"), true));
  EXPECT_EQ(registry.CurrentAccess(), 0x2001Fu);
  registry.WriteInteger(QStringLiteral("n"), 3);
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("n")), 3);
  EXPECT_TRUE(registry.CreateKey(QStringLiteral("Sub")));
  EXPECT_THROW(registry.DeleteKey(QStringLiteral("Sub")), ERegistryException);
  EXPECT_THROW(registry.DeleteKey(QStringLiteral("\\Software")), ERegistryException);
  EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\Software\\Brenmoor\\8\\Sub")));
  // Opening through the base class's interface still uses the reduced rights.
  platform::TRegistry& base = registry;
  base.SetAccess(platform::KEY_ALL_ACCESS);
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software"), false));
  EXPECT_EQ(registry.CurrentAccess(), 0x2001Fu);
}

}  // namespace
