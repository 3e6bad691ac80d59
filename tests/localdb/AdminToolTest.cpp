// The administration tool: creating a database, running scripts, the output of statements, and
// the minimal script splitting it uses until sqllang's splitter takes over.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <sstream>

#include <sys/stat.h>

#include "localdb/engine/DbError.h"
#include "localdb/compiler/OracleCompiler.h"
#include "platform/Registry.h"
#include "tests/localdb/LocalDbFixture.h"
#include "tests/support/TestEnvironment.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// Starts the localdb program as a separate process, as an administrator would, and checks its exit
// code, its two output streams and the files it leaves. Passwords go in as lines on standard
// input, while the command, service name and scripts are arguments. Most tests create a database,
// write a script to a temporary file and run it. Others interrupt a run, check file permissions or
// start several creates at once, and two of them also log on through the engine to examine the
// result.
struct ToolRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// Returns only when the program has ended, so a test that must act on a running tool uses QProcess
// directly. The checks are EXPECT because ASSERT needs a function that returns void.
ToolRun RunTool(const QStringList& arguments, const QByteArray& input) {
  QProcess process;
  process.start(testsupport::ProgramPath(QStringLiteral("localdb")), arguments);
  EXPECT_TRUE(process.waitForStarted());
  process.write(input);
  // Closing the channel gives the tool an end of input, so it cannot wait for a line that will
  // never come.
  process.closeWriteChannel();
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// Several tests share this folder, so each gives its database a different service name.
QString Folder() { return testsupport::TestRoot() + QStringLiteral("/tooldb"); }

TEST(AdminTool, CreateRefusesEmptyPasswordsThenCreatesAndRegisters) {
  // The first line is the password of SYS and the second that of SYSTEM, here empty. The file
  // check below shows that the refusal leaves no database behind.
  ToolRun refused = RunTool({"--dir", Folder(), "create", "shop"}, "secret\n\n");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains("must not be empty"));
  EXPECT_FALSE(QFile::exists(Folder() + "/SHOP.ldb"));

  ToolRun created = RunTool({"--dir", Folder(), "create", "shop"}, "Sys-pw1\nSystem-pw1\n");
  ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
  EXPECT_TRUE(QFile::exists(Folder() + "/SHOP.ldb"));
  // The service name is given in lower case but appears in upper case in both the file name and
  // the Tnsnames entry.
  QFile tnsnames(Folder() + "/network/admin/Tnsnames.ora");
  ASSERT_TRUE(tnsnames.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(tnsnames.readAll()).contains("SHOP = (DESCRIPTION="));

  // The create ran in another process, so these values are read back from the stored registry and
  // not from memory shared with the tool.
  platform::TRegistry registry(platform::KEY_READ);
  registry.SetRootKey(platform::TRootKey::LocalMachine);
  ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\ORACLE\\HOME0")));
  EXPECT_EQ(registry.ReadString("ORACLE_HOME_NAME"), "localdb");
  // Comparing as QDir compares the directories, so a difference in how the path is written does
  // not matter.
  EXPECT_EQ(QDir(registry.ReadString("TNS_ADMIN")), QDir(Folder() + "/network/admin"));
  EXPECT_TRUE(QFile::exists(registry.ReadString("ORACLE_HOME") + "/bin/liblocaldboci.so"));

  ToolRun again = RunTool({"--dir", Folder(), "create", "shop"}, "Sys-pw1\nSystem-pw1\n");
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_TRUE(again.err.startsWith("ORA-01034"));
}

TEST(AdminTool, RunsScriptsReportsOutcomesAndFailures) {
  RunTool({"--dir", Folder(), "create", "run1"}, "Sys-pw1\nSystem-pw1\n");
  const QString script = testsupport::TestRoot() + "/script.sql";
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Covers the forms the splitter must tell apart: REM, SET and PROMPT lines that end with the
  // line, a statement over two lines ended by a semicolon, and one ended by a slash on its own
  // line.
  file.write(
      "REM set-up\nSET ECHO OFF\nPROMPT creating\nCREATE USER clerk\n  IDENTIFIED BY \"Clerk-pw1\";\n"
      "GRANT CONNECT TO clerk;\n\nALTER SESSION SET NLS_LANGUAGE=American\n/\nCOMMIT;\n");
  file.close();
  ToolRun ok = RunTool({"--dir", Folder(), "run", "run1", "system", script}, "System-pw1\n");
  EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
  // REM and SET print nothing and PROMPT prints its text. Each statement adds an empty line, its
  // message and another empty line, hence the two empty lines between messages.
  EXPECT_EQ(ok.out, "creating\n\nUser created.\n\n\nGrant succeeded.\n\n\nSession altered.\n\n\nCommit complete.\n\n");

  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("GRANT CONNECT TO system;\nCOMMIT;\n");
  file.close();
  // Clerk was granted CONNECT without the admin option, so it cannot pass the role on.
  ToolRun failed = RunTool({"--dir", Folder(), "run", "run1", "clerk", script}, "Clerk-pw1\n");
  EXPECT_EQ(failed.exitCode, 1);
  // A failed statement is echoed with its error and the run goes on: COMMIT still executes, but
  // the exit code stays 1.
  EXPECT_EQ(failed.out,
            "GRANT CONNECT TO system\n*\nERROR at line 1:\nORA-01932: ADMIN option not granted for role 'CONNECT'\n\n\n"
            "\nCommit complete.\n\n");

  ToolRun denied = RunTool({"--dir", Folder(), "run", "run1", "clerk", script}, "wrong\n");
  EXPECT_EQ(denied.exitCode, 1);
  EXPECT_TRUE(denied.out.startsWith("ERROR:\nORA-01017")) << denied.out.toStdString();
}

TEST(AdminTool, RunsTheHrScriptsIntoANewSchema) {
  RunTool({"--dir", Folder(), "create", "hrdb"}, "Sys-pw1\nSystem-pw1\n");
  const QString setup = testsupport::TestRoot() + "/hr_user.sql";
  QFile file(setup);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("CREATE USER hr IDENTIFIED BY \"Hr-pw1\";\n");
  file.close();
  // BM_SOURCE_DIR must name the source tree; when it is unset the path begins at /tests and the
  // scripts are not found.
  const QString fixtures = QString::fromLocal8Bit(qgetenv("BM_SOURCE_DIR")) + "/tests/fixtures/hr/";
  // The set-up script comes first because the grants need the user to exist already.
  ToolRun user =
      RunTool({"--dir", Folder(), "run", "hrdb", "system", setup, fixtures + "hr_grants.sql"}, "System-pw1\n");
  ASSERT_EQ(user.exitCode, 0) << user.err.toStdString();
  ToolRun hr = RunTool({"--dir", Folder(), "run", "hrdb", "hr", fixtures + "hr_create.sql",
                        fixtures + "hr_populate.sql", fixtures + "hr_code.sql"},
                       "Hr-pw1\n");
  EXPECT_EQ(hr.exitCode, 0) << hr.err.toStdString();
  EXPECT_TRUE(hr.out.contains("Trigger altered.")) << hr.out.toStdString();
}

TEST(AdminTool, CtrlCBreaksTheRunningStatementAndRollsTheRunBack) {
  RunTool({"--dir", Folder(), "create", "brk"}, "Sys-pw1\nSystem-pw1\n");
  const QString script = testsupport::TestRoot() + "/endless.sql";
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // CREATE TABLE commits, so other sessions can see the table. The first row is not committed when
  // the loop starts, and the second row and the COMMIT stand behind a loop that never ends.
  file.write(
      "CREATE TABLE marks (n NUMBER);\nINSERT INTO marks VALUES (1);\nBEGIN\n  LOOP NULL; END LOOP;\nEND;\n/\n"
      "INSERT INTO marks VALUES (2);\nCOMMIT;\n");
  file.close();
  const QString probe = testsupport::TestRoot() + "/probe.sql";
  QFile probeFile(probe);
  ASSERT_TRUE(probeFile.open(QIODevice::WriteOnly));
  probeFile.write("SELECT count(*) AS c FROM user_tables WHERE table_name = 'MARKS';\n");
  probeFile.close();

  QProcess run;
  run.start(testsupport::ProgramPath(QStringLiteral("localdb")), {"--dir", Folder(), "run", "brk", "system", script});
  ASSERT_TRUE(run.waitForStarted());
  run.write("System-pw1\n");
  run.closeWriteChannel();
  // Once the table exists (its DDL committed) the loop runs or is about to: a reader sees it at once.
  bool looping = false;
  // Each attempt starts a separate tool run that counts the table. The 250 ms pause waits on the
  // looping process, so it ends early if that process stops.
  for (int attempt = 0; attempt < 120 && !looping; ++attempt) {
    looping = RunTool({"--dir", Folder(), "run", "brk", "system", probe}, "System-pw1\n")
                  .out.startsWith("\n         C\n----------\n         1\n");
    if (!looping) run.waitForFinished(250);
  }
  ASSERT_TRUE(looping);
  // A process that had already ended would have no valid id for the signal below.
  ASSERT_EQ(run.state(), QProcess::Running);
  // The table is visible before the first row is inserted. This half second gives the run time to
  // get past the insert and into the loop.
  run.waitForFinished(500);
  ::kill(static_cast<pid_t>(run.processId()), SIGINT);
  ASSERT_TRUE(run.waitForFinished(30000));
  // A normal exit means the tool handled SIGINT and ended by itself; being killed by the signal
  // would give CrashExit.
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(run.exitCode(), 1);
  const QString out = QString::fromUtf8(run.readAllStandardOutput());
  const QString err = QString::fromUtf8(run.readAllStandardError());
  // The cancelled statement's error goes to standard output like other statement errors, while the
  // note about the rollback goes to standard error.
  EXPECT_TRUE(out.contains("ORA-01013: user requested cancel of current operation")) << out.toStdString();
  EXPECT_TRUE(err.endsWith("Rolled back.\n")) << err.toStdString();
  // The row inserted before the loop is gone, and nothing after the loop ran.
  probeFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
  probeFile.write("SELECT count(*) AS c FROM marks;\n");
  probeFile.close();
  // The count is 0 and not an error: the table was committed by its own DDL, and only the row was
  // rolled back.
  EXPECT_EQ(RunTool({"--dir", Folder(), "run", "brk", "system", probe}, "System-pw1\n").out,
            "\n         C\n----------\n         0\n\n");
}

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type. If
// stat fails, the zeroed structure gives 0, which matches none of the expected modes.
unsigned ModeOf(const QString& path) {
  struct stat status {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
  return status.st_mode & 07777;
}

// Sets the process's umask for a scope; the tool started meanwhile inherits it.
class Umask {
public:
  // umask sets the new mask and returns the old one in a single call, which the destructor puts
  // back. The mask belongs to the whole process, so it also applies to files this test process
  // makes itself.
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

private:
  mode_t old_;
};

// Everything the server makes is its owner's alone, even under a umask that lets others read.
TEST(AdminTool, DatabaseFolderAndFilesArePrivateUnderAnOpenUmask) {
  // 022 removes only the write bits of group and others, so default modes would give folders 0755
  // and files 0644. The stricter modes below must therefore come from the server's own code.
  const Umask open(022);
  const QString folder = testsupport::TestRoot() + "/private/db";
  ToolRun created = RunTool({"--dir", folder, "create", "vault"}, "Sys-pw1\nSystem-pw1\n");
  ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(folder + "/VAULT.ldb"), 0600u);
  EXPECT_EQ(ModeOf(folder + "/network"), 0700u);
  EXPECT_EQ(ModeOf(folder + "/network/admin"), 0700u);
  EXPECT_EQ(ModeOf(folder + "/network/admin/Tnsnames.ora"), 0600u);

  // The WAL and shared-memory files exist while a session is open.
  const ConnectTarget target{"VAULT", std::filesystem::path(folder.toStdString()) / "VAULT.ldb"};
  // This session runs in the test process, not in the tool, and is still open when the two extra
  // files are checked. The CREATE TABLE gives it something to write.
  auto session = Logon(target, "SYSTEM", "System-pw1", ConnectMode::Normal, TestSessionOptions());
  {
    Session::Call call(*session);
    session->Execute("CREATE TABLE kept (a NUMBER)");
  }
  EXPECT_EQ(ModeOf(folder + "/VAULT.ldb-wal"), 0600u);
  EXPECT_EQ(ModeOf(folder + "/VAULT.ldb-shm"), 0600u);
  session.reset();
}

// Several creates of one service at once: one makes the database, the others are refused and
// leave it alone, round after round.
TEST(AdminTool, SimultaneousCreatesOfOneServiceLeaveTheWinnersDatabase) {
  // Which process gets ahead depends on timing, so the race is repeated, each round in a new
  // folder.
  constexpr int kRounds = 6;
  constexpr int kProcesses = 4;
  for (int round = 0; round < kRounds; ++round) {
    const QString folder = testsupport::TestRoot() + "/race" + QString::number(round);
    std::vector<std::unique_ptr<QProcess>> processes;
    // All processes are started before the first password is written, so that they run at the same
    // time instead of one after another.
    for (int i = 0; i < kProcesses; ++i) {
      processes.push_back(std::make_unique<QProcess>());
      processes.back()->start(testsupport::ProgramPath(QStringLiteral("localdb")),
                              {"--dir", folder, "create", "contested"});
    }
    for (int i = 0; i < kProcesses; ++i) {
      ASSERT_TRUE(processes[static_cast<size_t>(i)]->waitForStarted());
      // Each process sets a different SYSTEM password, System-0 to System-3, which later tells
      // whose database remained.
      processes[static_cast<size_t>(i)]->write(QByteArray("Sys-pw1\nSystem-") + QByteArray::number(i) + "\n");
      processes[static_cast<size_t>(i)]->closeWriteChannel();
    }
    int winner = -1, refused = 0;
    for (int i = 0; i < kProcesses; ++i) {
      QProcess& process = *processes[static_cast<size_t>(i)];
      ASSERT_TRUE(process.waitForFinished(60000));
      const QString err = QString::fromUtf8(process.readAllStandardError());
      if (process.exitCode() == 0) {
        EXPECT_EQ(winner, -1) << "round " << round << ": two creates succeeded";
        winner = i;
      } else {
        // Losing the race must be reported as the database already existing, not as some error
        // from a half-made file.
        EXPECT_TRUE(err.contains("already exists")) << "round " << round << ": " << err.toStdString();
        ++refused;
      }
    }
    ASSERT_NE(winner, -1) << "round " << round;
    EXPECT_EQ(refused, kProcesses - 1);
    const ConnectTarget target{"CONTESTED", std::filesystem::path(folder.toStdString()) / "CONTESTED.ldb"};
    // The database that remains is the winner's: its SYSTEM password and no other opens it.
    for (int i = 0; i < kProcesses; ++i) {
      bool loggedOn = false;
      try {
        // A refused logon throws ServerError and leaves loggedOn false. If process 2 won, only
        // System-2 may give true; another password working, or the winner's failing, would mean
        // that a loser had changed the database.
        loggedOn = Logon(target, "SYSTEM", "System-" + std::to_string(i), ConnectMode::Normal, TestSessionOptions()) !=
                   nullptr;
      } catch (const ServerError&) {
      }
      EXPECT_EQ(loggedOn, i == winner) << "round " << round << ", process " << i;
    }
  }
}

}  // namespace
