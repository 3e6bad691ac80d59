/*
 * Scrolls a plain widget by moving its children instead of the widget itself. The content keeps
 * the size of the box, and m_positions records how far its children have been shifted.
 * UpdateScrollBars measures the children and sets up both bars, while the bars and the wheel go
 * through ScrollTo. Child positions, m_positions and bar values have to change together, since
 * Range computes the extent from the first two.
 */
#include "framework/grid/ScrollBox.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace framework {

TScrollBox::TScrollBox(QWidget* parent) : QWidget(parent) {
  m_content = new QWidget(this);
  m_content->setObjectName(QStringLiteral("ScrollBoxContent"));
  m_content->setAutoFillBackground(true);
  m_content->installEventFilter(this);
  for (TScrollKind kind : {sbHorizontal, sbVertical}) {
    auto* bar = new QScrollBar(kind == sbHorizontal ? Qt::Horizontal : Qt::Vertical, this);
    bar->setSingleStep(8);
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, this, [this, kind](int value) { ScrollTo(kind, value); });
    m_bars[kind] = bar;
  }
  ApplyContentColor();
}

// The content itself is deleted later by the QWidget base; its events must no longer be filtered
// through this object by then.
TScrollBox::~TScrollBox() { m_content->removeEventFilter(this); }

// The bars lie over the content, so their thickness is not subtracted.
int TScrollBox::ClientExtent(TScrollKind kind) const { return kind == sbHorizontal ? width() : height(); }

int TScrollBox::Range(TScrollKind kind) const {
  int extent = 0;
  for (const QObject* object : m_content->children()) {
    const auto* child = qobject_cast<const QWidget*>(object);
    if (!child || child->isHidden() || child->isWindow()) continue;
    const QRect g = child->geometry();
    // Adding the position undoes the shift: a child 30 high, now at y -20 after scrolling by 100,
    // ends at 110.
    extent = std::max(
        extent, kind == sbHorizontal ? m_positions[kind] + g.x() + g.width() : m_positions[kind] + g.y() + g.height());
  }
  return extent;
}

// Code that only moves or resizes a child has to call this itself, as eventFilter reacts to added
// or removed children and layout requests.
void TScrollBox::UpdateScrollBars() {
  // Resizing the content and showing children can send events that lead back here; the flag ends
  // such nested calls.
  if (m_updating) return;
  m_updating = true;
  m_content->setGeometry(rect());
  // Controls put on the box show unless their owner hid them, also those added after it showed.
  for (QWidget* child : m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isHidden() && !child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
  int range[2] = {0, 0};
  bool changed = true;
  for (int pass = 0; changed && pass < 4; ++pass) {  // a bar that appears may make the other one needed
    changed = false;
    for (TScrollKind kind : {sbHorizontal, sbVertical}) {
      QScrollBar* bar = m_bars[kind];
      range[kind] = Range(kind);
      // Content of 500 in a box of 200 gives a page of 200 and a bar range of 0 to 300; content of
      // 100 gives a range of 0 to 0.
      const int page = std::min(range[kind], ClientExtent(kind));
      {
        // Otherwise a value limited by the new range would call ScrollTo in the middle of the
        // measuring.
        const QSignalBlocker block(bar);
        bar->setPageStep(std::max(1, page));
        bar->setRange(0, std::max(0, range[kind] - page));
        bar->setValue(m_positions[kind]);
      }
      const bool wanted = ClientExtent(kind) < range[kind];
      // Equal values mean the bar is in the wrong state: wanted but hidden, or shown but not
      // wanted.
      if (wanted == bar->isHidden()) {  // the bar's own state: the box may sit on a page not shown
        bar->setVisible(wanted);
        changed = true;
      }
    }
  }
  // The horizontal bar comes first because PlaceBar ends the vertical one at its upper edge.
  for (TScrollKind kind : {sbHorizontal, sbVertical}) {
    if (!m_bars[kind]->isHidden()) PlaceBar(kind);
    // Content scrolled past what is left of it moves back.
    const int overshoot = std::max(0, m_positions[kind] - std::max(0, range[kind] - ClientExtent(kind)));
    // If the range shrinks to 400 in a box of 200 while the position is 300, the limit is 200: the
    // children move back by 100 and the position becomes 200.
    if (overshoot > 0) {
      m_content->scroll(kind == sbHorizontal ? overshoot : 0, kind == sbVertical ? overshoot : 0);
      m_positions[kind] -= overshoot;
      const QSignalBlocker block(m_bars[kind]);
      m_bars[kind]->setValue(m_positions[kind]);
    }
  }
  m_updating = false;
}

void TScrollBox::PlaceBar(TScrollKind kind) {
  QScrollBar* bar = m_bars[kind];
  if (kind == sbHorizontal) {
    const int h = bar->sizeHint().height();
    bar->setGeometry(0, height() - h, width(), h);
  } else {
    const int w = bar->sizeHint().width();
    const QScrollBar* other = m_bars[sbHorizontal];
    bar->setGeometry(width() - w, 0, w, other->isHidden() ? height() : other->y());
  }
  bar->raise();
}

void TScrollBox::ScrollTo(TScrollKind kind, int position) {
  const int limit = std::max(0, Range(kind) - ClientExtent(kind));
  const int next = std::clamp(position, 0, limit);
  // Children move against the scroll direction: from position 50 to 80 the delta is -30.
  const int delta = m_positions[kind] - next;
  if (delta == 0) return;
  m_content->scroll(kind == sbHorizontal ? delta : 0, kind == sbVertical ? delta : 0);
  m_positions[kind] = next;
  // The bar follows silently, so setting its value does not enter ScrollTo again.
  const QSignalBlocker block(m_bars[kind]);
  m_bars[kind]->setValue(next);
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateScrollBars();
}

void TScrollBox::wheelEvent(QWheelEvent* event) {
  // One wheel notch of 120 moves three single steps of 8, that is 24 pixels; turning up is
  // positive and lowers the position.
  const int steps = event->angleDelta().y() / 120 * 3 * m_bars[sbVertical]->singleStep();
  ScrollTo(sbVertical, m_positions[sbVertical] - steps);
  // Accepted even at either end, so a surrounding widget does not scroll instead.
  event->accept();
}

bool TScrollBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_content && event->type() == QEvent::ChildAdded) {
    // The child is still being built: it is measured (and shown) once its constructor is done.
    QMetaObject::invokeMethod(this, &TScrollBox::UpdateScrollBars, Qt::QueuedConnection);
  } else if (watched == m_content &&
             (event->type() == QEvent::ChildRemoved || event->type() == QEvent::LayoutRequest)) {
    UpdateScrollBars();
  }
  return QWidget::eventFilter(watched, event);
}

void TScrollBox::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The new palette goes to the content, not to the box, so this handler is not triggered again by
  // it.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) ApplyContentColor();
}

// The content takes the look and feel's content colour unless its owner set another.
void TScrollBox::ApplyContentColor() {
  if (m_content->property("ownColor").toBool()) return;
  QPalette palette = m_content->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Base));
  m_content->setPalette(palette);
}

}  // namespace framework
