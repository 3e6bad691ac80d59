// The script component against the built-in server: positions, replaced and omitted
// statements, failures handed over by the caller, error actions, and the session's transaction at
// disconnect; a non-blocking statement delivers its completion through the event loop.
#include "dataaccess/Errors.h"
#include "dataaccess/Query.h"
#include "dataaccess/Script.h"
#include "dataaccess/SqlStatement.h"
#include "tests/dataaccess/LocaldbServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

// Scripts and a non-blocking statement run on a session that is opened anew for each test, with an
// empty sc_log table whose row count shows which inserts ran. For each statement, a script calls
// beforeExecute, which may rewrite the text, omit the statement or hand over a failure. Failures
// then go to onError, whose action decides whether the script goes on, stops or throws. The
// library is loaded once for the suite and released after the last test's session is gone.
class ScriptTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { datest::useLocaldbLibrary(); }
  static void TearDownTestSuite() { datest::releaseLibrary(); }
  void SetUp() override {
    session = datest::connectApp();
    datest::dropTable(*session, QStringLiteral("sc_log"));
    datest::exec(*session, QStringLiteral("CREATE TABLE sc_log (n NUMBER(9))"));
    // With the setup committed, a rollback during a test can undo only that test's own inserts.
    session->commit();
  }
  // The count is read through the session under test, so it includes rows that are not yet
  // committed.
  int logCount() {
    Query query(session.get());
    query.setText(QStringLiteral("SELECT COUNT(*) AS c FROM sc_log"));
    query.open();
    return int(query.fieldByName(QStringLiteral("C")).asInteger());
  }
  std::unique_ptr<Session> session;
};

TEST_F(ScriptTest, ErrorOffsetIsTheFirstCharacterOfTheExecutedSuffix) {
  Script script(session.get());
  // With this prefix the PROMPT line belongs to the second insert, so the script has three
  // statements rather than four.
  script.sqlplusPrefixes = {QStringLiteral("PROMPT ")};
  const QString text = QStringLiteral(
      "INSERT INTO sc_log VALUES (1);\nPROMPT x\nINSERT INTO nosuch VALUES (2);\n"
      "INSERT INTO sc_log VALUES (3);");
  script.setText(text);
  QList<int> ends;
  script.beforeExecute = [&](Script& s, QString& sql, bool&, std::exception_ptr&) {
    ends << s.endPosition();
    // Only the text after the first line break is executed. Here that drops the nine characters of
    // "PROMPT x" and its line break: the statement starts at 31, and the error offset has to be
    // 40, where the INSERT begins in the full script.
    if (sql.startsWith(QLatin1String("PROMPT"))) sql = sql.mid(sql.indexOf(QLatin1Char('\n')) + 1);
  };
  int errors = 0;
  script.onError = [&](Script& s, const std::exception&, const QString& sql, ErrorAction& action) {
    ++errors;
    EXPECT_EQ(s.errorOffset(), text.indexOf(QLatin1String("INSERT INTO nosuch")));
    EXPECT_EQ(sql, QStringLiteral("INSERT INTO nosuch VALUES (2)"));
    // The action arrives preset to Exception, so a handler that leaves it alone lets the error be
    // thrown. Continue lets the third insert run, which is why two rows are counted at the end.
    EXPECT_EQ(action, ErrorAction::Exception);
    action = ErrorAction::Continue;
  };
  script.execute();
  EXPECT_EQ(errors, 1);
  ASSERT_EQ(ends.size(), 3);
  EXPECT_EQ(ends[0], text.indexOf(QLatin1Char(';')) - 1);
  EXPECT_EQ(logCount(), 2);
}

TEST_F(ScriptTest, ActionsAndHandedOverFailures) {
  const QString text = QStringLiteral("INSERT INTO nosuch VALUES (1);\nINSERT INTO sc_log VALUES (2);");
  {
    Script script(session.get());
    script.setText(text);
    EXPECT_THROW(script.execute(), OraError);  // no handler: the first error is raised
  }
  {
    Script script(session.get());
    script.setText(text);
    script.onError = [](Script&, const std::exception&, const QString&, ErrorAction& action) {
      action = ErrorAction::Abort;
    };
    EXPECT_NO_THROW(script.execute());
    // Abort ends the script quietly. Both runs used this session, so a count of zero also shows
    // that the throwing run above never reached its second statement.
    EXPECT_EQ(logCount(), 0);
  }
  {
    // The caller ran the second statement itself and failed: it is reported, not run again.
    Script script(session.get());
    script.setText(QStringLiteral("INSERT INTO sc_log VALUES (1);\nINSERT INTO sc_log VALUES (2);"));
    int runs = 0;
    script.beforeExecute = [&](Script&, QString& sql, bool&, std::exception_ptr& failure) {
      // Setting the failure pointer tells the script that this statement has already been run,
      // with this result.
      if (sql.contains(QLatin1String("(2)")))
        failure = std::make_exception_ptr(DataAccessError(QStringLiteral("mine")));
      ++runs;
    };
    QString reported;
    script.onError = [&](Script&, const std::exception& e, const QString&, ErrorAction& action) {
      reported = QString::fromUtf8(e.what());
      action = ErrorAction::Continue;
    };
    script.execute();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(reported, QStringLiteral("mine"));
    // Only the first insert left a row; had the script run the second one as well, the count would
    // be 2.
    EXPECT_EQ(logCount(), 1);
  }
}

TEST_F(ScriptTest, OmittedStatementsNeedNoSession) {
  // Without a session nothing could be executed, so the test passes only if omit is obeyed before
  // a session is needed.
  Script script;
  script.setText(QStringLiteral("select 1 from dual;\nselect 2 from dual"));
  QList<int> starts;
  script.beforeExecute = [&](Script& s, QString&, bool& omit, std::exception_ptr&) {
    starts << s.statementStart();
    omit = true;
  };
  script.execute();
  // The first statement has 18 characters; the semicolon at 18 and the line break at 19 put the
  // next start at 20.
  EXPECT_EQ(starts, (QList<int>{0, 20}));
}

TEST_F(ScriptTest, DisconnectRollsBackOpenWork) {
  datest::exec(*session, QStringLiteral("INSERT INTO sc_log VALUES (1)"));
  session->disconnect();
  session->connect();
  // The table is still there because SetUp committed it; only the uncommitted row is gone.
  EXPECT_EQ(logCount(), 0);
}

TEST_F(ScriptTest, NonBlockingStatementPostsItsCompletion) {
  SqlStatement statement(session.get());
  statement.nonBlocking = true;
  statement.setText(QStringLiteral("INSERT INTO sc_log VALUES (7)"));
  QEventLoop loop;
  QList<bool> results;
  statement.afterExecute = [&](SqlStatement&, bool success) {
    results << success;
    // quit() acts only on a running loop. A completion delivered inside execute() would be lost to
    // it, and loop.exec() would then wait forever.
    loop.quit();
  };
  statement.execute();
  EXPECT_TRUE(results.isEmpty());  // never called from inside execute()
  loop.exec();
  EXPECT_EQ(results, QList<bool>{true});
  EXPECT_EQ(statement.rowsProcessed(), 1);
  statement.setText(QStringLiteral("INSERT INTO nosuch VALUES (7)"));
  // The same statement, handler and loop serve a second run. Its failure is not thrown here but
  // arrives as success == false, with the exception kept in lastError().
  statement.execute();
  loop.exec();
  EXPECT_EQ(results, (QList<bool>{true, false}));
  EXPECT_THROW(std::rethrow_exception(statement.lastError()), OraError);
  EXPECT_FALSE(session->isBusy());
}

}  // namespace
