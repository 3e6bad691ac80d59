// Relation lines: their look, their routing over link points, captions, the first placement and
// the move before printing.
#include "erdiagram/model/ER.h"

#include <gtest/gtest.h>

using namespace erdiagram;

namespace {

// Mind the order: the child comes before the parent. Missing tables are made on the way, so the
// tests only have to set their shapes.
TErRelation* Fk(TErDiagram& d, const QString& name, const QString& child, const QString& parent,
                TErRelationFlags flags = {}) {
  return d.AddRelation(name, QStringLiteral("PK"), flags, child, QStringLiteral("HR"), parent, QStringLiteral("HR"));
}

TErTable* Table(const TErDiagram& d, const QString& name) { return d.FindTable(QStringLiteral("HR"), name); }

// Points 0 to 7 run down the right side and 8 to 15 down the left. The height is divided by 9, so
// the rows keep clear of both corners: point 14 is the seventh row on the left. The right side is
// at left + width, 450 here, and not at QRect::right(), which is one less.
TEST(ErLinkPoints, EightRowsDownEachSide) {
  const QRect rect(100, 200, 350, 90);  // step 10
  EXPECT_EQ(ErLinkPoint(rect, 0), QPoint(450, 210));
  EXPECT_EQ(ErLinkPoint(rect, 7), QPoint(450, 280));
  EXPECT_EQ(ErLinkPoint(rect, 8), QPoint(100, 210));
  EXPECT_EQ(ErLinkPoint(rect, 15), QPoint(100, 280));
  // The step is rounded: 100 ÷ 9 = 11.1 gives 11.
  EXPECT_EQ(ErLinkPoint(QRect(0, 0, 10, 100), 14), QPoint(0, 77));
}

// The rows fix which property wins: a disabled relation is silver even if it cascades, and a
// cascading one is red only while enabled. With ColoredRelations off, the last row stays black and
// solid although it is disabled, cascading and not identifying.
TEST(ErRelationLine, ColourAndStyleFollowTheRelation) {
  struct Case {
    bool enabled, cascade, identifying, coloured;
    TWinColor colour;
    bool dashed;
  };
  const Case cases[] = {{true, false, true, true, clBlack, false},
                        {true, true, true, true, clRed, false},
                        {false, true, true, true, clSilver, false},
                        {true, false, false, true, clBlack, true},
                        {false, true, false, false, clBlack, false}};
  for (const Case& c : cases) {
    TErDiagram d;
    d.ColoredRelations = c.coloured;
    TErRelationFlags flags;
    flags.Enabled = c.enabled;
    flags.Cascade = c.cascade;
    TErRelation* r = Fk(d, QStringLiteral("C_P"), QStringLiteral("C"), QStringLiteral("P"), flags);
    // Set by hand, since AddRelation makes relations identifying and no layout runs here to
    // recompute it.
    r->Identifying = c.identifying;
    Table(d, QStringLiteral("C"))->Shape = {500, 60, 100, 100};
    Table(d, QStringLiteral("P"))->Shape = {0, 30, 100, 100};
    // The child is passed first and is the source end of the line; the parent is the destination.
    CreateRelationLine(*r->Child, *r->Parent, *r);
    ASSERT_TRUE(r->Line);
    EXPECT_EQ(r->Line->PenColor, c.colour) << c.enabled << c.cascade;
    EXPECT_EQ(r->Line->Dashed, c.dashed);
    EXPECT_EQ(r->Line->SourcePoint, 14);
    EXPECT_EQ(r->Line->DestPoint, 6);
    EXPECT_EQ(r->Line->Text, QStringLiteral("C_P"));
    EXPECT_FALSE(r->Line->Curved);
    // An unrouted line has provisional ends: the child's Left + 20 and the parent's Left - 10,
    // each at the Top of its shape.
    EXPECT_EQ(r->Line->Points, (QList<QPoint>{{520, 60}, {-10, 30}}));
  }
}

// All shapes are 90 high, so the link points are 10 apart and the expected positions can be worked
// out by hand.
TEST(ErRelationLine, TidyUpSpreadsLinesOverLinkPointsWithShortStubs) {
  TErDiagram d;
  for (int i = 0; i < 5; ++i) Fk(d, QStringLiteral("FK%1").arg(i), QStringLiteral("C%1").arg(i), QStringLiteral("P"));
  TErRelation* self = Fk(d, QStringLiteral("SELF"), QStringLiteral("S"), QStringLiteral("S"));
  Table(d, QStringLiteral("S"))->Shape = {1000, 0, 100, 90};
  TErTable* parent = Table(d, QStringLiteral("P"));
  parent->Shape = {0, 0, 100, 90};
  // The tops run against the order of the relations, C4 at 0 down to C0 at 800, so the result
  // shows that sorting by position decides and not the order of adding.
  for (int i = 0; i < 5; ++i) Table(d, QStringLiteral("C%1").arg(4 - i))->Shape = {400, i * 200, 100, 90};
  Table(d, QStringLiteral("C2"))->Shape.Visible = false;
  // No line exists yet at this point. These calls must have produced them before the lambda below
  // dereferences one.
  for (int i = 0; i < d.Count(); ++i) d.Tables(i)->ConnectVisible();
  d.TidyUpAll();
  // Children by their Top: C4, C3, (C2 hidden, skipped), C1, C0.
  const auto line = [&](const char* name) -> const TErLine& {
    for (TErRelation* r : d.Relations())
      if (r->FkName == QLatin1String(name)) return *r->Line;
    // The lambda returns a reference, so an unknown name has nothing to give back and ends the
    // test instead.
    throw std::runtime_error(name);
  };
  // The four visible children take the consecutive points 5 to 8; the hidden C2 leaves no gap.
  EXPECT_EQ(line("FK4").DestPoint, 5);
  EXPECT_EQ(line("FK3").DestPoint, 6);
  EXPECT_EQ(line("FK1").DestPoint, 7);
  EXPECT_EQ(line("FK0").DestPoint, 8);
  // The stub at the parent ends 50 beyond its right side: 0 + 100 + 50.
  EXPECT_EQ(line("FK4").Points.last(), QPoint(150, parent->LinkPoint(5).y()));
  EXPECT_EQ(line("FK4").SourcePoint, 15);
  // Point 15 is the eighth row on the left side, so y is 8 × 10 = 80, and the stub reaches 50 to
  // the left of 400.
  EXPECT_EQ(line("FK4").Points.first(), QPoint(350, 80));
  ASSERT_TRUE(self->Line);
  EXPECT_TRUE(self->Line->Curved);
  EXPECT_EQ(self->Line->SourcePoint, 11);
  EXPECT_EQ(self->Line->DestPoint, 9);
  // The loop of a self-reference has both bends in one spot: at the table's Left and 50 below its
  // bottom, 0 + 90 + 50 = 140.
  EXPECT_EQ(self->Line->Points.first(), QPoint(1000, 140));
  EXPECT_EQ(self->Line->Points.last(), QPoint(1000, 140));
}

// The arguments are the font size and the zoom in percent. A hidden caption is a single space, not
// an empty text.
TEST(ErRelationLine, CaptionsHideWhenTooSmallOrSwitchedOff) {
  TErDiagram d;
  TErRelation* r = Fk(d, QStringLiteral("C_P"), QStringLiteral("C"), QStringLiteral("P"));
  CreateRelationLine(*r->Child, *r->Parent, *r);
  d.UpdateLineCaptions(8, 24);  // 1.9 points
  EXPECT_EQ(r->Line->Text, QStringLiteral(" "));
  // 8 points at 25 percent are exactly 2, which is just large enough. The name comes back, so
  // hiding a caption does not lose it.
  d.UpdateLineCaptions(8, 25);
  EXPECT_EQ(r->Line->Text, QStringLiteral("C_P"));
  d.ShowFkNames = false;
  // At full size the caption would be readable, so only the switch can hide it here.
  d.UpdateLineCaptions(8, 100);
  EXPECT_EQ(r->Line->Text, QStringLiteral(" "));
}

TEST(ErPlacement, FirstPlacementPutsChildrenRightOfTheirParentAndDrawsEveryLine) {
  TErDiagram d;
  d.HorizontalSpace = 300;
  d.VerticalSpace = 100;
  Fk(d, QStringLiteral("C_P"), QStringLiteral("C"), QStringLiteral("P"));
  d.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("LONE1"));
  d.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("LONE2"));
  // Gives the parent a known width, because the place of the child depends on it.
  Table(d, QStringLiteral("P"))->Shape.Width = 120;
  d.InitialPlacement();
  EXPECT_EQ(Table(d, QStringLiteral("P"))->Shape.Rect().topLeft(), QPoint(250, 0));
  // The child's line was made where its parent put it; then the child, which has no children of
  // its own, went down the left edge as the first such table.
  TErRelation* r = d.Relations().first();
  ASSERT_TRUE(r->Line);
  // The child first stood at 250 + 300 + 120 = 670, and a new line begins 20 to the right of that.
  // The line keeps this point although the child moves afterwards, so it is out of date until it
  // is routed again.
  EXPECT_EQ(r->Line->Points.first(), QPoint(250 + 300 + 120 + 20, 0));
  EXPECT_EQ(Table(d, QStringLiteral("C"))->Shape.Rect().topLeft(), QPoint(0, 0));
  // Tables without children go down the left edge in steps of VerticalSpace, here 100.
  EXPECT_EQ(Table(d, QStringLiteral("LONE1"))->Shape.Rect().topLeft(), QPoint(0, 100));
  EXPECT_EQ(Table(d, QStringLiteral("LONE2"))->Shape.Rect().topLeft(), QPoint(0, 200));
  for (TErRelation* r : d.Relations()) EXPECT_TRUE(r->Line) << r->FkName.toStdString();
}

// The smallest visible Left and Top, 100 and 200, are brought to 5, so everything visible moves by
// (-95, -195).
TEST(ErPlacement, NormalizeForPrintMovesShapesAndBendPointsTogether) {
  TErDiagram d;
  TErRelation* r = Fk(d, QStringLiteral("C_P"), QStringLiteral("C"), QStringLiteral("P"));
  Table(d, QStringLiteral("P"))->Shape = {100, 300, 100, 100};
  Table(d, QStringLiteral("C"))->Shape = {500, 200, 100, 100};
  TErTable* hidden = d.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("H"));
  // If this hidden shape counted, the smallest values would be 0 and the shift would be different.
  // It is not moved either.
  hidden->Shape = {0, 0, 10, 10};
  hidden->Shape.Visible = false;
  CreateRelationLine(*r->Child, *r->Parent, *r);
  // The shift is taken from the extent, so the extent has to be computed first.
  d.ComputeExtent();
  d.NormalizeForPrint();
  EXPECT_EQ(Table(d, QStringLiteral("P"))->Shape.Rect().topLeft(), QPoint(5, 105));
  EXPECT_EQ(Table(d, QStringLiteral("C"))->Shape.Rect().topLeft(), QPoint(405, 5));
  EXPECT_EQ(hidden->Shape.Rect().topLeft(), QPoint(0, 0));
  // The line began at (520, 200) and moved by the same amount as the shapes, so it still fits the
  // child.
  EXPECT_EQ(r->Line->Points.first(), QPoint(425, 5));
  d.ComputeExtent();
  EXPECT_EQ(QPoint(d.ExtentLeft, d.ExtentTop), QPoint(5, 5));
}

}  // namespace
