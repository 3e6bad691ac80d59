/*
 * Checks that posted window messages are delivered later and in order, and that an exception
 * leaving an event handler ends in the application's exception handler without stopping delivery.
 * Receiver takes messages in event(), records their number and parameter, and throws for the one
 * it is told to fail on. The exception handler belongs to the single application object, so a test
 * that replaces it has to clear it again.
 */
#include "framework/core/Application.h"
#include "platform/Exceptions.h"
#include "platform/WindowMessages.h"
#include "tests/support/DialogScript.h"

#include <QMessageBox>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records the window messages it receives; throws from a handler when told to.
class Receiver : public QObject {
public:
  std::vector<std::pair<int, intptr_t>> received;
  // -1 matches no message, because event() passes negative numbers on before it compares.
  int throwOn = -1;

protected:
  bool event(QEvent* e) override {
    const int message = MessageOf(e);
    if (message < 0) return QObject::event(e);
    // Recorded before the throw, so the failing message is counted as well. The cast relies on the
    // check above, which lets only window messages through.
    received.emplace_back(message, static_cast<TWindowMessageEvent*>(e)->WParam());
    if (message == throwOn) throw EErrorMessage(QStringLiteral("handler failed: %1").arg(message));
    return true;
  }
};

}  // namespace

TEST(WindowMessages, PostedMessagesArriveInOrderAfterPendingEvents) {
  Receiver receiver;
  PostMessage(&receiver, WM_GETDBMSOUTPUT, 1);
  PostMessage(&receiver, WM_SHOWDBMSOUTPUT, 2);
  PostMessage(&receiver, WM_CLOSEMODAL, 3);
  EXPECT_TRUE(receiver.received.empty()) << "posting must not deliver at once";
  QCoreApplication::sendPostedEvents(&receiver);
  ASSERT_EQ(receiver.received.size(), 3u);
  // The numbers are written out, so renumbering a message constant fails here.
  EXPECT_EQ(receiver.received[0], std::make_pair(7, intptr_t{1}));
  EXPECT_EQ(receiver.received[1], std::make_pair(8, intptr_t{2}));
  EXPECT_EQ(receiver.received[2], std::make_pair(20, intptr_t{3}));
}

TEST(WindowMessages, OrdinaryEventsAreNoMessages) {
  QEvent timer(QEvent::Timer);
  EXPECT_EQ(MessageOf(&timer), -1);
  // The first event type free for applications must not be mistaken for a window message.
  QEvent user(QEvent::User);
  EXPECT_EQ(MessageOf(&user), -1);
  TWindowMessageEvent autodock(WM_AUTODOCK, 0, 0);
  EXPECT_EQ(MessageOf(&autodock), 11);
}

TEST(ApplicationObject, ExceptionFromEventHandlerReachesTheHandlerAndLoopGoesOn) {
  auto* app = framework::TApplication::Instance();
  ASSERT_NE(app, nullptr);
  std::vector<QString> handled;
  app->SetExceptionHandler([&](std::exception_ptr error) {
    try {
      // The handler gets only a pointer to the exception; rethrowing it is the way to reach its
      // type and message.
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      handled.push_back(e.message());
    }
  });
  Receiver receiver;
  receiver.throwOn = WM_OPENCMDLINEFILE;
  PostMessage(&receiver, WM_OPENCMDLINEFILE);
  PostMessage(&receiver, WM_SHOWROWCOUNT);
  QCoreApplication::sendPostedEvents(&receiver);
  // Cleared before the first ASSERT, which may leave the test early: the handler refers to a local
  // list that is gone once the test returns.
  app->SetExceptionHandler(nullptr);
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0], QStringLiteral("handler failed: 13"));
  EXPECT_EQ(receiver.received.size(), 2u) << "the message after the failing one must still arrive";
}

TEST(ApplicationObject, DefaultHandlerShowsTheMessageAndIgnoresTheSilentAbort) {
  testsupport::DialogScript dialogs;
  // Only the beginning of the message is given; the text thrown below goes on with the path.
  dialogs.Expect(QStringLiteral("Could not open registry path"), QMessageBox::Ok);
  framework::RunGuarded([] { throw EErrorMessage(QStringLiteral("Could not open registry path \\Software")); });
  framework::RunGuarded([] { Abort(); });
  EXPECT_EQ(dialogs.Seen().size(), 1) << "the silent abort must show nothing";
}
