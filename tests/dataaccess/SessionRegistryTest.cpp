// Sessions against the fake client library: what reaches the attach call, connect modes,
// rollback at disconnect, and the library switch with sessions connected.
#include "dataaccess/ConnectString.h"
#include "dataaccess/Errors.h"
#include "dataaccess/Session.h"
#include "tests/dataaccess/FakeOciProbe.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

// Each test points OciClient at a fake client library, connects sessions through it and asks the
// fakeoci probes what arrived there: connect string, mode, credentials, rollbacks and open
// sessions. The library is loaded on demand, so setting its path in SetUp does not load it.
// Sessions are local to the test bodies and are gone before TearDown releases the library, which
// is refused while one is connected. The OciClient instance is shared by all tests, so TearDown
// also clears the path.
class SessionRegistryTest : public ::testing::Test {
protected:
  void SetUp() override { OciClient::instance().setLibraryPath(QStringLiteral(FAKEOCI_A)); }
  void TearDown() override {
    OciClient::instance().release();
    OciClient::instance().setLibraryPath({});
  }
  // Server and direct mode are set on every call, so a test that passes neither gets an empty
  // server text and a normal connection.
  static void login(Session& session, const QString& server = {}, bool direct = false) {
    session.setServer(server);
    session.setDirect(direct);
    session.setUsername(QStringLiteral("SCOTT"));
    session.setPassword(QStringLiteral("secret"));
    session.connect();
  }
};

TEST_F(SessionRegistryTest, ServerTextsReachTheAttachCallAsDecided) {
  struct Case {
    const char* server;
    bool direct;
    const char* attached;
  } const cases[] = {
      {"", false, ""},
      {"  orcl.world ", false, "orcl.world"},
      {"db1:1521/svc", false, "db1:1521/svc"},
      {"db1:1521:ORCL", true, "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))"},
  };
  for (const Case& c : cases) {
    Session session;
    login(session, QString::fromLatin1(c.server), c.direct);
    EXPECT_TRUE(session.connected());
    // The probe reports the latest attach, so it has to be read before the next pass connects.
    EXPECT_EQ(fakeoci::LastConnectString(FAKEOCI_A), c.attached) << c.server;
    // Direct mode keeps the library in use.
    EXPECT_EQ(OciClient::instance().loadedPath(), QStringLiteral(FAKEOCI_A));
  }
}

TEST_F(SessionRegistryTest, AnIncompleteDirectTextIsRefusedWithoutServerContact) {
  // A direct text needs exactly three parts, none of them empty. These have two parts, an empty
  // port, an empty host and four parts.
  for (const char* text : {"db1:1521", "db1::ORCL", ":1521:ORCL", "a:b:c:d"}) {
    Session session;
    session.setServer(QString::fromLatin1(text));
    session.setDirect(true);
    try {
      session.connect();
      // Reached only if connect() returns without throwing.
      ADD_FAILURE() << text;
    } catch (const DataAccessError& error) {
      EXPECT_EQ(error.message(),
                QStringLiteral("Invalid direct connect string: %1 (host:port:SID expected)").arg(QLatin1String(text)));
    }
    EXPECT_FALSE(session.connected());
    // The text is checked before the library is loaded. This holds as a test because SetUp sets
    // only the path and the previous test's TearDown released the library.
    EXPECT_FALSE(OciClient::instance().isInitialised()) << "the library was touched for " << text;
  }
}

// Needs no fixture: the rule looks at the text alone, without a session or a library.
TEST(ConnectString, DirectTextRule) {
  EXPECT_TRUE(IsDirectServerText(QStringLiteral("h:1521:ORCL")));
  EXPECT_FALSE(IsDirectServerText(QStringLiteral("h:1521/svc")));
  EXPECT_FALSE(IsDirectServerText(QStringLiteral("orcl")));
}

TEST_F(SessionRegistryTest, ConnectModesAndCredentialsMapOneToOne) {
  const std::pair<ConnectMode, unsigned> modes[] = {{ConnectMode::Normal, OCI_DEFAULT},
                                                    {ConnectMode::SysOper, OCI_SYSOPER},
                                                    {ConnectMode::SysDba, OCI_SYSDBA},
                                                    {ConnectMode::SysAsm, OCI_SYSASM}};
  for (const auto& [mode, oci] : modes) {
    Session session;
    session.setConnectMode(mode);
    login(session);
    EXPECT_EQ(fakeoci::LastMode(FAKEOCI_A), oci);
    // A user name and password are given, so each mode logs on with database credentials.
    EXPECT_EQ(fakeoci::LastCredentials(FAKEOCI_A), unsigned(OCI_CRED_RDBMS));
  }
  Session external;
  external.connect();  // no user, no password: operating-system authentication
  EXPECT_EQ(fakeoci::LastCredentials(FAKEOCI_A), unsigned(OCI_CRED_EXT));
  Session cached;
  cached.setStatementCache(true);
  login(cached);
  // OCI_DEFAULT is zero, so a normal connection with the statement cache on passes just the cache
  // flag.
  EXPECT_EQ(fakeoci::LastMode(FAKEOCI_A), unsigned(OCI_STMT_CACHE));
}

TEST_F(SessionRegistryTest, VersionTextComesFromTheBanner) {
  Session session;
  login(session);
  EXPECT_EQ(session.serverVersionBanner(), QStringLiteral("FakeOci Release 10.2.0.1.0 - Test"));
  EXPECT_EQ(session.serverVersion(), QStringLiteral("10.2.0.1.0"));
  // The 11g earlier in the banner is not taken for the version; the full dotted number is. A
  // banner without a number gives an empty text.
  EXPECT_EQ(VersionFromBanner(QStringLiteral("Oracle Database 11g Release 11.1.0.6.0 - Production")),
            QStringLiteral("11.1.0.6.0"));
  EXPECT_EQ(VersionFromBanner(QStringLiteral("no version")), QString());
}

TEST_F(SessionRegistryTest, LoginErrorsAreOracleErrorsAndLeaveTheSessionDisconnected) {
  Session session;
  // This connect fails on the server name. The second one uses an empty server text and fails on
  // the password, so both stages of connecting are covered.
  session.setServer(QStringLiteral("nosuch"));
  try {
    session.connect();
    ADD_FAILURE();
  } catch (const OraError& error) {
    EXPECT_EQ(error.code(), 12154);
    EXPECT_EQ(error.message(), QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
  }
  EXPECT_FALSE(session.connected());
  session.setServer({});
  session.setUsername(QStringLiteral("SCOTT"));
  session.setPassword(QStringLiteral("wrong"));
  EXPECT_THROW(session.connect(), OraError);
  // The refused logon must not leave a session open in the client library either.
  EXPECT_EQ(fakeoci::OpenSessions(FAKEOCI_A), 0);
}

TEST_F(SessionRegistryTest, GracePeriodWarningIsASuccessfulLogonThatKeepsTheWarning) {
  Session session;
  session.setUsername(QStringLiteral("SCOTT"));
  session.setPassword(QStringLiteral("aging"));
  session.connect();
  EXPECT_TRUE(session.connected());
  // Error 28002 only announces a coming expiry, so the session is usable and must not be marked as
  // having an expired password.
  EXPECT_FALSE(session.passwordExpired());
  ASSERT_TRUE(session.lastWarning().has_value());
  EXPECT_EQ(session.lastWarning()->code, 28002);
  EXPECT_EQ(session.lastWarning()->message, QStringLiteral("ORA-28002: the password will expire within 3 days"));
  EXPECT_EQ(fakeoci::OpenSessions(FAKEOCI_A), 1);
  // The next connect forgets it.
  session.setPassword(QStringLiteral("secret"));
  // The session is still connected here. One disconnect() afterwards brings the open count to
  // zero, so reconnecting does not leave the earlier logon behind.
  session.connect();
  EXPECT_TRUE(session.connected());
  EXPECT_FALSE(session.lastWarning().has_value());
  session.disconnect();
  EXPECT_EQ(fakeoci::OpenSessions(FAKEOCI_A), 0);
}

TEST_F(SessionRegistryTest, DisconnectRollsBackAndIsSilentTheSecondTime) {
  Session session;
  login(session);
  // The counter may already hold earlier rollbacks, so only the difference made by disconnect() is
  // checked.
  const int before = fakeoci::Rollbacks(FAKEOCI_A);
  session.disconnect();
  EXPECT_EQ(fakeoci::Rollbacks(FAKEOCI_A), before + 1);
  EXPECT_EQ(fakeoci::OpenSessions(FAKEOCI_A), 0);
  EXPECT_NO_THROW(session.disconnect());
  try {
    session.commit();
    ADD_FAILURE();
  } catch (const OraError& error) {
    EXPECT_EQ(error.code(), 3114);
    // The number is padded to five digits in the message, so code 3114 reads ORA-03114.
    EXPECT_EQ(error.message(), QStringLiteral("ORA-03114: not connected to ORACLE"));
  }
}

TEST_F(SessionRegistryTest, SwitchingToTheLoadedLibraryKeepsSessionsConnected) {
  Session first, second;
  login(first);
  login(second);
  // The path is the one already loaded, so nothing is unloaded and both sessions stay open.
  OciClient::instance().switchLibrary(QStringLiteral(FAKEOCI_A));
  EXPECT_TRUE(first.connected());
  EXPECT_TRUE(second.connected());
  EXPECT_EQ(fakeoci::OpenSessions(FAKEOCI_A), 2);
}

TEST_F(SessionRegistryTest, SwitchingToAnotherLibraryDisconnectsEverySessionFirst) {
  Session first, second;
  login(first);
  login(second);
  OciClient::instance().switchLibrary(QStringLiteral(FAKEOCI_B));
  EXPECT_FALSE(first.connected());
  EXPECT_FALSE(second.connected());
  // The first library can be unloaded only because both sessions were disconnected before the
  // switch.
  EXPECT_FALSE(fakeoci::IsLoaded(FAKEOCI_A));
  EXPECT_EQ(OciClient::instance().loadedPath(), QStringLiteral(FAKEOCI_B));
  EXPECT_EQ(OciClient::instance().ociDllDirectory(), QFileInfo(QStringLiteral(FAKEOCI_B)).absolutePath());
  // The session keeps its server, user and password across the switch, so it reconnects without a
  // new login() and opens its session in the second library.
  first.connect();
  EXPECT_EQ(fakeoci::OpenSessions(FAKEOCI_B), 1);
}

TEST_F(SessionRegistryTest, ReleasingUnderAConnectedSessionIsRefused) {
  Session session;
  login(session);
  try {
    OciClient::instance().release();
    ADD_FAILURE();
  } catch (const DataAccessError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Disconnect all sessions before releasing the client library"));
  }
  // The refusal comes before anything is unloaded: the session still has its library and can
  // disconnect normally, after which the same release() succeeds.
  EXPECT_TRUE(fakeoci::IsLoaded(FAKEOCI_A));
  session.disconnect();
  OciClient::instance().release();
  EXPECT_FALSE(fakeoci::IsLoaded(FAKEOCI_A));
}

TEST_F(SessionRegistryTest, CopyConnectionTakesTheConnectModeToo) {
  Session main;
  main.setServer(QStringLiteral("orcl"));
  main.setUsername(QStringLiteral("SYS"));
  main.setPassword(QStringLiteral("pw"));
  main.setDirect(false);
  main.setConnectMode(ConnectMode::SysDba);
  Session target;
  target.copyConnectionFrom(main);
  EXPECT_EQ(target.server(), main.server());
  EXPECT_EQ(target.username(), main.username());
  EXPECT_EQ(target.password(), main.password());
  EXPECT_EQ(target.connectMode(), ConnectMode::SysDba);
  // Only the settings are copied. The target opens no connection of its own until connect() is
  // called.
  EXPECT_FALSE(target.connected());
}

}  // namespace
