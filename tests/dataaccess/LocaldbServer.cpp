#include "tests/dataaccess/LocaldbServer.h"

#include "dataaccess/OciClient.h"
#include "dataaccess/SqlStatement.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <stdexcept>

namespace datest {

using namespace dataaccess;

void ensureDatabase() {
  const QString folder = testsupport::TestRoot() + QStringLiteral("/localdb");
  qputenv("LOCALDB_HOME", QFile::encodeName(folder));
  if (QFile::exists(folder + QStringLiteral("/DATEST.ldb"))) return;
  QDir().mkpath(folder);
  QProcess tool;
  tool.start(testsupport::ProgramPath(QStringLiteral("localdb")),
             {QStringLiteral("create"), QString::fromLatin1(Service), QStringLiteral("--dir"), folder});
  tool.write(QByteArray("Sys-da-1\n") + SystemPassword + '\n');
  tool.closeWriteChannel();
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
    throw std::runtime_error("localdb create failed: " + tool.readAllStandardError().toStdString());
}

void useLocaldbLibrary() {
  ensureDatabase();
  OciClient::instance().switchLibrary(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")));
}

void usePassthroughLibrary() {
  ensureDatabase();
  OciClient::instance().switchLibrary(QStringLiteral(PASSTHROUGH_OCI));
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

void exec(Session& session, const QString& sql) {
  session.command().setText(sql);
  session.command().execute();
}

}  // namespace datest
