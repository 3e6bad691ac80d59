// The automatic layout: layers from left to right with parents before children, heights found by
// alternating sweeps over the layers, tall layers wrapped into columns, groups coloured around the
// most connected tables, and the unconnected tables stacked in extra columns at the right.
#include "erdiagram/model/ER.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace erdiagram {

namespace {

bool HasRelations(const TErTable& t) { return t.ParentRelationCount() + t.ChildRelationCount() > 0; }

// Halves round away from zero: 152.5 becomes 153.
int Rounded(double value) { return int(std::lround(value)); }

// Tables of another schema may be silver. This also affects hub colouring, because ColourNeighbour
// changes white shapes only and so leaves silver ones alone.
TWinColor PlainColor(const TErTable& t) {
  const TErDiagram& d = *t.Diagram;
  return t.Owner != d.Schema && d.GrayedShapes ? clSilver : clWhite;
}

// One pass over the layers, lowest first (`upward`) or highest first, visiting in list order the
// visible tables that stand in each layer when it is reached; `move` may give a table another
// layer, where a later step of the pass visits it again.
void LayerPass(const QList<TErTable*>& tables, int last, bool upward, const std::function<void(TErTable&, int)>& move) {
  std::vector<std::vector<int>> buckets(size_t(last) + 1);
  for (int i = 0; i < tables.size(); ++i) {
    const TErTable* t = tables[i];
    if (t->Shape.Visible && t->Layer >= 0 && t->Layer <= last) buckets[size_t(t->Layer)].push_back(i);
  }
  for (int step = 0; step <= last; ++step) {
    const int l = upward ? step : last - step;
    std::vector<int>& at = buckets[size_t(l)];
    // Tables moved here by earlier steps were appended at the end, so sorting restores list order
    // and removing duplicates keeps a table from being visited twice in one step.
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    for (const int i : at) {
      TErTable& t = *tables[i];
      // Skips an entry whose table has left this layer since it was put in the bucket.
      if (t.Layer != l) continue;
      move(t, l);
      // The entry goes into another bucket than the one being iterated, so the loop stays valid. A
      // layer the pass has already finished is not visited again.
      if (t.Layer != l && t.Layer >= 0 && t.Layer <= last) buckets[size_t(t.Layer)].push_back(i);
    }
  }
}

// A parent moves right until it stands just before its nearest child layer.
void PullParentsRight(const QList<TErTable*>& tables, int last) {
  LayerPass(tables, last, true, [last](TErTable& t, int l) {
    if (t.ChildRelationCount() == 0) return;
    // Starting at `last` gives a default: with children in layers 4 and 6 the table goes to layer
    // 3, and with no visible child further right it goes to the layer before the last.
    int f = last;
    for (const TErRelation* r : t.ChildRelations) {
      const TErTable* c = r->Child;
      if (c->Shape.Visible && c->Layer > l && c->Layer < f) f = c->Layer;
    }
    if (t.Layer < f) t.Layer = f - 1;
  });
}

// A child moves left until it stands just after its nearest parent layer.
void PullChildrenLeft(const QList<TErTable*>& tables, int last) {
  LayerPass(tables, last, false, [](TErTable& t, int l) {
    if (t.ParentRelationCount() == 0) return;
    // With parents in layers 2 and 5 a table in layer 8 moves to 6. With no visible parent to its
    // left, 0 remains and the table goes to layer 1.
    int g = 0;
    for (const TErRelation* r : t.ParentRelations) {
      const TErTable* p = r->Parent;
      if (p->Shape.Visible && p->Layer < l && p->Layer > g) g = p->Layer;
    }
    if (t.Layer > g) t.Layer = g + 1;
  });
}

// The rounded mean Top of the visible tables at the far ends of `relations` whose layer passes
// `inRange`; none when there is no such table.
template <class Far, class InRange>
std::optional<int> MeanTop(const QList<TErRelation*>& relations, Far far, InRange inRange) {
  double sum = 0;
  int count = 0;
  // Each relation counts, so a table linked twice weighs twice. Tops 100 and 205 give 153; an
  // empty result stays distinct from a mean of 0 and avoids dividing by zero.
  for (const TErRelation* r : relations) {
    const TErTable* other = far(r);
    if (!other->Shape.Visible || !inRange(other->Layer)) continue;
    sum += other->Shape.Top;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return Rounded(sum / count);
}

void ColourNeighbour(TErTable& neighbour, bool single, TWinColor colour) {
  // The first colour stays: hubs are handled from the highest score down, so a weaker hub cannot
  // take over a neighbour already coloured.
  if (neighbour.Shape.Color == clWhite && single) neighbour.Shape.Color = colour;
}

}  // namespace

// Walks depth first to the children. The name list is shared by the whole recursion and ends
// cycles: for A to B and back to A, A gets 1, B gets 2, and the second visit to A returns at once.
void TErTable::AssignLayer(int layer, QStringList* visited) {
  QStringList own;
  QStringList& names = visited ? *visited : own;
  if (names.contains(Name)) return;
  names.append(Name);
  // A layer is only ever raised. A table already as deep as requested stops the walk, so a later
  // root cannot pull it back to the left.
  if (Layer >= layer) return;
  Layer = layer;
  for (TErRelation* r : QList<TErRelation*>(ChildRelations)) r->Child->AssignLayer(Layer + 1, &names);
}

void TErDiagram::SetChartSize() {
  for (const auto& table : m_tables) {
    if (table->Shape.Visible) continue;
    // Hidden tables go to the origin first, so an old position of theirs cannot stretch the extent
    // computed next.
    table->Shape.Left = 0;
    table->Shape.Top = 0;
  }
  ComputeExtent();
}

void TErDiagram::AutoLayout(int textHeight) {
  // This list keeps the starting order and its pointers stay valid, although CompactLayers later
  // swaps the owning entries of m_tables.
  QList<TErTable*> tables;
  for (const auto& t : m_tables) tables.append(t.get());

  for (TErTable* t : tables) {
    t->PkOnly = ShowPkOnly;
    // With a text height of 16, a table with 2 key columns shown alone gets 4 * 16 + 30 = 94, and
    // one with 10 columns 12 * 16 + 50 = 242, before the cap.
    const int height = t->PkOnly ? (t->PkCount + 2) * textHeight + 30 : (t->ColumnCount() + 2) * textHeight + 50;
    t->Shape.Height = std::min(height, MaxShapeHeight);
    t->Shape.Width = ShapeWidth;
    t->Shape.Color = PlainColor(*t);
    t->ShowLineCaptions(ShowFkNames);
  }

  // Layers.
  for (TErTable* t : tables) t->Layer = 0;
  for (TErTable* t : tables) {
    if (t->Shape.Visible && t->ParentRelationCount() == 0 && t->ChildRelationCount() > 0) t->AssignLayer(1);
  }
  // Taken once before the loop, since assigning it raises the maximum. Unconnected tables thus
  // share one layer to the right of the others.
  const int loneLayer = MaxLayer() + 1;
  for (TErTable* t : tables) {
    if (!HasRelations(*t)) t->Layer = loneLayer;
  }
  // What is still at 0 was reached from no visible root, for instance the tables of a cycle. The
  // first one met becomes layer 1 and its children follow.
  for (TErTable* t : tables) {
    if (t->Shape.Visible && t->Layer < 1) t->AssignLayer(1);
  }
  const int last = MaxLayer();
  if (last > 0) {
    // One pass is not enough: parents are visited before the children to their right, so the room
    // a child leaves by moving can be used only in the next pass. The same holds for the passes to
    // the left, which do not move tables without parents.
    for (int pass = 0; pass < last; ++pass) PullParentsRight(tables, last);
    for (int pass = 0; pass < last; ++pass) PullChildrenLeft(tables, last);
  }
  for (TErTable* t : tables) {
    if (!t->Shape.Visible) continue;
    t->Shape.Left = t->Layer * (HorizontalSpace + ShapeWidth);
    t->Shape.Width = ShapeWidth;
  }

  // Heights: sweeps toward the parents' and the children's mean, each followed by compaction.
  int fullHeight = 0;
  QHash<int, int> heights, counts;
  for (const TErTable* t : tables) {
    if (!t->Shape.Visible) continue;
    heights[t->Layer] += t->Shape.Height;
    ++counts[t->Layer];
  }
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    // The tallest layer sets the common height: tables of 100, 150 and 200 with a spacing of 20
    // need 450 + 40 = 490.
    if (it.key() >= 0 && it.key() <= last)
      fullHeight = std::max(fullHeight, heights.value(it.key()) + (it.value() - 1) * VerticalSpace);
  }
  for (TErTable* t : tables) t->Shape.Top = 0;
  // The fixed seed repeats the same sequence of start heights, so chance does not change the
  // result for the same table order.
  std::mt19937 random(20240601u);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  // Layers do not change from here on, so neither do the list positions of each layer, though
  // the compaction reorders the tables within them.
  std::vector<std::vector<int>> positions(size_t(last) + 1);
  for (int i = 0; i < Count(); ++i) {
    const int layer = m_tables[size_t(i)]->Layer;
    if (layer >= 0 && layer <= last) positions[size_t(layer)].push_back(i);
  }
  for (int sweep = 1; sweep <= 50; ++sweep) {
    // Odd sweeps run left to right, so parents already have their new height when their children
    // are placed. In the first sweep a table without a usable parent gets a random height between
    // 10 and 90 percent of fullHeight.
    if (sweep % 2 == 1) {
      for (int m = 0; m <= last; ++m) {
        for (const int i : positions[size_t(m)]) {
          TErTable* t = m_tables[size_t(i)].get();
          if (!t->Shape.Visible) continue;
          const auto parents = MeanTop(
              t->ParentRelations, [](const TErRelation* r) { return r->Parent; }, [m](int layer) { return layer < m; });
          const int y = parents      ? *parents
                        : sweep == 1 ? Rounded((fraction(random) * 0.8 + 0.1) * fullHeight)
                                     : t->Shape.Top;
          if (y > 0) t->Shape.Top = y;
        }
      }
    } else {
      // Even sweeps run from the last layer back, so children are settled before their parents
      // follow them.
      for (int m = last; m >= 0; --m) {
        for (const int i : positions[size_t(m)]) {
          TErTable* t = m_tables[size_t(i)].get();
          if (!t->Shape.Visible || t->ChildRelationCount() == 0) continue;
          const auto children = MeanTop(
              t->ChildRelations, [](const TErRelation* r) { return r->Child; }, [m](int layer) { return layer > m; });
          const int y = children.value_or(t->Shape.Top);
          if (y > 0) t->Shape.Top = y;
        }
      }
    }
    // Tables with the same neighbours get the same mean and would overlap; compaction keeps their
    // order and spreads them out.
    CompactLayers(positions, fullHeight);
  }
  WrapTallLayers();

  // Normalisation to the top-left corner.
  std::optional<int> minTop, minLeft;
  for (TErTable* t : tables) {
    // Unconnected tables are left out of the minimum because PlaceUnconnected positions them
    // later. With a smallest Top of 130, a table at 200 moves to 90.
    if (!t->Shape.Visible || !HasRelations(*t)) continue;
    minTop = std::min(minTop.value_or(t->Shape.Top), t->Shape.Top);
    minLeft = std::min(minLeft.value_or(t->Shape.Left), t->Shape.Left);
  }
  if (minTop) {
    for (TErTable* t : tables) {
      if (!t->Shape.Visible) continue;
      t->Shape.Top = t->Shape.Top - *minTop + 20;
      t->Shape.Left = t->Shape.Left - *minLeft + 10;
    }
  }

  if (ColoredShapes) ColourHubs();
  MarkIdentifyingRelations();
  // Needs the normalised positions of the connected tables, as it stacks the others beside them.
  PlaceUnconnected();
  TidyUpAll();
  SetChartSize();
}

void TErDiagram::CompactLayers(const std::vector<std::vector<int>>& positions, int fullHeight) {
  // Layers above 100 keep their places.
  for (size_t layer = 0; layer < positions.size() && layer <= 100; ++layer) {
    const std::vector<int>& at = positions[layer];
    for (size_t a = 0; a < at.size(); ++a) {
      if (!m_tables[size_t(at[a])]->Shape.Visible) continue;
      for (size_t b = a + 1; b < at.size(); ++b) {
        // Sorts the layer by Top by swapping entries of m_tables, which changes the diagram's
        // table order. Swaps stay within one layer, so the caller's position lists remain correct.
        if (m_tables[size_t(at[b])]->Shape.Top < m_tables[size_t(at[a])]->Shape.Top)
          std::swap(m_tables[size_t(at[a])], m_tables[size_t(at[b])]);
      }
    }
    int n = 0, height = 0;
    for (const int i : at) {
      const TErTable& t = *m_tables[size_t(i)];
      if (!t.Shape.Visible) continue;
      height += t.Shape.Height;
      ++n;
    }
    if (n > 0) height += (n - 1) * VerticalSpace;
    // With fullHeight 490, spacing 20 and two tables of 100, the spare height is 270 and both the
    // gap and the first Top are 67; the second Top is 67 + 100 + 20 + 67 = 254. A single table is
    // centred. The test for n below 1 avoids dividing by zero.
    const int spare = fullHeight - height;
    const int gap = n < 1 ? 0 : spare / (2 * n);
    int y = n < 2 ? spare / 2 : spare / 4;
    for (const int i : at) {
      TErTable& t = *m_tables[size_t(i)];
      if (!t.Shape.Visible) continue;
      t.Shape.Top = y;
      y += t.Shape.Height + VerticalSpace + gap;
    }
  }
}

void TErDiagram::ColourHubs() {
  for (const auto& t : m_tables) t->Shape.Color = PlainColor(*t);
  // The most connected tables first, each table in list order within its score; a score below 3
  // makes no hub.
  QList<std::pair<int, TErTable*>> hubs;
  for (const auto& t : m_tables) {
    const int p = t->DistinctParentTableCount(), c = t->DistinctChildTableCount();
    // One parent and one child score 2 and make no hub; two distinct parents score 4 and do.
    if (p * p + c * c >= 3) hubs.append({p * p + c * c, t.get()});
  }
  std::stable_sort(hubs.begin(), hubs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  int k = 7;
  for (const auto& [score, hub] : hubs) {
    if (k < 0) break;
    // A hub of another schema is skipped without using up a palette entry, so up to eight hubs of
    // the own schema are coloured.
    if (hub->Owner != Schema) continue;
    const TWinColor colour = HubPalette[k];
    hub->Shape.Color = colour;
    for (const TErRelation* r : hub->ChildRelations) {
      TErTable& child = *r->Child;
      // A neighbour joins the hub's group when this hub is in effect its only parent, or when the
      // relation cascades.
      ColourNeighbour(child, child.ParentRelationCount() == 1 || r->Cascade || child.DistinctParentTableCount() == 1,
                      colour);
    }
    for (const TErRelation* r : hub->ParentRelations) {
      TErTable& parent = *r->Parent;
      ColourNeighbour(parent, parent.ChildRelationCount() == 1 || r->Cascade || parent.DistinctChildTableCount() == 1,
                      colour);
    }
    --k;
  }
}

void TErDiagram::MarkIdentifyingRelations() {
  for (const auto& t : m_tables) {
    for (TErRelation* r : t->ParentRelations) {
      for (const QString& name : r->FkColumns) {
        for (int i = t->PkCount; i < t->ColumnCount(); ++i) {
          // Columns from PkCount on are outside the primary key, so one foreign key column found
          // there makes the relation non-identifying. The flag is only cleared here, never set,
          // and MarkIndependentTables must run after it is final.
          if (t->Column(i).Name == name) r->Identifying = false;
        }
      }
      if (r->Line) r->Line->Dashed = !r->Identifying;
    }
  }
  MarkIndependentTables();
}

void TErDiagram::MarkIndependentTables() {
  // Each table starts as independent, and a single identifying relation to a parent clears that.
  for (const auto& t : m_tables) t->Independent = true;
  for (const auto& t : m_tables) {
    for (const TErRelation* r : t->ParentRelations) {
      if (r->Identifying) t->Independent = false;
    }
  }
}

void TErDiagram::PlaceUnconnected() {
  int bottom = 0, right = 0;
  for (const auto& t : m_tables) {
    if (!t->Shape.Visible) continue;
    bottom = std::max(bottom, t->Shape.Top + t->Shape.Height);
    right = std::max(right, t->Shape.Left + t->Shape.Width);
  }
  int target = 0;
  if (Count() > 0 && right > 0 && bottom > 0) {
    const double b = bottom, r = right;
    // Estimates a column height from the drawing's extent: bottom 800 and right 1600 give (800 +
    // 1200) / 2 = 1000. The loop below raises it to the lowest edge of the connected tables if
    // that is further down.
    target = Rounded((std::sqrt(b * r / 2) + std::round((b + r) / 2)) / 2);
  }
  std::optional<int> minTop;
  int connectedRight = 0;
  for (const auto& t : m_tables) {
    if (!t->Shape.Visible || !HasRelations(*t)) continue;
    minTop = std::min(minTop.value_or(t->Shape.Top), t->Shape.Top);
    target = std::max(target, t->Shape.Top + t->Shape.Height);
    connectedRight = std::max(connectedRight, t->Shape.Left + t->Shape.Width);
  }
  // Without connected tables the stack starts at height 0, one horizontal space from the left.
  const int top = minTop.value_or(0);
  int x = HorizontalSpace + connectedRight, y = top;
  for (const auto& t : m_tables) {
    if (!t->Shape.Visible || HasRelations(*t)) continue;
    TErShapeGeometry& s = t->Shape;
    s.Top = y;
    // A table that would pass the target opens a new column at the top: with a target of 1000, a
    // height of 300 at 750 does not fit. One taller than the whole column is still placed and
    // simply runs past it.
    if (s.Top + s.Height > target) {
      s.Top = top;
      x += s.Width + HorizontalSpace;
      y = top + s.Height + VerticalSpace;
    } else {
      y += s.Height + VerticalSpace;
    }
    s.Left = x;
  }
}

}  // namespace erdiagram
