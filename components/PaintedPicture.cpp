#include "components/PaintedPicture.h"

#include <QPaintDevice>
#include <cmath>

namespace components {

bool PaintsPixelsOneToOne(const QPainter& painter) {
  const int type = painter.device() ? painter.device()->devType() : 0;
  const bool raster = type == QInternal::Image || type == QInternal::Widget || type == QInternal::Pixmap;
  return raster && painter.deviceTransform().type() <= QTransform::TxTranslate;
}

void TPaintedPicture::Paint(QPainter& painter, const QRectF& bounds, const QByteArray& key,
                            const std::function<void(QPainter&)>& paint) {
  if (!PaintsPixelsOneToOne(painter) || bounds.isEmpty()) {
    painter.save();
    paint(painter);
    painter.restore();
    return;
  }
  // The picture starts at the device pixel that holds the corner of `bounds` and is painted
  // with the same fraction of a pixel before it, so that it holds the very pixels of a drawing
  // painted in place.
  const QPointF at = painter.deviceTransform().map(bounds.topLeft());
  const QPointF pixel(std::floor(at.x()), std::floor(at.y()));
  const QPointF fraction = at - pixel;
  if (m_picture.isNull() || m_key != key || m_fraction != fraction || m_hints != painter.renderHints()) {
    const QSize size(int(std::ceil(bounds.width() + fraction.x())) + 1,
                     int(std::ceil(bounds.height() + fraction.y())) + 1);
    m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_picture.fill(Qt::transparent);
    QPainter onPicture(&m_picture);
    onPicture.setRenderHints(painter.renderHints());
    onPicture.translate(fraction - bounds.topLeft());
    paint(onPicture);
    onPicture.end();
    m_key = key;
    m_fraction = fraction;
    m_hints = painter.renderHints();
  }
  // The painter only moves: the corner less the fraction is the device pixel the picture starts at.
  painter.drawImage(bounds.topLeft() - fraction, m_picture);
}

}  // namespace components
