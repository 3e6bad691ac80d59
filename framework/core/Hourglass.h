#pragma once
// The busy cursor for the length of a scope, restored in every case.
#include <QCursor>
#include <QGuiApplication>

namespace framework {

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
