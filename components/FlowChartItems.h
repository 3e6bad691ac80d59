#pragma once
// The items of the flow chart: objects (boxes with sixteen link points, owner-drawn or plain) and
// connections between link points of two objects, with intermediate points, end marks and a
// caption. Coordinates are chart units, which are scene units: the chart's zoom is the view's scale.
#include "components/PaintedPicture.h"
#include "components/TextCache.h"

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <array>
#include <optional>

namespace components {

class TFlowChart;
class TFcConnection;

// An object of the chart. Left and Top are the item's position; its drawing area is
// (0, 0, Width, Height) in item coordinates.
class TFcObject : public QGraphicsItem {
public:
  enum { Type = UserType + 1 };
  enum class TShapeType { None, Rectangle, RoundRect, Ellipse };
  static constexpr int LinkPointCount = 16;

  TFcObject();
  ~TFcObject() override;

  int type() const override { return Type; }

  int Left() const { return int(pos().x()); }
  int Top() const { return int(pos().y()); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  void SetBounds(int left, int top, int width, int height);
  void SetSize(int width, int height);
  QRect DisplayRect() const { return QRect(Left(), Top(), m_width, m_height); }

  TShapeType ShapeType = TShapeType::Rectangle;
  // A transparent object paints no background of its own before the owner drawing.
  bool Transparent = false;
  QColor Color = Qt::white;
  QColor BkColor = Qt::white;
  void SetColor(const QColor& color);
  // Paints the object anew on the next repaint; call after a change that the object's painting shows.
  void Repaint();

  // Link point `index` in chart units; the points are recomputed whenever the object moves or
  // changes size.
  QPointF LinkPoint(int index) const;
  const QList<TFcConnection*>& Connections() const { return m_connections; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
  // Fills `points` from the displayed rectangle. The base spreads four points on each edge.
  virtual void CalculateLinkPoints(const QRectF& rect, std::array<QPointF, LinkPointCount>& points) const;
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
  // The painting when the chart has no owner drawing for the object.
  void PaintDefault(QPainter& painter) const;

private:
  friend class TFcConnection;
  friend class TFlowChart;
  void RecalculateLinkPoints();
  void PaintContent(QPainter& painter, TFlowChart* chart) const;
  // Paints the object from its kept picture where that looks as painted anew; false elsewhere.
  bool PaintPicture(QPainter& painter, TFlowChart* chart);
  void AttachConnection(TFcConnection* connection);
  void DetachConnection(TFcConnection* connection);
  TFlowChart* Chart() const;

  int m_width = 200;
  int m_height = 150;
  std::array<QPointF, LinkPointCount> m_linkPoints{};
  QList<TFcConnection*> m_connections;
  QImage m_picture;
  double m_pictureScale = 0;
};

// The mark at one end of a connection.
enum class TFcArrowType { None, Arrow, Ellipse, Rectangle };
struct TFcArrow {
  TFcArrowType ArrowType = TFcArrowType::None;
  int Width = 9;
  int Height = 9;
  QColor Color = Qt::black;
};

// A connection from a link point of its source object to a link point of its destination object
// through its intermediate points.
class TFcConnection : public QGraphicsItem {
public:
  enum { Type = UserType + 2 };
  enum class TStyle { Straight, Curved };

  TFcConnection();
  ~TFcConnection() override;

  int type() const override { return Type; }

  TFcObject* ObjectSource() const { return m_source; }
  TFcObject* ObjectDest() const { return m_dest; }
  int PointSource() const { return m_sourcePoint; }
  int PointDest() const { return m_destPoint; }
  void SetObjectSource(TFcObject* object, int linkPoint);
  void SetObjectDest(TFcObject* object, int linkPoint);

  // Intermediate points in chart units.
  int PointCount() const { return int(m_points.size()); }
  QPointF Point(int index) const { return m_points.value(index); }
  void InsertPoint(int index, const QPointF& point);
  void AppendPoint(const QPointF& point) { InsertPoint(PointCount(), point); }
  void MovePoint(int index, const QPointF& point);
  void RemovePoint(int index);
  const QList<QPointF>& Points() const { return m_points; }

  QString Text() const { return m_text; }
  void SetText(const QString& text);
  QFont Font;
  // A transparent caption has no background.
  bool Transparent = false;
  TStyle Style = TStyle::Straight;
  QColor PenColor = Qt::black;
  Qt::PenStyle PenStyle = Qt::SolidLine;
  TFcArrow ArrowSource;
  TFcArrow ArrowDest;
  // Call after changing the public fields, so that the picture follows.
  void Changed();

  // The whole route: source link point, intermediate points, destination link point.
  QList<QPointF> Route() const;
  QPainterPath Path() const;

  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
  friend class TFcObject;
  friend class TFlowChart;
  void EndsMoved();
  // Forgets the kept outline after a change of the route, the caption or the looks.
  void Reshape();
  QPainterPath BuildPath() const;
  QRectF CaptionRect() const;
  QRectF BuildCaptionRect() const;
  const QPolygonF& RoutePoints() const;
  bool ShowsSelection() const;

  TFcObject* m_source = nullptr;
  TFcObject* m_dest = nullptr;
  int m_sourcePoint = 0;
  int m_destPoint = 0;
  QList<QPointF> m_points;
  QString m_text;
  mutable std::optional<QPainterPath> m_path;
  mutable std::optional<QPolygonF> m_route;
  mutable std::optional<QPainterPath> m_shape;
  mutable std::optional<QRectF> m_bounds;
  mutable std::optional<QRectF> m_caption;
  mutable TTextCache m_texts;
  // The marks of the source and the destination end.
  TPaintedPicture m_marks[2];
};

}  // namespace components
