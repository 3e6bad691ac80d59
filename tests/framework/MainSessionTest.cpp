// The main window's session against the built-in server: what follows a connect, and the end of
// the session after a lost connection.
#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "framework/Application.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QMessageBox>

using namespace framework;
using dataaccess::OraError;
using testsupport::DialogScript;

namespace {

const char* const kPassword = "main-window-test";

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
        std::filesystem::remove(file);
        GTEST_SKIP() << "the built-in server cannot create a database in this build: " << e.what();
      }
    }
    AnyMainTest::SetUp();
    dataaccess::OciClient::instance().setLibraryPath(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")));
    form->OraSession.setUsername(QStringLiteral("SYSTEM"));
    form->OraSession.setPassword(QString::fromLatin1(kPassword));
    form->OraSession.connect();
  }
  void TearDown() override {
    AnyMainTest::TearDown();
    dataaccess::OciClient::instance().release();
    dataaccess::OciClient::instance().setLibraryPath({});
  }
};

}  // namespace

TEST_F(MainSessionTest, ConnectSetsTheServerVersionAndTheRuleHint) {
  ASSERT_TRUE(form->OraSession.connected());
  EXPECT_EQ(form->OraSession.serverVersion(), QStringLiteral("11.1.0.6.0"));
  EXPECT_EQ(form->ServerVersionNumber(), 1110);
  EXPECT_EQ(form->ServerVersion(), (TServerVersion{11, 1, 0}));
  // A new database's dictionary statistics are fresh, so no rule hint is needed.
  EXPECT_FALSE(form->UseRuleHint());
}

TEST_F(MainSessionTest, LostConnectionEndsTheSessionAfterTheDialog) {
  struct Case {
    int code;
    bool disconnects;
  } const cases[] = {{12541, true}, {3113, true}, {28, true}, {12699, true}, {942, false}, {12700, false}};
  for (const Case& c : cases) {
    if (!form->OraSession.connected()) form->OraSession.connect();
    DialogScript script;
    bool connectedDuringDialog = false;
    script.Expect(QStringLiteral("Error"), [&](QDialog&) {
      connectedDuringDialog = form->OraSession.connected();
      return int(QMessageBox::Ok);
    });
    Raise(OraError(c.code, QStringLiteral("ORA-%1: failure").arg(c.code, 5, 10, QLatin1Char('0'))));
    EXPECT_TRUE(connectedDuringDialog) << c.code;
    EXPECT_EQ(form->OraSession.connected(), !c.disconnects) << c.code;
  }
}
