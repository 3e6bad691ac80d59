// The registry class: paths, letter case, types, rights and keys changed by another object.
#include "platform/Registry.h"
#include "tests/platform/RegistryTestStore.h"

#include <gtest/gtest.h>

using platform::ERegistryException;
using platform::TRegDataType;
using platform::TRegistry;

namespace {

// Runs TRegistry objects against a fresh settings store made for each test, and checks the outcome
// through return values, a second registry object or the presence of the hive file. The store is
// declared before any registry, so the configuration folder is already redirected when the first
// key is opened and is restored last. Refusals that throw are observed through MessageOf, which
// runs an action and returns the text of an ERegistryException, or an empty string when nothing
// was thrown; any other exception passes on to the test framework.
QString MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ERegistryException& e) {
    return e.message();
  }
  return QString();
}

TEST(Registry, KeysAndNamesIgnoreLetterCaseAndKeepTheirFirstSpelling) {
  registrytest::TTestStore store;
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Brenmoor\\Forms"), true));
  registry.WriteInteger(QStringLiteral("Width"), 100);
  // Differs from the first path only in case, so just Extra may be new; a second Software or
  // Brenmoor would show up in the key lists below.
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\SOFTWARE\\brenmoor\\FORMS\\Extra"), true));

  // A second object sees what the first one wrote, although the first is still open and was never
  // told to save.
  TRegistry other;
  ASSERT_TRUE(other.OpenKey(QStringLiteral("\\software\\BRENMOOR\\forms"), false));
  EXPECT_EQ(other.ReadInteger(QStringLiteral("WIDTH")), 100);
  // A third spelling must update the existing value: the list still holds one name, Width, and the
  // number becomes 200.
  other.WriteInteger(QStringLiteral("wIdTh"), 200);
  EXPECT_EQ(other.GetValueNames(), QStringList{QStringLiteral("Width")});
  EXPECT_EQ(other.ReadInteger(QStringLiteral("width")), 200);
  EXPECT_EQ(other.GetKeyNames(), QStringList{QStringLiteral("Extra")});
  ASSERT_TRUE(other.OpenKey(QStringLiteral("\\Software"), false));
  EXPECT_EQ(other.GetKeyNames(), QStringList{QStringLiteral("Brenmoor")});
}

TEST(Registry, ValuesOfAnotherTypeRaiseInsteadOfConverting) {
  registrytest::TTestStore store;
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\T"), true));
  // The text is a valid number on purpose, so the exception below comes from the stored type and
  // not from a failed conversion.
  registry.WriteString(QStringLiteral("Text"), QStringLiteral("12"));
  registry.WriteInteger(QStringLiteral("Number"), 12);
  EXPECT_EQ(registry.GetDataType(QStringLiteral("Text")), TRegDataType::rdString);
  EXPECT_EQ(registry.GetDataType(QStringLiteral("Number")), TRegDataType::rdInteger);
  EXPECT_EQ(registry.GetDataType(QStringLiteral("None")), TRegDataType::rdUnknown);

  const std::vector<std::pair<QString, std::function<void()>>> cases = {
      {"Text", [&] { registry.ReadInteger(QStringLiteral("Text")); }},
      {"Text", [&] { registry.ReadBool(QStringLiteral("Text")); }},
      {"Number", [&] { registry.ReadString(QStringLiteral("Number")); }},
  };
  for (const auto& [name, read] : cases) {
    const QString message = MessageOf(read);
    // Had the read not thrown, the message would be empty and this check would fail as well.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Invalid data type for \"%1\"").arg(name))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Software\\T"))) << message.toStdString();
  }
  // A missing integer has no value to give; a missing text reads as empty.
  EXPECT_FALSE(MessageOf([&] { registry.ReadInteger(QStringLiteral("None")); }).isEmpty());
  EXPECT_EQ(registry.ReadString(QStringLiteral("None")), QString());
}

TEST(Registry, OpeningWithoutCreationCreatesNothing) {
  registrytest::TTestStore store;
  TRegistry registry;
  EXPECT_FALSE(registry.OpenKey(QStringLiteral("\\Software\\Missing"), false));
  EXPECT_FALSE(registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Missing")));
  // A failed open leaves the object without a current key, and the store without a file.
  EXPECT_FALSE(registry.HasCurrentKey());
  EXPECT_FALSE(store.FileExists());
}

TEST(Registry, DeletingKeysTakesTheirSubKeysAndDeletingValuesOnlyTheValue) {
  registrytest::TTestStore store;
  TRegistry registry;
  // Creates \A and \A\B on the way to C, which is why \A can be opened below without creation.
  ASSERT_TRUE(registry.CreateKey(QStringLiteral("\\A\\B\\C")));
  // B2 and AB begin with the names of B and A, so a deletion that matched paths by bare prefix
  // would wrongly take them too.
  ASSERT_TRUE(registry.CreateKey(QStringLiteral("\\A\\B2")));
  ASSERT_TRUE(registry.CreateKey(QStringLiteral("\\AB")));
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\A"), false));
  registry.WriteString(QStringLiteral("keep"), QStringLiteral("1"));
  registry.WriteString(QStringLiteral("drop"), QStringLiteral("2"));
  EXPECT_TRUE(registry.DeleteValue(QStringLiteral("DROP")));
  // The value is already gone under its other spelling, so a repeated deletion reports false
  // instead of throwing.
  EXPECT_FALSE(registry.DeleteValue(QStringLiteral("drop")));
  EXPECT_EQ(registry.GetValueNames(), QStringList{QStringLiteral("keep")});

  // With \A current, "b" resolves to \A\B whatever its case, and C goes with it.
  EXPECT_TRUE(registry.DeleteKey(QStringLiteral("b")));  // relative to the current key
  EXPECT_FALSE(registry.KeyExists(QStringLiteral("\\A\\B\\C")));
  EXPECT_FALSE(registry.DeleteKey(QStringLiteral("\\A\\B")));
  EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\A\\B2")));
  EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\AB")));
  EXPECT_EQ(registry.GetKeyNames(), QStringList{QStringLiteral("B2")});
  EXPECT_FALSE(registry.DeleteKey(QStringLiteral("\\")));  // the root stays
}

TEST(Registry, ReadOnlyKeysRefuseChanges) {
  registrytest::TTestStore store;
  TRegistry writer;
  ASSERT_TRUE(writer.OpenKey(QStringLiteral("\\Software\\T"), true));
  writer.WriteInteger(QStringLiteral("n"), 1);

  TRegistry reader;
  // The object itself was made with default rights; opening this way is what narrows the access to
  // KEY_READ.
  ASSERT_TRUE(reader.OpenKeyReadOnly(QStringLiteral("\\Software\\T")));
  EXPECT_EQ(reader.CurrentAccess(), platform::KEY_READ);
  EXPECT_EQ(reader.ReadInteger(QStringLiteral("n")), 1);
  EXPECT_TRUE(
      MessageOf([&] { reader.WriteInteger(QStringLiteral("n"), 2); }).startsWith(QStringLiteral("Access denied")));
  EXPECT_TRUE(MessageOf([&] { reader.DeleteValue(QStringLiteral("n")); }).startsWith(QStringLiteral("Access denied")));
  // Reading through the writer shows that neither the refused write nor the refused deletion
  // touched the value.
  EXPECT_EQ(writer.ReadInteger(QStringLiteral("n")), 1);

  TRegistry limited(platform::KEY_READ);
  // With read rights given at construction, a creating open reports false, whereas DeleteKey below
  // throws.
  EXPECT_FALSE(limited.OpenKey(QStringLiteral("\\Software\\New"), true));
  EXPECT_FALSE(writer.KeyExists(QStringLiteral("\\Software\\New")));
  EXPECT_TRUE(MessageOf([&] {
                limited.DeleteKey(QStringLiteral("\\Software\\T"));
              }).startsWith(QStringLiteral("Access denied")));
  EXPECT_TRUE(writer.KeyExists(QStringLiteral("\\Software\\T")));
}

TEST(Registry, ValueOperationsNeedAnOpenKey) {
  registrytest::TTestStore store;
  TRegistry registry;
  EXPECT_FALSE(MessageOf([&] { registry.WriteString(QStringLiteral("n"), QStringLiteral("v")); }).isEmpty());
  // Even a plain query throws when no key is open; it does not answer false.
  EXPECT_FALSE(MessageOf([&] { registry.ValueExists(QStringLiteral("n")); }).isEmpty());
  EXPECT_FALSE(store.FileExists());
}

TEST(Registry, KeyNamesWithLineBreaksAreRefused) {
  registrytest::TTestStore store;
  TRegistry registry;
  // The \n is a real line break inside the name. Both calls refuse by returning false, and no file
  // appears, so the parent key was not stored either.
  EXPECT_FALSE(registry.OpenKey(QStringLiteral("\\Software\\two\nlines"), true));
  EXPECT_FALSE(registry.CreateKey(QStringLiteral("\\Software\\cr\rhere")));
  EXPECT_FALSE(store.FileExists());
}

TEST(Registry, KeyDeletedByAnotherObjectCannotTakeValues) {
  registrytest::TTestStore store;
  TRegistry first;
  ASSERT_TRUE(first.OpenKey(QStringLiteral("\\Software\\Gone"), true));
  TRegistry second;
  ASSERT_TRUE(second.DeleteKey(QStringLiteral("\\Software\\Gone")));
  // The key is still open in this object but gone from the store: a query answers false, while a
  // write throws.
  EXPECT_FALSE(first.ValueExists(QStringLiteral("n")));
  EXPECT_TRUE(
      MessageOf([&] { first.WriteInteger(QStringLiteral("n"), 1); }).contains(QStringLiteral("no longer exists")));
  // The refused write must not bring the deleted key back.
  EXPECT_FALSE(second.KeyExists(QStringLiteral("\\Software\\Gone")));
}

}  // namespace
