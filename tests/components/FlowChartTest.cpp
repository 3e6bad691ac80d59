// The flow chart: objects and their link points, connections and their routes, zoom, selection,
// deleting, and painting the drawing onto pictures and pages.
#include "components/FlowChart.h"
#include "components/FlowChartPrint.h"
#include "tests/support/DialogScript.h"

#include <QImage>
#include <cmath>
#include <functional>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace components;

namespace {

// An owner-drawn object of a fixed colour, as a program would subclass it.
class TColouredObject : public TFcObject {
public:
  explicit TColouredObject(QColor colour) { Color = colour; }
};

class FlowChartTest : public ::testing::Test {
protected:
  TFcObject* Add(int left, int top, int width, int height, QColor colour = Qt::white) {
    auto object = std::make_unique<TColouredObject>(colour);
    object->SetBounds(left, top, width, height);
    return chart.AddObject(std::move(object));
  }
  TFcConnection* Connect(TFcObject* source, int sourcePoint, TFcObject* dest, int destPoint) {
    auto connection = std::make_unique<TFcConnection>();
    connection->SetObjectSource(source, sourcePoint);
    connection->SetObjectDest(dest, destPoint);
    return chart.AddConnection(std::move(connection));
  }
  // The painted outline, its bounds and its hit area are those of the route as it stands.
  static void ExpectOutlineOnRoute(const TFcConnection& line) {
    const QList<QPointF> route = line.Route();
    const QPainterPath path = line.Path();
    ASSERT_EQ(path.elementCount(), route.size());
    for (int i = 0; i < route.size(); ++i) {
      EXPECT_EQ(QPointF(path.elementAt(i)), route[i]);
      EXPECT_TRUE(line.boundingRect().contains(route[i]));
      if (i > 0) {
        EXPECT_TRUE(line.shape().contains((route[i - 1] + route[i]) / 2));
      }
    }
  }
  TFlowChart chart;
};

TEST_F(FlowChartTest, LinkPointsFollowTheObject) {
  TFcObject* object = Add(100, 50, 200, 100);
  // Four points on each edge, clockwise from the top edge.
  EXPECT_EQ(object->LinkPoint(0), QPointF(140, 50));
  EXPECT_EQ(object->LinkPoint(4), QPointF(300, 70));
  EXPECT_EQ(object->LinkPoint(15), QPointF(100, 70));
  object->SetBounds(0, 0, 100, 50);
  EXPECT_EQ(object->LinkPoint(4), QPointF(100, 10));
  object->setPos(10, 10);
  EXPECT_EQ(object->LinkPoint(4), QPointF(110, 20));
  // An index outside the sixteen points gives the top-left corner instead of failing.
  EXPECT_EQ(object->LinkPoint(16), QPointF(10, 10));
}

TEST_F(FlowChartTest, ConnectionRoutesThroughItsPointsAndFollowsMovedEnds) {
  TFcObject* a = Add(0, 0, 100, 100);
  TFcObject* b = Add(300, 0, 100, 100);
  TFcConnection* line = Connect(a, 4, b, 12);
  line->AppendPoint(QPointF(150, 20));
  line->InsertPoint(0, QPointF(120, 20));
  EXPECT_EQ(line->Route(), (QList<QPointF>{{100, 20}, {120, 20}, {150, 20}, {300, 80}}));
  ExpectOutlineOnRoute(*line);
  b->setPos(300, 200);
  EXPECT_EQ(line->Route().last(), QPointF(300, 280));
  ExpectOutlineOnRoute(*line);
  line->MovePoint(1, QPointF(200, 200));
  line->RemovePoint(0);
  EXPECT_EQ(line->Route(), (QList<QPointF>{{100, 20}, {200, 200}, {300, 280}}));
  ExpectOutlineOnRoute(*line);
  b->SetBounds(300, 200, 200, 100);
  ExpectOutlineOnRoute(*line);
  // Out-of-range edits change nothing.
  line->RemovePoint(5);
  line->MovePoint(-1, QPointF());
  EXPECT_EQ(line->PointCount(), 1);
}

TEST_F(FlowChartTest, ConnectionIsHiddenWhileAnEndIs) {
  TFcObject* a = Add(0, 0, 100, 100);
  TFcObject* b = Add(300, 0, 100, 100);
  TFcConnection* line = Connect(a, 4, b, 12);
  EXPECT_TRUE(line->isVisible());
  b->setVisible(false);
  EXPECT_FALSE(line->isVisible());
  b->setVisible(true);
  EXPECT_TRUE(line->isVisible());
}

TEST_F(FlowChartTest, DeletingAnObjectDeletesItsConnections) {
  TFcObject* a = Add(0, 0, 100, 100);
  TFcObject* b = Add(300, 0, 100, 100);
  TFcObject* c = Add(600, 0, 100, 100);
  Connect(a, 4, b, 12);
  TFcConnection* kept = Connect(b, 4, c, 12);
  Connect(a, 0, a, 8);  // a self-connection
  chart.DeleteObject(a);
  EXPECT_EQ(chart.Objects().size(), 2);
  ASSERT_EQ(chart.Connections().size(), 1);
  EXPECT_EQ(chart.Connections().first(), kept);
  EXPECT_EQ(b->Connections(), QList<TFcConnection*>{kept});
  chart.Clear();
  EXPECT_TRUE(chart.Objects().isEmpty());
  EXPECT_TRUE(chart.Connections().isEmpty());
}

TEST_F(FlowChartTest, ZoomScalesTheViewAndFindsItemsUnderPoints) {
  chart.resize(800, 600);
  TFcObject* a = Add(100, 100, 100, 100);
  TFcObject* b = Add(400, 100, 100, 100);
  TFcConnection* line = Connect(a, 4, b, 12);  // (200, 120) to (400, 180)
  chart.SetZoom(50);
  EXPECT_EQ(chart.Zoom(), 50);
  const QPoint inA = chart.mapFromScene(QPointF(150, 150));
  EXPECT_EQ(inA, QPoint(75, 75));
  EXPECT_EQ(chart.ObjectAt(inA), a);
  EXPECT_EQ(chart.ObjectAt(chart.mapFromScene(QPointF(300, 400))), nullptr);
  EXPECT_EQ(chart.ConnectionAt(chart.mapFromScene(QPointF(300, 150))), line);
  chart.SetZoom(0);
  EXPECT_EQ(chart.Zoom(), 1);
}

TEST_F(FlowChartTest, SelectionReportsTheSelectedItem) {
  TFcObject* a = Add(0, 0, 100, 100);
  TFcObject* b = Add(300, 0, 100, 100);
  QList<QGraphicsItem*> seen;
  chart.OnSelected = [&seen](QGraphicsItem* item) { seen.append(item); };
  chart.Select(a);
  chart.Select(b);
  EXPECT_EQ(chart.SelectedItems().size(), 2);
  chart.ClearSelection();
  // Each change reports one selected item, and null once nothing is selected.
  ASSERT_EQ(seen.size(), 3);
  EXPECT_EQ(seen[0], a);
  EXPECT_TRUE(seen[1] == a || seen[1] == b);
  EXPECT_EQ(seen[2], nullptr);
  chart.MultiSelect = false;
  chart.Select(a);
  chart.Select(b);
  EXPECT_EQ(chart.SelectedItems(), QList<QGraphicsItem*>{b});
}

TEST_F(FlowChartTest, OwnerDrawingPaintsObjectsInChartUnits) {
  Add(10, 10, 40, 20, Qt::white);
  Add(100, 10, 40, 20, Qt::white);
  QList<QRectF> rects;
  chart.OnDrawObject = [&rects](TFcObject& object, QPainter& painter, const QRectF& rect) {
    rects.append(rect);
    painter.fillRect(rect, object.Left() < 50 ? Qt::red : Qt::blue);
  };
  QImage image(300, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    chart.Render(painter, QRectF(0, 0, 300, 100), QRectF(0, 0, 150, 50));  // twice the size
  }
  EXPECT_EQ(rects, (QList<QRectF>{{0, 0, 40, 20}, {0, 0, 40, 20}}));
  EXPECT_EQ(image.pixelColor(50, 40), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(250, 40), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(150, 90), QColor(Qt::white));
}

TEST_F(FlowChartTest, ObjectsPaintedOnceAtZoomUpTo100UntilTheyChange) {
  TFcObject* object = Add(10, 10, 40, 20);
  QColor colour = Qt::red;
  int paints = 0;
  chart.OnDrawObject = [&](TFcObject&, QPainter& painter, const QRectF& rect) {
    ++paints;
    painter.fillRect(rect, colour);
  };
  // Renders chart units (0, 0, 150, 50) at `scale` and returns the colour at chart point (30, 20).
  const auto render = [&](double scale) {
    QImage image(int(150 * scale), int(50 * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    chart.Render(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), QRectF(0, 0, 150, 50));
    painter.end();
    return image.pixelColor(int(30 * scale), int(20 * scale));
  };
  struct TStep {
    const char* What;
    std::function<void()> Change;
    double Scale;
    QColor Expected;
    int PaintsAfter;
  };
  const TStep steps[] = {
      {"first paint", [] {}, 1.0, Qt::red, 1},
      {"unchanged: kept picture", [] {}, 1.0, Qt::red, 1},
      {"owner's change without a repaint request", [&] { colour = Qt::green; }, 1.0, Qt::red, 1},
      {"repaint requested", [&] { object->Repaint(); }, 1.0, Qt::green, 2},
      {"moved only", [&] { object->SetBounds(12, 10, 40, 20); }, 1.0, Qt::green, 3},
      {"half size", [] {}, 0.5, Qt::green, 4},
      {"half size again", [] {}, 0.5, Qt::green, 4},
      {"new colour",
       [&] {
         object->SetColor(Qt::blue);
         colour = Qt::blue;
       },
       0.5, Qt::blue, 5},
      {"enlarged views paint anew", [] {}, 2.0, Qt::blue, 6},
      {"and again", [] {}, 2.0, Qt::blue, 7},
      {"new background",
       [&] {
         colour = Qt::yellow;
         chart.SetBackgroundColor(Qt::white);
       },
       1.0, Qt::yellow, 8},
  };
  for (const TStep& step : steps) {
    step.Change();
    EXPECT_EQ(render(step.Scale), step.Expected) << step.What;
    EXPECT_EQ(paints, step.PaintsAfter) << step.What;
  }
}

TEST_F(FlowChartTest, DrawingRenderedInTilesIsTheDrawingRenderedWhole) {
  // A line with marks at both ends and a caption, cut by tile edges through the marks and the
  // caption: each tile must paint its share of them. (A solid line: Qt restarts a dash pattern's
  // phase at a tile's edge.)
  TFcObject* a = Add(10, 10, 60, 40);
  TFcObject* b = Add(250, 120, 60, 40);
  TFcConnection* line = Connect(a, 5, b, 13);
  line->ArrowSource.ArrowType = TFcArrowType::Ellipse;
  line->ArrowDest.ArrowType = TFcArrowType::Arrow;
  line->SetText(QStringLiteral("FK_EMP_DEPT"));
  const QList<QPointF> route = line->Route();
  const QPointF caption = (route.first() + route.last()) / 2;  // over the middle of the line
  const QSize size(330, 180);
  const auto render = [&](const QRect& tile) {
    QImage image(tile.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    chart.Render(painter, QRectF(QPointF(0, 0), QSizeF(tile.size())), QRectF(tile));
    return image;
  };
  const QImage whole = render(QRect(QPoint(0, 0), size));
  const QList<int> xs = {0, int(route.first().x()) + 2, int(caption.x()), int(route.last().x()) - 3, size.width()};
  const QList<int> ys = {0, int(route.first().y()) - 1, int(caption.y()) - 5, int(route.last().y()) + 2, size.height()};
  QImage tiled(size, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&tiled);
    for (int i = 0; i + 1 < xs.size(); ++i) {
      for (int j = 0; j + 1 < ys.size(); ++j) {
        const QRect tile(QPoint(xs[i], ys[j]), QPoint(xs[i + 1] - 1, ys[j + 1] - 1));
        painter.drawImage(tile.topLeft(), render(tile));
      }
    }
  }
  int differing = 0;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) differing += whole.pixel(x, y) != tiled.pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  // The marks and the caption are there at all (the comparison alone would pass on an empty line).
  const auto inside = [](QPointF tip, QPointF towards) {
    const QPointF d = towards - tip;
    return (tip + d * (5.0 / std::hypot(d.x(), d.y()))).toPoint();
  };
  EXPECT_EQ(whole.pixelColor(inside(route.last(), route.first())), QColor(Qt::black));
  EXPECT_EQ(whole.pixelColor(inside(route.first(), route.last())), QColor(Qt::black));
}

TEST_F(FlowChartTest, LinesMeetTheirObjectsOnScreenAtEveryZoom) {
  // The chart sits inside a window, away from its corner, as in a program's main form; the
  // screen must show each line's ends on the edges of the objects it joins.
  QWidget window;
  window.resize(520, 330);
  auto* shown = new TFlowChart(&window);
  shown->setGeometry(30, 50, 480, 270);
  shown->OnDrawObject = [](TFcObject& object, QPainter& painter, const QRectF& rect) {
    painter.fillRect(rect, object.Color);
  };
  const auto add = [&](int left, int top, QColor colour) {
    auto object = std::make_unique<TColouredObject>(colour);
    object->SetBounds(left, top, 100, 80);
    return shown->AddObject(std::move(object));
  };
  TFcObject* a = add(20, 20, Qt::red);
  TFcObject* b = add(300, 130, Qt::blue);
  auto connection = std::make_unique<TFcConnection>();
  connection->SetObjectSource(a, 4);
  connection->SetObjectDest(b, 12);
  TFcConnection* line = shown->AddConnection(std::move(connection));
  window.show();
  for (const int zoom : {100, 80, 50, 35}) {
    SCOPED_TRACE(zoom);
    shown->SetZoom(zoom);
    const QImage screen = window.grab().toImage();
    // The window's pixel that shows chart point `p`.
    const auto at = [&](QPointF p) { return shown->viewport()->mapTo(&window, shown->mapFromScene(p)); };
    // The darkest grey of the pixels around the one that shows `p` (a thin black line lies
    // across pixels, fainter at small zooms; the coloured objects do not count).
    const auto darkest = [&](QPointF p) {
      int lightness = 255;
      const QPoint centre = at(p);
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          const QColor pixel = screen.pixelColor(centre + QPoint(dx, dy));
          if (pixel.hslSaturation() < 40) lightness = std::min(lightness, pixel.lightness());
        }
      }
      return lightness;
    };
    const QList<QPointF> route = line->Route();
    const QPointF along = (route.last() - route.first()) /
                          std::hypot(route.last().x() - route.first().x(), route.last().y() - route.first().y());
    // Just inside each object at the line's end: the object; just past the end, on the line: the line.
    EXPECT_EQ(screen.pixelColor(at(route.first() - QPointF(3, 0) * 100 / zoom)), QColor(Qt::red));
    EXPECT_EQ(screen.pixelColor(at(route.last() + QPointF(3, 0) * 100 / zoom)), QColor(Qt::blue));
    for (const QPointF& end : {route.first() + along * 4 * 100 / zoom, route.last() - along * 4 * 100 / zoom})
      EXPECT_LT(darkest(end), 220) << end.x() << ',' << end.y();
    // Beside the object's edge, away from the line: the background.
    EXPECT_EQ(screen.pixelColor(at(a->LinkPoint(6) + QPointF(3, 0) * 100 / zoom)), QColor(Qt::white));
  }
}

TEST_F(FlowChartTest, DrawingRectCoversVisibleItemsOnly) {
  Add(10, 20, 100, 50);
  TFcObject* hidden = Add(1000, 1000, 100, 50);
  hidden->setVisible(false);
  const QRectF drawing = chart.DrawingRect();
  EXPECT_LE(drawing.left(), 10);
  EXPECT_LE(drawing.top(), 20);
  EXPECT_GE(drawing.right(), 110);
  EXPECT_LT(drawing.right(), 200);
}

TEST_F(FlowChartTest, PrintsTheDrawingOnOnePageThroughThePreview) {
  TFcReportLink link;
  link.ReportTitle = QStringLiteral("HR [1/2/2026]");
  QTemporaryDir folder;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder.filePath(QStringLiteral("empty.pdf")));
  EXPECT_EQ(link.Print(chart, printer), 0);
  Add(0, 0, 3000, 2000, Qt::yellow);
  printer.setOutputFileName(folder.filePath(QStringLiteral("chart.pdf")));
  EXPECT_EQ(link.Print(chart, printer), 1);
  EXPECT_GT(QFileInfo(folder.filePath(QStringLiteral("chart.pdf"))).size(), 0);

  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Print Preview"), [&](QDialog& dialog) {
    auto& preview = static_cast<QPrintPreviewDialog&>(dialog);
    QPrinter target(QPrinter::HighResolution);
    target.setOutputFormat(QPrinter::PdfFormat);
    target.setOutputFileName(folder.filePath(QStringLiteral("preview.pdf")));
    emit preview.paintRequested(&target);
    return int(QDialog::Rejected);
  });
  link.Preview(chart, nullptr);
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_GT(QFileInfo(folder.filePath(QStringLiteral("preview.pdf"))).size(), 0);
}

// Everything a selected object paints, its frame and corner handles included, lies within the
// area it reports for repainting, at every zoom: otherwise a dragged shape leaves bits of its
// selection behind on the screen.
TEST_F(FlowChartTest, SelectedObjectPaintsOnlyWithinItsBoundsAtAnyZoom) {
  chart.HideSelection = false;
  TFcObject* object = Add(0, 0, 120, 80);
  chart.Select(object);
  ASSERT_TRUE(object->isSelected());
  for (const int zoom : {10, 25, 40, 75, 100, 200}) {
    chart.SetZoom(zoom);
    const double scale = zoom / 100.0;
    const QRectF bounds = object->boundingRect();
    // A picture with room around the object: the bounds on it, scaled as the view shows them.
    const QRectF shown(QPointF(40, 40), bounds.size() * scale);
    QImage picture((shown.size() + QSizeF(80, 80)).toSize(), QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    {
      QPainter painter(&picture);
      painter.translate(shown.topLeft());
      painter.scale(scale, scale);
      painter.translate(-bounds.topLeft());
      object->paint(&painter, nullptr, nullptr);
    }
    int outside = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        if (picture.pixel(x, y) != QColor(Qt::magenta).rgb() && !shown.adjusted(-1, -1, 1, 1).contains(x, y)) ++outside;
      }
    }
    EXPECT_EQ(outside, 0) << "zoom " << zoom;
  }
}

}  // namespace
