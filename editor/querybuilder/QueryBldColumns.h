#pragma once
// The query builder's column grid: one row per checked column of each table window, with the
// header alias, the Select box, the aggregation, the conditions and the sort order the user sets,
// shown and edited through a table view with combo and ellipsis editors, rows reordered by drag.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace editor {

// One grid row. QbTableForm identifies the row's table window (its Serial).
struct TQBGridRow {
  QString TableOwner;
  QString TableName;
  QString TableAlias;
  QString ColumnName;
  QString Select = QStringLiteral("Y");
  QString Aggregation;
  QString ColumnAlias;
  QString Where;
  QString DataType;
  int QbTableForm = 0;
  QString Sort;
  QString Having;
};

class TQBColumnsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // The grid's columns, in the order shown.
  enum TColumn {
    colTableName,
    colTableAlias,
    colColumnName,
    colColumnAlias,
    colSelect,
    colAggregation,
    colWhere,
    colSort,
    colHaving,
    colCount
  };
  // The combo choices: caption and stored value.
  static const QList<std::pair<QString, QString>>& Aggregations();
  static const QList<std::pair<QString, QString>>& Sorts();

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  const QList<TQBGridRow>& Rows() const { return m_rows; }
  const TQBGridRow& Row(int row) const { return m_rows[row]; }
  void Append(const TQBGridRow& row);
  void Remove(int row);
  // Sets a field of a row by column and tells the view.
  void SetField(int row, TColumn column, const QString& value);
  // The first row of a window and column; -1 when none.
  int Find(int tableForm, const QString& columnName) const;
  // Moves a dragged row: it is taken out, the position moves by (target - from - 1) rows from
  // where the removal left it and the row goes in there; a target below 0 appends it.
  void MoveRow(int from, int target);
  void Clear();

  // A field of the row changed through the grid.
  std::function<void(int row, TColumn column)> OnFieldEdited;

private:
  QList<TQBGridRow> m_rows;
};

// Editors of the grid's cells: combos for the aggregation and the sort, a text with an ellipsis
// button for the conditions.
class TQBColumnsDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The ellipsis button of a condition cell (WHERE or HAVING column) of a row.
  std::function<void(int row, int column)> OnEllipsis;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// The grid view: Delete clears a settings cell; rows are dragged into another order.
class TQBColumnsView : public QTableView {
  Q_OBJECT
public:
  explicit TQBColumnsView(QWidget* parent = nullptr);
  using QTableView::edit;
  int DragRow = -1;
  // Shows equal neighbouring table names and aliases of one table window as one cell; runs after
  // every change of the model's rows or values.
  void MergeTableCells();
  void setModel(QAbstractItemModel* model) override;
  std::function<void(int from, int target)> OnRowDropped;

protected:
  // The cell editor opens on the current cell while the grid has the keyboard: a click in a table
  // window moves the current cell without taking the keyboard from that window.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  bool AcceptsTarget(int target) const;
  QPoint m_pressPos;
  bool m_pressed = false;
};

}  // namespace editor
