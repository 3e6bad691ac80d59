#pragma once
// The diagram on the flow chart: keeps one block per table and one line per drawn relation, makes
// them from the model, and gives back what the user drags.
#include "erdiagram/canvas/DSClasses.h"

#include <QHash>

class QPaintDevice;

namespace erdiagram {

class TErChart {
public:
  TErChart(components::TFlowChart& chart, TErDiagram& diagram);

  components::TFlowChart& Chart() const { return m_chart; }

  // Makes the chart show the model: blocks for new tables, lines for relations with a line, and
  // away with items whose model object is gone; every item takes its model's geometry.
  void Sync();
  // Removes every line and block from the chart and resets every relation's line.
  void ClearChart();
  // Takes the line of `relation` off the chart.
  void RemoveLine(const TErRelation* relation);

  TERDiagramBlock* Block(const TErTable* table) const { return m_blocks.value(table, nullptr); }
  TERDiagramLine* LineOf(const TErRelation* relation) const { return m_lines.value(relation, nullptr); }
  TErTable* TableAt(const QPoint& viewportPoint) const;
  TErRelation* RelationAt(const QPoint& viewportPoint) const;

  // ---- zoom ----
  void SetZoom(int percent);
  // The largest zoom at which the drawing fits the chart (95 % of its size); the current zoom for
  // an empty drawing.
  int ZoomToFit();
  // The point size of the chart's font, which decides whether captions are readable.
  static constexpr int kFontPoints = 8;
  void UpdateLineCaptions();
  // Routes every line again at zoom 100 and shows the result.
  void TidyUp();
  // The automatic layout with the chart's text height, shown on the chart.
  void AutoLayout();
  // Hidden shapes to the corner and the extent of the drawing computed.
  void SetChartSize();

  // Paints what the chart shows, as wide and high as the chart, on its background, without
  // selection marks.
  void PaintVisible(QPainter& painter) const;
  QSize VisibleSize() const;

private:
  components::TFlowChart& m_chart;
  TErDiagram& m_diagram;
  QHash<const TErTable*, TERDiagramBlock*> m_blocks;
  QHash<const TErRelation*, TERDiagramLine*> m_lines;
};

}  // namespace erdiagram
