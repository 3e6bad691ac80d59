// Small drawings copied from kept pictures: the copy must hold the pixels of the drawing painted
// in place, and a changed drawing must be painted anew.
#include "components/PaintedPicture.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <cmath>

#include <gtest/gtest.h>

using namespace components;

namespace {

// An end mark as a chart draws one: a filled ellipse with an outline, at a tip with a direction.
void PaintMark(QPainter& painter, const QPointF& tip, const QPointF& direction, const QColor& fill) {
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(fill);
  painter.drawEllipse(tip + direction * 4.5, 4.5, 4.5);
}

QRectF MarkBounds(const QPointF& tip) { return QRectF(tip - QPointF(11, 11), QSizeF(22, 22)); }

QImage Blank() {
  QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(240, 240, 200));
  return image;
}

// Pixels whose channels differ by more than one step (blending a picture rounds once more).
int Differing(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      differing +=
          std::abs(p.red() - q.red()) > 1 || std::abs(p.green() - q.green()) > 1 || std::abs(p.blue() - q.blue()) > 1;
    }
  }
  return differing;
}

TEST(PaintedPicture, CopyHoldsThePixelsOfTheDrawingPaintedInPlace) {
  struct TCase {
    QPointF Tip;
    QPointF Direction;
    bool Antialiased;
  };
  const double s = std::sqrt(0.5);
  // Cases with the same tip and key but other hints or another fraction of a pixel must not
  // share a picture.
  const TCase cases[] = {
      {{20, 20}, {1, 0}, false},      {{20, 20}, {1, 0}, true},      {{20.5, 19.25}, {-1, 0}, true},
      {{20.25, 20.5}, {0, 1}, false}, {{30.75, 18.5}, {s, s}, true}, {{30.75, 18.5}, {s, -s}, false},
  };
  TPaintedPicture picture;
  for (const TCase& c : cases) {
    const auto paint = [&](QPainter& painter) { PaintMark(painter, c.Tip, c.Direction, QColor(200, 30, 30)); };
    QImage inPlace = Blank();
    {
      QPainter painter(&inPlace);
      painter.setRenderHint(QPainter::Antialiasing, c.Antialiased);
      paint(painter);
    }
    QImage copied = Blank();
    // Twice: once painting the picture, once from the kept one.
    for (int run = 0; run < 2; ++run) {
      copied = Blank();
      QPainter painter(&copied);
      painter.setRenderHint(QPainter::Antialiasing, c.Antialiased);
      picture.Paint(painter, MarkBounds(c.Tip), QByteArray("mark"), paint);
    }
    EXPECT_EQ(Differing(inPlace, copied), 0) << c.Tip.x() << "," << c.Tip.y() << " aa " << c.Antialiased;
    EXPECT_EQ(copied.pixelColor((c.Tip + c.Direction * 4.5).toPoint()), QColor(200, 30, 30));
  }
}

TEST(PaintedPicture, AnotherKeyPaintsTheDrawingAnew) {
  TPaintedPicture picture;
  const QPointF tip(20, 20), along(1, 0);
  for (const QColor& fill : {QColor(200, 30, 30), QColor(30, 30, 200)}) {
    QImage image = Blank();
    QPainter painter(&image);
    picture.Paint(painter, MarkBounds(tip), fill.name().toUtf8(),
                  [&](QPainter& on) { PaintMark(on, tip, along, fill); });
    painter.end();
    EXPECT_EQ(image.pixelColor((tip + along * 4.5).toPoint()), fill);
  }
}

TEST(PaintedPicture, RecordedPicturesGetTheDrawingItself) {
  // A recorded picture (as a vector file or a printer) holds the drawing's own shapes, with the
  // painter's state untouched afterwards.
  TPaintedPicture picture;
  QPicture recorded;
  QPainter painter(&recorded);
  painter.setPen(QPen(Qt::green, 3));
  int painted = 0;
  picture.Paint(painter, MarkBounds({20, 20}), QByteArray("mark"), [&](QPainter& on) {
    EXPECT_EQ(&on, &painter);
    ++painted;
    PaintMark(on, {20, 20}, {1, 0}, Qt::red);
  });
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
  EXPECT_EQ(painter.pen().width(), 3);
}

}  // namespace
