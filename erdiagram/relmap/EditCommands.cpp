// The chart's popup menu: tables, columns, keys, indexes and foreign keys made in the database
// through the DDL dialogs, foreign keys dropped, shapes recoloured. After each change the model
// reads back from the dictionary what the database now holds.
#include "components/FlowChart.h"
#include "erdiagram/ddl/AddColumn.h"
#include "erdiagram/ddl/CreateTable.h"
#include "erdiagram/canvas/ErChart.h"
#include "erdiagram/relmap/Main.h"
#include "erdiagram/scan/SchemaScan.h"
#include "erdiagram/ddl/SqlGen.h"
#include "framework/core/GenUtils.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QAction>
#include <QColorDialog>
#include <QMenu>
#include <QSlider>

namespace erdiagram {

namespace {

// The colour dialog's sixteen custom colours (Windows colour values, blue in the high byte): white,
// light grey, the hub colours of the layout and a few stronger ones.
constexpr TWinColor kCustomColors[16] = {0xFFFFFF, 0xCCCCCC, 0xFFFF99, 0x88FFFF, 0xFFCCFF, 0x99FF99,
                                         0xFFCCCC, 0xAAAAFF, 0x00A0FF, 0x00FFA0, 0x09DDDD, 0xD0D0AA,
                                         0x44EEDD, 0xDDFF99, 0x77AAFF, 0xC0E0EE};

// The menu owns the action that addAction makes, so the fields holding these pointers must not
// delete them.
QAction* PopupAction(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

void TfrmMain::CreatePopupMenu() {
  pmTree = new QMenu(this);
  pmTree->setObjectName(QStringLiteral("pmTree"));
  auto guarded = [this](QAction* action, void (TfrmMain::*handler)()) { ConnectGuarded(action, handler); };
  mnuCreateTable = PopupAction(pmTree, "mnuCreateTable", QStringLiteral("Create Table ..."));
  guarded(mnuCreateTable, &TfrmMain::mnuCreateTableClick);
  mnuAddColumn = PopupAction(pmTree, "mnuAddColumn", QStringLiteral("Add Column ..."));
  guarded(mnuAddColumn, &TfrmMain::mnuAddColumnClick);
  mnuCreatePKUniqueIndex = PopupAction(pmTree, "mnuCreatePKUniqueIndex", QStringLiteral("Create PK/UQ/IDX ..."));
  guarded(mnuCreatePKUniqueIndex, &TfrmMain::mnuCreatePKUniqueIndexClick);
  pmTree->addSeparator();
  mnuAddForeignKey = PopupAction(pmTree, "mnuAddForeignKey", QStringLiteral("Add Foreign Key ..."));
  guarded(mnuAddForeignKey, &TfrmMain::mnuAddForeignKeyClick);
  mnuModifyForeignKey = PopupAction(pmTree, "mnuModifyForeignKey", QStringLiteral("Modify Foreign Key ..."));
  guarded(mnuModifyForeignKey, &TfrmMain::mnuModifyForeignKeyClick);
  mnuDropForeignKey = PopupAction(pmTree, "mnuDropForeignKey", QStringLiteral("Drop Foreign Key ..."));
  guarded(mnuDropForeignKey, &TfrmMain::mnuDropForeignKeyClick);
  pmTree->addSeparator();
  mnuShapeColor = PopupAction(pmTree, "mnuShapeColor", QStringLiteral("Shape Color ..."));
  guarded(mnuShapeColor, &TfrmMain::mnuShapeColorClick);
  // Runs just before the menu shows, so the enabled states follow the selection that ShowPopupMenu
  // has just settled.
  connect(pmTree, &QMenu::aboutToShow, this, [this] { pmTreePopup(); });
  // Set once: the colours the person changes in the dialog stay for the rest of the session.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToQColor(kCustomColors[i]));
  // With this policy Qt signals customContextMenuRequested instead of handling the context menu
  // event in the widget.
  dxFlowChart->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(dxFlowChart, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowPopupMenu(at); });
}

// With three shapes selected, a right click on one of them keeps all three, and Shape Color
// recolours them together. A click on a fourth shape selects that one alone, and a click on empty
// ground selects nothing.
void TfrmMain::ShowPopupMenu(const QPoint& viewportPoint) {
  // The item under the mouse becomes the selection unless it already belongs to it.
  QGraphicsItem* item = dxFlowChart->ObjectAt(viewportPoint);
  // Lines are tried only where no shape lies, so a shape wins over a line at the same point.
  if (!item) item = dxFlowChart->ConnectionAt(viewportPoint);
  if (!item || !item->isSelected()) {
    dxFlowChart->ClearSelection();
    if (item) dxFlowChart->Select(item);
  }
  pmTree->popup(dxFlowChart->viewport()->mapToGlobal(viewportPoint));
}

// Table commands need exactly one selected item, and it must be a table's block, as SelectedTable
// demands. Foreign key commands go by SelectedRelation, which dxFlowChartSelected keeps.
void TfrmMain::pmTreePopup() {
  const bool table = SelectedTable() != nullptr;
  for (QAction* action : {mnuAddColumn, mnuAddForeignKey, mnuCreatePKUniqueIndex}) action->setEnabled(table);
  mnuShapeColor->setEnabled(true);
  mnuModifyForeignKey->setEnabled(SelectedRelation != nullptr);
  mnuDropForeignKey->setEnabled(SelectedRelation != nullptr);
}

// On return the session is connected. The connect command may come back without a connection,
// hence the second test; the abort then ends the calling command before it touches the database.
void TfrmMain::EnsureConnected() {
  if (!OraSession.connected()) actConnectExecute();
  if (!OraSession.connected()) platform::Abort();
}

// Sync comes first, since captions can be set only on lines that exist. The find-table list is
// rebuilt from the visible tables and ends with no entry chosen.
void TfrmMain::RefreshChart() {
  m_chart->Sync();
  m_chart->UpdateLineCaptions();
  FillTableNameCombo();
  dxFlowChart->viewport()->update();
  ClearStatusText();
}

// Expects a table already in the diagram and a connected session, because the three scans read the
// dictionary.
void TfrmMain::PlaceNewTable(TErTable& table) {
  m_scan->ScanColumns(table);
  m_scan->ScanFkColumns(table);
  m_scan->ScanPrimaryKeys(table);
  table.Shape.Left = 0;
  table.Shape.Top = 0;
  table.Shape.Visible = true;
  for (const QString& caption : {kEntireDiagram, kRemainingTables}) {
    TErTableSubsetDef* def = table.FindSubsetDef(caption);
    // An existing definition is used again, so a table never gets a second one for the same subset
    // here.
    if (!def) def = &table.AddSubsetDef(caption);
    def->Left = table.Shape.Left;
    def->Top = table.Shape.Top;
    // The definition keeps edges, the shape keeps a size: a shape at 0, 0 that is 350 wide and 200
    // high gives Right 350 and Bottom 200.
    def->Right = table.Shape.Left + table.Shape.Width;
    def->Bottom = table.Shape.Top + table.Shape.Height;
    def->Color = table.Shape.Color;
    def->PkOnly = m_diagram->ShowPkOnly;
    def->Visible = true;
  }
  table.PkOnly = m_diagram->ShowPkOnly;
}

void TfrmMain::mnuCreateTableClick() {
  EnsureConnected();
  const QString name = dlgCreateTable().Execute(m_diagram->Schema);
  // A table the diagram already holds keeps its place, size and colour; only an unknown one is
  // added and put in the corner.
  if (m_diagram->FindTable(m_diagram->Schema, name)) return;
  TErTable* table = m_diagram->FindOrAddTable(m_diagram->Schema, name);
  if (!table) return;
  PlaceNewTable(*table);
  RefreshChart();
  // Looked up after RefreshChart, because the block of a new table does not exist until the chart
  // has been synchronised with the model.
  if (TERDiagramBlock* block = m_chart->Block(table)) {
    dxFlowChart->ClearSelection();
    dxFlowChart->Select(block);
    dxFlowChart->MakeVisible(block);
  }
}

void TfrmMain::mnuAddColumnClick() {
  TErTable* table = SelectedTable();
  if (!table) return;
  EnsureConnected();
  const QString name = dlgAddColumn().Execute(table->Owner, table->Name);
  // The new column shows once the shape is next sized or laid out; the shape keeps its size.
  TERColumn& column = table->AddColumn(name, -1, false);
  // AddColumn got only the name from the dialog; this reads what the dictionary holds for the
  // column.
  m_scan->RefreshColumn(*table, column);
  RefreshChart();
}

// The constraint must be gone from the database before this runs, or the scan at the end would
// mark the child's columns as foreign key columns again.
void TfrmMain::RemoveRelation(TErRelation* relation) {
  // Both fields are bare pointers and would point at freed memory after the delete below.
  if (SelectedRelation == relation) SelectedRelation = nullptr;
  if (HintLine == relation) HintLine = nullptr;
  m_chart->RemoveLine(relation);
  // Kept apart because the child is still needed once the relation is deleted.
  TErTable* child = relation->Child;
  relation->Parent->RemoveChildRelation(relation);
  child->RemoveParentRelation(relation);
  // The line and both tables have let go of the relation by now. For a table that refers to
  // itself, parent and child are the same object, and it is taken out of both of its lists.
  delete relation;
  m_scan->ScanFkColumns(*child);
}

// Null is allowed and does nothing. When either table is hidden no line is drawn, but the child's
// foreign key marks are still read.
void TfrmMain::ShowNewRelation(TErRelation* relation) {
  if (!relation) return;
  TErTable& child = *relation->Child;
  TErTable& parent = *relation->Parent;
  if (child.Shape.Visible && parent.Shape.Visible) {
    CreateRelationLine(child, parent, *relation);
    relation->ShowCaption(m_diagram->ShowFkNames);
    parent.TidyUpConnections();
    // A table that refers to itself is parent and child at once and is tidied only once.
    if (&child != &parent) child.TidyUpConnections();
  }
  m_scan->ScanFkColumns(child);
}

void TfrmMain::mnuDropForeignKeyClick() {
  // Held in a local variable, since RemoveRelation sets SelectedRelation to null on the way.
  TErRelation* relation = SelectedRelation;
  if (!relation) throw platform::EErrorMessage(QStringLiteral("Please select relation to be dropped."));
  EnsureConnected();
  framework::ConfirmOrAbort(QStringLiteral("Drop Foreign Key ") + relation->FkName + QLatin1Char('?'));
  const TErTable* child = relation->Child;
  // The database goes first: if the statement throws, the relation and its line stay, as the
  // constraint does.
  framework::ExecSql(BuildDropConstraintSql(MainDdlContext(), child->Owner, child->Name, relation->FkName));
  dxFlowChart->ClearSelection();
  RemoveRelation(relation);
  RefreshChart();
}

void TfrmMain::mnuShapeColorClick() {
  const QList<QGraphicsItem*> selected = dxFlowChart->SelectedItems();
  QList<TERDiagramBlock*> blocks;
  for (QGraphicsItem* item : selected) {
    // Selected lines fail the cast and are left out, so a mixed selection recolours just its
    // tables.
    if (auto* block = dynamic_cast<TERDiagramBlock*>(item)) blocks.append(block);
  }
  TWinColor start = clWhite;
  if (TErTable* table = SelectedTable()) {
    start = table->Shape.Color;
  } else if (!blocks.isEmpty()) {
    start = blocks.first()->GetColor();
  }
  QColorDialog dialog(ToQColor(start), this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) platform::Abort();
  // Made only after the dialog is accepted, so the hourglass does not cover the dialog and a
  // cancel leaves the focus alone. The destructor also runs when the recolouring throws.
  struct TEnd {
    TfrmMain& form;
    framework::THourglass hourglass;
    ~TEnd() {
      form.tbZoom->setFocus();
      form.dxFlowChart->setFocus();
    }
  } end{*this, {}};
  const TWinColor color = ToWinColor(dialog.selectedColor());
  for (TERDiagramBlock* block : blocks) {
    // The model's shape and the block on screen each hold the colour; setting only one would leave
    // them different.
    block->Table->Shape.Color = color;
    block->SetColor(color);
  }
  dxFlowChart->viewport()->update();
}

// Made at first use and then kept, so later calls get the same dialog.
TdlgCreateTable& TfrmMain::dlgCreateTable() {
  if (!m_dlgCreateTable) m_dlgCreateTable = std::make_unique<TdlgCreateTable>(this);
  return *m_dlgCreateTable;
}

TdlgAddColumn& TfrmMain::dlgAddColumn() {
  if (!m_dlgAddColumn) m_dlgAddColumn = std::make_unique<TdlgAddColumn>(this);
  return *m_dlgAddColumn;
}

}  // namespace erdiagram
