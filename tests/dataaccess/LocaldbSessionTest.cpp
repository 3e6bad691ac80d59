// Sessions against the built-in server's own client library: account states, password changes,
// connect modes, the session's command object and calls on a disconnected session.
#include "dataaccess/Errors.h"
#include "dataaccess/SqlStatement.h"
#include "tests/dataaccess/LocaldbServer.h"

#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

int connectError(const QString& user, const QString& password, ConnectMode mode = ConnectMode::Normal) {
  Session session;
  session.setServer(QString::fromLatin1(datest::Service));
  session.setUsername(user);
  session.setPassword(password);
  session.setConnectMode(mode);
  try {
    session.connect();
  } catch (const OraError& error) {
    EXPECT_FALSE(session.connected());
    return error.code();
  }
  EXPECT_TRUE(session.connected());
  return 0;
}

class LocaldbSessionTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    datest::useLocaldbLibrary();
    auto system = datest::connectSystem();
    for (const char* sql : {"CREATE USER da_open IDENTIFIED BY Open1", "GRANT CONNECT TO da_open",
                            "CREATE USER da_locked IDENTIFIED BY Locked1 ACCOUNT LOCK", "GRANT CONNECT TO da_locked",
                            "CREATE USER da_expired IDENTIFIED BY Old1 PASSWORD EXPIRE", "GRANT CONNECT TO da_expired",
                            "CREATE USER da_changer IDENTIFIED BY First1", "GRANT CONNECT TO da_changer"})
      datest::exec(*system, QString::fromLatin1(sql));
    system->commit();
  }
  static void TearDownTestSuite() { datest::releaseLibrary(); }
};

TEST_F(LocaldbSessionTest, AccountStatesGiveTheServersAnswers) {
  struct Case {
    const char* user;
    const char* password;
    ConnectMode mode;
    int code;
  } const cases[] = {
      {"DA_OPEN", "Open1", ConnectMode::Normal, 0},         {"DA_OPEN", "wrong", ConnectMode::Normal, 1017},
      {"DA_LOCKED", "Locked1", ConnectMode::Normal, 28000}, {"DA_EXPIRED", "Old1", ConnectMode::Normal, 28001},
      {"DA_OPEN", "Open1", ConnectMode::SysDba, 1031},      {"SYS", "Sys-da-1", ConnectMode::SysDba, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(connectError(QString::fromLatin1(c.user), QString::fromLatin1(c.password), c.mode), c.code) << c.user;
}

TEST_F(LocaldbSessionTest, ExpiredPasswordIsChangedThenTheNextConnectSucceeds) {
  Session session;
  session.setServer(QString::fromLatin1(datest::Service));
  session.setUsername(QStringLiteral("DA_EXPIRED"));
  session.setPassword(QStringLiteral("Old1"));
  EXPECT_THROW(session.connect(), OraError);
  ASSERT_TRUE(session.passwordExpired());
  session.changePassword(QStringLiteral("New1"));
  EXPECT_FALSE(session.connected());
  EXPECT_EQ(session.password(), QStringLiteral("New1"));
  session.connect();
  EXPECT_TRUE(session.connected());
}

TEST_F(LocaldbSessionTest, PasswordChangeOnAConnectedSessionChecksTheOldPassword) {
  auto session = datest::connect(QStringLiteral("DA_CHANGER"), QStringLiteral("First1"));
  session->setPassword(QStringLiteral("NotTheOldOne"));
  EXPECT_THROW(session->changePassword(QStringLiteral("Second1")), OraError);
  session->setPassword(QStringLiteral("First1"));
  session->changePassword(QStringLiteral("Second1"));
  EXPECT_EQ(session->password(), QStringLiteral("Second1"));
  session->disconnect();
  EXPECT_EQ(connectError(QStringLiteral("DA_CHANGER"), QStringLiteral("First1")), 1017);
  EXPECT_EQ(connectError(QStringLiteral("DA_CHANGER"), QStringLiteral("Second1")), 0);
}

TEST_F(LocaldbSessionTest, CommandObjectRunsSessionStatementsAndReportsNoRowCount) {
  auto session = datest::connectSystem();
  SqlStatement& command = session->command();
  command.setText(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'"));
  command.execute();
  EXPECT_EQ(command.statementType(), StatementType::Other);
  EXPECT_EQ(command.rowsProcessed(), -1);
  session->commit();
  session->rollback();
}

TEST_F(LocaldbSessionTest, DdlIsCheckedLocallyAndNeverSentAtPrepare) {
  auto session = datest::connectSystem();
  SqlStatement statement(session.get());
  statement.setText(QStringLiteral("CREATE USER da_never IDENTIFIED BY Never1"));
  statement.prepare();
  EXPECT_EQ(statement.statementType(), StatementType::Other);
  // Prepared only: the account does not exist.
  EXPECT_EQ(connectError(QStringLiteral("DA_NEVER"), QStringLiteral("Never1")), 1017);
  statement.setText(QStringLiteral("CREATE USER da_never IDENTIFIED BY Never1;"));
  try {
    statement.prepare();
    ADD_FAILURE() << "a trailing ';' on DDL must fail";
  } catch (const OraError& error) {
    EXPECT_EQ(error.code(), 911);
    EXPECT_EQ(error.offset(), statement.text().size() - 1);
  }
}

TEST_F(LocaldbSessionTest, CallsWithoutSessionOrConnection) {
  SqlStatement unbound;
  unbound.setText(QStringLiteral("COMMIT"));
  try {
    unbound.execute();
    ADD_FAILURE();
  } catch (const DataAccessError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("No session"));
  }
  Session idle;
  SqlStatement statement(&idle);
  statement.setText(QStringLiteral("COMMIT"));
  try {
    statement.execute();
    ADD_FAILURE();
  } catch (const OraError& error) {
    EXPECT_EQ(error.code(), 3114);
    EXPECT_EQ(error.message(), QStringLiteral("ORA-03114: not connected to ORACLE"));
  }
  EXPECT_THROW(idle.commit(), OraError);
}

TEST_F(LocaldbSessionTest, ComponentsOutliveTheirSession) {
  SqlStatement statement;
  {
    auto session = datest::connectSystem();
    statement.setSession(session.get());
    statement.setText(QStringLiteral("COMMIT"));
    statement.prepare();
  }
  EXPECT_EQ(statement.session(), nullptr);
  EXPECT_THROW(statement.execute(), DataAccessError);
}

}  // namespace
