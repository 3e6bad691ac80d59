/*
 * Keeps one database file per folder and gives the tests a live connection on top of the form that
 * AnyMainTest builds. The file must exist and the client library path must be set before the
 * session connects. Execute and ErrorOf work on that same session, so they share its transaction.
 * TearDown leaves the database file in place, so tables made by one test can still be there for
 * the next.
 */
#pragma once
// A base main window whose session is connected to the built-in server as SYSTEM.
#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/Query.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <filesystem>

inline const char* const kPassword = "main-window-test";

class MainSessionTest : public AnyMainTest {
protected:
  void SetUp() override {
    const QString folder = testsupport::TestRoot() + QStringLiteral("/localdb-main");
    QDir().mkpath(folder);
    qputenv("LOCALDB_HOME", QFile::encodeName(folder));
    const auto file = localdb::ServiceFile(folder.toStdString(), localdb::kDefaultService);
    if (!std::filesystem::exists(file)) {
      try {
        localdb::CreateDatabase(file, localdb::kDefaultService, kPassword, kPassword);
      } catch (const std::exception& e) {
        // A half-made file would pass the exists() check at the next SetUp and never be created
        // anew, so it is removed.
        std::filesystem::remove(file);
        FAIL() << "the built-in server cannot create its database: " << e.what();
      }
    }
    AnyMainTest::SetUp();
    dataaccess::OciClient::instance().setLibraryPath(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")));
    form->OraSession.setUsername(QStringLiteral("SYSTEM"));
    form->OraSession.setPassword(QString::fromLatin1(kPassword));
    form->OraSession.connect();
  }
  // Runs a statement on the main session; with `ignoreErrors`, a failure is dropped.
  void Execute(const QString& sql, bool ignoreErrors = false) {
    dataaccess::Query query(&form->OraSession);
    query.setText(sql);
    try {
      query.execute();
    } catch (const dataaccess::OraError&) {
      if (!ignoreErrors) throw;
    }
  }
  // The error a statement raises; code 0 when it succeeds.
  dataaccess::OraError ErrorOf(const QString& sql) {
    try {
      Execute(sql);
    } catch (const dataaccess::OraError& error) {
      return error;
    }
    return dataaccess::OraError(0, QString());
  }
  void TearDown() override {
    // The client library is a shared instance, so its path is cleared to keep it from reaching
    // later tests.
    AnyMainTest::TearDown();
    dataaccess::OciClient::instance().release();
    dataaccess::OciClient::instance().setLibraryPath({});
  }
};
