/*
 * Holds the diagram in memory: tables with their columns, subset definitions and the relations
 * between them, plus the weights and measurements that a layout works from. The diagram owns its
 * tables and finds them through an index that ignores case, so the list and the index must change
 * together. A relation is one object entered in the child list of its parent and the parent list
 * of its child, and it is freed by whichever of the two tables is destroyed first. Weights have to
 * be computed before tables are sorted by them. Shapes carry the current geometry, which is copied
 * into a named subset definition when it is to be kept.
 */
#include "erdiagram/model/ER.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace erdiagram {

// Indexes 0 to 7 run down the right edge and 8 to 15 down the left. With top 0 and height 90 the
// step is 10, so index 0 lies at y 10, index 7 at y 80, and index 8 at y 10 on the left.
QPoint ErLinkPoint(const QRect& rect, int index) {
  const int step = int(std::lround(rect.height() / 9.0));
  const int k = index % 8;
  const int y = rect.top() + (k + 1) * step;
  // Uses left + width because QRect::right() is one less for historical reasons.
  return index < 8 ? QPoint(rect.left() + rect.width(), y) : QPoint(rect.left(), y);
}

// x goes into the upper 16 bits and y into the lower: (3, 5) gives 3 * 65536 + 5 = 196613. Points
// outside 0 to 65535 have no packed form and give nullopt.
std::optional<quint32> PackPoint(const QPoint& point) {
  if (point.x() < 0 || point.x() > 65535 || point.y() < 0 || point.y() > 65535) return std::nullopt;
  return quint32(point.x()) * 65536u + quint32(point.y());
}

QPoint UnpackPoint(quint32 packed) { return QPoint(int(packed >> 16), int(packed & 0xFFFFu)); }

TSubsetTabs DefaultSubsetTabs() { return {{kEntireDiagram, 100}, {kRemainingTables, 100}}; }

// ---- columns, subset definitions, relations ----

TERColumn::TERColumn(QString name, int imageIndex, bool nullable)
    : Name(std::move(name)), Nullable(nullable), ImageIndex(imageIndex) {}

TErTableSubsetDef::TErTableSubsetDef(QString caption) : Caption(std::move(caption)) {}

// Only records the two ends; entering the relation in their lists and setting the key names is
// left to TErTable::AddRelation.
TErRelation::TErRelation(TErTable* parent, const TErRelationFlags& flags, TErTable* child)
    : Parent(parent),
      Child(child),
      Mandatory(flags.Mandatory),
      Cascade(flags.Cascade),
      Enabled(flags.Enabled),
      Identifying(flags.Identifying) {}

// Does nothing for a relation without a line. A hidden caption is a single space, not an empty
// text.
void TErRelation::ShowCaption(bool show) {
  if (Line) Line->Text = show ? FkName : QStringLiteral(" ");
}

// ---- tables ----

TErTable::TErTable(QString owner, TErDiagram* diagram, QString name)
    : Diagram(diagram), Owner(std::move(owner)), Name(std::move(name)) {
  // Every table has these two definitions from the start, so loading finds them and does not add
  // them a second time.
  AddSubsetDef(kEntireDiagram);
  AddSubsetDef(kRemainingTables);
  Shape.Width = diagram ? diagram->ShapeWidth : 200;
  Shape.Height = diagram ? diagram->MaxShapeHeight : 150;
}

TErTable::~TErTable() {
  // Every relation of both lists leaves the other table's list and is freed once; a
  // self-reference is in both lists of this table.
  QList<TErRelation*> relations = ParentRelations;
  for (TErRelation* r : ChildRelations) {
    if (!relations.contains(r)) relations.append(r);
  }
  // Relations are held by plain pointers and freed here. The table at the other end must still be
  // alive, because its list is changed; the lists of this table are left alone, as they go with
  // it.
  for (TErRelation* r : relations) {
    if (r->Parent != this) r->Parent->RemoveChildRelation(r);
    if (r->Child != this) r->Child->RemoveParentRelation(r);
    delete r;
  }
}

// Ignores case and returns the first match, or -1 if there is none.
int TErTable::IndexOfColumn(const QString& name) const {
  for (size_t i = 0; i < m_columns.size(); ++i) {
    if (m_columns[i]->Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

TERColumn* TErTable::FindColumn(const QString& name) const {
  const int i = IndexOfColumn(name);
  return i < 0 ? nullptr : m_columns[size_t(i)].get();
}

// Columns are held by pointer, so the returned reference stays valid when more are added.
// Duplicate names are not checked.
TERColumn& TErTable::AddColumn(const QString& name, int imageIndex, bool nullable) {
  m_columns.push_back(std::make_unique<TERColumn>(name, imageIndex, nullable));
  return *m_columns.back();
}

// Both indexes must be valid. The order has a meaning: PkColumnText takes the first PkCount
// columns as the key.
void TErTable::ExchangeColumns(int i, int k) { std::swap(m_columns[size_t(i)], m_columns[size_t(k)]); }

TErTableSubsetDef* TErTable::FindSubsetDef(const QString& caption) const {
  for (const auto& def : m_subsetDefs) {
    if (def->Caption.compare(caption, Qt::CaseInsensitive) == 0) return def.get();
  }
  return nullptr;
}

// Does not look for an existing definition of the same caption. If there is one, FindSubsetDef
// goes on returning the older, so callers that want a single definition search first.
TErTableSubsetDef& TErTable::AddSubsetDef(const QString& caption) {
  m_subsetDefs.push_back(std::make_unique<TErTableSubsetDef>(caption));
  return *m_subsetDefs.back();
}

// Removes all definitions with this caption, not just the first that FindSubsetDef would return.
void TErTable::RemoveSubsetDef(const QString& caption) {
  std::erase_if(m_subsetDefs, [&](const auto& def) { return def->Caption.compare(caption, Qt::CaseInsensitive) == 0; });
}

// Called on the parent, with a child that must not be null. A child equal to this table is allowed
// and puts the relation in both of its lists.
TErRelation* TErTable::AddRelation(const QString& fkName, const QString& pkName, const TErRelationFlags& flags,
                                   TErTable* child) {
  auto* relation = new TErRelation(this, flags, child);
  ChildRelations.append(relation);
  child->ParentRelations.append(relation);
  relation->FkName = fkName;
  relation->PkName = pkName;
  return relation;
}

namespace {

// Counts tables, not relations: two foreign keys to the same parent count once, and a
// self-reference counts nothing.
int DistinctOthers(const TErTable* self, const QList<TErRelation*>& relations, bool parents) {
  QList<const TErTable*> seen;
  for (const TErRelation* r : relations) {
    const TErTable* other = parents ? r->Parent : r->Child;
    if (other != self && !seen.contains(other)) seen.append(other);
  }
  return int(seen.size());
}

// Orders `list` by `before`, highest first, exchanging every later entry that should come first
// into position i, as the layout expects.
template <class T, class Less>
void ExchangeSort(T& list, Less comesFirst, const std::function<void(int)>& settled = {}) {
  // Weights 1, 3, 2 become 3, 1, 2 after the first pass and 3, 2, 1 after the second. Equal
  // entries can change places: of 1a, 1b, 2 comes 2, 1b, 1a, so a stable sort would give another
  // order.
  for (int i = 0; i < int(list.size()); ++i) {
    for (int j = i + 1; j < int(list.size()); ++j) {
      if (comesFirst(list[j], list[i])) std::swap(list[i], list[j]);
    }
    // Position i is final from here on, since later passes exchange only the entries behind it.
    if (settled) settled(i);
  }
}

}  // namespace

int TErTable::DistinctParentTableCount() const { return DistinctOthers(this, ParentRelations, true); }
int TErTable::DistinctChildTableCount() const { return DistinctOthers(this, ChildRelations, false); }

TErTable* TErTable::ParentTable(int i) const {
  const TErRelation* r = ParentRelation(i);
  return r ? r->Parent : nullptr;
}

TErTable* TErTable::ChildTable(int i) const {
  const TErRelation* r = ChildRelation(i);
  return r ? r->Child : nullptr;
}

// The owner is left out when it is the diagram's schema, and FindOrAddQualified puts it back. A
// name is therefore only meaningful together with the schema it was made under.
QString TErTable::QualifiedName() const {
  return Diagram && Owner != Diagram->Schema ? Owner + QLatin1Char('.') + Name : Name;
}

QString TErTable::PkColumnText() const {
  QStringList names;
  // PkCount is set apart from the columns and may exceed their number, hence the second bound.
  for (int i = 0; i < PkCount && i < ColumnCount(); ++i) names.append(Column(i).Name);
  return names.join(QStringLiteral(", "));
}

// Relations near the start count more: the factor falls from 6 at depth 0 to 2 at depth 4. In a
// chain of three tables the last gets 0, the middle 5 * 1 = 5 and the first 6 * 1 + 5 = 11. The
// depth limit also ends the recursion on cycles and self-references.
void TErTable::ComputeDescendantWeight(int depth) {
  if (depth > 4) return;
  DescendantWeight = (6 - depth) * ChildRelationCount();
  for (TErRelation* r : QList<TErRelation*>(ChildRelations)) {
    r->Child->ComputeDescendantWeight(depth + 1);
    DescendantWeight += r->Child->DescendantWeight;
  }
}

// The same sum in the other direction, along the parents. A table reached by several paths keeps
// the weight of the last visit.
void TErTable::ComputeAncestorWeight(int depth) {
  if (depth > 4) return;
  AncestorWeight = (6 - depth) * ParentRelationCount();
  for (TErRelation* r : QList<TErRelation*>(ParentRelations)) {
    r->Parent->ComputeAncestorWeight(depth + 1);
    AncestorWeight += r->Parent->AncestorWeight;
  }
}

// Puts the child with the greatest descendant weight first, so the weights must have been computed
// before.
void TErTable::SortChildRelations() {
  if (ChildRelations.size() < 2) return;
  ExchangeSort(ChildRelations, [](const TErRelation* a, const TErRelation* b) {
    return a->Child->DescendantWeight > b->Child->DescendantWeight;
  });
}

// Goes through child relations only, so calling it for all tables handles each relation once. Both
// ends must be visible.
void TErTable::ConnectVisible() {
  for (TErRelation* r : ChildRelations) {
    if (Shape.Visible && r->Child->Shape.Visible) CreateRelationLine(*r->Child, *this, *r);
  }
}

void TErTable::ShowLineCaptions(bool show) {
  if (!Shape.Visible) return;
  for (TErRelation* r : ChildRelations) {
    if (r->Child->Shape.Visible && r->Line) r->ShowCaption(show);
  }
}

// ---- the diagram ----

TErDiagram::TErDiagram() = default;

TErDiagram::~TErDiagram() { Clear(); }

// The schema is not an option and is not copied; callers that need it assign it themselves.
void TErDiagram::CopyOptionsTo(TErDiagram& other) const {
  other.ColoredRelations = ColoredRelations;
  other.ColoredShapes = ColoredShapes;
  other.GrayedShapes = GrayedShapes;
  other.ShowPkOnly = ShowPkOnly;
  other.ShowFkNames = ShowFkNames;
  other.HorizontalSpace = HorizontalSpace;
  other.VerticalSpace = VerticalSpace;
  other.ShapeWidth = ShapeWidth;
  other.MaxShapeHeight = MaxShapeHeight;
  other.IgnoreVireoTemporary = IgnoreVireoTemporary;
  other.IgnorePlanTable = IgnorePlanTable;
  other.ShowBitmap = ShowBitmap;
}

// Upper case makes lookups ignore case: hr and Emp give HR.EMP. Every access to the index has to
// build its key here.
QString TErDiagram::Key(const QString& owner, const QString& name) {
  return (owner + QLatin1Char('.') + name).toUpper();
}

TErTable* TErDiagram::FindTable(const QString& owner, const QString& name) const {
  return m_index.value(Key(owner, name), nullptr);
}

// Returns null for the ignored names, under any owner and even if such a table exists, so callers
// must test the result. Unlike the lookup, this comparison respects case.
TErTable* TErDiagram::FindOrAddTable(const QString& owner, const QString& name) {
  if (IgnoreVireoTemporary && name == QLatin1String("VIREO_TEMPORARY")) return nullptr;
  if (IgnorePlanTable && name == QLatin1String("PLAN_TABLE")) return nullptr;
  if (TErTable* table = FindTable(owner, name)) return table;
  m_tables.push_back(std::make_unique<TErTable>(owner, this, name));
  TErTable* table = m_tables.back().get();
  m_index.insert(Key(owner, name), table);
  return table;
}

TErRelation* TErDiagram::AddRelation(const QString& fkName, const QString& pkName, const TErRelationFlags& flags,
                                     const QString& childName, const QString& childOwner, const QString& parentName,
                                     const QString& parentOwner) {
  // Both ends are created if needed, the parent first. If one name is ignored there is no
  // relation, but the table made for the other end stays.
  TErTable* parent = FindOrAddTable(parentOwner, parentName);
  TErTable* child = FindOrAddTable(childOwner, childName);
  if (!parent || !child) return nullptr;
  return parent->AddRelation(fkName, pkName, flags, child);
}

TErTable* TErDiagram::FindQualified(const QString& qualifiedName) const {
  const qsizetype dot = qualifiedName.indexOf(QLatin1Char('.'));
  return dot < 0 ? FindTable(Schema, qualifiedName) : FindTable(qualifiedName.left(dot), qualifiedName.mid(dot + 1));
}

TErTable* TErDiagram::FindOrAddQualified(const QString& qualifiedName) {
  // Splits at the first dot, so A.B.C means owner A and name B.C.
  const qsizetype dot = qualifiedName.indexOf(QLatin1Char('.'));
  return dot < 0 ? FindOrAddTable(Schema, qualifiedName)
                 : FindOrAddTable(qualifiedName.left(dot), qualifiedName.mid(dot + 1));
}

void TErDiagram::TakeTablesFrom(TErDiagram& other) {
  Clear();
  m_tables = std::move(other.m_tables);
  m_index = std::move(other.m_index);
  other.m_tables.clear();
  other.m_index.clear();
  // Tables refer back to their diagram for the schema; without this they would still point to the
  // other one, which may be gone soon.
  for (const auto& table : m_tables) table->Diagram = this;
}

void TErDiagram::Clear() {
  m_index.clear();
  // Release from the end, so that each table unlinks its relations from tables still alive.
  while (!m_tables.empty()) m_tables.pop_back();
}

TErTable* TErDiagram::Tables(int i) const { return i >= 0 && i < Count() ? m_tables[size_t(i)].get() : nullptr; }

// Each relation is in the child list of exactly one table, so collecting these lists gives it
// once.
QList<TErRelation*> TErDiagram::Relations() const {
  QList<TErRelation*> relations;
  for (const auto& table : m_tables) relations.append(table->ChildRelations);
  return relations;
}

// Starts at the ends of the graph: upwards from tables without children, downwards from those
// without parents. Tables on a cycle that no such end leads to are not visited and keep the
// weights they had.
void TErDiagram::ComputeWeights() {
  for (const auto& table : m_tables) {
    if (table->ChildRelationCount() == 0) table->ComputeAncestorWeight(0);
    if (table->ParentRelationCount() == 0) table->ComputeDescendantWeight(0);
  }
}

void TErDiagram::SortByWeight() {
  ExchangeSort(
      m_tables,
      [](const std::unique_ptr<TErTable>& a, const std::unique_ptr<TErTable>& b) {
        return a->DescendantWeight > b->DescendantWeight;
      },
      [this](int i) { m_tables[size_t(i)]->SortChildRelations(); });
}

int TErDiagram::MaxLayer() const {
  if (m_tables.empty()) return 0;
  int layer = m_tables.front()->Layer;
  for (size_t i = 1; i < m_tables.size(); ++i) {
    if (m_tables[i]->Shape.Visible) layer = std::max(layer, m_tables[i]->Layer);
  }
  return layer;
}

int TErDiagram::LayerHeight(int layer) const {
  int height = 0, count = 0;
  for (const auto& table : m_tables) {
    if (!table->Shape.Visible || table->Layer != layer) continue;
    height += table->Shape.Height;
    ++count;
  }
  // Gaps lie between tables only: heights 100 and 150 with a space of 20 give 270. An empty layer
  // is 0, as the formula would give a negative height.
  return count == 0 ? 0 : height + (count - 1) * VerticalSpace;
}

int TErDiagram::LayerTableCount(int layer) const {
  return int(std::count_if(m_tables.begin(), m_tables.end(),
                           [layer](const auto& t) { return t->Shape.Visible && t->Layer == layer; }));
}

void TErDiagram::ComputeExtent() {
  bool any = false;
  for (const auto& table : m_tables) {
    if (!table->Shape.Visible) continue;
    const TErShapeGeometry& s = table->Shape;
    // The first visible table sets the extent. Starting from zeros instead would always draw the
    // origin into it.
    if (!any) {
      ExtentLeft = s.Left, ExtentTop = s.Top, ExtentRight = s.Left + s.Width, ExtentBottom = s.Top + s.Height;
      any = true;
      continue;
    }
    ExtentLeft = std::min(ExtentLeft, s.Left);
    ExtentTop = std::min(ExtentTop, s.Top);
    ExtentRight = std::max(ExtentRight, s.Left + s.Width);
    ExtentBottom = std::max(ExtentBottom, s.Top + s.Height);
  }
  if (!any) ExtentLeft = ExtentTop = ExtentRight = ExtentBottom = 0;
}

void TErDiagram::StoreSubsetGeometry(const QString& caption) {
  for (const auto& table : m_tables) {
    TErTableSubsetDef* def = table->FindSubsetDef(caption);
    if (!def) def = &table->AddSubsetDef(caption);
    const TErShapeGeometry& s = table->Shape;
    def->Visible = s.Visible;
    def->Left = s.Left;
    def->Top = s.Top;
    def->Right = s.Left + s.Width;
    def->Bottom = s.Top + s.Height;
    def->Color = s.Color;
    def->PkOnly = table->PkOnly;
    def->LinePoints.clear();
    // A hidden table keeps its position and size in the definition but stores no bend points.
    if (!s.Visible) continue;
    for (const TErRelation* r : table->ParentRelations) {
      if (!r->Line) continue;
      for (const QPoint& p : r->Line->Points) {
        // Points are stored in line order under the name of their foreign key; those that
        // PackPoint cannot hold are left out.
        if (const auto packed = PackPoint(p)) def->LinePoints.append({r->FkName, *packed});
      }
    }
  }
}

// Frees the lines but keeps the relations, so code that uses a line has to test for it first.
void TErDiagram::ResetLines() {
  for (TErRelation* r : Relations()) r->Line.reset();
}

}  // namespace erdiagram
