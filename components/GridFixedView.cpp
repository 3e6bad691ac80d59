/*
 * Keeps the leading columns of a main grid view in place by laying a second table view over its
 * left edge. Both views work on one model and one selection model, and cells are painted and
 * edited by the main view's delegates. Signals tie scrolling, row heights and column widths
 * together while the views are in use. Sync brings over the rest, such as column order, looks and
 * geometry, and decides whether the overlay is shown.
 */
#include "components/GridFixedView.h"

#include "components/GridTableView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace components {

namespace {

// Hands every cell to the delegate the main view uses for it, so both views paint and edit a
// column alike. The editors' signals stay this delegate's own, as the frozen view needs.
class TForwardDelegate : public QStyledItemDelegate {
public:
  TForwardDelegate(QAbstractItemView* main, QObject* parent) : QStyledItemDelegate(parent), m_main(main) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    Of(index)->paint(painter, option, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return Of(index)->sizeHint(option, index);
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return Of(index)->createEditor(parent, option, index);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    Of(index)->setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    Of(index)->setModelData(editor, model, index);
  }
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override {
    Of(index)->updateEditorGeometry(editor, option, index);
  }
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    return Of(index)->helpEvent(event, view, option, index);
  }

private:
  // Looked up at each call, so a delegate set on the main view later takes effect here without
  // further wiring.
  QAbstractItemDelegate* Of(const QModelIndex& index) const {
    QAbstractItemDelegate* delegate = m_main->itemDelegateForIndex(index);
    return delegate ? delegate : m_main->itemDelegate();
  }
  // Not owned: the main view is the parent of the frozen view, which in turn owns this delegate.
  QAbstractItemView* m_main;
};

}  // namespace

TGridFixedView::TGridFixedView(TGridTableView* main) : QTableView(main), m_main(main) {
  setObjectName(QStringLiteral("FixedColumns"));
  setItemDelegate(new TForwardDelegate(main, this));
  // Neither a click nor the Tab key gives this view the keyboard focus.
  setFocusPolicy(Qt::NoFocus);
  verticalHeader()->hide();
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The hidden bar still holds the scroll position and is the one tied to the main view's bar
  // below.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  setFrameShape(QFrame::NoFrame);
  // Up and down with the main view, both ways (the wheel may turn over either).
  connect(main->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
  // The two connections do not loop, because a slider emits valueChanged only when its value
  // really changes.
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, main->verticalScrollBar(), &QAbstractSlider::setValue);
  connect(main->verticalHeader(), &QHeaderView::sectionResized, this,
          [this](int row, int, int size) { setRowHeight(row, size); });
  // A new width also changes how wide the overlay has to be, so Sync runs again with the count it
  // was last given.
  connect(main->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    setColumnWidth(column, size);
    Sync(m_count);
  });
  // A frozen column widened by hand widens the main view's column too.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    if (m_main->columnWidth(column) != size) m_main->setColumnWidth(column, size);
  });
  // Right clicks ask the main view for its menu, at the same place on the screen.
  const auto forwardMenu = [this](QWidget* from, const QPoint& at) {
    emit m_main->customContextMenuRequested(m_main->viewport()->mapFromGlobal(from->mapToGlobal(at)));
  };
  connect(this, &QWidget::customContextMenuRequested, this,
          [this, forwardMenu](const QPoint& at) { forwardMenu(viewport(), at); });
  connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
          [this, forwardMenu](const QPoint& at) { forwardMenu(horizontalHeader(), at); });
  // Passed on as the main header's own signal, so whatever listens there reacts to clicks on
  // frozen headers too. The logical index names the same column in both views, as they share the
  // model.
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int section) { emit m_main->horizontalHeader()->sectionClicked(section); });
  // Stays hidden until Sync gets a positive count while the main view has a model.
  hide();
}

// Adds up the first m_count columns in visual order. A hidden one uses up a place but adds no
// width: with a count of 3 and columns of 80, hidden and 50, the result is 130.
int TGridFixedView::ColumnsWidth() const {
  int width = 0;
  const QHeaderView* header = m_main->horizontalHeader();
  for (int visual = 0; visual < std::min(m_count, header->count()); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) width += header->sectionSize(logical);
  }
  return width;
}

void TGridFixedView::Sync(int fixedCount) {
  // Stored before anything else, because ColumnsWidth and the resize handler read it.
  m_count = fixedCount;
  QAbstractItemModel* model = m_main->model();
  if (m_count <= 0 || !model) {
    hide();
    return;
  }
  if (this->model() != model) {
    // setModel gives the view a new selection model and leaves the previous one alive, so that one
    // is deleted here unless the main view uses it.
    QItemSelectionModel* own = selectionModel();
    setModel(model);
    if (own && own != m_main->selectionModel()) own->deleteLater();
  }
  // Sharing the selection model gives both views the same current cell and selection. This has to
  // follow setModel, since a view refuses a selection model that works on another model. The one
  // replaced is deleted only if this view is its parent.
  if (selectionModel() != m_main->selectionModel()) {
    QItemSelectionModel* own = selectionModel();
    setSelectionModel(m_main->selectionModel());
    if (own && own != m_main->selectionModel() && own->parent() == this) own->deleteLater();
  }
  const QHeaderView* mainHeader = m_main->horizontalHeader();
  QHeaderView* header = horizontalHeader();
  // Goes from left to right, so each move takes a column from further right and leaves the places
  // already settled alone. If the main order is C, A, B and this one A, B, C, moving C to the
  // front is the only move needed.
  for (int visual = 0; visual < mainHeader->count(); ++visual) {
    const int logical = mainHeader->logicalIndex(visual);
    if (header->visualIndex(logical) != visual) header->moveSection(header->visualIndex(logical), visual);
    setColumnHidden(logical, visual >= m_count || mainHeader->isSectionHidden(logical));
    if (visual < m_count && columnWidth(logical) != mainHeader->sectionSize(logical))
      setColumnWidth(logical, mainHeader->sectionSize(logical));
  }
  // The header looks like the main view's (the grid utilities dress that one).
  header->setFont(mainHeader->font());
  header->setPalette(mainHeader->palette());
  header->setStyleSheet(mainHeader->styleSheet());
  header->setFixedHeight(mainHeader->height());
  header->setSortIndicatorShown(mainHeader->isSortIndicatorShown());
  header->setSortIndicator(mainHeader->sortIndicatorSection(), mainHeader->sortIndicatorOrder());
  setFont(m_main->font());
  setPalette(m_main->palette());
  setAlternatingRowColors(m_main->alternatingRowColors());
  setShowGrid(m_main->showGrid());
  setEditTriggers(m_main->editTriggers());
  // customContextMenuRequested is emitted only under the custom policy, so the forwarding set up
  // in the constructor works just when the main view uses that policy.
  setContextMenuPolicy(m_main->contextMenuPolicy() == Qt::CustomContextMenu ? Qt::CustomContextMenu
                                                                            : Qt::DefaultContextMenu);
  header->setContextMenuPolicy(m_main->contextMenuPolicy() == Qt::CustomContextMenu ? Qt::CustomContextMenu
                                                                                    : Qt::DefaultContextMenu);
  verticalHeader()->setDefaultSectionSize(m_main->verticalHeader()->defaultSectionSize());
  verticalHeader()->setMinimumSectionSize(m_main->verticalHeader()->minimumSectionSize());
  // Compares at most 201 rows from the first visible one, so the cost does not grow with the
  // table. With row 1000 on top of 1100 rows, it covers 1000 to 1099. rowAt gives -1 when no row
  // is there, and the step is skipped.
  const int first = m_main->rowAt(0);
  if (first >= 0) {
    const int last = std::min(model->rowCount() - 1, first + 200);
    for (int row = first; row <= last; ++row)
      if (rowHeight(row) != m_main->rowHeight(row)) setRowHeight(row, m_main->rowHeight(row));
  }
  // The overlay is a child of the main view, so these are the main view's coordinates. It covers
  // header and cells, or the cells alone when the header is hidden. QRect::bottom is the last row
  // of pixels, hence the 1: a header at 0 and cells from 24 to 323 give a height of 324.
  const QRect cells = m_main->viewport()->geometry();
  const int top = mainHeader->isHidden() ? cells.top() : mainHeader->geometry().top();
  setGeometry(cells.left(), top, std::min(ColumnsWidth(), cells.width()), cells.bottom() + 1 - top);
  // The range goes first, because setValue clamps to it and a stale range could stop the overlay
  // at another row than the main view.
  verticalScrollBar()->setRange(m_main->verticalScrollBar()->minimum(), m_main->verticalScrollBar()->maximum());
  verticalScrollBar()->setValue(m_main->verticalScrollBar()->value());
  show();
  // The main view's viewport is a sibling of the overlay and would cover it if it were higher in
  // the stack.
  raise();
}

}  // namespace components
