// The editor main-window base: its status bar and menu item for the output window, showing and
// hiding that window, and docking it into the bottom panel by its saved setting.
#include "framework/main/AnyEditMain.h"
#include "framework/docking/DockPanels.h"
#include "framework/main/MainStatusBar.h"
#include "framework/core/RegUtils.h"
#include "tests/framework/AnyMainFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace framework;

namespace {

// Stands in for the output window: a dockable tool window of the editor main windows.
class TOutputTool : public TfrmAnyDockable {
public:
  // Passes the owning main window on to the dockable base and gives the tool the name and dock
  // class the tests rely on.
  explicit TOutputTool(QWidget* owner) : TfrmAnyDockable(owner) {
    // The object name doubles as the settings section: the floating test saves Docked under
    // frmTestOutput, so renaming one means renaming the other.
    setObjectName(QStringLiteral("frmTestOutput"));
    setWindowTitle(QStringLiteral("Output"));
    // The dock class is the editor base class while the form under test is a subclass of it, so
    // acceptance has to work through inheritance and not by an exact class match.
    SetDockClass(&TfrmAnyEditMain::staticMetaObject);
  }
};

// A tool window of another kind of main window.
class TForeignTool : public TfrmAnyDockable {
public:
  // QDialog is a class the editor main window does not derive from, which is what makes this tool
  // unfit to dock there.
  explicit TForeignTool(QWidget* owner) : TfrmAnyDockable(owner) { SetDockClass(&QDialog::staticMetaObject); }
};

class TTestEditMain : public TfrmAnyEditMain {
public:
  // Counts creations, so a test can tell a window that was hidden and shown again from one that
  // was made anew.
  int made = 0;

protected:
  TfrmAnyDockable* CreateOutputWindow() override {
    ++made;
    return new TOutputTool(this);
  }
};

// Handling one event can post another, so sending and processing are repeated. Three rounds are a
// fixed bound, not a wait for an empty queue.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The form is shown at a fixed size because the tests read visibility, positions and panel sizes,
// which mean little before the first layout.
class AnyEditMainTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = TfrmAnyMain::Create<TTestEditMain>();
    form->resize(1000, 720);
    form->show();
    Settle();
  }
  void TearDown() override { form.reset(); }
  // The items have different parents, so their own x() values cannot be compared; mapping each
  // origin to the status bar gives one scale.
  int LeftOf(QWidget* widget) const { return widget->mapTo(form->StatusBar, QPoint(0, 0)).x(); }

  // Takes effect before SetUp creates the form, and PATH is restored only after TearDown has
  // destroyed it.
  NoDesktopTools noTools;
  std::unique_ptr<TTestEditMain> form;
};

TEST_F(AnyEditMainTest, StatusBarHoldsTheOutputButtonAndACentredMessagePanel) {
  TMainStatusBar* bar = form->StatusBar;
  QLabel* message = bar->PanelLabel(TMainStatusBar::pnlSmall);
  auto* spacer = bar->findChild<QLabel*>(QStringLiteral("StatusBarPanel2b"));
  ASSERT_NE(spacer, nullptr);
  // Text, button, spacer, keyboard, message panel, status line: left to right.
  const std::vector<QWidget*> order = {bar->PanelLabel(TMainStatusBar::pnlConnection),
                                       form->btnViewOutputWindow->parentWidget(),
                                       spacer,
                                       bar->PanelLabel(TMainStatusBar::pnlKeyboard),
                                       message,
                                       bar->PanelLabel(TMainStatusBar::pnlStatus)};
  // Each item is compared with its left neighbour, so the loop starts at 1; a failure names the
  // right-hand item of the pair.
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(LeftOf(order[i - 1]), LeftOf(order[i])) << "panel " << i;
  EXPECT_EQ(message->width(), 120);
  EXPECT_TRUE(message->alignment() & Qt::AlignHCenter);
  form->SetMessageText(QStringLiteral("12:4"));
  EXPECT_EQ(message->text(), QStringLiteral("12:4"));
  EXPECT_EQ(form->MessageText(), QStringLiteral("12:4"));
}

TEST_F(AnyEditMainTest, MenuItemFollowsTheStatusBarItem) {
  const QList<QAction*> items = form->mnuView->actions();
  const qsizetype at = items.indexOf(form->mnuViewStatusBar);
  ASSERT_GE(at, 0);
  // Without this stop, at(at + 1) below would index past the end if the status bar item were the
  // last one.
  ASSERT_LT(at + 1, items.size());
  EXPECT_EQ(items.at(at + 1), form->mnuViewDBMSOutputWindow1);
  EXPECT_EQ(form->mnuViewDBMSOutputWindow1->text(), QStringLiteral("&DBMS Output Window"));
}

TEST_F(AnyEditMainTest, ButtonShowsAndHidesTheWindowAndTheMenuCheckFollows) {
  // The window is made on first use, so there is none before the first click.
  EXPECT_EQ(form->OutputWindow(), nullptr);
  form->btnViewOutputWindow->click();
  Settle();
  TfrmAnyDockable* window = form->OutputWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(form->btnViewOutputWindow->isChecked());
  EXPECT_TRUE(form->mnuViewDBMSOutputWindow1->isChecked());
  // Without a saved setting the window docks into the bottom panel.
  EXPECT_EQ(window->HostDockSite(), form->plDockBottom);
  EXPECT_TRUE(form->HSplitter->isVisible());

  form->btnViewOutputWindow->click();
  Settle();
  // The pointer from the first click is still used here: hiding must not destroy the window.
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(form->btnViewOutputWindow->isChecked());
  EXPECT_FALSE(form->mnuViewDBMSOutputWindow1->isChecked());
  // With its only window hidden, the bottom panel shrinks to 2 and not to 0, and the splitter goes
  // away with it.
  EXPECT_EQ(form->plDockBottom->PanelSize(), 2);
  EXPECT_FALSE(form->HSplitter->isVisible());

  form->mnuViewDBMSOutputWindow1->trigger();
  Settle();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(form->btnViewOutputWindow->isChecked());
  // A shown window takes a sixth of the form's height: 720 / 6 = 120 at the size set in SetUp.
  EXPECT_EQ(form->plDockBottom->PanelSize(), form->height() / 6);
  // Shown, hidden and shown again, yet created once.
  EXPECT_EQ(form->made, 1);
}

TEST_F(AnyEditMainTest, WindowSavedAsFloatingStaysFloating) {
  // Has to be saved before the first click, because that click creates the window and decides
  // where it goes.
  WriteRegBool(QStringLiteral("frmTestOutput"), QString(), QStringLiteral("Docked"), false);
  form->btnViewOutputWindow->click();
  Settle();
  ASSERT_NE(form->OutputWindow(), nullptr);
  EXPECT_TRUE(form->OutputWindow()->isVisible());
  EXPECT_TRUE(form->OutputWindow()->Floating());
  EXPECT_FALSE(form->HSplitter->isVisible());
}

TEST_F(AnyEditMainTest, WithoutTheButtonTheWindowIsOnlyEverShown) {
  // The update is called twice on purpose: if it still toggled with the button hidden, the second
  // call would hide the window again.
  form->btnViewOutputWindow->hide();
  form->UpdateOutputWindow();
  form->UpdateOutputWindow();
  Settle();
  ASSERT_NE(form->OutputWindow(), nullptr);
  EXPECT_TRUE(form->OutputWindow()->isVisible());
}

TEST_F(AnyEditMainTest, NewOutputShowsAHiddenWindowAndLeavesAShownOne) {
  form->ShowOutputWindow();
  form->ShowOutputWindow();
  Settle();
  ASSERT_NE(form->OutputWindow(), nullptr);
  EXPECT_TRUE(form->OutputWindow()->isVisible());
  EXPECT_TRUE(form->btnViewOutputWindow->isChecked());
}

TEST_F(AnyEditMainTest, OnlyToolWindowsOfTheEditorMainWindowsDockHere) {
  // Both tools are locals with the form as owner; they are destroyed at the end of the test body,
  // before TearDown destroys the form.
  TOutputTool own(form.get());
  TForeignTool foreign(form.get());
  QWidget plain;
  EXPECT_TRUE(form->AcceptsDockClient(&own));
  EXPECT_FALSE(form->AcceptsDockClient(&foreign));
  // A widget that is no dockable window, and a null pointer, are refused with false rather than an
  // error.
  EXPECT_FALSE(form->AcceptsDockClient(&plain));
  EXPECT_FALSE(form->AcceptsDockClient(nullptr));
}

}  // namespace
