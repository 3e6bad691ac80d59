#include "components/FlowChart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace components {

TFcObject::TFcObject() = default;

TFcObject::~TFcObject() {
  // Connections left attached lose their end; the chart deletes them before their objects.
  for (TFcConnection* connection : m_connections) {
    if (connection->m_source == this) connection->m_source = nullptr;
    if (connection->m_dest == this) connection->m_dest = nullptr;
  }
}

TFlowChart* TFcObject::Chart() const {
  if (!scene()) return nullptr;
  const auto views = scene()->views();
  return views.isEmpty() ? nullptr : qobject_cast<TFlowChart*>(views.first());
}

void TFcObject::SetBounds(int left, int top, int width, int height) {
  const bool resized = width != m_width || height != m_height;
  if (resized) prepareGeometryChange();
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
  m_picture = {};
  if (QPointF(left, top) != pos()) {
    setPos(left, top);  // itemChange recomputes the link points
  } else if (resized) {
    RecalculateLinkPoints();
  }
  update();
}

void TFcObject::SetSize(int width, int height) { SetBounds(Left(), Top(), width, height); }

void TFcObject::SetColor(const QColor& color) {
  Color = color;
  BkColor = color;
  Repaint();
}

void TFcObject::Repaint() {
  m_picture = {};
  update();
}

QPointF TFcObject::LinkPoint(int index) const {
  return index >= 0 && index < LinkPointCount ? m_linkPoints[size_t(index)] : QPointF(Left(), Top());
}

void TFcObject::CalculateLinkPoints(const QRectF& rect, std::array<QPointF, LinkPointCount>& points) const {
  // Four points on each edge, clockwise from the top edge.
  for (int k = 0; k < 4; ++k) {
    const double fx = rect.left() + rect.width() * (k + 1) / 5.0;
    const double fy = rect.top() + rect.height() * (k + 1) / 5.0;
    points[size_t(k)] = QPointF(fx, rect.top());
    points[size_t(4 + k)] = QPointF(rect.right(), fy);
    points[size_t(8 + k)] = QPointF(rect.right() - (fx - rect.left()), rect.bottom());
    points[size_t(12 + k)] = QPointF(rect.left(), rect.bottom() - (fy - rect.top()));
  }
}

void TFcObject::RecalculateLinkPoints() {
  CalculateLinkPoints(QRectF(DisplayRect()), m_linkPoints);
  for (TFcConnection* connection : m_connections) connection->EndsMoved();
}

void TFcObject::AttachConnection(TFcConnection* connection) {
  if (!m_connections.contains(connection)) m_connections.append(connection);
}

void TFcObject::DetachConnection(TFcConnection* connection) { m_connections.removeAll(connection); }

QVariant TFcObject::itemChange(GraphicsItemChange change, const QVariant& value) {
  if (change == ItemPositionChange) {
    // Positions are whole chart units.
    const QPointF p = value.toPointF();
    return QPointF(qRound(p.x()), qRound(p.y()));
  }
  if (change == ItemPositionHasChanged) {
    RecalculateLinkPoints();
    if (TFlowChart* chart = Chart()) chart->NoteMoved(this);
  }
  if (change == ItemVisibleHasChanged) {
    for (TFcConnection* connection : m_connections) connection->EndsMoved();
  }
  return QGraphicsItem::itemChange(change, value);
}

QRectF TFcObject::boundingRect() const { return QRectF(-2, -2, m_width + 4, m_height + 4); }

void TFcObject::PaintContent(QPainter& painter, TFlowChart* chart) const {
  const QRectF rect(0, 0, m_width, m_height);
  if (!Transparent && ShapeType == TShapeType::None) painter.fillRect(rect, BkColor);
  painter.save();
  if (chart && chart->OnDrawObject) {
    chart->OnDrawObject(const_cast<TFcObject&>(*this), painter, rect);
  } else {
    PaintDefault(painter);
  }
  painter.restore();
}

bool TFcObject::PaintPicture(QPainter& painter, TFlowChart* chart) {
  // Screens and images at zoom 100 or below get the object from a picture painted once, kept
  // until the object changes; printers, vector files and enlarged views get it painted anew.
  const QPaintDevice* device = painter.device();
  const int type = device ? device->devType() : 0;
  if (type != QInternal::Image && type != QInternal::Widget && type != QInternal::Pixmap) return false;
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxScale || transform.m11() != transform.m22() || transform.m11() <= 0 ||
      transform.m11() > 1)
    return false;
  const double scale = transform.m11();
  const QRectF bounds = boundingRect();
  if (m_picture.isNull() || m_pictureScale != scale) {
    const QSize size = (bounds.size() * scale).toSize() + QSize(1, 1);
    // On the chart's own background the picture is opaque, which the painter copies instead of
    // blending; only where objects overlap does one hide the other's margin.
    const QColor background = chart ? chart->BackgroundColor() : QColor(Qt::transparent);
    const bool opaque = background.alpha() == 255;
    m_picture = QImage(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    m_picture.fill(background);
    QPainter onPicture(&m_picture);
    onPicture.setRenderHints(painter.renderHints());
    onPicture.scale(scale, scale);
    onPicture.translate(-bounds.topLeft());
    PaintContent(onPicture, chart);
    m_pictureScale = scale;
  }
  // The picture goes onto whole device pixels, copied one to one. It is placed relative to the
  // painter's own coordinates: the device transform also holds the offset of a widget within its
  // window, which the painter adds again to whatever it draws, even after a reset of its transform.
  const QPointF at = transform.map(bounds.topLeft());
  const QPointF snap(std::round(at.x()) - at.x(), std::round(at.y()) - at.y());
  painter.save();
  painter.scale(1 / scale, 1 / scale);
  painter.drawImage(bounds.topLeft() * scale + snap, m_picture);
  painter.restore();
  return true;
}

void TFcObject::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  TFlowChart* chart = Chart();
  const QRectF rect(0, 0, m_width, m_height);
  if (!PaintPicture(*painter, chart)) PaintContent(*painter, chart);
  if (isSelected() && chart && chart->ShowsSelection()) {
    QPen pen(QColor(0, 0, 128), 0, Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(-1, -1, 1, 1));
    painter->setBrush(QColor(0, 0, 128));
    // Handles of 6 pixels at any zoom, inside the corners: at a small zoom they span many chart
    // units, and outside the object they would leave bits behind where the view repaints only
    // the object's bounds.
    const double s = std::min({6.0 * 100.0 / std::max(chart->Zoom(), 1), rect.width() / 2, rect.height() / 2});
    for (const QPointF& corner :
         {rect.topLeft(), QPointF(rect.right() - s, rect.top()), QPointF(rect.left(), rect.bottom() - s),
          QPointF(rect.right() - s, rect.bottom() - s)})
      painter->drawRect(QRectF(corner, QSizeF(s, s)));
  }
}

void TFcObject::PaintDefault(QPainter& painter) const {
  const QRectF rect(0.5, 0.5, m_width - 1, m_height - 1);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Transparent ? QBrush(Qt::NoBrush) : QBrush(Color));
  switch (ShapeType) {
    case TShapeType::None: break;
    case TShapeType::Rectangle: painter.drawRect(rect); break;
    case TShapeType::RoundRect: painter.drawRoundedRect(rect, 12, 12); break;
    case TShapeType::Ellipse: painter.drawEllipse(rect); break;
  }
}

}  // namespace components
