// Wrapping of tall layers. A layer of hundreds of tables stacks into a strip many times taller
// than the drawing is wide; such a drawing is set again in columns of a landscape page. Every
// table goes into the first column with room that stands right of all its parents, so related
// tables stay a column or two apart and a line crosses few others; within a column the tables
// keep the order and about the height the sweeps gave them.
#include "erdiagram/model/ER.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace erdiagram {

namespace {

// The drawing is wrapped when it is more than this many times as tall as wide ...
constexpr double TallRatio = 2.0;
// ... to about this width per height.
constexpr double PageRatio = 4.0 / 3.0;

// Places the tables of one column, in order, as near to their wished Tops as the space between
// them and the column's height allow.
void PlaceColumn(const QList<TErTable*>& column, const QList<int>& wished, int top, int height, int space) {
  QList<int> y(column.size());
  int next = 0;
  for (int i = 0; i < column.size(); ++i) {
    y[i] = std::max(wished[i], next);
    next = y[i] + column[i]->Shape.Height + space;
  }
  int limit = height;
  for (int i = int(column.size()) - 1; i >= 0; --i) {
    y[i] = std::max(0, std::min(y[i], limit - column[i]->Shape.Height));
    limit = y[i] - space;
  }
  for (int i = 0; i < column.size(); ++i) column[i]->Shape.Top = top + y[i];
}

// The tables of a tall drawing set in columns.
class TWrap {
public:
  TWrap(const QList<TErTable*>& tables, int firstLayer, int space)
      : m_tables(tables), m_firstLayer(firstLayer), m_space(space) {
    for (int i = 0; i < m_tables.size(); ++i) m_index.insert(m_tables[i], i);
  }

  // Gives every table a column no taller than `height` and returns the number of columns.
  // Tables are taken parents first, and of those whose parents all have their columns the one
  // with the smallest Top; each goes into the first column with room right of its parents'
  // columns and not left of its own layer's column.
  int Assign(int height) {
    const int n = int(m_tables.size());
    m_column.assign(size_t(n), -1);
    m_stack.clear();
    std::vector<int> waiting(size_t(n), 0);
    std::vector<std::vector<int>> children(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      for (const int p : Parents(i)) {
        ++waiting[size_t(i)];
        children[size_t(p)].push_back(i);
      }
    }
    const auto before = [this](int a, int b) {
      const int x = m_tables[a]->Shape.Top, y = m_tables[b]->Shape.Top;
      return x != y ? x < y : a < b;
    };
    std::set<int, decltype(before)> ready(before);
    for (int i = 0; i < n; ++i) {
      if (waiting[size_t(i)] == 0) ready.insert(i);
    }
    for (int placed = 0; placed < n; ++placed) {
      int i = 0;
      if (ready.empty()) {
        // A cycle of foreign keys: the first table without a column breaks it.
        while (m_column[size_t(i)] >= 0) ++i;
      } else {
        i = *ready.begin();
        ready.erase(ready.begin());
      }
      m_column[size_t(i)] = Column(i, height);
      for (const int c : children[size_t(i)]) {
        if (m_column[size_t(c)] < 0 && --waiting[size_t(c)] == 0) ready.insert(c);
      }
    }
    return int(m_stack.size());
  }

  // Places the columns at `left` (column) and the tables in each from `top`, at first at their
  // Tops times `scale`, then by sweeps over the columns, rightward and leftward in turn, toward
  // the mean height of their parents and children in other columns.
  template <class Left>
  void Place(int top, int height, double scale, Left left) {
    std::vector<QList<TErTable*>> columns(m_stack.size());
    for (int i = 0; i < m_tables.size(); ++i) columns[size_t(m_column[size_t(i)])].append(m_tables[i]);
    std::vector<double> wish(size_t(m_tables.size()));
    for (int i = 0; i < m_tables.size(); ++i) wish[size_t(i)] = (m_tables[i]->Shape.Top - top) * scale;
    const auto place = [&](QList<TErTable*>& column, int c) {
      const auto wished = [&](const TErTable* t) { return wish[size_t(m_index.value(t))]; };
      std::stable_sort(column.begin(), column.end(),
                       [&](const TErTable* a, const TErTable* b) { return wished(a) < wished(b); });
      QList<int> y;
      for (TErTable* t : column) {
        y.append(int(std::lround(wished(t))));
        t->Shape.Left = left(c);
      }
      PlaceColumn(column, y, top, height, m_space);
    };
    for (size_t c = 0; c < columns.size(); ++c) place(columns[c], int(c));
    for (int sweep = 0; sweep < Sweeps; ++sweep) {
      const bool rightward = sweep % 2 == 0;
      for (size_t k = 0; k < columns.size(); ++k) {
        const size_t c = rightward ? k : columns.size() - 1 - k;
        for (const TErTable* t : columns[c]) {
          const int i = m_index.value(t);
          if (const auto mean = MeanNeighbourTop(i)) wish[size_t(i)] = *mean - top;
        }
        place(columns[c], int(c));
      }
    }
  }

private:
  static constexpr int Sweeps = 8;

  // The list positions of the parents of table `i`, itself left out.
  std::vector<int> Parents(int i) const {
    std::vector<int> parents;
    for (const TErRelation* r : m_tables[i]->ParentRelations) {
      const int p = m_index.value(r->Parent, -1);
      if (p >= 0 && p != i) parents.push_back(p);
    }
    return parents;
  }

  // The first column with room for table `i` right of its parents' columns and not left of its
  // layer's own column; the column takes the table.
  int Column(int i, int height) {
    const TErTable& t = *m_tables[i];
    int column = std::max(0, t.Layer - m_firstLayer);
    for (const int p : Parents(i)) {
      if (m_column[size_t(p)] >= 0) column = std::max(column, m_column[size_t(p)] + 1);
    }
    for (;; ++column) {
      if (size_t(column) >= m_stack.size()) m_stack.resize(size_t(column) + 1, -m_space);
      // An empty column takes any table, however tall.
      const int stack = m_stack[size_t(column)];
      if (stack < 0 || stack + m_space + t.Shape.Height <= height) break;
    }
    m_stack[size_t(column)] += m_space + t.Shape.Height;
    return column;
  }

  // The Top that puts the middle of table `i` at the mean middle of its parents and children in
  // other columns; none when it has no such neighbour.
  std::optional<double> MeanNeighbourTop(int i) const {
    const TErTable* t = m_tables[i];
    double sum = 0;
    int count = 0;
    const auto add = [&](const TErTable* other) {
      const int j = m_index.value(other, -1);
      if (j < 0 || m_column[size_t(j)] == m_column[size_t(i)]) return;
      sum += other->Shape.Top + other->Shape.Height / 2.0;
      ++count;
    };
    for (const TErRelation* r : t->ParentRelations) add(r->Parent);
    for (const TErRelation* r : t->ChildRelations) add(r->Child);
    if (count == 0) return std::nullopt;
    return sum / count - t->Shape.Height / 2.0;
  }

  const QList<TErTable*>& m_tables;
  QHash<const TErTable*, int> m_index;
  int m_firstLayer;
  int m_space;
  std::vector<int> m_column;  // of each table
  std::vector<int> m_stack;   // the height taken in each column
};

}  // namespace

void TErDiagram::WrapTallLayers() {
  QList<TErTable*> tables;
  int top = 0, bottom = 0, tallest = 0, firstLayer = 0, lastLayer = 0;
  for (const auto& t : m_tables) {
    if (!t->Shape.Visible || t->ParentRelationCount() + t->ChildRelationCount() == 0) continue;
    const TErShapeGeometry& s = t->Shape;
    const bool first = tables.isEmpty();
    top = first ? s.Top : std::min(top, s.Top);
    bottom = first ? s.Top + s.Height : std::max(bottom, s.Top + s.Height);
    firstLayer = first ? t->Layer : std::min(firstLayer, t->Layer);
    lastLayer = first ? t->Layer : std::max(lastLayer, t->Layer);
    tallest = std::max(tallest, s.Height);
    tables.append(t.get());
  }
  if (tables.isEmpty()) return;
  const int pitch = ShapeWidth + HorizontalSpace;
  const int width = (lastLayer - firstLayer) * pitch + ShapeWidth;
  const int height = bottom - top;
  if (height <= TallRatio * width) return;
  TWrap wrap(tables, firstLayer, VerticalSpace);
  // The lowest page height whose wrapped drawing is no wider than the page's proportion allows.
  int low = tallest, high = height;
  while (low < high) {
    const int page = low + (high - low) / 2;
    if (double(wrap.Assign(page)) * pitch - HorizontalSpace <= PageRatio * page) {
      high = page;
    } else {
      low = page + 1;
    }
  }
  const int page = low;
  wrap.Assign(page);
  wrap.Place(top, page, double(page) / height, [&](int column) { return (firstLayer + column) * pitch; });
}

}  // namespace erdiagram
