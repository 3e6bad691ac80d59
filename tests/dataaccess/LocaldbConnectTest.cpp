// The session against the built-in server's client library, loaded by absolute path exactly as a
// real client library would be.
#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/Session.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

class LocaldbConnectTest : public ::testing::Test {
protected:
  void SetUp() override {
    const QString folder = testsupport::TestRoot() + "/localdb";
    QDir().mkpath(folder);
    qputenv("LOCALDB_HOME", QFile::encodeName(folder));
    OciClient::instance().setLibraryPath(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")));
  }
  void TearDown() override {
    OciClient::instance().release();
    OciClient::instance().setLibraryPath({});
  }
};

TEST_F(LocaldbConnectTest, LoadsWithEveryEntryPointAndAModernVersion) {
  OciClient::instance().initialise();
  EXPECT_GE(OciClient::instance().clientVersionNumber(), 1020);
}

TEST_F(LocaldbConnectTest, UnknownTargetsGiveTheServersCodes) {
  struct Case {
    const char* server;
    bool direct;
    int code;
  } const cases[] = {
      {"localhost:1521:NOSUCH", true, 12505},
      {"db.example.invalid:1521:ORCL", true, 12541},
      {"localhost:1521/NOSUCH", false, 12514},
  };
  for (const Case& c : cases) {
    Session session;
    session.setServer(QString::fromLatin1(c.server));
    session.setDirect(c.direct);
    session.setUsername(QStringLiteral("SCOTT"));
    session.setPassword(QStringLiteral("pw"));
    try {
      session.connect();
      ADD_FAILURE() << c.server;
    } catch (const OraError& error) {
      EXPECT_EQ(error.code(), c.code) << c.server;
      EXPECT_TRUE(error.message().startsWith(QStringLiteral("ORA-%1").arg(c.code, 5, 10, QLatin1Char('0'))))
          << error.message().toStdString();
    }
    EXPECT_FALSE(session.connected());
    EXPECT_NO_THROW(session.disconnect());
  }
  // No session is left using the library.
  EXPECT_NO_THROW(OciClient::instance().release());
}

}  // namespace
