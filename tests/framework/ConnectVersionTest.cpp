// The connect procedure checks the server's version against the range the program supports: a
// version outside it is warned about, the connect goes on, and the version is kept either way.
#include "framework/main/AnyMain.h"
#include "framework/connect/Connect.h"
#include "framework/main/UtilsOracle.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/storage/Paths.h"
#include "tests/framework/ConnectFixture.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

using namespace framework;
using testsupport::DialogScript;

namespace {

class ConnectVersionTest : public ConnectTest {
protected:
  // The version the database reports from the next connect on.
  static void SetDatabaseVersion(const std::string& version) {
    const auto file = localdb::ServiceFile(qgetenv("LOCALDB_HOME").toStdString(), "LOCALDB");
    localdb::SqliteConnection db(file.string(), false, 5000);
    db.Exec("UPDATE ldb_database SET value = '" + version + "' WHERE name = 'VERSION'");
  }
  void TearDown() override {
    form->OraSession.disconnect();
    SetDatabaseVersion("11.1.0.6.0");
    ConnectTest::TearDown();
  }
  DialogScript::Answer Login() {
    return [this](QDialog&) {
      TdlgConnect& dialog = form->dlgConnect();
      dialog.cmbUser->setEditText(QStringLiteral("system"));
      dialog.edPassword->setText(kSystemPassword);
      dialog.cmbConnect->setEditText(QStringLiteral("LOCALDB"));
      dialog.ConnectNow();
      return int(QDialog::Accepted);
    };
  }
};

TEST_F(ConnectVersionTest, VersionsOutsideTheSupportedRangeAreWarnedAboutAndKept) {
  struct Case {
    const char* text;
    TServerVersion version;
    const char* warning;   // null: no warning
    bool newerThanClient;  // the client library (11.1) warns about it first
  } const cases[] = {
      {"10.2.0.4.0", {10, 2, 0}, nullptr, false},
      {"7.2.0.0.0", {7, 2, 0}, nullptr, false},
      {"7.1.9.0.0",
       {7, 1, 9},
       "Vireo supports Oracle server version from 7.2.0 to 11.1.0\n"
       "The connected server version 7.1.9 is unsupported.\n"
       "This will cause that some system views may not be found.",
       false},
      {"11.2.0.1.0", {11, 2, 0}, "The connected server version 11.2.0 is unsupported.", true},
  };
  for (const Case& c : cases) {
    form->OraSession.disconnect();
    SetDatabaseVersion(c.text);
    DialogScript script;
    script.Expect(QStringLiteral("Connect to ORACLE RDBMS"), Login());
    if (c.newerThanClient) script.Expect(QStringLiteral("Warning"), QMessageBox::Ok);
    if (c.warning) script.Expect(QString::fromUtf8(c.warning), QMessageBox::Ok);
    form->actConnect->trigger();
    EXPECT_EQ(script.Pending(), 0) << c.text;
    EXPECT_EQ(script.Seen().size(), 1 + (c.warning ? 1 : 0) + (c.newerThanClient ? 1 : 0)) << c.text;
    EXPECT_TRUE(form->OraSession.connected()) << c.text;  // a warning only
    EXPECT_EQ(form->ServerVersion(), c.version) << c.text;
    EXPECT_EQ(IsOracle8OrLater(), c.version.Major >= 8) << c.text;
  }
}

}  // namespace
