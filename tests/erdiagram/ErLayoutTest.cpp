// The automatic layout: layers, heights, groups, identifying relations and unconnected tables.
#include "erdiagram/model/ER.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace erdiagram;

namespace {

// The owner name used as the diagram's Schema, and as the default owner of child and parent. A
// table under another owner counts as foreign in the colour test below.
const QString kLayoutHr = QStringLiteral("HR");

// Tables need not exist beforehand: AddRelation makes the ones it lacks, the parent before the
// child, which fixes the index order that Tables(i) gives before sorting. The child is put in HR
// in any case; only the parent can come from another owner.
TErRelation* LayoutFk(TErDiagram& d, const QString& name, const QString& child, const QString& parent,
                      const QString& parentOwner = kLayoutHr) {
  return d.AddRelation(name, QStringLiteral("PK"), {}, child, kLayoutHr, parent, parentOwner);
}

// Searches HR only, and the callers dereference the result at once, so the name must be one the
// test has added.
TErTable* LayoutTable(const TErDiagram& d, const char* name) { return d.FindTable(kLayoutHr, QLatin1String(name)); }

// Only the number of columns matters here, because the shape height is computed from it.
void AddColumns(TErTable* t, int n) {
  for (int i = 0; i < n; ++i) t->AddColumn(QStringLiteral("C%1").arg(i), 0, true);
}

// The order matters: sorting reads the weights, and the first placement and the layout then work
// on the sorted tables. Sorting also changes what Tables(i) returns, so tests look tables up by
// name afterwards. The 16 is the row height that appears in the expected shape heights.
void LayOutAll(TErDiagram& d) {
  d.ComputeWeights();
  d.SortByWeight();
  d.InitialPlacement();
  d.AutoLayout(16);
}

// DEPARTMENTS and EMPLOYEES refer to each other, so no left-to-right order is expected between
// those two; only the chain from REGIONS to DEPARTMENTS is checked.
TEST(ErAutoLayout, ParentsStandLeftOfChildrenWithoutOverlapsAndLoneTablesAtTheRight) {
  TErDiagram d;
  d.Schema = kLayoutHr;
  LayoutFk(d, QStringLiteral("C_R"), QStringLiteral("COUNTRIES"), QStringLiteral("REGIONS"));
  LayoutFk(d, QStringLiteral("L_C"), QStringLiteral("LOCATIONS"), QStringLiteral("COUNTRIES"));
  LayoutFk(d, QStringLiteral("D_L"), QStringLiteral("DEPARTMENTS"), QStringLiteral("LOCATIONS"));
  LayoutFk(d, QStringLiteral("D_E"), QStringLiteral("DEPARTMENTS"), QStringLiteral("EMPLOYEES"));
  LayoutFk(d, QStringLiteral("E_D"), QStringLiteral("EMPLOYEES"), QStringLiteral("DEPARTMENTS"));
  LayoutFk(d, QStringLiteral("E_E"), QStringLiteral("EMPLOYEES"), QStringLiteral("EMPLOYEES"));
  LayoutFk(d, QStringLiteral("E_J"), QStringLiteral("EMPLOYEES"), QStringLiteral("JOBS"));
  d.FindOrAddTable(kLayoutHr, QStringLiteral("LONE"));
  // Gives the tables different heights, so that the overlap check does not run on equal boxes.
  // REGIONS, made first, gets 3 columns and LONE, made last, gets 15.
  for (int i = 0; i < d.Count(); ++i) AddColumns(d.Tables(i), 3 + 2 * i);
  LayOutAll(d);
  const auto left = [&](const char* name) { return LayoutTable(d, name)->Shape.Left; };
  EXPECT_LT(left("REGIONS"), left("COUNTRIES"));
  EXPECT_LT(left("COUNTRIES"), left("LOCATIONS"));
  EXPECT_LT(left("LOCATIONS"), left("DEPARTMENTS"));
  for (int i = 0; i < d.Count(); ++i) {
    const TErTable* t = d.Tables(i);
    EXPECT_EQ(t->Shape.Width, d.ShapeWidth);
    // Two rows are added to the columns, then 50 units: 3 columns give 5 × 16 + 50 = 130, and the
    // 15 of LONE give 322.
    EXPECT_EQ(t->Shape.Height, (t->ColumnCount() + 2) * 16 + 50);
    // Starting at i + 1 compares each pair once and never a table with itself.
    for (int j = i + 1; j < d.Count(); ++j) {
      EXPECT_FALSE(t->Shape.Rect().intersects(d.Tables(j)->Shape.Rect()))
          << t->Name.toStdString() << " " << d.Tables(j)->Name.toStdString();
    }
    // LONE takes part in no relation, so it must begin beyond the right edge of all related
    // tables.
    if (t->Name != QStringLiteral("LONE")) {
      EXPECT_LT(t->Shape.Rect().right(), left("LONE"));
    }
  }
  // The drawing starts at the corner; every relation is drawn and routed.
  int minTop = 1 << 30, minLeft = 1 << 30;
  for (int i = 0; i < d.Count(); ++i) {
    minTop = std::min(minTop, d.Tables(i)->Shape.Top);
    minLeft = std::min(minLeft, d.Tables(i)->Shape.Left);
  }
  // The corner is a margin of 10 from the left and 20 from the top, not the origin.
  EXPECT_EQ(minTop, 20);
  EXPECT_EQ(minLeft, 10);
  for (TErRelation* r : d.Relations()) {
    // An ASSERT, because the next check dereferences the line.
    ASSERT_TRUE(r->Line) << r->FkName.toStdString();
    // The self-reference E_E is left out: a loop on one table does not end in a stub at the left
    // side.
    if (r->Parent != r->Child) {
      // The first point belongs to the child's end and lies 50 to the left of its shape. This also
      // holds for the two relations of the cycle, whichever table stands further left.
      EXPECT_EQ(r->Line->Points.first().x(), r->Child->Shape.Left - 50);
    }
  }
}

// With nothing to layer, the tables fill a grid whose steps come from the two spacings, which are
// set here so that the expected numbers do not depend on the defaults.
TEST(ErAutoLayout, WithoutRelationsTablesStackInColumnsFromTheLeft) {
  TErDiagram d;
  d.Schema = kLayoutHr;
  d.HorizontalSpace = 100;
  d.VerticalSpace = 50;
  for (int i = 0; i < 6; ++i) AddColumns(d.FindOrAddTable(kLayoutHr, QStringLiteral("T%1").arg(i)), 5);
  LayOutAll(d);
  // Five columns plus two rows at 16, plus 50, make 162.
  const int height = 7 * 16 + 50;
  // This arrangement starts at (100, 0), unlike the layered one with its corner at (10, 20).
  EXPECT_EQ(d.Tables(0)->Shape.Rect().topLeft(), QPoint(100, 0));
  QList<int> columns;
  for (int i = 0; i < d.Count(); ++i) {
    const TErShapeGeometry& s = d.Tables(i)->Shape;
    // Collects the distinct Left values in table order. The subtraction below then also proves
    // that later columns lie to the right of earlier ones.
    if (!columns.contains(s.Left)) columns.append(s.Left);
    // One step down is 162 + 50 = 212, so the allowed tops are 0, 212, 424 and so on.
    EXPECT_EQ(s.Top % (height + 50), 0) << i;
  }
  // Without a second column the loop below would have nothing to compare.
  EXPECT_GT(columns.size(), 1);
  for (int c = 1; c < columns.size(); ++c) EXPECT_EQ(columns[c] - columns[c - 1], d.ShapeWidth + 100);
}

// A and B are each other's parent, so neither can be a starting point without parents. The
// layering must still finish and leave no table without a layer, and layers count from 1.
TEST(ErAutoLayout, CyclesEndAndEveryTableGetsALayer) {
  TErDiagram d;
  d.Schema = kLayoutHr;
  LayoutFk(d, QStringLiteral("A_B"), QStringLiteral("A"), QStringLiteral("B"));
  LayoutFk(d, QStringLiteral("B_A"), QStringLiteral("B"), QStringLiteral("A"));
  LayoutFk(d, QStringLiteral("C_A"), QStringLiteral("C"), QStringLiteral("A"));
  LayOutAll(d);
  for (int i = 0; i < d.Count(); ++i) EXPECT_GE(d.Tables(i)->Layer, 1);
  // C hangs on the cycle without being part of it, so it must not share a column with its parent
  // A.
  EXPECT_NE(LayoutTable(d, "A")->Shape.Left, LayoutTable(d, "C")->Shape.Left);
}

// Eight colours are handed out by the number of children. The ninth hub and the foreign hub show
// who goes without, and that a foreign hub does not use up a colour.
TEST(ErAutoLayout, HubsColourTheirGroupUpToEightAndForeignHubsNone) {
  TErDiagram d;
  d.Schema = kLayoutHr;
  // Hubs H0..H8 with 9 − i children each, so H0 is the most connected; X.F is a foreign hub with
  // more children than any.
  for (int h = 0; h < 9; ++h) {
    // The bound lets c run from 0 to 9 - h, so H0 has ten children, H7 three and H8 two. No two
    // hubs tie, which makes their ranking definite.
    for (int c = 0; c < 9 - h + 1; ++c)
      LayoutFk(d, QStringLiteral("H%1_%2").arg(h).arg(c), QStringLiteral("C%1_%2").arg(h).arg(c),
               QStringLiteral("H%1").arg(h));
  }
  for (int c = 0; c < 12; ++c)
    LayoutFk(d, QStringLiteral("F_%1").arg(c), QStringLiteral("FC%1").arg(c), QStringLiteral("F"), QStringLiteral("X"));
  // With this set, a table of another schema is drawn silver, as the check on X.F expects.
  d.GrayedShapes = true;
  LayOutAll(d);
  for (int h = 0; h < 8; ++h) {
    // The palette is used from its end: H0, the largest hub, takes entry 7 and H7 takes entry 0.
    // The temporary string behind qPrintable lives until the end of the full expression, so the
    // pointer is still valid during the lookup.
    EXPECT_EQ(LayoutTable(d, qPrintable(QStringLiteral("H%1").arg(h)))->Shape.Color, HubPalette[7 - h]) << h;
    EXPECT_EQ(LayoutTable(d, qPrintable(QStringLiteral("C%1_0").arg(h)))->Shape.Color, HubPalette[7 - h]) << h;
  }
  // H8 is ninth in rank and finds no colour left, so it stays white.
  EXPECT_EQ(LayoutTable(d, "H8")->Shape.Color, clWhite);
  // F belongs to X, so it has to be looked up there and not through LayoutTable. Its twelve
  // children outnumber the ten of H0, yet it gets no hub colour.
  EXPECT_EQ(d.FindTable(QStringLiteral("X"), QStringLiteral("F"))->Shape.Color, clSilver);
  // The child itself belongs to HR, so it is neither silver nor coloured by its foreign parent.
  EXPECT_EQ(LayoutTable(d, "FC0")->Shape.Color, clWhite);
}

// A relation is identifying when its foreign key columns lie in the child's primary key. The
// layout works this out from FkColumns and PkCount, so both must be filled in before it runs.
TEST(ErAutoLayout, AKeyOverNonKeyColumnsIsNotIdentifyingAndDrawnDashed) {
  TErDiagram d;
  d.Schema = kLayoutHr;
  TErRelation* inKey = LayoutFk(d, QStringLiteral("IN_KEY"), QStringLiteral("LINE"), QStringLiteral("ORDER"));
  TErRelation* outside = LayoutFk(d, QStringLiteral("OUTSIDE"), QStringLiteral("LINE"), QStringLiteral("PRODUCT"));
  TErTable* line = LayoutTable(d, "LINE");
  line->AddColumn(QStringLiteral("ORDER_ID"), 1, false);
  line->AddColumn(QStringLiteral("PRODUCT_ID"), 1, false);
  // The key is the first PkCount columns, here ORDER_ID alone. PRODUCT_ID comes second and so
  // falls outside it.
  line->PkCount = 1;
  inKey->FkColumns = {QStringLiteral("ORDER_ID")};
  outside->FkColumns = {QStringLiteral("PRODUCT_ID")};
  LayOutAll(d);
  EXPECT_TRUE(inKey->Identifying);
  EXPECT_FALSE(inKey->Line->Dashed);
  // A new relation starts out as identifying, so this false value shows that the layout has
  // recomputed it.
  EXPECT_FALSE(outside->Identifying);
  EXPECT_TRUE(outside->Line->Dashed);
  // LINE has an identifying parent, ORDER, while ORDER has no parent at all.
  EXPECT_FALSE(line->Independent);
  EXPECT_TRUE(LayoutTable(d, "ORDER")->Independent);
}

// Both tables have nine columns and differ only in the size of their key, so the heights show that
// key columns alone are counted.
TEST(ErAutoLayout, PrimaryKeyOnlyShapesAndTheHeightLimit) {
  TErDiagram d;
  d.Schema = kLayoutHr;
  d.ShowPkOnly = true;
  d.MaxShapeHeight = 100;
  TErTable* small = d.FindOrAddTable(kLayoutHr, QStringLiteral("SMALL"));
  AddColumns(small, 9);
  small->PkCount = 1;
  TErTable* big = d.FindOrAddTable(kLayoutHr, QStringLiteral("BIG"));
  AddColumns(big, 9);
  big->PkCount = 9;
  LayOutAll(d);
  EXPECT_TRUE(small->PkOnly);
  // One key column plus two rows gives 3 × 16, and the fixed part is 30 here where full shapes
  // have 50. The 78 stays under the limit.
  EXPECT_EQ(small->Shape.Height, 3 * 16 + 30);
  // Nine key columns would need 11 × 16 + 30 = 206, which MaxShapeHeight cuts to 100.
  EXPECT_EQ(big->Shape.Height, 100);
}

// Schemas whose layers hold many tables: the drawing is wrapped to landscape proportions and
// stays layered. A small schema keeps one column per layer.
struct TWrapCase {
  // Becomes part of the test's name, so it must be unique and may hold only letters, digits and
  // spaces, which are turned into underscores.
  const char* Name;
  int Tables;
  // The parent of table i (1-based) or 0; a second parent or 0.
  int (*Parent)(int i);
  int (*SecondParent)(int i);
  // Whether layers are expected to be split over several columns; it selects the checks at the end
  // of the test.
  bool Wrapped;
};

// Parents have lower numbers than their children throughout, so no case contains a cycle. The fan
// puts 120 tables into one layer and the two fans put 78 there, while the small tree has at most
// four in a layer. In the binary tree, T299 and T300 get the same parent from both functions,
// which gives them two parallel relations.
const TWrapCase kWrapCases[] = {
    {"fan", 121, [](int i) { return i > 1 ? 1 : 0; }, [](int) { return 0; }, true},
    {"binary tree with cross keys", 300, [](int i) { return i / 2; }, [](int i) { return i >= 200 ? i - 150 : 0; },
     true},
    {"two fans in a row", 80, [](int i) { return i == 2  ? 1
                                                 : i > 2 ? 2
                                                         : 0; }, [](int) { return 0; }, true},
    {"chain", 6, [](int i) { return i - 1; }, [](int) { return 0; }, false},
    {"small tree", 7, [](int i) { return i / 2; }, [](int) { return 0; }, false},
};

class ErWrapLayers : public ::testing::TestWithParam<TWrapCase> {};

TEST_P(ErWrapLayers, TallLayersWrapIntoLandscapeColumnsKeepingParentsLeftOfChildren) {
  const TWrapCase& c = GetParam();
  TErDiagram d;
  d.Schema = kLayoutHr;
  // Padding to three digits, as in T007, makes alphabetical order equal to numeric order.
  const auto name = [](int i) { return QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')); };
  // Tables are made before any relation, so their first order is by number and not by the order in
  // which relations mention them. They get 2 to 8 columns, which makes heights from 114 to 210.
  for (int i = 1; i <= c.Tables; ++i) AddColumns(d.FindOrAddTable(kLayoutHr, name(i)), 2 + i % 7);
  for (int i = 1; i <= c.Tables; ++i) {
    for (const int p : {c.Parent(i), c.SecondParent(i)}) {
      if (p > 0) LayoutFk(d, name(i) + QStringLiteral("_%1").arg(p), name(i), name(p));
    }
  }
  LayOutAll(d);
  // Starts as a null rectangle, which a union ignores, so the extent does not get stretched to the
  // origin.
  QRect extent;
  for (int i = 0; i < d.Count(); ++i) {
    const TErTable* t = d.Tables(i);
    extent |= t->Shape.Rect();
    for (int j = i + 1; j < d.Count(); ++j) {
      // An ASSERT stops at the first overlap; 300 tables make 44850 pairs, and one bad layout
      // could otherwise flood the output.
      ASSERT_FALSE(t->Shape.Rect().intersects(d.Tables(j)->Shape.Rect()))
          << t->Name.toStdString() << " " << d.Tables(j)->Name.toStdString();
    }
  }
  for (const TErRelation* r : d.Relations()) {
    // This can be demanded of all relations because the cases have no cycles and no
    // self-references.
    EXPECT_LT(r->Parent->Shape.Rect().right(), r->Child->Shape.Left) << r->FkName.toStdString();
  }
  const double ratio = double(extent.width()) / extent.height();
  // One column per layer: the Left of each table follows from its layer alone.
  const int pitch = d.ShapeWidth + d.HorizontalSpace;
  // Layers are measured from the lowest one in use, so the check does not depend on the number at
  // which they start.
  int minLayer = 1 << 30;
  for (int i = 0; i < d.Count(); ++i) minLayer = std::min(minLayer, d.Tables(i)->Layer);
  bool columnPerLayer = true;
  for (int i = 0; i < d.Count(); ++i) {
    const TErTable* t = d.Tables(i);
    // The 10 is the left margin. A table two layers above the lowest must stand at 10 + 2 × pitch;
    // one table elsewhere is enough to show wrapping.
    columnPerLayer = columnPerLayer && t->Shape.Left == 10 + (t->Layer - minLayer) * pitch;
  }
  // The proportions are checked for wrapped drawings only, as a chain of six in one row is
  // naturally far wider than it is high.
  if (c.Wrapped) {
    EXPECT_FALSE(columnPerLayer);
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 2.5);
  } else {
    EXPECT_TRUE(columnPerLayer);
  }
}

INSTANTIATE_TEST_SUITE_P(Schemas, ErWrapLayers, ::testing::ValuesIn(kWrapCases),
                         [](const ::testing::TestParamInfo<TWrapCase>& info) {
                           std::string name = info.param.Name;
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so "small tree" becomes small_tree.
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace

namespace {

QString NumberedTable(int i) { return QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')); }

// Tables T001 ... of HR's schema, table i with 2 + i % spread columns.
void AddNumberedTables(TErDiagram& d, int count, int spread) {
  // Also sets the schema, so the tests that use this helper need not do it.
  d.Schema = kLayoutHr;
  for (int i = 1; i <= count; ++i) AddColumns(d.FindOrAddTable(kLayoutHr, NumberedTable(i)), 2 + i % spread);
}

// A wrapped drawing keeps related tables near each other: the lines between them stay short and
// most relations join tables of neighbouring columns.
TEST(ErWrapLayersNear, RelatedTablesStandInNearColumnsAtNearHeights) {
  // The tables and relations have the shape of the binary tree case above, but here the distances
  // are measured.
  TErDiagram d;
  constexpr int Tables = 300;
  AddNumberedTables(d, Tables, 7);
  const auto name = NumberedTable;
  for (int i = 2; i <= Tables; ++i) {
    LayoutFk(d, name(i) + QStringLiteral("_UP"), name(i), name(i / 2));
    if (i >= 200) LayoutFk(d, name(i) + QStringLiteral("_FAR"), name(i), name(i - 150));
  }
  LayOutAll(d);
  const int pitch = d.ShapeWidth + d.HorizontalSpace;
  int near = 0;
  double length = 0;
  for (const TErRelation* r : d.Relations()) {
    // Counts whole column steps from parent to child, so 1 means neighbouring columns.
    const int columns = (r->Child->Shape.Left - r->Parent->Shape.Left) / pitch;
    if (columns <= 2) ++near;
    // The long middle part of the line, between its two bends.
    const QPoint from = r->Line->Points.first(), to = r->Line->Points.last();
    // Takes the larger of the horizontal and vertical distance, so a line counts as long when it
    // runs far in either direction.
    length += std::max(std::abs(from.x() - to.x()), std::abs(from.y() - to.y()));
  }
  // There are 299 relations to i / 2 and 101 to i - 150, 400 in all. The whole-number comparison
  // below therefore asks for at least 240 near ones, that is 60 percent.
  const int n = int(d.Relations().size());
  // Columns given layer by layer put most children several columns away from their parents.
  EXPECT_GE(near * 10, n * 6) << near << " of " << n;
  EXPECT_LT(length / n, 1700);
}

}  // namespace

namespace {

// A wrapped drawing with a cycle of foreign keys and a self-reference: every table still gets a
// place of its own, and every relation outside the cycle keeps its parent left of its child.
TEST(ErWrapLayersNear, CyclesAndSelfReferencesInAWrappedDrawingKeepTheirPlaces) {
  TErDiagram d;
  constexpr int Tables = 121;
  AddNumberedTables(d, Tables, 5);
  const auto name = NumberedTable;
  // T001 becomes the parent of all other tables, T002 and T003 included, so both members of the
  // cycle still have a parent outside it.
  for (int i = 2; i <= Tables; ++i) LayoutFk(d, name(i) + QStringLiteral("_HUB"), name(i), name(1));
  // These two pointers are kept so that the final loop can skip the cycle.
  const TErRelation* back = LayoutFk(d, QStringLiteral("T002_T003"), name(2), name(3));
  const TErRelation* forth = LayoutFk(d, QStringLiteral("T003_T002"), name(3), name(2));
  LayoutFk(d, QStringLiteral("T004_SELF"), name(4), name(4));
  LayOutAll(d);
  bool wrapped = false;
  for (int i = 0; i < d.Count(); ++i) {
    const TErTable* t = d.Tables(i);
    // Without wrapping the tables need at most three columns: the hub, its children and one more
    // for the cycle. A Left beyond the third column therefore proves that the layer was split.
    wrapped = wrapped || t->Shape.Left > 10 + 2 * (d.ShapeWidth + d.HorizontalSpace);
    for (int j = i + 1; j < d.Count(); ++j)
      ASSERT_FALSE(t->Shape.Rect().intersects(d.Tables(j)->Shape.Rect())) << t->Name.toStdString();
  }
  EXPECT_TRUE(wrapped);
  for (const TErRelation* r : d.Relations()) {
    // In the cycle each table would have to be left of the other, and a self-reference would need
    // a table left of itself, so these three cannot satisfy the check.
    if (r == back || r == forth || r->Parent == r->Child) continue;
    EXPECT_LT(r->Parent->Shape.Rect().right(), r->Child->Shape.Left) << r->FkName.toStdString();
  }
}

}  // namespace
