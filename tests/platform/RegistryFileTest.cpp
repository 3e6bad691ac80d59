// The hive files: the REGEDIT4 text round trip, hand-written files, and damaged files.
#include "platform/Registry.h"
#include "tests/platform/RegistryTestStore.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>

using platform::TRegistry;
using platform::TRootKey;

namespace {

const QString kKey = QStringLiteral("\\Software\\Brenmoor\\8\\Test");

// Texts that the file layout must carry unchanged, as values and as value names.
const QStringList& AwkwardTexts() {
  static const QStringList texts = {
      QStringLiteral("say \"hi\""),
      QStringLiteral("C:\\dir\\"),
      QStringLiteral("\\"),
      QStringLiteral("\\r is not a break, \\n neither, \\\" nor this"),
      QStringLiteral("line 1\r\nline 2\r\n"),
      QStringLiteral("lone\rcr and lone\nlf"),
      QStringLiteral("Grüße –日本語 – 😀"),
      QStringLiteral("  blanks kept  "),
      QStringLiteral("=;[x]@\"=\"dword:1"),
      QStringLiteral("tab\there"),
      QStringLiteral("@"),
  };
  return texts;
}

TEST(RegistryFile, AwkwardTextsSurviveTheFileAsValuesAndAsNames) {
  registrytest::TTestStore store;
  {
    TRegistry writer;
    ASSERT_TRUE(writer.OpenKey(kKey, true));
    for (int i = 0; i < AwkwardTexts().size(); ++i) {
      writer.WriteString(QStringLiteral("v%1").arg(i), AwkwardTexts()[i]);
      writer.WriteInteger(AwkwardTexts()[i], i);
    }
  }
  TRegistry reader;
  ASSERT_TRUE(reader.OpenKey(kKey, false));
  for (int i = 0; i < AwkwardTexts().size(); ++i) {
    SCOPED_TRACE(AwkwardTexts()[i].toStdString());
    EXPECT_EQ(reader.ReadString(QStringLiteral("v%1").arg(i)), AwkwardTexts()[i]);
    EXPECT_EQ(reader.ReadInteger(AwkwardTexts()[i]), i);
  }
  EXPECT_EQ(reader.GetValueNames().size(), 2 * AwkwardTexts().size());
  // Every value stays on one line of the file.
  const QString text = QString::fromUtf8(store.ReadFile());
  EXPECT_FALSE(text.contains(QLatin1Char('\r')));
  EXPECT_EQ(text.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^\""))).size(),
            2 * AwkwardTexts().size());
  EXPECT_TRUE(text.startsWith(QStringLiteral("REGEDIT4\n")));
  EXPECT_TRUE(store.reports.isEmpty());
}

TEST(RegistryFile, IntegersKeepAll32Bits) {
  registrytest::TTestStore store;
  const std::vector<std::pair<qint32, QString>> cases = {{0, "00000000"},
                                                         {5, "00000005"},
                                                         {-1, "ffffffff"},
                                                         {std::numeric_limits<qint32>::max(), "7fffffff"},
                                                         {std::numeric_limits<qint32>::min(), "80000000"}};
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  for (const auto& [number, hex] : cases) registry.WriteInteger(QStringLiteral("n") + hex, number);
  const QString text = QString::fromUtf8(store.ReadFile());
  for (const auto& [number, hex] : cases) {
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("n") + hex), number);
    EXPECT_TRUE(text.contains(QStringLiteral("\"n%1\"=dword:%1\n").arg(hex))) << hex.toStdString();
  }
}

TEST(RegistryFile, HandWrittenFileIsRead) {
  registrytest::TTestStore store;
  store.WriteFile(
      "\xEF\xBB\xBFREGEDIT4\r\n"
      "; written by hand\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Vendor]\r\n"
      "@=\"default\"\r\n"
      "\"Size\"=DWORD:A\r\n"
      "\"Path\"=\"C:\\\\Oracle\\\\bin\"  \r\n"
      "[hkey_current_user\\software\\VENDOR\\Sub]\r\n"
      "\"x\"=dword:0\r\n");
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Vendor"), false));
  EXPECT_EQ(registry.ReadString(QString()), QStringLiteral("default"));
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("size")), 10);
  EXPECT_EQ(registry.ReadString(QStringLiteral("Path")), QStringLiteral("C:\\Oracle\\bin"));
  EXPECT_EQ(registry.GetKeyNames(), QStringList{QStringLiteral("Sub")});
  EXPECT_TRUE(store.reports.isEmpty());
}

TEST(RegistryFile, EachHiveHasItsOwnFile) {
  registrytest::TTestStore store;
  TRegistry machine;
  machine.SetRootKey(TRootKey::LocalMachine);
  ASSERT_TRUE(machine.OpenKey(QStringLiteral("\\SOFTWARE\\ORACLE"), true));
  machine.WriteString(QStringLiteral("TNS_ADMIN"), QStringLiteral("/opt/tns"));
  TRegistry user;
  EXPECT_FALSE(user.KeyExists(QStringLiteral("\\SOFTWARE\\ORACLE")));
  EXPECT_TRUE(store.FileExists(TRootKey::LocalMachine));
  EXPECT_FALSE(store.FileExists(TRootKey::CurrentUser));
  EXPECT_TRUE(store.ReadFile(TRootKey::LocalMachine)
                  .contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\n\"TNS_ADMIN\"=\"/opt/tns\""));
}

struct DamagedCase {
  const char* what;
  QByteArray text;
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

// Reading through a damaged file gives the defaults, moves the file aside unchanged, tells the
// user once, and the next write starts a fresh file.
TEST_P(DamagedFile, IsMovedAsideReportedOnceAndNeverOverwritten) {
  registrytest::TTestStore store;
  const QByteArray damaged = GetParam().text;
  store.WriteFile(damaged);
  TRegistry registry;
  EXPECT_FALSE(registry.KeyExists(kKey));
  ASSERT_EQ(store.reports.size(), 1);
  EXPECT_TRUE(store.reports[0].contains(store.FilePath())) << store.reports[0].toStdString();
  const QStringList copies = store.BadCopies();
  ASSERT_EQ(copies.size(), 1);
  EXPECT_TRUE(store.reports[0].contains(copies[0])) << store.reports[0].toStdString();
  QFile copy(QDir(store.Folder()).filePath(copies[0]));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), damaged);
  EXPECT_FALSE(store.FileExists());

  EXPECT_FALSE(registry.KeyExists(kKey));
  EXPECT_EQ(store.reports.size(), 1) << "reported once";
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  registry.WriteString(QStringLiteral("after"), QStringLiteral("fresh"));
  EXPECT_EQ(registry.ReadString(QStringLiteral("after")), QStringLiteral("fresh"));
  EXPECT_EQ(store.BadCopies(), copies);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedFile,
    ::testing::Values(DamagedCase{"binary", QByteArray("\x00\x01\x02garbage\xff\xfe", 12)},
                      DamagedCase{"noHeader", "[HKEY_CURRENT_USER\\Software]\n\"a\"=\"b\"\n"},
                      DamagedCase{"otherHeader", "Windows Registry Editor Version 5.00\n"},
                      DamagedCase{"valueOutsideKey", "REGEDIT4\n\"a\"=\"b\"\n"},
                      DamagedCase{"otherHive", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n"},
                      DamagedCase{"unclosedSection", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\n"},
                      DamagedCase{"unsupportedType", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"a\"=hex:01,02\n"},
                      DamagedCase{"unknownEscape", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"a\"=\"x\\qy\"\n"},
                      DamagedCase{"unterminatedText", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"a\"=\"abc\n"},
                      DamagedCase{"textAfterValue", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"a\"=\"b\"c\n"},
                      DamagedCase{"dwordTooLong", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"a\"=dword:123456789\n"},
                      DamagedCase{"dwordNotHex", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"a\"=dword:0x12\n"},
                      DamagedCase{"missingEquals", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"a\" \"b\"\n"},
                      DamagedCase{"notUtf8", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"a\"=\"\xe9t\xe9\"\n"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.what); });

TEST(RegistryFile, WriteOverDamagedFileKeepsTheDamagedCopy) {
  registrytest::TTestStore store;
  const QByteArray first = "REGEDIT4\n\"lost\"=\"value\"\n";
  store.WriteFile(first);
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  registry.WriteInteger(QStringLiteral("n"), 1);
  // Damaged under an open key: the write finds its key gone with the file, and the second
  // damaged copy, made within the same second, gets a name of its own.
  store.WriteFile("not a hive");
  EXPECT_THROW(registry.WriteInteger(QStringLiteral("n"), 2), platform::ERegistryException);
  EXPECT_EQ(store.reports.size(), 2);
  const QStringList copies = store.BadCopies();
  ASSERT_EQ(copies.size(), 2);
  QStringList contents;
  for (const QString& name : copies) {
    QFile file(QDir(store.Folder()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    contents.append(QString::fromUtf8(file.readAll()));
  }
  EXPECT_TRUE(contents.contains(QString::fromUtf8(first)));
  EXPECT_TRUE(contents.contains(QStringLiteral("not a hive")));
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  registry.WriteInteger(QStringLiteral("n"), 2);
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("n")), 2);
}

TEST(RegistryFile, EmptyFileIsAnEmptyHive) {
  registrytest::TTestStore store;
  store.WriteFile(QByteArray());
  TRegistry registry;
  EXPECT_FALSE(registry.KeyExists(kKey));
  EXPECT_TRUE(store.reports.isEmpty());
  EXPECT_TRUE(store.BadCopies().isEmpty());
}

}  // namespace
