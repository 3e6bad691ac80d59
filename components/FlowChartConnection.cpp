#include "components/FlowChart.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>
#include <QtMath>

namespace components {

namespace {

// The unit vector from `from` to `to`; (1, 0) when they coincide.
QPointF Direction(const QPointF& from, const QPointF& to) {
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  return length < 1e-9 ? QPointF(1, 0) : d / length;
}

// Draws the mark of one end: `tip` is the end point on the object, `towards` the next point of
// the route away from it.
void PaintArrow(QPainter& painter, const TFcArrow& arrow, const QPointF& tip, const QPointF& towards) {
  if (arrow.ArrowType == TFcArrowType::None) return;
  const QPointF d = Direction(tip, towards);
  const QPointF n(-d.y(), d.x());
  const double w = arrow.Width, h = arrow.Height;
  const QPointF centre = tip + d * (w / 2.0);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(arrow.Color);
  switch (arrow.ArrowType) {
    case TFcArrowType::None: break;
    case TFcArrowType::Arrow: {
      const QPointF back = tip + d * w;
      painter.drawPolygon(QPolygonF({tip, back + n * (h / 2.0), back - n * (h / 2.0)}));
      break;
    }
    case TFcArrowType::Ellipse: painter.drawEllipse(centre, w / 2.0, h / 2.0); break;
    case TFcArrowType::Rectangle: {
      const QPointF a = d * (w / 2.0), b = n * (h / 2.0);
      painter.drawPolygon(QPolygonF({centre - a - b, centre + a - b, centre + a + b, centre - a + b}));
      break;
    }
  }
}

// The square around `tip` that holds the mark of an end there.
QRectF ArrowBounds(const TFcArrow& arrow, const QPointF& tip) {
  const double reach = std::max(arrow.Width, arrow.Height) + 2;
  return QRectF(tip - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
}

// True when the mark of an end at `tip` may reach into `exposed`.
bool ArrowExposed(const TFcArrow& arrow, const QPointF& tip, const QRectF& exposed) {
  return arrow.ArrowType != TFcArrowType::None && exposed.intersects(ArrowBounds(arrow, tip));
}

// Paints the mark of one end through `picture`: the marks of a drawing are few shapes in few
// directions, painted over and over.
void PaintArrow(QPainter& painter, TPaintedPicture& picture, const TFcArrow& arrow, const QPointF& tip,
                const QPointF& towards) {
  const QPointF d = Direction(tip, towards);
  const double looks[] = {
      double(arrow.ArrowType), double(arrow.Width), double(arrow.Height), double(arrow.Color.rgba()), d.x(), d.y()};
  const QByteArray key(reinterpret_cast<const char*>(looks), sizeof(looks));
  picture.Paint(painter, ArrowBounds(arrow, tip), key, [&](QPainter& on) { PaintArrow(on, arrow, tip, towards); });
}

}  // namespace

TFcConnection::TFcConnection() {
  Font.setFamily(QStringLiteral("Arial"));
  // The scene then tells paint() which part of the line is being drawn.
  setFlag(ItemUsesExtendedStyleOption, true);
}

TFcConnection::~TFcConnection() {
  if (m_source) m_source->DetachConnection(this);
  if (m_dest && m_dest != m_source) m_dest->DetachConnection(this);
}

void TFcConnection::SetObjectSource(TFcObject* object, int linkPoint) {
  if (m_source && m_source != m_dest) m_source->DetachConnection(this);
  m_source = object;
  m_sourcePoint = linkPoint;
  if (object) object->AttachConnection(this);
  EndsMoved();
}

void TFcConnection::SetObjectDest(TFcObject* object, int linkPoint) {
  if (m_dest && m_dest != m_source) m_dest->DetachConnection(this);
  m_dest = object;
  m_destPoint = linkPoint;
  if (object) object->AttachConnection(this);
  EndsMoved();
}

void TFcConnection::Reshape() {
  prepareGeometryChange();
  m_path.reset();
  m_route.reset();
  m_shape.reset();
  m_bounds.reset();
  m_caption.reset();
}

void TFcConnection::InsertPoint(int index, const QPointF& point) {
  Reshape();
  m_points.insert(qBound(0, index, PointCount()), point);
}

void TFcConnection::MovePoint(int index, const QPointF& point) {
  if (index < 0 || index >= PointCount()) return;
  Reshape();
  m_points[index] = point;
}

void TFcConnection::RemovePoint(int index) {
  if (index < 0 || index >= PointCount()) return;
  Reshape();
  m_points.removeAt(index);
}

void TFcConnection::SetText(const QString& text) {
  Reshape();
  m_text = text;
}

void TFcConnection::Changed() {
  Reshape();
  update();
}

void TFcConnection::EndsMoved() {
  Reshape();
  // A connection is shown only while both of its ends are.
  setVisible(m_source && m_dest && m_source->isVisible() && m_dest->isVisible());
}

QList<QPointF> TFcConnection::Route() const {
  QList<QPointF> route;
  if (m_source) route.append(m_source->LinkPoint(m_sourcePoint));
  route.append(m_points);
  if (m_dest) route.append(m_dest->LinkPoint(m_destPoint));
  return route;
}

QPainterPath TFcConnection::Path() const {
  // The scene asks for the outline of every line on every repaint; it changes only through Reshape().
  if (!m_path) m_path = BuildPath();
  return *m_path;
}

QPainterPath TFcConnection::BuildPath() const {
  const QList<QPointF> route = Route();
  QPainterPath path;
  if (route.isEmpty()) return path;
  path.moveTo(route.first());
  if (Style == TStyle::Straight || route.size() < 3) {
    for (int i = 1; i < route.size(); ++i) path.lineTo(route[i]);
    return path;
  }
  // Curved: through the midpoints of the segments, the route's points as control points.
  for (int i = 1; i + 1 < route.size(); ++i) {
    const QPointF mid = (route[i] + route[i + 1]) / 2.0;
    path.quadTo(route[i], i + 2 == route.size() ? route[i + 1] : mid);
  }
  return path;
}

QRectF TFcConnection::CaptionRect() const {
  if (!m_caption) m_caption = BuildCaptionRect();
  return *m_caption;
}

QRectF TFcConnection::BuildCaptionRect() const {
  if (m_text.trimmed().isEmpty()) return {};
  const QList<QPointF> route = Route();
  if (route.size() < 2) return {};
  // The caption sits on the middle segment of the route.
  const int i = (int(route.size()) - 1) / 2;
  const QPointF mid = (route[i] + route[i + 1]) / 2.0;
  const QSizeF text = m_texts.Size(0, m_text, Font);
  const QSizeF size(text.width() + 4, text.height());
  return QRectF(mid - QPointF(size.width() / 2, size.height()), size);
}

QRectF TFcConnection::boundingRect() const {
  if (!m_bounds) {
    const double margin = std::max({ArrowSource.Width, ArrowSource.Height, ArrowDest.Width, ArrowDest.Height, 4}) + 2;
    m_bounds = Path().boundingRect().adjusted(-margin, -margin, margin, margin) | CaptionRect();
  }
  return *m_bounds;
}

QPainterPath TFcConnection::shape() const {
  if (!m_shape) {
    QPainterPathStroker stroker;
    stroker.setWidth(8);
    m_shape = stroker.createStroke(Path());
  }
  return *m_shape;
}

bool TFcConnection::ShowsSelection() const {
  const QList<QGraphicsView*> views = scene() ? scene()->views() : QList<QGraphicsView*>();
  const auto* chart = views.isEmpty() ? nullptr : qobject_cast<const TFlowChart*>(views.first());
  return chart && chart->ShowsSelection();
}

const QPolygonF& TFcConnection::RoutePoints() const {
  if (!m_route) m_route = QPolygonF(Route());
  return *m_route;
}

void TFcConnection::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
  // A repaint of the whole drawing paints hundreds of lines: the route is kept from one paint to
  // the next, and straight routes go to the painter as polylines, which it draws without a path.
  // A long line crosses many tiles of a big drawing (and many repaints of a scrolled view): only
  // the ends and the caption inside the part being drawn (the view's exposed area, or the clip of
  // a rendering) are painted there.
  QRectF exposed = option ? option->exposedRect : boundingRect();
  if (painter->hasClipping()) exposed &= painter->clipBoundingRect();
  const QPolygonF& route = RoutePoints();
  if (route.size() < 2) return;
  const bool marked = isSelected() && ShowsSelection();
  painter->setBrush(Qt::NoBrush);
  painter->setPen(QPen(marked ? QColor(0, 0, 128) : PenColor, marked ? 2 : 1, PenStyle));
  if (Style == TStyle::Straight) {
    painter->drawPolyline(route);
  } else {
    painter->drawPath(Path());
  }
  if (ArrowExposed(ArrowSource, route.first(), exposed))
    PaintArrow(*painter, m_marks[0], ArrowSource, route.first(), route[1]);
  if (ArrowExposed(ArrowDest, route.last(), exposed))
    PaintArrow(*painter, m_marks[1], ArrowDest, route.last(), route[route.size() - 2]);
  const QRectF caption = CaptionRect();
  if (caption.isEmpty() || !exposed.intersects(caption)) return;
  if (!Transparent) painter->fillRect(caption, Qt::white);
  painter->setFont(Font);
  painter->setPen(PenColor);
  m_texts.DrawCentred(*painter, 0, caption, m_text);
}

}  // namespace components
