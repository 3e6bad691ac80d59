#pragma once
// Shared by the UtilsOracle sources: the main window they work on and the hourglass cursor.
#include "framework/main/AnyMain.h"
#include "platform/Exceptions.h"

#include <QGuiApplication>

namespace framework {

// The program's main window; EErrorMessage before it exists.
inline TfrmAnyMain& MainForm() {
  TfrmAnyMain* form = TfrmAnyMain::Instance();
  if (!form) throw platform::EErrorMessage(QStringLiteral("The main window does not exist."));
  return *form;
}

// Shows the hourglass while it lives, unless it is already shown; restores what it found.
class THourglass {
public:
  THourglass() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const QCursor* current = QGuiApplication::overrideCursor();
    if (current && current->shape() == Qt::WaitCursor) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_set = true;
  }
  ~THourglass() {
    if (m_set) QGuiApplication::restoreOverrideCursor();
  }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;

private:
  bool m_set = false;
};

}  // namespace framework
