#pragma once
// A small drawing painted once into a picture and copied from there on every repaint, where the
// copy looks as the drawing painted anew: on screens and images at zoom 100 or below. Printers,
// vector files and enlarged views get the drawing itself.
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <functional>

namespace components {

// True when the painter puts pixels one to one onto a screen, an image or a pixmap.
bool PaintsPixelsOneToOne(const QPainter& painter);

class TPaintedPicture {
public:
  // Paints what `paint` draws inside `bounds` (the painter's coordinates). `key` names the
  // drawing: the kept picture serves while the key, the painter's render hints and the position
  // of `bounds` within a device pixel stay the same.
  void Paint(QPainter& painter, const QRectF& bounds, const QByteArray& key,
             const std::function<void(QPainter&)>& paint);

private:
  QImage m_picture;
  QByteArray m_key;
  QPointF m_fraction;
  QPainter::RenderHints m_hints;
};

}  // namespace components
