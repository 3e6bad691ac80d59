#include "editor/ToolIcons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace editor {

namespace {

QPixmap GlyphPixmap(const QString& glyph, const QColor& color) {
  constexpr int kSize = 22;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(glyph.size() > 1 ? 10 : 15);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
  return pixmap;
}

}  // namespace

QIcon GlyphIcon(const QString& glyph, const QColor& color) {
  QIcon icon;
  icon.addPixmap(GlyphPixmap(glyph, color), QIcon::Normal);
  icon.addPixmap(GlyphPixmap(glyph, QColor(0xA0, 0xA0, 0xA0)), QIcon::Disabled);
  return icon;
}

}  // namespace editor
