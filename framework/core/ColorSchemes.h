#pragma once
// The colour schemes a connection can carry: list index, name, and the colours the scheme list
// paints its entries in.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

namespace framework {

// "", "Blue", "Gray", "Red", "Green", "Yellow".
const QStringList& ColorSchemeNames();
// The index of `name` in the list; 0 when unknown.
int ColorSchemeIndex(const QString& name);
// Background and text colour of entry `index` (window colours for entry 0 and unknown ones).
QColor ColorSchemeBackground(int index);
QColor ColorSchemeText(int index);

// Paints each entry of the scheme list in its colours, selected or not, text 3 pixels from the
// left and centred; each entry is as high as "Wg" plus 2 pixels.
class TColorSchemeDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace framework
