/*
 * Draws a tool window's title bar and turns left-button mouse input into drag and double-click
 * signals. A press only records its position; the first move past the start distance emits
 * DragBegin, that move and later ones emit DragMove, and the release emits DragEnd. Two flags
 * carry this state between the handlers, so DragEnd follows only a drag that has begun. The title
 * and the active state are read from the parent widget, which therefore has to be the tool window.
 */
#include "framework/docking/RollupCaption.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace framework {

namespace {
constexpr int kTextMargin = 6;
}

TRollupCaption::TRollupCaption(QWidget* toolWindow) : QWidget(toolWindow) {
  setObjectName(QStringLiteral("CaptionBar"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 1, 2, 1);
  layout->addStretch();
  btnClose = new QToolButton(this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setAutoRaise(true);
  btnClose->setFocusPolicy(Qt::NoFocus);
  btnClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  btnClose->setToolTip(tr("Close"));
  layout->addWidget(btnClose);
  // The button closes the tool window through QWidget::close, so that window's closeEvent has the
  // last word.
  connect(btnClose, &QToolButton::clicked, toolWindow, &QWidget::close);
}

QSize TRollupCaption::sizeHint() const {
  // Text width, both margins and 24 pixels for the button: a title 100 pixels wide asks for 100 +
  // 12 + 24 = 136.
  return QSize(fontMetrics().horizontalAdvance(parentWidget()->windowTitle()) + 2 * kTextMargin + 24,
               qMax(fontMetrics().height() + 6, 20));
}

QSize TRollupCaption::minimumSizeHint() const { return QSize(40, sizeHint().height()); }

void TRollupCaption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool active = parentWidget()->isActiveWindow();
  painter.fillRect(rect(), palette().color(active ? QPalette::Highlight : QPalette::Mid));
  painter.setPen(palette().color(active ? QPalette::HighlightedText : QPalette::Text));
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  const QRect textRect = rect().adjusted(kTextMargin, 0, -(btnClose->width() + kTextMargin), 0);
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(parentWidget()->windowTitle(), Qt::ElideRight, textRect.width()));
}

void TRollupCaption::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_pressed = true;
  m_dragging = false;
  m_pressGlobal = event->globalPosition().toPoint();
}

void TRollupCaption::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pressed || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  const QPoint global = event->globalPosition().toPoint();
  if (!m_dragging) {
    // With a start distance of 10, a move by (6, 3) adds up to 9 and is still a click; (6, 4)
    // reaches 10 and starts the drag.
    if ((global - m_pressGlobal).manhattanLength() < QApplication::startDragDistance()) return;
    m_dragging = true;
    // The press point is sent, not the current one, so the receiver can tell where on the window
    // it was grabbed.
    emit DragBegin(m_pressGlobal);
  }
  emit DragMove(global);
}

void TRollupCaption::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // The flags are reset before DragEnd goes out, so its slots find the caption idle.
  const bool wasDragging = m_dragging;
  m_pressed = false;
  m_dragging = false;
  if (wasDragging) emit DragEnd(event->globalPosition().toPoint());
}

void TRollupCaption::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  // Qt sends one more release after a double-click; with the flags cleared it ends no drag, and
  // moving with the button still down starts none.
  m_pressed = false;
  m_dragging = false;
  emit DoubleClicked();
}

}  // namespace framework
