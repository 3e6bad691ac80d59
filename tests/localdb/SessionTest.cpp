// Accounts, logon and the session's transaction rules, on the engine API.
#include <gtest/gtest.h>

#include <fstream>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/ConnectString.h"
#include "localdb/session/ObjectAccess.h"
#include "localdb/session/TnsNames.h"
#include "tests/localdb/LocalDbFixture.h"

using namespace localdb;
using namespace localdbtest;

namespace {

class SessionTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    target_ = EnsureDatabase("SESSIONS");
    RunAsSystem(target_, "CREATE USER scott IDENTIFIED BY Tiger1");
    RunAsSystem(target_, "GRANT CONNECT, RESOURCE TO scott");
    RunAsSystem(target_, "CREATE USER nosession IDENTIFIED BY Pw1");
    RunAsSystem(target_, "CREATE USER locked_one IDENTIFIED BY Pw1 ACCOUNT LOCK");
    RunAsSystem(target_, "GRANT CONNECT TO locked_one");
    RunAsSystem(target_, "CREATE USER expired_one IDENTIFIED BY Pw1 PASSWORD EXPIRE");
    RunAsSystem(target_, "GRANT CONNECT TO expired_one");
    RunAsSystem(target_, "CREATE TABLE items(id INTEGER PRIMARY KEY, name VARCHAR2(30))");
  }

  std::unique_ptr<Session> Scott(int lockTimeoutMs = 5000) {
    return Logon(target_, "scott", "Tiger1", ConnectMode::Normal, TestSessionOptions(lockTimeoutMs));
  }

  static ConnectTarget target_;
};

ConnectTarget SessionTest::target_;

TEST_F(SessionTest, LogonErrorsAsTheServerGivesThem) {
  struct Case {
    const char* user;
    const char* password;
    ConnectMode mode;
    int code;
  };
  const Case cases[] = {
      {"scott", "Tiger1", ConnectMode::Normal, 0},
      {"SCOTT", "tiger1", ConnectMode::Normal, 1017},  // passwords are case-sensitive
      {"nobody", "Tiger1", ConnectMode::Normal, 1017},
      {"scott", "", ConnectMode::Normal, 1005},
      {"locked_one", "Pw1", ConnectMode::Normal, 28000},
      {"locked_one", "wrong", ConnectMode::Normal, 1017},
      {"expired_one", "Pw1", ConnectMode::Normal, 28001},
      {"nosession", "Pw1", ConnectMode::Normal, 1045},
      {"scott", "Tiger1", ConnectMode::SysDba, 1031},
      {"sys", kSysPassword, ConnectMode::Normal, 28009},
      {"sys", kSysPassword, ConnectMode::SysDba, 0},
      {"sys", kSysPassword, ConnectMode::SysAsm, 1031},
      {"\"scott\"", "Tiger1", ConnectMode::Normal, 1017},  // quoted names keep their case
  };
  for (const Case& c : cases)
    EXPECT_EQ(OraErrorCode([&] { Logon(target_, c.user, c.password, c.mode, TestSessionOptions()); }), c.code)
        << c.user;
}

TEST_F(SessionTest, SysdbaSessionIsSys) {
  auto session = Logon(target_, "sys", kSysPassword, ConnectMode::SysDba, TestSessionOptions());
  EXPECT_EQ(session->User(), "SYS");
  EXPECT_TRUE(HoldsSystemPrivilege(*session, "CREATE ANY TABLE"));
}

TEST_F(SessionTest, PasswordChangeOpensAnExpiredAccount) {
  RunAsSystem(target_, "CREATE USER changer IDENTIFIED BY Old1 PASSWORD EXPIRE");
  RunAsSystem(target_, "GRANT CONNECT TO changer");
  EXPECT_EQ(OraErrorCode([&] { ChangePasswordAt(target_, "changer", "wrong", "New1", TestSessionOptions()); }), 1017);
  EXPECT_EQ(OraErrorCode([&] { ChangePasswordAt(target_, "changer", "Old1", "", TestSessionOptions()); }), 988);
  ChangePasswordAt(target_, "changer", "Old1", "New1", TestSessionOptions());
  EXPECT_NO_THROW(Logon(target_, "changer", "New1", ConnectMode::Normal, TestSessionOptions()));
  EXPECT_EQ(OraErrorCode([&] { Logon(target_, "changer", "Old1", ConnectMode::Normal, TestSessionOptions()); }), 1017);
}

TEST_F(SessionTest, AccountCommandsNeedPrivilegesAndCheckNames) {
  auto scott = Scott();
  Session::Call call(*scott);
  EXPECT_EQ(OraErrorCode([&] { scott->Execute("CREATE USER intruder IDENTIFIED BY Pw1"); }), 1031);
  EXPECT_EQ(OraErrorCode([&] { scott->Execute("GRANT DBA TO scott"); }), 1932);
  EXPECT_EQ(OraErrorCode([&] { scott->Execute("ALTER USER scott IDENTIFIED BY Other1 REPLACE wrong"); }), 28008);
  auto system = LogonSystem(target_);
  Session::Call systemCall(*system);
  EXPECT_EQ(OraErrorCode([&] { system->Execute("CREATE USER scott IDENTIFIED BY Pw1"); }), 1920);
  EXPECT_EQ(OraErrorCode([&] { system->Execute("GRANT CONNECT TO ghost"); }), 1917);
  EXPECT_EQ(OraErrorCode([&] { system->Execute("GRANT FLY TO scott"); }), 990);
  EXPECT_EQ(OraErrorCode([&] { system->Execute("CREATE USER x IDENTIFIED BY \"\""); }), 1741);
  EXPECT_EQ(OraErrorCode([&] { system->Execute("commit;"); }), 911);
}

TEST_F(SessionTest, AlterSessionSettings) {
  auto scott = Scott();
  Session::Call call(*scott);
  scott->Execute("ALTER SESSION SET CURRENT_SCHEMA = system NLS_DATE_FORMAT = 'YYYY-MM-DD'");
  EXPECT_EQ(scott->CurrentSchema(), "SYSTEM");
  EXPECT_EQ(scott->User(), "SCOTT");
  EXPECT_EQ(scott->Nls().dateFormat, "YYYY-MM-DD");
  EXPECT_EQ(OraErrorCode([&] { scott->Execute("ALTER SESSION SET CURRENT_SCHEMA = nobody"); }), 1435);
  EXPECT_EQ(OraErrorCode([&] { scott->Execute("alter session set optimizer_mode = fastest"); }), 96);
  EXPECT_EQ(OraErrorCode([&] { scott->Execute("ALTER SESSION SET sql_trace = TRUE"); }), 2248);
  scott->Execute("alter session set optimizer_mode = first_rows_10");
  EXPECT_EQ(scott->Parameters()["optimizer_mode"], "FIRST_ROWS_10");
  // A parameter name longer than 30 bytes is no identifier and is accepted.
  scott->Execute("ALTER SESSION SET optimizer_use_invisible_indexes = true");
  EXPECT_EQ(scott->Parameters()["optimizer_use_invisible_indexes"], "TRUE");
  EXPECT_FALSE(scott->InTransaction());
}

TEST_F(SessionTest, FailedStatementRollsBackOnlyItself) {
  auto session = LogonSystem(target_);
  Session::Call call(*session);
  session->Execute("DELETE FROM items");
  session->Execute("INSERT INTO items VALUES (1, 'one')");
  EXPECT_TRUE(session->InTransaction());
  // The second row of this statement violates the key: the first must not stay either.
  EXPECT_NE(OraErrorCode([&] { session->Execute("INSERT INTO items SELECT 2, 'two' UNION ALL SELECT 1, 'dup'"); }), 0);
  EXPECT_TRUE(session->InTransaction());
  session->Commit();
  EXPECT_EQ(CountOf(*session, "SELECT count(*) FROM items"), 1);
}

TEST_F(SessionTest, SavepointsAndRollbackTo) {
  auto session = LogonSystem(target_);
  Session::Call call(*session);
  session->Execute("DELETE FROM items");
  session->Execute("INSERT INTO items VALUES (10, 'a')");
  session->Execute("SAVEPOINT first_row");
  session->Execute("INSERT INTO items VALUES (11, 'b')");
  session->Execute("ROLLBACK TO SAVEPOINT first_row");
  EXPECT_EQ(CountOf(*session, "SELECT count(*) FROM items"), 1);
  EXPECT_EQ(OraErrorCode([&] { session->Execute("ROLLBACK TO never_made"); }), 1086);
  session->Execute("ROLLBACK");
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(OraErrorCode([&] { session->Execute("ROLLBACK TO first_row"); }), 1086);
}

// A savepoint name used again moves the savepoint: ROLLBACK TO it goes back to the new position,
// and a savepoint set between the two stays valid until a rollback to it.
TEST_F(SessionTest, ASavepointNameUsedAgainMovesTheSavepoint) {
  auto session = LogonSystem(target_);
  Session::Call call(*session);
  session->Execute("DELETE FROM items");
  session->Commit();
  for (const char* text :
       {"INSERT INTO items VALUES (40, 'a')", "SAVEPOINT a", "INSERT INTO items VALUES (41, 'b')", "SAVEPOINT b",
        "INSERT INTO items VALUES (42, 'c')", "SAVEPOINT a", "INSERT INTO items VALUES (43, 'd')"})
    session->Execute(text);
  session->Execute("ROLLBACK TO a");
  EXPECT_EQ(CountOf(*session, "SELECT count(*) FROM items"), 3);
  session->Execute("ROLLBACK TO SAVEPOINT b");
  EXPECT_EQ(CountOf(*session, "SELECT count(*) FROM items"), 2);
  // Both places named A are gone now: the first when the name moved, the second with B's rollback.
  EXPECT_EQ(OraErrorCode([&] { session->Execute("ROLLBACK TO a"); }), 1086);
  EXPECT_EQ(CountOf(*session, "SELECT count(*) FROM items"), 2);
  session->Execute("ROLLBACK");
}

TEST_F(SessionTest, UncommittedRowsAreInvisibleToOtherSessionsAndDdlCommits) {
  auto writer = LogonSystem(target_);
  auto reader = LogonSystem(target_);
  {
    Session::Call call(*writer);
    writer->Execute("DELETE FROM items");
    writer->Commit();
    writer->Execute("INSERT INTO items VALUES (20, 'x')");
  }
  {
    Session::Call call(*reader);
    EXPECT_EQ(CountOf(*reader, "SELECT count(*) FROM items"), 0);
  }
  {
    Session::Call call(*writer);
    writer->Execute("CREATE TABLE ddl_commits(a NUMBER)");  // commits the insert before it
    EXPECT_FALSE(writer->InTransaction());
  }
  Session::Call call(*reader);
  EXPECT_EQ(CountOf(*reader, "SELECT count(*) FROM items"), 1);
}

TEST_F(SessionTest, WriterThatWaitsTooLongGetsOra30006) {
  auto holder = LogonSystem(target_);
  auto waiter = LogonSystem(target_, 50);
  {
    Session::Call call(*holder);
    holder->Execute("INSERT INTO items VALUES (30, 'held')");
  }
  Session::Call call(*waiter);
  EXPECT_EQ(OraErrorCode([&] { waiter->Execute("INSERT INTO items VALUES (31, 'blocked')"); }), 30006);
  EXPECT_FALSE(waiter->InTransaction());
  Session::Call holderCall(*holder);
  holder->Rollback();
  EXPECT_NO_THROW(waiter->Execute("INSERT INTO items VALUES (31, 'free')"));
  waiter->Rollback();
}

TEST_F(SessionTest, BindsMustAllHaveValues) {
  auto session = LogonSystem(target_);
  Session::Call call(*session);
  EXPECT_EQ(OraErrorCode([&] { session->Execute("SELECT :a, :b FROM items", {{"A", Value::Integer(1)}}); }), 1008);
  EXPECT_EQ(OraErrorCode([&] {
              session->Execute("SELECT :a, :b FROM items", {{"A", Value::Integer(1)}, {"B", Value::Null()}});
            }),
            0);
}

TEST(ConnectString, ResolvesEveryFormToALocalService) {
  const ConnectTarget target = EnsureDatabase("ORCL");
  const std::filesystem::path folder = DatabaseFolder();
  const std::filesystem::path tns = folder / "tns-test";
  std::filesystem::create_directories(tns);
  std::ofstream(tns / "Tnsnames.ora") << "# aliases\nMYDB, OTHER = " << ServiceDescriptor("ORCL")
                                      << "\nFAR = (DESCRIPTION=(ADDRESS=(HOST=db.example.com)(PORT=1521))"
                                         "(CONNECT_DATA=(SERVICE_NAME=ORCL)))\n";
  struct Case {
    const char* connect;
    int code;
  };
  const Case cases[] = {
      {"mydb", 0},
      {"other", 0},
      {"orcl", 0},
      {"localhost:1521/orcl", 0},
      {"127.0.0.1/ORCL", 0},
      {"(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=localhost)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))", 0},
      {"(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=localhost)(PORT=1521))(CONNECT_DATA=(SID=NOPE)))", 12505},
      {"(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db.example.com)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))", 12541},
      {"localhost:1521/nope", 12514},
      {"db.example.com:1521/orcl", 12541},
      {"far", 12541},
      {"unknown_alias", 12154},
      {"../../etc/passwd", 12541},
  };
  for (const Case& c : cases) {
    int code = 0;
    try {
      const ConnectTarget resolved = ResolveConnectString(c.connect, folder, tns);
      EXPECT_EQ(resolved.file, target.file) << c.connect;
    } catch (const ServerError& e) {
      code = e.Code();
    }
    EXPECT_EQ(code, c.code) << c.connect;
  }
  EXPECT_EQ(ResolveConnectString("", folder, tns).service, "LOCALDB");
}

}  // namespace
