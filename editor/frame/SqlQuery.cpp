// The result window's controls, menus and views.
#include "editor/frame/SqlQuery.h"

#include "components/DataGrid.h"
#include "dataaccess/DataSetModel.h"
#include "editor/run/BreakExec.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "framework/core/ActionIcons.h"
#include "framework/main/AnyEditMain.h"
#include "framework/core/Application.h"
#include "framework/grid/DBEditors.h"
#include "framework/docking/DockPanels.h"
#include "framework/core/GenUtils.h"
#include "framework/main/GridUtils.h"
#include "framework/core/RegUtils.h"
#include "framework/grid/ScrollBox.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/WindowMessages.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QBoxLayout>
#include <QComboBox>
#include <QResizeEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace editor {

namespace {

// Serves both as the form's object name and as the settings scope of StayOnTop; a changed text
// would no longer find the saved value.
const QString kSqlQueryScope = QStringLiteral("frmSqlQuery");
QPointer<TfrmSqlQuery> g_form;

// Runs a handler through RunGuarded. Handlers here can throw, such as cbInMemoryClick with its
// EAbort, and Qt does not support exceptions passing through its signal dispatch.
auto GuardedAction(std::function<void()> action) {
  return [action = std::move(action)] { framework::RunGuarded(action); };
}

QToolButton* BarButton(QWidget* parent, QAction* action) {
  auto* button = new QToolButton(parent);
  // The button takes its text, icon and enabled state from the action, which the context menu
  // shares, so changing the action changes both.
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  // Without focus on click, pressing a button leaves the keyboard focus in the grid or in the view
  // being used.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TfrmSqlQuery* SqlQueryForm() { return g_form; }

TfrmSqlQuery* EnsureSqlQueryForm() {
  if (g_form) return g_form;
  auto* main = qobject_cast<framework::TfrmAnyEditMain*>(framework::TfrmAnyMain::Instance());
  // The form needs an edit main window as its owner. Without one the result is null, so callers
  // must check it.
  if (!main) return nullptr;
  g_form = new TfrmSqlQuery(main);
  return g_form;
}

TfrmSqlQuery::TfrmSqlQuery(QWidget* owner) : TfrmAnyDockable(owner) {
  setObjectName(kSqlQueryScope);
  setWindowTitle(QStringLiteral("SQL Query Result"));
  SetDockClass(&framework::TfrmAnyEditMain::staticMetaObject);
  // The query uses the main window's session through a pointer and does not own it. Without a main
  // window no session is set.
  if (auto* main = framework::TfrmAnyMain::Instance()) SqlQuery.setSession(&main->OraSession);
  SqlQuery.autoCommit = false;
  SqlQuery.macrosEnabled = true;
  // Rows fetched per round trip come from the shared settings, with 70 when nothing is stored.
  SqlQuery.fetchRows = framework::ReadRegInteger(QStringLiteral("Shared"), QStringLiteral("Data Contents"),
                                                 QStringLiteral("ArrayFetchSize"), 70);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The order counts: the bar and the menus take the actions made by BuildActions, and BuildMenus
  // connects to the grid's view, which BuildViews makes. Icons are applied once all of these
  // exist.
  BuildActions();
  BuildUpdatingBar();
  BuildViews();
  BuildMenus();
  framework::ApplyActionIcons(this);
  layout->addWidget(plUpdating);
  layout->addWidget(pcView, 1);
  resize(760, 360);
  // These handlers capture this, so the destructor has to take the query's ones away before it
  // closes the query.
  SqlQuery.beforeOpen = [this](dataaccess::DataSet&) { SqlQueryBeforeOpen(); };
  SqlQuery.afterOpen = [this](dataaccess::DataSet&) { SqlQueryAfterOpen(); };
  SqlQuery.afterExecute = [this](dataaccess::Query&, bool success) { SqlQueryAfterExecute(success); };
  srcSqlQuery.onDataChange = [this](dataaccess::DataSource&, dataaccess::Field*) { AfterDataChange(); };
  srcSqlQuery.onStateChange = [this](dataaccess::DataSource&) { SqlQueryStateChange(); };
  // FormCreate: the grid dressed, the record view's colour by the look and feel.
  framework::InitGridComponents(
      this, framework::TfrmAnyMain::Instance() ? framework::TfrmAnyMain::Instance()->ColorSchema() : 0);
  btnOnTop->setChecked(
      framework::ReadRegBool(kSqlQueryScope, QStringLiteral("Behavior"), QStringLiteral("StayOnTop"), false));
  srcSqlQueryDataChange();
}

TfrmSqlQuery::~TfrmSqlQuery() {
  FreeRecordView();
  // The model and the editors listen to the data source, which goes before the child widgets.
  GridSqlResult->SetModel(nullptr);
  delete Model;
  Model = nullptr;
  // Cleared before close(), so that no event fired on the way calls into a form that is being
  // destroyed.
  SqlQuery.beforeOpen = nullptr;
  SqlQuery.afterOpen = nullptr;
  SqlQuery.afterExecute = nullptr;
  SqlQuery.close();
  // An exception leaving a destructor would end the program, so a failure to save the setting is
  // swallowed.
  try {
    framework::WriteRegBool(kSqlQueryScope, QStringLiteral("Behavior"), QStringLiteral("StayOnTop"),
                            btnOnTop->isChecked());
  } catch (...) {
    // the window goes away all the same
  }
  // The QPointer would only clear itself in the base class destructors; resetting it here makes
  // SqlQueryForm return null from this point on.
  if (g_form == this) g_form = nullptr;
}

void TfrmSqlQuery::BuildActions() {
  struct TNav {
    QAction** action;
    const char* name;
    const char* caption;
    int tag;
  };
  // Each entry points at the member that receives its action. The tag is what actNavigateExecute
  // gets to tell the nine commands apart, so it must agree with that method.
  const TNav nav[] = {{&actFirst, "actFirst", "&First", 1},
                      {&actPrior, "actPrior", "&Prior", 2},
                      {&actNext, "actNext", "&Next", 3},
                      {&actLast, "actLast", "&Last", 4},
                      {&actInsert, "actInsert", "&Insert blank row", 5},
                      {&actDelete, "actDelete", "&Delete", 6},
                      {&actEdit, "actEdit", "&Edit", 7},
                      {&actPost, "actPost", "&Post", 8},
                      {&actCancel, "actCancel", "&Cancel", 9}};
  for (const TNav& n : nav) {
    *n.action = new QAction(QString::fromUtf8(n.caption), this);
    (*n.action)->setObjectName(QString::fromLatin1(n.name));
    // The lambda keeps its own copy of the tag, because the nav table is gone once BuildActions
    // returns.
    const int tag = n.tag;
    connect(*n.action, &QAction::triggered, this, GuardedAction([this, tag] { actNavigateExecute(tag); }));
  }
  // Makes an action owned by the form, with its object name set and its handler guarded. Returning
  // it lets each member be assigned in one line.
  const auto make = [this](const char* name, const QString& caption, std::function<void()> handler) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, GuardedAction(std::move(handler)));
    return action;
  };
  actInsertCopy = make("actInsertCopy", QStringLiteral("Insert copy"), [this] { actInsertCopyExecute(); });
  actReport = make("actReport", QStringLiteral("Report ..."), [this] { actReportExecute(); });
  actExcel = make("actExcel", QStringLiteral("Excel Export"), [this] { actExcelExecute(); });
  actEMSExport = make("actEMSExport", QStringLiteral("Export Wizard ..."), [this] { actEMSExportExecute(); });
  actEMSImport = make("actEMSImport", QStringLiteral("Import Wizard ..."), [this] { actEMSImportExecute(); });
  actPrintResultset = make("actPrintResultset", QStringLiteral("Print ..."), [this] { actPrintResultsetExecute(); });
  actBestFit = make("actBestFit", QStringLiteral("Best fit columns"), [this] { actBestFitExecute(); });
  actExpandGroups =
      make("actExpandGroups", QStringLiteral("Expand Groups"), [this] { GridSqlResult->SetGroupsExpanded(true); });
  actCollapseGroups =
      make("actCollapseGroups", QStringLiteral("Collapse Groups"), [this] { GridSqlResult->SetGroupsExpanded(false); });
  mnuEditBlob = make("mnuEditBlob", QStringLiteral("Text Editor ..."), [this] { mnuEditBlobClick(); });
  mnuShowWith = make("mnuShowWith", QStringLiteral("Show with ..."), [this] { mnuShowWithClick(); });
  mnuLoadBlob = make("mnuLoadBlob", QStringLiteral("Load from file ..."), [this] { mnuLoadBlobClick(); });
  mnuSaveBlob = make("mnuSaveBlob", QStringLiteral("Save to file ..."), [this] { mnuSaveBlobClick(); });
  mnuSetNull = make("mnuSetNull", QStringLiteral("Set Null"), [this] { mnuSetNullClick(); });
}

void TfrmSqlQuery::BuildUpdatingBar() {
  plUpdating = new QWidget(ClientArea());
  plUpdating->setObjectName(QStringLiteral("plUpdating"));
  plUpdating->setFixedHeight(kBarRowHeight);
  // A narrow window (docked beside others) puts the table boxes under the buttons rather than
  // cutting them off or growing the main window.
  plUpdating->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // The bar holds two groups, the buttons as item 0 and the table boxes as item 1.
  // ArrangeUpdatingBar fetches them by these positions and only flips the layout's direction.
  auto* rows = new QBoxLayout(QBoxLayout::LeftToRight, plUpdating);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  auto* buttons = new QWidget(plUpdating);
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(2, 0, 2, 0);
  row->setSpacing(1);
  for (QAction* action :
       {actFirst, actPrior, actNext, actLast, actInsert, actInsertCopy, actDelete, actEdit, actPost, actCancel})
    row->addWidget(BarButton(buttons, action));
  row->addSpacing(8);
  btnReport = BarButton(buttons, actReport);
  btnReport->setToolTip(QStringLiteral("Report"));
  btnExcel = BarButton(buttons, actExcel);
  btnExcel->setToolTip(QStringLiteral("Export to MS Excel"));
  btnPrint = BarButton(buttons, actPrintResultset);
  btnPrint->setToolTip(QStringLiteral("Print"));
  row->addWidget(btnReport);
  row->addWidget(btnExcel);
  row->addWidget(btnPrint);
  row->addStretch(1);
  auto* table = new QWidget(plUpdating);
  row = new QHBoxLayout(table);
  row->setContentsMargins(2, 0, 2, 0);
  row->setSpacing(1);
  cmbUpdatingTable = new QComboBox(table);
  cmbUpdatingTable->setObjectName(QStringLiteral("cmbUpdatingTable"));
  cmbUpdatingTable->setEditable(true);
  // A typed table name is used as it stands but not added to the drop-down list.
  cmbUpdatingTable->setInsertPolicy(QComboBox::NoInsert);
  cmbUpdatingTable->setToolTip(QStringLiteral("Name of table to update"));
  cmbUpdatingTable->setMinimumWidth(80);
  cmbKeyFields = new QComboBox(table);
  cmbKeyFields->setObjectName(QStringLiteral("cmbKeyFields"));
  cmbKeyFields->setEditable(true);
  cmbKeyFields->setInsertPolicy(QComboBox::NoInsert);
  cmbKeyFields->setToolTip(QStringLiteral("key columns to build update where condition"));
  cmbKeyFields->setMinimumWidth(80);
  btnReQuery = new QPushButton(QStringLiteral("Apply && request live result set"), table);
  btnReQuery->setObjectName(QStringLiteral("btnReQuery"));
  btnReQuery->setToolTip(QStringLiteral("Requery and request updateble result set"));
  btnOnTop = new QToolButton(table);
  btnOnTop->setObjectName(QStringLiteral("btnOnTop"));
  btnOnTop->setCheckable(true);
  // Hidden, yet its checked state still carries the StayOnTop setting: the constructor loads it
  // and the destructor saves it.
  btnOnTop->hide();
  row->addWidget(cmbUpdatingTable, 1);
  row->addWidget(cmbKeyFields, 1);
  row->addWidget(btnReQuery);
  row->addWidget(btnOnTop);
  rows->addWidget(buttons);
  rows->addWidget(table, 1);
  // Resize events of the bar arrive in eventFilter, which picks one or two rows for the new width.
  plUpdating->installEventFilter(this);
  // textActivated reports a pick from the list. A typed name that is not in the list is caught by
  // editingFinished, on Enter or when the box loses the focus.
  connect(cmbUpdatingTable, &QComboBox::textActivated, this, GuardedAction([this] { cmbUpdatingTableChange(); }));
  connect(cmbUpdatingTable->lineEdit(), &QLineEdit::editingFinished, this,
          GuardedAction([this] { cmbUpdatingTableChange(); }));
  connect(btnReQuery, &QPushButton::clicked, this, GuardedAction([this] { btnReQueryClick(); }));
}

// One row when the buttons and the table boxes fit side by side, else two.
void TfrmSqlQuery::ArrangeUpdatingBar(int width) {
  auto* rows = static_cast<QBoxLayout*>(plUpdating->layout());
  QWidget* buttons = rows->itemAt(0)->widget();
  QWidget* table = rows->itemAt(1)->widget();
  // The buttons need their preferred width, the boxes only their minimum. With 400 and 300 pixels,
  // a width of 700 gives one row and 699 gives two.
  const bool fits = width >= buttons->sizeHint().width() + table->minimumSizeHint().width();
  rows->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  // A new height causes another resize event, but the width stays the same and leads to the same
  // choice, so this settles at once.
  plUpdating->setFixedHeight(fits ? kBarRowHeight : 2 * kBarRowHeight);
}

bool TfrmSqlQuery::eventFilter(QObject* watched, QEvent* event) {
  if (watched == plUpdating && event->type() == QEvent::Resize)
    ArrangeUpdatingBar(static_cast<QResizeEvent*>(event)->size().width());
  return TfrmAnyDockable::eventFilter(watched, event);
}

void TfrmSqlQuery::BuildViews() {
  pcView = new QTabWidget(ClientArea());
  pcView->setObjectName(QStringLiteral("pcView"));
  pcView->setTabPosition(QTabWidget::South);
  GridSqlResult = new components::TDataGrid(pcView);
  GridSqlResult->setObjectName(QStringLiteral("GridSqlResult"));
  // The form is the model's parent, but the destructor deletes the model by hand, because it
  // listens to the data source and must go first.
  Model = new dataaccess::DataSetModel(srcSqlQuery, this);
  Model->editable = true;
  // Errors raised inside the model are handed to the application's handler as exception pointers,
  // as the model is called from Qt's view code.
  Model->onError = [](std::exception_ptr error) {
    if (auto* app = framework::TApplication::Instance()) app->HandleException(error);
  };
  // Gives the placeholder shown for large values instead of their content. Kinds without a
  // placeholder return a null string.
  Model->cellText = [](const dataaccess::Field& field, const QVariant&) -> QString {
    using dataaccess::FieldKind;
    switch (field.kind()) {
      case FieldKind::OraBlob:
      case FieldKind::Blob: return QStringLiteral("(BLOB)");
      case FieldKind::OraClob:
      case FieldKind::Memo:
        // The setting is read each time this runs for a character LOB, so a changed option needs
        // no new model.
        return framework::TGridSettings::Read().ShowClobContent ? QString() : QStringLiteral("(CLOB)");
      case FieldKind::Xml: return QStringLiteral("(XML)");
      default: return QString();
    }
  };
  GridSqlResult->SetModel(Model);
  GridSqlResult->OnSortingChanged = [this](const QList<components::TGridSortColumn>& columns) {
    SortingChanged(columns);
  };
  GridSqlResult->OnFilterChanged = [this] { FilterChanged(); };
  auto* gridPage = new QWidget(pcView);
  auto* gridColumn = new QVBoxLayout(gridPage);
  gridColumn->setContentsMargins(0, 0, 0, 0);
  gridColumn->setSpacing(0);
  // The check box sits beside the page tabs, so that the grid keeps the window's height.
  cbInMemory = new QCheckBox(QStringLiteral("in-memory grid mode"), pcView);
  cbInMemory->setObjectName(QStringLiteral("cbInMemory"));
  pcView->setCornerWidget(cbInMemory, Qt::BottomRightCorner);
  gridColumn->addWidget(GridSqlResult, 1);
  // clicked, unlike toggled, is not emitted by setChecked, so cbInMemoryClick can take the mark
  // back without calling itself again.
  connect(cbInMemory, &QCheckBox::clicked, this, GuardedAction([this] { cbInMemoryClick(); }));
  // The order of the addTab calls fixes the page numbers that pcViewChange and showEvent test: 0
  // is the grid, 1 the record view, 2 the text view.
  pcView->addTab(gridPage, QStringLiteral("Grid View"));

  sbRecordView = new framework::TScrollBox(pcView);
  sbRecordView->setObjectName(QStringLiteral("sbRecordView"));
  pcView->addTab(sbRecordView, QStringLiteral("Record View"));

  fraEditorTextView = new TfraEditor(pcView);
  fraEditorTextView->setObjectName(QStringLiteral("fraEditorTextView"));
  if (TfrmEditorTemplate::Instance()) fraEditorTextView->InitEditor();
  fraEditorTextView->SetLexerByExt(QStringLiteral("txt"));
  fraEditorTextView->HideSyntaxTree();
  fraEditorTextView->ClearText();
  // Qt runs neither of two actions that share an active shortcut in one window, so this frame's
  // actions give theirs up. Only actions that exist by now are found.
  for (QAction* action : fraEditorTextView->findChildren<QAction*>()) action->setShortcuts({});
  pcView->addTab(fraEditorTextView, QStringLiteral("Text View"));
  // Connected after the pages are added: the first addTab emits currentChanged itself, and
  // pcViewChange should not run during construction.
  connect(pcView, &QTabWidget::currentChanged, this,
          [this](int page) { framework::RunGuarded([this, page] { pcViewChange(page); }); });

  // The grid follows the data set's row, and the data set the grid's.
  connect(GridSqlResult, &components::TDataGrid::CurrentSourceRowChanged, this, [this](int row) {
    framework::RunGuarded([this, row] {
      // A row of -1 means that nothing is current in the grid. While a statement executes, the
      // query must not be moved.
      if (row < 0 || !SqlQuery.isActive() || SqlQuery.state() == dataaccess::DataSetState::Executing) return;
      // Grid rows count from 0 and recNo from 1: going to grid row 4 while on record 2 gives 4 + 1
      // - 2 = 3 steps forward. When the grid merely followed the query, the difference is 0, which
      // stops the two from driving each other in a loop.
      const int delta = row + 1 - SqlQuery.recNo();
      if (delta != 0 && SqlQuery.recNo() > 0) SqlQuery.moveBy(delta);
    });
  });
  QPalette palette = sbRecordView->Content()->palette();
  // With nothing stored the value is 2, so the blue is used unless a lower value was saved; then
  // the background takes the palette's button colour.
  const bool office11 = framework::ReadRegInteger(QStringLiteral("Shared"), QStringLiteral("Behavior"),
                                                  QStringLiteral("LooknFeel"), 2) >= 2;
  palette.setColor(QPalette::Window, office11 ? QColor(0xB0, 0xCB, 0xF0) : palette.color(QPalette::Button));
  sbRecordView->Content()->setPalette(palette);
  sbRecordView->Content()->setProperty("ownColor", true);
}

void TfrmSqlQuery::BuildMenus() {
  pMenuResultset = new QMenu(this);
  pMenuResultset->setObjectName(QStringLiteral("pMenuResultset"));
  pMenuResultset->addActions(
      {actFirst, actPrior, actNext, actLast, actInsert, actInsertCopy, actDelete, actEdit, actPost, actCancel});
  pMenuResultset->addSeparator();
  pMenuResultset->addActions({actReport, actExcel, actEMSExport, actEMSImport});
  QMenu* gridView = pMenuResultset->addMenu(QStringLiteral("Grid View"));
  gridView->addAction(actPrintResultset);
  mnuShowGroupByBox = gridView->addAction(QStringLiteral("Show Group By Box"));
  mnuShowGroupFooters = gridView->addAction(QStringLiteral("Show Group Footers"));
  mnuShowFooter = gridView->addAction(QStringLiteral("Show Footer"));
  for (QAction* hidden : {mnuShowGroupByBox, mnuShowGroupFooters, mnuShowFooter}) {
    hidden->setCheckable(true);
    hidden->setVisible(false);
  }
  gridView->addActions({actBestFit, actExpandGroups, actCollapseGroups});
  // The grid holds the real state of these three options, so the check marks are refreshed each
  // time the menu is about to open.
  connect(pMenuResultset, &QMenu::aboutToShow, this, [this] {
    mnuShowGroupByBox->setChecked(GridSqlResult->GroupByBoxVisible());
    mnuShowGroupFooters->setChecked(GridSqlResult->GroupFootersVisible());
    mnuShowFooter->setChecked(GridSqlResult->FooterVisible());
  });
  pMenuBlob = new QMenu(this);
  pMenuBlob->setObjectName(QStringLiteral("pMenuBlob"));
  pMenuBlob->addActions({mnuEditBlob, mnuShowWith});
  pMenuBlob->addSeparator();
  pMenuBlob->addActions({mnuLoadBlob, mnuSaveBlob});
  pMenuBlob->addSeparator();
  pMenuBlob->addAction(mnuSetNull);
  QTableView* view = GridSqlResult->View();
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
    const QModelIndex index = view->indexAt(pos);
    // The clicked cell becomes current before FocusedLobField is asked, so the menu fits the cell
    // under the mouse. A click beside the cells leaves the current one as it is.
    if (index.isValid()) view->setCurrentIndex(index);
    const bool lob = FocusedLobField() != nullptr;
    (lob ? pMenuBlob : pMenuResultset)->popup(view->viewport()->mapToGlobal(pos));
  });
}

// ---- views ----

void TfrmSqlQuery::pcViewChange(int page) {
  // In-memory mode concerns the grid only, so its box is hidden on the other pages.
  cbInMemory->setVisible(page == 0);
  // Pending changes are posted before another view is used. If the post throws, the rest is
  // skipped and the text view is not rebuilt.
  if (SqlQuery.state() == dataaccess::DataSetState::Edit || SqlQuery.state() == dataaccess::DataSetState::Insert)
    SqlQuery.post();
  if (page != 2) return;
  framework::THourglass hourglass;
  // Stays empty when no result set is open or a statement is executing, which clears text left
  // from an earlier result.
  QStringList lines;
  if (SqlQuery.isActive() && SqlQuery.state() != dataaccess::DataSetState::Executing) {
    // Building the text may move the query, so the record number is kept and restored by a
    // relative move: from record 120 back to 5 is moveBy(-115).
    const int row = SqlQuery.recNo();
    framework::DataSetToTabText(SqlQuery, lines);
    if (row > 1) SqlQuery.moveBy(row - SqlQuery.recNo());
  }
  fraEditorTextView->SetText(lines.join(QLatin1Char('\n')), QString(), QStringLiteral("txt"));
}

QString TfrmSqlQuery::TextViewText() const { return fraEditorTextView->GetText(); }

void TfrmSqlQuery::cbInMemoryClick() {
  if (cbInMemory->isChecked()) {
    const int answer = framework::DontShowAgainWarning(
        QStringLiteral("This will enable the data grid for in-memory mode and provide enhanced grid features such as "
                       "data grouping and fast client-side filtering. It also needs the entire result set to be "
                       "fetched from the server which may take an extra amount of time and memory."),
        true, QStringLiteral("HideInMemoryWarning"));
    if (answer == framework::mrCancel) {
      // The box has already changed its mark when clicked fires, so a refusal must undo it before
      // the abort ends the handler.
      cbInMemory->setChecked(false);
      throw platform::EAbort();
    }
  }
  framework::THourglass hourglass;
  // Runs for both directions: the box's state decides whether in-memory mode is switched on or
  // off.
  framework::ApplyTableViewMode(GridSqlResult, Model, cbInMemory->isChecked(), true);
  AfterDataChange();
}

QStringList TfrmSqlQuery::RecordViewLabels() const {
  QStringList texts;
  for (const QLabel* label : m_labels) texts << label->text();
  return texts;
}

void TfrmSqlQuery::actBestFitExecute() {
  const framework::TGridSettings settings = framework::TGridSettings::Read();
  // Measures every row of the model when FDescribe is set, otherwise 50. The second value caps the
  // column width at 600, with 0 when the setting asks for unlimited width.
  GridSqlResult->BestFit(FDescribe ? Model->rowCount() : 50, settings.UnlimitedBestFitColumnWidth ? 0 : 600);
}

void TfrmSqlQuery::actPrintResultsetExecute() {
  if (auto* main = framework::TfrmAnyMain::Instance())
    main->PrintGrid(GridSqlResult->View(), QStringLiteral("Query result"));
}

// ---- window ----

void TfrmSqlQuery::showEvent(QShowEvent* event) {
  TfrmAnyDockable::showEvent(event);
  // The text view is built only on a page change, so a window shown again on that page would
  // display old text. It goes back to the grid; the other two pages stay.
  pcView->setCurrentIndex(pcView->currentIndex() == 2 ? 0 : pcView->currentIndex());
  // After the panel has opened itself for the window.
  QMetaObject::invokeMethod(this, &TfrmSqlQuery::FitDockPanel, Qt::QueuedConnection);
}

// Docked into a panel, the window takes a quarter of the panel's parent, but at least the room
// for the grid's header and a few rows (while that stays within half of it).
void TfrmSqlQuery::FitDockPanel() {
  auto* panel = dynamic_cast<framework::TDockPanel*>(HostDockSite());
  // This runs queued, after the show event, so the window may by now be floating or the panel
  // empty. Nothing is resized then.
  if (!panel || panel->DockClients().isEmpty() || !panel->parentWidget()) return;
  const bool left = panel->Side() == framework::TDockPanel::TSide::Left;
  const int extent = left ? panel->parentWidget()->width() : panel->parentWidget()->height();
  constexpr int kUsableHeight = 300;
  // A left panel takes a quarter of the width. For other sides a height of 1000 gives max(250,
  // 300) = 300, a height of 1600 gives 400, and a height of 400 gives 200, because half the parent
  // limits the usable height.
  panel->SetPanelSize(left ? extent / 4 : std::max(extent / 4, std::min(extent / 2, kUsableHeight)));
}

void TfrmSqlQuery::closeEvent(QCloseEvent* event) {
  TfrmAnyDockable::closeEvent(event);
  // Closing the window gives up the result set and the prepared statement. readOnly is reset so
  // that the setting of one result does not carry over to the next.
  SqlQuery.close();
  SqlQuery.unprepare();
  SqlQuery.readOnly = false;
}

void TfrmSqlQuery::keyPressEvent(QKeyEvent* event) {
  // The modifiers must be exactly Ctrl; Ctrl+Shift+F4, for instance, goes on to the base class.
  if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::ControlModifier) {
    close();
    return;
  }
  TfrmAnyDockable::keyPressEvent(event);
}

bool TfrmSqlQuery::event(QEvent* event) {
  // The row count display is requested by a posted window message, which arrives as an ordinary Qt
  // event. Returning true marks it as handled.
  if (platform::MessageOf(event) == platform::WM_SHOWROWCOUNT) {
    WMShowRowCount();
    return true;
  }
  return TfrmAnyDockable::event(event);
}

void TfrmSqlQuery::WMShowRowCount() {
  auto* main = qobject_cast<framework::TfrmAnyEditMain*>(framework::TfrmAnyMain::Instance());
  // Without an edit main window there is no message area to write to, and without an open, idle
  // query there are no numbers to show.
  if (!main || !SqlQuery.isActive() || SqlQuery.state() == dataaccess::DataSetState::Executing) return;
  // On record 3 with a recordCount of 70 this reads "#3 / 70 rows".
  main->SetMessageText(QStringLiteral("#%1 / %2 rows").arg(SqlQuery.recNo()).arg(SqlQuery.recordCount()));
}

}  // namespace editor
