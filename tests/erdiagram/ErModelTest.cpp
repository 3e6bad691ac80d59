// The diagram model: tables, relations, weights, layers, extent and subset geometry.
#include "erdiagram/model/ER.h"

#include <gtest/gtest.h>

using namespace erdiagram;

namespace {

// Called without arguments it describes an enabled relation that is neither mandatory nor
// cascading. The three booleans are easy to swap, so check the order at the calls.
TErRelationFlags Flags(bool mandatory = false, bool cascade = false, bool enabled = true) {
  TErRelationFlags flags;
  flags.Mandatory = mandatory;
  flags.Cascade = cascade;
  flags.Enabled = enabled;
  return flags;
}

// GoogleTest builds a new fixture for each test, so the tests do not share tables.
class ErModelTest : public ::testing::Test {
protected:
  ErModelTest() { diagram.Schema = QStringLiteral("HR"); }
  // The child comes before the parent, and the key name is derived from the parent, as in
  // REGIONS_PK.
  TErRelation* Fk(const QString& name, const QString& child, const QString& parent) {
    return diagram.AddRelation(name, parent + QStringLiteral("_PK"), Flags(), child, QStringLiteral("HR"), parent,
                               QStringLiteral("HR"));
  }
  TErTable* Table(const QString& name) { return diagram.FindTable(QStringLiteral("HR"), name); }
  TErDiagram diagram;
};

// Each switch guards one name. The match is exact, so plan_table in lower case is added even with
// both switches on, although table lookup ignores case.
TEST_F(ErModelTest, IgnoredTableNamesMakeNoTableAndNoRelation) {
  struct Case {
    const char* name;
    bool ignoreVireo, ignorePlan, added;
  };
  const Case cases[] = {{"VIREO_TEMPORARY", true, true, false},
                        {"PLAN_TABLE", true, true, false},
                        {"VIREO_TEMPORARY", false, true, true},
                        {"PLAN_TABLE", true, false, true},
                        {"plan_table", true, true, true}};
  for (const Case& c : cases) {
    // A new diagram for each row, with the switches set before the first table is added, because
    // they act at the moment of adding.
    TErDiagram d;
    d.IgnoreVireoTemporary = c.ignoreVireo;
    d.IgnorePlanTable = c.ignorePlan;
    EXPECT_EQ(d.FindOrAddTable(QStringLiteral("HR"), QString::fromLatin1(c.name)) != nullptr, c.added) << c.name;
    // A foreign key to an ignored parent adds no relation, but the child is still made.
    TErRelation* r = d.AddRelation(QStringLiteral("FK"), QStringLiteral("PK"), Flags(), QStringLiteral("CHILD"),
                                   QStringLiteral("HR"), QString::fromLatin1(c.name), QStringLiteral("HR"));
    EXPECT_EQ(r != nullptr, c.added) << c.name;
    // The child is made even though the parent, which is handled first, was refused.
    EXPECT_NE(d.FindTable(QStringLiteral("HR"), QStringLiteral("CHILD")), nullptr);
  }
}

// Owner and name together identify a table, so the same name under SCOTT is a second table.
TEST_F(ErModelTest, TablesAreFoundByOwnerAndNameInAnyCase) {
  TErTable* a = diagram.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("EMPLOYEES"));
  EXPECT_EQ(diagram.FindOrAddTable(QStringLiteral("hr"), QStringLiteral("employees")), a);
  TErTable* other = diagram.FindOrAddTable(QStringLiteral("SCOTT"), QStringLiteral("EMPLOYEES"));
  EXPECT_NE(other, a);
  EXPECT_EQ(diagram.Count(), 2);
  // The owner is left out when it equals the diagram's Schema and written in front otherwise.
  EXPECT_EQ(a->QualifiedName(), QStringLiteral("EMPLOYEES"));
  EXPECT_EQ(other->QualifiedName(), QStringLiteral("SCOTT.EMPLOYEES"));
  // An index outside the range gives null at both ends, so callers can probe without checking
  // Count first.
  EXPECT_EQ(diagram.Tables(2), nullptr);
  EXPECT_EQ(diagram.Tables(-1), nullptr);
  // A new table has the two standard subsets and the diagram's shape size.
  ASSERT_EQ(a->SubsetDefCount(), 2);
  EXPECT_EQ(a->SubsetDef(0).Caption, kEntireDiagram);
  EXPECT_EQ(a->SubsetDef(1).Caption, kRemainingTables);
  EXPECT_EQ(a->Shape.Width, diagram.ShapeWidth);
  // A new shape starts at the greatest height allowed; the layout later replaces it with one based
  // on the columns.
  EXPECT_EQ(a->Shape.Height, diagram.MaxShapeHeight);
}

// Mandatory is switched on and Enabled off, so a mix-up between the fields would show.
TEST_F(ErModelTest, RelationFlagsLandInTheirFields) {
  TErRelation* r =
      diagram.AddRelation(QStringLiteral("FK"), QStringLiteral("PK"), Flags(true, false, false), QStringLiteral("C"),
                          QStringLiteral("HR"), QStringLiteral("P"), QStringLiteral("HR"));
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Mandatory);
  EXPECT_FALSE(r->Cascade);
  EXPECT_FALSE(r->Enabled);
  // Identifying is not among the flags; it starts as true until a layout compares the key columns.
  EXPECT_TRUE(r->Identifying);
  EXPECT_EQ(r->Parent, Table(QStringLiteral("P")));
  EXPECT_EQ(r->Child, Table(QStringLiteral("C")));
  EXPECT_EQ(r->FkName, QStringLiteral("FK"));
  EXPECT_EQ(r->PkName, QStringLiteral("PK"));
  // The parent is made first.
  EXPECT_EQ(diagram.Tables(0)->Name, QStringLiteral("P"));
}

// The self-reference appears in both the parent and the child list of EMPLOYEES. The distinct
// counts leave out the table itself and count DEPARTMENTS once despite its two foreign keys.
TEST_F(ErModelTest, SelfReferenceCountsInBothListsButNotAsDistinctTable) {
  Fk(QStringLiteral("EMP_MGR"), QStringLiteral("EMPLOYEES"), QStringLiteral("EMPLOYEES"));
  Fk(QStringLiteral("EMP_DEPT"), QStringLiteral("EMPLOYEES"), QStringLiteral("DEPARTMENTS"));
  Fk(QStringLiteral("EMP_DEPT2"), QStringLiteral("EMPLOYEES"), QStringLiteral("DEPARTMENTS"));
  TErTable* emp = Table(QStringLiteral("EMPLOYEES"));
  EXPECT_EQ(emp->ParentRelationCount(), 3);
  EXPECT_EQ(emp->ChildRelationCount(), 1);
  EXPECT_EQ(emp->DistinctParentTableCount(), 1);
  EXPECT_EQ(emp->DistinctChildTableCount(), 0);
  // Relations keep the order in which they were added, so index 0 is the self-reference and index
  // 1 the first key to DEPARTMENTS.
  EXPECT_EQ(emp->ParentTable(1)->Name, QStringLiteral("DEPARTMENTS"));
  EXPECT_EQ(emp->ChildTable(0), emp);
  EXPECT_EQ(emp->ParentTable(7), nullptr);
}

// Covers the awkward cases of ownership: a relation listed twice at the same table, and two tables
// that refer to each other.
TEST_F(ErModelTest, ClearingFreesRelationsOnBothSides) {
  Fk(QStringLiteral("EMP_MGR"), QStringLiteral("EMPLOYEES"), QStringLiteral("EMPLOYEES"));
  Fk(QStringLiteral("EMP_DEPT"), QStringLiteral("EMPLOYEES"), QStringLiteral("DEPARTMENTS"));
  Fk(QStringLiteral("DEPT_MGR"), QStringLiteral("DEPARTMENTS"), QStringLiteral("EMPLOYEES"));
  // The self-reference counts once here although it stands in two lists.
  EXPECT_EQ(diagram.Relations().size(), 3);
  diagram.Clear();  // sanitizers catch a double free or a dangling unlink here
  EXPECT_EQ(diagram.Count(), 0);
  EXPECT_EQ(diagram.FindTable(QStringLiteral("HR"), QStringLiteral("EMPLOYEES")), nullptr);
  EXPECT_TRUE(diagram.Relations().isEmpty());
}

TEST_F(ErModelTest, WeightsOrderParentsFirstAndStayFiniteInCycles) {
  // REGIONS <- COUNTRIES <- LOCATIONS, and a cycle A <-> B with a self-reference.
  Fk(QStringLiteral("C_R"), QStringLiteral("COUNTRIES"), QStringLiteral("REGIONS"));
  Fk(QStringLiteral("L_C"), QStringLiteral("LOCATIONS"), QStringLiteral("COUNTRIES"));
  Fk(QStringLiteral("A_B"), QStringLiteral("A"), QStringLiteral("B"));
  Fk(QStringLiteral("B_A"), QStringLiteral("B"), QStringLiteral("A"));
  Fk(QStringLiteral("A_A"), QStringLiteral("A"), QStringLiteral("A"));
  // Has no relations, but counts as the sixth table in the formula below.
  diagram.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("LONELY"));
  diagram.ComputeWeights();
  // Roots: (6 − 0) × 1 + the child's (6 − 1) × 1.
  EXPECT_EQ(Table(QStringLiteral("REGIONS"))->DescendantWeight, 11);
  // The child of a root is at depth 1, so its one child contributes (6 − 1) × 1. LOCATIONS has no
  // children and adds nothing.
  EXPECT_EQ(Table(QStringLiteral("COUNTRIES"))->DescendantWeight, 5);
  // The same sum taken upwards: one parent at depth 0 gives 6, and the next one above gives 5.
  EXPECT_EQ(Table(QStringLiteral("LOCATIONS"))->AncestorWeight, 11);
  diagram.SortByWeight();
  // The heaviest table comes first, 11 before 5, which puts parents ahead of their children.
  EXPECT_EQ(diagram.Tables(0)->Name, QStringLiteral("REGIONS"));
  EXPECT_EQ(diagram.Tables(1)->Name, QStringLiteral("COUNTRIES"));
  // Lookup still works after the reorder.
  EXPECT_EQ(Table(QStringLiteral("LONELY"))->Name, QStringLiteral("LONELY"));
  // The cycle is entered from nowhere (every member has a parent), so it keeps weight 0.
  EXPECT_EQ(Table(QStringLiteral("A"))->DescendantWeight, 0);
  // Started by hand at depth 0, the walk goes round A and B and through the self-reference, and
  // must still come to an end.
  Table(QStringLiteral("A"))->ComputeDescendantWeight(0);
  EXPECT_GT(Table(QStringLiteral("A"))->DescendantWeight, 0);
}

// LIGHT is added first, so the sort has to change the order. With four tables, MIDDLE weighs (4 −
// 1) × 1 = 3 because of its child BOTTOM, and LEAF weighs 0.
TEST_F(ErModelTest, SortChildRelationsPutsHeavierChildrenFirst) {
  Fk(QStringLiteral("LIGHT"), QStringLiteral("LEAF"), QStringLiteral("ROOT"));
  Fk(QStringLiteral("HEAVY"), QStringLiteral("MIDDLE"), QStringLiteral("ROOT"));
  Fk(QStringLiteral("BELOW"), QStringLiteral("BOTTOM"), QStringLiteral("MIDDLE"));
  // The sort compares stored weights, so they have to be computed beforehand.
  diagram.ComputeWeights();
  TErTable* root = Table(QStringLiteral("ROOT"));
  root->SortChildRelations();
  EXPECT_EQ(root->ChildRelation(0)->FkName, QStringLiteral("HEAVY"));
  EXPECT_EQ(root->ChildRelation(1)->FkName, QStringLiteral("LIGHT"));
}

TEST_F(ErModelTest, LayersCountVisibleShapesButMaxLayerTakesTheFirstTableAlways) {
  TErTable* first = diagram.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("A"));
  TErTable* second = diagram.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("B"));
  TErTable* third = diagram.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("C"));
  // An empty diagram has no first table to start from and gives 0.
  EXPECT_EQ(TErDiagram().MaxLayer(), 0);
  first->Layer = 7;
  first->Shape.Visible = false;
  second->Layer = 2;
  third->Layer = 9;
  third->Shape.Visible = false;
  // The first table sets the starting value even when hidden, so the answer is 7. The 9 of the
  // third table is ignored because it is hidden.
  EXPECT_EQ(diagram.MaxLayer(), 7);
  second->Shape.Height = 100;
  first->Shape.Height = 50;
  // Only the second table counts, since the first is hidden and in another layer. A single shape
  // adds no spacing.
  EXPECT_EQ(diagram.LayerHeight(2), 100);
  first->Shape.Visible = true;
  first->Layer = 2;
  // Spacing lies between shapes only, so two tables add it once.
  EXPECT_EQ(diagram.LayerHeight(2), 50 + 100 + diagram.VerticalSpace);
  EXPECT_EQ(diagram.LayerTableCount(2), 2);
  // A layer without tables has height 0, with no negative spacing.
  EXPECT_EQ(diagram.LayerHeight(5), 0);
}

TEST_F(ErModelTest, ExtentCoversVisibleShapes) {
  // With no tables at all the extent is zero.
  diagram.ComputeExtent();
  EXPECT_EQ(diagram.ExtentRight, 0);
  TErTable* a = diagram.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("A"));
  TErTable* b = diagram.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("B"));
  TErTable* hidden = diagram.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("C"));
  a->Shape = {30, 40, 100, 50};
  b->Shape = {200, 10, 100, 300};
  // Lies far outside the others, so it would pull the left and top edges to -500 if hidden shapes
  // counted.
  hidden->Shape = {-500, -500, 10, 10};
  hidden->Shape.Visible = false;
  diagram.ComputeExtent();
  // Right and bottom are Left + Width and Top + Height: 200 + 100 = 300 and 10 + 300 = 310. They
  // come from b, while the left edge comes from a.
  EXPECT_EQ(QRect(QPoint(diagram.ExtentLeft, diagram.ExtentTop), QPoint(diagram.ExtentRight, diagram.ExtentBottom)),
            QRect(QPoint(30, 10), QPoint(300, 310)));
  // With all shapes hidden, the extent must return to zero and not keep the values from the
  // previous call.
  a->Shape.Visible = b->Shape.Visible = false;
  diagram.ComputeExtent();
  EXPECT_EQ(diagram.ExtentLeft + diagram.ExtentTop + diagram.ExtentRight + diagram.ExtentBottom, 0);
}

// A bend point is stored packed, with room for 0 to 65535 in each coordinate. Points outside that
// range are dropped, not clipped.
TEST_F(ErModelTest, StoreSubsetGeometryKeepsOnlyPackableBendPoints) {
  TErRelation* r = Fk(QStringLiteral("C_P"), QStringLiteral("C"), QStringLiteral("P"));
  TErTable* child = Table(QStringLiteral("C"));
  child->Shape = {10, 20, 300, 400, 0x00FFCCFF, true};
  child->PkOnly = true;
  TErLine line;
  // The first point is too large in x and the third is negative, so two remain. 40000 and 65535
  // lie above the signed 16-bit range and must come back unchanged.
  line.Points = {QPoint(70000, 5), QPoint(40000, 65535), QPoint(-1, 3), QPoint(1, 2)};
  r->Line = line;
  child->AddSubsetDef(QStringLiteral("Mine"));
  // The caption differs in case from the one added above. It must match that entry, so the count
  // stays at three: the two standard subsets and this one.
  diagram.StoreSubsetGeometry(QStringLiteral("mine"));
  ASSERT_EQ(child->SubsetDefCount(), 3);
  const TErTableSubsetDef& def = *child->FindSubsetDef(QStringLiteral("MINE"));
  // The subset stores edges and not a size: 10 + 300 = 310 and 20 + 400 = 420.
  EXPECT_EQ(QRect(QPoint(def.Left, def.Top), QPoint(def.Right, def.Bottom)), QRect(QPoint(10, 20), QPoint(310, 420)));
  EXPECT_EQ(def.Color, 0x00FFCCFFu);
  EXPECT_TRUE(def.Visible);
  EXPECT_TRUE(def.PkOnly);
  ASSERT_EQ(def.LinePoints.size(), 2);
  // Each stored point carries the name of its relation, and the kept points stay in their order
  // along the line.
  EXPECT_EQ(def.LinePoints[0].FkName, QStringLiteral("C_P"));
  EXPECT_EQ(UnpackPoint(def.LinePoints[0].Packed), QPoint(40000, 65535));
  EXPECT_EQ(UnpackPoint(def.LinePoints[1].Packed), QPoint(1, 2));
  // A caption no table has yet is added to every table.
  diagram.StoreSubsetGeometry(QStringLiteral("New"));
  EXPECT_NE(Table(QStringLiteral("P"))->FindSubsetDef(QStringLiteral("New")), nullptr);
}

// The key text is made of the first PkCount columns, so key columns must be added before the
// others.
TEST_F(ErModelTest, PrimaryKeyTextAndColumnLookup) {
  TErTable* t = diagram.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("JOB_HISTORY"));
  t->AddColumn(QStringLiteral("EMPLOYEE_ID"), 1, false);
  t->AddColumn(QStringLiteral("START_DATE"), 2, false);
  t->AddColumn(QStringLiteral("JOB_ID"), 0, false);
  t->PkCount = 2;
  EXPECT_EQ(t->PkColumnText(), QStringLiteral("EMPLOYEE_ID, START_DATE"));
  // Column lookup ignores case and counts from 0.
  EXPECT_EQ(t->IndexOfColumn(QStringLiteral("job_id")), 2);
  EXPECT_EQ(t->FindColumn(QStringLiteral("NOPE")), nullptr);
  t->PkCount = 5;  // key columns the scan could not see
  // PkCount may be greater than the number of columns. The text then stops at the last of the
  // three and does not read past the list.
  EXPECT_EQ(t->PkColumnText(), QStringLiteral("EMPLOYEE_ID, START_DATE, JOB_ID"));
}

}  // namespace
