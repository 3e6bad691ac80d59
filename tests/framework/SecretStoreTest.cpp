// Saved passwords and the secret store. The same program runs twice: once inside a private
// keyring (BM_SECRET_STORE=1, see scripts/with-keyring.sh) and once with no secret store at all.
#include "framework/connect/Connect.h"
#include "framework/connect/GlobalData.h"
#include "framework/connect/ProfileScrambler.h"
#include "platform/Exceptions.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace framework;
using testsupport::DialogScript;

namespace {

bool SecretStoreRuns() { return qEnvironmentVariableIsSet("BM_SECRET_STORE"); }

// Why a test of the one kind does not run in the other entry.
const char* const kNeedsKeyring =
    "needs a secret store: no keyring runs on this session bus (BM_SECRET_STORE unset); the test entry "
    "test_framework_secrets_keyring runs it inside a private keyring (scripts/with-keyring.sh)";
const char* const kNeedsNoStore =
    "checks the behaviour without a secret store, but a keyring runs here (BM_SECRET_STORE set); the test "
    "entry test_framework_secrets runs it with no session bus";

class SecretStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    const QString folder = testsupport::TestRoot() + QStringLiteral("/secrets-") +
                           QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(folder).removeRecursively();
    path = folder + QStringLiteral("/BMProjects.XML");
    global = std::make_unique<TdmGlobal>(path, folder + QStringLiteral("/older.XML"),
                                         TSecretStore(QStringLiteral("Brenmoor8 test ") + folder));
    session.setServer(QStringLiteral("db1.world"));
    session.setUsername(QStringLiteral("SCOTT"));
    session.setPassword(QStringLiteral("tiger&sec/ret"));
  }
  QString FileText() const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QString path;
  std::unique_ptr<TdmGlobal> global;
  dataaccess::Session session;
};

// The profile file's escaping of raw bytes: "&#" + decimal + ";" for all but the plain ones,
// written as XML text (so the ampersand is escaped once more).
QString EscapedBytes(const QByteArray& bytes) {
  QString text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) text += QLatin1Char(c);
    else text += QStringLiteral("&amp;#%1;").arg(b);
  }
  return text;
}

}  // namespace

TEST_F(SecretStoreTest, SavedPasswordComesBackFromTheStoreAndNeverEntersTheFile) {
  ASSERT_TRUE(SecretStoreRuns()) << kNeedsKeyring;
  ASSERT_TRUE(global->Secrets().Available());
  ASSERT_TRUE(global->SaveConnection(session, QStringLiteral("Blue"), true, {}, {}));
  EXPECT_FALSE(FileText().contains(QStringLiteral("tiger")));
  EXPECT_EQ(global->SavedPassword(QStringLiteral("DB1.WORLD"), QStringLiteral("scott")), session.password());

  // Focusing the row fills the password and ticks "Save Password".
  TdlgConnect dialog(*global, {});
  DialogScript script;
  script.Expect(QStringLiteral("Connect to ORACLE RDBMS"), [&](QDialog&) {
    EXPECT_EQ(dialog.edPassword->text(), session.password());
    EXPECT_TRUE(dialog.cbSavePassword->isChecked());
    return int(QDialog::Rejected);
  });
  EXPECT_THROW(dialog.Execute(session), platform::EAbort);

  // Saving without the tick forgets it; so does removing the connection.
  ASSERT_TRUE(global->SaveConnection(session, QStringLiteral("Blue"), false, {}, {}));
  EXPECT_FALSE(global->SavedPassword(QStringLiteral("DB1.WORLD"), QStringLiteral("SCOTT")).has_value());
  ASSERT_TRUE(global->SaveConnection(session, QStringLiteral("Blue"), true, {}, {}));
  EXPECT_TRUE(global->RemoveConnection(QStringLiteral("SCOTT"), QStringLiteral("DB1.WORLD")));
  EXPECT_FALSE(global->SavedPassword(QStringLiteral("DB1.WORLD"), QStringLiteral("SCOTT")).has_value());
}

// Removing a listed connection takes its secret along, whatever the list shows for a connection
// without a server or a user: the secret is found under the keys it was stored with.
TEST_F(SecretStoreTest, RemovingAListedConnectionLeavesNoSecretBehind) {
  ASSERT_TRUE(SecretStoreRuns()) << kNeedsKeyring;
  ASSERT_TRUE(global->Secrets().Available());
  const struct {
    const char* server;
    const char* user;
  } cases[] = {{"db1.world", "scott"}, {"", "SCOTT"}, {"DB2", ""}, {"", ""}};
  for (const auto& c : cases) {
    const QString server = QString::fromLatin1(c.server), user = QString::fromLatin1(c.user);
    SCOPED_TRACE(("server \"" + server + "\", user \"" + user + "\"").toStdString());
    session.setServer(server);
    session.setUsername(user);
    ASSERT_TRUE(global->SaveConnection(session, QStringLiteral("Blue"), true, {}, {}));
    ASSERT_EQ(global->Secrets().Read(server, user), session.password());
    // The row as the connection dialog lists it ("<local>", "<os-identified>" for the blanks).
    const auto rows = global->LoadRecentConnections();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(global->RemoveConnection(rows[0].user, rows[0].server));
    EXPECT_TRUE(global->LoadRecentConnections().empty());
    EXPECT_FALSE(global->Secrets().Read(server, user).has_value());
  }
}

TEST_F(SecretStoreTest, ScrambledPasswordOfAnOlderFileMovesToTheStore) {
  ASSERT_TRUE(SecretStoreRuns()) << kNeedsKeyring;
  const QByteArray scrambled = EncodeProfileString("old secret");
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("<Projects><Servers><Server ConnectString=\"DB1\"><Users><User UserName=\"HR\">"
                            "<Password>%1</Password><ConnectMode>normal</ConnectMode></User></Users></Server>"
                            "</Servers></Projects>")
                 .arg(EscapedBytes(scrambled))
                 .toUtf8());
  file.close();
  const auto rows = global->LoadRecentConnections();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(global->SavedPassword(rows[0].server, rows[0].user), QStringLiteral("old secret"));
  EXPECT_TRUE(FileText().contains(QStringLiteral("<Password/>"))) << qPrintable(FileText());
}

TEST_F(SecretStoreTest, WithoutASecretStoreSavePasswordSaysSoAndSavesNothing) {
  ASSERT_FALSE(SecretStoreRuns()) << kNeedsNoStore;
  EXPECT_FALSE(global->Secrets().Available());
  EXPECT_FALSE(global->SaveConnection(session, QStringLiteral("Blue"), true, {}, {}));
  EXPECT_FALSE(FileText().contains(QStringLiteral("tiger")));
  EXPECT_EQ(global->LoadRecentConnections().size(), 1u);

  TdlgConnect dialog(*global, {});
  DialogScript script;
  script.Expect(QStringLiteral("No secret store is running"), int(QDialog::Accepted));
  dialog.cbSavePassword->click();
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_FALSE(dialog.cbSavePassword->isChecked());
}
