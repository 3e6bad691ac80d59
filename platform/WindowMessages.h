#pragma once
// Posted window messages between forms, as custom QEvent types that carry the message number
// (relative to WM_USER) and two parameters.
#include <QEvent>
#include <cstdint>

class QObject;

namespace platform {

constexpr int WM_USER = 0x400;

// Message numbers, relative to WM_USER.
enum WindowMessage : int {
  WM_AFTERSHOW = 3,         // posted by a main form's show handler: start the program's work
  WM_TARGETDONE = 4,        // a debug run's target thread has ended
  WM_GETDBMSOUTPUT = 7,     // fetch server output
  WM_SHOWDBMSOUTPUT = 8,    // show the output window if new output asked for it
  WM_BREAKDBMSOUTPUT = 9,   // break a running server-output fetch
  WM_AUTODOCK = 11,         // dock a dockable window according to its saved setting
  WM_OPENCMDLINEFILE = 13,  // open the file named on the command line
  WM_SHOWROWCOUNT = 16,     // show record number and row count of a result window
  WM_REMOVETABLE = 17,      // remove the query builder's focused table window
  WM_ALIASCHANGED = 18,     // a table alias was edited in the query builder's column grid
  WM_COLUMNCHANGED = 19,    // the query builder's current column row changed
  WM_CLOSEMODAL = 20,       // close a modal dialog with OK after pending messages
};

// The QEvent type that carries message number `message` (relative to WM_USER).
QEvent::Type MessageEventType(int message);

// A posted window message.
class TWindowMessageEvent : public QEvent {
public:
  TWindowMessageEvent(int message, intptr_t wParam, intptr_t lParam);
  int Message() const { return m_message; }
  intptr_t WParam() const { return m_wParam; }
  intptr_t LParam() const { return m_lParam; }

private:
  int m_message;
  intptr_t m_wParam;
  intptr_t m_lParam;
};

// Queues the message for `receiver`; it is delivered after the events already pending.
void PostMessage(QObject* receiver, int message, intptr_t wParam = 0, intptr_t lParam = 0);
// Delivers the message to `receiver` at once and returns whether it was accepted.
bool SendMessage(QObject* receiver, int message, intptr_t wParam = 0, intptr_t lParam = 0);
// The message number carried by `event`, or -1 when it is no window message.
int MessageOf(const QEvent* event);

}  // namespace platform
