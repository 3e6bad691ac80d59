// The connection dialog against the built-in server: connecting, the command line, refused
// logins, an expired password changed in the dialog, and the recent-connections list.
#include "dataaccess/ClientChoice.h"
#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/SqlStatement.h"
#include "framework/connect/CommandLinePassword.h"
#include "framework/connect/Connect.h"
#include "framework/connect/GlobalData.h"
#include "framework/connect/PasswdExp.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/storage/Paths.h"
#include "tests/framework/ConnectFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ShownErrors.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QHeaderView>
#include <QImage>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace framework;
using dataaccess::ConnectMode;
using testsupport::DialogScript;

namespace {

// The scripts recognise the connection dialog by this title.
const QString kTitle = QStringLiteral("Connect to ORACLE RDBMS");

// Execute does not return while its dialog is open, so a test registers its answers in a
// DialogScript first and then calls Execute. An answer runs while the dialog is up, and the number
// it returns becomes the dialog's result: after Accepted Execute returns normally, after Rejected
// it throws EAbort.
class ConnectDialogTest : public ConnectTest {
protected:
  // Answers the connection dialog: fills user, password and server, then runs OK.
  DialogScript::Answer Login(const QString& user, const QString& password, const QString& server = {}) {
    // The texts are captured by value because the answer runs later, inside Execute, when the
    // arguments of this call are gone.
    return [=, this](QDialog&) {
      Fill(user, password, server);
      form->dlgConnect().ConnectNow();
      return int(QDialog::Accepted);
    };
  }
  // Sets the inputs of the form's own dialog, not of one a test builds itself. An empty server is
  // allowed: such a connection is remembered under kLocalServer.
  void Fill(const QString& user, const QString& password, const QString& server) {
    TdlgConnect& dialog = form->dlgConnect();
    dialog.cmbUser->setEditText(user);
    dialog.edPassword->setText(password);
    dialog.cmbConnect->setEditText(server);
  }
  struct StoredRow {
    const char* server;
    const char* user;
    const char* timestamp;
  };
  // A profile file as another program run left it.
  void WriteProfile(std::initializer_list<StoredRow> rows) const {
    // Rows with the same server must share one Server element, so the users are gathered per
    // server first. The map also sorts the servers: DB2, DB1, DB1 is written as DB1 with two
    // users, then DB2.
    std::map<QString, QString> servers;
    // The blank in the timestamp is written as &amp;#32;, which an XML reader turns into the
    // literal text &#32; and not into a blank. The two values go into one arg call, so a percent
    // sign in the first cannot be taken for a place marker.
    for (const StoredRow& row : rows)
      servers[QString::fromLatin1(row.server)] +=
          QStringLiteral(
              "<User UserName=\"%1\"><Password/><ConnectMode>normal</ConnectMode>"
              "<Timestamp>%2</Timestamp><ColorSchema>Red</ColorSchema></User>")
              .arg(QString::fromLatin1(row.user),
                   QString::fromLatin1(row.timestamp).replace(QLatin1Char(' '), QStringLiteral("&amp;#32;")));
    QString xml = QStringLiteral("<Projects><Servers>");
    for (const auto& [server, users] : servers)
      xml += QStringLiteral("<Server ConnectString=\"%1\"><Users>%2</Users></Server>").arg(server, users);
    xml += QStringLiteral("</Servers></Projects>");
    QFile file(form->dmGlobal().Profiles().Path());
    // On a fresh profile the folder may not exist yet, and opening the file would not create it.
    QDir().mkpath(QFileInfo(file.fileName()).absolutePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml.toUtf8());
  }
  // Returns the raw text instead of parsed rows, so that a password is found wherever in the file
  // it stands. A profile that cannot be opened reads as empty.
  QString ProfileText() const {
    QFile file(form->dmGlobal().Profiles().Path());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // GRACEFUL gets kGracePassword back, and its password's life time (10 days in its profile)
  // ended yesterday, so that its next logon starts the grace period of 5 days.
  static void EndPasswordLifeTime() {
    // A session of its own does this work, so that the form's session under test is not touched.
    dataaccess::Session system;
    system.setUsername(QStringLiteral("SYSTEM"));
    system.setPassword(kSystemPassword);
    system.connect();
    dataaccess::SqlStatement alter(&system);
    // The password has to be set before the date is moved: a new password starts a new life time,
    // which would replace an expiry date written earlier.
    alter.setText(QStringLiteral("ALTER USER GRACEFUL IDENTIFIED BY \"") + kGracePassword + QStringLiteral("\""));
    alter.execute();
    system.disconnect();
    const auto file = localdb::ServiceFile(qgetenv("LOCALDB_HOME").toStdString(), "LOCALDB");
    localdb::SqliteConnection db(file.string(), false, 5000);
    // The date is written straight into the server's table. SQLite applies the modifiers from left
    // to right: now in UTC, then turned into local time, then one day back.
    db.Exec(
        "UPDATE ldb_users SET expiry_date = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-1 day') "
        "WHERE username = 'GRACEFUL'");
  }
  static const QString kGracePassword;
  // What the application's handler would have shown, for the tests that record it.
  QStringList shownErrors;
  std::vector<int> shownCodes;
};

const QString ConnectDialogTest::kGracePassword = QStringLiteral("Grace-1");

}  // namespace

// Covers the splitting rules: outer blanks are dropped and the mode is read in any letter case. A
// slash counts as the password mark only before the @, so scott@db/x has no password and the
// server db/x.
TEST(ConnectStringTest, CommandLineFormsSplitIntoUserPasswordServerAndMode) {
  struct Case {
    const char* text;
    const char* user;
    const char* password;
    const char* server;
    // 0 stands for no mode given, 1 for SYSOPER, 2 for SYSDBA and 3 for SYSASM.
    int mode;
  } const cases[] = {
      {"sys/secret@orcl as sysdba", "sys", "secret", "orcl", 2},
      {"  sys/secret@orcl  AS SysOper ", "sys", "secret", "orcl", 1},
      {"asm/pw@db As SYSASM", "asm", "pw", "db", 3},
      {"scott@db1", "scott", "", "db1", 0},
      {"scott/tiger", "scott", "tiger", "", 0},
      {"scott@db/x", "scott", "", "db/x", 0},
  };
  for (const Case& c : cases) {
    const TConnectString parsed = ParseConnectString(QString::fromLatin1(c.text));
    EXPECT_EQ(parsed.user, QString::fromLatin1(c.user)) << c.text;
    EXPECT_EQ(parsed.password, QString::fromLatin1(c.password)) << c.text;
    EXPECT_EQ(parsed.server, QString::fromLatin1(c.server)) << c.text;
    EXPECT_EQ(parsed.mode, c.mode) << c.text;
  }
  // A direct server is written host:port:SID. With a slash before the last part, or as a bare
  // name, the text is not direct.
  EXPECT_TRUE(IsDirectServer(QStringLiteral("host:1521:ORCL")));
  EXPECT_FALSE(IsDirectServer(QStringLiteral("host:1521/orcl.world")));
  EXPECT_FALSE(IsDirectServer(QStringLiteral("ORCL")));
}

TEST_F(ConnectDialogTest, ConnectsAndRemembersTheConnectionWithoutItsPassword) {
  DialogScript script;
  script.Expect(kTitle, Login(QStringLiteral("system"), kSystemPassword));
  // Set before Execute and still there when the dialog connects. The blanks around it are trimmed
  // in the result.
  form->dlgConnect().edShortDescription->setText(QStringLiteral("  local test  "));
  const TConnectResult result = form->dlgConnect().Execute(form->OraSession);
  // Nothing pending means that the dialog really appeared and was answered. Without this check, a
  // connect that skipped the dialog would pass too.
  EXPECT_EQ(script.Pending(), 0);
  ASSERT_TRUE(form->OraSession.connected());
  // The name was typed in small letters; the session and the stored row hold it in capitals.
  EXPECT_EQ(form->OraSession.username(), QStringLiteral("SYSTEM"));
  EXPECT_EQ(result.shortDescription, QStringLiteral("local test"));
  const auto rows = form->dmGlobal().Profiles().LoadRecentConnections();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].user, QStringLiteral("SYSTEM"));
  EXPECT_EQ(rows[0].server, kLocalServer);
  EXPECT_FALSE(ProfileText().contains(kSystemPassword));
}

// A secret store that runs but does not take the password (its keyring locked, its "new keyring"
// prompt cancelled) is told as such, not as a missing store. The test entry
// test_framework_connect_keyring_refuses runs this inside a keyring daemon that refuses every write.
TEST_F(ConnectDialogTest, ASecretStoreThatRefusesThePasswordIsNotReportedMissing) {
  // Stops the test at once when it runs without the refusing store, since the message expected
  // below would not appear there.
  ASSERT_EQ(qEnvironmentVariable("BM_SECRET_STORE"), QStringLiteral("refuses"))
      << "needs a secret store that refuses writes: the test entry test_framework_connect_keyring_refuses runs it "
         "so (scripts/with-keyring.sh, BM_KEYRING=none)";
  DialogScript script;
  script.Expect(kTitle, [this](QDialog&) {
    Fill(QStringLiteral("system"), kSystemPassword, {});
    // Ticked after the inputs are filled, because typing in the password box takes the tick away.
    form->dlgConnect().cbSavePassword->setChecked(true);
    form->dlgConnect().ConnectNow();
    return int(QDialog::Accepted);
  });
  // The message box comes after the logon and does not undo it: the session stays connected, and
  // the password is not written to the profile instead.
  script.Expect(QStringLiteral("The secret store did not save the password"), int(QMessageBox::Ok));
  form->dlgConnect().Execute(form->OraSession);
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_TRUE(form->OraSession.connected());
  EXPECT_FALSE(ProfileText().contains(kSystemPassword));
}

TEST_F(ConnectDialogTest, ServiceNameFromLocaldbsTnsnamesIsListedAndConnects) {
  TdlgConnect& dialog = form->dlgConnect();
  // Fills the lists without showing the dialog, so that their content can be checked before anyone
  // logs in.
  dialog.ReloadLists(true);
  // Net service names are listed as the name-resolution file spells them.
  ASSERT_GE(dialog.cmbConnect->findText(QStringLiteral("LOCALDB"), Qt::MatchFixedString), 0);
  EXPECT_GE(dialog.cmbUser->findText(QStringLiteral("SYSTEM")), 0);
  DialogScript script;
  script.Expect(kTitle, Login(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("LOCALDB")));
  dialog.Execute(form->OraSession);
  EXPECT_TRUE(form->OraSession.connected());
  EXPECT_EQ(form->OraSession.server(), QStringLiteral("LOCALDB"));
}

TEST_F(ConnectDialogTest, RefusedLoginsKeepTheDialogOpenAndTheSessionDisconnected) {
  struct Case {
    QString user, password;
    // Oracle's numbers: 1017 is a wrong user name or password, 28000 a locked account.
    int code;
  } const cases[] = {{QStringLiteral("SCOTT"), QStringLiteral("wrong"), 1017},
                     {QStringLiteral("LOCKED_OUT"), QStringLiteral("secret"), 28000}};
  for (const Case& c : cases) {
    DialogScript script;
    script.Expect(kTitle, [&](QDialog&) {
      Fill(c.user, c.password, {});
      // The error is caught inside the answer because the dialog stays open after a refused login.
      // The answer then gives up as a user would, and that is what makes Execute throw EAbort.
      try {
        form->dlgConnect().ConnectNow();
        ADD_FAILURE() << "connected as " << c.user.toStdString();
      } catch (const dataaccess::OraError& error) {
        EXPECT_EQ(error.code(), c.code);
      }
      return int(QDialog::Rejected);
    });
    EXPECT_THROW(form->dlgConnect().Execute(form->OraSession), platform::EAbort);
    EXPECT_FALSE(form->OraSession.connected());
  }
  // Neither refused login may leave a row among the recent connections.
  EXPECT_TRUE(form->dmGlobal().Profiles().LoadRecentConnections().empty());
}

TEST_F(ConnectDialogTest, InternalIsRefusedBeforeAnyConnect) {
  DialogScript script;
  script.Expect(kTitle, [&](QDialog&) {
    Fill(QStringLiteral("INTERNAL"), kSystemPassword, {});
    // The exception is the program's own EErrorMessage and not an OraError, which shows that the
    // refusal does not come from the server.
    EXPECT_THROW(form->dlgConnect().ConnectNow(), platform::EErrorMessage);
    return int(QDialog::Rejected);
  });
  EXPECT_THROW(form->dlgConnect().Execute(form->OraSession), platform::EAbort);
  EXPECT_FALSE(form->OraSession.connected());
}

TEST_F(ConnectDialogTest, SysPicksSysdbaAndConnectsAsIt) {
  DialogScript script;
  script.Expect(kTitle, [&](QDialog&) {
    Fill(QStringLiteral("SYS"), kSystemPassword, {});
    // Entering SYS is enough to move the mode box to index 2; the test never sets it. It is
    // checked before ConnectNow so that the logon cannot be what changed it.
    EXPECT_EQ(form->dlgConnect().cmbConnectMode->currentIndex(), 2);
    form->dlgConnect().ConnectNow();
    return int(QDialog::Accepted);
  });
  form->dlgConnect().Execute(form->OraSession);
  EXPECT_TRUE(form->OraSession.connected());
  EXPECT_EQ(form->OraSession.connectMode(), ConnectMode::SysDba);
  const auto rows = form->dmGlobal().Profiles().LoadRecentConnections();
  ASSERT_EQ(rows.size(), 1u);
  // The profile keeps the mode as its text, not as the index of the box.
  EXPECT_EQ(rows[0].connectMode, QStringLiteral("as sysdba"));
}

TEST_F(ConnectDialogTest, ExpiredPasswordIsChangedInTheDialogAndTheSessionConnects) {
  DialogScript script;
  script.Expect(kTitle, Login(QStringLiteral("stale"), QStringLiteral("old_one")));
  // This second dialog opens from within ConnectNow of the first, so both answers must be
  // registered before Execute. The cast relies on the title: it belongs to TdlgPasswdExp.
  script.Expect(QStringLiteral("Please change your password"), [&](QDialog& dialog) {
    auto& passwd = static_cast<TdlgPasswdExp&>(dialog);
    EXPECT_EQ(passwd.lblExpMessage->text(), QStringLiteral("The password has expired."));
    EXPECT_EQ(passwd.btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(passwd.edUserName->text(), QStringLiteral("STALE"));
    passwd.edPassword->setText(QStringLiteral("new_one"));
    passwd.edPasswordConf->setText(QStringLiteral("new_one"));
    EXPECT_TRUE(passwd.btnOk->isEnabled());
    passwd.ChangePassword();
    return int(QDialog::Accepted);
  });
  form->dlgConnect().Execute(form->OraSession);
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_TRUE(form->OraSession.connected());
  // A fresh logon with the new password proves that the server took the change, and not just that
  // the first session stayed open.
  form->OraSession.disconnect();
  form->OraSession.setPassword(QStringLiteral("new_one"));
  EXPECT_NO_THROW(form->OraSession.connect());
}

// Runs one account through three logons in its grace period. Through the client library the
// password dialog offers to change the password now or later; a direct connection gets only a
// message box. The logon succeeds in all three cases, and the warning stays readable on the
// session.
TEST_F(ConnectDialogTest, AccountInItsGracePeriodConnectsAndIsToldAsTheModeSays) {
  const QString kPasswordDialog = QStringLiteral("Please change your password");
  struct Case {
    const char* name;
    QString server;
    bool change;  // the password dialog's answer: Change, else Later
  } const cases[] = {
      {"client library, Later", QStringLiteral("LOCALDB"), false},
      {"client library, Change", QStringLiteral("LOCALDB"), true},
      {"direct TCP", QStringLiteral("localhost:1521:LOCALDB"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round needs a password that ended yesterday: the round before it has either started the
    // grace period or changed the password.
    EndPasswordLifeTime();
    form->OraSession.disconnect();
    const bool direct = IsDirectServer(c.server);
    DialogScript script;
    script.Expect(kTitle, Login(QStringLiteral("graceful"), kGracePassword, c.server));
    if (direct) {
      script.Expect(QStringLiteral("Your password will expire in 5 days."), QMessageBox::Ok);
    } else {
      script.Expect(kPasswordDialog, [&](QDialog& dialog) {
        auto& passwd = static_cast<TdlgPasswdExp&>(dialog);
        EXPECT_EQ(passwd.lblExpMessage->text(), QStringLiteral("The password will expire within 5 days."));
        EXPECT_EQ(passwd.btnCancel->text(), QStringLiteral("Later"));
        EXPECT_EQ(passwd.edUserName->text(), QStringLiteral("GRACEFUL"));
        // Later closes the dialog as rejected, yet Execute does not throw here as it does for a
        // rejected login: the session is already connected.
        if (!c.change) return int(QDialog::Rejected);
        passwd.edPassword->setText(QStringLiteral("Renewed-1"));
        passwd.edPasswordConf->setText(QStringLiteral("Renewed-1"));
        passwd.ChangePassword();
        return int(QDialog::Accepted);
      });
    }
    form->dlgConnect().Execute(form->OraSession);
    EXPECT_EQ(script.Pending(), 0);
    // Exactly two dialogs may appear, the login and one notice. This would catch a direct
    // connection that shows both kinds of notice.
    EXPECT_EQ(script.Seen().size(), 2) << script.Seen().join('\n').toStdString();
    ASSERT_TRUE(form->OraSession.connected());
    EXPECT_EQ(form->OraSession.direct(), direct);
    // The logon itself succeeded with the server's warning.
    ASSERT_TRUE(form->OraSession.lastWarning().has_value());
    EXPECT_EQ(form->OraSession.lastWarning()->code, 28002);
    EXPECT_EQ(form->OraSession.lastWarning()->message,
              QStringLiteral("ORA-28002: the password will expire within 5 days"));
    // A changed password ends the grace period; after Later the next logon is warned again.
    form->OraSession.disconnect();
    form->OraSession.setPassword(c.change ? QStringLiteral("Renewed-1") : kGracePassword);
    form->OraSession.connect();
    // The same session object held a warning a moment ago, so after a change this also checks that
    // a clean logon clears the old one.
    EXPECT_EQ(form->OraSession.lastWarning().has_value(), !c.change);
  }
}

TEST_F(ConnectDialogTest, CommandLineConnectsWithoutTheDialogAndIsNotRemembered) {
  // Builds its own dialog because the connect string is handed over in the constructor.
  TdlgConnect dialog(form->dmGlobal(), QStringLiteral("sys/") + kSystemPassword + QStringLiteral("@LOCALDB as sysdba"));
  DialogScript none;  // any dialog fails the test
  dialog.Execute(form->OraSession);
  EXPECT_TRUE(form->OraSession.connected());
  EXPECT_EQ(form->OraSession.username(), QStringLiteral("SYS"));
  EXPECT_EQ(form->OraSession.connectMode(), ConnectMode::SysDba);
  // The connect worked, but a connection from the command line adds no row to the recent
  // connections.
  EXPECT_TRUE(form->dmGlobal().Profiles().LoadRecentConnections().empty());
  // The next call shows the dialog.
  DialogScript script;
  script.Expect(kTitle, int(QDialog::Rejected));
  EXPECT_THROW(dialog.Execute(form->OraSession), platform::EAbort);
}

TEST_F(ConnectDialogTest, FailedCommandLineConnectRaisesOnceThenTheDialogShows) {
  TdlgConnect dialog(form->dmGlobal(), QStringLiteral("system/wrong@LOCALDB"));
  // The server's error reaches the caller and no dialog appears. The failed attempt still uses up
  // the connect string, so the next Execute asks the user instead of trying it again.
  EXPECT_THROW(dialog.Execute(form->OraSession), dataaccess::OraError);
  DialogScript script;
  script.Expect(kTitle, int(QDialog::Rejected));
  EXPECT_THROW(dialog.Execute(form->OraSession), platform::EAbort);
}

TEST_F(ConnectDialogTest, RecentConnectionsAreSortedGroupedAndRemoved) {
  const TdmGlobal& global = form->dmGlobal();
  // The newest row is written last and its server sorts first, so neither the order given here nor
  // the name alone explains which row fills the inputs.
  WriteProfile({{"DB2", "SCOTT", "01.03.2009 12:30:00"},
                {"DB1", "HR", "01.03.2009 12:30:01"},
                {"DB1", "SCOTT", "02.03.2009 08:00:00"}});
  TdlgConnect& dialog = form->dlgConnect();
  DialogScript script;
  script.Expect(kTitle, [&](QDialog&) {
    // The newest connection fills the inputs.
    EXPECT_EQ(dialog.cmbUser->currentText(), QStringLiteral("SCOTT"));
    EXPECT_EQ(dialog.cmbConnect->currentText(), QStringLiteral("DB1"));
    EXPECT_EQ(dialog.cmbColorSchema->currentText(), QStringLiteral("Red"));
    const auto* model = dialog.GridRecent->model();
    dialog.tcSort->setCurrentIndex(1);  // grouped by server, sorted by server then user
    EXPECT_TRUE(dialog.GridRecent->isColumnHidden(0));
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("DB1"));
    // In grouped mode the rows are a tree: the parent is the group's index in column 0, and the
    // cells below it are addressed by their own row and column.
    EXPECT_EQ(model->index(0, 1, model->index(0, 0)).data().toString(), QStringLiteral("HR"));
    EXPECT_EQ(model->index(1, 1, model->index(0, 0)).data().toString(), QStringLiteral("SCOTT"));
    dialog.tcSort->setCurrentIndex(2);  // grouped by user
    EXPECT_TRUE(dialog.GridRecent->isColumnHidden(1));
    EXPECT_FALSE(dialog.GridRecent->isColumnHidden(0));
    // Grouped by user there are again two top rows, HR and SCOTT, and SCOTT holds both of its
    // servers.
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("SCOTT"));
    EXPECT_EQ(model->rowCount(model->index(1, 0)), 2);
    // Remove the focused row (still DB1/SCOTT).
    dialog.mnuRemoveClick();
    EXPECT_EQ(dialog.RecentConnections().size(), 2u);
    return int(QDialog::Rejected);
  });
  EXPECT_THROW(dialog.Execute(form->OraSession), platform::EAbort);
  // Read again from the profile after the dialog was rejected: a removal is stored at once and
  // Cancel does not bring the row back.
  const auto rows = global.Profiles().LoadRecentConnections();
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) EXPECT_FALSE(row.server == QStringLiteral("DB1") && row.user == QStringLiteral("SCOTT"));
}

// What the grid shows in a top-level row, read from the screen: true when the row (right of the
// expand arrow, where there is one) holds anything but its background.
bool RowShowsText(QTreeView& view, const QModelIndex& index) {
  // The view is painted into an image, so that text present in the model but not drawn is noticed.
  // Positions from visualRect are used as pixel positions, which fits only at a screen scale of 1.
  const QImage image = view.viewport()->grab().toImage();
  const QRect row = view.visualRect(index);
  // Two pixels from the right edge, at half the row's height, is taken as background, so the last
  // column must be free of text there.
  const QRgb background = image.pixel(image.width() - 2, row.center().y());
  // The outermost pixel lines of the row are left out, so that a border or grid line does not
  // count as text. For a row from 0 to 19 the scan covers 1 to 18.
  for (int y = row.top() + 1; y < row.bottom(); ++y)
    for (int x = view.rootIsDecorated() ? view.indentation() + 2 : 1; x < image.width() - 2; ++x)
      if (image.pixel(x, y) != background) return true;
  return false;
}

TEST_F(ConnectDialogTest, GroupRowsShowTheirServerOrUserOnScreen) {
  WriteProfile({{"DB2", "SCOTT", "01.03.2009 12:30:00"}, {"DB1", "HR", "01.03.2009 12:30:01"}});
  TdlgConnect& dialog = form->dlgConnect();
  DialogScript script;
  script.Expect(kTitle, [&](QDialog& shown) {
    // The test shows the dialog itself, since the columns and rows must be laid out on a real
    // window before they can be read from the screen.
    shown.show();
    QTreeView& grid = *dialog.GridRecent;
    const QAbstractItemModel& model = *grid.model();
    for (const int tab : {1, 2}) {
      SCOPED_TRACE(tab == 1 ? "Server tab" : "User tab");
      dialog.tcSort->setCurrentIndex(tab);
      // Lets the regrouped view lay itself out and paint before its pixels are read.
      QCoreApplication::processEvents();
      EXPECT_EQ(model.rowCount(), 2);
      // The limit of 2 keeps the index inside the two-name lists below even when the row count
      // check above has failed.
      for (int r = 0; r < std::min(model.rowCount(), 2); ++r) {
        // The first column on screen holds the group's name, and the row shows it.
        int first = -1;
        // Goes through the columns in screen order, which may differ from the model's order, and
        // takes the first that is not hidden. The model needs the logical number.
        for (int visual = 0; visual < grid.header()->count() && first < 0; ++visual)
          if (!grid.isColumnHidden(grid.header()->logicalIndex(visual))) first = grid.header()->logicalIndex(visual);
        const QString shown = model.index(r, first).data().toString();
        EXPECT_EQ(shown, tab == 1 ? QStringList({"DB1", "DB2"})[r] : QStringList({"HR", "SCOTT"})[r]);
        EXPECT_TRUE(RowShowsText(grid, model.index(r, first))) << "group row " << r << " is blank";
      }
    }
    shown.hide();
    return int(QDialog::Rejected);
  });
  EXPECT_THROW(dialog.Execute(form->OraSession), platform::EAbort);
}

// The recent connections show all their columns with whole headings beside the login inputs.
TEST_F(ConnectDialogTest, TheRecentGridShowsEveryColumnWhole) {
  // One long server name puts pressure on the widths; with short names alone the columns might fit
  // by luck.
  WriteProfile({{"DB1.EXAMPLE.ORG", "SCOTT", "01.03.2009 12:30:00"}, {"LOCALDB", "HR", "01.03.2009 12:30:01"}});
  TdlgConnect& dialog = form->dlgConnect();
  DialogScript script;
  script.Expect(kTitle, [&](QDialog& shown) {
    shown.show();
    QCoreApplication::processEvents();
    const QHeaderView& header = *dialog.GridRecent->header();
    const int viewport = dialog.GridRecent->viewport()->width();
    int shownColumns = 0;
    for (int column = 0; column < header.count(); ++column) {
      if (header.isSectionHidden(column)) continue;
      ++shownColumns;
      const QString heading = dialog.GridRecent->model()->headerData(column, Qt::Horizontal).toString();
      // The size hint is the width that the heading needs, so a narrower section would cut it off.
      EXPECT_GE(header.sectionSize(column), header.sectionSizeHint(column)) << heading.toStdString();
      // The right end of each column must lie inside the visible area, so nothing has to be
      // scrolled into view.
      EXPECT_LE(header.sectionViewportPosition(column) + header.sectionSize(column), viewport) << heading.toStdString();
    }
    // Hidden columns are skipped by the loop, so without this count the test would pass when a
    // column had been hidden to make room.
    EXPECT_EQ(shownColumns, 4);
    shown.hide();
    return int(QDialog::Rejected);
  });
  EXPECT_THROW(dialog.Execute(form->OraSession), platform::EAbort);
}

// Typing a path switches nothing while the text is incomplete, even when it already names a file;
// leaving the box switches to the library it names.
TEST_F(ConnectDialogTest, TheClientLibrarySwitchesWhenTheBoxIsLeftNotPerKeystroke) {
  const QString library = dataaccess::OciClient::instance().libraryPath();
  ASSERT_FALSE(library.isEmpty());
  // Errors are collected instead of shown, so that an attempt to load the wrong file can be
  // checked for at the end.
  testsupport::RecordShownErrors(shownErrors, shownCodes);
  // A file that is a prefix of the typed path, and is no client library.
  QTemporaryDir folder(testsupport::TestRoot() + QStringLiteral("/oci-XXXXXX"));
  QFile prefix(folder.filePath(QStringLiteral("libclient.so")));
  ASSERT_TRUE(prefix.open(QIODevice::WriteOnly));
  prefix.write("not a library");
  prefix.close();
  // The typed path ends in libclient.so.1 and links to the real library. On the way there the box
  // holds a path ending in libclient.so, which exists but cannot be loaded: a switch per keystroke
  // would stumble over it.
  const QString typed = prefix.fileName() + QStringLiteral(".1");
  ASSERT_TRUE(QFile::link(library, typed));
  const QString before = dataaccess::ReadOciDllSetting();

  TdlgConnect& dialog = form->dlgConnect();
  DialogScript script;
  script.Expect(kTitle, [&](QDialog& shown) {
    shown.show();
    dialog.btnAdvancedClick();
    QLineEdit& box = *dialog.edOciDLL->lineEdit();
    box.setFocus();
    box.clear();
    // Sends one key event for each character, so the box passes through all the incomplete paths.
    QTest::keyClicks(&box, typed);
    EXPECT_EQ(box.text(), typed);
    EXPECT_EQ(dataaccess::ReadOciDllSetting(), before);
    EXPECT_EQ(dataaccess::OciClient::instance().libraryPath(), library);
    // The focus event is sent by hand, so that leaving the box does not depend on which window the
    // desktop treats as active.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&box, &leave);
    EXPECT_EQ(dataaccess::ReadOciDllSetting(), typed);
    shown.hide();
    return int(QDialog::Rejected);
  });
  EXPECT_THROW(dialog.Execute(form->OraSession), platform::EAbort);
  EXPECT_EQ(shownErrors, QStringList());
  // The setting and the loaded library outlive this test, so both are put back. This happens
  // before the temporary folder, which holds the link, is removed at the end of the function.
  dataaccess::WriteOciDllSetting(before);
  dataaccess::OciClient::instance().switchLibrary(library);
}

TEST_F(ConnectDialogTest, TypingUnticksSavePasswordAndAdvancedToggleRestoresTheHeight) {
  TdlgConnect& dialog = form->dlgConnect();
  dialog.cbSavePassword->setChecked(true);
  dialog.edPassword->setFocus();
  // A real key press is sent, since the rule is about typing and not about text set by the
  // program.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(dialog.edPassword, &key);
  EXPECT_FALSE(dialog.cbSavePassword->isChecked());
  // Taken while the panel is closed. The second click must return to exactly this height and not
  // to an approximate one.
  const int height = dialog.height();
  dialog.btnAdvancedClick();
  EXPECT_EQ(dialog.btnAdvanced->text(), QStringLiteral("<<<  Simplify"));
  EXPECT_GT(dialog.height(), height);
  dialog.btnAdvancedClick();
  EXPECT_EQ(dialog.height(), height);
  EXPECT_EQ(dialog.btnAdvanced->text(), QStringLiteral("Advanced  >>>"));
}

TEST_F(ConnectDialogTest, PasswordDialogEnablesChangeOnlyForMatchingNonBlankTexts) {
  // Gets the dialog before it is shown, so that the answers below can reach its fields without a
  // cast.
  TdlgPasswdExp& passwd = form->dlgConnect().EnsurePasswdExpDialog();
  DialogScript script;
  script.Expect(QStringLiteral("Please change your password"), [&](QDialog&) {
    EXPECT_EQ(passwd.lblExpMessage->text(), QStringLiteral("The password will expire within 5 days."));
    EXPECT_EQ(passwd.btnCancel->text(), QStringLiteral("Later"));
    // The two texts are equal here, but blanks alone do not count as a password, so the button
    // stays off.
    passwd.edPassword->setText(QStringLiteral("   "));
    passwd.edPasswordConf->setText(QStringLiteral("   "));
    EXPECT_FALSE(passwd.btnOk->isEnabled());
    // Secret and secret differ only in letter case, which shows that the comparison is exact.
    // Leaving the second box then raises the error and empties it.
    passwd.edPassword->setText(QStringLiteral("Secret"));
    passwd.edPasswordConf->setText(QStringLiteral("secret"));
    EXPECT_FALSE(passwd.btnOk->isEnabled());
    EXPECT_THROW(passwd.edPasswordConfExit(), platform::EErrorMessage);
    EXPECT_TRUE(passwd.edPasswordConf->text().isEmpty());
    passwd.edPasswordConf->setText(QStringLiteral("Secret"));
    EXPECT_TRUE(passwd.btnOk->isEnabled());
    // A change in the first box empties the second, so a confirmation given for the old text
    // cannot stand for the new one.
    passwd.edPassword->setText(QStringLiteral("Secret2"));
    EXPECT_TRUE(passwd.edPasswordConf->text().isEmpty());
    EXPECT_FALSE(passwd.btnOk->isEnabled());
    return int(QDialog::Rejected);
  });
  dataaccess::Session session;
  session.setUsername(QStringLiteral("SCOTT"));
  // With days left, refusing is allowed and Execute returns quietly. Without a number of days, as
  // in the second call, the password has already expired and refusing raises an exception.
  EXPECT_NO_THROW(passwd.Execute(session, QStringLiteral("5")));
  script.Expect(QStringLiteral("Please change your password"), [&](QDialog&) {
    EXPECT_EQ(passwd.btnCancel->text(), QStringLiteral("Cancel"));
    return int(QDialog::Rejected);
  });
  try {
    passwd.Execute(session, {});
    ADD_FAILURE() << "no exception";
  } catch (const platform::Exception& error) {
    EXPECT_STREQ(error.what(), "Expired password has not been changed.");
  }
}

TEST_F(ConnectDialogTest, ConnectActionOfTheMainWindowConnectsItsSessionAndTakesTheLook) {
  DialogScript script;
  script.Expect(kTitle, [&](QDialog&) {
    Fill(QStringLiteral("scott"), QStringLiteral("tiger"), {});
    form->dlgConnect().cmbColorSchema->setCurrentIndex(3);
    form->dlgConnect().edShortDescription->setText(QStringLiteral("test"));
    form->dlgConnect().ConnectNow();
    return int(QDialog::Accepted);
  });
  // Goes through the window's action instead of calling Execute, so the step after the connect is
  // tested too: the window takes over the colour scheme and the description chosen in the dialog.
  form->actConnect->trigger();
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_TRUE(form->OraSession.connected());
  EXPECT_EQ(form->ColorSchema(), 3);
  EXPECT_EQ(form->ShortDescription(), QStringLiteral("test"));
  EXPECT_EQ(form->ServerVersionNumber(), 1110);
}

// The password is overwritten in the argument's own memory, one star for each character: secret
// becomes six stars and tiger five. The length stays the same, and the text around the password is
// not moved.
TEST(CommandLinePasswordTest, OnlyThePasswordOfTheLastArgumentIsOverwritten) {
  struct Case {
    const char* argument;
    const char* scrubbed;
  } const cases[] = {
      {"sys/secret@orcl as sysdba", "sys/******@orcl as sysdba"},
      {"scott/tiger", "scott/*****"},
      {"scott/tiger AS SYSOPER", "scott/***** AS SYSOPER"},
      {"scott@db1", "scott@db1"},
  };
  for (const Case& c : cases) {
    std::string program = "Scrivo", argument = c.argument;
    // The strings own writable buffers, which is needed because the function changes the
    // characters in place; a string literal may not be written to. The list ends with a null
    // pointer, as the one given to main does.
    char* argv[] = {program.data(), argument.data(), nullptr};
    ScrubCommandLinePassword(2, argv, QString::fromLatin1(c.argument));
    EXPECT_STREQ(argv[1], c.scrubbed);
  }
  // A last argument that is not the connect string stays as it is.
  std::string program = "Scrivo", file = "a/b@c";
  // The argument looks like a connect string with a password, but it differs from the text handed
  // over, so it must not be touched.
  char* argv[] = {program.data(), file.data(), nullptr};
  ScrubCommandLinePassword(2, argv, QStringLiteral("x/y@z"));
  EXPECT_STREQ(argv[1], "a/b@c");
}
