#include "platform/WindowMessages.h"

#include <QCoreApplication>

namespace platform {

namespace {
// Window messages occupy QEvent::User + 0x400 + n, above what Qt and libraries commonly take.
constexpr int kFirstMessageEvent = QEvent::User + WM_USER;
constexpr int kLastMessageEvent = kFirstMessageEvent + 0x3FF;
}  // namespace

QEvent::Type MessageEventType(int message) { return static_cast<QEvent::Type>(kFirstMessageEvent + message); }

TWindowMessageEvent::TWindowMessageEvent(int message, intptr_t wParam, intptr_t lParam)
    : QEvent(MessageEventType(message)), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

void PostMessage(QObject* receiver, int message, intptr_t wParam, intptr_t lParam) {
  QCoreApplication::postEvent(receiver, new TWindowMessageEvent(message, wParam, lParam));
}

bool SendMessage(QObject* receiver, int message, intptr_t wParam, intptr_t lParam) {
  TWindowMessageEvent event(message, wParam, lParam);
  return QCoreApplication::sendEvent(receiver, &event);
}

int MessageOf(const QEvent* event) {
  const int type = event->type();
  if (type < kFirstMessageEvent || type > kLastMessageEvent) return -1;
  return type - kFirstMessageEvent;
}

}  // namespace platform
