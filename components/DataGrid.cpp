#include "components/DataGrid.h"

#include "components/ColumnStrip.h"
#include "components/GridCellDelegate.h"
#include "components/GridGroupModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFrame>
#include <QMimeData>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace components {

namespace {

constexpr int kMaxRecentFilters = 10;
// A column header dragged onto the group-by box carries the column's number.
constexpr char kColumnMime[] = "application/x-bm-grid-column";

TGridCellDelegate* DelegateOf(const QTableView* view) { return qobject_cast<TGridCellDelegate*>(view->itemDelegate()); }

// The columns' order the bands give: the fixed bands' columns, the other bands' columns, then the
// columns in no band in their own order.
QList<int> BandedOrder(const QList<TGridBand>& bands, int columns) {
  QList<int> order;
  for (const bool fixed : {true, false})
    for (const TGridBand& band : bands)
      if (band.Fixed == fixed)
        for (int column : band.Columns)
          if (column >= 0 && column < columns && !order.contains(column)) order.append(column);
  for (int column = 0; column < columns; ++column)
    if (!order.contains(column)) order.append(column);
  return order;
}

}  // namespace

// ---- the group-by box ----

class TGroupByBox : public QFrame {
public:
  explicit TGroupByBox(QWidget* parent) : QFrame(parent), Row(new QHBoxLayout(this)) {
    setAcceptDrops(true);
    Row->setContentsMargins(6, 4, 6, 4);
  }
  std::function<void(int column)> OnDrop;
  QHBoxLayout* Row;

protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasFormat(QLatin1String(kColumnMime))) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    bool ok = false;
    const int column = event->mimeData()->data(QLatin1String(kColumnMime)).toInt(&ok);
    if (ok && OnDrop) OnDrop(column);
    event->acceptProposedAction();
  }
};

// ---- the grid ----

TDataGrid::TDataGrid(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_groupByBox = new TGroupByBox(this);
  m_groupByBox->setObjectName(QStringLiteral("GroupByBox"));
  m_groupByBox->OnDrop = [this](int dropped) { AddGroupColumn(dropped); };
  m_groupByBox->hide();
  column->addWidget(m_groupByBox);
  m_groupModel = new TGridGroupModel(this);
  // Group and footer rows span the row once the view has taken the new rows.
  connect(
      m_groupModel, &QAbstractItemModel::modelReset, this, [this] { ShowGroupSpans(); }, Qt::QueuedConnection);
  m_view = new TGridTableView(this);
  m_view->horizontalHeader()->viewport()->installEventFilter(this);
  m_bandStrip = new TColumnStrip(m_view->horizontalHeader(), this);
  m_bandStrip->setObjectName(QStringLiteral("BandStrip"));
  m_bandStrip->hide();
  column->addWidget(m_bandStrip);
  connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (Grouped() && m_groupModel->IsGroupRow(index.row())) m_groupModel->ToggleGroup(index.row());
  });
  column->addWidget(m_view, 1);
  m_footer = new TColumnStrip(m_view->horizontalHeader(), this);
  m_footer->setObjectName(QStringLiteral("Footer"));
  m_footer->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_footer, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const int column = m_footer->ColumnAt(at.x());
    if (column < 0) return;
    QMenu* menu = CreateFooterMenu(column, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_footer->mapToGlobal(at));
  });
  m_footer->hide();
  column->addWidget(m_footer);
  m_footerTimer = new QTimer(this);
  m_footerTimer->setSingleShot(true);
  m_footerTimer->setInterval(0);
  connect(m_footerTimer, &QTimer::timeout, this, [this] { ShowFooterSummaries(); });
  m_groupModel->SetSummaries(m_summaries, m_summaryFormatter);
  BuildFilterBar();
  column->addWidget(m_filterBar);
  connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int section) { HeaderClicked(section, QApplication::keyboardModifiers()); });
  m_view->horizontalHeader()->setSortIndicatorShown(false);
  RebuildGroupByBox();
}

TDataGrid::~TDataGrid() = default;

void TDataGrid::BuildFilterBar() {
  m_filterBar = new QWidget(this);
  m_filterBar->setObjectName(QStringLiteral("FilterBox"));
  auto* row = new QHBoxLayout(m_filterBar);
  row->setContentsMargins(4, 2, 4, 2);
  m_filterCheck = new QCheckBox(tr("Filter"), m_filterBar);
  m_filterCheck->setToolTip(tr("Switch the filter on or off"));
  m_filterCombo = new QComboBox(m_filterBar);
  m_filterCombo->setEditable(true);
  m_filterCombo->setInsertPolicy(QComboBox::NoInsert);
  m_filterCombo->setMaxVisibleItems(5);
  m_filterCombo->lineEdit()->setPlaceholderText(tr("for example  SALARY > 5000 AND LAST_NAME LIKE 'K*'"));
  m_filterClear = new QToolButton(m_filterBar);
  m_filterClear->setText(QStringLiteral("X"));
  m_filterClear->setToolTip(tr("Clear the filter"));
  row->addWidget(m_filterCheck);
  row->addWidget(m_filterCombo, 1);
  row->addWidget(m_filterClear);
  connect(m_filterCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] { FilterEdited(); });
  connect(m_filterCombo, &QComboBox::activated, this, [this](int) { FilterEdited(); });
  connect(m_filterCheck, &QCheckBox::clicked, this, [this](bool on) { ApplyFilter(m_filterCombo->currentText(), on); });
  connect(m_filterClear, &QToolButton::clicked, this, [this] { ClearFilter(); });
}

void TDataGrid::SetModel(QAbstractItemModel* model) {
  if (m_source) disconnect(m_source, nullptr, this, nullptr);
  m_source = model;
  m_groupModel->SetSource(model);
  ShowModel();
  if (!model) return;
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    ArrangeBands();
    ModelRowsChanged();
  });
  connect(model, &QAbstractItemModel::columnsInserted, this, [this] { ArrangeBands(); });
  connect(model, &QAbstractItemModel::rowsInserted, this, [this] { ModelRowsChanged(); });
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_footerTimer->start(); });
  connect(model, &QAbstractItemModel::dataChanged, this, [this] { SummariesChanged(); });
  m_footerTimer->start();
}

QAbstractItemModel* TDataGrid::Model() const { return m_source; }

// The view shows the grouped rows while the group-by box shows with columns on it, else the
// model's own rows.
void TDataGrid::ShowModel() {
  QAbstractItemModel* shown = Grouped() ? static_cast<QAbstractItemModel*>(m_groupModel) : m_source;
  if (m_view->model() != shown) {
    QItemSelectionModel* old = m_view->selectionModel();
    m_view->setModel(shown);
    delete old;
    if (QItemSelectionModel* selection = m_view->selectionModel())
      connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        const int row = current.isValid() ? SourceRow(current.row()) : -1;
        if (row >= 0) emit CurrentSourceRowChanged(row);
      });
  }
  ShowGroupSpans();
  ArrangeBands();
}

void TDataGrid::ShowGroupSpans() {
  m_view->clearSpans();
  if (!Grouped()) return;
  const int columns = m_groupModel->columnCount();
  for (int row = 0; row < m_groupModel->rowCount(); ++row)
    if (m_groupModel->IsGroupRow(row) && columns > 1) m_view->setSpan(row, 0, 1, columns);
}

// ---- bands ----

void TDataGrid::SetBands(const QList<TGridBand>& bands) {
  m_bands = bands;
  int fixed = 0;
  for (const TGridBand& band : m_bands)
    if (band.Fixed) fixed += int(band.Columns.size());
  m_fixedCount = fixed;
  ArrangeBands();
}

void TDataGrid::SetBandHeaderHeight(int pixels) { m_bandStrip->setFixedHeight(pixels); }

void TDataGrid::SetFixedColumnCount(int count) {
  m_fixedCount = std::max(0, count);
  ShowFixedColumns();
}

// Puts the bands' columns side by side in band order and writes the captions over them.
void TDataGrid::ArrangeBands() {
  QHeaderView* header = m_view->horizontalHeader();
  if (!m_bands.isEmpty() && m_view->model()) {
    const QList<int> order = BandedOrder(m_bands, header->count());
    for (int visual = 0; visual < order.size(); ++visual)
      if (header->visualIndex(order[visual]) != visual) header->moveSection(header->visualIndex(order[visual]), visual);
  }
  QList<TColumnStrip::TSpan> spans;
  for (const TGridBand& band : m_bands) spans.append({band.Caption, band.Columns, Qt::AlignCenter});
  m_bandStrip->SetSpans(spans);
  m_bandStrip->setVisible(!m_bands.isEmpty());
  ShowFixedColumns();
}

void TDataGrid::ShowFixedColumns() {
  const int fixed = Grouped() ? 0 : m_fixedCount;
  m_view->SetFixedColumnCount(fixed);
  m_bandStrip->SetFixedCount(fixed);
  m_footer->SetFixedCount(fixed);
}

// ---- grouping ----

QList<int> TDataGrid::GroupColumns() const { return m_groupModel->GroupColumns(); }

bool TDataGrid::Grouped() const { return m_groupByBoxVisible && !m_groupModel->GroupColumns().isEmpty(); }

void TDataGrid::SetGroupColumns(const QList<int>& columns) {
  m_groupModel->SetGroupColumns(columns);
  RebuildGroupByBox();
  ShowModel();
}

void TDataGrid::AddGroupColumn(int column) {
  QList<int> columns = GroupColumns();
  if (column < 0 || !m_source || column >= m_source->columnCount() || columns.contains(column)) return;
  columns.append(column);
  SetGroupColumns(columns);
}

void TDataGrid::RemoveGroupColumn(int column) {
  QList<int> columns = GroupColumns();
  columns.removeAll(column);
  SetGroupColumns(columns);
}

void TDataGrid::SetGroupsExpanded(bool expanded) {
  m_groupModel->SetAllExpanded(expanded);
  ShowGroupSpans();
}

int TDataGrid::SourceRow(int viewRow) const { return Grouped() ? m_groupModel->SourceRow(viewRow) : viewRow; }

int TDataGrid::ViewRow(int sourceRow) const { return Grouped() ? m_groupModel->RowOfSource(sourceRow) : sourceRow; }

void TDataGrid::SetCurrentSourceCell(int sourceRow, int column) {
  const int row = ViewRow(sourceRow);
  if (row < 0 || !m_view->model() || m_view->currentIndex() == m_view->model()->index(row, column)) return;
  const QSignalBlocker block(m_view->selectionModel());
  m_view->setCurrentIndex(m_view->model()->index(row, column));
}

// The box lists the grouped columns (a click ungroups one), or says how to group.
void TDataGrid::RebuildGroupByBox() {
  while (QLayoutItem* item = m_groupByBox->Row->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const QList<int> columns = GroupColumns();
  if (columns.isEmpty() || !m_source) {
    m_groupByBox->Row->addWidget(new QLabel(tr("Drag a column header here to group by that column"), m_groupByBox));
  } else {
    for (int column : columns) {
      auto* button = new QToolButton(m_groupByBox);
      button->setText(m_source->headerData(column, Qt::Horizontal).toString() + QStringLiteral("  x"));
      button->setToolTip(tr("Click to stop grouping by this column"));
      connect(button, &QToolButton::clicked, this, [this, column] { RemoveGroupColumn(column); });
      m_groupByBox->Row->addWidget(button);
    }
  }
  m_groupByBox->Row->addStretch(1);
}

// A header dragged down or up out of the header row while the group-by box shows.
bool TDataGrid::StartHeaderDrag(QObject* watched, QEvent* event) {
  QHeaderView* header = m_view->horizontalHeader();
  if (watched != header->viewport()) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    m_headerPress = mouse->position().toPoint();
    m_headerPressSection = header->logicalIndexAt(m_headerPress);
    return false;
  }
  if (event->type() != QEvent::MouseMove || !(mouse->buttons() & Qt::LeftButton) || m_headerPressSection < 0 ||
      !m_groupByBoxVisible)
    return false;
  const QPoint at = mouse->position().toPoint();
  if ((at - m_headerPress).manhattanLength() < QApplication::startDragDistance() ||
      (at.y() >= 0 && at.y() < header->height()))
    return false;
  const int section = m_headerPressSection;
  m_headerPressSection = -1;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(QLatin1String(kColumnMime), QByteArray::number(section));
  drag->setMimeData(mime);
  drag->exec(Qt::CopyAction);
  return true;
}

bool TDataGrid::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) &&
      StartHeaderDrag(watched, event))
    return true;
  return QWidget::eventFilter(watched, event);
}

void TDataGrid::ModelRowsChanged() {
  m_view->FitVisibleRows();
  ShowSortIndicators();
  m_footerTimer->start();
}

void TDataGrid::SetCellMaxLines(int lines) {
  m_cellMaxLines = std::max(1, lines);
  DelegateOf(m_view)->MaxLines = m_cellMaxLines;
  m_view->FitVisibleRows();
}

void TDataGrid::SetHeaderHeight(int pixels) {
  m_view->horizontalHeader()->setMinimumHeight(pixels);
  m_view->horizontalHeader()->setFixedHeight(pixels);
}

void TDataGrid::SetRowIndicator(bool visible, int width) {
  m_view->verticalHeader()->setVisible(visible);
  m_view->verticalHeader()->setMinimumWidth(width);
}

void TDataGrid::SetGroupByBoxVisible(bool visible) {
  m_groupByBoxVisible = visible;
  m_groupByBox->setVisible(visible);
  ShowModel();
}

void TDataGrid::SetGroupFootersVisible(bool visible) {
  m_groupFootersVisible = visible;
  m_groupModel->SetFootersVisible(visible);
}

void TDataGrid::SetFooterVisible(bool visible) {
  m_footer->setVisible(visible);
  if (visible) m_footerTimer->start();
}

bool TDataGrid::FooterVisible() const { return !m_footer->isHidden(); }

// ---- summaries ----

void TDataGrid::SetSummaries(const QList<TGridSummary>& summaries) {
  m_summaries = summaries;
  m_groupModel->SetSummaries(m_summaries, m_summaryFormatter);
  m_footerTimer->start();
}

void TDataGrid::SetColumnSummary(int column, TSummaryKind kind, bool on) {
  QList<TGridSummary> next = m_summaries;
  next.removeIf(
      [&](const TGridSummary& s) { return s.column == column && (kind == TSummaryKind::None || s.kind == kind); });
  if (on && kind != TSummaryKind::None) next.append({column, kind});
  SetSummaries(next);
}

void TDataGrid::SetSummaryFormatter(const TSummaryFormatter& formatter) {
  m_summaryFormatter = formatter;
  m_groupModel->SetSummaries(m_summaries, m_summaryFormatter);
  m_footerTimer->start();
}

// An edited value changes the sums: the footer is summed up again, the group footers too.
void TDataGrid::SummariesChanged() {
  m_footerTimer->start();
  if (Grouped() && m_groupFootersVisible) m_groupModel->RefreshFooters();
}

QString TDataGrid::FooterSummaryText(int column) {
  if (m_footerTimer->isActive()) {
    m_footerTimer->stop();
    ShowFooterSummaries();
  }
  return m_footer->TextOver(column);
}

void TDataGrid::ShowFooterSummaries() {
  QList<TColumnStrip::TSpan> spans;
  if (m_source && FooterVisible()) {
    const TSummaryRows all{{}, m_source->rowCount()};
    for (int column = 0; column < m_source->columnCount(); ++column) {
      const QString text = ColumnSummaryText(*m_source, all, m_summaries, column, m_summaryFormatter);
      if (text.isEmpty()) continue;
      const QVariant alignment = m_source->index(0, column).data(Qt::TextAlignmentRole);
      const Qt::Alignment horizontal =
          alignment.isValid() ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
      spans.append({text, {column}, horizontal | Qt::AlignVCenter});
    }
  }
  m_footer->SetSpans(spans);
}

QMenu* TDataGrid::CreateFooterMenu(int column, QWidget* parent) {
  auto* menu = new QMenu(parent);
  const bool numbers = m_source && ColumnIsNumeric(*m_source, column);
  for (const TSummaryKind kind : {TSummaryKind::None, TSummaryKind::Sum, TSummaryKind::Min, TSummaryKind::Max,
                                  TSummaryKind::Count, TSummaryKind::Average}) {
    QAction* action = menu->addAction(SummaryKindCaption(kind));
    const bool set = std::any_of(m_summaries.begin(), m_summaries.end(), [&](const TGridSummary& s) {
      return s.column == column && (kind == TSummaryKind::None || s.kind == kind);
    });
    action->setCheckable(true);
    action->setChecked(kind == TSummaryKind::None ? !set : set);
    action->setEnabled(numbers || (kind != TSummaryKind::Sum && kind != TSummaryKind::Average));
    connect(action, &QAction::triggered, this,
            [this, column, kind](bool on) { SetColumnSummary(column, kind, kind == TSummaryKind::None || on); });
  }
  return menu;
}

// ---- sorting ----

void TDataGrid::SetSortColumns(const QList<TGridSortColumn>& columns) {
  m_sort = columns;
  ShowSortIndicators();
}

void TDataGrid::SetColumnSortable(int column, bool sortable) {
  m_unsortable.removeAll(column);
  if (!sortable) m_unsortable.append(column);
}

void TDataGrid::HeaderClicked(int column, Qt::KeyboardModifiers modifiers) {
  if (column < 0 || m_unsortable.contains(column)) return;
  QList<TGridSortColumn> next = m_sort;
  auto found =
      std::find_if(next.begin(), next.end(), [column](const TGridSortColumn& c) { return c.column == column; });
  if (modifiers & Qt::ControlModifier) {
    if (found == next.end()) return;
    next.erase(found);
  } else if (found != next.end()) {
    found->order = found->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (!(modifiers & Qt::ShiftModifier)) next = {*found};
  } else {
    if (!(modifiers & Qt::ShiftModifier)) next.clear();
    next.append({column, Qt::AscendingOrder});
  }
  if (OnSortingChanged) OnSortingChanged(next);  // a handler that raises keeps the old sort
  m_sort = next;
  ShowSortIndicators();
}

void TDataGrid::ShowSortIndicators() {
  QHeaderView* header = m_view->horizontalHeader();
  if (m_sort.isEmpty()) {
    header->setSortIndicatorShown(false);
    return;
  }
  header->setSortIndicatorShown(true);
  header->setSortIndicator(m_sort.first().column, m_sort.first().order);
}

// ---- filter ----

void TDataGrid::FilterEdited() { ApplyFilter(m_filterCombo->currentText(), true); }

void TDataGrid::ApplyFilter(const QString& text, bool active) {
  const QString oldText = m_filterText;
  const bool oldActive = m_filterActive;
  m_filterText = text;
  m_filterActive = active && !text.trimmed().isEmpty();
  try {
    if (OnFilterChanged) OnFilterChanged();
  } catch (...) {
    m_filterText = oldText;
    m_filterActive = oldActive;
    throw;
  }
  if (m_filterActive) RememberFilter(text.trimmed());
  QSignalBlocker block(m_filterCombo);
  m_filterCombo->setEditText(m_filterText);
  m_filterCheck->setChecked(m_filterActive);
}

void TDataGrid::RememberFilter(const QString& text) {
  m_recentFilters.removeAll(text);
  m_recentFilters.prepend(text);
  while (m_recentFilters.size() > kMaxRecentFilters) m_recentFilters.removeLast();
  QSignalBlocker block(m_filterCombo);
  m_filterCombo->clear();
  m_filterCombo->addItems(m_recentFilters);
}

void TDataGrid::SetRecentFilterRows(int rows) { m_filterCombo->setMaxVisibleItems(rows); }

// ---- measuring ----

void TDataGrid::BestFit(int maxRecords, int maxWidth) {
  QAbstractItemModel* model = m_source;
  if (!model) return;
  if (m_footerTimer->isActive()) {
    m_footerTimer->stop();
    ShowFooterSummaries();
  }
  const int rows = std::min(model->rowCount(), std::max(0, maxRecords));
  QStyleOptionViewItem option;
  option.initFrom(m_view);
  option.font = m_view->font();
  QAbstractItemDelegate* delegate = m_view->itemDelegate();
  const QFontMetrics headerMetrics(m_view->horizontalHeader()->font());
  // The caption keeps its room when the column shows the sort mark beside it.
  const QStyle* style = m_view->horizontalHeader()->style();
  const int headerExtra = 3 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_view->horizontalHeader()) +
                          style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, m_view->horizontalHeader()) + 8;
  for (int column = 0; column < model->columnCount(); ++column) {
    const QString caption = model->headerData(column, Qt::Horizontal).toString();
    int width = headerMetrics.horizontalAdvance(caption) + headerExtra;
    for (int row = 0; row < rows; ++row)
      width = std::max(width, delegate->sizeHint(option, model->index(row, column)).width());
    if (FooterVisible()) width = std::max(width, m_footer->TextWidth(column));
    if (maxWidth > 0) width = std::min(width, maxWidth);
    m_view->setColumnWidth(column, width);
  }
}

}  // namespace components
