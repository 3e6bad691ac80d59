// The application-wide handler the main window installs: which error shows what.
#include "dataaccess/Errors.h"
#include "framework/core/Application.h"
#include "framework/core/InOutError.h"
#include "framework/help/UrlOpener.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/DialogScript.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

using namespace framework;
using dataaccess::OraError;
using testsupport::DialogScript;

namespace {

// Usable only for message boxes: for any other dialog the cast gives null. The dialog for Oracle
// errors is therefore examined through its child widgets instead.
QString TextOf(QDialog& dialog) { return qobject_cast<QMessageBox*>(&dialog)->text(); }

}  // namespace

TEST_F(AnyMainTest, MessageForTheUserIsShownInAnErrorBoxThatTheWindowKeepsWhileShown) {
  DialogScript script;
  QDialog* whileShown = nullptr;
  // The callback runs while the box is open, the only time MsgDialog() can be compared with it;
  // the returned button closes the box.
  script.Expect(QStringLiteral("Error\nThe file is locked."), [&](QDialog& dialog) {
    whileShown = form->MsgDialog();
    EXPECT_EQ(whileShown, &dialog);
    return int(QMessageBox::Ok);
  });
  Raise(EErrorMessage(QStringLiteral("The file is locked.")));
  // Still null if the callback never ran, so this also proves that a box was shown.
  EXPECT_NE(whileShown, nullptr);
  EXPECT_EQ(form->MsgDialog(), nullptr);
}

TEST_F(AnyMainTest, SilentAbortShowsNothing) {
  DialogScript script;  // any dialog would fail the test
  Raise(EAbort());
  EXPECT_TRUE(script.Seen().isEmpty());
  // An abort carries no Oracle code, so the last error keeps its initial -1.
  EXPECT_EQ(form->LastOraError(), -1);
}

TEST_F(AnyMainTest, InputOutputErrorCarriesTheExplanationOfItsCode) {
  DialogScript script;
  QString shown;
  script.Expect(QStringLiteral("Error"), [&](QDialog& dialog) {
    shown = TextOf(dialog);
    return int(QMessageBox::Ok);
  });
  Raise(EInOutError(QStringLiteral("Cannot write the file."), 5));
  // If the code had no explanation, the comparison below could pass without showing that one is
  // appended.
  ASSERT_FALSE(InOutErrorDescription(5).isEmpty());
  EXPECT_EQ(shown, QStringLiteral("Cannot write the file.\r\n") + InOutErrorDescription(5));
}

TEST_F(AnyMainTest, OracleErrorGoesToTheErrorDialogWhoseButtonLooksUpItsNumber) {
  QList<QUrl> opened;
  // Records the address instead of starting a browser; returning true reports that it was opened.
  UrlOpener::Override opener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  DialogScript script;
  const QString message = QStringLiteral("ORA-00942: table or view does not exist");
  script.Expect(message, [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Error"));
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("LabelErrNo"));
    EXPECT_TRUE(label && label->text() == QStringLiteral("ORA-00942"));
    QPushButton* lookup = nullptr;
    // The button is searched for by its caption, so changing that text in the dialog breaks the
    // search.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("Lookup Oracle Documentation ...")) lookup = button;
    }
    EXPECT_NE(lookup, nullptr);
    // A plain check instead of ASSERT_NE: the fatal assertions return without a value, which a
    // lambda returning int does not allow.
    if (lookup) lookup->click();
    return int(QMessageBox::Ok);
  });
  Raise(OraError(942, message));
  // The number is remembered as well as shown, and the lookup opened exactly one address.
  EXPECT_EQ(form->LastOraError(), 942);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].toString().contains(QStringLiteral("ORA-00942"))) << opened[0].toString().toStdString();
}

TEST_F(AnyMainTest, CompilationWarningIsNeverShown) {
  DialogScript script;
  Raise(OraError(24344, QStringLiteral("ORA-24344: success with compilation error")));
  EXPECT_TRUE(script.Seen().isEmpty());
  // Nothing is shown, yet the code is still recorded, so a caller can find out that the
  // compilation had errors.
  EXPECT_EQ(form->LastOraError(), 24344);
}

TEST_F(AnyMainTest, ErrorLabelHasFiveDigits) {
  // Shorter numbers are padded with zeros to five digits: 942 becomes 00942, while 12541 is
  // already full.
  EXPECT_EQ(TAppExceptionHandler::ErrorLabel(942), QStringLiteral("ORA-00942"));
  EXPECT_EQ(TAppExceptionHandler::ErrorLabel(12541), QStringLiteral("ORA-12541"));
  EXPECT_EQ(TAppExceptionHandler::ErrorLabel(1), QStringLiteral("ORA-00001"));
}

TEST_F(AnyMainTest, UpdateOfAVanishedRowAsksForARefresh) {
  const QString refresh = QStringLiteral("Update failed. Please refresh the result set and try again.");
  // The text is replaced only for a data access or Oracle error that reports 0 records. Another
  // count, here 2, stays as it is, and so does an EErrorMessage, whose words are already meant for
  // the user. Exception pointers let one table hold different exception types without losing the
  // type the handler tells them apart by.
  struct Case {
    std::exception_ptr error;
    QString shown;
  } const cases[] = {
      {std::make_exception_ptr(dataaccess::DataAccessError(QStringLiteral("Update Failed. Found 0 records"))), refresh},
      {std::make_exception_ptr(OraError(20001, QStringLiteral("Update Failed. Found 0 records"))), refresh},
      {std::make_exception_ptr(dataaccess::DataAccessError(QStringLiteral("Update Failed. Found 2 records"))),
       QStringLiteral("Update Failed. Found 2 records")},
      {std::make_exception_ptr(EErrorMessage(QStringLiteral("Update Failed. Found 0 records."))),
       QStringLiteral("Update Failed. Found 0 records.")},
  };
  for (const Case& c : cases) {
    // A new script for each case keeps one case's dialog from satisfying the expectation of
    // another.
    DialogScript script;
    QString shown;
    script.Expect(QString(), [&](QDialog& dialog) {
      shown = TextOf(dialog);
      return int(QMessageBox::Ok);
    });
    TApplication::Instance()->HandleException(c.error);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(AnyMainTest, ConstraintLineIsAddedOnlyWhenTheExplanationFindsOne) {
  // The explainer is asked for 2290, 2291 and 2292 but not for 1400. An empty answer adds nothing,
  // and an explainer that throws must not hide the original error: its message is then shown
  // unchanged.
  struct Case {
    int code;
    std::function<QString(int, const QString&)> explainer;
    QString added;
    bool explainerCalled;
  } const cases[] = {
      {2290, [](int, const QString&) { return QStringLiteral("CHECK (SAL > 0)"); }, "\r\nCHECK (SAL > 0)", true},
      {2291, [](int, const QString&) { return QStringLiteral("(Parent table: DEPT)"); }, "\r\n(Parent table: DEPT)",
       true},
      {2292, [](int, const QString&) { return QString(); }, "", true},
      {2291, [](int, const QString&) -> QString { throw OraError(3114, "ORA-03114: not connected"); }, "", true},
      {1400, [](int, const QString&) { return QStringLiteral("never"); }, "", false},
  };
  for (const Case& c : cases) {
    bool called = false;
    form->ExceptionHandler().SetConstraintExplainer([&](int code, const QString& message) {
      // Set before the case's own explainer runs, so a call that throws still counts as made.
      called = true;
      return c.explainer(code, message);
    });
    // One fixed zero is enough because the codes used here have four digits: 2290 gives ORA-02290.
    const QString message = QStringLiteral("ORA-0%1: constraint (SCOTT.C1) violated").arg(c.code);
    DialogScript script;
    QString shown;
    script.Expect(QStringLiteral("Error"), [&](QDialog& dialog) {
      shown = TextOf(dialog);
      return int(QMessageBox::Ok);
    });
    Raise(OraError(c.code, message));
    // What the explainer found follows the original message on a line of its own; the line break
    // is part of each expected addition.
    EXPECT_EQ(shown, message + c.added) << c.code;
    EXPECT_EQ(called, c.explainerCalled) << c.code;
  }
}

TEST_F(AnyMainTest, MessageDialogIsCaptionedByItsType) {
  // Warnings, errors and confirmations have captions of their own; the other types listed share
  // the general one.
  struct Case {
    TMsgDlgType type;
    const char* caption;
  } const cases[] = {{TMsgDlgType::mtWarning, "Warning"},
                     {TMsgDlgType::mtError, "Error"},
                     {TMsgDlgType::mtConfirmation, "Confirmation"},
                     {TMsgDlgType::mtInformation, "Message dialog"},
                     {TMsgDlgType::mtCustom, "Message dialog"}};
  for (const Case& c : cases) {
    DialogScript script;
    script.Expect(QString(), [&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.caption));
      return int(QMessageBox::No);
    });
    // The button the script presses comes back as a modal result: No becomes mrNo.
    EXPECT_EQ(form->MessageDialog(QStringLiteral("Go on?"), c.type, mbYes | mbNo), mrNo);
  }
}
