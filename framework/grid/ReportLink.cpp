/*
 * Turns the model behind a table or tree view into printed pages. VisibleColumns decides which
 * columns appear and in what order; Captions, Rows and ColumnWidths follow it, so a cell, its
 * caption and its width match by position. Print collects all three first and then fills page
 * after page from one running row index.
 */
#include "framework/grid/ReportLink.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace framework {

namespace {

constexpr double kMarginMm = 12.7;

// Rounds to the nearest device pixel: at 300 dpi 2.54 mm gives 30 and 5.08 mm gives 60.
int MmToDevice(double mm, int dpi) { return int(mm * dpi / 25.4 + 0.5); }

QHeaderView* HorizontalHeader(const QAbstractItemView* view) {
  if (const auto* table = qobject_cast<const QTableView*>(view)) return table->horizontalHeader();
  if (const auto* tree = qobject_cast<const QTreeView*>(view)) return tree->header();
  return nullptr;
}

}  // namespace

TReportLink::TReportLink(QString name, TKind kind)
    : TitleFont(QStringLiteral("Times New Roman"), 12, QFont::Bold),
      PageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                 QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter),
      m_name(std::move(name)),
      m_kind(kind) {}

QAbstractItemView* TReportLink::Component() const { return m_component; }

// The view is not owned. The QPointer turns null when the view is destroyed, and Captions, Rows
// and Print then return empty results or 0.
void TReportLink::SetComponent(QAbstractItemView* component) { m_component = component; }

QList<int> TReportLink::VisibleColumns() const {
  QList<int> columns;
  if (!m_component || !m_component->model()) return columns;
  const QHeaderView* header = HorizontalHeader(m_component);
  for (int c = 0; c < m_component->model()->columnCount(m_component->rootIndex()); ++c) {
    if (!header || !header->isSectionHidden(c)) columns << c;
  }
  // Up to here the columns are in model order; the visual index puts them in the order seen on
  // screen after sections were moved. A view without a known header keeps every column in model
  // order.
  if (header) {
    std::sort(columns.begin(), columns.end(),
              [header](int a, int b) { return header->visualIndex(a) < header->visualIndex(b); });
  }
  return columns;
}

QStringList TReportLink::Captions() const {
  QStringList captions;
  if (!m_component || !m_component->model()) return captions;
  for (const int c : VisibleColumns())
    captions << m_component->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return captions;
}

QList<QStringList> TReportLink::Rows() const {
  QList<QStringList> rows;
  if (!m_component || !m_component->model()) return rows;
  const QAbstractItemModel* model = m_component->model();
  const QList<int> columns = VisibleColumns();
  const bool tree = m_kind == TKind::TreeList;
  // Goes depth first, so a node's children follow it directly. For a Grid only the rows straight
  // below the view's root index are taken.
  std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
    for (int r = 0; r < model->rowCount(parent); ++r) {
      QStringList row;
      for (const int c : columns) {
        QString text = model->index(r, c, parent).data(Qt::DisplayRole).toString();
        // The row is empty only before its first cell, so just the first printed column is
        // indented: a node at depth 2 gets 8 spaces.
        if (tree && row.isEmpty()) text.prepend(QString(depth * 4, ' '));
        row << text;
      }
      rows << row;
      if (tree) walk(model->index(r, 0, parent), depth + 1);
    }
  };
  walk(m_component->rootIndex(), 0);
  return rows;
}

QList<int> TReportLink::ColumnWidths(const QList<int>& columns, int pageWidth) const {
  QList<int> widths;
  const QHeaderView* header = HorizontalHeader(m_component);
  int total = 0;
  for (const int c : columns) {
    const int w = header ? std::max(header->sectionSize(c), 20) : 100;
    widths << w;
    total += w;
  }
  // Scales the screen widths to the page: 100 and 300 on a page of 1000 become 250 and 750. The
  // product is taken in 64 bits so that it cannot overflow an int, and the division rounds down,
  // so three equal columns get 333 each and leave one pixel free.
  for (int& w : widths) w = total > 0 ? int(qint64(w) * pageWidth / total) : 0;
  return widths;
}

int TReportLink::Print(QPrinter& printer) const {
  if (!m_component || !m_component->model()) return 0;
  const QStringList captions = Captions();
  const QList<QStringList> rows = Rows();
  // Resolution and page size come from the printer as it is now, so its page layout has to be set
  // before this call.
  const int dpi = printer.resolution();
  // The painter's origin is the top left of the printable area.
  const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(dpi).size());
  const QList<int> widths = ColumnWidths(VisibleColumns(), page.width());

  QPainter painter(&printer);
  const int headerBand = MmToDevice(HeaderMm, dpi);
  const int footerBand = MmToDevice(FooterMm, dpi);
  const QFont cellFont(QStringLiteral("Tahoma"), 8);
  // Measured for the printer, since the same font has far more pixels there than on screen. A
  // quarter of the font height is added as spacing.
  const int rowHeight = QFontMetrics(cellFont, &printer).height() * 5 / 4;
  const int titleHeight = ReportTitle.isEmpty() ? 0 : QFontMetrics(TitleFont, &printer).height() * 3 / 2;

  const auto drawRow = [&](const QStringList& cells, int y, bool caption) {
    int x = page.left();
    for (int i = 0; i < cells.size() && i < widths.size(); ++i) {
      const QRect cell(x, y, widths[i], rowHeight);
      if (caption) painter.fillRect(cell, QColor(0xE0E0E0));
      painter.drawRect(cell);
      painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, cells[i]);
      x += widths[i];
    }
  };

  int pageNumber = 0;
  qsizetype next = 0;
  // The body runs at least once, so a component without rows still gives one page with captions
  // and a page number.
  do {
    if (pageNumber > 0) printer.newPage();
    ++pageNumber;
    int y = page.top() + headerBand;
    if (pageNumber == 1 && titleHeight > 0) {
      painter.setFont(TitleFont);
      painter.drawText(QRect(page.left(), y, page.width(), titleHeight), Qt::AlignCenter, ReportTitle);
      y += titleHeight;
    }
    painter.setFont(cellFont);
    drawRow(captions, y, true);
    y += rowHeight;
    const int bottom = page.bottom() - footerBand;
    // Rows stop above the footer band, and `next` carries on with the following page. With a page
    // 1000 high, bands of 30 and 60, rows of 25 and no title, rows start at 55, the bottom is 939
    // and 35 rows fit.
    for (; next < rows.size() && y + rowHeight <= bottom; ++next, y += rowHeight) drawRow(rows[next], y, false);
    painter.drawText(QRect(page.left(), bottom, page.width(), footerBand), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1").arg(pageNumber));
  } while (next < rows.size());
  return pageNumber;
}

}  // namespace framework
