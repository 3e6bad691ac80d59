// The options dialog as each program's user reaches it: a command of the program's menu bar opens
// the one instance modally, and the dialog is wide enough for every page's tab.
#include "framework/settings/Settings.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/programs/ProgramWindows.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The command shown under `menuTitle` of the window's menu bar whose text is `caption`.
QAction* MenuCommand(QMainWindow& window, const QString& menuTitle, const QString& caption) {
  for (QAction* entry : window.menuBar()->actions()) {
    if (entry->text() != menuTitle || !entry->isVisible() || !entry->menu()) continue;
    for (QAction* action : entry->menu()->actions())
      if (action->text() == caption && action->isVisible()) return action;
  }
  return nullptr;
}

struct TProgramCase {
  programtest::TProgram program;
  const char* menu;  // the menu of the bar that holds the command
};

void PrintTo(const TProgramCase& c, std::ostream* out) { *out << c.program.name; }

class SettingsCommandTest : public ::testing::TestWithParam<TProgramCase> {
protected:
  NoDesktopTools noTools;
};

TEST_P(SettingsCommandTest, TheOptionsMenuOpensTheDialogModallyWithEveryTabInView) {
  const TProgramCase& c = GetParam();
  std::unique_ptr<framework::TfrmAnyMain> form = c.program.create();
  framework::TdlgSettings& settings = form->CreateSettingsDialog();
  QAction* command = MenuCommand(*form, QString::fromLatin1(c.menu), QStringLiteral("&Settings ..."));
  ASSERT_NE(command, nullptr) << c.program.name;
  ASSERT_TRUE(command->isEnabled());

  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Options"), [&](QDialog& dialog) {
    EXPECT_EQ(&dialog, &settings);
    dialog.show();
    QCoreApplication::processEvents();
    const QTabBar* tabs = settings.pcSettings->tabBar();
    // No scroll arrows, and every tab lies wholly inside the bar on screen.
    for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
      EXPECT_FALSE(arrow->isVisible()) << c.program.name;
    EXPECT_EQ(tabs->count(), 6);
    for (int i = 0; i < tabs->count(); ++i)
      EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i)))
          << c.program.name << " tab " << tabs->tabText(i).toStdString();
    dialog.hide();
    return int(QDialog::Rejected);
  });
  command->trigger();
  EXPECT_EQ(script.Pending(), 0) << c.program.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, SettingsCommandTest,
                         ::testing::Values(TProgramCase{programtest::kScrivo, "&Options"},
                                           TProgramCase{programtest::kDebugger, "&Options"},
                                           TProgramCase{programtest::kRelmap, "&Extras"}),
                         programtest::ProgramName<TProgramCase>);

}  // namespace
