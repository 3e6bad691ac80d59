// Table shapes and relation lines: the painting of a table, the hints, and the items made from
// the model.
#include "components/FlowChart.h"
#include "erdiagram/canvas/DSClasses.h"
#include "erdiagram/canvas/ErChart.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

using namespace erdiagram;

namespace {

TErRelation* AddFk(TErDiagram& d, const QString& name, const QString& child, const QString& parent,
                   TErRelationFlags flags = {}) {
  return d.AddRelation(name, QStringLiteral("PK"), flags, child, QStringLiteral("HR"), parent, QStringLiteral("HR"));
}

// The number of separate bands of dark pixels in the text column of a painted table.
int TextBands(const QImage& image, int fromY, int toY) {
  int bands = 0;
  bool inBand = false;
  for (int y = fromY; y < toY; ++y) {
    bool dark = false;
    for (int x = 45; x < 330 && !dark; ++x) dark = qGray(image.pixel(x, y)) < 128;
    if (dark && !inBand) ++bands;
    inBand = dark;
  }
  return bands;
}

TEST(PaintTableShape, ShowsTheRowsThatFitAndOnlyKeysWhenKeyOnly) {
  QFont title(QStringLiteral("Arial"));
  title.setPixelSize(21);
  title.setBold(true);
  const int y0 = int(QFontMetricsF(title).height()) + 2;
  QFont rows(QStringLiteral("Arial"));
  rows.setPixelSize(16);
  const double r = QFontMetricsF(rows).height();
  struct Case {
    bool pkOnly;
    int pkCount;
    int fitRows;
    int bands;
  };
  const Case cases[] = {{true, 1, 3, 1}, {true, 0, 3, 3}, {false, 0, 3, 3}, {false, 0, 2, 2}};
  for (const Case& c : cases) {
    TErDiagram d;
    d.ShowBitmap = false;
    TErTable* t = d.FindOrAddTable(QStringLiteral("HR"), QStringLiteral("T"));
    for (const char* name : {"ABC", "DEF", "HIK"}) t->AddColumn(QLatin1String(name), 0, true);
    t->PkCount = c.pkCount;
    t->PkOnly = c.pkOnly;
    const int height = int(r * c.fitRows + y0 + 6) + 2;
    QImage image(350, height + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      PaintTableShape(*t, painter, QRectF(0, 0, 350, height), 100, Qt::white);
    }
    EXPECT_EQ(TextBands(image, y0 + 3, height - 3), c.bands) << c.pkOnly << " " << c.pkCount << " " << c.fitRows;
  }
}

// Paints data-type picture `index` at 100 % onto an image, or through a recorded picture as a
// printer or vector file would get it, and returns the image.
QImage TypePicture(int index, bool recorded) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!recorded) {
    PaintDataTypePicture(painter, QRectF(3, 3, 14, 14), index);
    return image;
  }
  QPicture picture;
  QPainter recorder(&picture);
  recorder.setRenderHint(QPainter::Antialiasing);
  PaintDataTypePicture(recorder, QRectF(3, 3, 14, 14), index);
  recorder.end();
  painter.drawPicture(0, 0, picture);
  return image;
}

// The darkest pixel's colour: the picture's frame and letter.
QRgb Ink(const QImage& image) {
  QRgb ink = qRgb(255, 255, 255);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < qGray(ink)) ink = image.pixel(x, y);
  return ink;
}

TEST(PaintDataTypePicture, EachTypeKeepsItsOwnPictureWhenPaintedAgain) {
  // Text in blue, numbers in green, dates in orange, painted twice each: the second time comes from
  // what the first kept, and must still be the type's own picture, as a printer would get it.
  const QColor colours[] = {QColor(40, 90, 200), QColor(30, 140, 60), QColor(200, 120, 20)};
  for (int index = 0; index < 3; ++index) {
    const QImage first = TypePicture(index, false);
    const QImage again = TypePicture(index, false);
    EXPECT_EQ(first, again) << index;
    const QColor ink = QColor::fromRgb(Ink(again));
    const QColor printed = QColor::fromRgb(Ink(TypePicture(index, true)));
    for (const QColor& seen : {ink, printed}) {
      EXPECT_NEAR(seen.hueF(), colours[index].hueF(), 0.05) << index;
    }
  }
  // An unknown type paints nothing.
  EXPECT_EQ(Ink(TypePicture(7, false)), qRgb(255, 255, 255));
}

TEST(ScaleByZoom, KeepsScreenSizesAtAnyZoom) {
  EXPECT_EQ(ScaleByZoom(5, 100), 5);
  EXPECT_EQ(ScaleByZoom(5, 50), 10);
  EXPECT_EQ(ScaleByZoom(2, 300), 1);
  EXPECT_EQ(ScaleByZoom(1, 0), INT_MAX);
}

TEST(Hints, TableHintListsKeysThenForeignKeys) {
  TErDiagram d;
  AddFk(d, QStringLiteral("JHIST_EMP_FK"), QStringLiteral("JOB_HISTORY"), QStringLiteral("EMPLOYEES"));
  AddFk(d, QStringLiteral("JHIST_JOB_FK"), QStringLiteral("JOB_HISTORY"), QStringLiteral("JOBS"));
  TErTable* t = d.FindTable(QStringLiteral("HR"), QStringLiteral("JOB_HISTORY"));
  t->AddColumn(QStringLiteral("EMPLOYEE_ID"), 1, false);
  t->AddColumn(QStringLiteral("START_DATE"), 2, false);
  t->PkCount = 2;
  const THintText hint = TableHint(*t);
  EXPECT_EQ(hint.Caption, QStringLiteral("JOB_HISTORY"));
  EXPECT_EQ(hint.Text, QStringLiteral("# EMPLOYEE_ID\r\n# START_DATE\r\n\r\nJHIST_EMP_FK\r\nJHIST_JOB_FK"));
  const THintText lone = TableHint(*d.FindTable(QStringLiteral("HR"), QStringLiteral("JOBS")));
  EXPECT_EQ(lone.Text, QString());
}

TEST(Hints, RelationHintShowsBothKeysAndTheRules) {
  TErDiagram d;
  TErRelationFlags flags;
  flags.Mandatory = true;
  flags.Cascade = true;
  flags.Enabled = false;
  TErRelation* r =
      AddFk(d, QStringLiteral("EMP_DEPT_FK"), QStringLiteral("EMPLOYEES"), QStringLiteral("DEPARTMENTS"), flags);
  r->Parent->AddColumn(QStringLiteral("DEPARTMENT_ID"), 1, false);
  r->Parent->PkCount = 1;
  r->FkColumns = QStringList{QStringLiteral("A"), QStringLiteral("B")};
  THintText hint = RelationHint(*r);
  EXPECT_EQ(hint.Caption, QStringLiteral("EMP_DEPT_FK"));
  EXPECT_EQ(hint.Text,
            QStringLiteral(
                "DEPARTMENTS( DEPARTMENT_ID)  <--  EMPLOYEES( A,B)\r\nmandatory\r\non delete cascade\r\ndisabled"));
  r->Mandatory = r->Cascade = false;
  r->Enabled = true;
  EXPECT_EQ(RelationHint(*r).Text, QStringLiteral("DEPARTMENTS( DEPARTMENT_ID)  <--  EMPLOYEES( A,B)"));
}

TEST(ErChart, ItemsFollowTheModelAndDraggingWritesBack) {
  TErDiagram d;
  components::TFlowChart chart;
  TErChart er(chart, d);
  TErRelationFlags optional;
  TErRelation* r = AddFk(d, QStringLiteral("C_P"), QStringLiteral("C"), QStringLiteral("P"), optional);
  TErTable* parent = r->Parent;
  TErTable* child = r->Child;
  parent->Shape = {0, 0, 100, 90, 0x0099FF99, true};
  child->Shape = {400, 0, 100, 90};
  CreateRelationLine(*child, *parent, *r);
  er.Sync();
  ASSERT_EQ(chart.Objects().size(), 2);
  ASSERT_EQ(chart.Connections().size(), 1);
  TERDiagramBlock* block = er.Block(parent);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->DisplayRect(), QRect(0, 0, 100, 90));
  EXPECT_EQ(block->GetColor(), 0x0099FF99u);
  TERDiagramLine* line = er.LineOf(r);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->ObjectSource(), er.Block(child));
  EXPECT_EQ(line->Route().first(), QPointF(400, 70));
  EXPECT_EQ(line->Route().last(), QPointF(100, 70));
  EXPECT_EQ(line->ArrowSource.ArrowType, components::TFcArrowType::Ellipse);
  EXPECT_EQ(line->ArrowDest.ArrowType, components::TFcArrowType::Rectangle);  // optional
  // A drag reports the new place, which the model takes.
  block->setPos(30, 40);
  chart.OnObjectMoved(*block);
  EXPECT_EQ(parent->Shape.Rect().topLeft(), QPoint(30, 40));
  EXPECT_EQ(line->Route().last(), QPointF(130, 110));
  // A relation whose line is reset loses its item; a cleared model loses every item.
  r->Line.reset();
  er.Sync();
  EXPECT_TRUE(chart.Connections().isEmpty());
  er.ClearChart();
  d.Clear();
  er.Sync();
  EXPECT_TRUE(chart.Objects().isEmpty());
}

}  // namespace
