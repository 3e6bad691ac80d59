// The options dialog of a program's main window sends its session settings to the built-in
// server; the session's own views show them afterwards.
#include "framework/oracle/OneValueQuery.h"
#include "framework/settings/Settings.h"
#include "tests/framework/MainSessionFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace framework;

namespace {

class SettingsSessionTest : public MainSessionTest {
protected:
  // Reads through the form's own query, so the values are those of the main session the dialog has
  // just altered and not those of another connection.
  QString Value(const QString& sql) { return SelectFirstValue(form->qyTemp, sql); }
  // Every call yields the same dialog, so choices made earlier in a test are still in its
  // controls. The templates folder is set to one that exists because OK reports a missing folder
  // in a message box, which no script answers here.
  TdlgSettings& Dialog() {
    TdlgSettings& dialog = form->CreateSettingsDialog();
    dialog.edTemplatesDir->setText(templates.path());
    return dialog;
  }
  // Belongs to the fixture so that the folder outlives each OK of the test; QTemporaryDir removes
  // it when the fixture is destroyed.
  QTemporaryDir templates{testsupport::TestRoot() + QStringLiteral("/tpl-XXXXXX")};
};

TEST_F(SettingsSessionTest, OkSetsTheOptimizerModeAndTheWarningsOfTheMainSession) {
  ASSERT_TRUE(form->OraSession.connected());
  TdlgSettings& dialog = Dialog();
  EXPECT_EQ(&dialog, &form->CreateSettingsDialog());
  EXPECT_EQ(TdlgSettings::Instance(), &dialog);
  dialog.cmbOptimizerMode->setCurrentText(QStringLiteral("RULE"));
  dialog.cmbWarningsInformational->setCurrentText(QStringLiteral("DISABLE"));
  dialog.cmbWarningsSevere->setCurrentText(QStringLiteral("ERROR"));
  dialog.cmbWarningsPerformance->setCurrentText(QStringLiteral("ENABLE"));
  dialog.btnOkClick();
  // The mode and the warnings are read back from V$PARAMETER, which shows what the server accepted
  // rather than what the dialog sent.
  EXPECT_EQ(Value(QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE NAME = 'optimizer_mode'")), "RULE");
  EXPECT_EQ(Value(QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE NAME = 'plsql_warnings'")),
            "DISABLE:INFORMATIONAL,ERROR:SEVERE,ENABLE:PERFORMANCE");

  // A second OK with other choices replaces them.
  dialog.cmbOptimizerMode->setCurrentText(QStringLiteral("CHOOSE"));
  // Only the severe category changes. The second OK must still send the other two as the controls
  // hold them, which is why they reappear in the expected text.
  dialog.cmbWarningsSevere->setCurrentText(QStringLiteral("DISABLE"));
  dialog.btnOkClick();
  EXPECT_EQ(Value(QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE NAME = 'optimizer_mode'")), "CHOOSE");
  EXPECT_EQ(Value(QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE NAME = 'plsql_warnings'")),
            "DISABLE:INFORMATIONAL,DISABLE:SEVERE,ENABLE:PERFORMANCE");
}

}  // namespace
