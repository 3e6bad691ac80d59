/*
 * Runs the query builder dialog: a table list on the left, the canvas of table windows beside it,
 * a grid of the chosen columns below, and a bar that picks the statement to generate. Checks,
 * removals and alias changes on the canvas come back through the container's callbacks and change
 * grid rows; grid edits and moves go to the canvas through posted messages, so they act after the
 * grid has finished its own work. Rows and windows are tied by the window's serial number. Execute
 * lends the caller's list to the dialog, and OK appends the generated text to it before the dialog
 * closes.
 */
#include "editor/querybuilder/QueryBld.h"
#include "editor/objects/ObjectTypeImages.h"

#include "components/ColumnStrip.h"
#include "components/DataGrid.h"
#include "dataaccess/DataSetModel.h"
#include "editor/querybuilder/QBContainer.h"
#include "editor/querybuilder/QueryBldColumns.h"
#include "editor/querybuilder/WhereCond.h"
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/main/GridUtils.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolTip>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace editor {

namespace {

// The column of the table list that holds TABLE_TYPE.
constexpr int kTypeColumn = 2;

// The table list's Type column: the kind's image instead of its name (the name is the hint).
class TTypeImageDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  // The display text compared here is what the model's cellText returns, "View" or "Table", not
  // the query's 'VIEW' or 'TABLE'. A change of those words in BuildLeftPane must be made here too,
  // or every row gets the table image.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QString kind = index.data(Qt::DisplayRole).toString();
    option->icon = ObjectTypeImage(kind == QLatin1String("View") ? oiView : oiTable);
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationAlignment = Qt::AlignCenter;
    option->text.clear();
  }
  // The cell paints no text, so the tip is taken from the model's display text; other help events
  // keep the default handling.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() == QEvent::ToolTip) {
      QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
      return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
};

// Field order matters: TABLE_TYPE must stay third, because kTypeColumn and the column move in
// OpenTables both count on index 2. The outer join keeps objects that have no comment row. The
// &exclude and &where_type macros are filled by qyTablesBeforeOpen, whose conditions rely on the
// alias o and on the literals 'TABLE' and 'VIEW'.
const QStringList kTablesQuery = {
    "select &hint o.OWNER, o.OBJECT_NAME TABLE_NAME, o.OBJECT_TYPE TABLE_TYPE, c.comments from",
    "(",
    "  SELECT OWNER, TABLE_NAME OBJECT_NAME, 'TABLE' OBJECT_TYPE",
    "  FROM all_tables",
    "  WHERE OWNER = :OWNER     ",
    "  &exclude_nested",
    "  &exclude_dropped",
    "  union",
    "  SELECT OWNER, OBJECT_NAME, 'VIEW' OBJECT_TYPE",
    "  FROM all_objects",
    "  WHERE OWNER = :OWNER",
    "  AND OBJECT_TYPE = 'VIEW'",
    ") o,",
    "(",
    "  SELECT OWNER, TABLE_NAME, COMMENTS",
    "  FROM ALL_TAB_COMMENTS",
    "  WHERE OWNER = :OWNER",
    ") c",
    "WHERE c.OWNER (+) = o.OWNER",
    "AND c.TABLE_NAME (+) = o.object_name",
    "&where_type",
    "order by o.object_name"};

// A table list whose rows can be dragged onto the canvas.
class TTableDragFilter : public QObject {
public:
  TTableDragFilter(components::TDataGrid& grid, QObject* parent) : QObject(parent), m_grid(grid) {}

protected:
  // Watches the view's viewport, so the positions are already in the coordinates indexAt expects.
  // A left press on a row arms the drag, and a move of 5 pixels in Manhattan length starts it:
  // from (10,10), a move to (12,13) gives 2 + 3 = 5 and is enough.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      m_press = mouse->button() == Qt::LeftButton && m_grid.View()->indexAt(mouse->position().toPoint()).isValid();
      m_pressPos = mouse->position().toPoint();
    } else if (event->type() == QEvent::MouseMove && m_press &&
               (static_cast<QMouseEvent*>(event)->position().toPoint() - m_pressPos).manhattanLength() >= 5) {
      // Disarmed before the drag starts, because exec runs its own event loop; one press thus
      // starts at most one drag.
      m_press = false;
      if (m_grid.Model() && m_grid.Model()->rowCount() > 0) {
        auto* drag = new QDrag(m_grid.View());
        auto* mime = new QMimeData;
        // The data is empty on purpose of the protocol between list and canvas: the drop handler
        // in BindCanvas recognises the source view and takes the table from the list's current
        // row.
        mime->setData(QStringLiteral("application/x-brenmoor-qb-table"), QByteArray());
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
        return true;
      }
    }
    // Presses and short moves pass on, so that the view still selects rows as usual.
    return false;
  }

private:
  components::TDataGrid& m_grid;
  QPoint m_pressPos;
  // True from a left press on a valid row until a drag starts or the next press is judged.
  bool m_press = false;
};

// The owner box fills its list the first time it drops down.
class TOwnerCombo : public QComboBox {
public:
  using QComboBox::QComboBox;
  // Called before the list opens, so that items it adds are already there when the popup is shown.
  std::function<void()> OnDropDown;
  void showPopup() override {
    if (OnDropDown) framework::RunGuarded(OnDropDown);
    QComboBox::showPopup();
  }
};

}  // namespace

// The order of the build steps matters. The canvas must exist before BindCanvas sets its
// callbacks, and the button bar before cbAutoAlias is read. The application-wide filter goes in
// only after all controls are made.
TdlgQueryBld::TdlgQueryBld(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgQueryBld"));
  setWindowTitle(QStringLiteral("SQL Query Builder"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  setSizeGripEnabled(true);
  resize(958, 690 + 34);
  auto* column = new QVBoxLayout(ClientArea());
  column->setContentsMargins(4, 4, 4, 0);
  auto* vertical = new QSplitter(Qt::Vertical, ClientArea());
  auto* horizontal = new QSplitter(Qt::Horizontal, vertical);
  BuildLeftPane(horizontal);
  plContainer = new QWidget(horizontal);
  plContainer->setObjectName(QStringLiteral("plContainer"));
  auto* containerLayout = new QVBoxLayout(plContainer);
  containerLayout->setContentsMargins(0, 0, 0, 0);
  Container = new TQBContainer(plContainer);
  Container->setObjectName(QStringLiteral("QBContainer"));
  containerLayout->addWidget(Container);
  horizontal->setStretchFactor(1, 1);
  // The pane sizes add up to the dialog's starting size: 261 + 697 = 958 across, and 473 + 217 =
  // 690 down, with the further 34 of the height left outside the splitters.
  horizontal->setSizes({261, 697});
  BuildGrid(vertical);
  vertical->setStretchFactor(0, 1);
  vertical->setSizes({473, 217});
  column->addWidget(vertical, 1);
  BuildButtonBar();
  Container->AutoAlias = cbAutoAlias->isChecked();
  BindCanvas();
  qApp->installEventFilter(this);
  FormCreate();
}

TdlgQueryBld::~TdlgQueryBld() {
  qyTables.close();
  // The canvas is a child widget and is destroyed after this body, when the dialog's own members
  // are already gone. Without this, a table removal reported at that time would call TableRemoved
  // on a dialog that no longer exists as such.
  Container->OnTableRemoved = nullptr;
}

void TdlgQueryBld::BuildLeftPane(QSplitter* splitter) {
  auto* pane = new QWidget(splitter);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new QLabel(QStringLiteral("Owner"), pane));
  auto* owner = new TOwnerCombo(pane);
  owner->OnDropDown = [this] { cmbOwnerDropDown(); };
  cmbOwner = owner;
  cmbOwner->setObjectName(QStringLiteral("cmbOwner"));
  cmbOwner->setEditable(true);
  column->addWidget(cmbOwner);
  GridTables = new components::TDataGrid(pane);
  GridTables->setObjectName(QStringLiteral("GridTables"));
  qyTables.setSession(&framework::MainForm().OraSession);
  qyTables.readOnly = true;
  qyTables.fetchRows = 1000;
  qyTables.setSql(kTablesQuery);
  // Macros and the owner parameter are set at each opening, so changing the list takes no more
  // than closing and opening the query again.
  qyTables.beforeOpen = [this](dataaccess::DataSet&) { qyTablesBeforeOpen(); };
  qyTables.afterOpen = [](dataaccess::DataSet& data) {
    if (dataaccess::Field* name = data.findField(QStringLiteral("TABLE_NAME")))
      name->displayLabel = QStringLiteral("Name");
    if (dataaccess::Field* type = data.findField(QStringLiteral("TABLE_TYPE")))
      type->displayLabel = QStringLiteral("Type");
  };
  srcTables.setDataSet(&qyTables);
  TablesModel = new dataaccess::DataSetModel(srcTables, this);
  // Only the type field gets a text of its own here; the image delegate compares against these
  // exact words.
  TablesModel->cellText = [](const dataaccess::Field& field, const QVariant& value) -> QString {
    if (field.fieldName() != QLatin1String("TABLE_TYPE")) return QString();
    return value.toString() == QLatin1String("VIEW") ? QStringLiteral("View") : QStringLiteral("Table");
  };
  GridTables->SetModel(TablesModel);
  GridTables->SetCellMaxLines(1);
  for (int i = 0; i < 4; ++i) GridTables->SetColumnSortable(i, false);
  // The filter goes on the viewport because an item view receives its mouse events there, not on
  // the view itself.
  GridTables->View()->viewport()->installEventFilter(new TTableDragFilter(*GridTables, this));
  connect(GridTables->View(), &QAbstractItemView::doubleClicked, this,
          [this] { framework::RunGuarded([this] { btnAddSelectedClick(); }); });
  connect(GridTables, &components::TDataGrid::CurrentSourceRowChanged, this, [this] { ShowComments(); });
  column->addWidget(GridTables, 1);
  // The delegate is bound to the logical column, so it stays with the type when OpenTables moves
  // that column to the front.
  GridTables->View()->setItemDelegateForColumn(kTypeColumn, new TTypeImageDelegate(GridTables->View()));
  tcObjectType = new QTabBar(pane);
  tcObjectType->setObjectName(QStringLiteral("tcObjectType"));
  // The tab order is the index into kTypes in qyTablesBeforeOpen: 0 all, 1 tables, 2 views. Keep
  // both in the same order.
  for (const char* tab : {"All", "Tables", "Views"}) tcObjectType->addTab(QString::fromLatin1(tab));
  // "Tables" and "Views" show the images of their kind; "All" has none.
  tcObjectType->setTabIcon(1, ObjectTypeImage(oiTable));
  tcObjectType->setTabIcon(2, ObjectTypeImage(oiView));
  // Set before currentChanged is connected below, so choosing the starting tab doesn't open the
  // query during construction.
  tcObjectType->setCurrentIndex(1);
  column->addWidget(tcObjectType);
  MemoComments = new QPlainTextEdit(pane);
  MemoComments->setObjectName(QStringLiteral("MemoComments"));
  MemoComments->setReadOnly(true);
  MemoComments->setMaximumHeight(60);
  column->addWidget(MemoComments);
  btnAddSelected = new QPushButton(QStringLiteral("Include Table/View"), pane);
  btnAddSelected->setObjectName(QStringLiteral("btnAddSelected"));
  column->addWidget(btnAddSelected);
  connect(btnAddSelected, &QPushButton::clicked, this,
          [this] { framework::RunGuarded([this] { btnAddSelectedClick(); }); });
  // Picking an entry and then leaving the box can call cmbOwnerChange twice; the key compared
  // there makes the second call do nothing.
  connect(cmbOwner, &QComboBox::textActivated, this, [this] { framework::RunGuarded([this] { cmbOwnerChange(); }); });
  connect(cmbOwner->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { framework::RunGuarded([this] { cmbOwnerChange(); }); });
  connect(tcObjectType, &QTabBar::currentChanged, this,
          [this] { framework::RunGuarded([this] { cmbOwnerChange(); }); });
  pane->setMinimumWidth(180);
}

void TdlgQueryBld::BuildGrid(QSplitter* splitter) {
  vtColumns = new TQBColumnsModel(this);
  auto* holder = new QWidget(splitter);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  cxGrid1 = new TQBColumnsView(holder);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  // The bands "Table", "Column" and "Settings" over their columns.
  auto* bands = new components::TColumnStrip(cxGrid1->horizontalHeader(), holder);
  bands->setObjectName(QStringLiteral("cxGrid1Bands"));
  using C = TQBColumnsModel;
  // The spans cover all the columns listed in them in three groups of two, three and four; a
  // column added to the model needs a place in one of them and a width below.
  bands->SetSpans({{QStringLiteral("Table"), {C::colTableName, C::colTableAlias}},
                   {QStringLiteral("Column"), {C::colColumnName, C::colColumnAlias, C::colSelect}},
                   {QStringLiteral("Settings"), {C::colAggregation, C::colWhere, C::colSort, C::colHaving}}});
  column->addWidget(bands);
  column->addWidget(cxGrid1, 1);
  cxGrid1->setModel(vtColumns);
  auto* delegate = new TQBColumnsDelegate(cxGrid1);
  cxGrid1->setItemDelegate(delegate);
  // One width for each model column in enum order; the loop runs to colCount, so the array must
  // have at least that many entries.
  const int widths[] = {168, 49, 155, 130, 44, 101, 165, 65, 150};
  for (int i = 0; i < TQBColumnsModel::colCount; ++i) cxGrid1->setColumnWidth(i, widths[i]);
  // A column other than colHaving is treated as the WHERE column.
  delegate->OnEllipsis = [this](int row, int column) { EditCondition(row, column == TQBColumnsModel::colHaving); };
  cxGrid1->OnRowDropped = [this](int from, int target) { vtColumns->MoveRow(from, target); };
  // An alias typed in one row goes to its table window at once. The other rows of the same window
  // follow when the posted message reaches event(), which works from the grid's current row, since
  // the message names none.
  vtColumns->OnFieldEdited = [this](int row, TQBColumnsModel::TColumn column) {
    if (column == TQBColumnsModel::colTableAlias) {
      if (TQBTableForm* form = FormOf(vtColumns->Row(row).QbTableForm)) {
        form->SetAlias(vtColumns->Row(row).TableAlias);
        platform::PostMessage(this, platform::WM_ALIASCHANGED);
      }
    }
    PostColumnChanged();
  };
  // A move to another cell reselects the matching column on the canvas, unless the move itself
  // came from the canvas.
  connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { PostColumnChanged(); });
}

void TdlgQueryBld::BuildButtonBar() {
  // The cast relies on the inherited bar having a horizontal box layout.
  auto* bar = static_cast<QHBoxLayout*>(plOkCancelBar->layout());
  int at = 0;
  // Inserting at a running index from 0 puts these controls in creation order in front of whatever
  // the bar already holds.
  auto add = [&](QWidget* widget) { bar->insertWidget(at++, widget); };
  plOkCancelBar->setFixedHeight(38);
  bar->setContentsMargins(6, 0, 0, 0);
  add(new QLabel(QStringLiteral("Generate:"), plOkCancelBar));
  cmbStatementType = new QComboBox(plOkCancelBar);
  cmbStatementType->setObjectName(QStringLiteral("cmbStatementType"));
  // The position of each entry is cast to TQBStatementType in Generate(), and position 0 is what
  // enables "Select Distinct". Reordering the texts alone would generate the wrong statement.
  cmbStatementType->addItems({QStringLiteral("SELECT statement"), QStringLiteral("INSERT statement"),
                              QStringLiteral("UPDATE statement"), QStringLiteral("CURSOR FOR loop")});
  add(cmbStatementType);
  cbAutoAlias = new QCheckBox(QStringLiteral("Automatic Table Aliasing"), plOkCancelBar);
  cbAutoAlias->setObjectName(QStringLiteral("cbAutoAlias"));
  cbAutoAlias->setChecked(true);
  add(cbAutoAlias);
  cbDistinct = new QCheckBox(QStringLiteral("Select Distinct"), plOkCancelBar);
  cbDistinct->setObjectName(QStringLiteral("cbDistinct"));
  add(cbDistinct);
  cbExpandSelectList = new QCheckBox(QStringLiteral("Expanded select list"), plOkCancelBar);
  cbExpandSelectList->setObjectName(QStringLiteral("cbExpandSelectList"));
  add(cbExpandSelectList);
  btnClearAll = new QPushButton(QStringLiteral("Clear All"), plOkCancelBar);
  btnClearAll->setObjectName(QStringLiteral("btnClearAll"));
  add(btnClearAll);
  btnSave = new QPushButton(QStringLiteral("Save ..."), plOkCancelBar);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  add(btnSave);
  btnLoad = new QPushButton(QStringLiteral("Load ..."), plOkCancelBar);
  btnLoad->setObjectName(QStringLiteral("btnLoad"));
  add(btnLoad);
  // Turns a member handler into a slot run through RunGuarded, as the connections of the left pane
  // do with their own lambdas.
  auto guarded = [this](void (TdlgQueryBld::*handler)()) {
    return [this, handler] { framework::RunGuarded([this, handler] { (this->*handler)(); }); };
  };
  connect(cmbStatementType, &QComboBox::currentIndexChanged, this, guarded(&TdlgQueryBld::cmbStatementTypeChange));
  connect(cbAutoAlias, &QCheckBox::clicked, this, guarded(&TdlgQueryBld::cbAutoAliasClick));
  connect(btnClearAll, &QPushButton::clicked, this, guarded(&TdlgQueryBld::btnClearAllClick));
  connect(btnSave, &QPushButton::clicked, this, guarded(&TdlgQueryBld::btnSaveClick));
  connect(btnLoad, &QPushButton::clicked, this, guarded(&TdlgQueryBld::btnLoadClick));
}

void TdlgQueryBld::BindCanvas() {
  Container->OnColumnChecked = [this](TQBTableForm& form, bool checked, int position) {
    ColumnChecked(form, checked, position);
  };
  Container->OnTableRemoved = [this](TQBContainer&, TQBTableForm& form) { TableRemoved(form); };
  Container->OnAliasChanged = [this](TQBContainer&, TQBTableForm& form, const QString& alias) {
    AliasChanged(form, alias);
  };
  Container->OnColumnClicked = [this](TQBContainer&, TQBTableForm& form) { ColumnClicked(form); };
  // Only drags that start in the table list's view are accepted; OnDragDrop repeats the test
  // before it adds the table at the drop point.
  Container->OnDragOver = [this](QObject* source) { return source == GridTables->View(); };
  Container->OnDragDrop = [this](QObject* source, const QPoint& point) {
    if (source == GridTables->View()) AddSelectedTable(point.x(), point.y());
  };
}

// ---- showing ----

void TdlgQueryBld::Execute(QStringList& lines) {
  // The caller's list is borrowed only while the dialog runs; btnOkClick appends to it and leaves
  // existing lines in place.
  m_lines = &lines;
  // Holds a reference to m_lines itself and clears it on every way out of Execute, an exception
  // included, so that no pointer to the caller's list stays behind.
  struct TForget {
    QStringList*& lines;
    ~TForget() { lines = nullptr; }
  } forget{m_lines};
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
}

void TdlgQueryBld::FormShow() {
  TdlgAnyModal::FormShow();
  framework::THourglass hourglass;
  SyncingFromCanvas = false;
  cmbOwner->setEditText(framework::GetSessionSchema());
  // done() closes the query, so a later showing reads the list afresh for the schema just put in
  // the box.
  if (!qyTables.isActive()) OpenTables();
  GridTables->setFocus();
}

void TdlgQueryBld::done(int result) {
  qyTables.close();
  TdlgAnyModal::done(result);
}

void TdlgQueryBld::btnOkClick() {
  // Generated before the dialog closes, so that a refusal keeps the dialog open with the design.
  if (m_lines) *m_lines += Generate();
  TdlgAnyModal::btnOkClick();
}

// ---- table list ----

void TdlgQueryBld::cmbOwnerDropDown() {
  // An empty box is the sign that the list was not filled yet; if the fill brings no schemas, the
  // next drop-down tries again.
  if (cmbOwner->count() > 0) return;
  QStringList schemas;
  framework::FillSchemaList(schemas);
  // Adding items to an empty combo box makes the first one current and overwrites the edit text,
  // so the typed owner is kept and put back.
  const QString text = cmbOwner->currentText();
  cmbOwner->addItems(schemas);
  cmbOwner->setEditText(text);
}

void TdlgQueryBld::cmbOwnerChange() {
  // Leaving the box without a change keeps the list as it is.
  if (!isVisible() || m_tablesKey == cmbOwner->currentText() + '\n' + QString::number(tcObjectType->currentIndex()))
    return;
  ReopenTables();
}

void TdlgQueryBld::ReopenTables() {
  framework::THourglass hourglass;
  if (qyTables.isActive()) qyTables.close();
  OpenTables();
}

void TdlgQueryBld::OpenTables() {
  // Records what the list shows, for cmbOwnerChange to compare: owner SCOTT on the "Tables" tab
  // gives "SCOTT", a line break and "1".
  m_tablesKey = cmbOwner->currentText() + '\n' + QString::number(tcObjectType->currentIndex());
  qyTables.open();
  // The owner is the box's, the comments show below the list: only the type and the name show.
  for (int i = 0; i < qyTables.fieldCount(); ++i) {
    const QString name = qyTables.field(i).fieldName();
    GridTables->View()->setColumnHidden(i, name == QLatin1String("OWNER") || name == QLatin1String("COMMENTS"));
  }
  // Puts the type first on screen while its logical index stays 2. Asking for the present visual
  // index makes repeated openings harmless: once the section is at 0, it moves from 0 to 0.
  if (qyTables.fieldCount() > 2)
    GridTables->View()->horizontalHeader()->moveSection(GridTables->View()->horizontalHeader()->visualIndex(2), 0);
  ShowComments();
}

void TdlgQueryBld::qyTablesBeforeOpen() {
  // Each condition is added only when the server version check passes; otherwise the macro becomes
  // empty text and the column is not mentioned in the query.
  qyTables.macroByName(QStringLiteral("exclude_nested"))
      .setValue(framework::IsOracle8OrLater() ? QStringLiteral("AND NESTED = 'NO'") : QString());
  qyTables.macroByName(QStringLiteral("exclude_dropped"))
      .setValue(framework::IsOracle10OrLater() ? QStringLiteral("AND DROPPED = 'NO'") : QString());
  static const QStringList kTypes = {QString(), QStringLiteral("AND o.OBJECT_TYPE = 'TABLE'"),
                                     QStringLiteral("AND o.OBJECT_TYPE = 'VIEW'")};
  const int tab = tcObjectType->currentIndex();
  // The "Views" tab, index 2, gives AND o.OBJECT_TYPE = 'VIEW'. An index outside the table, such
  // as -1 for no tab, gives a condition no row meets, since both halves of the union supply a
  // literal type.
  qyTables.macroByName(QStringLiteral("where_type"))
      .setValue(tab >= 0 && tab < kTypes.size() ? kTypes[tab] : QStringLiteral("AND o.OBJECT_TYPE is null"));
  framework::ApplyRuleHint(qyTables);
  qyTables.paramByName(QStringLiteral("OWNER")).setString(cmbOwner->currentText());
}

// Reads a field of the current row, mapping the view's row to the model's row first. With no
// current row it falls back to the first one, so the comments and "Include Table/View" have a
// table right after opening. A closed or empty list or an unknown field gives an empty string.
QString TdlgQueryBld::TableListValue(const QString& fieldName) const {
  if (!qyTables.isActive() || TablesModel->rowCount() == 0) return {};
  const dataaccess::Field* field = qyTables.findField(fieldName);
  if (!field) return {};
  const int viewRow = GridTables->View()->currentIndex().row();
  const int row = viewRow >= 0 ? GridTables->SourceRow(viewRow) : 0;
  if (row < 0) return {};
  return TablesModel->data(TablesModel->index(row, field->index()), Qt::EditRole).toString();
}

void TdlgQueryBld::ShowComments() { MemoComments->setPlainText(TableListValue(QStringLiteral("COMMENTS"))); }

void TdlgQueryBld::AddSelectedTable(int left, int top) {
  const QString table = TableListValue(QStringLiteral("TABLE_NAME"));
  // An empty name means there is no row to add, as with an empty list.
  if (table.isEmpty()) return;
  framework::THourglass hourglass;
  Container->AddTable(cmbOwner->currentText(), table, left, top);
}

// The first window goes to the top left corner, each further one beside the last rather than
// on top of it.
void TdlgQueryBld::btnAddSelectedClick() { AddSelectedTable(-1, -1); }

// ---- grid and canvas in step ----

TQBTableForm* TdlgQueryBld::FormOf(int serial) const {
  // Rows keep a serial and not a pointer, so a row whose window is gone yields nullptr here, and
  // callers must test for it.
  for (int i = 0; i < Container->TableFormCount(); ++i)
    if (Container->GetTableForm(i)->Serial == serial) return Container->GetTableForm(i);
  return nullptr;
}

// A check appends a row filled from the window and the column; an uncheck removes the row found by
// serial and column name, and does nothing when there is none.
void TdlgQueryBld::ColumnChecked(TQBTableForm& form, bool checked, int position) {
  const TColumnInfo column = form.GetColumn(position);
  if (checked) {
    TQBGridRow row;
    row.TableOwner = form.TableOwner;
    row.TableName = form.TableName;
    row.TableAlias = form.Alias;
    row.ColumnName = column.Name;
    row.DataType = column.DataType;
    // The serial tells apart two windows of the same table, which share owner and name.
    row.QbTableForm = form.Serial;
    vtColumns->Append(row);
  } else if (const int row = vtColumns->Find(form.Serial, column.Name); row >= 0) {
    vtColumns->Remove(row);
  }
}

void TdlgQueryBld::TableRemoved(TQBTableForm& form) {
  // Goes from the last row up because a removal shifts the rows after it: with matches at 1 and 2,
  // removing 1 first would move the other to 1 and a forward loop would step over it.
  for (int row = vtColumns->rowCount() - 1; row >= 0; --row)
    if (vtColumns->Row(row).QbTableForm == form.Serial) vtColumns->Remove(row);
}

// Reached both from the canvas and from WM_ALIASCHANGED. Rows that already hold the alias are
// skipped, so the row in which it was typed isn't written again.
void TdlgQueryBld::AliasChanged(TQBTableForm& form, const QString& alias) {
  for (int row = 0; row < vtColumns->rowCount(); ++row)
    if (vtColumns->Row(row).QbTableForm == form.Serial && vtColumns->Row(row).TableAlias != alias)
      vtColumns->SetField(row, TQBColumnsModel::colTableAlias, alias);
  form.SetAlias(alias);
}

// Moves the grid to the clicked column's row. A column without a row, one not checked for
// instance, leads to the first row of the same window instead, at the alias cell if that row has
// an alias and else at the table name. A window without rows falls back to row 0.
void TdlgQueryBld::ColumnClicked(TQBTableForm& form) {
  // Keeps the cursor move below from posting WM_COLUMNCHANGED, which would change the selection
  // the user has just made on the canvas.
  SyncingFromCanvas = true;
  int row = vtColumns->Find(form.Serial, form.GetSelectedColumn());
  int column = TQBColumnsModel::colColumnName;
  if (row < 0) {
    row = 0;
    for (int i = 0; i < vtColumns->rowCount(); ++i) {
      if (vtColumns->Row(i).QbTableForm != form.Serial) continue;
      row = i;
      break;
    }
    column = row < vtColumns->rowCount() && !vtColumns->Row(row).TableAlias.isEmpty() ? TQBColumnsModel::colTableAlias
                                                                                      : TQBColumnsModel::colTableName;
  }
  if (row < vtColumns->rowCount()) cxGrid1->setCurrentIndex(vtColumns->index(row, column));
  // Needed even though PostColumnChanged clears the flag: when the current cell stays the same, no
  // signal comes, and a flag left set would swallow the next real move.
  SyncingFromCanvas = false;
}

// The flag holds back one notification and is then cleared.
void TdlgQueryBld::PostColumnChanged() {
  if (!SyncingFromCanvas) platform::PostMessage(this, platform::WM_COLUMNCHANGED);
  SyncingFromCanvas = false;
}

bool TdlgQueryBld::event(QEvent* event) {
  const int message = platform::MessageOf(event);
  // Events can arrive while the constructor is still building, before the grid exists, so the
  // pointer is tested and -1 stands for no row.
  const int row = cxGrid1 ? cxGrid1->currentIndex().row() : -1;
  if (message == platform::WM_ALIASCHANGED) {
    if (row >= 0 && row < vtColumns->rowCount())
      if (TQBTableForm* form = FormOf(vtColumns->Row(row).QbTableForm)) AliasChanged(*form, form->Alias);
    return true;
  }
  if (message == platform::WM_COLUMNCHANGED) {
    // A null name matches no column and clears the selection. All windows are cleared first, so
    // only the window of the current row ends up with a selected column.
    for (int i = 0; i < Container->TableFormCount(); ++i) Container->GetTableForm(i)->SelectColumn(QString());
    if (row >= 0 && row < vtColumns->rowCount())
      if (TQBTableForm* form = FormOf(vtColumns->Row(row).QbTableForm))
        form->SelectColumn(vtColumns->Row(row).ColumnName);
    return true;
  }
  return TdlgAnyModal::event(event);
}

// The filter sits on the application and can meet one key press several times, as an unhandled key
// travels from the focused widget to its parents. Comparing with the focus widget lets one request
// through, and the ancestor test leaves out other windows.
bool TdlgQueryBld::eventFilter(QObject* watched, QEvent* event) {
  // The Delete key anywhere in the dialog asks the canvas to remove the focused table window; the
  // key still goes on to the control that has the focus.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
      watched == QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget()))
    platform::PostMessage(Container, platform::WM_REMOVETABLE);
  return TdlgAnyModal::eventFilter(watched, event);
}

// ---- other controls ----

void TdlgQueryBld::btnClearAllClick() { Container->Clear(); }

// Disabling the box doesn't clear its check; Design() passes the check on whatever the statement
// type.
void TdlgQueryBld::cmbStatementTypeChange() { cbDistinct->setEnabled(cmbStatementType->currentIndex() == 0); }

void TdlgQueryBld::cbAutoAliasClick() { Container->AutoAlias = cbAutoAlias->isChecked(); }

void TdlgQueryBld::EditCondition(int row, bool having) {
  if (row < 0 || row >= vtColumns->rowCount()) return;
  // A reference into the model, used up to the SetField call; the condition is edited in a copy,
  // so the row stays as it was until then.
  const TQBGridRow& grid = vtColumns->Row(row);
  // Checked before the dialog opens, so a HAVING text can't be entered for a row without an
  // aggregation.
  if (having && grid.Aggregation.isEmpty())
    throw framework::EErrorMessage(QStringLiteral("Having condition requires an aggregation"));
  QString condition = having ? grid.Having : grid.Where;
  EnsureWhereCondDialog().Execute(having ? QStringLiteral("HAVING Condition") : QStringLiteral("WHERE Condition"),
                                  grid.TableOwner, grid.TableName, grid.ColumnName, grid.DataType, grid.Aggregation,
                                  condition);
  vtColumns->SetField(row, having ? TQBColumnsModel::colHaving : TQBColumnsModel::colWhere, condition);
  // The open cell editor shows the new text.
  cxGrid1->closePersistentEditor(cxGrid1->currentIndex());
  cxGrid1->setCurrentIndex(vtColumns->index(row, having ? TQBColumnsModel::colHaving : TQBColumnsModel::colWhere));
}

// ---- generation ----

TQBDesign TdlgQueryBld::Design() const {
  // Tables are gathered first because joins and rows refer to them by position in design.Tables,
  // not by serial. With window serials 4 and 7, a join or row of window 7 gets index 1.
  TQBDesign design;
  design.SessionUser = framework::MainForm().GetCurrentUser();
  design.Distinct = cbDistinct->isChecked();
  design.ExpandedSelectList = cbExpandSelectList->isChecked();
  QList<int> serials;
  for (int i = 0; i < Container->TableFormCount(); ++i) {
    const TQBTableForm* form = Container->GetTableForm(i);
    design.Tables << TQBTable{form->TableOwner, form->TableName, form->Alias};
    serials << form->Serial;
  }
  for (int i = 0; i < Container->JoinCount(); ++i) {
    const TQBJoin* join = Container->GetJoin(i);
    TQBJoinLine line;
    // A missing end of the join becomes -1, the same value indexOf gives for a serial not in the
    // list.
    line.Master = join->MasterForm ? int(serials.indexOf(join->MasterForm->Serial)) : -1;
    line.MasterColumn = join->MasterColumn;
    line.Detail = join->DetailForm ? int(serials.indexOf(join->DetailForm->Serial)) : -1;
    line.DetailColumn = join->DetailColumn;
    line.MasterNullable = join->MasterNullable;
    line.DetailNullable = join->DetailNullable;
    design.Joins << line;
  }
  for (const TQBGridRow& grid : vtColumns->Rows()) {
    TQBColumnRow row;
    row.Table = int(serials.indexOf(grid.QbTableForm));
    row.ColumnName = grid.ColumnName;
    row.Selected = grid.Select == QLatin1String("Y");
    row.Aggregation = grid.Aggregation;
    row.ColumnAlias = grid.ColumnAlias;
    row.Where = grid.Where;
    row.Sort = grid.Sort;
    row.Having = grid.Having;
    design.Rows << row;
  }
  return design;
}

QStringList TdlgQueryBld::Generate() const {
  return GenerateStatement(Design(), TQBStatementType(cmbStatementType->currentIndex()));
}

TdlgQueryBld& EnsureQueryBldDialog() {
  // One dialog is reused between calls and owned by the main form. QPointer turns null when the
  // dialog is destroyed, so the next call looks for an existing child of the main form and creates
  // one only if there is none.
  static QPointer<TdlgQueryBld> dialog;
  if (!dialog) dialog = framework::MainForm().findChild<TdlgQueryBld*>();
  if (!dialog) dialog = new TdlgQueryBld(&framework::MainForm());
  return *dialog;
}

}  // namespace editor
