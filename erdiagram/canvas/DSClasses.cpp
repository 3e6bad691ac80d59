#include "erdiagram/canvas/DSClasses.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <climits>
#include <cmath>

namespace erdiagram {

namespace {

// Chart units are pixels of a 96 dpi screen: a font of p points is p × 4 ÷ 3 units high.
QFont ChartFont(int points, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(int(std::lround(points * 4.0 / 3.0)));
  font.setBold(bold);
  return font;
}

}  // namespace

QColor ToQColor(TWinColor color) {
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TWinColor ToWinColor(const QColor& color) {
  return TWinColor(color.red()) | TWinColor(color.green()) << 8 | TWinColor(color.blue()) << 16;
}

// ---- the table block ----

TERDiagramBlock::TERDiagramBlock(TErTable* table) : Table(table) {
  ShapeType = TShapeType::None;
  Transparent = true;
  components::TFcObject::SetColor(Qt::white);
  ApplyShape();
}

void TERDiagramBlock::SetPosition(const QPoint& point) {
  Table->Shape.Left = point.x();
  Table->Shape.Top = point.y();
  SetBounds(point.x(), point.y(), Width(), Height());
}

void TERDiagramBlock::SetColor(TWinColor color) {
  Table->Shape.Color = color;
  components::TFcObject::SetColor(ToQColor(color));
}

TWinColor TERDiagramBlock::GetColor() const { return ToWinColor(Color); }

void TERDiagramBlock::ApplyShape() {
  const TErShapeGeometry& s = Table->Shape;
  SetBounds(s.Left, s.Top, s.Width, s.Height);
  if (ToWinColor(Color) != s.Color) components::TFcObject::SetColor(ToQColor(s.Color));
  setVisible(s.Visible);
}

void TERDiagramBlock::CalculateLinkPoints(const QRectF& rect,
                                          std::array<QPointF, components::TFcObject::LinkPointCount>& points) const {
  for (int i = 0; i < LinkPointCount; ++i) points[size_t(i)] = ErLinkPoint(rect.toRect(), i);
}

// ---- lines ----

TDarivDiagramLine::TDarivDiagramLine(const QString& caption) { SetText(caption); }

TERDiagramLine::TERDiagramLine(TErRelation* relation) : TDarivDiagramLine(relation->FkName), Relation(relation) {
  Transparent = true;
  Font = ChartFont(8, false);
}

void TERDiagramLine::ApplyLine(TERDiagramBlock* source, TERDiagramBlock* dest) {
  const TErLine& line = *Relation->Line;
  if (ObjectSource() != source || PointSource() != line.SourcePoint) SetObjectSource(source, line.SourcePoint);
  if (ObjectDest() != dest || PointDest() != line.DestPoint) SetObjectDest(dest, line.DestPoint);
  while (PointCount() > 0) RemovePoint(PointCount() - 1);
  for (const QPoint& p : line.Points) AppendPoint(p);
  SetText(line.Text);
  Style = line.Curved ? TStyle::Curved : TStyle::Straight;
  PenColor = ToQColor(line.PenColor);
  PenStyle = line.Dashed ? Qt::DashLine : Qt::SolidLine;
  // The child's end is a dot in the pen's colour; an optional parent end is a hollow square.
  ArrowSource = {components::TFcArrowType::Ellipse, 9, 9, PenColor};
  ArrowDest = Relation->Mandatory ? components::TFcArrow{}
                                  : components::TFcArrow{components::TFcArrowType::Rectangle, 9, 9, Qt::white};
  Changed();
}

// ---- painting ----

int ScaleByZoom(int v, int zoom) {
  if (zoom == 0) return INT_MAX;
  return int(std::lround(v * 100.0 / zoom));
}

int TableRowHeight() { return int(std::ceil(QFontMetricsF(ChartFont(12, false)).height())); }

namespace {

struct TTypePicture {
  QColor colour;
  const char* glyph;
};

// VARCHAR2/CHAR, NUMBER/FLOAT, DATE, LONG, RAW, LONG RAW, MLSLABEL.
const TTypePicture kTypePictures[] = {
    {QColor(40, 90, 200), "a"},   {QColor(30, 140, 60), "9"}, {QColor(200, 120, 20), "d"}, {QColor(120, 60, 160), "L"},
    {QColor(120, 120, 120), "r"}, {QColor(80, 80, 80), "R"},  {QColor(170, 40, 40), "m"}};

void PaintTypePictureShapes(QPainter& painter, const QRectF& rect, const TTypePicture& picture,
                            components::TTextCache& texts, int slot) {
  painter.save();
  painter.setPen(QPen(picture.colour, 1));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(int(rect.height() * 0.8));
  font.setBold(true);
  painter.setFont(font);
  texts.DrawCentred(painter, slot, rect, QString::fromLatin1(picture.glyph));
  painter.restore();
}

}  // namespace

void PaintDataTypePicture(QPainter& painter, const QRectF& rect, int index, components::TTextCache& texts, int slot) {
  if (index < 0 || index >= int(std::size(kTypePictures))) return;
  const TTypePicture& picture = kTypePictures[index];
  const QSize size = rect.size().toSize();
  if (!components::PaintsPixelsOneToOne(painter) || size.isEmpty()) {
    PaintTypePictureShapes(painter, rect, picture, texts, slot);
    return;
  }
  // A diagram shows the same few pictures thousands of times: each is painted once per size.
  const QString key = QStringLiteral("erdiagram-type-%1-%2x%3").arg(index).arg(size.width()).arg(size.height());
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    pixmap = QPixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter onPixmap(&pixmap);
    onPixmap.setRenderHints(painter.renderHints());
    components::TTextCache own;
    PaintTypePictureShapes(onPixmap, QRectF(QPointF(0, 0), QSizeF(size)), picture, own, 0);
    onPixmap.end();
    QPixmapCache::insert(key, pixmap);
  }
  painter.drawPixmap(rect.topLeft(), pixmap);
}

void PaintDataTypePicture(QPainter& painter, const QRectF& rect, int index) {
  components::TTextCache texts;
  PaintDataTypePicture(painter, rect, index, texts, 0);
}

void PaintTableShape(const TErTable& table, QPainter& painter, const QRectF& rect, int zoom, const QColor& background) {
  components::TTextCache texts;
  PaintTableShape(table, painter, rect, zoom, background, texts);
}

void PaintTableShape(const TErTable& table, QPainter& painter, const QRectF& rect, int zoom, const QColor& background,
                     components::TTextCache& texts) {
  // Slots of `texts`: the title, then per column its row and its data-type picture.
  constexpr int TitleSlot = 0;
  const auto rowSlot = [](int column) { return 1 + 2 * column; };
  const auto pictureSlot = [](int column) { return 2 + 2 * column; };
  painter.save();
  const double W = std::max(rect.width(), 1.0), Hh = std::max(rect.height(), 1.0);
  painter.translate(rect.topLeft());
  // Title in bold 16 on the chart's background.
  const QFont title = ChartFont(16, true);
  painter.setFont(title);
  painter.setPen(QPen(Qt::black, 2));
  const QFontMetricsF titleMetrics(title);
  const QRectF titleRect(QPointF(5, 0), texts.Size(TitleSlot, table.Name, title));
  painter.fillRect(titleRect, background);
  texts.Draw(painter, TitleSlot, titleRect.topLeft(), table.Name);
  // The box.
  const double y0 = titleMetrics.height() + 2;
  painter.setBrush(ToQColor(table.Shape.Color));
  const QRectF box(0, y0, W, Hh - y0);
  if (table.Independent) {
    painter.drawRect(box);
  } else {
    painter.drawRoundedRect(box, 12.5, 12.5);
  }
  // The column rows.
  const QFont rows = ChartFont(12, false);
  painter.setFont(rows);
  painter.setClipRect(QRectF(0, 0, W, Hh));
  const QFontMetricsF rowMetrics(rows);
  const double r = rowMetrics.height();
  const bool showBitmap = table.Diagram && table.Diagram->ShowBitmap;
  for (int i = 0; i < table.ColumnCount(); ++i) {
    if (r * (i + 1) + y0 + 6 > Hh) break;
    const TERColumn& column = table.Column(i);
    QString text = column.Nullable ? QStringLiteral(" ") : QStringLiteral("*");
    text += QLatin1Char(' ') + column.Name;
    if (column.IsFk) text += QStringLiteral(" (FK)");
    if (column.IsAk) text += QStringLiteral(" (AK)");
    const double y = r * i + y0 + ScaleByZoom(i < table.PkCount ? 2 : 6, zoom);
    if (showBitmap && column.ImageIndex >= 0)
      PaintDataTypePicture(painter, QRectF(6, y + 1, 14, 14), column.ImageIndex, texts, pictureSlot(i));
    painter.setPen(Qt::black);
    texts.Draw(painter, rowSlot(i), QPointF(5 + r + ScaleByZoom(5, zoom), y), text);
    // A table without key columns shows every row that fits, even when flagged key-only.
    if (table.PkOnly && table.PkCount > 0 && i >= table.PkCount - 1) break;
  }
  if (!table.PkOnly && table.PkCount > 0) {
    const double y = r * table.PkCount + y0 + 4;
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(QPointF(0, y), QPointF(W, y));
  }
  painter.restore();
}

// ---- hints ----

THintText TableHint(const TErTable& table) {
  QStringList lines;
  for (int i = 0; i < table.PkCount && i < table.ColumnCount(); ++i)
    lines.append(QStringLiteral("# ") + table.Column(i).Name);
  if (!table.ParentRelations.isEmpty()) {
    lines.append(QString());
    for (const TErRelation* r : table.ParentRelations) lines.append(r->FkName);
  }
  return {table.Name, lines.join(QStringLiteral("\r\n"))};
}

THintText RelationHint(const TErRelation& relation) {
  QString text = relation.Parent->Name + QStringLiteral("( ") + relation.Parent->PkColumnText() + QStringLiteral(")") +
                 QStringLiteral("  <--  ") + relation.Child->Name + QStringLiteral("( ") +
                 relation.FkColumns.join(QLatin1Char(',')) + QStringLiteral(")");
  if (relation.Mandatory) text += QStringLiteral("\r\nmandatory");
  if (relation.Cascade) text += QStringLiteral("\r\non delete cascade");
  if (!relation.Enabled) text += QStringLiteral("\r\ndisabled");
  return {relation.FkName, text};
}

}  // namespace erdiagram
