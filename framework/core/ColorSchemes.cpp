/*
 * Turns a scheme name into a small integer and that integer into a background and a text colour,
 * which the delegate uses to paint list rows. The position in the name list is the key they share:
 * the case labels of both colour switches follow it, and the delegate passes the model row
 * straight in as the index. A view using the delegate must therefore show its entries in the order
 * of ColorSchemeNames.
 */
#include "framework/core/ColorSchemes.h"
#include "framework/core/BgrColor.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace framework {

const QStringList& ColorSchemeNames() {
  static const QStringList names{QString(),
                                 QStringLiteral("Blue"),
                                 QStringLiteral("Gray"),
                                 QStringLiteral("Red"),
                                 QStringLiteral("Green"),
                                 QStringLiteral("Yellow")};
  return names;
}

int ColorSchemeIndex(const QString& name) {
  const int index = static_cast<int>(ColorSchemeNames().indexOf(name));
  // An unknown name ends up with the index of the empty name, so callers cannot tell the two
  // apart.
  return index < 0 ? 0 : index;
}

QColor ColorSchemeBackground(int index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
    // This entry follows the desktop palette, so its hue changes with the theme; its text takes
    // the palette's Base to match.
    case 1: return palette.color(QPalette::Highlight);
    case 2: return ColorFromBgr(0x808080);
    case 3: return ColorFromBgr(0x6666EE);
    case 4: return ColorFromBgr(0x336633);
    case 5: return ColorFromBgr(0xE1FFFF);
    default: return palette.color(QPalette::Base);
  }
}

QColor ColorSchemeText(int index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
    case 1: return palette.color(QPalette::Base);
    case 2:
    case 3:
    case 4: return Qt::white;
    case 5: return Qt::black;
    default: return palette.color(QPalette::Text);
  }
}

void TColorSchemeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  painter->save();
  painter->fillRect(option.rect, ColorSchemeBackground(index.row()));
  painter->setPen(ColorSchemeText(index.row()));
  painter->drawText(option.rect.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
  painter->restore();
}

QSize TColorSchemeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(option.fontMetrics.boundingRect(QStringLiteral("Wg")).height() + 2);
  return size;
}

}  // namespace framework
