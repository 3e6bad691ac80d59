// The loader and the client facade: loading by absolute path, missing entry points, companion
// libraries, versions.
#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "tests/dataaccess/FakeOciProbe.h"

#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

class OciClientTest : public ::testing::Test {
protected:
  void TearDown() override {
    OciClient::instance().release();
    OciClient::instance().setLibraryPath({});
  }
};

QString messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DataAccessError& error) {
    return error.message();
  }
  return {};
}

TEST_F(OciClientTest, LoadsTheLibraryAndReportsItsVersion) {
  OciClient& client = OciClient::instance();
  EXPECT_EQ(client.clientVersionText(), QString());
  client.setLibraryPath(QStringLiteral(FAKEOCI_A));
  client.initialise();
  EXPECT_TRUE(client.isInitialised());
  EXPECT_EQ(client.clientVersionText(), QStringLiteral("10.2.0.1.0"));
  EXPECT_EQ(client.clientVersionNumber(), 1020);
  client.release();
  EXPECT_FALSE(fakeoci::IsLoaded(FAKEOCI_A));
}

TEST_F(OciClientTest, AMissingEntryPointIsNamedAndNothingStaysLoaded) {
  OciClient& client = OciClient::instance();
  client.setLibraryPath(QStringLiteral(FAKEOCI_NOLOBREAD));
  const QString message = messageOf([&] { client.initialise(); });
  EXPECT_TRUE(
      message.startsWith(QStringLiteral("Client library " FAKEOCI_NOLOBREAD ": entry point OCILobRead2 missing")))
      << message.toStdString();
  EXPECT_FALSE(client.isInitialised());
  EXPECT_FALSE(fakeoci::IsLoaded(FAKEOCI_NOLOBREAD));
}

TEST_F(OciClientTest, LoadFailuresNameThePathAndTheReason) {
  OciClient& client = OciClient::instance();
  const QString missing = QStringLiteral("/nonexistent/folder/libclntsh.so");
  client.setLibraryPath(missing);
  const QString message = messageOf([&] { client.initialise(); });
  EXPECT_TRUE(
      message.startsWith(QStringLiteral("Client library /nonexistent/folder/libclntsh.so could not be loaded: ")));
  EXPECT_TRUE(message.contains(QStringLiteral("No such file"))) << message.toStdString();

  // A bare name would make the loader search the system's folders: refused.
  client.setLibraryPath(QStringLiteral("libfakeoci_a.so"));
  EXPECT_TRUE(messageOf([&] { client.initialise(); }).contains(QStringLiteral("not absolute")));
  client.setLibraryPath({});
  EXPECT_EQ(messageOf([&] { client.initialise(); }), QStringLiteral("No Oracle client library found"));
}

TEST_F(OciClientTest, CompanionLibrariesOfTheClientsFolderAreLoadedByPath) {
  OciClient& client = OciClient::instance();
  client.setLibraryPath(QStringLiteral(FAKEOCI_HELPED));
  client.initialise();
  EXPECT_EQ(fakeoci::Ask<int>(FAKEOCI_HELPED, "fakeoci_uses_helper"), 42);
}

TEST_F(OciClientTest, SetOciDllDirectoryOnlyRecordsTheFolder) {
  OciClient& client = OciClient::instance();
  const QByteArray searchPath = qgetenv("LD_LIBRARY_PATH");
  client.setLibraryPath(QStringLiteral("/opt/client/lib/libclntsh.so"));
  client.setOciDllDirectory();
  EXPECT_EQ(client.ociDllDirectory(), QStringLiteral("/opt/client/lib"));
  EXPECT_EQ(client.libraryFolder(), QStringLiteral("/opt/client/lib"));
  EXPECT_EQ(qgetenv("LD_LIBRARY_PATH"), searchPath);
}

TEST(OciVersionNumber, FollowsTheClientVersionFormula) {
  const std::pair<const char*, int> cases[] = {
      {"10.2.0.1.0", 1020}, {"9.2.0.8", 920}, {"11.1.0.6.0", 1110}, {"10.2", 1000}, {"8.1.7", 810}, {"11", 0}, {"", 0},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(OciVersionNumber(QString::fromLatin1(text)), number) << text;
}

}  // namespace
