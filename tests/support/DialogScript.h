#pragma once
// Answers the modal dialogs a test expects, in order; any other dialog fails the test loudly
// and is rejected, so nothing ever waits for a person.
#include "platform/ModalSeam.h"
#include "tests/support/QtPrinters.h"

#include <QString>
#include <deque>
#include <functional>

class QDialog;

namespace testsupport {

class DialogScript {
public:
  // Answers a dialog: may read and change its controls, returns the result code.
  using Answer = std::function<int(QDialog& dialog)>;

  DialogScript();
  ~DialogScript();

  // Expects a dialog whose window title or message text contains `match` (empty: any dialog).
  DialogScript& Expect(const QString& match, Answer answer);
  // Expects a dialog and answers it with a fixed result code.
  DialogScript& Expect(const QString& match, int result);

  // Dialogs seen so far: title, then a line break, then the message text for message boxes.
  const QStringList& Seen() const { return m_seen; }
  // Number of expected dialogs that have not come yet.
  int Pending() const { return static_cast<int>(m_expected.size()); }

private:
  int OnDialog(QDialog& dialog);

  struct Expected {
    QString match;
    Answer answer;
  };
  std::deque<Expected> m_expected;
  QStringList m_seen;
  platform::ModalSeam::Override m_override;
};

// Title and text of a dialog as DialogScript matches them.
QString DescribeDialog(const QDialog& dialog);

}  // namespace testsupport
