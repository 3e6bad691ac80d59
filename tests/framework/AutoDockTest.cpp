/*
 * Checks how a tool window docks itself when it gets a posted auto-dock message, and how the
 * stored Docked value and earlier drags by mouse decide the outcome. Each test builds a Start
 * under a settings key named after the test, shows the tool window, posts the message and delivers
 * it at once. Starts that share a key stand for successive runs of one program.
 */
#include "framework/core/RegUtils.h"
#include "platform/WindowMessages.h"
#include "tests/framework/DockFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace docktest;
using framework::TDockPanel;

namespace {

void SetDocked(const QString& form, bool docked) {
  framework::WriteRegBool(form, QString(), QStringLiteral("Docked"), docked);
}

// One start of a program: its main window and its output-like tool window, made fresh from the
// settings, as the next start would make them.
struct Start {
  explicit Start(const QString& form) {
    main = std::make_unique<TTestMain>();
    main->show();
    tool = new TTestTool(main.get(), form, QStringLiteral("Output"), QRect(250, 200, 400, 220));
  }
  // Shows the tool window floating and lets it dock itself by its setting.
  void ShowAndAutoDock(intptr_t site = 0) {
    tool->show();
    // Posting only queues the message, so sendPostedEvents must follow: no event loop runs here to
    // deliver it. With a site of 0 the setting alone decides.
    platform::PostMessage(tool, platform::WM_AUTODOCK, 0, site);
    QCoreApplication::sendPostedEvents();
  }
  std::unique_ptr<TTestMain> main;
  TTestTool* tool = nullptr;
};

TEST(AutoDock, DocksIntoTheBottomPanelOrStaysFloatingByTheDockedSetting) {
  struct Case {
    std::optional<bool> docked;  // nothing stored: the default
    bool expectDocked;
  };
  const Case cases[] = {{std::nullopt, true}, {true, true}, {false, false}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own key, so the case without a stored value cannot find one written by
    // another. The failure output shows n after the increment: the first case reads 1.
    const QString form = testsupport::CurrentTestName() + QString::number(n++);
    if (c.docked) SetDocked(form, *c.docked);
    Start start(form);
    start.ShowAndAutoDock();
    TDockPanel* bottom = start.main->Panels->plDockBottom;
    if (c.expectDocked) {
      EXPECT_EQ(start.tool->HostDockSite(), bottom) << n;
      EXPECT_EQ(bottom->height(), start.main->height() / 5) << n;
      EXPECT_TRUE(start.tool->isVisible()) << n;
    } else {
      EXPECT_TRUE(start.tool->Floating()) << n;
      EXPECT_EQ(start.tool->geometry(), QRect(250, 200, 400, 220)) << n;
      EXPECT_EQ(bottom->height(), 3) << n;
    }
  }
}

TEST(AutoDock, ASiteInTheMessageTakesTheWindowAndAHiddenWindowIsLeftAlone) {
  Start start(testsupport::CurrentTestName());
  TDockPanel* left = start.main->Panels->plDockLeft;
  // The cast to QWidget* comes first so that the number holds the address of the QWidget part,
  // which may differ from that of the whole object.
  start.ShowAndAutoDock(reinterpret_cast<intptr_t>(static_cast<QWidget*>(left)));
  EXPECT_EQ(start.tool->HostDockSite(), left);
  EXPECT_EQ(left->width(), start.main->width() / 5);

  Start hidden(testsupport::CurrentTestName() + QStringLiteral("_hidden"));
  platform::PostMessage(hidden.tool, platform::WM_AUTODOCK);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(hidden.tool->Floating());
}

TEST(AutoDock, TheLayoutMadeByMouseIsRestoredOnTheNextStart) {
  const QString form = testsupport::CurrentTestName();
  {
    // The inner block destroys the first start's windows before the second start is made, so the
    // layout can pass between them only through the settings.
    Start first(form);
    first.ShowAndAutoDock();
    ASSERT_EQ(first.tool->HostDockSite(), first.main->Panels->plDockBottom);
    DragCaption(first.tool, QPoint(400, 150));  // the user floats it
    ASSERT_TRUE(first.tool->Floating());
  }
  {
    Start second(form);
    second.ShowAndAutoDock();
    EXPECT_TRUE(second.tool->Floating()) << "floated by hand: stays floating";
    TDockPanel* bottom = second.main->Panels->plDockBottom;
    DragCaption(second.tool, bottom->mapToGlobal(QPoint(300, -3)));  // the user docks it again
    ASSERT_EQ(second.tool->HostDockSite(), bottom);
  }
  Start third(form);
  third.ShowAndAutoDock();
  EXPECT_EQ(third.tool->HostDockSite(), third.main->Panels->plDockBottom) << "docked by hand: docks again";
}

}  // namespace
