/*
 * Gives a frameless window its own caption bar, border, moving, sizing and rolling up. The
 * caption's signals go to virtual handlers, so a derived class can replace the plain move with its
 * own drag. The border is the layout's margin, where the mouse events reach this widget and
 * EdgesAt picks the sides to size. MakeFloating and MakeChildOf switch between window and embedded
 * child; as a child it has no border, sizing or rolling up.
 */
#include "framework/docking/AnyRollUp.h"

#include "framework/docking/RollupCaption.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace framework {

TdlgAnyRollup::TdlgAnyRollup(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_owner(owner) {
  // Without tracking, moves would arrive only with a button down, and the cursor could not change
  // over the border.
  setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  layout->setSpacing(0);
  m_caption = new TRollupCaption(this);
  m_client = new QWidget(this);
  m_client->setObjectName(QStringLiteral("ClientArea"));
  layout->addWidget(m_caption);
  layout->addWidget(m_client, 1);
  connect(m_caption, &TRollupCaption::DoubleClicked, this, [this] { CaptionDoubleClick(); });
  connect(m_caption, &TRollupCaption::DragBegin, this, [this](QPoint p) { CaptionDragBegin(p); });
  connect(m_caption, &TRollupCaption::DragMove, this, [this](QPoint p) { CaptionDragMove(p); });
  connect(m_caption, &TRollupCaption::DragEnd, this, [this](QPoint p) { CaptionDragEnd(p); });
  resize(300, 300);
  FNormalHeight = height();
  FRollupEnabled = true;
  FRolledUp = false;
}

TdlgAnyRollup::~TdlgAnyRollup() = default;

QRect FitOnScreen(const QRect& geometry) {
  // A rectangle with its centre off every screen is tried by its top left corner, then put on the
  // primary screen.
  const QScreen* screen = QGuiApplication::screenAt(geometry.center());
  if (!screen) screen = QGuiApplication::screenAt(geometry.topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return geometry;
  const QRect room = screen->availableGeometry();
  // The size is cut to the screen first, so that the upper limits below never fall under the lower
  // ones, as std::clamp requires.
  QRect fitted(geometry.topLeft(), geometry.size().boundedTo(room.size()));
  // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a window
  // 300 wide may start at 1620 at most.
  fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() - fitted.width() + 1));
  fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() - fitted.height() + 1));
  return fitted;
}

Qt::WindowFlags TdlgAnyRollup::FloatingFlags() const {
  return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

void TdlgAnyRollup::MakeFloating(const QRect& geometry, bool visible) {
  // Changing the parent hides a widget in Qt, which is why the caller's `visible` decides about
  // showing it again.
  setParent(m_owner, FloatingFlags());
  layout()->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  setGeometry(FitOnScreen(geometry));
  if (visible) show();
}

void TdlgAnyRollup::MakeChildOf(QWidget* parent) {
  // Unrolled first, or the fixed height of the caption bar would stay in force inside the new
  // parent.
  if (FRolledUp) Unroll();
  setParent(parent, Qt::Widget);
  layout()->setContentsMargins(0, 0, 0, 0);
}

void TdlgAnyRollup::CaptionDoubleClick() {
  if (!FRollupEnabled || !isWindow()) return;
  if (FRolledUp) {
    Unroll();
  } else {
    RollUp();
  }
}

void TdlgAnyRollup::RollUp() {
  FRolledUp = true;
  // Must be taken before the client is hidden and the window shrinks. Calling this on a rolled-up
  // window would store the caption's height as the normal one, so CaptionDoubleClick checks the
  // state first.
  FNormalHeight = height();
  m_client->hide();
  layout()->activate();
  // Height 0 for the client: the window shrinks to its caption bar and border.
  const int rolled = m_caption->sizeHint().height() + 2 * layout()->contentsMargins().top();
  // For a caption 20 high and margins of 4 the height is 28; the minimum is set to it here and the
  // maximum below, which fixes the height.
  setMinimumHeight(rolled);
  resize(width(), rolled);
  // While rolled up the border cannot make the window taller.
  setMaximumHeight(height());
}

void TdlgAnyRollup::Unroll() {
  FRolledUp = false;
  // The limits are lifted before the resize, which they would otherwise hold at the rolled-up
  // height.
  setMaximumHeight(QWIDGETSIZE_MAX);
  setMinimumHeight(0);
  m_client->show();
  resize(width(), FNormalHeight);
}

void TdlgAnyRollup::CaptionDragBegin(QPoint pressGlobal) {
  m_pressGlobal = pressGlobal;
  m_pressGeometry = geometry();
}

void TdlgAnyRollup::CaptionDragMove(QPoint global) {
  // The position is worked out from the press, not from the last move: pressed at x 500 and now at
  // 530, a window that started at 100 stands at 130.
  if (isWindow()) move(m_pressGeometry.topLeft() + (global - m_pressGlobal));
}

void TdlgAnyRollup::CaptionDragEnd(QPoint global) { CaptionDragMove(global); }

void TdlgAnyRollup::changeEvent(QEvent* event) {
  // The caption belongs to a separate widget, so it is asked to measure and paint itself again
  // when the title or the active state changes.
  if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ActivationChange) {
    m_caption->updateGeometry();
    m_caption->update();
  }
  QWidget::changeEvent(event);
}

void TdlgAnyRollup::paintEvent(QPaintEvent*) {
  if (!isWindow()) return;
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::Dark));
  // A one-pixel outline covers one pixel more than its rectangle's size, so without the - 1 the
  // right and bottom lines would fall outside the window.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The sides are tested separately, so a point in a corner gives two edges and sizes both ways. An
// embedded window gives none, which turns sizing off.
Qt::Edges TdlgAnyRollup::EdgesAt(QPoint pos) const {
  Qt::Edges edges;
  if (!isWindow()) return edges;
  if (pos.x() < kBorder) edges |= Qt::LeftEdge;
  if (pos.x() >= width() - kBorder) edges |= Qt::RightEdge;
  if (pos.y() < kBorder) edges |= Qt::TopEdge;
  if (pos.y() >= height() - kBorder) edges |= Qt::BottomEdge;
  return edges;
}

void TdlgAnyRollup::mousePressEvent(QMouseEvent* event) {
  // m_sizing stays set from this press to the release and tells the move handler whether it is
  // sizing or only choosing a cursor.
  m_sizing = event->button() == Qt::LeftButton ? EdgesAt(event->position().toPoint()) : Qt::Edges();
  if (!m_sizing) return QWidget::mousePressEvent(event);
  m_pressGlobal = event->globalPosition().toPoint();
  m_pressGeometry = geometry();
}

void TdlgAnyRollup::mouseMoveEvent(QMouseEvent* event) {
  if (!m_sizing) {
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    const bool diagonal = (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
    if (diagonal) {
      // The top left and bottom right corners share one diagonal, the other two corners the
      // opposite one.
      setCursor(edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)
                    ? Qt::SizeFDiagCursor
                    : Qt::SizeBDiagCursor);
    } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
      setCursor(Qt::SizeHorCursor);
    } else if (edges) {
      setCursor(Qt::SizeVerCursor);
    } else {
      unsetCursor();
    }
    return QWidget::mouseMoveEvent(event);
  }
  const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
  // Starts from the geometry at the press each time, so a drag past a limit and back follows the
  // mouse again without drift.
  QRect g = m_pressGeometry;
  const auto clampW = [this](int w) { return qBound(minimumWidth(), w, maximumWidth()); };
  // The height never goes below both borders together, even when no larger minimum is set; a
  // rolled-up window has equal limits and keeps its height.
  const auto clampH = [this](int h) { return qBound(qMax(minimumHeight(), 2 * kBorder), h, maximumHeight()); };
  if (m_sizing & Qt::RightEdge) g.setWidth(clampW(g.width() + delta.x()));
  if (m_sizing & Qt::BottomEdge) g.setHeight(clampH(g.height() + delta.y()));
  // The right side stays put and the left follows from the clamped width: left 100, width 300 and
  // a drag of -20 give width 320 and left 399 + 1 - 320 = 80. At the minimum width the window
  // stops instead of being pushed along.
  if (m_sizing & Qt::LeftEdge) g.setLeft(g.right() + 1 - clampW(g.width() - delta.x()));
  if (m_sizing & Qt::TopEdge) g.setTop(g.bottom() + 1 - clampH(g.height() - delta.y()));
  setGeometry(g);
}

void TdlgAnyRollup::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_sizing) return QWidget::mouseReleaseEvent(event);
  // Ends the sizing; the next move only chooses the cursor again.
  m_sizing = Qt::Edges();
}

}  // namespace framework
