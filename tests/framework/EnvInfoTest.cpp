// The environment-information dialog against the built-in server, its report, and the About box.
#include "framework/main/AboutBox.h"
#include "framework/main/EnvInfo.h"
#include "framework/help/UrlOpener.h"
#include "tests/framework/MainSessionFixture.h"
#include "tests/support/DialogScript.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QUrl>

using namespace framework;
using testsupport::DialogScript;

namespace {

// Shows the dialog through the main window's Help menu and returns it with its facts.
TdlgEnvInfo& ShowEnvInfo(TfrmAnyMain& form) {
  // The menu item runs the dialog modally, so the answer has to be scripted before the trigger.
  DialogScript script;
  // Shown as a person would see it: the facts are gathered when the dialog shows.
  script.Expect(QStringLiteral("System Environment Information"), [](QDialog& dialog) {
    dialog.show();
    dialog.hide();
    return int(QDialog::Accepted);
  });
  form.mnuSystemEnvironmentInformation->trigger();
  // Nothing pending means that the dialog with that title really appeared.
  EXPECT_EQ(script.Pending(), 0);
  // This hands back the dialog that was just shown, not a new one, so the caller sees the facts it
  // gathered.
  return EnsureEnvInfoDialog(form.OraSession, &form);
}

}  // namespace

TEST(EnvInfoText, SizesFontsAndScreens) {
  // 16,106,127,360 / 1,048,576 is exactly 15,360; the free 5,767,168 bytes are 5.5 MB and round up
  // to 6.
  EXPECT_EQ(SizeWithFreeText(16'106'127'360ull, 5'767'168ull, 1u << 20, QStringLiteral("MB")),
            QStringLiteral("15,360 MB (6 MB)"));
  // Whole units, rounded: 1.5 GB reads 2.
  EXPECT_EQ(SizeWithFreeText(1'610'612'736ull, 0, 1u << 30, QStringLiteral("GB")), QStringLiteral("2 GB (0 GB)"));
  // Shifting by 20 bits gives exact megabytes, so this row is about the separators: two in
  // 1,234,567 and none in 999.
  EXPECT_EQ(SizeWithFreeText(1'234'567ull << 20, 999ull << 20, 1u << 20, QStringLiteral("MB")),
            QStringLiteral("1,234,567 MB (999 MB)"));
  // 96 and 120 have names of their own; 144 shows the bare number with its unit.
  const std::pair<int, const char*> fonts[] = {{96, "Normal Fonts"}, {120, "Large Fonts"}, {144, "144 ppi"}};
  for (const auto& [ppi, text] : fonts) EXPECT_EQ(FontSizeText(ppi), QString::fromLatin1(text)) << ppi;
  EXPECT_EQ(ScreenResolutionText(1280, 900, 1280, 900), QStringLiteral("1280x900"));
  // The second pair is added in brackets only when it differs from the first, as the row above
  // shows with equal pairs.
  EXPECT_EQ(ScreenResolutionText(3200, 1200, 1920, 1200), QStringLiteral("3200x1200 (1920x1200)"));
  EXPECT_EQ(LookAndFeelText(2), QStringLiteral("Office11"));
  // A number without a name gives an empty text, not an error.
  EXPECT_EQ(LookAndFeelText(3), QString());
}

TEST(EnvInfoText, ReportLeavesOutEmptyServerListsAndNamesTheStates) {
  TEnvInfoValues values;
  values.os = QStringLiteral("Debian");
  // Status 1 is the state between yes and no: the report words it as "Yes, but not enabled".
  values.adminStatus = 1;
  values.programOnNetwork = false;
  values.privileges = {QStringLiteral("_ON: CAP_CHOWN")};
  QString report = BuildEnvInfoReport(values);
  EXPECT_TRUE(report.startsWith(QStringLiteral("Client configuration:\r\n  Operating system:\r\n    Debian\r\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("  OS administration privileges: Yes, but not enabled\r\n\r\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("  Current user privileges: \r\n    _ON: CAP_CHOWN\r\n\r\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("\r\n Vireo is installed on local path.\r\n")));
  // This is the heading of the version list, with the line ending right after the colon. The
  // single version line has a space after its colon even when the value is empty, so it does not
  // match here.
  EXPECT_FALSE(report.contains(QStringLiteral("  Version:\r\n")));
  EXPECT_FALSE(report.contains(QStringLiteral("  Options:")));
  // Blank lines must be written as CR LF too; two line feeds in a row would betray a bare one.
  EXPECT_FALSE(report.contains(QLatin1Char('\n') + QString(QLatin1Char('\n'))));

  values.optionLines = {QStringLiteral("Partitioning")};
  report = BuildEnvInfoReport(values);
  // The options come last, and their final line has no line ending after it.
  EXPECT_TRUE(report.endsWith(QStringLiteral("  Character Set: \r\n\r\n  Options:\r\n    Partitioning")));
}

TEST_F(MainSessionTest, EnvInfoShowsTheServerAndCopiesTheReport) {
  TdlgEnvInfo& dialog = ShowEnvInfo(*form);
  EXPECT_EQ(dialog.edVersion->text(), QStringLiteral("11.1.0.6.0"));
  EXPECT_EQ(dialog.edCompatibility->text(), QStringLiteral("11.1.0.0.0"));
  EXPECT_FALSE(dialog.edPortString->text().isEmpty());
  EXPECT_EQ(dialog.edCharSet->text(), QStringLiteral("AL32UTF8"));
  ASSERT_GT(dialog.lbVersion->count(), 0);
  EXPECT_GT(dialog.lbOptions->count(), 0);
  EXPECT_FALSE(dialog.cbDirectConnection->isChecked());
  EXPECT_TRUE(dialog.edOciDLL->text().contains(QStringLiteral("liblocaldboci.so Version ")));

  DialogScript done;
  // Copying ends with a "Done." message, which must have its answer ready before the button's
  // handler is called.
  done.Expect(QStringLiteral("Done."), QDialog::Accepted);
  dialog.Button1Click();
  EXPECT_EQ(done.Pending(), 0);
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains(QStringLiteral("\r\n  Version: 11.1.0.6.0\r\n"))) << copied.toStdString();
  EXPECT_TRUE(copied.contains(QStringLiteral("\r\n  Version:\r\n    ") + dialog.lbVersion->item(0)->text()));
  EXPECT_TRUE(copied.contains(QStringLiteral("  SQL*Net Connection\r\n")));

  // Disconnected, the server's facts stay as they were.
  form->OraSession.disconnect();
  TdlgEnvInfo& again = ShowEnvInfo(*form);
  // The same dialog object is used again, which is how the values from the first showing can
  // outlast the connection.
  EXPECT_EQ(&again, &dialog);
  EXPECT_EQ(again.edVersion->text(), QStringLiteral("11.1.0.6.0"));
  EXPECT_GT(again.lbVersion->count(), 0);
}

TEST_F(MainSessionTest, AboutBoxShowsTheProgramAndOpensItsAddresses) {
  QList<QUrl> opened;
  // While this object is in scope, addresses go to the lambda, which only records them, so the
  // test starts no browser or mail program.
  UrlOpener::Override opener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  DialogScript script;
  script.Expect(QStringLiteral("About Vireo"), QDialog::Accepted);
  form->mnuHelpAbout->trigger();
  TdlgAboutBox& box = EnsureAboutBox(form.get());
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_TRUE(box.lblVersion->text().startsWith(QStringLiteral("Version ")));
  box.LabelHttpClick(box.lblHttp1);
  box.Label2Click(box.lblEmail);
  // An assertion that ends the test, since the next lines index the list.
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
  // Built from the label's own text, so the test holds for whatever address the box shows.
  EXPECT_EQ(opened[1], QUrl(QStringLiteral("mailto:") + box.lblEmail->text()));
}
