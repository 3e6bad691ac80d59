#pragma once
// Texts a drawing paints on every repaint. Each slot keeps its text laid out for the font it was
// last painted with, so that a repaint draws glyphs without shaping the text again; a slot whose
// text or font changed is laid out anew.
#include <QFont>
#include <QSizeF>
#include <QStaticText>
#include <vector>

class QPainter;
class QPointF;
class QRectF;
class QString;

namespace components {

class TTextCache {
public:
  // Paints `text` in plain text with the painter's font and pen, its top-left corner at `topLeft`.
  void Draw(QPainter& painter, int slot, const QPointF& topLeft, const QString& text);
  // Paints `text` centred in `rect`.
  void DrawCentred(QPainter& painter, int slot, const QRectF& rect, const QString& text);
  // The size `text` takes in `font`.
  QSizeF Size(int slot, const QString& text, const QFont& font);

private:
  struct TSlot {
    QStaticText Text;
    QFont Font;
    bool Prepared = false;
  };
  const QStaticText& Prepared(int slot, const QString& text, const QFont& font);
  std::vector<TSlot> m_slots;
};

}  // namespace components
