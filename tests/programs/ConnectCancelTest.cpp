// Connect, then Connect again and Cancel: the session is closed, and each program's window shows
// that it is no longer connected: its own title, no colour scheme, no connection in the status bar.
#include "framework/core/Application.h"
#include "framework/connect/Connect.h"
#include "framework/main/MainStatusBar.h"
#include "tests/framework/ConnectFixture.h"
#include "tests/programs/ProgramWindows.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QCoreApplication>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace {

struct TProgramCase {
  programtest::TProgram program;
  // The dialog the program shows when its window first shows, or null.
  const char* startup;
};

void PrintTo(const TProgramCase& c, std::ostream* out) { *out << c.program.name; }

class ConnectCancelTest : public ConnectTest, public ::testing::WithParamInterface<TProgramCase> {};

TEST_P(ConnectCancelTest, CancellingAConnectShowsTheWindowAsNotConnected) {
  const TProgramCase& c = GetParam();
  const char* const name = c.program.name;
  framework::TApplication::Instance()->SetTitle(QString::fromLatin1(name));
  form.reset();
  form = c.program.create();
  form->resize(800, 600);
  testsupport::DialogScript script;
  if (c.startup) script.Expect(QString::fromLatin1(c.startup), int(QDialog::Rejected));
  form->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(script.Pending(), 0);

  script.Expect(QStringLiteral("Connect to ORACLE RDBMS"), [this](QDialog&) {
    framework::TdlgConnect& dialog = form->dlgConnect();
    dialog.cmbUser->setEditText(QStringLiteral("SYSTEM"));
    dialog.edPassword->setText(kSystemPassword);
    dialog.cmbConnect->setEditText(QString());
    dialog.cmbColorSchema->setCurrentIndex(1);
    dialog.ConnectNow();
    return int(QDialog::Accepted);
  });
  // As the menu runs it: an error or a cancel goes to the application's handler.
  framework::RunGuarded([this] { form->actConnect->trigger(); });
  ASSERT_TRUE(form->OraSession.connected()) << name;
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("SYSTEM@"))) << form->windowTitle().toStdString();
  EXPECT_NE(form->ColorSchema(), 0) << name;

  script.Expect(QStringLiteral("Connect to ORACLE RDBMS"), int(QDialog::Rejected));
  framework::RunGuarded([this] { form->actConnect->trigger(); });
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_FALSE(form->OraSession.connected());
  EXPECT_FALSE(form->windowTitle().contains(QLatin1Char('@'))) << form->windowTitle().toStdString();
  EXPECT_TRUE(form->windowTitle().contains(QString::fromLatin1(name == std::string("Scrivo") ? "not connected" : name)))
      << form->windowTitle().toStdString();
  EXPECT_EQ(form->ColorSchema(), 0) << name << ": the connection's colour scheme stays";
  EXPECT_EQ(form->StatusBar->PanelText(framework::TMainStatusBar::pnlConnection), QString()) << name;
}

INSTANTIATE_TEST_SUITE_P(Programs, ConnectCancelTest,
                         ::testing::Values(TProgramCase{programtest::kScrivo, nullptr},
                                           TProgramCase{programtest::kDebugger, "Connect to ORACLE RDBMS"},
                                           TProgramCase{programtest::kRelmap,
                                                        "Welcome to the Vireo Entity Relationship Diagrammer"}),
                         programtest::ProgramName<TProgramCase>);

}  // namespace
