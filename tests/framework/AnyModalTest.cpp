/*
 * Checks how the modal dialog base reacts to OK, Cancel and Escape, what its button bar looks
 * like, and how it orders the tab stops. An OK click runs the overridable btnOkClick, but the
 * dialog closes only once the posted events are sent, so the tests call sendPostedEvents before
 * they look at the outcome. Cancel and Escape close at once. The dialogs are shown without a
 * nested event loop, which lets a test act between the click and the close.
 */
#include "framework/core/AnyModal.h"

#include "platform/Exceptions.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using framework::TdlgAnyModal;

namespace {

// A dialog with one edit box whose OK handler can be told to fail.
class TdlgSample : public TdlgAnyModal {
public:
  TdlgSample() {
    edit = new QLineEdit(ClientArea());
    edit->setGeometry(10, 10, 120, 22);
    FormCreate();
  }
  QLineEdit* edit;
  bool failOk = false;
  // Counted before the handler can fail, so a refused attempt counts too.
  int okChecks = 0;

protected:
  void btnOkClick() override {
    ++okChecks;
    // Thrown before the base handler is called, so nothing has asked for the close yet and the
    // dialog stays open.
    if (failOk) throw platform::EErrorMessage(QStringLiteral("Please enter a name."));
    TdlgAnyModal::btnOkClick();
  }
};

void PostKey(QWidget* receiver, Qt::Key key, const QString& text) {
  // The event is allocated with new and never deleted here because the event queue takes ownership
  // of it.
  QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
}

TEST(AnyModal, OkClosesOnlyAfterTheEventsQueuedBehindTheClick) {
  TdlgSample dialog;
  dialog.show();
  QString textWhenClosed;
  // Takes the text at the moment of closing. Reading the edit box after the test's last step could
  // not show whether the keys came before the close or after it.
  QObject::connect(&dialog, &QDialog::finished, [&] { textWhenClosed = dialog.edit->text(); });

  QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
  PostKey(dialog.edit, Qt::Key_O, QStringLiteral("o"));  // typed right after the click
  PostKey(dialog.edit, Qt::Key_K, QStringLiteral("k"));
  EXPECT_TRUE(dialog.isVisible()) << "OK must not close at once";
  EXPECT_TRUE(textWhenClosed.isEmpty());

  // A close posted by the click at normal priority would run ahead of the two keys and leave
  // textWhenClosed empty, so the close has to take effect behind them.
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(textWhenClosed, QStringLiteral("ok")) << "typed keys must be handled before the dialog closes";
}

TEST(AnyModal, AFailingOkHandlerLeavesTheDialogOpenWithItsInputs) {
  TdlgSample dialog;
  dialog.show();
  dialog.edit->setText(QStringLiteral("draft"));
  dialog.failOk = true;
  EXPECT_THROW(dialog.btnOk->click(), platform::EErrorMessage);
  // Sends whatever is still queued, to show that the failed OK left no close waiting.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.edit->text(), QStringLiteral("draft"));

  dialog.failOk = false;
  dialog.btnOk->click();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.okChecks, 2);
}

TEST(AnyModal, EscapeAndCancelCloseWithCancel) {
  TdlgSample dialog;
  dialog.show();
  QTest::keyClick(dialog.edit, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);

  dialog.show();
  // The result is still Rejected from the first close; setting it to Accepted makes sure the check
  // below sees what Cancel wrote.
  dialog.setResult(QDialog::Accepted);
  QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(AnyModal, BarAndButtonsAsEveryDialogGetsThem) {
  TdlgSample dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modeless Dialog"));
  EXPECT_EQ(dialog.plOkCancelBar->height(), 34);
  EXPECT_EQ(dialog.plOkCancel->width(), 177);
  EXPECT_EQ(dialog.btnOk->text(), QStringLiteral("OK"));
  EXPECT_TRUE(dialog.btnOk->isDefault());
  EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("Cancel"));
  // The edit box spans x from 10 to 130, so 140 leaves 10 pixels to its right.
  EXPECT_GE(dialog.ClientArea()->minimumWidth(), 140) << "the client panel keeps room for its edit box";
}

// The tab-stop widgets of the dialog's focus chain, starting at `first`.
std::vector<QWidget*> TabChain(QWidget* first) {
  std::vector<QWidget*> chain;
  QWidget* widget = first;
  // The focus chain is a ring, so the walk normally ends back at the first widget; the limit of 50
  // tab stops ends it if that widget is not met again.
  do {
    if (widget->focusPolicy() & Qt::TabFocus) chain.push_back(widget);
    widget = widget->nextInFocusChain();
  } while (widget != first && chain.size() < 50);
  return chain;
}

TEST(AnyModal, TabOrderFollowsRowsThenColumnsOnTheFirstShow) {
  TdlgAnyModal dialog;
  QWidget* client = dialog.ClientArea();
  auto place = [](QWidget* w, int x, int y) {
    w->setGeometry(x, y, 60, 20);
    return w;
  };
  // Created out of order, so creation order cannot pass for the right one. Sorted by y and then x,
  // they give left (10, 20), right (10, 200), lower (11, 20): one pixel of height already starts a
  // new row.
  QWidget* right = place(new QLineEdit(client), 200, 10);
  QWidget* left = place(new QLineEdit(client), 20, 10);
  QWidget* lower = place(new QLineEdit(client), 20, 11);
  QWidget* noStop = place(new QLineEdit(client), 5, 5);
  // By position this box would come first, but it takes focus by click only and must not appear in
  // the chain.
  noStop->setFocusPolicy(Qt::ClickFocus);
  // The positions of the group's children are relative to the group. Compared directly with the
  // outer boxes, their y of 0 would wrongly put them first.
  auto* group = new QWidget(client);
  group->setGeometry(0, 40, 300, 40);
  QWidget* groupRight = place(new QLineEdit(group), 100, 0);
  QWidget* groupLeft = place(new QLineEdit(group), 0, 0);
  dialog.resize(400, 200);
  dialog.show();

  const std::vector<QWidget*> expected = {left, right, lower, groupLeft, groupRight, dialog.btnOk, dialog.btnCancel};
  EXPECT_EQ(TabChain(left), expected);

  // Later shows keep the order even when controls moved.
  dialog.hide();
  // At (0, 0) this box would move ahead of the left one if the order were worked out again.
  right->move(0, 0);
  dialog.show();
  EXPECT_EQ(TabChain(left), expected);
}

}  // namespace
