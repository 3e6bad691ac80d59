/*
 * Lets the user pick a value for a column from a grid. PlanLookup turns the dictionary's
 * foreign-key rows into a query text, a key field and captions. Execute stores these, runs the
 * dialog and reads the answer from the record the query stands on. The query is first opened in
 * FormShow, so its text must be set before the dialog runs. Grid and query share one position: a
 * row chosen in the grid moves the query, and PositionOn moves both after an opening.
 */
#include "editor/querybuilder/LookUp.h"

#include "components/DataGrid.h"
#include "dataaccess/DataSetModel.h"
#include "editor/querybuilder/QBContainer.h"
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/main/GridUtils.h"
#include "framework/oracle/QuoteIdentifier.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace editor {

namespace {

using framework::QuoteIdentifier;

// One row for each foreign key that holds the column. CC finds the constraint by the column and
// CC1 counts all its columns, so a key over two columns has a COL_COUNT of 2. The key with the
// fewest columns comes first, and PlanLookup takes only that row.
const QString kForeignKey = QStringLiteral(
    "SELECT  C.OWNER, C.TABLE_NAME, CC.CONSTRAINT_NAME,\n"
    "NVL(COUNT(CC1.COLUMN_NAME), 0) COL_COUNT,\n"
    "NVL(COUNT(CC1.COLUMN_NAME), 999) CONS_ORDER\n"
    "FROM SYS.ALL_CONSTRAINTS C, SYS.ALL_CONS_COLUMNS CC, SYS.ALL_CONS_COLUMNS CC1\n"
    "WHERE C.OWNER = :OWNER\n"
    "AND C.TABLE_NAME = :TABLE_NAME\n"
    "AND C.CONSTRAINT_TYPE  = 'R'\n"
    "AND CC.OWNER = :OWNER\n"
    "AND CC.COLUMN_NAME = :COLUMN_NAME\n"
    "AND CC.CONSTRAINT_NAME = C.CONSTRAINT_NAME\n"
    "AND CC.OWNER = C.OWNER\n"
    "AND CC1.OWNER = :OWNER\n"
    "AND CC1.CONSTRAINT_NAME = C.CONSTRAINT_NAME\n"
    "GROUP BY C.OWNER, C.TABLE_NAME, CC.CONSTRAINT_NAME\n"
    "ORDER BY CONS_ORDER");

// Pairs each column of one foreign key with the column it refers to. POSITION makes the link,
// because the names on the two sides may differ.
const QString kColumnRefs = QStringLiteral(
    "SELECT C1.OWNER, C1.TABLE_NAME, CC1.COLUMN_NAME,\n"
    "       C2.OWNER R_OWNER, C2.TABLE_NAME R_TABLE_NAME, CC2.COLUMN_NAME R_COLUMN_NAME,\n"
    "       C1.R_CONSTRAINT_NAME\n"
    "FROM SYS.ALL_CONSTRAINTS C1, SYS.ALL_CONSTRAINTS C2, SYS.ALL_CONS_COLUMNS CC1, SYS.ALL_CONS_COLUMNS CC2\n"
    "WHERE C1.OWNER = :OWNER\n"
    "AND C1.TABLE_NAME = :TABLE_NAME\n"
    "AND C1.CONSTRAINT_NAME = :CONSTRAINT_NAME\n"
    "AND C1.CONSTRAINT_TYPE  = 'R'\n"
    "AND CC1.OWNER = :OWNER\n"
    "AND CC1.CONSTRAINT_NAME = C1.CONSTRAINT_NAME\n"
    "AND C2.OWNER = C1.R_OWNER\n"
    "AND C2.CONSTRAINT_NAME = C1.R_CONSTRAINT_NAME\n"
    "AND CC2.OWNER = C1.R_OWNER\n"
    "AND CC2.CONSTRAINT_NAME = C1.R_CONSTRAINT_NAME\n"
    "AND CC1.POSITION = CC2.POSITION\n"
    "ORDER BY CC1.POSITION");

// The describing columns of the referenced table: simple types, taken from its first twelve
// columns and in table order. MINUS removes the columns of the referenced key, so the key column
// is not selected twice.
const QString kColumnList = QStringLiteral(
    "SELECT C.COLUMN_NAME, C.COLUMN_ID\n"
    "FROM SYS.ALL_TAB_COLUMNS C,\n"
    "( SELECT OWNER, COLUMN_NAME FROM SYS.ALL_TAB_COLUMNS\n"
    "  WHERE OWNER = :OWNER\n"
    "  AND TABLE_NAME = :TABLE_NAME\n"
    "  AND DATA_TYPE IN ('NUMBER', 'DATE', 'VARCHAR2', 'CHAR', 'VARCHAR')\n"
    "  MINUS\n"
    "  SELECT OWNER, COLUMN_NAME FROM SYS.ALL_CONS_COLUMNS\n"
    "  WHERE OWNER = :OWNER\n"
    "  AND TABLE_NAME = :TABLE_NAME\n"
    "  AND CONSTRAINT_NAME = :CONSTRAINT_NAME\n"
    ") SEL\n"
    "WHERE C.OWNER = :OWNER\n"
    "AND C.TABLE_NAME = :TABLE_NAME\n"
    "AND C.OWNER = SEL.OWNER\n"
    "AND C.COLUMN_NAME = SEL.COLUMN_NAME\n"
    "AND C.COLUMN_ID <=12 \n"
    "ORDER BY 2");

// The key column stands apart from the describing columns.
class TKeyColumnDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base call fills the option from the model, so the bold font and the colour must follow
    // it.
    QStyledItemDelegate::initStyleOption(option, index);
    option->font.setBold(true);
    option->backgroundBrush = QColor(0xFF, 0xF8, 0xDC);
  }
};

}  // namespace

TLookupPlan PlanLookup(const QString& owner, const QString& tableName, const QString& columnName) {
  TLookupPlan plan;
  const std::vector<QStringList> keys = DictionaryRows(kForeignKey, {{QStringLiteral("OWNER"), owner},
                                                                     {QStringLiteral("TABLE_NAME"), tableName},
                                                                     {QStringLiteral("COLUMN_NAME"), columnName}});
  // No row means no foreign key, and the plan falls back to the values already in the column.
  // Otherwise field 3 is COL_COUNT.
  const int columnCount = keys.empty() ? 0 : keys.front().value(3).toInt();
  if (columnCount == 0) {
    plan.KeyField = columnName;
    plan.Caption = QStringLiteral("List of existing values");
    plan.KeyBandCaption = QStringLiteral("Lookup Column");
    plan.Sql = {QStringLiteral("SELECT DISTINCT ") + QuoteIdentifier(columnName, true),
                QStringLiteral("FROM ") + QuoteIdentifier(owner) + '.' + QuoteIdentifier(tableName, true),
                QStringLiteral("ORDER BY 1")};
    return plan;
  }
  // Columns: 0 owner, 1 table, 2 column, 3 r_owner, 4 r_table, 5 r_column, 6 r_constraint.
  const std::vector<QStringList> refs =
      DictionaryRows(kColumnRefs, {{QStringLiteral("OWNER"), keys.front()[0]},
                                   {QStringLiteral("TABLE_NAME"), keys.front()[1]},
                                   {QStringLiteral("CONSTRAINT_NAME"), keys.front()[2]}});
  // ALL_CONSTRAINTS shows only what the user may access, so a key to a table out of reach gives no
  // rows here although the first query found it.
  if (refs.empty())
    throw framework::EErrorMessage(QStringLiteral("The foreign key %1 has no columns.").arg(keys.front()[2]));
  QString first = QStringLiteral("SELECT");
  const QString from =
      QStringLiteral("FROM ") + QuoteIdentifier(refs.front()[3]) + '.' + QuoteIdentifier(refs.front()[4]);
  // Counts down for each key column passed, including the wanted one. For a key (A, B), looking up
  // B ends at 0 and gives the full lookup; looking up A ends at 1 and gives the partial one.
  int counter = columnCount;
  const QStringList* current = &refs.front();
  for (const QStringList& ref : refs) {
    --counter;
    current = &ref;
    plan.KeyField = ref[5];
    if (ref[2].trimmed() == columnName) {
      // The key field is the column on the referenced side. It is selected first because Execute
      // returns field 0.
      first = QStringLiteral("SELECT DISTINCT ") + QuoteIdentifier(plan.KeyField);
      break;
    }
  }
  plan.KeyBandCaption = QStringLiteral("Lookup Columns");
  // Only the full lookup adds describing columns. In the partial one DISTINCT works on the key
  // column alone, so a value repeated in the composite key is listed once.
  if (counter == 0) {
    plan.Caption = QStringLiteral("Foreign key lookup");
    for (const QStringList& column : DictionaryRows(kColumnList, {{QStringLiteral("OWNER"), (*current)[3]},
                                                                  {QStringLiteral("TABLE_NAME"), (*current)[4]},
                                                                  {QStringLiteral("CONSTRAINT_NAME"), (*current)[6]}}))
      first += QStringLiteral(", ") + QuoteIdentifier(column[0]);
  } else {
    plan.Caption = QStringLiteral("Partial composite foreign key lookup");
  }
  plan.Sql = {first, from};
  return plan;
}

TdlgLookup::TdlgLookup(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgLookup"));
  setWindowTitle(QStringLiteral("Foreign key lookup"));
  setSizeGripEnabled(true);
  setMinimumSize(200, 300);
  setMaximumSize(1024, 768);
  resize(624, 416 + 34);
  auto* column = new QVBoxLayout(ClientArea());
  column->setContentsMargins(4, 4, 4, 0);
  GridLookup = new components::TDataGrid(ClientArea());
  GridLookup->setObjectName(QStringLiteral("GridLookup"));
  GridLookup->SetBands({{QStringLiteral("Lookup Column"), {0}, true}});
  QueryLookup.setSession(&framework::MainForm().OraSession);
  QueryLookup.readOnly = true;
  srcLookup.setDataSet(&QueryLookup);
  Model = new dataaccess::DataSetModel(srcLookup, this);
  GridLookup->SetModel(Model);
  // The delegate is tied to column 0, which is the key since both kinds of plan select it first.
  GridLookup->View()->setItemDelegateForColumn(0, new TKeyColumnDelegate(GridLookup));
  GridLookup->OnSortingChanged = [this](const QList<components::TGridSortColumn>& columns) { SortingChanged(columns); };
  GridLookup->OnFilterChanged = [this] { FilterChanged(); };
  // Keeps the query on the row selected in the grid, counted from 0; Execute reads its answer from
  // that record.
  connect(GridLookup, &components::TDataGrid::CurrentSourceRowChanged, this, [this](int row) {
    if (QueryLookup.isActive() && row >= 0) {
      QueryLookup.first();
      QueryLookup.moveBy(row);
    }
  });
  connect(GridLookup->View(), &QAbstractItemView::doubleClicked, this, [this] { btnOkClick(); });
  column->addWidget(GridLookup, 1);
  cbInMemory = new QCheckBox(QStringLiteral("in-memory grid mode"), plOkCancelBar);
  cbInMemory->setObjectName(QStringLiteral("cbInMemory"));
  // The cast is unchecked, so the layout of the button bar must be a QHBoxLayout.
  static_cast<QHBoxLayout*>(plOkCancelBar->layout())->insertWidget(0, cbInMemory);
  connect(cbInMemory, &QCheckBox::clicked, this, [this] { framework::RunGuarded([this] { cbInMemoryClick(); }); });
  framework::InitGridComponents(this, framework::MainForm().ColorSchema());
  FormCreate();
}

TdlgLookup::~TdlgLookup() { QueryLookup.close(); }

void TdlgLookup::Execute(QString& value, const QString& owner, const QString& tableName, const QString& columnName) {
  if (columnName.isEmpty()) return;
  // Kept for FormShow, which puts the grid on this value once the rows are there.
  StartValue = value;
  TLookupPlan plan;
  {
    framework::THourglass hourglass;
    plan = PlanLookup(owner, tableName, columnName);
  }
  KeyField = plan.KeyField;
  setWindowTitle(plan.Caption);
  KeyBandCaption = plan.KeyBandCaption;
  OtherBandCaption = plan.OtherBandCaption;
  // The dialog is reused, so the order and filter of the last lookup must go before the new text
  // is set.
  QueryLookup.close();
  QueryLookup.setOrderBy(QString());
  QueryLookup.setFiltered(false);
  QueryLookup.setFilter(QString());
  QueryLookup.setSql(plan.Sql);
  // Closes the query on each way out, including by exception; the value below is read before this
  // runs.
  struct TRelease {
    dataaccess::Query& query;
    ~TRelease() { query.close(); }
  } release{QueryLookup};
  const int result = platform::ModalSeam::Exec(*this);
  if (result != QDialog::Accepted) {
    value.clear();
    platform::Abort();
  }
  // OK on an empty or unopened result gives an empty value.
  value = QueryLookup.isActive() && !QueryLookup.isEmpty() && QueryLookup.fieldCount() > 0
              ? QueryLookup.field(0).asString()
              : QString();
}

void TdlgLookup::FormShow() {
  TdlgAnyModal::FormShow();
  framework::THourglass hourglass;
  // The query is still closed here, so SortingChanged returns at once if clearing the sort calls
  // it.
  GridLookup->ClearFilter();
  GridLookup->SetSortColumns({});
  QueryLookup.disableControls();
  {
    // The controls come back even when the opening fails, and before the model shows the rows.
    struct TEnable {
      dataaccess::Query& query;
      ~TEnable() { query.enableControls(); }
    } enable{QueryLookup};
    QueryLookup.open();
  }
  Model->showFetchedRows();
  GridLookup->setFocus();
  ShowBands();
  GridLookup->BestFit(20, 300);
  QHeaderView* header = GridLookup->View()->horizontalHeader();
  for (int i = 0; i < header->count(); ++i) header->resizeSection(i, std::clamp(header->sectionSize(i), 20, 300));
  // This is the first section as placed on screen, which need not be field 0 once the bands have
  // arranged the columns.
  if (header->count() > 0) header->resizeSection(header->logicalIndex(0), 300);
  PositionOn(StartValue);
}

// Band 0, frozen at the left, holds the key column; band 1 the others, shown only when there are
// any.
void TdlgLookup::ShowBands() {
  QList<int> others;
  int key = 0;
  for (int i = 0; i < QueryLookup.fieldCount(); ++i) {
    // For the fields DEPTNO, DNAME and LOC with the key DEPTNO, key is 0 and the others are 1 and
    // 2.
    if (QueryLookup.field(i).fieldName() == KeyField) key = i;
    else others.append(i);
  }
  QList<components::TGridBand> bands{{KeyBandCaption, {key}, true}};
  if (!others.isEmpty()) bands.append({OtherBandCaption, others, false});
  GridLookup->SetBands(bands);
}

QString TdlgLookup::CurrentKey() {
  if (!QueryLookup.isActive() || QueryLookup.isEmpty()) return {};
  // A missing key field gives an empty value, which PositionOn answers with the first record.
  dataaccess::Field* key = QueryLookup.findField(KeyField);
  return key ? key->asString() : QString();
}

void TdlgLookup::PositionOn(const QString& value) {
  if (!QueryLookup.isActive()) return;
  // The tests run left to right, so locate is tried only with a value and an existing key field.
  if (value.isEmpty() || !QueryLookup.findField(KeyField) || !QueryLookup.locate(KeyField, {value}))
    QueryLookup.first();
  // Finding the record may have fetched more rows, and the model must show them before one can be
  // selected.
  Model->showFetchedRows();
  // Records count from 1 and grid rows from 0, so record 5 is row 4; the lower limit covers a
  // result without a current record.
  const int row = std::max(QueryLookup.recNo() - 1, 0);
  if (Model->rowCount() > 0) GridLookup->SetCurrentSourceCell(row, 0);
}

void TdlgLookup::SortingChanged(const QList<components::TGridSortColumn>& columns) {
  if (!QueryLookup.isActive()) return;
  // In this mode the rows already read are sorted through index fields such as "DNAME DESC;LOC",
  // and the query is not run again.
  if (cbInMemory->isChecked()) {
    QStringList names;
    for (const components::TGridSortColumn& column : columns)
      names << QueryLookup.field(column.column).fieldName() +
                   (column.order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    QueryLookup.setIndexFieldNames(names.join(';'));
    return;
  }
  // Read before the query is closed, because the current record is lost with it.
  const QString key = CurrentKey();
  QString clause;
  // The grid takes its new sort only after this returns: a probe with the new columns answers,
  // so a refused sort keeps the old order.
  components::TDataGrid probe;
  probe.SetSortColumns(columns);
  framework::GetOrderByClause(&probe, QueryLookup, clause);
  framework::THourglass hourglass;
  QueryLookup.disableControls();
  // Enables the controls again on an exception too; on success this happens after PositionOn.
  struct TEnable {
    dataaccess::Query& query;
    ~TEnable() { query.enableControls(); }
  } enable{QueryLookup};
  QueryLookup.close();
  QueryLookup.setOrderBy(clause);
  QueryLookup.open();
  PositionOn(key);
}

void TdlgLookup::FilterChanged() {
  QueryLookup.disableControls();
  struct TEnable {
    dataaccess::Query& query;
    ~TEnable() { query.enableControls(); }
  } enable{QueryLookup};
  if (GridLookup->FilterActive()) {
    QString text = GridLookup->FilterText();
    // Turns the grid's filter text into the form the query is given: '''A%''' becomes 'A*'.
    text.replace(QStringLiteral("'''"), QStringLiteral("'")).replace('%', '*');
    // The text is set before the filter is switched on, so an old text is not applied in between;
    // switching off goes the other way round.
    QueryLookup.setFilter(text);
    QueryLookup.setFiltered(true);
  } else {
    QueryLookup.setFiltered(false);
    QueryLookup.setFilter(QString());
  }
}

void TdlgLookup::cbInMemoryClick() {
  // The same checkbox decides in SortingChanged whether the next sort runs in memory or through
  // ORDER BY.
  framework::ApplyBandedTableViewMode(GridLookup, Model, cbInMemory->isChecked(), true);
}

// One dialog serves all callers. The QPointer turns null when the dialog is destroyed; then an
// existing child of the main form is looked for before a new one is made, which the main form
// owns.
TdlgLookup& EnsureLookupDialog() {
  static QPointer<TdlgLookup> dialog;
  if (!dialog) dialog = framework::MainForm().findChild<TdlgLookup*>();
  if (!dialog) dialog = new TdlgLookup(&framework::MainForm());
  return *dialog;
}

}  // namespace editor
