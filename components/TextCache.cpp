#include "components/TextCache.h"

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QTransform>

namespace components {

const QStaticText& TTextCache::Prepared(int slot, const QString& text, const QFont& font) {
  const size_t index = size_t(std::max(slot, 0));
  if (index >= m_slots.size()) m_slots.resize(index + 1);
  TSlot& entry = m_slots[index];
  if (!entry.Prepared || entry.Text.text() != text || entry.Font != font) {
    entry.Text.setTextFormat(Qt::PlainText);
    entry.Text.setText(text);
    entry.Font = font;
    entry.Text.prepare(QTransform(), font);
    entry.Prepared = true;
  }
  return entry.Text;
}

void TTextCache::Draw(QPainter& painter, int slot, const QPointF& topLeft, const QString& text) {
  painter.drawStaticText(topLeft, Prepared(slot, text, painter.font()));
}

void TTextCache::DrawCentred(QPainter& painter, int slot, const QRectF& rect, const QString& text) {
  const QStaticText& prepared = Prepared(slot, text, painter.font());
  const QSizeF size = prepared.size();
  painter.drawStaticText(rect.center() - QPointF(size.width() / 2, size.height() / 2), prepared);
}

QSizeF TTextCache::Size(int slot, const QString& text, const QFont& font) { return Prepared(slot, text, font).size(); }

}  // namespace components
