// The options dialog: defaults, writing on OK, the settings it applies to the session and the
// look and feel, and the templates folder rule.
#include "framework/core/RegUtils.h"
#include "framework/settings/Settings.h"
#include "platform/Registry.h"
#include "tests/platform/RegistryTestStore.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace framework;

namespace {

// A main session stand-in that records what the dialog sends.
class TFakeSession : public TSettingsSessionLink {
public:
  // The defaults describe a connected version 11 server, which receives both the optimizer mode
  // and the warning categories; a test changes them to see settings held back.
  bool connected = true;
  int major = 11;
  // Statements and warning categories share one list, so a test can check their order as well as
  // their content.
  QStringList sent;
  bool Connected() const override { return connected; }
  int ServerMajorVersion() const override { return major; }
  void ExecSql(const QString& sql) override { sent << sql; }
  // Recorded as "SEVERE=ENABLE", a form that can't be mistaken for a recorded statement.
  void AddWarningSettingCat(const QString& category, const QString& value) override {
    sent << category + QLatin1Char('=') + value;
  }
};

// The value a row's control shows.
QVariant Shown(const TdlgSettings& dialog, const TSettingRow& row) {
  // Radio rows are handled first because a QButtonGroup is a QObject but no QWidget: the widget
  // lookup below would return null for them.
  if (row.control == TSettingControl::Radio) return dialog.findChild<QButtonGroup*>(row.controlName)->checkedId();
  QWidget* control = dialog.findChild<QWidget*>(row.controlName);
  if (auto* check = qobject_cast<QCheckBox*>(control)) return check->isChecked();
  if (auto* spin = qobject_cast<QSpinBox*>(control)) return spin->value();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  auto* combo = qobject_cast<QComboBox*>(control);
  // A combo row stores either the position or the text, as its control kind says, so the
  // comparison with the row's default has to use the matching one.
  return row.control == TSettingControl::ComboIndex ? QVariant(combo->currentIndex()) : QVariant(combo->currentText());
}

// The value is asked for only after the key opens. A missing key and a missing value both count as
// not stored.
bool IsStored(const TSettingRow& row) {
  platform::TRegistry registry;
  return registry.OpenKey(RegKeyPath(row.scope, row.section), false) && registry.ValueExists(row.name);
}

// The fixed count of 44 makes a change to the settings table show up here. Each row is then
// compared with its own default, so a new row needs a control that shows that default when nothing
// is stored.
TEST(Settings, EmptyStoreShowsEveryDefaultAndOpensOnDataContents) {
  registrytest::TTestStore store;
  TdlgSettings dialog;
  ASSERT_EQ(TdlgSettings::Rows().size(), 44u);
  for (const TSettingRow& row : TdlgSettings::Rows()) EXPECT_EQ(Shown(dialog, row), row.def) << row.name.toStdString();
  EXPECT_EQ(dialog.pcSettings->tabText(dialog.pcSettings->currentIndex()), QStringLiteral("Data Contents"));
  EXPECT_EQ(dialog.cmbStartupWindow->currentText(), QStringLiteral("Tables"));
  // An index of -1 means that no entry is selected, as opposed to the first entry being selected.
  EXPECT_EQ(dialog.cmbAdditionalStartupWindow->currentIndex(), -1);
  EXPECT_EQ(TdlgSettings::Instance(), &dialog);
  EXPECT_FALSE(store.FileExists()) << "loading must not write";
}

// The inner block destroys the first dialog before the second is made, so what the second shows
// can only have come from the store.
TEST(Settings, OkStoresEveryControlAndANewDialogShowsIt) {
  registrytest::TTestStore store;
  QTemporaryDir templates(testsupport::TestRoot() + QStringLiteral("/tpl-XXXXXX"));
  {
    TdlgSettings dialog;
    dialog.show();
    dialog.cmbStartupWindow->setCurrentText(QStringLiteral("Packages"));
    dialog.rgWindowState->button(1)->setChecked(true);
    dialog.edServerOutputSize->setValue(50000);
    dialog.cbEnableJavaOutput->setChecked(true);
    dialog.edPlanTable->setText(QStringLiteral("MY_PLAN"));
    dialog.cmbFeedback->setCurrentText(QStringLiteral("OFF"));
    dialog.cmbOptimizerMode->setCurrentText(QStringLiteral("RULE"));
    dialog.cbStatementCache->setChecked(true);
    dialog.edTemplatesDir->setText(templates.path());
    dialog.cmbWarningsSevere->setCurrentText(QStringLiteral("ERROR"));
    dialog.findChild<QSpinBox*>(QStringLiteral("edArrayFetchSize"))->setValue(500);
    dialog.cbShowDlgTransende->setChecked(false);
    dialog.btnOkClick();
    // Delivers events still queued by the OK before the dialog's visibility and result are
    // checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // Covers the rows whose controls the test never touched as well: OK writes the whole table, not
  // just the changes.
  for (const TSettingRow& row : TdlgSettings::Rows())
    EXPECT_TRUE(IsStored(row)) << "not written: " << row.name.toStdString();
  // The statement cache key is the one the connect reads.
  EXPECT_TRUE(ReadRegBool(QStringLiteral("dlgSettings"), QStringLiteral("Session"),
                          QStringLiteral("Use Statment Cache"), false));
  // Made after the values are written, because a dialog fills its controls from the store.
  TdlgSettings again;
  EXPECT_EQ(again.cmbStartupWindow->currentText(), QStringLiteral("Packages"));
  EXPECT_EQ(again.rgWindowState->checkedId(), 1);
  EXPECT_EQ(again.ServerOutputSize(), 50000);
  EXPECT_TRUE(again.JavaOutputEnabled());
  EXPECT_EQ(again.PlanTableName(), QStringLiteral("MY_PLAN"));
  EXPECT_EQ(again.cmbFeedback->currentText(), QStringLiteral("OFF"));
  EXPECT_EQ(again.cmbWarningsSevere->currentText(), QStringLiteral("ERROR"));
  // The folder was entered without a final slash, and the getter adds it.
  EXPECT_EQ(again.GetTemplatesDir(), templates.path() + QLatin1Char('/'));
  EXPECT_FALSE(again.ShowDlgTransende());
}

// The dialog object is reused, so showing it has to load the store again. The cancelled statement
// id falls back to its default "1", and the flag written while the dialog was hidden appears.
TEST(Settings, ShowingAgainReflectsValuesWrittenElsewhereAndDropsCancelledEdits) {
  registrytest::TTestStore store;
  TdlgSettings dialog;
  dialog.show();
  dialog.edStatementId->setText(QStringLiteral("edited"));
  dialog.reject();
  WriteRegBool(QStringLiteral("Shared"), QStringLiteral("SQL"), QStringLiteral("Show Dlg Transende"), false);
  dialog.show();
  EXPECT_EQ(dialog.ExplainPlanStatementId(), QStringLiteral("1"));
  EXPECT_FALSE(dialog.ShowDlgTransende());
}

// The look and feel doesn't wait for OK. It is stored as soon as it is chosen, and a later cancel
// leaves it stored.
TEST(Settings, LookAndFeelChangeIsStoredAndAppliedAtOnceAndSurvivesCancel) {
  registrytest::TTestStore store;
  TdlgSettings dialog;
  int applied = 0;
  // Starts at -1, which is also the default of the read in the handler, so a handler that ran
  // before the value was stored would leave -1 here. "Flat" is stored as index 1.
  int storedWhenApplied = -1;
  dialog.SetLookAndFeelHandler([&] {
    ++applied;
    storedWhenApplied =
        ReadRegInteger(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("LooknFeel"), -1);
  });
  dialog.show();
  dialog.cmbLooknFeel->setCurrentText(QStringLiteral("Flat"));
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(storedWhenApplied, 1);
  dialog.reject();
  TdlgSettings later;
  EXPECT_EQ(later.cmbLooknFeel->currentText(), QStringLiteral("Flat"));
}

// The server's major version decides what is sent: version 7 gets nothing, 9 gets only the
// optimizer mode, 11 gets the mode and three warning categories. An empty mode sends no statement
// for it but leaves the warnings alone.
TEST(Settings, SessionSettingsAreSentOnlyWhenConnectedAndOnServersThatKnowThem) {
  struct Case {
    bool connected;
    int major;
    QString mode;
    QStringList expected;
  };
  // These are the categories as the untouched controls give them, in the order they are sent; when
  // there is also a mode, its statement comes first.
  const QStringList warnings{QStringLiteral("INFORMATIONAL=ENABLE"), QStringLiteral("SEVERE=ENABLE"),
                             QStringLiteral("PERFORMANCE=ENABLE")};
  const Case cases[] = {
      {false, 11, QStringLiteral("RULE"), {}},
      {true, 7, QStringLiteral("RULE"), {}},
      {true, 9, QStringLiteral(" rule "), {QStringLiteral("alter session set optimizer_mode = rule")}},
      {true, 11, QString(), warnings},
      {true, 11, QStringLiteral("CHOOSE"),
       QStringList{QStringLiteral("alter session set optimizer_mode = CHOOSE")} + warnings},
  };
  QTemporaryDir templates(testsupport::TestRoot() + QStringLiteral("/tpl-XXXXXX"));
  // Each case gets its own store and dialog, so no mode stored by one case can load into the next.
  for (const Case& c : cases) {
    registrytest::TTestStore store;
    TFakeSession session;
    session.connected = c.connected;
    session.major = c.major;
    TdlgSettings dialog;
    dialog.SetSessionLink(&session);
    dialog.edTemplatesDir->setText(templates.path());
    dialog.cmbOptimizerMode->setCurrentText(c.mode);
    dialog.btnOkClick();
    EXPECT_EQ(session.sent, c.expected) << c.mode.toStdString() << " " << c.major;
    // The mode is stored in every case, even without a connection, and exactly as entered: " rule
    // " keeps its blanks in the store although the statement holds the trimmed "rule".
    EXPECT_EQ(
        ReadRegString(QStringLiteral("dlgSettings"), QStringLiteral("Session"), QStringLiteral("Optimizer Mode"), {}),
        c.mode);
  }
}

// A refused mode holds back only its own statement. The three warning categories are still sent,
// and the rest of the settings are still written.
TEST(Settings, AnOptimizerModeThatIsNoSingleNameIsRefusedAndTheOkGoesOn) {
  registrytest::TTestStore store;
  QTemporaryDir templates(testsupport::TestRoot() + QStringLiteral("/tpl-XXXXXX"));
  TFakeSession session;
  TdlgSettings dialog;
  dialog.SetSessionLink(&session);
  dialog.edTemplatesDir->setText(templates.path());
  dialog.cmbOptimizerMode->setCurrentText(QStringLiteral("rule; drop table x"));
  testsupport::DialogScript script;
  // The expected message has to be registered before the OK, since the message box opens inside
  // that call.
  script.Expect(QStringLiteral("is no optimizer mode"), QMessageBox::Ok);
  dialog.btnOkClick();
  EXPECT_EQ(session.sent.size(), 3) << "only the warning categories: " << session.sent.join('|').toStdString();
  EXPECT_FALSE(session.sent.join('|').contains(QStringLiteral("optimizer")));
  // The last row of the table serves as the witness that writing reached the end.
  EXPECT_TRUE(IsStored(TdlgSettings::Rows().back())) << "the settings after the refusal are still written";
}

// The stored folder is a real one, so the test can tell a kept value from an overwritten or
// emptied one.
TEST(Settings, ATemplatesFolderThatCannotBeMadeIsReportedAndTheStoredOneStays) {
  registrytest::TTestStore store;
  QTemporaryDir templates(testsupport::TestRoot() + QStringLiteral("/tpl-XXXXXX"));
  WriteRegString(QStringLiteral("dlgSettings"), QStringLiteral("Directories"), QStringLiteral("Templates Directory"),
                 templates.path());
  TdlgSettings dialog;
  dialog.show();
  // On Linux /proc is provided by the kernel and ordinary folders can't be made in it, so creating
  // this path fails whatever rights the test runs with.
  const QString impossible = QStringLiteral("/proc/no-such-place/Templates");
  dialog.edTemplatesDir->setText(impossible);
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Templates directory ") + impossible +
                    QStringLiteral(" does not exist.\nPlease click Extras|Options|Directories and change path."),
                QMessageBox::Ok);
  dialog.btnOkClick();
  EXPECT_EQ(ReadRegString(QStringLiteral("dlgSettings"), QStringLiteral("Directories"),
                          QStringLiteral("Templates Directory"), {}),
            templates.path());
  EXPECT_EQ(dialog.edTemplatesDir->text(), templates.path()) << "the control serves the stored folder again";
  // The dialog turns to the page with the folder's control, so the user sees what was turned down.
  EXPECT_EQ(dialog.pcSettings->tabText(dialog.pcSettings->currentIndex()), QStringLiteral("Other"));
  EXPECT_TRUE(IsStored(TdlgSettings::Rows().back())) << "the OK goes on";
}

// The slash is added only when it is missing. The getter reads the control directly here, with no
// OK in between.
TEST(Settings, TemplatesDirAlwaysEndsInOneSlash) {
  registrytest::TTestStore store;
  TdlgSettings dialog;
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("/opt/tpl"), QStringLiteral("/opt/tpl/")},
      {QStringLiteral("/opt/tpl/"), QStringLiteral("/opt/tpl/")},
  };
  for (const auto& [text, expected] : cases) {
    dialog.edTemplatesDir->setText(text);
    EXPECT_EQ(dialog.GetTemplatesDir(), expected);
  }
  EXPECT_TRUE(DefaultTemplatesDir().endsWith(QStringLiteral("/Templates/")));
}

// Letters, digits and underscores pass. Empty text, an inner blank, a semicolon, a quote and a
// hyphen don't, which matters because the mode is put into the alter session statement as plain
// text.
TEST(Settings, OptimizerModeTokens) {
  for (const char* good : {"RULE", "first_rows_10", "CHOOSE"})
    EXPECT_TRUE(IsOptimizerModeToken(QString::fromLatin1(good)));
  for (const char* bad : {"", "rule;", "all rows", "x'y", "a--"})
    EXPECT_FALSE(IsOptimizerModeToken(QString::fromLatin1(bad)));
}

}  // namespace
