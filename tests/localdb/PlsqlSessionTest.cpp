// What PL/SQL keeps per session and what it does to the session's transaction: package state
// (initialised once, kept between calls, separate per session, readable and assignable through
// FindPackageVariable), COMMIT, ROLLBACK and savepoints inside blocks and stored procedures, and
// what a running block keeps other sessions from doing.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "localdb/engine/DbError.h"
#include "localdb/plsql/Runtime.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

class PlsqlSessionTest : public HrSessionTest {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("PLSQLSESSION");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    const char* setup[] = {
        "CREATE TABLE tx_t (n NUMBER)",
        "CREATE OR REPLACE PACKAGE st IS\n  counter NUMBER := 0;\n  FUNCTION next RETURN NUMBER;\nEND;",
        "CREATE OR REPLACE PACKAGE BODY st IS\n  inits NUMBER := 0;\n  FUNCTION next RETURN NUMBER IS\n  BEGIN\n"
        "    counter := counter + 1;\n    RETURN counter * 100 + inits;\n  END;\nBEGIN\n  inits := inits + 1;\nEND;",
        "CREATE OR REPLACE PROCEDURE add_and_commit(p NUMBER) IS\nBEGIN\n  INSERT INTO tx_t VALUES (p);\n  COMMIT;\nEND;",
    };
    for (const char* sql : setup) hr->Execute(sql);
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  static std::string Outcome(Session& session, const std::string& sql) {
    try {
      session.Execute(sql);
    } catch (const ServerError& e) {
      return e.what();
    }
    return "ok";
  }
  std::string Outcome(const std::string& sql) { return Outcome(*session_, sql); }
  static std::string Next(Session& session) {
    BindValues binds{{"R", Value::Null()}};
    auto statement = session.Prepare("BEGIN :r := st.next; END;");
    session.Run(*statement, binds);
    return Cell(statement->OutBinds()->at("R"));
  }
  std::string Rows(Session& session) { return RowsOf(session, "SELECT n FROM tx_t ORDER BY n"); }

  static ConnectTarget target_;
};

ConnectTarget PlsqlSessionTest::target_;

TEST_F(PlsqlSessionTest, PackageStateLivesInItsSession) {
  auto other = LogonHr(target_);
  Session::Call call(*other);
  EXPECT_EQ(Next(*session_), "101");
  EXPECT_EQ(Next(*session_), "201");
  EXPECT_EQ(RowsOf(*session_, "SELECT st.next() FROM dual"), "301");
  session_->Commit();  // the database has one writer at a time
  EXPECT_EQ(Next(*other), "101");
  other->Commit();
  EXPECT_EQ(Outcome("BEGIN st.counter := 10; END;"), "ok");
  EXPECT_EQ(Next(*session_), "1101");

  // The debugger's view of the same state.
  plsql::Variable* counter = plsql::FindPackageVariable(*session_, "HR", "ST", "COUNTER");
  plsql::Variable* inits = plsql::FindPackageVariable(*session_, "HR", "ST", "INITS");
  ASSERT_TRUE(counter && inits);
  EXPECT_EQ(Cell(counter->value.ToValue()), "11");
  EXPECT_EQ(Cell(inits->value.ToValue()), "1");
  counter->value = plsql::Datum::Int(50);
  EXPECT_EQ(Next(*session_), "5101");
  EXPECT_EQ(plsql::FindPackageVariable(*session_, "HR", "ST", "NO_SUCH"), nullptr);
  EXPECT_EQ(plsql::FindPackageVariable(*session_, "HR", "NO_PACKAGE", "COUNTER"), nullptr);

  // Replacing the body discards the state: ORA-04068 once, then a fresh start.
  session_->Commit();
  other->Commit();
  ASSERT_EQ(Outcome(*other,
                    "CREATE OR REPLACE PACKAGE BODY st IS\n  inits NUMBER := 0;\n  FUNCTION next RETURN NUMBER IS\n"
                    "  BEGIN\n    counter := counter + 2;\n    RETURN counter * 100 + inits;\n  END;\nBEGIN\n"
                    "  inits := inits + 1;\nEND;"),
            "ok");
  EXPECT_EQ(Outcome("BEGIN\n  IF st.next > 0 THEN NULL; END IF;\nEND;").substr(0, 56),
            "ORA-04068: existing state of packages has been discarded");
  EXPECT_EQ(plsql::FindPackageVariable(*session_, "HR", "ST", "COUNTER"), nullptr);
  EXPECT_EQ(Next(*session_), "201");
}

TEST_F(PlsqlSessionTest, TransactionControlInsideBlocks) {
  auto other = LogonHr(target_);
  Session::Call call(*other);
  ASSERT_EQ(Rows(*other), "");  // its first statement sets the session up, which writes
  ASSERT_EQ(Outcome("DELETE FROM tx_t"), "ok");
  session_->Commit();
  struct Case {
    const char* statement;
    const char* outcome;    // its start
    const char* rows;       // as the session sees them
    const char* committed;  // as another session sees them
  };
  const Case cases[] = {
      {"INSERT INTO tx_t VALUES (1)", "ok", "1", ""},
      // ROLLBACK in a block undoes the whole transaction, not only the block's part.
      {"BEGIN\n  INSERT INTO tx_t VALUES (2);\n  ROLLBACK;\n  INSERT INTO tx_t VALUES (3);\nEND;", "ok", "3", ""},
      // Work committed inside stays; the failing block's later work goes.
      {"BEGIN\n  INSERT INTO tx_t VALUES (4);\n  COMMIT;\n  INSERT INTO tx_t VALUES (5);\n"
       "  RAISE_APPLICATION_ERROR(-20001, 'late');\nEND;",
       "ORA-20001: late", "3;4", "3;4"},
      {"BEGIN\n  INSERT INTO tx_t VALUES (6);\n  SAVEPOINT s;\n  INSERT INTO tx_t VALUES (7);\n  ROLLBACK TO s;\n"
       "  INSERT INTO tx_t VALUES (8);\nEND;",
       "ok", "3;4;6;8", "3;4"},
      // An error leaving a call undoes that call's work only.
      {"BEGIN\n  INSERT INTO tx_t VALUES (9);\n  UPDATE tx_t SET n = 1 / 0;\nEND;", "ORA-01476", "3;4;6;8", "3;4"},
      {"BEGIN\n  add_and_commit(10);\nEND;", "ok", "3;4;6;8;10", "3;4;6;8;10"},
      {"SAVEPOINT before_block", "ok", "3;4;6;8;10", "3;4;6;8;10"},
      {"INSERT INTO tx_t VALUES (11)", "ok", "3;4;6;8;10;11", "3;4;6;8;10"},
      {"BEGIN\n  INSERT INTO tx_t VALUES (12);\n  ROLLBACK TO before_block;\n  INSERT INTO tx_t VALUES (13);\n"
       "  RAISE NO_DATA_FOUND;\nEND;",
       "ORA-01403", "3;4;6;8;10", "3;4;6;8;10"},
      {"ROLLBACK TO before_block", "ok", "3;4;6;8;10", "3;4;6;8;10"},
      // A statement failing on its second row inside a block undoes its first row, not the
      // block's earlier statements.
      {"BEGIN\n  INSERT INTO tx_t VALUES (20);\n  INSERT INTO tx_t VALUES (21);\n  BEGIN\n"
       "    UPDATE tx_t SET n = 100 / (n - 21) WHERE n >= 20;\n  EXCEPTION WHEN ZERO_DIVIDE THEN NULL;\n  END;\nEND;",
       "ok", "3;4;6;8;10;20;21", "3;4;6;8;10"},
      // The same failure of a client's statement undoes its own first row only.
      {"UPDATE tx_t SET n = 100 / (n - 21) WHERE n >= 20", "ORA-01476", "3;4;6;8;10;20;21", "3;4;6;8;10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const std::string outcome = Outcome(c.statement);
    EXPECT_EQ(outcome.rfind(c.outcome, 0), 0u) << outcome;
    EXPECT_EQ(Rows(*session_), c.rows);
    EXPECT_EQ(Rows(*other), c.committed);
  }
  session_->Rollback();
  ASSERT_EQ(Outcome("DELETE FROM tx_t"), "ok");
  session_->Commit();
}

// A block begun without a transaction opens one only by changing something; COMMIT and ROLLBACK
// inside end it, and the transaction id changes with each new one.
TEST_F(PlsqlSessionTest, BlocksOpenTransactionsOnlyByChanging) {
  session_->Rollback();
  ASSERT_EQ(Outcome("DELETE FROM tx_t"), "ok");
  session_->Commit();
  struct Case {
    const char* block;
    const char* outcome;  // its start
    bool open;            // a transaction is open after it
    const char* rows;
  };
  const Case cases[] = {
      {"BEGIN\n  COMMIT;\nEND;", "ok", false, ""},
      {"BEGIN\n  INSERT INTO tx_t VALUES (1);\n  COMMIT;\nEND;", "ok", false, "1"},
      {"BEGIN\n  INSERT INTO tx_t VALUES (2);\n  ROLLBACK;\nEND;", "ok", false, "1"},
      {"BEGIN\n  INSERT INTO tx_t VALUES (3);\n  COMMIT;\n  RAISE_APPLICATION_ERROR(-20002, 'after');\nEND;",
       "ORA-20002", false, "1;3"},
      {"BEGIN\n  COMMIT;\n  INSERT INTO tx_t VALUES (4);\n  RAISE NO_DATA_FOUND;\nEND;", "ORA-01403", true, "1;3"},
      // Single-row inserts run without a savepoint of their own; the block's still undoes them.
      {"BEGIN\n  COMMIT;\n  BEGIN\n    INSERT INTO tx_t VALUES (1 / 0);\n  EXCEPTION\n"
       "    WHEN ZERO_DIVIDE THEN INSERT INTO tx_t VALUES (8);\n  END;\n  RAISE NO_DATA_FOUND;\nEND;",
       "ORA-01403", true, "1;3"},
      {"BEGIN\n  INSERT INTO tx_t VALUES (5);\nEND;", "ok", true, "1;3;5"},
      {"BEGIN\n  ROLLBACK;\n  INSERT INTO tx_t VALUES (7);\nEND;", "ok", true, "1;3;7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    session_->Rollback();
    const std::string outcome = Outcome(c.block);
    EXPECT_EQ(outcome.rfind(c.outcome, 0), 0u) << outcome;
    EXPECT_EQ(session_->InTransaction(), c.open);
    EXPECT_EQ(session_->TransactionId().empty(), !c.open);
    EXPECT_EQ(Rows(*session_), c.rows);
  }
  session_->Rollback();
  BindValues ids{{"A", Value::Null()}, {"B", Value::Null()}, {"C", Value::Null()}, {"D", Value::Null()}};
  auto statement = session_->Prepare(
      "BEGIN\n  :a := dbms_transaction.local_transaction_id;\n  INSERT INTO tx_t VALUES (6);\n"
      "  :b := dbms_transaction.local_transaction_id;\n  COMMIT;\n  :c := dbms_transaction.local_transaction_id;\n"
      "  DELETE FROM tx_t WHERE n = 6;\n  :d := dbms_transaction.local_transaction_id;\nEND;");
  session_->Run(*statement, ids);
  const BindValues& out = *statement->OutBinds();
  EXPECT_TRUE(out.at("A").IsNull());
  EXPECT_TRUE(out.at("C").IsNull());
  ASSERT_FALSE(out.at("B").IsNull());
  ASSERT_FALSE(out.at("D").IsNull());
  EXPECT_NE(Cell(out.at("B")), Cell(out.at("D")));
  EXPECT_EQ(session_->TransactionId(), Cell(out.at("D")));
  EXPECT_EQ(Rows(*session_), "1;3");
  session_->Rollback();
  ASSERT_EQ(Outcome("DELETE FROM tx_t"), "ok");
  session_->Commit();
}

// Runs other sessions' statements while a block of the hooked session stands before a line, as a
// debugger's session does while its target waits there.
class LineActions : public plsql::LineHook {
public:
  void BeforeLine(plsql::CallStack& stack) override {
    auto it = actions_.find(stack.back().line);
    if (it != actions_.end()) it->second();
  }
  std::map<std::uint32_t, std::function<void()>> actions_;
};

// A block takes SQLite's write lock at its first change, not before: while it stands still having
// only read, another session reads and writes; once it has changed something, others still read
// but wait for it to write. Another session's commit between the block's reads and its first
// change does not keep the block from changing.
TEST_F(PlsqlSessionTest, RunningBlockLocksOthersOutOnlyOnceItChanges) {
  session_->Rollback();
  ASSERT_EQ(Outcome("DELETE FROM tx_t"), "ok");
  session_->Commit();
  SessionOptions quick = CompilerOptions();
  quick.lockTimeoutMs = 50;
  auto other = Logon(target_, "hr", "Hr_test_1", ConnectMode::Normal, quick);
  Session::Call otherCall(*other);
  struct Case {
    const char* block;     // before line 4 is where the other session acts
    const char* otherSql;  // what the other session runs there, then commits
    const char* outcome;   // the start of the other session's outcome
    const char* rows;      // tx_t after the block, committed
  };
  const Case cases[] = {
      {"DECLARE n NUMBER;\nBEGIN\n  SELECT count(*) INTO n FROM tx_t;\n  NULL;\nEND;",
       "BEGIN\n  INSERT INTO tx_t VALUES (1);\nEND;", "ok", "1"},
      {"DECLARE n NUMBER;\nBEGIN\n  n := 0;\n  NULL;\nEND;", "INSERT INTO tx_t VALUES (2)", "ok", "1;2"},
      {"DECLARE n NUMBER;\nBEGIN\n  INSERT INTO tx_t VALUES (3);\n  NULL;\nEND;",
       "DECLARE n NUMBER;\nBEGIN\n  SELECT count(*) INTO n FROM all_objects WHERE object_name = 'ST';\nEND;", "ok",
       "1;2;3"},
      {"DECLARE n NUMBER;\nBEGIN\n  INSERT INTO tx_t VALUES (4);\n  NULL;\nEND;",
       "BEGIN\n  INSERT INTO tx_t VALUES (5);\nEND;", "ORA-30006", "1;2;3;4"},
      {"DECLARE n NUMBER;\nBEGIN\n  SELECT count(*) INTO n FROM tx_t;\n  INSERT INTO tx_t VALUES (n * 10);\nEND;",
       "INSERT INTO tx_t VALUES (6)", "ok", "1;2;3;4;6;40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    std::string outcome = "not run";
    LineActions hook;
    hook.actions_[4] = [&] {
      outcome = Outcome(*other, c.otherSql);
      other->Commit();
    };
    session_->SetDebugHook(&hook);
    const std::string own = Outcome(c.block);
    session_->SetDebugHook(nullptr);
    EXPECT_EQ(own, "ok");
    EXPECT_EQ(outcome.rfind(c.outcome, 0), 0u) << outcome;
    session_->Commit();
    EXPECT_EQ(RowsOf(*other, "SELECT n FROM tx_t ORDER BY n"), c.rows);
  }
  ASSERT_EQ(Outcome("DELETE FROM tx_t"), "ok");
  session_->Commit();
}

}  // namespace
