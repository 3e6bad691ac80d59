// Relation lines: line creation, the first rough placement that draws them, the routing of lines
// over link points, captions and the move before printing.
#include "erdiagram/model/ER.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace erdiagram {

// Gives the relation a fresh line, dropping any it had. The two shapes must already stand in
// place, because the bend points are computed from them here. The first point belongs to the
// child's end and the last to the parent's, an order that TidyUpConnections relies on.
void CreateRelationLine(TErTable& child, TErTable& parent, TErRelation& relation) {
  TErLine line;
  line.SourcePoint = 14;
  line.DestPoint = 6;
  line.Text = relation.FkName;
  line.Curved = &child == &parent;
  if (child.Diagram && child.Diagram->ColoredRelations) {
    // A disabled key is silver even when it cascades; red is left for enabled cascading keys.
    line.PenColor = !relation.Enabled ? clSilver : relation.Cascade ? clRed : clBlack;
    line.Dashed = !relation.Identifying;
  }
  line.Points = {QPoint(child.Shape.Left + 20, child.Shape.Top), QPoint(parent.Shape.Left - 10, parent.Shape.Top)};
  relation.Line = std::move(line);
}

bool TErTable::PlaceChildren(int x, int y) {
  for (TErRelation* r : ChildRelations) {
    TErTable* child = r->Child;
    // With a width of 200, a HorizontalSpace of 300 and x = 250, the child's left edge lands at
    // 750.
    child->Shape.Left = Diagram->HorizontalSpace + Shape.Width + x;
    child->Shape.Top = y;
    CreateRelationLine(*child, *this, *r);
  }
  return !ChildRelations.isEmpty();
}

void TErDiagram::InitialPlacement() {
  int k = 0;
  for (int i = 0; i < Count(); ++i) {
    TErTable* table = Tables(i);
    if (table->ChildRelationCount() > 0) {
      table->Shape.Left = 250;
      table->Shape.Top = 0;
      table->PlaceChildren(250, 0);
    } else {
      table->Shape.Left = 0;
      // k counts just the tables without child relations, so at a VerticalSpace of 100 the third
      // of them gets Top 200.
      table->Shape.Top = k++ * VerticalSpace;
    }
  }
}

// Sets the parent end of the lines to this table's children and the child end of its own foreign
// keys. A line to another table therefore gets its second end when that table is tidied.
void TErTable::TidyUpConnections() {
  if (!Shape.Visible) return;
  auto byTop = [](const TErTable* a, const TErTable* b) { return a->Shape.Top < b->Shape.Top; };
  // Sorts the member list itself by the children's Tops, so ChildRelation(i) follows the new order
  // afterwards.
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
      // Two points are required here, since with a single one last() would overwrite the bend at
      // the child's end.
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
      // j is the position in the sorted list, skipped relations included: the first three take
      // points 15, 14 and 13, and later ones share 12.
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
  // Dividing by 100.0 keeps the fraction: font size 8 at zoom 25 gives 2.0 and shows captions, at
  // zoom 24 it gives 1.92 and hides them.
  const bool readable = chartFontSize * zoom / 100.0 >= 2;
  for (int i = 0; i < Count(); ++i) Tables(i)->ShowLineCaptions(readable && ShowFkNames);
}

void TErDiagram::NormalizeForPrint() {
  // Relies on an up-to-date extent: an ExtentLeft of -120 gives a shift of 125. The extent moves
  // along below, so a second call shifts by zero.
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
