/*
 * Builds the main window and ties its chart, zoom slider, find-table box, tabs and menus to the
 * diagram. The constructor makes the widgets and connections; FormCreate then makes the diagram,
 * the chart over it and the schema scan that the handlers work on. A message posted by FormShow
 * starts the first load or scan. Menu commands and buttons run through RunGuarded, so an error
 * ends the command and not the program's event loop. The selected relation and the hint targets
 * are bare pointers, which ClearChart resets before the shapes go.
 */
#include "erdiagram/relmap/Main.h"

#include "components/FlowChart.h"
#include "components/FlowChartPrint.h"
#include "erdiagram/ddl/AddColumn.h"
#include "erdiagram/ddl/CreateFK.h"
#include "erdiagram/ddl/CreateIndex.h"
#include "erdiagram/ddl/CreateTable.h"
#include "erdiagram/canvas/ErChart.h"
#include "erdiagram/relmap/OptionsDialog.h"
#include "erdiagram/relmap/SubsetDialog.h"
#include "erdiagram/scan/SchemaScan.h"
#include "erdiagram/relmap/StartupDialogs.h"
#include "framework/core/Actions.h"
#include "framework/core/Application.h"
#include "framework/core/BasicUtils.h"
#include "framework/grid/HeaderStrip.h"
#include "framework/core/GenUtils.h"
#include "framework/main/MainStatusBar.h"
#include "framework/core/RegUtils.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace erdiagram {

namespace {

QToolButton* MakeZoomButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return button;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : TfrmAnyMain(parent), m_printLink(std::make_unique<components::TFcReportLink>()) {
  CreateWorkArea();
  CreateMenus();
  CreatePopupMenu();
  m_hintTimer = new QTimer(this);
  // Each start runs the timer afresh, so a hint appears 2000 ms after the mouse last came upon a
  // new shape or line.
  m_hintTimer->setSingleShot(true);
  m_hintTimer->setInterval(2000);
  connect(m_hintTimer, &QTimer::timeout, this, [this] { ShowHint(); });
  // Installed on the application, the filter sees the events of every widget; eventFilter narrows
  // them to the chart.
  qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain() {
  qApp->removeEventFilter(this);
  // The chart's items point into the diagram: they go first.
  if (m_chart) ClearChart();
}

void TfrmMain::CreateWorkArea() {
  auto* area = new QWidget(this);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  tcSubsets = new QTabBar(area);
  tcSubsets->setObjectName(QStringLiteral("tcSubsets"));
  tcSubsets->setExpanding(false);
  tcSubsets->setDrawBase(false);
  column->addWidget(tcSubsets);
  hdHeader = new framework::THeaderStrip(area);
  column->addWidget(hdHeader);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  column->addLayout(row, 1);
  dxFlowChart = new components::TFlowChart(area);
  dxFlowChart->setObjectName(QStringLiteral("dxFlowChart"));
  row->addWidget(dxFlowChart, 1);
  auto* zoomBar = new QWidget(area);
  zoomBar->setObjectName(QStringLiteral("plZoom"));
  zoomBar->setFixedWidth(60);
  auto* bar = new QVBoxLayout(zoomBar);
  bar->setContentsMargins(2, 2, 2, 2);
  btnZoom100Percent =
      MakeZoomButton(zoomBar, "btnZoom100Percent", QStringLiteral("100 %"), QStringLiteral("Zoom to 100 %"));
  btnZoomToFit =
      MakeZoomButton(zoomBar, "btnZoomToFit", QStringLiteral("Fit form"), QStringLiteral("Zoom to fit form"));
  btnTidyUp = MakeZoomButton(zoomBar, "btnTidyUp", QStringLiteral("Tidy up"), QStringLiteral("Tidy up connections"));
  tbZoom = new QSlider(Qt::Vertical, zoomBar);
  tbZoom->setObjectName(QStringLiteral("tbZoom"));
  tbZoom->setToolTip(QStringLiteral("Zoom"));
  // Position p stands for zoom 100 - p, so 0 to 99 covers zoom 100 down to 1 and zoom 0 cannot be
  // reached.
  tbZoom->setRange(0, 99);
  tbZoom->setTickInterval(5);
  tbZoom->setTickPosition(QSlider::TicksBothSides);
  tbZoom->setPageStep(10);
  // Top is position 0, that is zoom 100.
  tbZoom->setInvertedAppearance(true);
  // Set before valueChanged is connected, because the handler uses m_chart, which does not exist
  // yet. FormCreate later takes the first zoom from this position: 100 - 50 = 50.
  tbZoom->setValue(50);
  for (QWidget* w : std::initializer_list<QWidget*>{btnZoom100Percent, btnZoomToFit, btnTidyUp}) bar->addWidget(w);
  bar->addWidget(tbZoom, 1, Qt::AlignHCenter);
  row->addWidget(zoomBar);
  setCentralWidget(area);

  cmbTableNames = new QComboBox(this);
  cmbTableNames->setObjectName(QStringLiteral("cmbTableNames"));
  cmbTableNames->setToolTip(QStringLiteral("Find table"));
  cmbTableNames->setMaxVisibleItems(12);
  cmbTableNames->setMinimumWidth(200);
  StatusBar->insertWidget(0, cmbTableNames);

  dxFlowChart->CanDrag = dxFlowChart->CanSelect = dxFlowChart->MultiSelect = dxFlowChart->HideSelection = true;
  dxFlowChart->OnSelected = [this](QGraphicsItem* item) { dxFlowChartSelected(item); };
  dxFlowChart->OnMouseMove = [this](QMouseEvent* event) {
    // Only a plain move counts; dragging, or moving with a modifier key held, does not start or
    // change a hint.
    if (event->buttons() == Qt::NoButton && event->modifiers() == Qt::NoModifier)
      dxFlowChartMouseMove(event->position().toPoint());
  };
  connect(btnZoom100Percent, &QToolButton::clicked, this,
          [this] { framework::RunGuarded([this] { btnZoom100PercentClick(); }); });
  connect(btnZoomToFit, &QToolButton::clicked, this,
          [this] { framework::RunGuarded([this] { btnZoomToFitClick(); }); });
  connect(btnTidyUp, &QToolButton::clicked, this, [this] { framework::RunGuarded([this] { btnTidyUpClick(); }); });
  connect(tbZoom, &QSlider::valueChanged, this,
          [this] { framework::RunGuarded([this] { cxTrackBarZoomPropertiesChange(); }); });
  // The activated signal comes only from a choice by the user, so the text that
  // dxFlowChartSelected puts into the box does not lead back to a selection.
  connect(cmbTableNames, &QComboBox::activated, this,
          [this] { framework::RunGuarded([this] { cmbTableNamesPropertiesCloseUp(); }); });
  // The first tabs go in before currentChanged is connected, since its handler needs the diagram
  // and chart that FormCreate makes.
  SetSubsetTabs(DefaultSubsetTabs());
  connect(tcSubsets, &QTabBar::currentChanged, this, [this] { framework::RunGuarded([this] { tcSubsetsChange(); }); });
}

void TfrmMain::CreateMenus() {
  auto guarded = [this](QAction* action, void (TfrmMain::*handler)()) { ConnectGuarded(action, handler); };
  mnuFile->setTitle(QStringLiteral("&File "));
  mnuScanSchema = framework::MakeAction(this, "mnuScanSchema", QStringLiteral("&Scan Schema ..."));
  guarded(mnuScanSchema, &TfrmMain::mnuScanSchemaClick);
  mnuUpdatefromSchema = framework::MakeAction(this, "mnuUpdatefromSchema", QStringLiteral("&Update from Schema ..."));
  guarded(mnuUpdatefromSchema, &TfrmMain::mnuUpdatefromSchemaClick);
  mnuLoadFromFile = framework::MakeAction(this, "mnuLoadFromFile", QStringLiteral("&Open ..."));
  guarded(mnuLoadFromFile, &TfrmMain::mnuLoadFromFileClick);
  mnuSave = framework::MakeAction(this, "mnuSave", QStringLiteral("Save"));
  guarded(mnuSave, &TfrmMain::mnuSaveClick);
  mnuSaveAs = framework::MakeAction(this, "mnuSaveAs", QStringLiteral("&Save as ..."));
  guarded(mnuSaveAs, &TfrmMain::mnuSaveAsClick);
  mnuCopyToClipboard = framework::MakeAction(this, "mnuCopyToClipboard", QStringLiteral("&Copy to clipboard"));
  mnuCopyToClipboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  guarded(mnuCopyToClipboard, &TfrmMain::mnuCopyToClipboardClick);
  mnuPrint = framework::MakeAction(this, "mnuPrint", QStringLiteral("&Print ..."));
  guarded(mnuPrint, &TfrmMain::mnuPrintClick);
  // The Exit item of the base window serves as the anchor: everything is inserted before it in the
  // order of the calls, and Exit stays last of these.
  QAction* exit = mnuExit;
  mnuFile->insertActions(exit, {mnuScanSchema, mnuUpdatefromSchema});
  mnuFile->insertSeparator(exit);
  mnuFile->insertActions(exit, {mnuLoadFromFile, mnuSave, mnuSaveAs, mnuCopyToClipboard});
  mnuFile->insertSeparator(exit);
  mnuFile->insertAction(exit, mnuPrint);
  mnuFile->insertSeparator(exit);

  // Whether Save is enabled is worked out each time the menu opens, so code that changes FileName
  // need not touch the action.
  connect(mnuFile, &QMenu::aboutToShow, this, [this] { mnuFilePopup(); });

  mnuSubset = new QMenu(QStringLiteral("&Subset"), this);
  mnuSubset->setObjectName(QStringLiteral("mnuSubset"));
  mnuNewSubset = framework::MakeAction(this, "mnuNewSubset", QStringLiteral("&New ..."));
  guarded(mnuNewSubset, &TfrmMain::mnuNewSubsetClick);
  mnuModifySubset = framework::MakeAction(this, "mnuModifySubset", QStringLiteral("&Modify ..."));
  guarded(mnuModifySubset, &TfrmMain::mnuModifySubsetClick);
  mnuRemoveSubset = framework::MakeAction(this, "mnuRemoveSubset", QStringLiteral("&Remove ..."));
  guarded(mnuRemoveSubset, &TfrmMain::mnuRemoveSubsetClick);
  mnuAutolayout = framework::MakeAction(this, "mnuAutolayout", QStringLiteral("Auto&layout ..."));
  guarded(mnuAutolayout, &TfrmMain::mnuAutolayoutClick);
  mnuSubset->addActions({mnuNewSubset, mnuModifySubset, mnuRemoveSubset});
  mnuSubset->addSeparator();
  mnuSubset->addAction(mnuAutolayout);
  connect(mnuSubset, &QMenu::aboutToShow, this, [this] { mnuSubsetClick(); });
  // Each menu goes directly before Help, so the order of the insertMenu calls is the order on the
  // bar: Subset, Zoom, Extras, Help.
  menuBar()->insertMenu(mnuHelp->menuAction(), mnuSubset);
  // The diagram's options dialog (also reached through the autolayout command) and, beside it,
  // the program's settings.
  QMenu* extras = new QMenu(QStringLiteral("&Extras"), this);
  extras->setObjectName(QStringLiteral("mnuExtras"));
  mnuOptions = framework::MakeAction(this, "mnuOptions", QStringLiteral("&Options  ..."));
  guarded(mnuOptions, &TfrmMain::mnuOptionsClick);
  extras->addActions({mnuOptions, actSettings});

  QMenu* zoom = new QMenu(QStringLiteral("&Zoom"), this);
  zoom->setObjectName(QStringLiteral("mnuZoom"));
  mnuZoom100 = framework::MakeAction(this, "mnuZoom100", QStringLiteral("&100 %"));
  guarded(mnuZoom100, &TfrmMain::mnuZoom100Click);
  mnuZoomToFit = framework::MakeAction(this, "mnuZoomToFit", QStringLiteral("&Fit form"));
  guarded(mnuZoomToFit, &TfrmMain::mnuZoomToFitClick);
  zoom->addActions({mnuZoom100, mnuZoomToFit});
  menuBar()->insertMenu(mnuHelp->menuAction(), zoom);
  menuBar()->insertMenu(mnuHelp->menuAction(), extras);
}

// Exceptions must not pass through Qt's signal delivery, so the handler runs inside RunGuarded,
// which catches them.
void TfrmMain::ConnectGuarded(QAction* action, void (TfrmMain::*handler)()) {
  connect(action, &QAction::triggered, this,
          [this, handler] { framework::RunGuarded([this, handler] { (this->*handler)(); }); });
}

// The order matters: the options are read before the chart is made, and the chart keeps working on
// the diagram, which must therefore exist first and live longer. The base class runs last, with
// all three objects in place.
void TfrmMain::FormCreate() {
  m_diagram = std::make_unique<TErDiagram>();
  m_diagram->ReadOptions();
  m_chart = std::make_unique<TErChart>(*dxFlowChart, *m_diagram);
  m_scan = std::make_unique<TSchemaScan>(&OraSession);
  m_scan->ShowStatus = [this](const QString& text) { SetStatusText(text); };
  IncludeForeignSchemas = true;
  SelectedRelation = nullptr;
  // Until a folder has been stored, the file dialogs start in the temporary folder.
  m_dialogFolder = framework::ReadRegString(QStringLiteral("frmMain"), QStringLiteral("Directories"),
                                            QStringLiteral("Diagram Directory"), framework::GetTempDir());
  // Brings the chart in line with the slider, whose starting value was set before the chart
  // existed.
  m_chart->SetZoom(100 - tbZoom->value());
  TfrmAnyMain::FormCreate();
}

void TfrmMain::FormShow() {
  TfrmAnyMain::FormShow();
  // Posted, not called, so the show event finishes before a startup dialog or a long load begins.
  platform::PostMessage(this, platform::WM_AFTERSHOW);
}

bool TfrmMain::event(QEvent* event) {
  if (platform::MessageOf(event) == platform::WM_AFTERSHOW) {
    framework::RunGuarded([this] { WMAfterShow(); });
    return true;
  }
  return TfrmAnyMain::event(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // The Delete key never deletes chart items: it acts as Escape.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The chart's viewport is a child widget and can be the one receiving the key, hence the
    // ancestor test. Delete still works as usual in the find-table box and in dialogs.
    if (widget && widget->window() == this && (widget == dxFlowChart || dxFlowChart->isAncestorOf(widget))) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // sendEvent delivers at once, so the event may live on the stack. It passes this filter
      // again, but as Escape it fails the test for Delete and goes through.
      QApplication::sendEvent(watched, &escape);
      // Returning true stops the original Delete from reaching the chart.
      return true;
    }
  }
  return TfrmAnyMain::eventFilter(watched, event);
}

// A command line argument counts only if it names an existing file; otherwise the startup dialog
// decides, where 0 means a schema scan and any other result means opening a file.
void TfrmMain::WMAfterShow() {
  const QString file = framework::GetCommandLineFile();
  if (!file.isEmpty() && QFileInfo(file).isFile()) {
    OpenDiagramFile(file);
    FileName = file;
    return;
  }
  if (dlgStartup().Execute() == 0) {
    mnuScanSchemaClick();
  } else {
    mnuLoadFromFileClick();
  }
}

// The dialogs are made at first use and held by unique_ptr members. Those are destroyed before the
// base class deletes the window's children, so each dialog is deleted just once.
TdlgStartup& TfrmMain::dlgStartup() {
  if (!m_dlgStartup) m_dlgStartup = std::make_unique<TdlgStartup>(this);
  return *m_dlgStartup;
}

TdlgSubset& TfrmMain::dlgSubset() {
  if (!m_dlgSubset) m_dlgSubset = std::make_unique<TdlgSubset>(this);
  return *m_dlgSubset;
}

TdlgOptions& TfrmMain::dlgOptions() {
  if (!m_dlgOptions) m_dlgOptions = std::make_unique<TdlgOptions>(this);
  return *m_dlgOptions;
}

TdlgCurrSchema& TfrmMain::dlgCurrSchema() {
  // Gets a function, not a name, so the dialog can ask for the schema when it needs it; the
  // diagram's schema may have changed since the dialog was made.
  if (!m_dlgCurrSchema) m_dlgCurrSchema = std::make_unique<TdlgCurrSchema>([this] { return GetCurrentUser(); }, this);
  return *m_dlgCurrSchema;
}

// Gives an empty name while FormCreate has not yet made the diagram.
QString TfrmMain::GetCurrentUser() { return m_diagram ? m_diagram->Schema : QString(); }

QString TfrmMain::GetHelpTopic() const {
  return TfrmAnyMain::GetHelpTopic() + QStringLiteral("About_ER_Diagrammer.htm");
}

// ---- zoom ----

void TfrmMain::SetTrackBarFromZoom() {
  // Without the blocker the slider's handler would set the zoom again from the rounded-in
  // position.
  const QSignalBlocker block(tbZoom);
  // Zoom 30 gives position 70. Zoom 150 would give -50 and is held at 0; the chart itself stays at
  // 150, because the handler does not run.
  tbZoom->setValue(std::clamp(100 - dxFlowChart->Zoom(), 0, 99));
}

void TfrmMain::cxTrackBarZoomPropertiesChange() {
  // The reverse of SetTrackBarFromZoom: position 70 gives zoom 30.
  m_chart->SetZoom(100 - tbZoom->value());
  m_chart->UpdateLineCaptions();
}

void TfrmMain::btnZoom100PercentClick() {
  m_chart->SetZoom(100);
  const QSignalBlocker block(tbZoom);
  tbZoom->setValue(0);
}

void TfrmMain::mnuZoom100Click() {
  m_chart->SetZoom(100);
  SetTrackBarFromZoom();
}

void TfrmMain::btnZoomToFitClick() {
  m_chart->ZoomToFit();
  SetTrackBarFromZoom();
}

void TfrmMain::mnuZoomToFitClick() {
  m_chart->ZoomToFit();
  SetTrackBarFromZoom();
}

void TfrmMain::btnTidyUpClick() {
  // The connections are tidied at zoom 100, then the chart returns to the slider's zoom; with the
  // slider at 40 that is 60. The slider does not move meanwhile.
  m_chart->SetZoom(100);
  m_chart->TidyUp();
  m_chart->SetZoom(100 - tbZoom->value());
}

// ---- chart ----

void TfrmMain::ClearChart() {
  // Reset before the shapes are deleted, so neither the hint timer nor a command can follow a
  // pointer to something that has gone.
  HintShape = nullptr;
  HintLine = nullptr;
  SelectedRelation = nullptr;
  m_chart->ClearChart();
}

// Null for an empty selection, for several selected items and for a single line; callers must test
// the result.
TErTable* TfrmMain::SelectedTable() const {
  const QList<QGraphicsItem*> selected = dxFlowChart->SelectedItems();
  if (selected.size() != 1) return nullptr;
  auto* block = dynamic_cast<TERDiagramBlock*>(selected.first());
  return block ? block->Table : nullptr;
}

// Also copes with a null item: both casts then give null, which clears the find-table box and
// SelectedRelation.
void TfrmMain::dxFlowChartSelected(QGraphicsItem* item) {
  auto* block = dynamic_cast<TERDiagramBlock*>(item);
  if (block) {
    cmbTableNames->setCurrentText(block->Table->Name);
  } else {
    cmbTableNames->setCurrentIndex(-1);
  }
  auto* line = dynamic_cast<TERDiagramLine*>(item);
  SelectedRelation = line ? line->Relation : nullptr;
}

void TfrmMain::FillTableNameCombo() {
  // Clearing and filling would otherwise signal index changes for half-built contents.
  const QSignalBlocker block(cmbTableNames);
  cmbTableNames->clear();
  QList<TErTable*> tables;
  for (int i = 0; i < m_diagram->Count(); ++i) {
    if (m_diagram->Tables(i)->Shape.Visible) tables.append(m_diagram->Tables(i));
  }
  std::sort(tables.begin(), tables.end(), [](const TErTable* a, const TErTable* b) { return a->Name < b->Name; });
  // The entry carries the table's address, so the list has to be filled again whenever tables are
  // removed or replaced.
  for (TErTable* table : tables) cmbTableNames->addItem(table->Name, QVariant::fromValue(static_cast<void*>(table)));
  // Adding to an empty box makes the first entry current; -1 takes that back, so no table seems to
  // be selected.
  cmbTableNames->setCurrentIndex(-1);
}

void TfrmMain::cmbTableNamesPropertiesCloseUp() {
  // Pairs with EndUpdate below, so clearing, scrolling and selecting appear as one change.
  dxFlowChart->BeginUpdate();
  dxFlowChart->ClearSelection();
  // With no current entry the data is an invalid variant, which gives a null pointer and so no
  // block.
  auto* table = static_cast<TErTable*>(cmbTableNames->currentData().value<void*>());
  TERDiagramBlock* block = table ? m_chart->Block(table) : nullptr;
  if (block) {
    table->Shape.Visible = true;
    block->ApplyShape();
    dxFlowChart->MakeVisible(block);
    dxFlowChart->Select(block);
  }
  dxFlowChart->EndUpdate();
  dxFlowChart->setFocus();
  // The found shape counts as already hinted, so a mouse resting over it does not start its hint.
  // Without a block this is null.
  HintShape = block;
}

// ---- hints ----

void TfrmMain::dxFlowChartMouseMove(const QPoint& viewportPoint) {
  // Kept up to date on each move, since a line's hint shows beside the mouse and not at a fixed
  // corner.
  m_hintPoint = viewportPoint;
  TErTable* table = m_chart->TableAt(viewportPoint);
  TERDiagramBlock* shape = table ? m_chart->Block(table) : nullptr;
  if (shape && shape != HintShape) {
    HintShape = shape;
    HintLine = nullptr;
    m_hintTimer->start();
    return;
  }
  if (shape) return;
  // The mouse has left the shapes. A timer still running for the last one finds no target in
  // ShowHint and shows nothing, unless a line takes its place.
  HintShape = nullptr;
  TErRelation* line = m_chart->RelationAt(viewportPoint);
  if (line != HintLine) {
    HintLine = line;
    if (line) {
      m_hintTimer->start();
    } else {
      QToolTip::hideText();
    }
  }
}

void TfrmMain::ShowHint() {
  THintText hint;
  QPoint at;
  if (HintShape) {
    hint = TableHint(*HintShape->Table);
    // The lower left corner goes from the shape's own coordinates to the scene, then to the view,
    // then to the screen, so the hint sits under the shape at any zoom or scroll position.
    const QPoint bottomLeft = dxFlowChart->mapFromScene(HintShape->mapToScene(QPointF(0, HintShape->Height())));
    at = dxFlowChart->viewport()->mapToGlobal(bottomLeft + QPoint(4, 2));
  } else if (HintLine) {
    hint = RelationHint(*HintLine);
    at = dxFlowChart->viewport()->mapToGlobal(m_hintPoint + QPoint(10, 10));
  } else {
    return;
  }
  // Names and texts are escaped so that characters such as < show as they are. Line breaks are
  // replaced after the escaping, or the <br> itself would appear as text.
  const QString html = QStringLiteral("<b>") + hint.Caption.toHtmlEscaped() + QStringLiteral("</b><br>") +
                       hint.Text.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  QToolTip::showText(at, html, dxFlowChart, QRect(), 6000);
}

}  // namespace erdiagram
