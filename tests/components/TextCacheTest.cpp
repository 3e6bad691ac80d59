// Kept texts follow a changed text or font and paint what a plain drawText paints.
#include "components/TextCache.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using components::TTextCache;

namespace {

QFont Font(int pixels, bool bold = false) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// The columns of `image` that hold a non-white pixel.
int InkColumns(const QImage& image) {
  int columns = 0;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) {
        ++columns;
        break;
      }
    }
  }
  return columns;
}

}  // namespace

TEST(TextCache, ASlotFollowsItsTextAndFont) {
  TTextCache texts;
  struct Step {
    QString text;
    QFont font;
  };
  // Each step changes the text or the font of the same slot; the size must be that of the new pair.
  const Step steps[] = {{QStringLiteral("ID"), Font(16)},
                        {QStringLiteral("EMPLOYEE_ID"), Font(16)},
                        {QStringLiteral("EMPLOYEE_ID"), Font(24)},
                        {QStringLiteral("EMPLOYEE_ID"), Font(24, true)},
                        {QStringLiteral("<b>x</b>"), Font(16)}};
  for (const Step& step : steps) {
    const QSizeF size = texts.Size(3, step.text, step.font);
    // Plain text: markup is shown as written, never interpreted.
    EXPECT_NEAR(size.width(), QFontMetricsF(step.font).horizontalAdvance(step.text), 1.0) << step.text.toStdString();
    EXPECT_NEAR(size.height(), QFontMetricsF(step.font).height(), 1.0) << step.text.toStdString();
  }
}

TEST(TextCache, PaintsTheTextOfItsLastCallAtTheGivenPlace) {
  TTextCache texts;
  QImage image(300, 40, QImage::Format_RGB32);
  const auto paint = [&](const QString& text) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(Font(16));
    painter.setPen(Qt::black);
    texts.Draw(painter, 0, QPointF(10, 5), text);
  };
  paint(QStringLiteral("A"));
  const int narrow = InkColumns(image);
  paint(QStringLiteral("AAAAAAAA"));
  const int wide = InkColumns(image);
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, 4 * narrow);
  paint(QStringLiteral("A"));
  EXPECT_EQ(InkColumns(image), narrow);
}
