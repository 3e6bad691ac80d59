#pragma once
// How tables and foreign keys look on the chart: the table shape with its sixteen link points and
// its own painting, the relation line, and the hint texts of a shape and of a line.
#include "components/FlowChart.h"
#include "components/TextCache.h"
#include "erdiagram/model/ER.h"

#include <QColor>

class QPainter;

namespace erdiagram {

QColor ToQColor(TWinColor color);
TWinColor ToWinColor(const QColor& color);

// The block of one table. Its geometry is the table's `Shape`: the block is made from it and
// writes back where the user drags it.
class TERDiagramBlock : public components::TFcObject {
public:
  explicit TERDiagramBlock(TErTable* table);
  TErTable* Table;
  void SetPosition(const QPoint& point);
  void SetColor(TWinColor color);
  TWinColor GetColor() const;
  // Takes position, size, colour and visibility from the table's `Shape`.
  void ApplyShape();
  // The block's texts as last painted.
  components::TTextCache Texts;

protected:
  void CalculateLinkPoints(const QRectF& rect,
                           std::array<QPointF, components::TFcObject::LinkPointCount>& points) const override;
};

// A connection with a caption.
class TDarivDiagramLine : public components::TFcConnection {
public:
  explicit TDarivDiagramLine(const QString& caption);
};

// The line of one relation, made from its `Line`.
class TERDiagramLine : public TDarivDiagramLine {
public:
  explicit TERDiagramLine(TErRelation* relation);
  TErRelation* Relation;
  // Takes ends, bend points, caption, pen and end marks from the relation's line.
  void ApplyLine(TERDiagramBlock* source, TERDiagramBlock* dest);
};

// v × 100 ÷ zoom, rounded; the largest integer for zoom 0.
int ScaleByZoom(int v, int zoom);

// Paints `table` in chart units with the origin at its shape's top-left corner; `rect` is the
// shape's rectangle there and `background` the chart's background.
// `texts` keeps the laid-out texts from one repaint to the next.
void PaintTableShape(const TErTable& table, QPainter& painter, const QRectF& rect, int zoom, const QColor& background);
void PaintTableShape(const TErTable& table, QPainter& painter, const QRectF& rect, int zoom, const QColor& background,
                     components::TTextCache& texts);
// The height of a column row of a table shape in chart units, the text height the layout sizes
// shapes by.
int TableRowHeight();
// Paints data-type picture `index` (0..6) into `rect`.
void PaintDataTypePicture(QPainter& painter, const QRectF& rect, int index);
void PaintDataTypePicture(QPainter& painter, const QRectF& rect, int index, components::TTextCache& texts, int slot);

// The hint of a table shape and of a relation line: a caption and the text below it.
struct THintText {
  QString Caption;
  QString Text;
};
THintText TableHint(const TErTable& table);
THintText RelationHint(const TErRelation& relation);

}  // namespace erdiagram
