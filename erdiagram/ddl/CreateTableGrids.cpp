// The create table dialog's two pages: the column grid, and storage with the partition grids.
#include "components/ColumnStrip.h"
#include "erdiagram/ddl/CreateTable.h"
#include "erdiagram/ddl/DdlWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace erdiagram {

namespace {

// Builds an empty grid whose column count is the number of captions, so the captions must be given
// in the order of the matching column enum: a missing or swapped caption shifts the headings
// against the fields that the rest of the code reads by enum value.
QTableWidget* MakeGrid(QWidget* parent, const char* name, const QStringList& captions) {
  auto* grid = new QTableWidget(0, int(captions.size()), parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setHorizontalHeaderLabels(captions);
  // Rows are selected whole and one at a time, because the insert and delete commands work on the
  // grid's current row and not on a set of selected cells.
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // A click, a key press or a change of current cell opens the editor at once, without a double
  // click first.
  grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
  // With this policy Qt builds the context menu from the grid's own actions, which AddCommand
  // adds; without it those actions would have no popup.
  grid->setContextMenuPolicy(Qt::ActionsContextMenu);
  return grid;
}

// A button and the grid popup's entry for one command.
void AddCommand(QTableWidget* grid, QBoxLayout* buttons, const char* name, const QString& button, const QString& entry,
                const std::function<void()>& command) {
  // The button's parent is the widget that owns the layout. QLayout gives null until the layout is
  // installed on a widget, so callers call setLayout on the bar before the first AddCommand.
  QPushButton* b = MakeButton(buttons->parentWidget(), name, button);
  buttons->addWidget(b);
  // The grid is the context object of both connections, so they end with the grid and the command
  // cannot run after it is gone.
  QObject::connect(b, &QPushButton::clicked, grid, command);
  auto* action = new QAction(entry, grid);
  grid->addAction(action);
  QObject::connect(action, &QAction::triggered, grid, command);
}

// New rows go above the current one. An empty grid, or one without a current cell, has current row
// -1, which becomes 0, the top.
int InsertPosition(const QTableWidget* grid) { return grid->currentRow() < 0 ? 0 : grid->currentRow(); }

// Does nothing without a current row, so Delete on an empty grid is harmless.
void DeleteCurrentRow(QTableWidget* grid) {
  if (grid->currentRow() >= 0) grid->removeRow(grid->currentRow());
}

}  // namespace

QWidget* TdlgCreateTable::CreateColumnsPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  grdColumns = MakeGrid(page, "grdColumns",
                        {"P. Key", "Column name", "Data type", "Length", "Not Null", "Data default", "Comments",
                         "Nested table name", "Is nested table"});
  grdColumns->setItemDelegateForColumn(cfColumnName, new TCellEditor(grdColumns, {}, true));
  grdColumns->setItemDelegateForColumn(cfNestedTableName, new TCellEditor(grdColumns, {}, true));
  // The editor gets a function instead of a copy of the list, so data types loaded after this page
  // was built are still found when the editor asks for them.
  grdColumns->setItemDelegateForColumn(cfDataType, new TCellEditor(
                                                       grdColumns, [this] { return m_dataTypes.Names; }, false));
  for (int c : {cfPKey, cfNullable, cfIsNestedTable}) grdColumns->setColumnWidth(c, 60);
  grdColumns->setColumnWidth(cfColumnName, 160);
  grdColumns->setColumnWidth(cfDataType, 130);
  grdColumns->setColumnWidth(cfComments, 200);
  // The strip draws group captions over the grid's header. The three spans hold 2, 5 and 2
  // columns, which together cover the nine fields once; a new column field needs a place in one of
  // them.
  auto* bands = new components::TColumnStrip(grdColumns->horizontalHeader(), page);
  bands->setObjectName(QStringLiteral("grdColumnsBands"));
  bands->SetSpans({{QStringLiteral("Column"), {cfPKey, cfColumnName}},
                   {QStringLiteral("Definition"), {cfDataType, cfDataLength, cfNullable, cfDataDefault, cfComments}},
                   {QStringLiteral("Nested table"), {cfNestedTableName, cfIsNestedTable}}});
  layout->addWidget(bands);
  layout->addWidget(grdColumns, 1);
  auto* buttons = new QHBoxLayout;
  auto* bar = new QWidget(page);
  // The layout must be on the bar before AddCommand is called, since that takes the parent of its
  // buttons from the layout.
  bar->setLayout(buttons);
  buttons->setContentsMargins(0, 0, 0, 0);
  AddCommand(grdColumns, buttons, "btnInsertColumn", QStringLiteral("Insert column"), QStringLiteral("Insert Column"),
             [this] { InsertColumn(); });
  AddCommand(grdColumns, buttons, "btnAppendColumn", QStringLiteral("Append column"), QStringLiteral("Append Column"),
             [this] { AppendColumn(); });
  AddCommand(grdColumns, buttons, "btnDeleteColumn", QStringLiteral("Delete column"), QStringLiteral("Delete Column"),
             [this] { DeleteColumn(); });
  AddCommand(grdColumns, buttons, "btnAddStamps", QStringLiteral("Add Stamps"), QStringLiteral("Add Stamps"),
             [this] { AddStamps(); });
  buttons->addStretch(1);
  layout->addWidget(bar);
  // A key column is never nullable.
  connect(grdColumns, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Ticking the key also ticks Not Null. That change raises itemChanged again for the other
    // cell, but there the box is checked, so neither condition holds and the chain ends.
    if (item->column() == cfPKey && item->checkState() == Qt::Checked)
      SetCellCheck(grdColumns, item->row(), cfNullable, Qt::Checked);
    // Clearing Not Null on a key column is undone at once; the user has to clear the key first.
    // Clearing the key leaves Not Null as it is.
    if (item->column() == cfNullable && item->checkState() != Qt::Checked &&
        CellChecked(grdColumns, item->row(), cfPKey))
      item->setCheckState(Qt::Checked);
  });
  return page;
}

QWidget* TdlgCreateTable::CreateStoragePage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* form = new QGridLayout;
  // Both tablespace lists start empty, as the names are not known while the page is being built.
  cmbTablespace = MakeList(page, "cmbTablespace", {});
  cmbIndexTablespace = MakeList(page, "cmbIndexTablespace", {});
  edPctFree = new QSpinBox(page);
  edPctFree->setObjectName(QStringLiteral("edPctFree"));
  edPctFree->setRange(1, 99);
  edPctFree->setValue(10);
  // Both type lists start with NONE. The SQL builder compares this very text to decide whether to
  // write a clause, and puts other entries into the statement as they stand, so the entries are
  // SQL keywords and not captions to translate.
  cmbPartitionType = MakeList(page, "cmbPartitionType", {QStringLiteral("NONE")});
  cmbSubPartitionType = MakeList(page, "cmbSubPartitionType", {QStringLiteral("NONE")});
  edPartKeyColumns = MakeUpperCaseEdit(page, "edPartKeyColumns");
  edSubPartKeyColumns = MakeUpperCaseEdit(page, "edSubPartKeyColumns");
  lblKeyColumns = new QLabel(QStringLiteral("Key Columns"), page);
  lblKeyColumns->setObjectName(QStringLiteral("lblKeyColumns"));
  cbIOT = MakeCheckBox(page, "cbIOT", QStringLiteral("Index Organized (IOT)"));
  form->addWidget(new QLabel(QStringLiteral("Tablespace for table data"), page), 0, 0);
  form->addWidget(cmbTablespace, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("% free"), page), 0, 2);
  form->addWidget(edPctFree, 0, 3);
  form->addWidget(new QLabel(QStringLiteral("Partition by"), page), 1, 0);
  form->addWidget(cmbPartitionType, 1, 1);
  form->addWidget(lblKeyColumns, 1, 2);
  form->addWidget(edPartKeyColumns, 1, 3);
  form->addWidget(new QLabel(QStringLiteral("Subpartition by"), page), 2, 0);
  form->addWidget(cmbSubPartitionType, 2, 1);
  form->addWidget(new QLabel(QStringLiteral("Key columns"), page), 2, 2);
  form->addWidget(edSubPartKeyColumns, 2, 3);
  form->addWidget(cbIOT, 3, 0, 1, 2);
  form->addWidget(new QLabel(QStringLiteral("Tablespace for the index"), page), 3, 2);
  form->addWidget(cmbIndexTablespace, 3, 3);
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);
  layout->addLayout(form);

  // Both partition grids share this function, which reads the tablespace names when called, so it
  // may be handed out before they are loaded.
  auto tablespaces = [this] { return m_tablespaces; };
  plPartitions = new QWidget(page);
  auto* partitions = new QVBoxLayout(plPartitions);
  partitions->setContentsMargins(0, 0, 0, 0);
  grdPartitions = MakeGrid(plPartitions, "grdPartitions", {"Partition", "Tablespace", "Value less than", "Logging"});
  grdPartitions->setItemDelegateForColumn(pfPartition, new TCellEditor(grdPartitions, {}, true));
  grdPartitions->setItemDelegateForColumn(pfTablespace, new TCellEditor(grdPartitions, tablespaces, false));
  grdPartitions->setColumnWidth(pfHighValue, 240);
  partitions->addWidget(grdPartitions, 1);
  auto* partitionButtons = new QHBoxLayout;
  auto* partitionBar = new QWidget(plPartitions);
  partitionBar->setLayout(partitionButtons);
  partitionButtons->setContentsMargins(0, 0, 0, 0);
  AddCommand(grdPartitions, partitionButtons, "btnInsertPartition", QStringLiteral("Insert Partition"),
             QStringLiteral("Insert Partition"), [this] { InsertPartition(); });
  AddCommand(grdPartitions, partitionButtons, "btnAppendPartition", QStringLiteral("Append Partition"),
             QStringLiteral("Append Partition"), [this] { AppendPartition(); });
  AddCommand(grdPartitions, partitionButtons, "btnDeletePartition", QStringLiteral("Delete Partition"),
             QStringLiteral("Delete Partition"), [this] { DeletePartition(); });
  partitionButtons->addStretch(1);
  partitions->addWidget(partitionBar);

  // The subpartition panel is a child of the partition panel, so hiding the partitions hides the
  // subpartitions too.
  plSubPartitions = new QWidget(plPartitions);
  auto* subs = new QVBoxLayout(plSubPartitions);
  subs->setContentsMargins(24, 0, 0, 0);
  grdSubPartitions = MakeGrid(plSubPartitions, "grdSubPartitions", {"Subpartition", "Tablespace"});
  grdSubPartitions->setItemDelegateForColumn(sfSubPartition, new TCellEditor(grdSubPartitions, {}, true));
  grdSubPartitions->setItemDelegateForColumn(sfTablespace, new TCellEditor(grdSubPartitions, tablespaces, false));
  subs->addWidget(grdSubPartitions, 1);
  auto* subButtons = new QHBoxLayout;
  auto* subBar = new QWidget(plSubPartitions);
  subBar->setLayout(subButtons);
  subButtons->setContentsMargins(0, 0, 0, 0);
  AddCommand(grdSubPartitions, subButtons, "btnInsertSubPartition", QStringLiteral("Insert Subpartition"),
             QStringLiteral("Insert Subpartition"), [this] { InsertSubPartition(); });
  AddCommand(grdSubPartitions, subButtons, "btnAppendSubPartition", QStringLiteral("Append Subpartition"),
             QStringLiteral("Append Subpartition"), [this] { AppendSubPartition(); });
  AddCommand(grdSubPartitions, subButtons, "btnDeleteSubPartition", QStringLiteral("Delete Subpartition"),
             QStringLiteral("Delete Subpartition"), [this] { DeleteSubPartition(); });
  subButtons->addStretch(1);
  subs->addWidget(subBar);
  partitions->addWidget(plSubPartitions, 1);
  layout->addWidget(plPartitions, 1);
  layout->addStretch(0);

  // Connected after the widgets exist and the lists have their first entry, so filling the lists
  // above does not run the partition rules on a half-built page.
  connect(cmbPartitionType, &QComboBox::currentIndexChanged, this, [this] { ApplyPartitionRules(); });
  connect(cmbSubPartitionType, &QComboBox::currentIndexChanged, this, [this] { ApplyPartitionRules(); });
  // Moving to another partition swaps the visible subpartitions. The signal also comes when only
  // the column changes; the filter then just repeats its result.
  connect(grdPartitions, &QTableWidget::currentCellChanged, this, [this] { FilterSubPartitions(); });
  return page;
}

// ---- columns ----

void TdlgCreateTable::SetColumnRow(int row, const TColumnRow& c) {
  // Keeps the itemChanged handler of CreateColumnsPage quiet while the row is only partly filled.
  // The rule that a key implies Not Null therefore has to be applied by hand below.
  const QSignalBlocker block(grdColumns);
  SetCellCheck(grdColumns, row, cfPKey, c.PKey ? Qt::Checked : Qt::Unchecked);
  SetCellText(grdColumns, row, cfColumnName, c.ColumnName);
  SetCellText(grdColumns, row, cfDataType, c.DataType);
  SetCellText(grdColumns, row, cfDataLength, c.DataLength);
  // Despite the field's name, a tick in this column means NOT NULL. A row passed with PKey set and
  // NotNull clear still gets the tick.
  SetCellCheck(grdColumns, row, cfNullable, c.NotNull || c.PKey ? Qt::Checked : Qt::Unchecked);
  SetCellText(grdColumns, row, cfDataDefault, c.DataDefault);
  SetCellText(grdColumns, row, cfComments, c.Comments);
  SetCellText(grdColumns, row, cfNestedTableName, c.NestedTableName);
  SetCellCheck(grdColumns, row, cfIsNestedTable, c.IsNestedTable ? Qt::Checked : Qt::Unchecked);
}

// The reverse of SetColumnRow; a field added to one must be added to the other. Texts are returned
// as the cells give them, and the SQL builder trims names, types, lengths and defaults.
TColumnRow TdlgCreateTable::ColumnRowAt(int row) const {
  TColumnRow c;
  c.PKey = CellChecked(grdColumns, row, cfPKey);
  c.ColumnName = CellText(grdColumns, row, cfColumnName);
  c.DataType = CellText(grdColumns, row, cfDataType);
  c.DataLength = CellText(grdColumns, row, cfDataLength);
  c.NotNull = CellChecked(grdColumns, row, cfNullable);
  c.DataDefault = CellText(grdColumns, row, cfDataDefault);
  c.Comments = CellText(grdColumns, row, cfComments);
  c.NestedTableName = CellText(grdColumns, row, cfNestedTableName);
  c.IsNestedTable = CellChecked(grdColumns, row, cfIsNestedTable);
  return c;
}

// The row must exist before its cells can be filled. A row equal to rowCount appends. Making the
// new row current means that the next Insert goes above it and that Delete removes it.
void TdlgCreateTable::InsertColumnRow(int row, const TColumnRow& column) {
  grdColumns->insertRow(row);
  SetColumnRow(row, column);
  grdColumns->setCurrentCell(row, cfColumnName);
}

void TdlgCreateTable::InsertColumn() { InsertColumnRow(InsertPosition(grdColumns), {}); }

void TdlgCreateTable::AppendColumn() { InsertColumnRow(grdColumns->rowCount(), {}); }

void TdlgCreateTable::DeleteColumn() { DeleteCurrentRow(grdColumns); }

// Appends four audit columns. The two INSERTED ones are NOT NULL with a default, so inserts that
// leave them out still work; the two CHANGED ones accept null, since a new record has no change
// yet. The values follow the field order of TColumnRow, so reordering that struct would silently
// move them.
void TdlgCreateTable::AddStamps() {
  const QList<TColumnRow> stamps = {
      {false, "INSERTED_AT", "DATE", "", true, "SYSDATE", "Time stamp shows when the record has been inserted.", "",
       false},
      {false, "INSERTED_BY", "VARCHAR2", "30", true, "USER", "Name of the user that has inserted the record.", "",
       false},
      {false, "CHANGED_AT", "DATE", "", false, "", "Time stamp of last change to the record.", "", false},
      {false, "CHANGED_BY", "VARCHAR2", "30", false, "", "Name of the user that performed the last change.", "",
       false}};
  // The row count is read again on each pass, so the stamps land below the existing columns in the
  // order of the list.
  for (const TColumnRow& stamp : stamps) InsertColumnRow(grdColumns->rowCount(), stamp);
}

// ---- partitions ----

QString TdlgCreateTable::CurrentPartition() const {
  // Without a current row item() gives null and the key comes back empty. Callers rely on this to
  // mean that there is no partition.
  const QTableWidgetItem* item = grdPartitions->item(grdPartitions->currentRow(), pfPartition);
  return item ? item->data(Qt::UserRole).toString() : QString();
}

// The order matters: the text call has to leave an item in the name cell to carry the key, and the
// key must be set before the row becomes current, because that change runs the subpartition
// filter. Keys are not reused: after deleting partition 2 of 2, the next one gets 3, so it cannot
// pick up rows of a deleted partition.
void TdlgCreateTable::InsertPartitionRow(int row) {
  grdPartitions->insertRow(row);
  SetCellText(grdPartitions, row, pfPartition, QString());
  // Subpartitions belong to their partition by this key, which survives renaming the partition.
  grdPartitions->item(row, pfPartition)->setData(Qt::UserRole, QString::number(m_nextPartitionId++));
  // The partly checked state stands for no choice: Definition turns it into an empty text and the
  // statement then has no logging clause.
  SetCellCheck(grdPartitions, row, pfLogging, Qt::PartiallyChecked, true);
  grdPartitions->setCurrentCell(row, pfPartition);
  // Called directly as well, because setCurrentCell sends no signal when that cell is already the
  // current one.
  FilterSubPartitions();
}

void TdlgCreateTable::InsertPartition() { InsertPartitionRow(InsertPosition(grdPartitions)); }

void TdlgCreateTable::AppendPartition() { InsertPartitionRow(grdPartitions->rowCount()); }

void TdlgCreateTable::DeletePartition() {
  // The key is read before anything is removed, since afterwards another partition may be current.
  const QString key = CurrentPartition();
  // Runs from the last row up, so removing a row does not shift the ones still to be checked. With
  // no current partition the key is empty and matches nothing, as subpartition rows are only made
  // with a key.
  for (int row = grdSubPartitions->rowCount() - 1; row >= 0; --row) {
    if (grdSubPartitions->item(row, sfSubPartition)->data(Qt::UserRole).toString() == key)
      grdSubPartitions->removeRow(row);
  }
  DeleteCurrentRow(grdPartitions);
  // Shows the subpartitions of whichever partition is current once the row is gone.
  FilterSubPartitions();
}

// Adds a subpartition to the current partition and stores that partition's key in the name cell,
// where the filter, the delete command and Definition look for it.
void TdlgCreateTable::InsertSubPartitionRow(int row) {
  const QString key = CurrentPartition();
  // A subpartition without an owner could not be shown or placed in the statement, so the command
  // does nothing until a partition is current.
  if (key.isEmpty()) return;
  grdSubPartitions->insertRow(row);
  SetCellText(grdSubPartitions, row, sfSubPartition, QString());
  grdSubPartitions->item(row, sfSubPartition)->setData(Qt::UserRole, key);
  SetCellText(grdSubPartitions, row, sfTablespace, QString());
  grdSubPartitions->setCurrentCell(row, sfSubPartition);
}

void TdlgCreateTable::InsertSubPartition() {
  const int current = grdSubPartitions->currentRow();
  // The grid holds the subpartitions of all partitions and hides the foreign ones, so the current
  // row can be a hidden one. In that case, as with no current row, the new row goes to the end.
  InsertSubPartitionRow(current < 0 || grdSubPartitions->isRowHidden(current) ? grdSubPartitions->rowCount() : current);
}

void TdlgCreateTable::AppendSubPartition() { InsertSubPartitionRow(grdSubPartitions->rowCount()); }

void TdlgCreateTable::DeleteSubPartition() {
  const int current = grdSubPartitions->currentRow();
  // The current row may still be one that the filter has hidden; deleting it would remove a
  // subpartition of another partition that the user cannot see.
  if (current >= 0 && !grdSubPartitions->isRowHidden(current)) grdSubPartitions->removeRow(current);
}

// Rows are hidden and not removed, so they come back when their partition is current again, and
// Definition still collects them. With no current partition the key is empty and all rows are
// hidden.
void TdlgCreateTable::FilterSubPartitions() {
  const QString key = CurrentPartition();
  for (int row = 0; row < grdSubPartitions->rowCount(); ++row)
    grdSubPartitions->setRowHidden(row,
                                   grdSubPartitions->item(row, sfSubPartition)->data(Qt::UserRole).toString() != key);
}

// Gathers the controls into plain data for the SQL builder and checks nothing itself; refusals
// such as a missing table name come from BuildCreateTableSql.
TCreateTableDef TdlgCreateTable::Definition() const {
  TCreateTableDef t;
  t.Schema = m_schema;
  t.TableName = edTableName->text();
  t.ConstraintName = edConstraintName->text();
  // The list index is used as the kind of temporary table, so the order of the list's entries must
  // match the constants ttNone and ttPreserveRows that the builder compares with.
  t.Temporary = cmbGlobalTemporary->currentIndex();
  t.TableComment = MemoTableComment->toPlainText();
  for (int row = 0; row < grdColumns->rowCount(); ++row) t.Columns.append(ColumnRowAt(row));
  t.Tablespace = cmbTablespace->currentText();
  t.PctFree = edPctFree->value();
  t.PartitionType = cmbPartitionType->currentText();
  t.PartKeyColumns = edPartKeyColumns->text();
  t.SubPartitionType = cmbSubPartitionType->currentText();
  t.SubPartKeyColumns = edSubPartKeyColumns->text();
  t.IOT = cbIOT->isVisible() && cbIOT->isChecked();
  t.IndexTablespace = cmbIndexTablespace->currentText();
  // Maps the hidden partition key to the name as it reads now, so subpartitions follow a renamed
  // partition. If key 2 is now called p_old, its subpartitions are handed over under P_OLD.
  QHash<QString, QString> names;
  for (int row = 0; row < grdPartitions->rowCount(); ++row) {
    TPartitionRow p;
    p.Partition = CellText(grdPartitions, row, pfPartition).toUpper();
    p.Tablespace = CellText(grdPartitions, row, pfTablespace).toUpper();
    // Unlike the names, the limit keeps its case, because it is an expression that may hold a
    // literal such as 'Abc'.
    p.HighValue = CellText(grdPartitions, row, pfHighValue);
    const Qt::CheckState logging = grdPartitions->item(row, pfLogging)->checkState();
    p.Logging = logging == Qt::Checked     ? QStringLiteral("LOGGING")
                : logging == Qt::Unchecked ? QStringLiteral("NOLOGGING")
                                           : QString();
    names.insert(grdPartitions->item(row, pfPartition)->data(Qt::UserRole).toString(), p.Partition);
    t.Partitions.append(p);
  }
  // Must come after the partition loop, which fills the names. Hidden rows are included, so the
  // result does not depend on which partition is current.
  for (int row = 0; row < grdSubPartitions->rowCount(); ++row) {
    const QString key = grdSubPartitions->item(row, sfSubPartition)->data(Qt::UserRole).toString();
    t.SubPartitions.append({names.value(key), CellText(grdSubPartitions, row, sfSubPartition).toUpper(),
                            CellText(grdSubPartitions, row, sfTablespace).toUpper()});
  }
  return t;
}

}  // namespace erdiagram
