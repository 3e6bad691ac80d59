/*
 * Drops one tool window on another with simulated mouse input and checks which kind of host the
 * drop point yields, and how bounds, captions and visibility follow. The fixture supplies two
 * floating windows, and a test drags `b` onto `a`, then casts a->HostDockSite() to the tabbed or
 * the side-by-side host it expects. Hosts are freed by deferred delete, so a test holds the host
 * in a QPointer and calls Settle() before it checks whether the host is gone.
 */
#include "framework/docking/ConjoinHost.h"
#include "framework/docking/RollupCaption.h"
#include "framework/docking/TabHost.h"
#include "tests/framework/DockFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace docktest;
using framework::TConjoinDockHost;
using framework::TDockPageControl;
using framework::TfrmAnyDockable;

namespace {

class DockHostTest : public ::testing::Test {
protected:
  // Both windows are shown before a test starts, and their bounds do not overlap: `a` ends at x =
  // 499 and `b` begins at x = 600. The names carry the test's name, so no two tests share a window
  // name.
  void SetUp() override {
    main.show();
    a = new TTestTool(&main, testsupport::CurrentTestName() + QStringLiteral("_A"), QStringLiteral("Alpha"),
                      QRect(100, 100, 400, 250));
    b = new TTestTool(&main, testsupport::CurrentTestName() + QStringLiteral("_B"), QStringLiteral("Beta"),
                      QRect(600, 120, 260, 190));
    a->show();
    b->show();
  }
  // A point of `a` at the given fraction of its width and height.
  QPoint OnA(double fx, double fy) const {
    // With `a` at 400 by 250, OnA(0.1, 0.5) is its point (40, 125), inside the left fifth that
    // ends at x = 80, and OnA(0.5, 0.5) is (200, 125) in the centre.
    return a->mapToGlobal(QPoint(static_cast<int>(a->width() * fx), static_cast<int>(a->height() * fy)));
  }

  TTestMain main;
  TTestTool* a = nullptr;
  TTestTool* b = nullptr;
};

TEST_F(DockHostTest, DroppingOnTheCentreMakesATabbedHostAndDraggingATabOutEndsIt) {
  // Taken before the drop, since the geometry of a docked window is relative to its parent and no
  // longer to the screen.
  const QRect aBounds = a->geometry();
  DragCaption(b, OnA(0.5, 0.5));
  auto* pages = dynamic_cast<TDockPageControl*>(a->HostDockSite());
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(b->HostDockSite(), pages);
  EXPECT_EQ(pages->DockClients(), (QList<TfrmAnyDockable*>{a, b}));
  EXPECT_EQ(pages->tabText(0), QStringLiteral("Alpha"));
  EXPECT_EQ(pages->tabText(1), QStringLiteral("Beta"));
  b->setWindowTitle(QStringLiteral("Beta 2"));
  EXPECT_EQ(pages->tabText(1), QStringLiteral("Beta 2"));
  // A QPointer turns null when its widget is deleted, so the check after Settle() never touches a
  // freed host.
  QPointer<QWidget> host = pages->window();
  EXPECT_TRUE(host->isVisible());
  EXPECT_EQ(host->geometry(), aBounds) << "the host takes the bounds of the window dropped on";
  EXPECT_FALSE(a->IsDockSite());

  // Drag Beta out by its tab.
  QTabBar* bar = pages->tabBar();
  const QPoint start = bar->tabRect(1).center();
  const QPoint drop(650, 500);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, start);
  // A short move of 12 pixels each way comes first, so the drag is under way before the pointer
  // jumps to the drop point. QTest wants positions relative to the widget, hence the mapping of
  // `drop`.
  QTest::mouseMove(bar, start + QPoint(12, 12));
  QTest::mouseMove(bar, bar->mapFromGlobal(drop));
  // The bar is still used here, after the tab has been pulled away, so the host may not be deleted
  // during the drag. It goes only when Settle() runs the deferred deletes.
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(drop));
  EXPECT_TRUE(b->Floating());
  EXPECT_TRUE(b->isVisible());
  EXPECT_TRUE(b->geometry().contains(drop));
  Settle();
  EXPECT_TRUE(host.isNull()) << "a host left with one window frees itself";
  EXPECT_TRUE(a->Floating());
  EXPECT_TRUE(a->isWindow());
  EXPECT_TRUE(a->isVisible());
  EXPECT_EQ(a->size(), aBounds.size()) << "the remaining window floats at its undocked size";
  EXPECT_TRUE(a->IsDockSite());
}

TEST_F(DockHostTest, DroppingOnTheLeftFifthMakesASideBySideHostWithTheDraggedWindowLeft) {
  DragCaption(b, OnA(0.1, 0.5));
  auto* host = dynamic_cast<TConjoinDockHost*>(a->HostDockSite());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(b->HostDockSite(), host);
  EXPECT_LT(b->mapToGlobal(QPoint(0, 0)).x(), a->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_EQ(b->mapToGlobal(QPoint(0, 0)).y(), a->mapToGlobal(QPoint(0, 0)).y());
  // The caption is the title of each visible window followed by a space, from left to right, which
  // is why it ends in a space.
  EXPECT_EQ(host->windowTitle(), QStringLiteral("Beta Alpha "));
  EXPECT_FALSE(a->IsDockSite());
  EXPECT_FALSE(b->IsDockSite());

  // The close button hides `b` but leaves it docked, so show() brings it back in its old place,
  // first in the caption.
  QTest::mouseClick(b->CaptionBar()->btnClose, Qt::LeftButton);
  EXPECT_EQ(host->windowTitle(), QStringLiteral("Alpha "));
  EXPECT_TRUE(host->isVisible()) << "one window is still visible";
  b->show();
  EXPECT_EQ(host->windowTitle(), QStringLiteral("Beta Alpha "));
  a->setWindowTitle(QStringLiteral("Output"));
  EXPECT_EQ(host->windowTitle(), QStringLiteral("Beta Output "));
}

TEST_F(DockHostTest, DroppingOnTheTopFifthPutsTheDraggedWindowAbove) {
  // At 250 high this is y = 25, within the top fifth of 50 pixels, while x = 200 keeps clear of
  // the side fifths.
  DragCaption(b, OnA(0.5, 0.1));
  ASSERT_NE(dynamic_cast<TConjoinDockHost*>(a->HostDockSite()), nullptr);
  EXPECT_LT(b->mapToGlobal(QPoint(0, 0)).y(), a->mapToGlobal(QPoint(0, 0)).y());
}

TEST_F(DockHostTest, ClosingAHostWithSeveralWindowsHidesItAndShowingAWindowShowsItAgain) {
  DragCaption(b, OnA(0.9, 0.5));
  QPointer<TConjoinDockHost> host = dynamic_cast<TConjoinDockHost*>(a->HostDockSite());
  ASSERT_FALSE(host.isNull());
  host->close();
  Settle();
  ASSERT_FALSE(host.isNull()) << "a host with several windows is only hidden";
  EXPECT_FALSE(host->isVisible());
  EXPECT_FALSE(a->isVisible());

  // Showing one member is enough to bring its hidden host back.
  a->show();
  EXPECT_TRUE(host->isVisible());
  EXPECT_TRUE(a->isVisible());
}

TEST_F(DockHostTest, ClosingAHostWithOneWindowFloatsItAndFreesTheHost) {
  DragCaption(b, OnA(0.9, 0.5));
  QPointer<TConjoinDockHost> host = dynamic_cast<TConjoinDockHost*>(a->HostDockSite());
  ASSERT_FALSE(host.isNull());
  // Taking `a` out leaves the host with `b` alone, which ends it: `b` must float again at its
  // undocked 260 by 190.
  DragCaption(a, QPoint(300, 550));
  Settle();
  EXPECT_TRUE(host.isNull());
  EXPECT_TRUE(a->Floating());
  EXPECT_TRUE(b->Floating());
  EXPECT_TRUE(b->isVisible());
  EXPECT_EQ(b->size(), QSize(260, 190));
  EXPECT_TRUE(b->IsDockSite()) << "a window that leaves a side-by-side host is a dock site again";
}

// The host takes the bounds of the window dropped on, whatever the dragged window's content needs.
TEST_F(DockHostTest, ASideBySideHostKeepsTheBoundsOfTheWindowDroppedOn) {
  const QRect bounds = a->geometry();
  DragCaption(b, OnA(0.1, 0.5));
  auto* host = dynamic_cast<TConjoinDockHost*>(a->HostDockSite());
  ASSERT_NE(host, nullptr);
  // The minimum of 500 is wider than the whole host, which took the 400 of `a`. Events are
  // processed so that the layout has reacted before the bounds are read.
  b->ClientArea()->setMinimumWidth(500);
  QCoreApplication::processEvents();
  EXPECT_EQ(host->geometry(), bounds);
}

TEST_F(DockHostTest, HidingAWindowOfASideBySideHostTakesItOutOfTheCaption) {
  DragCaption(b, OnA(0.1, 0.5));
  auto* host = dynamic_cast<TConjoinDockHost*>(a->HostDockSite());
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(host->windowTitle(), QStringLiteral("Beta Alpha "));
  b->hide();
  EXPECT_EQ(host->windowTitle(), QStringLiteral("Alpha "));
  EXPECT_TRUE(host->isVisible());
  b->show();
  EXPECT_EQ(host->windowTitle(), QStringLiteral("Beta Alpha "));
}

// A tab dragged out near the screen's corner floats wholly on the screen, and so does the window
// left behind when the host ends.
TEST_F(DockHostTest, AWindowDraggedOutOfATabHostLandsOnTheScreen) {
  DragCaption(b, OnA(0.5, 0.5));
  auto* pages = dynamic_cast<TDockPageControl*>(a->HostDockSite());
  ASSERT_NE(pages, nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Five pixels from the corner there is no room for a window of 260 by 190 at the pointer. It
  // must be moved back onto the screen, not shrunk, so its size is checked as well.
  const QPoint drop = screen.bottomRight() - QPoint(5, 5);
  QTabBar* bar = pages->tabBar();
  const QPoint start = bar->tabRect(1).center();
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(bar, start + QPoint(12, 12));
  QTest::mouseMove(bar, bar->mapFromGlobal(drop));
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(drop));
  ASSERT_TRUE(b->Floating());
  EXPECT_TRUE(screen.contains(b->geometry()))
      << b->geometry().x() << "," << b->geometry().y() << " " << b->width() << "x" << b->height();
  EXPECT_EQ(b->size(), QSize(260, 190));
  Settle();
  ASSERT_TRUE(a->Floating());
  EXPECT_TRUE(screen.contains(a->geometry()));
}

TEST_F(DockHostTest, HostsTakeDockableWindowsOfAnyClass) {
  DragCaption(b, OnA(0.5, 0.5));
  auto* pages = dynamic_cast<TDockPageControl*>(a->HostDockSite());
  ASSERT_NE(pages, nullptr);
  TOtherTool other(&main, testsupport::CurrentTestName() + QStringLiteral("_O"), QRect(600, 450, 200, 150));
  other.show();
  // The drop lands on the tab bar of an existing host, which accepts a window that TTestMain's
  // panels would refuse.
  DragCaption(&other, pages->tabBar()->mapToGlobal(pages->tabBar()->rect().center()));
  EXPECT_EQ(other.HostDockSite(), pages);
  EXPECT_EQ(pages->count(), 3);
  // Hidden before the host frees it.
  other.close();
  // Tabs follow the docking order, so the third window has index 2.
  EXPECT_FALSE(pages->isTabVisible(2));
  other.show();
  EXPECT_TRUE(pages->isTabVisible(2));
  // `other` is a local variable destroyed at the end of this scope, so it leaves the host first.
  other.ManualFloat(QRect(600, 450, 200, 150));
}

}  // namespace
