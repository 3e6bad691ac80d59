/*
 * Shows a status text and the state of the lock and insert keys in a row of framed panels. An
 * event filter on the whole application sees key presses, flips the matching flag and hands the
 * new state to SetKeyboard, which stores and displays it. The flags are therefore counted from
 * their starting values, not read from the system.
 */
#include "framework/main/MainStatusBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace framework {

TMainStatusBar::TMainStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("StatusBar"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  setSizeGripEnabled(true);
  // Fixed widths in pixels by panel number; 0 leaves the width to the layout.
  const int widths[PanelCount] = {180, 0, 25, 0};
  for (int i = 0; i < PanelCount; ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    if (widths[i] > 0) label->setFixedWidth(widths[i]);
    m_panels[size_t(i)] = label;
    // The status line takes the room that is left; a long text is cut, it never widens the window.
    if (i == pnlStatus) label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addPermanentWidget(label, i == pnlStatus ? 1 : 0);
  }
  // KeyboardText marks switched-off keys with HTML, so the format is set before the first text.
  m_panels[pnlKeyboard]->setTextFormat(Qt::RichText);
  SetKeyboard(m_keyboard);
  qApp->installEventFilter(this);
}

// The application outlives this bar, so the filter is taken off here.
TMainStatusBar::~TMainStatusBar() { qApp->removeEventFilter(this); }

QString TMainStatusBar::PanelText(int panel) const { return m_panels.at(size_t(panel))->text(); }

void TMainStatusBar::SetPanelText(int panel, const QString& text) { m_panels.at(size_t(panel))->setText(text); }

void TMainStatusBar::SetStatusText(const QString& text) {
  m_panels[pnlStatus]->setText(text);
  update();
  // Paints at once, so the text appears even while a long operation keeps the event loop waiting.
  repaint();
}

void TMainStatusBar::ClearStatusText() { SetStatusText(QString()); }

void TMainStatusBar::SetKeyboard(const KeyboardState& state) {
  m_keyboard = state;
  m_panels[pnlKeyboard]->setText(KeyboardText(state));
}

QString TMainStatusBar::KeyboardText(const KeyboardState& state) {
  const auto item = [](const char* text, bool on) {
    const QString word = QString::fromLatin1(text);
    return on ? word : QStringLiteral("<span style=\"color:gray\">%1</span>").arg(word);
  };
  // Insert mode has two named states, so its word is never grey.
  return QStringList{item("CAPS", state.capsLock), item("NUM", state.numLock), item("SCRL", state.scrollLock),
                     state.overwrite ? QStringLiteral("OVR") : QStringLiteral("INS")}
      .join(' ');
}

bool TMainStatusBar::eventFilter(QObject* watched, QEvent* event) {
  // An unhandled key press is offered to the parent widgets in turn, and the filter sees each
  // delivery. Counting only the one to the focused widget keeps a key from toggling twice.
  if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
    KeyboardState state = m_keyboard;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_CapsLock: state.capsLock = !state.capsLock; break;
      case Qt::Key_NumLock: state.numLock = !state.numLock; break;
      case Qt::Key_ScrollLock: state.scrollLock = !state.scrollLock; break;
      case Qt::Key_Insert: state.overwrite = !state.overwrite; break;
      default: return false;
    }
    SetKeyboard(state);
  }
  // The event is never swallowed; the focused widget still gets the key.
  return false;
}

}  // namespace framework
