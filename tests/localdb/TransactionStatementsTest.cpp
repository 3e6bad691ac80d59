// SET TRANSACTION, LOCK TABLE and CREATE ROLE on the engine API, as the server answers them.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "localdb/compiler/OracleCompiler.h"
#include "tests/localdb/LocalDbFixture.h"

namespace transaction_statements {

using namespace localdb;
using namespace localdbtest;

// Sessions with the server's own compiler.
std::unique_ptr<Session> Connect(const ConnectTarget& target, const char* user, const char* password,
                                 int lockTimeoutMs = 5000) {
  SessionOptions options = TestSessionOptions(lockTimeoutMs);
  options.makeCompiler = [] { return compiler::MakeDefaultCompiler(); };
  return Logon(target, user, password, ConnectMode::Normal, options);
}

class TransactionStatements : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    target_ = EnsureDatabase("TXSTMTS");
    auto system = LogonSystem(target_);
    Session::Call call(*system);
    for (const char* statement :
         {"CREATE USER clerk IDENTIFIED BY Clerk1", "GRANT CONNECT, RESOURCE TO clerk",
          "CREATE TABLE ledger(id NUMBER PRIMARY KEY)", "INSERT INTO ledger VALUES (1)", "COMMIT"})
      system->Execute(statement);
  }
  static std::unique_ptr<Session> LogonSystem(const ConnectTarget& target, int lockTimeoutMs = 5000) {
    return Connect(target, "SYSTEM", kSystemPassword, lockTimeoutMs);
  }
  std::unique_ptr<Session> Clerk() { return Connect(target_, "clerk", "Clerk1"); }

  static ConnectTarget target_;
};

ConnectTarget TransactionStatements::target_;

TEST_F(TransactionStatements, ReadOnlyReadsOneSnapshotAndRefusesChangesUntilItEnds) {
  auto reader = LogonSystem(target_);
  auto writer = LogonSystem(target_);
  {
    Session::Call call(*reader);
    reader->Execute("SET TRANSACTION READ ONLY");
    EXPECT_EQ(CountOf(*reader, "SELECT count(*) FROM ledger"), 1);
  }
  {
    Session::Call call(*writer);
    writer->Execute("INSERT INTO ledger VALUES (2)");
    writer->Execute("COMMIT");
  }
  Session::Call call(*reader);
  EXPECT_EQ(CountOf(*reader, "SELECT count(*) FROM ledger"), 1) << "another session's commit is not seen";
  for (const char* change : {"INSERT INTO ledger VALUES (3)", "UPDATE ledger SET id = 4 WHERE id = 1",
                             "DELETE FROM ledger", "SELECT id FROM ledger FOR UPDATE"})
    EXPECT_EQ(OraErrorCode([&] { reader->Execute(change); }), 1456) << change;
  EXPECT_EQ(OraErrorCode([&] { reader->Execute("BEGIN INSERT INTO ledger VALUES (5); END;"); }), 1456);
  EXPECT_EQ(OraErrorCode([&] { reader->Execute("SET TRANSACTION READ ONLY"); }), 1453);
  reader->Execute("COMMIT");
  EXPECT_EQ(CountOf(*reader, "SELECT count(*) FROM ledger"), 2);
  reader->Execute("INSERT INTO ledger VALUES (3)");
  reader->Execute("ROLLBACK");
  Session::Call writerCall(*writer);
  writer->Execute("DELETE FROM ledger WHERE id = 2");
  writer->Execute("COMMIT");
}

TEST_F(TransactionStatements, SetTransactionComesFirstOrIsRefused) {
  struct Case {
    const char* before;  // run first; empty for nothing
    const char* statement;
    int code;
  };
  const Case cases[] = {
      {"", "SET TRANSACTION READ WRITE", 0},
      {"", "SET TRANSACTION ISOLATION LEVEL READ COMMITTED NAME 'batch'", 0},
      {"", "SET TRANSACTION NAME 'only a name'", 0},
      {"INSERT INTO ledger VALUES (9)", "SET TRANSACTION READ ONLY", 1453},
      {"SET TRANSACTION READ WRITE", "SET TRANSACTION READ WRITE", 1453},
      {"SELECT count(*) FROM ledger", "SET TRANSACTION READ ONLY", 0},
      {"", "SET TRANSACTION USE ROLLBACK SEGMENT rbs1", 1534},
      {"", "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", 3001},
  };
  auto session = LogonSystem(target_);
  Session::Call call(*session);
  for (const Case& c : cases) {
    if (*c.before) session->Execute(c.before);
    EXPECT_EQ(OraErrorCode([&] { session->Execute(c.statement); }), c.code) << c.before << " / " << c.statement;
    session->Execute("ROLLBACK");
  }
  // A rolled-back read-write transaction leaves none behind: the next one may be set again.
  session->Execute("SET TRANSACTION READ WRITE");
  session->Execute("INSERT INTO ledger VALUES (9)");
  session->Execute("ROLLBACK");
  EXPECT_EQ(CountOf(*session, "SELECT count(*) FROM ledger"), 1);
}

TEST_F(TransactionStatements, LockTableHoldsOffOtherWritersUntilTheTransactionEnds) {
  auto holder = LogonSystem(target_);
  auto waiter = LogonSystem(target_, 50);
  {
    Session::Call call(*holder);
    holder->Execute("LOCK TABLE ledger IN EXCLUSIVE MODE NOWAIT");
    EXPECT_TRUE(holder->InTransaction());
  }
  {
    Session::Call call(*waiter);
    EXPECT_EQ(OraErrorCode([&] { waiter->Execute("INSERT INTO ledger VALUES (20)"); }), 30006);
  }
  {
    Session::Call call(*holder);
    holder->Execute("ROLLBACK");
  }
  Session::Call call(*waiter);
  EXPECT_EQ(OraErrorCode([&] { waiter->Execute("INSERT INTO ledger VALUES (20)"); }), 0);
  waiter->Execute("ROLLBACK");
}

TEST_F(TransactionStatements, LockTableNeedsTheTableAndAPrivilegeOnIt) {
  auto clerk = Clerk();
  Session::Call call(*clerk);
  EXPECT_EQ(OraErrorCode([&] { clerk->Execute("LOCK TABLE nosuch IN SHARE MODE"); }), 942);
  EXPECT_EQ(OraErrorCode([&] { clerk->Execute("LOCK TABLE system.ledger IN ROW SHARE MODE"); }), 942);
  EXPECT_FALSE(clerk->InTransaction());
  clerk->Execute("CREATE TABLE own_rows(a NUMBER)");
  EXPECT_EQ(OraErrorCode([&] { clerk->Execute("LOCK TABLE own_rows IN SHARE ROW EXCLUSIVE MODE"); }), 0);
  EXPECT_TRUE(clerk->InTransaction());
  clerk->Execute("ROLLBACK");
  {
    auto system = LogonSystem(target_);
    Session::Call systemCall(*system);
    system->Execute("GRANT SELECT ON ledger TO clerk");
  }
  EXPECT_EQ(OraErrorCode([&] { clerk->Execute("LOCK TABLE system.ledger IN ROW SHARE MODE"); }), 0);
  clerk->Execute("ROLLBACK");
}

TEST_F(TransactionStatements, CreateRoleNeedsThePrivilegeAndAFreeName) {
  auto system = LogonSystem(target_);
  {
    Session::Call call(*system);
    system->Execute("CREATE ROLE auditors");
    EXPECT_EQ(OraErrorCode([&] { system->Execute("CREATE ROLE auditors"); }), 1921);
    EXPECT_EQ(OraErrorCode([&] { system->Execute("CREATE ROLE clerk"); }), 1921);
    EXPECT_EQ(OraErrorCode([&] { system->Execute("CREATE ROLE keyed IDENTIFIED BY Secret1"); }), 3001);
    system->Execute("GRANT CREATE SESSION TO auditors");
    system->Execute("GRANT auditors TO clerk");
    EXPECT_EQ(CountOf(*system, "SELECT count(*) FROM dba_roles WHERE role = 'AUDITORS'"), 1);
  }
  auto clerk = Clerk();
  Session::Call call(*clerk);
  EXPECT_EQ(OraErrorCode([&] { clerk->Execute("CREATE ROLE clerks_own"); }), 1031);
  EXPECT_EQ(CountOf(*clerk, "SELECT count(*) FROM user_role_privs WHERE granted_role = 'AUDITORS'"), 1);
}

}  // namespace transaction_statements
