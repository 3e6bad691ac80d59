/*
 * Keeps the SQL statements passed to AddStatement in a one-column grid and lets the user load one
 * back. AddStatement pushes texts in at row 0. Recall shows the dialog modally; grdSqlClick copies
 * the current row into the editor frame, and it is the frame's text, not the grid's, that Recall
 * returns. Edits made in the frame do not reach the grid.
 */
#include "editor/frame/History.h"

#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "framework/AnyMain.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace editor {

namespace {

// A captioned pane of the dialog.
QWidget* Pane(QWidget* parent, const QString& caption, QWidget*& body) {
  auto* pane = new QWidget(parent);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(2, 2, 2, 2);
  column->addWidget(new QLabel(caption, pane));
  body->setParent(pane);
  column->addWidget(body, 1);
  return pane;
}

}  // namespace

TdlgHistory::TdlgHistory(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgHistory"));
  setWindowTitle(QStringLiteral("recall sql statement from command history"));
  setSizeGripEnabled(true);
  resize(640, 480);

  grdSql = new QTableWidget(1, 1);
  grdSql->setObjectName(QStringLiteral("grdSql"));
  grdSql->horizontalHeader()->hide();
  grdSql->verticalHeader()->hide();
  grdSql->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdSql->setSelectionMode(QAbstractItemView::SingleSelection);
  grdSql->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdSql->setColumnWidth(0, 2000);
  grdSql->verticalHeader()->setDefaultSectionSize(19);
  grdSql->setWordWrap(false);
  // The starting row holds an empty text, which AddStatement overwrites instead of adding a row.
  grdSql->setItem(0, 0, new QTableWidgetItem());

  fraEditor = new TfraEditor();
  fraEditor->setObjectName(QStringLiteral("fraEditor"));
  if (TfrmEditorTemplate::Instance()) fraEditor->InitEditor();
  fraEditor->HideSyntaxTree();

  auto* splitter = new QSplitter(Qt::Horizontal, ClientArea());
  // Pane takes a reference to a QWidget pointer, which cannot bind to the members' derived pointer
  // types.
  QWidget* grid = grdSql;
  QWidget* detail = fraEditor;
  splitter->addWidget(Pane(splitter, QStringLiteral("command history"), grid));
  splitter->addWidget(Pane(splitter, QStringLiteral("detail view of selected command"), detail));
  splitter->setSizes({260, 380});
  auto* column = new QVBoxLayout(ClientArea());
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(splitter);

  // Arrow keys change the current cell without a click, while a click on the row already current
  // only emits cellClicked and reloads its text.
  connect(grdSql, &QTableWidget::cellClicked, this, [this] { grdSqlClick(); });
  connect(grdSql, &QTableWidget::currentCellChanged, this, [this] { grdSqlClick(); });
  FormCreate();
}

TdlgHistory::~TdlgHistory() = default;

QString TdlgHistory::Statement(int row) const {
  const QTableWidgetItem* item = grdSql->item(row, 0);
  return item ? item->text() : QString();
}

int TdlgHistory::RowCount() const { return grdSql->rowCount(); }

void TdlgHistory::AddStatement(const QString& text) {
  if (text == Statement(0)) return;
  const int rows = grdSql->rowCount();
  // With "A" in the only row, adding "B" grows the grid to 2 rows and moves "A" to row 1. At
  // kMaxRows the grid keeps its size.
  if (!Statement(0).isEmpty() && rows < kMaxRows) grdSql->setRowCount(rows + 1);
  // Every row moves one down; when the grid did not grow, the oldest text falls off the end.
  for (int row = grdSql->rowCount() - 1; row >= 1; --row) grdSql->setItem(row, 0, grdSql->takeItem(row - 1, 0));
  grdSql->setItem(0, 0, new QTableWidgetItem(text));
}

void TdlgHistory::Recall(QStringList& lines) {
  grdSql->setCurrentCell(0, 0);
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  lines = fraEditor->GetLines();
}

void TdlgHistory::grdSqlClick() {
  // currentRow is -1 while no cell is current; the newest statement is used then.
  const int row = std::max(0, grdSql->currentRow());
  fraEditor->SetText(Statement(row), QStringLiteral("SQL history"), QStringLiteral("SQL"));
}

void TdlgHistory::FormShow() {
  TdlgAnyModal::FormShow();
  // If row 0 was already current, setCurrentCell in Recall emits no signal, so the detail view is
  // filled here.
  grdSqlClick();
}

TdlgHistory& EnsureHistoryDialog() {
  // The QPointer turns null when the parent deletes the dialog, so a later call makes a new one.
  static QPointer<TdlgHistory> dialog;
  if (!dialog) dialog = new TdlgHistory(framework::TfrmAnyMain::Instance());
  return *dialog;
}

}  // namespace editor
