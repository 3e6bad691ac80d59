/*
 * Draws a grid cell in two passes: the style paints the cell without its text, then the text goes
 * on line by line with its own cutting, alignment and search mark. Painting, size hint and tooltip
 * split texts through the same routine, so they agree on which lines a cell shows. The search mark
 * comes from the grid view found behind the option's widget, which is asked at each painting.
 */
#include "components/GridCellDelegate.h"

#include "components/DataGrid.h"
#include "components/GridTableView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace components {

namespace {

constexpr int kCellMargin = 3;

bool IsNullCell(const QModelIndex& index) { return index.data(NullRole).toBool(); }

QString CellText(const QModelIndex& index) { return index.data(Qt::DisplayRole).toString(); }

// The grid view a cell is painted for: the view itself, or the one whose frozen columns it shows.
const TGridTableView* GridViewOf(const QWidget* widget) {
  // Looks at the widget, its parent and its grandparent. A frozen view is a child of the grid
  // view, so the second step finds the grid.
  for (int depth = 0; widget && depth < 3; ++depth, widget = widget->parentWidget())
    if (auto* view = qobject_cast<const TGridTableView*>(widget)) return view;
  return nullptr;
}

// The letters typed so far when the cell is the one an incremental search stands on.
QString SearchedPrefix(const QStyleOptionViewItem& option, const QModelIndex& index) {
  const TGridTableView* view = GridViewOf(option.widget);
  if (!view) return {};
  const QModelIndex searched = view->SearchIndex();
  return searched.isValid() && searched.row() == index.row() && searched.column() == index.column() ? view->SearchText()
                                                                                                    : QString();
}

}  // namespace

QStringList TGridCellDelegate::VisibleLines(const QString& text, int maxLines) {
  // The item view hands display texts over with their line breaks as Unicode line separators.
  QString unified = text;
  // The pair has to go first: if lone carriage returns were replaced before it, "a\r\nb" would
  // become three lines with an empty one in the middle.
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'))
      .replace(QChar::LineSeparator, QLatin1Char('\n'))
      .replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  QStringList lines = unified.split(QLatin1Char('\n'));
  // A limit of zero or less still gives one line, so lines.last() below has an element to work on.
  const int limit = std::max(1, maxLines);
  if (lines.size() > limit) {
    // With a limit of 3, the lines a, b, c, d become a, b and "c...".
    lines = lines.mid(0, limit);
    lines.last() += QStringLiteral("...");
  }
  return lines;
}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const bool null = IsNullCell(index);
  const QStringList lines = null ? QStringList{NullText()} : VisibleLines(opt.text, MaxLines);
  // Emptied only after the lines were taken from it, so that the style draws background, selection
  // and focus but not the text as well.
  opt.text.clear();
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  painter->save();
  QColor color = opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
  QFont font = opt.font;
  if (null) {
    color = opt.state & QStyle::State_Selected ? color : QColor(0x99, 0x99, 0x99);
    font.setItalic(true);
  }
  painter->setPen(color);
  painter->setFont(font);
  const QFontMetrics metrics(font);
  const QRect area = opt.rect.adjusted(kCellMargin, 1, -kCellMargin, -1);
  const Qt::Alignment horizontal = opt.displayAlignment & Qt::AlignHorizontal_Mask;
  // Centres the block of lines; three lines of 16 pixels in an area of 54 start 3 pixels down. A
  // block taller than the area starts at its top instead of above it.
  int top = area.top() + std::max(0, (area.height() - metrics.height() * int(lines.size())) / 2);
  QString prefix = null ? QString() : SearchedPrefix(option, index);
  for (const QString& line : lines) {
    // Stops at a line that would hang out by more than about half its height, but a line starting
    // at the area's top is drawn in any case, so a low cell still shows something.
    if (top + metrics.height() > area.bottom() + metrics.height() / 2 && top != area.top()) break;
    const QString shown = metrics.elidedText(line, Qt::ElideRight, area.width());
    const QRect lineRect(area.left(), top, area.width(), metrics.height());
    painter->drawText(lineRect, int(horizontal | Qt::AlignVCenter), shown);
    // Compared with the elided text, so letters that the ellipsis has replaced are not marked.
    if (!prefix.isEmpty() && shown.startsWith(prefix, Qt::CaseInsensitive)) {
      // The letters found by the incremental search, marked on the first line.
      const int left = horizontal & Qt::AlignRight ? lineRect.right() + 1 - metrics.horizontalAdvance(shown)
                       : horizontal & Qt::AlignHCenter
                           ? lineRect.left() + (lineRect.width() - metrics.horizontalAdvance(shown)) / 2
                           : lineRect.left();
      // The left edge follows the cell's alignment, so the letters drawn again on the mark cover
      // the ones already painted there.
      const QRect marked(left, top, metrics.horizontalAdvance(shown.left(prefix.size())), metrics.height());
      painter->fillRect(marked, QColor(0xFF, 0xD8, 0x60));
      painter->setPen(Qt::black);
      painter->drawText(marked, int(Qt::AlignLeft | Qt::AlignVCenter), shown.left(prefix.size()));
      painter->setPen(color);
    }
    prefix.clear();
    top += metrics.height();
  }
  painter->restore();
}

QSize TGridCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QStringList lines = IsNullCell(index) ? QStringList{NullText()} : VisibleLines(opt.text, MaxLines);
  const QFontMetrics metrics(opt.font);
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // Two lines of 16 pixels, the wider one 40 pixels, give 48 by 36.
  return {width + 2 * kCellMargin + 2, metrics.height() * int(lines.size()) + 4};
}

bool TGridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
  if (!event || event->type() != QEvent::ToolTip || !Hints || IsNullCell(index))
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString text = CellText(index);
  const QStringList lines = VisibleLines(text, MaxLines);
  const QFontMetrics metrics(option.font);
  bool cut = lines.size() > 1 && text.count(QLatin1Char('\n')) + 1 > MaxLines;
  for (const QString& line : lines)
    cut = cut || metrics.horizontalAdvance(line) > option.rect.width() - 2 * kCellMargin;
  // When the text fits, a hint still open from another cell is taken down and the event counts as
  // handled.
  if (!cut) {
    QToolTip::hideText();
    return true;
  }
  // Passing the cell's rectangle makes the hint go away once the mouse leaves the cell. Texts
  // longer than 4000 characters are cut in the hint.
  QToolTip::showText(event->globalPos(), text.left(4000), view->viewport(), option.rect);
  return true;
}

}  // namespace components
