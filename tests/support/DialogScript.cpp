/*
 * Queues expected dialogs through Expect and consumes them from the front in OnDialog, so a dialog
 * must match the oldest open expectation, not just one of them.
 */
#include "tests/support/DialogScript.h"

#include <QDialog>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace testsupport {

QString DescribeDialog(const QDialog& dialog) {
  QString text = dialog.windowTitle();
  if (auto* box = qobject_cast<const QMessageBox*>(&dialog)) text += '\n' + box->text();
  return text;
}

// The callback captures this and uses the queue and the seen list; m_override is declared after
// both, so it is destroyed before them.
DialogScript::DialogScript() : m_override([this](QDialog& dialog) { return OnDialog(dialog); }) {}

DialogScript::~DialogScript() {
  if (!m_expected.empty()) ADD_FAILURE() << "expected dialog never came: " << m_expected.front().match.toStdString();
}

DialogScript& DialogScript::Expect(const QString& match, Answer answer) {
  m_expected.push_back({match, std::move(answer)});
  return *this;
}

DialogScript& DialogScript::Expect(const QString& match, int result) {
  return Expect(match, [result](QDialog&) { return result; });
}

int DialogScript::OnDialog(QDialog& dialog) {
  const QString description = DescribeDialog(dialog);
  m_seen << description;
  if (m_expected.empty() || !description.contains(m_expected.front().match)) {
    ADD_FAILURE() << "unexpected dialog: " << description.toStdString();
    return QDialog::Rejected;
  }
  // Taken off the queue before answering, so a further dialog opened by the answer is matched
  // against the next expectation.
  Expected expected = std::move(m_expected.front());
  m_expected.pop_front();
  return expected.answer(dialog);
}

}  // namespace testsupport
