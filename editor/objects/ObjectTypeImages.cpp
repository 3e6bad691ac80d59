/*
 * Draws each icon at run time as a white letter on a rounded coloured square, so no image
 * resources are needed.
 */
#include "editor/objects/ObjectTypeImages.h"

#include <QPainter>
#include <QPixmap>

namespace editor {

QIcon ObjectTypeImage(int index) {
  // The rows follow the order of TObjectTypeImage, because the index picks the row directly.
  static constexpr struct {
    char letter;
    QRgb colour;
  } kImages[oiImageCount] = {
      {'T', 0x2e7d32}, {'V', 0x00838f}, {'P', 0x6a1b9a}, {'F', 0xad1457}, {'K', 0x4e342e}, {'A', 0x1565c0},
      {'9', 0xef6c00}, {'D', 0x558b2f}, {'L', 0x5d4037}, {'R', 0x455a64}, {'R', 0x263238}, {'M', 0x757575},
  };
  if (index < 0 || index >= oiImageCount) return {};
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // QColor ignores the alpha bits of a QRgb, so these six-digit values paint opaque.
  painter.setBrush(QColor(kImages[index].colour));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QLatin1Char(kImages[index].letter)));
  return QIcon(pixmap);
}

}  // namespace editor
