// Queries run on the session's worker against the built-in server: the break, errors raised in the
// call that started the run after afterExecute(false), stale completions, and other threads'
// calls waiting their turn.
#include "dataaccess/Errors.h"
#include "dataaccess/Query.h"
#include "tests/dataaccess/LocaldbServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>
#include <thread>

using namespace dataaccess;

namespace {

constexpr int BigRows = 8192;
// Tens of millions of joined rows: runs for seconds unless broken.
const QString SlowQuery = QStringLiteral("SELECT COUNT(*), SUM(a.id - b.id) FROM qr_big a, qr_big b");

class QueryRunTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    datest::useLocaldbLibrary();
    auto session = datest::connectApp();
    datest::dropTable(*session, QStringLiteral("qr_big"));
    datest::exec(*session, QStringLiteral("CREATE TABLE qr_big (id NUMBER(9))"));
    datest::exec(*session, QStringLiteral("INSERT INTO qr_big VALUES (1)"));
    for (int rows = 1; rows < BigRows; rows *= 2)
      datest::exec(*session, QStringLiteral("INSERT INTO qr_big SELECT id + %1 FROM qr_big").arg(rows));
    session->commit();
  }
  static void TearDownTestSuite() { datest::releaseLibrary(); }
  void SetUp() override { session = datest::connectApp(); }

  int bigCount() {
    Query count(session.get());
    count.setText(QStringLiteral("SELECT COUNT(*) FROM qr_big"));
    count.open();
    return count.field(0).asInteger();
  }

  std::unique_ptr<Session> session;
};

int oraCode(const std::function<void()>& call) {
  try {
    call();
  } catch (const OraError& e) {
    return e.code();
  }
  return 0;
}

TEST_F(QueryRunTest, BreakFromTheOwnerThreadEndsTheOpenWith1013AndTheSessionGoesOn) {
  Query query(session.get());
  query.nonBlocking = true;
  query.setText(SlowQuery);
  QStringList events;
  query.afterOpen = [&](DataSet& ds) {
    events << QStringLiteral("afterOpen");
    EXPECT_EQ(ds.state(), DataSetState::Executing);
    EXPECT_TRUE(query.isExecuting());
    EXPECT_TRUE(session->isBusy());
    query.breakExec();
    EXPECT_FALSE(query.isExecuting());
  };
  query.afterExecute = [&](Query&, bool success) { events << QStringLiteral("afterExecute %1").arg(success); };
  EXPECT_EQ(oraCode([&] { query.open(); }), 1013);
  EXPECT_EQ(events, (QStringList{QStringLiteral("afterOpen"), QStringLiteral("afterExecute 0")}));
  EXPECT_FALSE(query.isActive());
  EXPECT_FALSE(session->isBusy());
  QCoreApplication::processEvents();
  EXPECT_EQ(events.size(), 2);  // the posted completion is not delivered a second time

  EXPECT_EQ(bigCount(), BigRows);
  query.nonBlocking = false;
  query.afterOpen = nullptr;
  query.setText(QStringLiteral("SELECT MAX(id) FROM qr_big"));
  query.open();
  EXPECT_EQ(query.field(0).asInteger(), BigRows);
}

TEST_F(QueryRunTest, RunEndingInsideTheOwnersLoopGivesRowsOrRaisesAfterItsEvent) {
  struct Case {
    QString sql;
    int code;
  };
  for (const Case& c : {Case{QStringLiteral("SELECT id FROM qr_big WHERE id <= 3 ORDER BY id"), 0},
                        Case{QStringLiteral("SELECT 1/0 FROM dual"), 1476}}) {
    SCOPED_TRACE(c.sql.toStdString());
    Query query(session.get());
    query.nonBlocking = true;
    query.fetchRows = 2;
    query.setText(c.sql);
    QEventLoop box;
    QList<bool> results;
    query.afterOpen = [&](DataSet&) { box.exec(); };
    query.afterExecute = [&](Query&, bool success) {
      results << success;
      box.quit();
    };
    EXPECT_EQ(oraCode([&] { query.open(); }), c.code);
    QCoreApplication::processEvents();
    EXPECT_EQ(results, QList<bool>{c.code == 0});
    EXPECT_EQ(query.isActive(), c.code == 0);
    if (c.code != 0) {
      ASSERT_TRUE(query.lastError());
      continue;
    }
    EXPECT_EQ(query.state(), DataSetState::Browse);
    EXPECT_EQ(query.field(0).asInteger(), 1);
    query.last();
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.field(0).asInteger(), 3);
  }
}

TEST_F(QueryRunTest, FailureAfterOpenReturnedGoesToTheEventAndTheAsyncHook) {
  Query query(session.get());
  query.nonBlocking = true;
  query.setText(SlowQuery);
  QList<int> hookCodes;
  session->asyncErrorHook = [&](const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const OraError& e) {
      hookCodes << e.code();
    }
  };
  QEventLoop loop;
  QList<bool> results;
  query.afterExecute = [&](Query&, bool success) {
    results << success;
    loop.quit();
  };
  query.open();
  EXPECT_EQ(query.state(), DataSetState::Executing);
  query.breakExec();
  if (results.isEmpty()) loop.exec();
  EXPECT_EQ(results, QList<bool>{false});
  EXPECT_EQ(hookCodes, QList<int>{1013});
  EXPECT_FALSE(query.isActive());
}

TEST_F(QueryRunTest, ReopenDropsThePreviousRunsCompletion) {
  Query query(session.get());
  query.nonBlocking = true;
  query.setText(SlowQuery);
  QList<bool> results;
  query.afterExecute = [&](Query&, bool success) { results << success; };
  query.open();
  query.close();  // breaks and waits; its completion is already posted
  query.nonBlocking = false;
  query.setText(QStringLiteral("SELECT COUNT(*) FROM qr_big"));
  query.open();
  QCoreApplication::processEvents();
  EXPECT_EQ(results, QList<bool>{true});
  EXPECT_EQ(query.field(0).asInteger(), BigRows);
}

TEST_F(QueryRunTest, ReadingRowsWhileExecutingWaitsForTheRun) {
  Query query(session.get());
  query.nonBlocking = true;
  query.setText(QStringLiteral("SELECT COUNT(*) FROM qr_big a, qr_big b WHERE a.id = b.id"));
  query.open();
  EXPECT_EQ(query.fieldByName(QStringLiteral("COUNT(*)")).asInteger(), BigRows);
  EXPECT_EQ(query.state(), DataSetState::Browse);
}

TEST_F(QueryRunTest, OtherThreadsCallsWaitTheirTurnAndAreNotBroken) {
  Query query(session.get());
  query.nonBlocking = true;
  query.setText(SlowQuery);
  int otherCount = 0;
  std::thread other;
  query.afterOpen = [&](DataSet&) {
    other = std::thread([&] {
      try {
        otherCount = bigCount();
      } catch (const std::exception&) {
        otherCount = -1;
      }
    });
    query.breakExec();
  };
  EXPECT_EQ(oraCode([&] { query.open(); }), 1013);
  other.join();
  EXPECT_EQ(otherCount, BigRows);
}

TEST_F(QueryRunTest, NonBlockingExecutePostsItsRowCount) {
  Query query(session.get());
  query.nonBlocking = true;
  query.setText(QStringLiteral("UPDATE qr_big SET id = id WHERE id <= 10"));
  QEventLoop loop;
  QList<bool> results;
  query.afterExecute = [&](Query&, bool success) {
    results << success;
    loop.quit();
  };
  query.execute();
  EXPECT_TRUE(results.isEmpty());
  loop.exec();
  EXPECT_EQ(results, QList<bool>{true});
  EXPECT_EQ(query.rowsProcessed(), 10);
  session->rollback();
}

}  // namespace
