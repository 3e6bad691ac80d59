// The connection profile file: its layout, look-ups, removal, per-connection values, the older
// location and the registry import; and the scrambler of older files' passwords.
#include "framework/connect/GlobalData.h"
#include "framework/connect/ProfileScrambler.h"
#include "framework/connect/ProfileStore.h"
#include "framework/core/RegUtils.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace framework;
using dataaccess::ConnectMode;

namespace {

class ProfileStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = testsupport::TestRoot() + QStringLiteral("/profiles-") +
             QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(folder).removeRecursively();
    store = std::make_unique<TProfileStore>(folder + QStringLiteral("/Brenmoor8/Projects/BMProjects.XML"));
  }
  QString FileText() const {
    QFile file(store->Path());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  void Save(const QString& server, const QString& user, const QString& scheme = QStringLiteral("Blue"),
            const QString& description = {}, ConnectMode mode = ConnectMode::Normal) const {
    store->SaveConnection({server, user, mode}, scheme, description, QStringLiteral("/tmp/logo.bmp"));
  }

  QString folder;
  std::unique_ptr<TProfileStore> store;
};

}  // namespace

TEST(ProfileScramblerTest, EveryByteRoundTripsAndLengthIsKept) {
  EXPECT_TRUE(EncodeProfileString({}).isEmpty());
  QByteArray all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const QByteArray head = all.left(255), tail = all.right(255);
  for (const QByteArray& input : {head, tail, QByteArray("tiger")}) {
    const QByteArray scrambled = EncodeProfileString(input);
    EXPECT_EQ(scrambled.size(), input.size());
    EXPECT_NE(scrambled, input);
    EXPECT_EQ(DecodeProfileString(scrambled), input);
  }
}

TEST_F(ProfileStoreTest, SavingTwiceKeepsOneServerAndUserAndRenewsTheTimestamp) {
  Save(QStringLiteral("db1.world"), QStringLiteral("scott"));
  // Same server and user in another letter case.
  Save(QStringLiteral("DB1.WORLD"), QStringLiteral("Scott"), QStringLiteral("Red"), QStringLiteral("  test db  "),
       ConnectMode::SysDba);
  const auto rows = store->LoadRecentConnections();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].server, QStringLiteral("DB1.WORLD"));
  EXPECT_EQ(rows[0].user, QStringLiteral("SCOTT"));
  EXPECT_EQ(rows[0].connectMode, QStringLiteral("as sysdba"));
  EXPECT_EQ(rows[0].skinName, QStringLiteral("Red"));
  EXPECT_EQ(rows[0].shortDescription, QStringLiteral("test db"));
  EXPECT_EQ(rows[0].logoFile, QStringLiteral("/tmp/logo.bmp"));
  EXPECT_LE(std::abs(rows[0].timestamp.secsTo(QDateTime::currentDateTime())), 2);
  const QString text = FileText();
  EXPECT_EQ(text.count(QStringLiteral("<Server ")), 1);
  EXPECT_EQ(text.count(QStringLiteral("<User ")), 1);
  // Texts are escaped ("/" too), and the escapes' ampersands once more by XML.
  EXPECT_TRUE(text.contains(QStringLiteral("&amp;#47;tmp&amp;#47;logo.bmp"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("<Password/>"))) << qPrintable(text);
  EXPECT_EQ(QFileInfo(store->Path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(ProfileStoreTest, NewElementsAreCreatedInTheirOrder) {
  Save(QStringLiteral("DB1"), QStringLiteral("SCOTT"));
  const QString text = FileText();
  const QStringList order{QStringLiteral("<Password"),         QStringLiteral("<ConnectMode"),
                          QStringLiteral("<Timestamp"),        QStringLiteral("<ColorSchema"),
                          QStringLiteral("<BackgroundBitmap"), QStringLiteral("<ShortDescription")};
  qsizetype at = text.indexOf(QStringLiteral("<User "));
  ASSERT_GT(at, text.indexOf(QStringLiteral("<Users")));
  for (const QString& tag : order) {
    const qsizetype next = text.indexOf(tag, at);
    EXPECT_GT(next, at) << qPrintable(tag);
    at = next;
  }
}

TEST_F(ProfileStoreTest, LocalAndOsIdentifiedConnectionsAreListedAndRemovable) {
  Save({}, {});
  Save({}, QStringLiteral("SCOTT"));
  auto rows = store->LoadRecentConnections();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].server, kLocalServer);
  EXPECT_EQ(rows[0].user, kOsIdentifiedUser);
  EXPECT_TRUE(FileText().contains(QStringLiteral("ConnectString=\"XXX\"")));
  EXPECT_TRUE(store->RemoveConnection(kOsIdentifiedUser, QStringLiteral("<LOCAL>")));
  EXPECT_FALSE(store->RemoveConnection(kOsIdentifiedUser, kLocalServer));
  rows = store->LoadRecentConnections();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].user, QStringLiteral("SCOTT"));
}

TEST_F(ProfileStoreTest, RemovingTheLastUserRemovesExactlyThatServer) {
  Save(QStringLiteral("DB1"), QStringLiteral("A"));
  Save(QStringLiteral("DB2"), QStringLiteral("B"));
  Save(QStringLiteral("DB3"), QStringLiteral("C"));
  Save(QStringLiteral("DB2"), QStringLiteral("D"));
  EXPECT_TRUE(store->RemoveConnection(QStringLiteral("b"), QStringLiteral("db2")));
  EXPECT_TRUE(FileText().contains(QStringLiteral("ConnectString=\"DB2\"")));
  EXPECT_TRUE(store->RemoveConnection(QStringLiteral("D"), QStringLiteral("DB2")));
  const QString text = FileText();
  EXPECT_FALSE(text.contains(QStringLiteral("ConnectString=\"DB2\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("ConnectString=\"DB1\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("ConnectString=\"DB3\"")));
  EXPECT_EQ(store->LoadRecentConnections().size(), 2u);
}

TEST_F(ProfileStoreTest, LooksComeFromServerAndUserLevels) {
  EXPECT_FALSE(store->GetServerLook(QStringLiteral("DB1")).has_value());
  Save(QStringLiteral("DB1"), QStringLiteral("SCOTT"), QStringLiteral("Green"), QStringLiteral("scott's"));
  Save(QStringLiteral("DB1"), QStringLiteral("HR"), QStringLiteral("Yellow"), QStringLiteral("hr's"));
  const auto server = store->GetServerLook(QStringLiteral("db1"));
  ASSERT_TRUE(server.has_value());
  EXPECT_EQ(server->colorSchema, QStringLiteral("Yellow"));
  EXPECT_TRUE(server->shortDescription.isEmpty());
  const auto user = store->GetUserLook(QStringLiteral("DB1"), QStringLiteral("scott"));
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->colorSchema, QStringLiteral("Green"));
  EXPECT_EQ(user->shortDescription, QStringLiteral("scott's"));
  const auto unknownUser = store->GetUserLook(QStringLiteral("DB1"), QStringLiteral("NOBODY"));
  ASSERT_TRUE(unknownUser.has_value());
  EXPECT_EQ(unknownUser->colorSchema, QStringLiteral("Yellow"));
}

TEST_F(ProfileStoreTest, ConnectionValuesPreferTheMostSpecificLevel) {
  const TProfileConnection scott{QStringLiteral("DB1"), QStringLiteral("SCOTT")};
  const TProfileConnection hr{QStringLiteral("DB1"), QStringLiteral("HR")};
  const TProfileConnection other{QStringLiteral("DB9"), QStringLiteral("X")};
  EXPECT_TRUE(store->ReadConnectionValue(scott, QStringLiteral("ExpImpDir")).isEmpty());
  store->WriteConnectionValue(hr, QStringLiteral("ExpImpDir"), QStringLiteral("/data/hr"));
  // Global level only, for a connection never written.
  EXPECT_EQ(store->ReadConnectionValue(other, QStringLiteral("ExpImpDir")), QStringLiteral("/data/hr"));
  store->WriteConnectionValue(scott, QStringLiteral("ExpImpDir"), QStringLiteral("/data/scott"));
  EXPECT_EQ(store->ReadConnectionValue(scott, QStringLiteral("ExpImpDir")), QStringLiteral("/data/scott"));
  // The server level now holds scott's; hr's user level still wins for hr.
  EXPECT_EQ(store->ReadConnectionValue(hr, QStringLiteral("ExpImpDir")), QStringLiteral("/data/hr"));
  EXPECT_EQ(store->ReadConnectionValue({QStringLiteral("DB1"), QStringLiteral("NEW")}, QStringLiteral("ExpImpDir")),
            QStringLiteral("/data/scott"));
}

TEST_F(ProfileStoreTest, UnreadableTimestampStillListsTheRow) {
  Save(QStringLiteral("DB1"), QStringLiteral("SCOTT"));
  QString text = FileText();
  const qsizetype start = text.indexOf(QStringLiteral("<Timestamp>")) + 11;
  text.replace(start, text.indexOf(QStringLiteral("</Timestamp>")) - start, QStringLiteral("yesterday"));
  QFile file(store->Path());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
  file.close();
  const auto rows = store->LoadRecentConnections();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].timestamp.isNull());
}

TEST_F(ProfileStoreTest, OlderFileIsCopiedOnlyWhileTheNewOneIsMissing) {
  const TProfileStore older(folder + QStringLiteral("/Brenmoor7/Projects/BMProjects.XML"));
  older.SaveConnection({QStringLiteral("OLD"), QStringLiteral("SCOTT")}, {}, {}, {});
  store->CopyFromOlderLocation(older.Path());
  ASSERT_EQ(store->LoadRecentConnections().size(), 1u);
  older.SaveConnection({QStringLiteral("OLD"), QStringLiteral("HR")}, {}, {}, {});
  store->CopyFromOlderLocation(older.Path());
  EXPECT_EQ(store->LoadRecentConnections().size(), 1u);
}

TEST_F(ProfileStoreTest, RegistryListIsImportedOnceWhileNoFileExists) {
  const QString scope = QStringLiteral("dlgConnect");
  WriteRegString(scope, QStringLiteral("Connections\\DB1"), QStringLiteral("SYS"), {});
  WriteRegString(scope, QStringLiteral("Connections\\DB1"), QStringLiteral("SCOTT"), {});
  WriteRegString(scope, QStringLiteral("Connections\\<local>"), QStringLiteral("HR"), {});
  const TdmGlobal global(store->Path(), folder + QStringLiteral("/none.xml"));
  global.ImportRegistryConnections();
  auto rows = store->LoadRecentConnections();
  ASSERT_EQ(rows.size(), 3u);
  std::map<QString, QString> modes;
  for (const auto& row : rows) {
    EXPECT_EQ(row.skinName, QStringLiteral("Blue"));
    modes[row.server + QLatin1Char('/') + row.user] = row.connectMode;
  }
  EXPECT_EQ(modes[QStringLiteral("DB1/SYS")], QStringLiteral("as sysdba"));
  EXPECT_EQ(modes[QStringLiteral("DB1/SCOTT")], QStringLiteral("normal"));
  EXPECT_EQ(modes[QStringLiteral("<local>/HR")], QStringLiteral("normal"));
  store->RemoveConnection(QStringLiteral("HR"), kLocalServer);
  global.ImportRegistryConnections();
  EXPECT_EQ(store->LoadRecentConnections().size(), 2u);
}
