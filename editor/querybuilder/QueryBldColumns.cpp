/*
 * Holds the rows of the column grid and shows, edits and reorders them. The model keeps its cells
 * as text in TQBGridRow and reaches them through FieldOf. The delegate opens an editor for a cell
 * and writes the result back with setData, which reports a real change through OnFieldEdited. The
 * view answers the model's change signals by merging the table cells again. A row drag runs from
 * mouse press through mouse move to dropEvent, with the row number shared in DragRow, and ends in
 * OnRowDropped; MoveRow does the reordering when called with those two numbers.
 */
#include "editor/querybuilder/QueryBldColumns.h"

#include "framework/core/Application.h"

#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>

namespace editor {

namespace {

// Marks the payload of a row drag. The drop goes by DragRow and the event's source and does not
// parse the payload.
const QString kRowMime = QStringLiteral("application/x-brenmoor-qb-row");

// Returns the field by reference, so reading and writing share one mapping. The default branch
// serves colHaving and would also catch a column added to TColumn without a case here.
QString& FieldOf(TQBGridRow& row, int column) {
  switch (column) {
    case TQBColumnsModel::colTableName: return row.TableName;
    case TQBColumnsModel::colTableAlias: return row.TableAlias;
    case TQBColumnsModel::colColumnName: return row.ColumnName;
    case TQBColumnsModel::colColumnAlias: return row.ColumnAlias;
    case TQBColumnsModel::colSelect: return row.Select;
    case TQBColumnsModel::colAggregation: return row.Aggregation;
    case TQBColumnsModel::colWhere: return row.Where;
    case TQBColumnsModel::colSort: return row.Sort;
    default: return row.Having;
  }
}

// Finds the caption by stored value, "AVG(" giving "Average". A value outside the list is shown as
// it stands rather than as an empty cell.
QString CaptionOf(const QList<std::pair<QString, QString>>& choices, const QString& value) {
  for (const auto& [caption, stored] : choices)
    if (stored == value) return caption;
  return value;
}

// Null means the column has no fixed choices: data() then shows the raw text and createEditor goes
// on to its other editors.
const QList<std::pair<QString, QString>>* ChoicesOf(int column) {
  if (column == TQBColumnsModel::colAggregation) return &TQBColumnsModel::Aggregations();
  if (column == TQBColumnsModel::colSort) return &TQBColumnsModel::Sorts();
  return nullptr;
}

// A condition text with its ellipsis button.
class TEllipsisEditor : public QWidget {
public:
  explicit TEllipsisEditor(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Edit = new QLineEdit(this);
    Button = new QToolButton(this);
    Button->setText(QStringLiteral("..."));
    Button->setObjectName(QStringLiteral("EllipsisButton"));
    row->addWidget(Edit, 1);
    row->addWidget(Button);
    // Focus given to the editor as a whole passes to the line edit, so typing starts there at
    // once.
    setFocusProxy(Edit);
  }
  QLineEdit* Edit;
  QToolButton* Button;
};

}  // namespace

// ---- model ----

const QList<std::pair<QString, QString>>& TQBColumnsModel::Aggregations() {
  // The stored value is the opening of the SQL call, parenthesis included; the empty pair means no
  // aggregation. ReadColumns in QueryBldFile.cpp accepts exactly these six values, so a new entry
  // must be added there too or a design using it cannot be loaded again.
  static const QList<std::pair<QString, QString>> kChoices = {{QString(), QString()},
                                                              {QStringLiteral("Average"), QStringLiteral("AVG(")},
                                                              {QStringLiteral("Maximum"), QStringLiteral("MAX(")},
                                                              {QStringLiteral("Minimum"), QStringLiteral("MIN(")},
                                                              {QStringLiteral("Sum"), QStringLiteral("SUM(")},
                                                              {QStringLiteral("Count"), QStringLiteral("COUNT(")}};
  return kChoices;
}

const QList<std::pair<QString, QString>>& TQBColumnsModel::Sorts() {
  // The empty pair has to stay first in both lists, because setEditorData falls back to index 0.
  // The list of sorts in ReadColumns must match this one as well.
  static const QList<std::pair<QString, QString>> kChoices = {{QString(), QString()},
                                                              {QStringLiteral("Ascending"), QStringLiteral("ASC")},
                                                              {QStringLiteral("Descending"), QStringLiteral("DESC")}};
  return kChoices;
}

int TQBColumnsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TQBColumnsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colCount; }

QVariant TQBColumnsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  // FieldOf takes a changeable row, hence the cast; the row must only be read here, since this
  // method is const.
  TQBGridRow& row = const_cast<TQBGridRow&>(m_rows[index.row()]);
  const QString& value = FieldOf(row, index.column());
  // This column answers the check state alone, so the cell shows a box without the letter beside
  // it. Any value but "Y" counts as unchecked.
  if (index.column() == colSelect) {
    if (role == Qt::CheckStateRole) return value == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  if (role == Qt::DisplayRole) {
    const auto* choices = ChoicesOf(index.column());
    return choices ? CaptionOf(*choices, value) : value;
  }
  // Editors get the stored value, not the caption, because the combo is searched by it. The
  // tooltip of a cell showing "Average" is therefore "AVG(".
  if (role == Qt::EditRole || role == Qt::ToolTipRole) return value;
  return {};
}

QVariant TQBColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return QString();
  // Their bands' captions ("Table", "Column", "Settings") stand over them.
  static const char* kCaptions[] = {"Name",        "Alias",           "Name", "Alias (Header)", "Select",
                                    "Aggregation", "Where condition", "Sort", "Having"};
  // The captions are indexed by TColumn, so their order and number must follow the enum.
  return section >= 0 && section < colCount ? QString::fromLatin1(kCaptions[section]) : QVariant();
}

Qt::ItemFlags TQBColumnsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  // Without the editable flag no cell editor opens here; a click on the box reaches setData as a
  // CheckStateRole change.
  if (index.column() == colSelect) return flags | Qt::ItemIsUserCheckable;
  return flags | Qt::ItemIsEditable;
}

bool TQBColumnsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= m_rows.size()) return false;
  QString text;
  if (index.column() == colSelect) {
    if (role != Qt::CheckStateRole) return false;
    text = value.toInt() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
  } else {
    if (role != Qt::EditRole) return false;
    text = value.toString();
  }
  // An unchanged text ends in success without a signal, so closing an editor with nothing altered
  // does not fire OnFieldEdited.
  if (FieldOf(m_rows[index.row()], index.column()) == text) return true;
  FieldOf(m_rows[index.row()], index.column()) = text;
  emit dataChanged(index, index);
  // Called last, so a handler already finds the new value in Row().
  if (OnFieldEdited) OnFieldEdited(index.row(), TColumn(index.column()));
  return true;
}

void TQBColumnsModel::Append(const TQBGridRow& row) {
  beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
  m_rows << row;
  endInsertRows();
}

void TQBColumnsModel::Remove(int row) {
  beginRemoveRows({}, row, row);
  // The caller must pass an existing row; the index is not checked here.
  m_rows.removeAt(row);
  endRemoveRows();
}

// Unlike setData it leaves OnFieldEdited alone, so a handler of that callback can write other
// cells without being called again. The row must exist.
void TQBColumnsModel::SetField(int row, TColumn column, const QString& value) {
  FieldOf(m_rows[row], column) = value;
  emit dataChanged(index(row, column), index(row, column));
}

int TQBColumnsModel::Find(int tableForm, const QString& columnName) const {
  // Names are compared exactly, case included. The window serial is part of the key, so one table
  // placed twice keeps its rows apart.
  for (int i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].QbTableForm == tableForm && m_rows[i].ColumnName == columnName) return i;
  return -1;
}

void TQBColumnsModel::MoveRow(int from, int target) {
  if (from < 0 || from >= m_rows.size()) return;
  const TQBGridRow moved = m_rows[from];
  // A reset covers removal and insertion in one step, so the view never sees the list with the row
  // missing.
  beginResetModel();
  m_rows.removeAt(from);
  int position = int(m_rows.size());
  if (target >= 0 && !m_rows.isEmpty()) {
    // Dragging row 0 of four onto row 2 leaves three rows, left = 0 and position = 0 + 2 - 0 - 1 =
    // 1, directly before the row it was dropped on. When the last row is taken out, left is the
    // new last row. The clamp keeps the result on an existing row, so only a negative target
    // appends.
    const int left = std::min(from, int(m_rows.size()) - 1);
    position = std::clamp(left + target - from - 1, 0, int(m_rows.size()) - 1);
  }
  m_rows.insert(position, moved);
  endResetModel();
}

void TQBColumnsModel::Clear() {
  beginResetModel();
  m_rows.clear();
  endResetModel();
}

// ---- editors ----

QWidget* TQBColumnsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  if (const auto* choices = ChoicesOf(index.column())) {
    auto* combo = new QComboBox(parent);
    // The caption is what the user sees; the stored value travels as item data and is what
    // setModelData writes.
    for (const auto& [caption, value] : *choices) combo->addItem(caption, value);
    return combo;
  }
  if (index.column() == TQBColumnsModel::colWhere || index.column() == TQBColumnsModel::colHaving) {
    auto* editor = new TEllipsisEditor(parent);
    const int row = index.row(), column = index.column();
    auto* self = const_cast<TQBColumnsDelegate*>(this);
    // The editor is the connection's context, so the connection ends with it. Row and column are
    // captured by value, as the index need not outlive this call.
    connect(editor->Button, &QToolButton::clicked, editor, [self, editor, row, column] {
      // The text typed so far counts before the condition dialog opens.
      emit self->commitData(editor);
      if (self->OnEllipsis) framework::RunGuarded([&] { self->OnEllipsis(row, column); });
    });
    return editor;
  }
  return QStyledItemDelegate::createEditor(parent, option, index);
}

void TQBColumnsDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString value = index.data(Qt::EditRole).toString();
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // findData gives -1 for a value outside the list; the combo then shows the empty first choice.
    combo->setCurrentIndex(std::max(0, combo->findData(value)));
    return;
  }
  // TEllipsisEditor has no Q_OBJECT macro, so qobject_cast cannot be used for it.
  if (auto* ellipsis = dynamic_cast<TEllipsisEditor*>(editor)) {
    ellipsis->Edit->setText(value);
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TQBColumnsDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    model->setData(index, combo->currentData(), Qt::EditRole);
    return;
  }
  if (auto* ellipsis = dynamic_cast<TEllipsisEditor*>(editor)) {
    model->setData(index, ellipsis->Edit->text(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

// ---- view ----

TQBColumnsView::TQBColumnsView(QWidget* parent) : QTableView(parent) {
  setAcceptDrops(true);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // This includes the trigger for a change of the current cell, which edit() lets through only
  // while the grid has the focus.
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setSortingEnabled(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  verticalHeader()->setFixedWidth(16);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TQBColumnsView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  if (!model) return;
  // The base class connects its own slots first, so merging runs after the view has taken in the
  // change.
  const auto merge = [this] { MergeTableCells(); };
  connect(model, &QAbstractItemModel::rowsInserted, this, merge);
  connect(model, &QAbstractItemModel::rowsRemoved, this, merge);
  connect(model, &QAbstractItemModel::rowsMoved, this, merge);
  connect(model, &QAbstractItemModel::dataChanged, this, merge);
  connect(model, &QAbstractItemModel::modelReset, this, merge);
  connect(model, &QAbstractItemModel::layoutChanged, this, merge);
}

void TQBColumnsView::MergeTableCells() {
  const auto* columns = qobject_cast<const TQBColumnsModel*>(model());
  // Old spans go first, since after a move or removal they could cover rows that no longer belong
  // together.
  clearSpans();
  if (!columns) return;
  const int rows = columns->rowCount();
  for (const int column : {int(TQBColumnsModel::colTableName), int(TQBColumnsModel::colTableAlias)}) {
    int start = 0;
    // The loop runs one past the last row to close the final run; the test row < rows comes first
    // and keeps Row() inside the list. With three rows of one window and two of another, the spans
    // are 3 from row 0 and 2 from row 3.
    for (int row = 1; row <= rows; ++row) {
      // Comparing the window too keeps two windows of the same table as separate cells.
      const bool same = row < rows && columns->Row(row).QbTableForm == columns->Row(start).QbTableForm &&
                        columns->index(row, column).data() == columns->index(start, column).data();
      if (same) continue;
      if (row - start > 1) setSpan(start, column, row - start, 1);
      start = row;
    }
  }
}

bool TQBColumnsView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (trigger == CurrentChanged && !hasFocus()) return false;
  return QTableView::edit(index, trigger, event);
}

void TQBColumnsView::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  const int column = current.column();
  if (event->key() == Qt::Key_Delete && state() != EditingState && current.isValid() &&
      (column == TQBColumnsModel::colAggregation || column == TQBColumnsModel::colWhere ||
       column == TQBColumnsModel::colSort || column == TQBColumnsModel::colHaving)) {
    // Goes through setData, so clearing a cell fires OnFieldEdited just as typing does.
    model()->setData(current, QString(), Qt::EditRole);
    event->ignore();  // the dialog's Delete still runs
    return;
  }
  QTableView::keyPressEvent(event);
}

void TQBColumnsView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // Set before the base class handles the press, which may open an editor on the cell.
  m_pressed = index.isValid() && event->button() == Qt::LeftButton;
  DragRow = index.isValid() ? index.row() : -1;
  m_pressPos = event->position().toPoint();
  QTableView::mousePressEvent(event);
}

void TQBColumnsView::mouseMoveEvent(QMouseEvent* event) {
  // Movement of less than 5 pixels, horizontal and vertical added up, still counts as a click.
  if (!m_pressed || (event->position().toPoint() - m_pressPos).manhattanLength() < 5) {
    QTableView::mouseMoveEvent(event);
    return;
  }
  // One press starts one drag at most.
  m_pressed = false;
  if (state() == EditingState) {
    const QModelIndex current = currentIndex();
    // The press may have opened an editor; its text is stored before a drop can reorder the rows
    // beneath it.
    if (QWidget* editor = indexWidget(current)) commitData(editor);
  }
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(kRowMime, QByteArray::number(DragRow));
  drag->setMimeData(mime);
  // Blocks until the drag ends; dropEvent runs inside this call. DragRow is cleared afterwards for
  // drags that were cancelled.
  drag->exec(Qt::MoveAction);
  DragRow = -1;
}

bool TQBColumnsView::AcceptsTarget(int target) const {
  // Row and row + 1 are refused because the row would land where it already is. Empty space below
  // the rows gives target -1, which passes and means append.
  return DragRow >= 0 && target != DragRow && target != DragRow + 1;
}

void TQBColumnsView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this) event->acceptProposedAction();
  else event->ignore();
}

void TQBColumnsView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() == this && AcceptsTarget(indexAt(event->position().toPoint()).row()))
    event->acceptProposedAction();
  else event->ignore();
}

void TQBColumnsView::dropEvent(QDropEvent* event) {
  const int target = indexAt(event->position().toPoint()).row();
  const int from = DragRow;
  // Cleared before the callback, with the number kept in `from`, so the finished drag leaves no
  // state behind while the handler runs.
  DragRow = -1;
  if (event->source() != this || from < 0 || target == from || target == from + 1) return;
  event->acceptProposedAction();
  if (OnRowDropped) OnRowDropped(from, target);
}

}  // namespace editor
