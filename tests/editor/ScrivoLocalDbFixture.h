/*
 * Gives each test a wiped folder and a new database in it, then a connected main window. SetUp
 * works in dependency order: the database home is set before the database is created, and the
 * client library path is set before the session connects. TearDown goes the other way, so the
 * window and its session are gone before the client library is released. Tests act through the
 * form, read the recorded messages from the shared error lists, and use a second session to see
 * what was really committed.
 */
#pragma once
// Scrivo's main window connected as SYSTEM to a fresh built-in server database of the running
// test, with the editor template, and every error the application-wide handler receives recorded.
#include "dataaccess/Errors.h"
#include "dataaccess/Field.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/Query.h"
#include "dataaccess/Session.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/tools/EditorTools.h"
#include "scrivo/Main.h"
#include "framework/Application.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/ShownErrors.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class ScrivoLocalDbTest : public ::testing::Test {
protected:
  static constexpr const char* kPassword = "scrivo-localdb-test";

  void SetUp() override {
    const QString folder = testsupport::TestRoot() + QStringLiteral("/localdb-") +
                           QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is named after the test alone, so a rerun meets the files of the last run; they
    // must go before a database can be created afresh.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    qputenv("LOCALDB_HOME", QFile::encodeName(folder));
    localdb::CreateDatabase(localdb::ServiceFile(folder.toStdString(), localdb::kDefaultService),
                            localdb::kDefaultService, kPassword, kPassword);
    dir = std::make_unique<QTemporaryDir>(testsupport::TestRoot() + QStringLiteral("/tpl-XXXXXX"));
    tpl = std::make_unique<editor::TfrmEditorTemplate>(nullptr, dir->path());
    editor::ConnectEditorTools(*tpl);
    form = framework::TfrmAnyMain::Create<editor::TfrmMain>();
    dataaccess::OciClient::instance().setLibraryPath(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")));
    form->OraSession.setUsername(QStringLiteral("SYSTEM"));
    form->OraSession.setPassword(QString::fromLatin1(kPassword));
    form->OraSession.connect();
    // Recording starts last, so the lists hold what the test causes and nothing from the set-up.
    testsupport::RecordShownErrors(errors, errorCodes);
  }
  void TearDown() override {
    form.reset();
    tpl.reset();
    dataaccess::OciClient::instance().release();
    dataaccess::OciClient::instance().setLibraryPath({});
  }

  // The first column of the first row of `sql` as another session sees it: committed work only.
  QString CommittedValue(const QString& sql) const {
    // The second session cannot see uncommitted rows of the form's session. The statement must
    // return a row, because field 0 is read without a check for an empty result.
    dataaccess::Session other;
    other.setUsername(QStringLiteral("SYSTEM"));
    other.setPassword(QString::fromLatin1(kPassword));
    other.connect();
    dataaccess::Query query(&other);
    query.setText(sql);
    query.open();
    return query.field(0).asString();
  }

  NoDesktopTools noTools;
  // Declared before the template that uses its path, so the folder is removed after the template
  // is destroyed.
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<editor::TfrmEditorTemplate> tpl;
  std::unique_ptr<editor::TfrmMain> form;
  std::vector<int> errorCodes;
  QStringList errors;
};
