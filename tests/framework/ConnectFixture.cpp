#include "tests/framework/ConnectFixture.h"

#include "dataaccess/OciClient.h"
#include "framework/connect/ProfileStore.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryFile>

const QString ConnectTest::kSystemPassword = QStringLiteral("connect-test");

namespace {

QString DatabaseFolder() { return testsupport::TestRoot() + QStringLiteral("/localdb-connect"); }

}  // namespace

void ConnectTest::RunLocaldb(const QStringList& arguments, const QByteArray& input) {
  QProcess tool;
  tool.start(testsupport::ProgramPath(QStringLiteral("localdb")),
             QStringList{QStringLiteral("--dir"), DatabaseFolder()} + arguments);
  ASSERT_TRUE(tool.waitForStarted());
  tool.write(input);
  tool.closeWriteChannel();
  ASSERT_TRUE(tool.waitForFinished(-1));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString()
                                << tool.readAllStandardOutput().toStdString();
}

void ConnectTest::SetUp() {
  qputenv("LOCALDB_HOME", QFile::encodeName(DatabaseFolder()));
  if (!QDir(DatabaseFolder()).exists()) {
    QDir().mkpath(DatabaseFolder());
    const QByteArray passwords = kSystemPassword.toUtf8() + '\n' + kSystemPassword.toUtf8() + '\n';
    RunLocaldb({QStringLiteral("create"), QStringLiteral("LOCALDB")}, passwords);
    if (HasFatalFailure()) return;
    QTemporaryFile script(testsupport::TestRoot() + QStringLiteral("/accounts-XXXXXX.sql"));
    ASSERT_TRUE(script.open());
    script.write(
        "CREATE USER SCOTT IDENTIFIED BY tiger;\n"
        "GRANT CREATE SESSION TO SCOTT;\n"
        "CREATE USER LOCKED_OUT IDENTIFIED BY secret;\n"
        "GRANT CREATE SESSION TO LOCKED_OUT;\n"
        "ALTER USER LOCKED_OUT ACCOUNT LOCK;\n"
        "CREATE USER STALE IDENTIFIED BY old_one;\n"
        "GRANT CREATE SESSION TO STALE;\n"
        "ALTER USER STALE PASSWORD EXPIRE;\n"
        "CREATE PROFILE SHORT_LIFE LIMIT PASSWORD_LIFE_TIME 10 PASSWORD_GRACE_TIME 5;\n"
        "CREATE USER GRACEFUL IDENTIFIED BY \"Grace-1\";\n"
        "GRANT CREATE SESSION TO GRACEFUL;\n"
        "ALTER USER GRACEFUL PROFILE SHORT_LIFE;\n");
    script.close();
    RunLocaldb({QStringLiteral("run"), QStringLiteral("LOCALDB"), QStringLiteral("SYSTEM"), script.fileName()},
               kSystemPassword.toUtf8() + '\n');
  }
  QFile::remove(framework::TProfileStore::DefaultPath());  // each test starts without profiles
  AnyMainTest::SetUp();
  dataaccess::OciClient::instance().setLibraryPath(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")));
}

void ConnectTest::TearDown() {
  AnyMainTest::TearDown();
  dataaccess::OciClient::instance().release();
  dataaccess::OciClient::instance().setLibraryPath({});
}
