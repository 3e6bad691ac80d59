#include "tests/dataaccess/LocaldbServer.h"

#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/SqlStatement.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <stdexcept>

namespace datest {

using namespace dataaccess;

namespace {

void runTool(const QStringList& arguments, const QByteArray& input) {
  QProcess tool;
  tool.start(testsupport::ProgramPath(QStringLiteral("localdb")), arguments);
  tool.write(input);
  tool.closeWriteChannel();
  if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
    throw std::runtime_error("localdb " + arguments.join(QLatin1Char(' ')).toStdString() +
                             " failed: " + tool.readAllStandardError().toStdString());
}

void createAppUser(const QString& folder) {
  const QString script = folder + QStringLiteral("/app-user.sql");
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + script.toStdString());
  file.write(QStringLiteral("CREATE USER %1 IDENTIFIED BY \"%2\";\nGRANT CONNECT, RESOURCE TO %1;\nCOMMIT;\n")
                 .arg(QString::fromLatin1(AppUser), QString::fromLatin1(AppPassword))
                 .toUtf8());
  file.close();
  runTool({QStringLiteral("--dir"), folder, QStringLiteral("run"), QString::fromLatin1(Service),
           QStringLiteral("SYSTEM"), script},
          QByteArray(SystemPassword) + '\n');
}

}  // namespace

void ensureDatabase() {
  const QString folder = testsupport::TestRoot() + QStringLiteral("/localdb");
  qputenv("LOCALDB_HOME", QFile::encodeName(folder));
  if (QFile::exists(folder + QStringLiteral("/DATEST.ldb"))) return;
  QDir().mkpath(folder);
  runTool({QStringLiteral("create"), QString::fromLatin1(Service), QStringLiteral("--dir"), folder},
          QByteArray("Sys-da-1\n") + SystemPassword + '\n');
  createAppUser(folder);
}

void useLocaldbLibrary() {
  ensureDatabase();
  OciClient::instance().switchLibrary(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")));
}

void releaseLibrary() {
  OciClient::instance().release();
  OciClient::instance().setLibraryPath({});
}

std::unique_ptr<Session> connect(const QString& user, const QString& password) {
  auto session = std::make_unique<Session>();
  session->setServer(QString::fromLatin1(Service));
  session->setUsername(user);
  session->setPassword(password);
  session->connect();
  return session;
}

std::unique_ptr<Session> connectSystem() {
  return connect(QStringLiteral("SYSTEM"), QString::fromLatin1(SystemPassword));
}

std::unique_ptr<Session> connectApp() {
  return connect(QString::fromLatin1(AppUser), QString::fromLatin1(AppPassword));
}

void exec(Session& session, const QString& sql) {
  session.command().setText(sql);
  session.command().execute();
}

void dropTable(Session& session, const QString& table) {
  try {
    exec(session, QStringLiteral("DROP TABLE ") + table);
  } catch (const OraError& error) {
    if (error.code() != 942) throw;
  }
}

}  // namespace datest
