// Several processes on one database: committed rows survive a killed process, a writer blocked
// by another process's transaction is told so when its wait ends, and a create killed half-way
// never blocks its service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QProcess>

#include "localdb/engine/DbError.h"
#include "localdb/storage/Catalog.h"
#include "tests/localdb/LocalDbFixture.h"
#include "tests/support/TestEnvironment.h"

using namespace localdb;
using namespace localdbtest;

namespace {

QString HelperPath() { return QString::fromLocal8Bit(qgetenv("BM_TEST_HELPER")); }

int64_t Count(Session& session, const std::string& query) {
  Session::Call call(session);
  ExecuteResult result = session.Execute(query);
  std::vector<Value> row;
  EXPECT_TRUE(result.cursor->Next(row));
  return row.at(0).AsInteger();
}

// The next complete line of the helper's output; empty when it ended first.
QString ReadLine(QProcess& process) {
  while (!process.canReadLine())
    if (!process.waitForReadyRead(30000)) return {};
  return QString::fromUtf8(process.readLine()).trimmed();
}

TEST(Processes, EveryRowReportedCommittedSurvivesAKill) {
  const ConnectTarget target = EnsureDatabase("DURABLE");
  RunAsSystem(target, "CREATE TABLE log(id INTEGER)");
  QProcess writer;
  writer.start(HelperPath(), {"commit-loop", "DURABLE"});
  ASSERT_TRUE(writer.waitForStarted());
  int64_t lastReported = 0;
  while (lastReported < 150) {
    const QString line = ReadLine(writer);
    ASSERT_FALSE(line.isEmpty()) << writer.readAllStandardError().toStdString();
    lastReported = line.toLongLong();
  }
  writer.kill();  // SIGKILL: no clean-up of any kind in the writer
  ASSERT_TRUE(writer.waitForFinished());
  // Lines that arrived after the last one read were committed too; read them as well.
  while (writer.canReadLine()) {
    const QString line = QString::fromUtf8(writer.readLine()).trimmed();
    if (!line.isEmpty()) lastReported = line.toLongLong();
  }
  auto session = LogonSystem(target);
  EXPECT_EQ(Count(*session, "SELECT count(*) FROM log WHERE id <= " + std::to_string(lastReported)), lastReported);
}

TEST(Processes, WriterBlockedByAnotherProcessIsToldWhyItsWaitEnded) {
  const ConnectTarget target = EnsureDatabase("LOCKING");
  RunAsSystem(target, "CREATE TABLE log(id INTEGER)");
  QProcess holder;
  holder.start(HelperPath(), {"hold-lock", "LOCKING"});
  ASSERT_TRUE(holder.waitForStarted());
  ASSERT_EQ(ReadLine(holder), "locked") << holder.readAllStandardError().toStdString();
  auto session = LogonSystem(target, 100);
  {
    Session::Call call(*session);
    try {
      session->Execute("INSERT INTO log VALUES (1)");
      ADD_FAILURE() << "the insert did not wait for the other process";
    } catch (const ServerError& e) {
      EXPECT_EQ(std::string(e.what()),
                "ORA-30006: resource busy; acquire with WAIT timeout expired\n"
                "another session holds an open transaction on this database");
    }
  }
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished());
  EXPECT_EQ(holder.exitCode(), 0);
  Session::Call call(*session);
  EXPECT_NO_THROW(session->Execute("INSERT INTO log VALUES (1)"));
  session->Commit();
}

TEST(Processes, ACreateKilledHalfWayIsFinishedByTheNextCreate) {
  const ConnectTarget target{"HALFMADE", ServiceFile(DatabaseFolder(), "HALFMADE")};
  auto create = [&] { CreateDatabase(target.file, target.service, kSysPassword, kSystemPassword); };
  QProcess creator;
  creator.start(HelperPath(), {"half-create", QString::fromStdString(target.file.string())});
  ASSERT_TRUE(creator.waitForStarted());
  ASSERT_EQ(ReadLine(creator), "creating") << creator.readAllStandardError().toStdString();
  // A create still running is left alone.
  EXPECT_EQ(OraErrorCode(create), 1034);
  creator.kill();
  ASSERT_TRUE(creator.waitForFinished());
  EXPECT_EQ(OraErrorCode([&] { LogonSystem(target); }), 1034);
  ASSERT_EQ(OraErrorCode(create), 0);
  {
    auto session = LogonSystem(target);
    Session::Call call(*session);
    EXPECT_EQ(CountOf(*session, "SELECT count(*) FROM ldb_users WHERE username = 'SYSTEM'"), 1);
    session->Execute("CREATE TABLE made(n INTEGER)");
  }
  // A database that was made is never made again.
  EXPECT_EQ(OraErrorCode(create), 1034);
  {
    auto session = LogonSystem(target);
    Session::Call call(*session);
    EXPECT_EQ(CountOf(*session, "SELECT count(*) FROM made"), 0);
  }
  // Killed before SQLite wrote anything: the file is empty.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(target.file.string() + suffix);
  std::ofstream(target.file).close();
  ASSERT_EQ(OraErrorCode(create), 0);
  auto session = LogonSystem(target);
  Session::Call call(*session);
  EXPECT_EQ(CountOf(*session, "SELECT count(*) FROM ldb_users WHERE username = 'SYSTEM'"), 1);
}

}  // namespace
