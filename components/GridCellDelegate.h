#pragma once
// Paints the grid's cells: texts cut with an ellipsis after at most the grid's line count, NULL
// cells as a grey "(null)", and a hint with the whole text when the cell shows only part of it.
#include <QStyledItemDelegate>

namespace components {

class TGridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TGridCellDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  int MaxLines = 3;
  bool Hints = true;
  static QString NullText() { return QStringLiteral("(null)"); }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // The lines of `text` a cell shows: at most `maxLines`, the last one ending in "..." when
  // lines were left out.
  static QStringList VisibleLines(const QString& text, int maxLines);
};

}  // namespace components
