// Relation lines and the placement of the shapes: line creation, the first placement after a
// scan, the routing of lines over link points, captions and the move before printing.
#include "erdiagram/ER.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace erdiagram {

void CreateRelationLine(TErTable& child, TErTable& parent, TErRelation& relation) {
  TErLine line;
  line.SourcePoint = 14;
  line.DestPoint = 6;
  line.Text = relation.FkName;
  line.Curved = &child == &parent;
  if (child.Diagram && child.Diagram->ColoredRelations) {
    line.PenColor = !relation.Enabled ? clSilver : relation.Cascade ? clRed : clBlack;
    line.Dashed = !relation.Identifying;
  }
  line.Points = {QPoint(child.Shape.Left + 20, child.Shape.Top), QPoint(parent.Shape.Left - 10, parent.Shape.Top)};
  relation.Line = std::move(line);
}

namespace {

// The column of `table`: one more than the deepest of its parents, following foreign keys
// upwards; a cycle is cut where it closes.
int ParentDepth(TErTable* table, QHash<TErTable*, int>& depth, QList<TErTable*>& path) {
  if (const auto it = depth.constFind(table); it != depth.cend()) return *it;
  path.append(table);
  int result = 0;
  for (TErRelation* r : table->ParentRelations) {
    if (r->Parent == table || path.contains(r->Parent) || !r->Parent->Shape.Visible) continue;
    result = std::max(result, ParentDepth(r->Parent, depth, path) + 1);
  }
  path.removeLast();
  depth.insert(table, result);
  return result;
}

}  // namespace

void TErDiagram::InitialPlacement() {
  QHash<TErTable*, int> depth;
  QList<TErTable*> order;
  double area = 0;
  int tallest = 0;
  for (int i = 0; i < Count(); ++i) {
    TErTable* table = Tables(i);
    if (!table->Shape.Visible) continue;
    QList<TErTable*> path;
    table->Layer = ParentDepth(table, depth, path);
    order.append(table);
    area += double(table->Shape.Width + HorizontalSpace) * double(table->Shape.Height + VerticalSpace);
    tallest = std::max(tallest, table->Shape.Height);
  }
  std::stable_sort(order.begin(), order.end(), [](const TErTable* a, const TErTable* b) { return a->Layer < b->Layer; });
  // Columns as high as a landscape page of the drawing's area would be.
  const int target = std::max(tallest, int(std::sqrt(area * 0.75)));
  int x = 10, y = 20, columnWidth = 0;
  for (TErTable* table : order) {
    TErShapeGeometry& s = table->Shape;
    if (y > 20 && y + s.Height > target + 20) {
      x += columnWidth + HorizontalSpace;
      y = 20;
      columnWidth = 0;
    }
    s.Left = x;
    s.Top = y;
    y += s.Height + VerticalSpace;
    columnWidth = std::max(columnWidth, s.Width);
  }
  for (int i = 0; i < Count(); ++i) Tables(i)->ConnectVisible();
}

void TErTable::TidyUpConnections() {
  if (!Shape.Visible) return;
  auto byTop = [](const TErTable* a, const TErTable* b) { return a->Shape.Top < b->Shape.Top; };
  for (int i = 0; i < ChildRelations.size(); ++i) {
    for (int j = i + 1; j < ChildRelations.size(); ++j) {
      if (byTop(ChildRelations[j]->Child, ChildRelations[i]->Child)) ChildRelations.swapItemsAt(i, j);
    }
  }
  const int below = Shape.Top + Shape.Height + 50;
  int c = 0;
  for (TErRelation* r : ChildRelations) {
    if (!r->Child->Shape.Visible) continue;
    if (r->Line && r->Child == this) {
      r->Line->DestPoint = 9;
      if (r->Line->Points.size() >= 2) r->Line->Points.last() = QPoint(LinkPoint(9).x(), below);
    } else if (r->Line) {
      r->Line->DestPoint = c < 3 ? 5 + c : 8;
      if (r->Line->Points.size() >= 2)
        r->Line->Points.last() = QPoint(Shape.Left + Shape.Width + 50, LinkPoint(r->Line->DestPoint).y());
    }
    ++c;
  }
  for (int i = 0; i < ParentRelations.size(); ++i) {
    for (int j = i + 1; j < ParentRelations.size(); ++j) {
      if (byTop(ParentRelations[j]->Parent, ParentRelations[i]->Parent)) ParentRelations.swapItemsAt(i, j);
    }
  }
  for (int j = 0; j < ParentRelations.size(); ++j) {
    TErRelation* r = ParentRelations[j];
    if (!r->Parent->Shape.Visible || !r->Line) continue;
    if (r->Parent == this) {
      r->Line->SourcePoint = 11;
      if (!r->Line->Points.isEmpty()) r->Line->Points.first() = QPoint(LinkPoint(11).x(), below);
    } else {
      r->Line->SourcePoint = j < 3 ? 15 - j : 12;
      if (!r->Line->Points.isEmpty())
        r->Line->Points.first() = QPoint(Shape.Left - 50, LinkPoint(r->Line->SourcePoint).y());
    }
  }
}

void TErDiagram::TidyUpAll() {
  for (int i = 0; i < Count(); ++i) Tables(i)->TidyUpConnections();
}

void TErDiagram::UpdateLineCaptions(int chartFontSize, int zoom) {
  const bool readable = chartFontSize * zoom / 100.0 >= 2;
  for (int i = 0; i < Count(); ++i) Tables(i)->ShowLineCaptions(readable && ShowFkNames);
}

void TErDiagram::NormalizeForPrint() {
  const QPoint shift(5 - ExtentLeft, 5 - ExtentTop);
  for (int i = 0; i < Count(); ++i) {
    TErTable* table = Tables(i);
    if (!table->Shape.Visible) continue;
    table->Shape.Left += shift.x();
    table->Shape.Top += shift.y();
  }
  // The bend points go with the drawing, so that the lines keep their shape.
  for (TErRelation* r : Relations()) {
    if (!r->Line) continue;
    for (QPoint& p : r->Line->Points) p += shift;
  }
  ExtentLeft += shift.x();
  ExtentRight += shift.x();
  ExtentTop += shift.y();
  ExtentBottom += shift.y();
}

}  // namespace erdiagram
