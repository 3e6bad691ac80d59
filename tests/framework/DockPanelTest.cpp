/*
 * Docks tool windows into the bottom and left panels of the main window and checks panel size,
 * splitter visibility and the stored "Docked" setting as windows come, go, hide and return. A
 * first drop aims at a collapsed panel; a second aims at an edge of the window already docked
 * there, to land beside or below it. An emptied panel collapses and hides its splitter, while one
 * that still shows a window keeps its size. The last test needs no windows and checks the zone
 * calculation from a table.
 */
#include "framework/docking/ConjoinHost.h"
#include "framework/core/RegUtils.h"
#include "framework/docking/RollupCaption.h"
#include "framework/docking/TabHost.h"
#include "tests/framework/DockFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace docktest;
using framework::TAlign;
using framework::TDockPanel;

namespace {

// A missing value reads as true. A result of false therefore proves that something was written,
// but a result of true proves it only if false was stored beforehand.
bool Docked(const QString& form) { return framework::ReadRegBool(form, QString(), QStringLiteral("Docked"), true); }

class DockPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    main.show();
    a = new TTestTool(&main, testsupport::CurrentTestName() + QStringLiteral("_A"), QStringLiteral("Alpha"),
                      QRect(300, 200, 300, 200));
    b = new TTestTool(&main, testsupport::CurrentTestName() + QStringLiteral("_B"), QStringLiteral("Beta"),
                      QRect(650, 150, 240, 180));
    a->show();
    b->show();
  }
  // Just above the collapsed bottom panel, inside its reach.
  QPoint AboveBottomPanel() const { return bottom()->mapToGlobal(QPoint(bottom()->width() / 2, -4)); }
  // One pixel in from the left edge, because a collapsed panel is only a few pixels wide.
  QPoint InLeftPanel() const { return left()->mapToGlobal(QPoint(1, 300)); }
  TDockPanel* bottom() const { return main.Panels->plDockBottom; }
  TDockPanel* left() const { return main.Panels->plDockLeft; }

  TTestMain main;
  TTestTool* a = nullptr;
  TTestTool* b = nullptr;
};

TEST_F(DockPanelTest, DraggingIntoTheBottomPanelDocksAndDraggingOutFloats) {
  // A panel that has not been used yet is 3 pixels high; one that has collapsed after use is 1.
  ASSERT_EQ(bottom()->height(), 3);
  DragCaption(a, AboveBottomPanel());
  ASSERT_EQ(a->HostDockSite(), bottom());
  EXPECT_FALSE(a->isWindow());
  EXPECT_TRUE(a->isVisible());
  // The first window opens the panel at a sixth of the main window's height, in whole pixels.
  EXPECT_EQ(bottom()->height(), main.height() / 6);
  EXPECT_TRUE(main.Panels->HSplitter->isVisible());
  EXPECT_TRUE(Docked(a->objectName()));

  const QPoint drop(500, 100);
  framework::TRollupCaption* caption = a->CaptionBar();
  // The distance from the window's top left corner to the point where the caption is held, so it
  // must match the point DragCaption presses. It is measured while docked, because the floating
  // window must keep that point under the pointer: a grip of (20, 10) and a drop at (500, 100)
  // would put the corner at (480, 90).
  const QPoint grip = caption->mapToGlobal(QPoint(20, caption->height() / 2)) - a->mapToGlobal(QPoint(0, 0));
  DragCaption(a, drop);
  EXPECT_TRUE(a->Floating());
  EXPECT_TRUE(a->isWindow());
  EXPECT_TRUE(a->isVisible());
  EXPECT_EQ(a->geometry(), QRect(drop - grip, QSize(300, 200))) << "floats at the drop with its undocked size";
  EXPECT_EQ(bottom()->height(), 1);
  EXPECT_FALSE(main.Panels->HSplitter->isVisible());
  EXPECT_FALSE(Docked(a->objectName()));
  EXPECT_TRUE(bottom()->DockClients().isEmpty());
}

// A docked window keeps its share of the main window when that is made smaller or larger.
TEST_F(DockPanelTest, OpenPanelsKeepTheirShareWhenTheWindowIsResized) {
  // A fixed starting height: at 720 the panel opens 720 / 6 = 120 pixels high.
  main.resize(1000, 720);
  QCoreApplication::processEvents();
  DragCaption(a, AboveBottomPanel());
  ASSERT_EQ(a->HostDockSite(), bottom());
  const double share = double(bottom()->height()) / main.Panels->height();
  main.resize(1000, 360);
  QCoreApplication::processEvents();
  // Panel sizes are whole pixels, so the share cannot match exactly; 0.02 allows about 7 pixels at
  // a height of 360.
  EXPECT_NEAR(double(bottom()->height()) / main.Panels->height(), share, 0.02);
  EXPECT_GT(main.Panels->CentralWidget()->height(), bottom()->height());
  main.resize(1000, 900);
  QCoreApplication::processEvents();
  // Compared with the share from before both resizes, so an error made while shrinking cannot hide
  // in the growth.
  EXPECT_NEAR(double(bottom()->height()) / main.Panels->height(), share, 0.02);
}

TEST_F(DockPanelTest, ASecondWindowKeepsThePanelSizeAndEveryDropAndUndockWritesDocked) {
  DragCaption(a, InLeftPanel());
  ASSERT_EQ(a->HostDockSite(), left());
  EXPECT_EQ(left()->width(), main.width() / 5);
  // The user widens the panel by its splitter.
  framework::TDockSplitter* splitter = main.Panels->VSplitter;
  // The pointer goes from x = 4 to x = 54, which widens the left panel by 50 pixels.
  QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(4, 100));
  QTest::mouseMove(splitter, QPoint(54, 100));
  QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(54, 100));
  const int widened = main.width() / 5 + 50;
  ASSERT_EQ(left()->width(), widened);

  // Docked() reads true when nothing is stored, so without this false the check after the drop
  // would pass even if the drop wrote nothing.
  framework::WriteRegBool(b->objectName(), QString(), QStringLiteral("Docked"), false);
  // Onto the lower part of the docked window: below it in the same panel.
  DragCaption(b, a->mapToGlobal(QPoint(a->width() / 2, a->height() - 5)));
  ASSERT_EQ(b->HostDockSite(), left());
  EXPECT_EQ(left()->DockClients(), (QList<framework::TfrmAnyDockable*>{a, b}));
  EXPECT_GT(b->mapToGlobal(QPoint(0, 0)).y(), a->mapToGlobal(QPoint(0, 0)).y());
  EXPECT_EQ(left()->width(), widened);
  EXPECT_TRUE(Docked(b->objectName())) << "a drop into an open panel is remembered too";

  DragCaption(a, QPoint(600, 80));
  EXPECT_TRUE(a->Floating());
  EXPECT_FALSE(Docked(a->objectName())) << "leaving a panel that keeps another window is remembered too";
  // The width the user chose survives both the arrival of a second window and the departure of the
  // first.
  EXPECT_EQ(left()->width(), widened);
  EXPECT_TRUE(main.Panels->VSplitter->isVisible());
}

TEST_F(DockPanelTest, ClosingOneOfTwoKeepsThePanelAndSplitterAndTheLastCollapsesIt) {
  DragCaption(a, AboveBottomPanel());
  DragCaption(b, a->mapToGlobal(QPoint(a->width() - 5, a->height() / 2)));
  ASSERT_EQ(b->HostDockSite(), bottom());
  EXPECT_GT(b->mapToGlobal(QPoint(0, 0)).x(), a->mapToGlobal(QPoint(0, 0)).x()) << "dropped on the right fifth";
  // An explicit size, so that the reopened panel can be seen to return to its last size and not to
  // the one a first drop gives.
  bottom()->SetPanelSize(200);

  QTest::mouseClick(a->CaptionBar()->btnClose, Qt::LeftButton);
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(a->HostDockSite(), bottom()) << "closing only hides a docked window";
  EXPECT_EQ(bottom()->height(), 200);
  EXPECT_TRUE(main.Panels->HSplitter->isVisible()) << "the panel can still be sized";

  // Both windows are still docked now, but none is visible, and that is what collapses the panel.
  QTest::mouseClick(b->CaptionBar()->btnClose, Qt::LeftButton);
  EXPECT_EQ(bottom()->height(), 1);
  EXPECT_FALSE(main.Panels->HSplitter->isVisible());

  b->show();
  EXPECT_EQ(bottom()->height(), 200) << "a collapsed panel reopens at its last size";
  EXPECT_TRUE(main.Panels->HSplitter->isVisible());
}

// Windows docked beside each other in a panel share the main window's room; however large their
// contents, they never make the main window wider or taller.
TEST_F(DockPanelTest, LargeWindowsDockedSideBySideNeverEnlargeTheMainWindow) {
  const QSize size = main.size();
  // One row per panel. `enlarge` raises the content's minimum along the direction in which the
  // windows share the panel: twice 700 wide at the bottom, twice 500 high at the left. The drop
  // points are functions because they depend on the layout at the moment of the drop; `beside` can
  // be worked out only once the first window is docked.
  struct Case {
    const char* panel;
    std::function<void(QWidget*)> enlarge;
    std::function<QPoint()> into;
    std::function<QPoint(framework::TfrmAnyDockable*)> beside;
  } cases[] = {
      {"bottom", [](QWidget* w) { w->setMinimumWidth(700); }, [this] { return AboveBottomPanel(); },
       [](framework::TfrmAnyDockable* w) { return w->mapToGlobal(QPoint(w->width() - 5, w->height() / 2)); }},
      {"left", [](QWidget* w) { w->setMinimumHeight(500); }, [this] { return InLeftPanel(); },
       [](framework::TfrmAnyDockable* w) { return w->mapToGlobal(QPoint(w->width() / 2, w->height() - 5)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // The panel's name is part of the window name, so the two rows do not share stored settings.
    TTestTool one(&main, testsupport::CurrentTestName() + QStringLiteral("_1") + QLatin1String(c.panel),
                  QStringLiteral("One"), QRect(300, 200, 300, 200));
    TTestTool two(&main, testsupport::CurrentTestName() + QStringLiteral("_2") + QLatin1String(c.panel),
                  QStringLiteral("Two"), QRect(500, 150, 240, 180));
    one.show();
    two.show();
    DragCaption(&one, c.into());
    DragCaption(&two, c.beside(&one));
    ASSERT_NE(one.HostDockSite(), nullptr);
    ASSERT_EQ(two.HostDockSite(), one.HostDockSite());
    c.enlarge(one.ClientArea());
    c.enlarge(two.ClientArea());
    QCoreApplication::processEvents();
    EXPECT_EQ(main.size(), size);
    EXPECT_LE(main.Panels->width(), size.width());
    EXPECT_LE(main.Panels->height(), size.height());
    // Both windows are locals of this pass, so they leave the panel before they are destroyed, and
    // the next row starts without them.
    one.ManualFloat(QRect(300, 200, 300, 200));
    two.ManualFloat(QRect(500, 150, 240, 180));
  }
}

TEST_F(DockPanelTest, WindowsOfAnotherDockClassAreRefusedByPanelsAndDockableWindows) {
  TOtherTool other(&main, testsupport::CurrentTestName() + QStringLiteral("_O"), QRect(100, 100, 200, 150));
  other.show();
  // The points are computed once, up front. They stay valid because a refused drop opens no panel
  // and moves neither `a` nor the main window.
  const QPoint drops[] = {AboveBottomPanel(), InLeftPanel(), CentreOf(a)};
  for (const QPoint& drop : drops) {
    DragCaption(&other, drop);
    EXPECT_TRUE(other.Floating());
    EXPECT_TRUE(other.isWindow());
  }
  EXPECT_TRUE(bottom()->DockClients().isEmpty());
  EXPECT_TRUE(left()->DockClients().isEmpty());
  EXPECT_TRUE(a->Floating()) << "no host was made";
}

TEST(DockZone, ZonesAreTestedLeftTopRightBottomCentre) {
  struct Case {
    QPoint point;
    TAlign align;
    QRect rect;
  };
  // The fifths of this size are 100 wide and 60 high. Corners belong to the side zones: (99, 5) is
  // left, (400, 5) is right and not top, and (499, 299) is right and not bottom. An edge zone
  // yields half the window, such as 250 of 500 for the left, and the centre yields what remains
  // inside the fifths, (100, 60, 300, 180).
  const QSize size(500, 300);
  const Case cases[] = {
      {{10, 150}, TAlign::alLeft, QRect(0, 0, 250, 300)},
      {{99, 5}, TAlign::alLeft, QRect(0, 0, 250, 300)},
      {{100, 5}, TAlign::alTop, QRect(0, 0, 500, 150)},
      {{250, 59}, TAlign::alTop, QRect(0, 0, 500, 150)},
      {{400, 5}, TAlign::alRight, QRect(250, 0, 250, 300)},
      {{499, 299}, TAlign::alRight, QRect(250, 0, 250, 300)},
      {{250, 240}, TAlign::alBottom, QRect(0, 150, 500, 150)},
      {{250, 60}, TAlign::alClient, QRect(100, 60, 300, 180)},
      {{399, 239}, TAlign::alClient, QRect(100, 60, 300, 180)},
      {{-1, 150}, TAlign::alNone, QRect()},
      {{250, 300}, TAlign::alNone, QRect()},
  };
  for (const Case& c : cases) {
    // Starts as a rectangle that no row expects, so the two points outside the window show that
    // the function resets it to an empty one.
    QRect rect(1, 1, 1, 1);
    EXPECT_EQ(framework::ComputeDockZone(size, c.point, rect), c.align) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(rect, c.rect) << c.point.x() << "," << c.point.y();
  }
}

}  // namespace
