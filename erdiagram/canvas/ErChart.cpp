/*
 * Keeps a flow chart in step with a diagram model through two maps, one from tables to blocks and
 * one from relations to lines. Data runs both ways: Sync copies the model's geometry into the
 * chart's items, and a block's move reported by the chart is written back into its table's Shape.
 * The layout and caption methods change the model first and then call Sync. The maps hold plain
 * pointers to items the chart owns, so an item deleted from the chart must leave its map too.
 */
#include "erdiagram/canvas/ErChart.h"

#include <QPainter>
#include <QScrollBar>
#include <QSet>

namespace erdiagram {

TErChart::TErChart(components::TFlowChart& chart, TErDiagram& diagram) : m_chart(chart), m_diagram(diagram) {
  m_chart.OnDrawObject = [this](components::TFcObject& object, QPainter& painter, const QRectF& rect) {
    if (auto* block = dynamic_cast<TERDiagramBlock*>(&object))
      PaintTableShape(*block->Table, painter, rect, m_chart.Zoom(), m_chart.BackgroundColor(), block->Texts);
  };
  m_chart.OnObjectMoved = [](components::TFcObject& object) {
    if (auto* block = dynamic_cast<TERDiagramBlock*>(&object)) {
      block->Table->Shape.Left = block->Left();
      block->Table->Shape.Top = block->Top();
    }
  };
}

void TErChart::Sync() {
  m_chart.BeginUpdate();
  // EndUpdate sits in a destructor so that it runs even when a call below throws.
  struct TEnd {
    components::TFlowChart& chart;
    ~TEnd() { chart.EndUpdate(); }
  } end{m_chart};
  QSet<const TErTable*> tables;
  QSet<const TErRelation*> drawn;
  for (int i = 0; i < m_diagram.Count(); ++i) {
    TErTable* table = m_diagram.Tables(i);
    tables.insert(table);
    for (const TErRelation* r : table->ChildRelations) {
      // A relation without a Line gets no entry here, so a line it had on the chart is removed
      // below.
      if (r->Line) drawn.insert(r);
    }
  }
  // Lines go first: a line whose relation is gone must not outlive its blocks.
  for (auto it = m_lines.begin(); it != m_lines.end();) {
    if (drawn.contains(it.key())) {
      ++it;
      continue;
    }
    m_chart.DeleteConnection(it.value());
    it = m_lines.erase(it);
  }
  for (auto it = m_blocks.begin(); it != m_blocks.end();) {
    if (tables.contains(it.key())) {
      ++it;
      continue;
    }
    m_chart.DeleteObject(it.value());
    it = m_blocks.erase(it);
  }
  for (int i = 0; i < m_diagram.Count(); ++i) {
    TErTable* table = m_diagram.Tables(i);
    // operator[] adds a null entry for a new table and gives a reference to it, so storing the new
    // block fills the map.
    TERDiagramBlock*& block = m_blocks[table];
    if (!block) {
      block = static_cast<TERDiagramBlock*>(m_chart.AddObject(std::make_unique<TERDiagramBlock>(table)));
    } else {
      block->ApplyShape();
    }
  }
  for (const TErRelation* r : drawn) {
    TERDiagramLine*& line = m_lines[r];
    if (!line)
      line = static_cast<TERDiagramLine*>(
          m_chart.AddConnection(std::make_unique<TERDiagramLine>(const_cast<TErRelation*>(r))));
    // The block loop ran before this, so the blocks at both ends can be looked up here.
    line->ApplyLine(m_blocks.value(r->Child), m_blocks.value(r->Parent));
  }
}

void TErChart::ClearChart() {
  m_chart.Clear();
  m_lines.clear();
  m_blocks.clear();
  m_diagram.ResetLines();
}

void TErChart::RemoveLine(const TErRelation* relation) {
  if (TERDiagramLine* line = m_lines.take(relation)) m_chart.DeleteConnection(line);
}

TErTable* TErChart::TableAt(const QPoint& viewportPoint) const {
  auto* block = dynamic_cast<TERDiagramBlock*>(m_chart.ObjectAt(viewportPoint));
  return block ? block->Table : nullptr;
}

TErRelation* TErChart::RelationAt(const QPoint& viewportPoint) const {
  auto* line = dynamic_cast<TERDiagramLine*>(m_chart.ConnectionAt(viewportPoint));
  return line ? line->Relation : nullptr;
}

void TErChart::SetZoom(int percent) { m_chart.SetZoom(percent); }

int TErChart::ZoomToFit() {
  m_diagram.ComputeExtent();
  if (m_diagram.ExtentRight <= 0 || m_diagram.ExtentBottom <= 0) return m_chart.Zoom();
  // Multiplying before dividing keeps the integer result useful: width 800 and extent 1600 give
  // 76000 / 1600 = 47 percent. The smaller of the two results wins.
  const int zoom =
      std::min(m_chart.width() * 95 / m_diagram.ExtentRight, m_chart.height() * 95 / m_diagram.ExtentBottom);
  m_chart.SetZoom(zoom);
  return m_chart.Zoom();
}

void TErChart::UpdateLineCaptions() {
  m_diagram.UpdateLineCaptions(kFontPoints, m_chart.Zoom());
  Sync();
}

void TErChart::TidyUp() {
  m_chart.BeginUpdate();
  m_diagram.TidyUpAll();
  Sync();
  m_chart.EndUpdate();
}

void TErChart::AutoLayout() {
  m_diagram.AutoLayout(TableRowHeight());
  Sync();
}

void TErChart::SetChartSize() {
  m_diagram.SetChartSize();
  Sync();
}

QSize TErChart::VisibleSize() const { return m_chart.viewport()->size(); }

void TErChart::PaintVisible(QPainter& painter) const {
  const QRect view = m_chart.viewport()->rect();
  painter.fillRect(view, m_chart.BackgroundColor());
  const QRectF source = m_chart.mapToScene(view).boundingRect();
  m_chart.Render(painter, QRectF(view), source);
}

}  // namespace erdiagram
