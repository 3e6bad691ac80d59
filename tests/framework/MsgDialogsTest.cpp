/*
 * Plays the user's part in the message boxes: a DialogScript takes the expected dialogs in order,
 * checks their caption and main text, and gives back the button that ends each one. The tests then
 * look at the returned result, the thrown exception or the stored setting. Links go through
 * UrlOpener, whose Override replaces the desktop, so an address is recorded or turned down without
 * starting a program. Scripts and overrides are local objects and must be set up before the call
 * they are to catch.
 */
#include "framework/core/Application.h"
#include "framework/core/GenUtils.h"

#include "framework/core/RegUtils.h"
#include "framework/help/UrlOpener.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ShownErrors.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace framework;
using testsupport::DialogScript;

namespace {

// Records every address handed to the desktop instead of starting a browser.
class UrlRecorder {
public:
  // The callback holds a pointer to this object, so a recorder must stay where it was built and
  // not be copied or moved.
  UrlRecorder()
      : m_override([this](const QUrl& url) {
          // Full encoding makes the recorded text exact: a blank in a path is stored as %20.
          opened << url.toString(QUrl::FullyEncoded);
          // True reports the address as opened; false would make UrlOpener throw its "could not be
          // started" message.
          return true;
        }) {}
  QStringList opened;

private:
  // Declared after the list, so the list exists before the callback can run and is destroyed after
  // the override.
  UrlOpener::Override m_override;
};

// The cast is unchecked, so pass message boxes only. The question itself is in the informative
// text, while the main text is the fixed "Please confirm".
QString InformativeText(QDialog& dialog) { return static_cast<QMessageBox&>(dialog).informativeText(); }

// The three scripted answers serve the three calls below in turn: OK returns normally, while
// Cancel and closing the box both throw EAbort.
TEST(ConfirmOrAbort, OkReturnsAndCancelIsTheSilentAbort) {
  DialogScript dialogs;
  QString shown;
  dialogs.Expect(QStringLiteral("Confirmation\nPlease confirm"), [&](QDialog& d) {
    shown = InformativeText(d);
    return int(QMessageBox::Ok);
  });
  dialogs.Expect(QStringLiteral("Please confirm"), QMessageBox::Cancel);
  dialogs.Expect(QStringLiteral("Please confirm"), QDialog::Rejected);  // closed with Escape

  EXPECT_NO_THROW(ConfirmOrAbort(QStringLiteral("Drop table EMP?")));
  EXPECT_EQ(shown, QStringLiteral("Drop table EMP?"));
  EXPECT_THROW(ConfirmOrAbort(QStringLiteral("Drop table EMP?")), EAbort);
  EXPECT_THROW(ConfirmOrAbort(QStringLiteral("Drop table EMP?")), EAbort);
}

// A long confirmation keeps its own line breaks on screen: no phrase or path is wrapped.
TEST(ConfirmOrAbort, LongLinesAreShownWhole) {
  // The lines are joined with CRLF, and the same separator splits the message again when the
  // widths are measured.
  const QString crlf = QStringLiteral("\r\n");
  const QString message =
      QStringLiteral("Do you really want to edit the Oracle TNS names configuration file") + crlf +
      QStringLiteral("\"/home/someone/.local/share/Brenmoor8/localdb/network/admin/Tnsnames.ora\"  manually?") + crlf +
      crlf + QStringLiteral("It is strictly recommended to use Oracle Net8 Configuration Assistent") + crlf +
      QStringLiteral("or other Oracle configuration tools for changing your local TNS names.");
  DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Please confirm"), [&](QDialog& d) {
    // The label has its final width only after the box is shown and its layout events are handled;
    // measured earlier, the comparison would mean nothing.
    d.show();
    QCoreApplication::processEvents();
    // This is the object name Qt itself gives the label. A fatal ASSERT cannot be used in a lambda
    // that returns a value, hence the null check after the EXPECT.
    auto* label = d.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    EXPECT_NE(label, nullptr);
    if (label) {
      // Every line of the text fits the label as shown: none is wrapped or cut.
      const QFontMetrics metrics(label->font());
      for (const QString& line : message.split(crlf))
        EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << line.toStdString();
    }
    // Hidden again, since the box was shown here by hand just to be measured.
    d.hide();
    return int(QMessageBox::Ok);
  });
  EXPECT_NO_THROW(ConfirmOrAbort(message));
}

// Ticks the box "Do not ask me next time" and answers OK.
int TickAndOk(QDialog& dialog) {
  QCheckBox* box = static_cast<QMessageBox&>(dialog).checkBox();
  EXPECT_EQ(box->text(), QStringLiteral("Do not ask me next time"));
  box->setChecked(true);
  return QMessageBox::Ok;
}

TEST(DontShowAgainWarning, ATickedWarningNeverShowsAgain) {
  const QString key = QStringLiteral("UnsavedChanges");
  {
    // The inner scope ends this script before the one that expects no dialogs is set up.
    DialogScript dialogs;
    dialogs.Expect(QStringLiteral("Warning\nWarning"), QMessageBox::Ok);  // shown, box left clear
    dialogs.Expect(QStringLiteral("Warning"), &TickAndOk);
    EXPECT_EQ(DontShowAgainWarning(QStringLiteral("Changes are lost."), false, key), mrOk);
    // The default is true, so a false result proves that OK with a clear box stored false
    // explicitly.
    EXPECT_FALSE(ReadRegBool(QStringLiteral("frmMain"), QStringLiteral("MsgDialogs"), key, true));
    EXPECT_EQ(DontShowAgainWarning(QStringLiteral("Changes are lost."), false, key), mrOk);
  }
  // Here the default is false, so true can only come from the stored tick.
  EXPECT_TRUE(ReadRegBool(QStringLiteral("frmMain"), QStringLiteral("MsgDialogs"), key, false));
  DialogScript none;  // any dialog now fails the test
  // mrNone tells the caller that no box was shown. The stored tick holds although the second
  // argument now differs.
  EXPECT_EQ(DontShowAgainWarning(QStringLiteral("Changes are lost."), true, key), mrNone);
  EXPECT_TRUE(none.Seen().isEmpty());
}

TEST(DontShowAgainWarning, CancelAbortsAndStoresNothing) {
  const QString key = QStringLiteral("LongRun");
  DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Warning"), [](QDialog& d) {
    // Ticks the box but drops the helper's OK answer, so the dialog ends with a set tick and
    // Cancel.
    TickAndOk(d);
    return int(QMessageBox::Cancel);
  });
  dialogs.Expect(QStringLiteral("Warning"), QMessageBox::Ok);
  EXPECT_THROW(DontShowAgainWarning(QStringLiteral("This may take long."), true, key), EAbort);
  QStringList names;
  ReadRegValueNames(QStringLiteral("frmMain"), QStringLiteral("MsgDialogs"), names);
  // The names are listed because a stored false and a missing value could look the same when read
  // as a flag.
  EXPECT_FALSE(names.contains(key));
  EXPECT_EQ(DontShowAgainWarning(QStringLiteral("This may take long."), true, key), mrOk) << "shown again";
}

// Clicks the documentation button of an Oracle error box, then answers OK.
int ClickLookupAndOk(QDialog& dialog) {
  auto* lookup = dialog.findChild<QPushButton*>(QStringLiteral("btnLookupDocumentation"));
  EXPECT_NE(lookup, nullptr);
  // EXPECT records the failure and goes on, so a missing button must be caught before it is used.
  if (!lookup) return QMessageBox::Ok;
  EXPECT_EQ(lookup->text(), QStringLiteral("Lookup Oracle Documentation ..."));
  EXPECT_EQ(lookup->size(), QSize(220, 22));
  // The click runs the lookup callback at once, while the error box is still open.
  lookup->click();
  return QMessageBox::Ok;
}

TEST(OraErrorDialog, TheDocumentationButtonOpensTheErrorSearch) {
  UrlRecorder urls;
  DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Error\nORA-01555: snapshot too old"), &ClickLookupAndOk);
  // The last argument reaches the callback through a hidden label in the box, so the callback can
  // read the error number from the dialog it is given.
  const int result = OraErrorDialog(
      QStringLiteral("ORA-01555: snapshot too old"), TMsgDlgType::mtError, mbOK,
      [](QDialog& box) {
        auto* label = box.findChild<QLabel*>(QStringLiteral("LabelErrNo"));
        ASSERT_NE(label, nullptr);
        // isVisibleTo asks whether the label would show if the box did, so the answer does not
        // depend on the box being on screen.
        EXPECT_FALSE(label->isVisibleTo(&box));
        LookupOracleDocumentation(label->text(), 11);
      },
      QStringLiteral("ORA-01555"));
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(urls.opened,
            QStringList{QStringLiteral("https://www.oracle.com/pls/db102/db102.error_search?search=ORA-01555")});
}

// A warning has its own caption, while information falls under "Message dialog". Closing the box
// without a button counts as mrCancel when Cancel is offered. The callback may be null and the
// error label empty.
TEST(OraErrorDialog, CaptionAndResultFollowTypeAndButtons) {
  DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Warning\n"), QMessageBox::No);
  dialogs.Expect(QStringLiteral("Message dialog\n"), QDialog::Rejected);
  EXPECT_EQ(OraErrorDialog(QStringLiteral("x"), TMsgDlgType::mtWarning, mbYes | mbNo, nullptr, QString()), mrNo);
  EXPECT_EQ(OraErrorDialog(QStringLiteral("x"), TMsgDlgType::mtInformation, mbOK | mbCancel, nullptr, QString()),
            mrCancel);
}

// The change lies between major versions 9 and 10: 9 leads to the db92 search, 10 and 11 to db102.
TEST(OraDocumentationUrl, OlderServersGetThe92DocumentationAndOnlyErrorLabelsPass) {
  EXPECT_EQ(OraDocumentationUrl(QStringLiteral("ORA-00942"), 9),
            QStringLiteral("https://www.oracle.com/pls/db92/db92.error_search?search=ORA-00942"));
  EXPECT_EQ(OraDocumentationUrl(QStringLiteral("ORA-00942"), 10),
            QStringLiteral("https://www.oracle.com/pls/db102/db102.error_search?search=ORA-00942"));
  UrlRecorder urls;
  // A label must be exactly "ORA-" and five digits. Four or six digits, another prefix, extra text
  // after the number, a leading blank and a null string are refused before an address is opened.
  for (const QString& label : {QStringLiteral("ORA-1555"), QStringLiteral("ORA-015555"), QStringLiteral("PLS-00201"),
                               QStringLiteral("ORA-01555&x=1"), QStringLiteral(" ORA-01555"), QString()})
    EXPECT_THROW(LookupOracleDocumentation(label, 11), EErrorMessage) << label.toStdString();
  EXPECT_TRUE(urls.opened.isEmpty());
}

TEST(UrlOpener, OpensOnlyWebAndMailAddresses) {
  UrlRecorder urls;
  EXPECT_NO_THROW(UrlOpener::OpenUrl(QUrl(QStringLiteral("mailto:support@example.org"))));
  // QUrl turns the scheme into lower case, so HTTP passes the check and is recorded as http, with
  // the blank as %20.
  EXPECT_NO_THROW(UrlOpener::OpenUrl(QUrl(QStringLiteral("HTTP://example.org/a b"))));
  // The last entry has no scheme at all and is refused like the foreign ones.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "relative/path"})
    EXPECT_THROW(UrlOpener::OpenUrl(QUrl(QString::fromLatin1(refused))), EErrorMessage) << refused;
  // Local files have their own entry point; the same kind of file address is refused by OpenUrl
  // above.
  EXPECT_NO_THROW(UrlOpener::OpenLocalFile(QStringLiteral("/tmp/x y.sql")));
  // Exactly three entries also proves that the refused addresses never reached the desktop
  // callback.
  EXPECT_EQ(urls.opened,
            (QStringList{QStringLiteral("mailto:support@example.org"), QStringLiteral("http://example.org/a%20b"),
                         QStringLiteral("file:///tmp/x%20y.sql")}));
}

// Without a browser, mail program or file opener on the desktop, the user is told so.
TEST(UrlOpener, SaysSoWhenNothingCanOpenTheAddress) {
  UrlOpener::Override none([](const QUrl&) { return false; });
  const struct {
    // Each call is wrapped in a function so that it runs inside the try block below and not while
    // the table is built. The message depends on the kind of address: web, mail or file.
    std::function<void()> open;
    const char* message;
  } cases[] = {
      {[] { UrlOpener::OpenUrl(QUrl(QStringLiteral("https://example.org/x"))); },
       "No web browser could be started to open \"https://example.org/x\"."},
      {[] { UrlOpener::OpenUrl(QUrl(QStringLiteral("mailto:support@example.org"))); },
       "No mail program could be started for \"mailto:support@example.org\"."},
      {[] { UrlOpener::OpenLocalFile(QStringLiteral("/tmp/export 1.xlsx")); },
       "No program could be started to open the file \"/tmp/export 1.xlsx\"."},
  };
  for (const auto& c : cases) {
    try {
      c.open();
      ADD_FAILURE() << "no message for: " << c.message;
    } catch (const EErrorMessage& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// The error box's documentation button, clicked without a browser: a message says so, over the
// box that stays open.
TEST(OraErrorDialog, TheDocumentationButtonSaysSoWithoutABrowser) {
  UrlOpener::Override none([](const QUrl&) { return false; });
  QStringList shown;
  std::vector<int> codes;
  // The exception comes from a button click inside the running dialog, so it is collected in these
  // lists and not caught around OraErrorDialog.
  testsupport::RecordShownErrors(shown, codes);
  struct TRestore {
    // A destructor takes the handler away even if the ASSERT below leaves the test early. It runs
    // before the lists declared above are destroyed.
    ~TRestore() { framework::TApplication::Instance()->SetExceptionHandler({}); }
  } restore;
  DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Error\nORA-00942: table or view does not exist"), &ClickLookupAndOk);
  OraErrorDialog(
      QStringLiteral("ORA-00942: table or view does not exist"), TMsgDlgType::mtError, mbOK,
      [](QDialog&) { LookupOracleDocumentation(QStringLiteral("ORA-00942"), 11); }, QStringLiteral("ORA-00942"));
  // Must be fatal, because the next line reads the first entry.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("No web browser could be started"))) << shown[0].toStdString();
}

}  // namespace
