#include "framework/docking/AnyRollUp.h"
#include "framework/docking/RollupCaption.h"

#include <QTest>
#include <gtest/gtest.h>

using framework::TdlgAnyRollup;

namespace {

class RollupTest : public ::testing::Test {
protected:
  void SetUp() override {
    window.setWindowTitle(QStringLiteral("Snippets"));
    window.setGeometry(200, 150, 320, 300);
    window.show();
  }
  void DoubleClickCaption() { QTest::mouseDClick(window.CaptionBar(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 8)); }
  // Drags the bottom border by `dy` pixels.
  void DragBottomBorder(int dy) {
    const QPoint border(window.width() / 2, window.height() - 2);
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, border);
    QTest::mouseMove(&window, border + QPoint(0, dy));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, border + QPoint(0, dy));
  }

  TdlgAnyRollup window;
};

TEST_F(RollupTest, CaptionDoubleClickRollsUpToTheCaptionAndBack) {
  ASSERT_EQ(window.height(), 300);
  DoubleClickCaption();
  EXPECT_TRUE(window.RolledUp());
  EXPECT_EQ(window.NormalHeight(), 300);
  EXPECT_FALSE(window.ClientArea()->isVisible());
  EXPECT_EQ(window.height(), window.CaptionBar()->height() + 2 * TdlgAnyRollup::kBorder);
  EXPECT_EQ(window.width(), 320);

  DoubleClickCaption();
  EXPECT_FALSE(window.RolledUp());
  EXPECT_EQ(window.height(), 300);
  EXPECT_TRUE(window.ClientArea()->isVisible());
}

TEST_F(RollupTest, BorderSizesTheWindowButNeverMakesARolledUpWindowTaller) {
  DragBottomBorder(50);
  EXPECT_EQ(window.height(), 350);

  DoubleClickCaption();
  const int rolled = window.height();
  DragBottomBorder(120);
  EXPECT_EQ(window.height(), rolled);

  DoubleClickCaption();
  EXPECT_EQ(window.height(), 350) << "unrolling restores the height the window had when it rolled up";
}

TEST_F(RollupTest, OtherDoubleClicksAndDisabledRollUpLeaveTheHeight) {
  QTest::mouseDClick(window.ClientArea(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  EXPECT_FALSE(window.RolledUp());
  QTest::mouseDClick(window.CaptionBar(), Qt::RightButton, Qt::NoModifier, QPoint(30, 8));
  EXPECT_FALSE(window.RolledUp());

  window.SetRollupEnabled(false);
  DoubleClickCaption();
  EXPECT_FALSE(window.RolledUp());
  EXPECT_EQ(window.height(), 300);
}

TEST_F(RollupTest, DraggingTheCaptionMovesTheWindow) {
  framework::TRollupCaption* caption = window.CaptionBar();
  const QPoint start = caption->mapToGlobal(QPoint(30, 8));
  // The window follows the mouse, so each position is taken from the screen point at the time.
  QTest::mousePress(caption, Qt::LeftButton, Qt::NoModifier, caption->mapFromGlobal(start));
  QTest::mouseMove(caption, caption->mapFromGlobal(start + QPoint(30, 20)));
  QTest::mouseMove(caption, caption->mapFromGlobal(start + QPoint(100, 40)));
  QTest::mouseRelease(caption, Qt::LeftButton, Qt::NoModifier, caption->mapFromGlobal(start + QPoint(100, 40)));
  EXPECT_EQ(window.pos(), QPoint(300, 190));
  EXPECT_EQ(window.size(), QSize(320, 300));
}

TEST_F(RollupTest, CloseButtonHidesTheWindow) {
  QTest::mouseClick(window.CaptionBar()->btnClose, Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
