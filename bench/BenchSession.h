#pragma once
// A session as SYSTEM on a fresh database BENCH of the built-in server, for the benchmarks that
// measure the client side.
#include "bench/BenchDatabase.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/Session.h"

namespace bench {

// Creates BENCH in `folder` with `tool`, loads the server's client library `ociLibrary` and
// connects `session` to it as SYSTEM with `systemPassword`.
inline void ConnectToNewDatabase(dataaccess::Session& session, const QString& tool, const QString& ociLibrary,
                                 const QString& folder, const QByteArray& systemPassword) {
  qputenv("LOCALDB_HOME", QFile::encodeName(folder));
  CreateDatabase(tool, folder, systemPassword);
  dataaccess::OciClient::instance().switchLibrary(ociLibrary);
  session.setServer(QStringLiteral("BENCH"));
  session.setUsername(QStringLiteral("SYSTEM"));
  session.setPassword(QString::fromLatin1(systemPassword));
  session.connect();
}

}  // namespace bench
