// The result window's navigation and editing: the navigator actions and their states, the live
// result set over one table, inserting a copy, and the LOB cell commands.
#include "components/DataGrid.h"
#include "dataaccess/DataSetModel.h"
#include "dataaccess/Errors.h"
#include "editor/frame/MemoEdit.h"
#include "editor/frame/QueryParams.h"
#include "editor/frame/SqlQuery.h"
#include "framework/main/AnyEditMain.h"
#include "framework/core/BasicUtils.h"
#include "framework/grid/DBEditors.h"
#include "framework/main/GridUtils.h"
#include "framework/core/PrivateTemp.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QTabWidget>

namespace editor {

namespace {

using dataaccess::DataSetState;
using dataaccess::FieldKind;

// Every LOB, LONG and LONG RAW field counts as a BLOB field for the LOB commands.
bool IsLobField(const dataaccess::Field& field) {
  const FieldKind kind = field.kind();
  return kind == FieldKind::Memo || kind == FieldKind::Blob || kind == FieldKind::OraClob ||
         kind == FieldKind::OraBlob || kind == FieldKind::Xml;
}

// Divides the LOB kinds by content: Memo, OraClob and Xml fall through as text and may be opened
// in the memo dialog, while these two go through files.
bool IsBinary(const dataaccess::Field& field) {
  return field.kind() == FieldKind::Blob || field.kind() == FieldKind::OraBlob;
}

// Does nothing in a program that has no main window instance.
void RefreshTransactionState() {
  if (auto* main = framework::TfrmAnyMain::Instance()) main->UpdateTransactionState();
}

// Returns an empty string when the dialog is cancelled, and the callers take that as "do nothing".
// Loading demands an existing file, while saving accepts a new name.
QString ChooseFile(QWidget* parent, bool save) {
  QFileDialog dialog(parent, save ? QStringLiteral("Save to file") : QStringLiteral("Load from file"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setObjectName(save ? QStringLiteral("SaveBlobDialog") : QStringLiteral("LoadBlobDialog"));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

// ---- states ----

void TfrmSqlQuery::srcSqlQueryDataChange() {
  // While a statement is still executing the set counts as not open, so all the actions below are
  // disabled and neither the record number nor the row count is asked for.
  const bool open = SqlQuery.isActive() && SqlQuery.state() != DataSetState::Executing;
  const bool editing = open && (SqlQuery.state() == DataSetState::Edit || SqlQuery.state() == DataSetState::Insert);
  const bool modifiable = open && SqlQuery.canModify();
  const int row = open ? SqlQuery.recNo() : 0;
  // The last fetched row is the end only once everything has been fetched. On row 70 of 70 fetched
  // with more on the server, Next and Last stay enabled so that they can fetch further; on row 12
  // of 12 with all fetched, they are disabled.
  const bool atEnd = !open || (SqlQuery.allFetched() && row >= SqlQuery.recordCount());
  actFirst->setEnabled(open && row > 1);
  actPrior->setEnabled(open && row > 1);
  actNext->setEnabled(open && !atEnd);
  actLast->setEnabled(open && !atEnd);
  actDelete->setEnabled(open && !editing && modifiable && SqlQuery.recordCount() > 0);
  for (QAction* action : {actInsert, actInsertCopy, actEdit}) action->setEnabled(modifiable && !editing);
  actPost->setEnabled(modifiable && editing);
  actCancel->setEnabled(modifiable && editing);
  // The last row count stays in the main window's message when the set is closed.
  if (!open) return;
  if (auto* main = qobject_cast<framework::TfrmAnyEditMain*>(framework::TfrmAnyMain::Instance()))
    main->SetMessageText(QStringLiteral("#%1 / %2 rows").arg(row).arg(SqlQuery.recordCount()));
}

void TfrmSqlQuery::SqlQueryStateChange() {
  const bool editing = SqlQuery.state() == DataSetState::Edit || SqlQuery.state() == DataSetState::Insert;
  // Posting and cancelling both show up as leaving Edit or Insert, so comparing with the
  // remembered state catches either one, wherever it was started. A change from Edit to Insert
  // does not count as an end.
  const bool ended = m_wasEditing && !editing;
  m_wasEditing = editing;
  if (ended) RefreshTransactionState();
  AfterDataChange();
}

void TfrmSqlQuery::AfterDataChange() {
  srcSqlQueryDataChange();
  if (!SqlQuery.isActive() || SqlQuery.state() == DataSetState::Executing) return;
  // Record numbers start at 1 and model rows at 0, so record 5 is row 4. A record number of 0
  // gives -1 and leaves the grid alone. The current column is kept; with no current cell its index
  // is -1, which is raised to column 0.
  const int row = SqlQuery.recNo() - 1;
  if (row >= 0 && row < Model->rowCount())
    GridSqlResult->SetCurrentSourceCell(row, std::max(0, GridSqlResult->View()->currentIndex().column()));
}

// ---- navigator ----

void TfrmSqlQuery::actNavigateExecute(int tag) {
  switch (tag) {
    case 1: SqlQuery.first(); break;
    case 2: SqlQuery.prior(); break;
    case 3: SqlQuery.next(); break;
    case 4: {
      SetStatus(QStringLiteral("Fetching records"));
      // Going to the last record has to fetch all the rows still on the server, which can take
      // long; hence the hourglass, the status text and the measured time.
      framework::THourglass hourglass;
      const QDateTime start = QDateTime::currentDateTime();
      SqlQuery.last();
      SetStatus(framework::FormatElapsedTime(start.msecsTo(QDateTime::currentDateTime())) +
                QStringLiteral(" elapsed."));
      break;
    }
    case 5:
      if (pcView->currentIndex() == 0) pcView->setCurrentIndex(1);  // the new row is typed into the record view
      SqlQuery.insert();
      break;
    case 6:
      SqlQuery.remove();
      // SqlQueryStateChange refreshes the transaction state only when an edit ends, and a delete
      // is not such an end, so it is done here.
      RefreshTransactionState();
      break;
    case 7: SqlQuery.edit(); break;
    case 8:
      // An editor still holding typed text hands it over first.
      if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
      SqlQuery.post();
      break;
    case 9: SqlQuery.cancel(); break;
    default: break;
  }
  AfterDataChange();
}

// Copies the values (not the shown texts) of the fields a new row can take: no ROWID, no
// read-only or computed field.
void TfrmSqlQuery::actInsertCopyExecute() {
  // A pending edit is posted first, so the copy starts from the finished row. If the post fails,
  // its exception leaves before anything is copied.
  if (SqlQuery.state() == DataSetState::Edit || SqlQuery.state() == DataSetState::Insert) SqlQuery.post();
  // The values must be collected before insert(), because afterwards the same fields stand for the
  // new row. Null fields are left out and keep whatever the new row starts with.
  std::vector<std::pair<int, QVariant>> values;
  for (int i = 0; i < SqlQuery.fieldCount(); ++i) {
    dataaccess::Field& field = SqlQuery.field(i);
    if (field.readOnly || field.def().isRowId || field.isNull()) continue;
    // LOB values travel as raw bytes and are put back with setBytes below; both tests must agree
    // on which fields count as LOBs.
    values.emplace_back(i, IsLobField(field) ? QVariant(field.asBytes()) : field.value());
  }
  if (pcView->currentIndex() == 0) pcView->setCurrentIndex(1);
  SqlQuery.insert();
  for (const auto& [index, value] : values) {
    dataaccess::Field& field = SqlQuery.field(index);
    if (IsLobField(field)) field.setBytes(value.toByteArray());
    else field.setValue(value);
  }
  AfterDataChange();
}

// ---- live result set ----

void TfrmSqlQuery::btnReQueryClick() {
  // Reopens the same statement with the chosen table and key. It is closed and unprepared first
  // because the two properties are to take effect in the prepare() below.
  SqlQuery.close();
  SqlQuery.unprepare();
  const QString table = cmbUpdatingTable->currentText().trimmed(), keys = cmbKeyFields->currentText().trimmed();
  // Table and key work as a pair: if either is missing both are dropped, and the query opens
  // without an updating table.
  if (table.isEmpty() || keys.isEmpty()) {
    SqlQuery.updatingTable.clear();
    SqlQuery.keyFields.clear();
  } else {
    SqlQuery.updatingTable = table;
    SqlQuery.keyFields = keys;
  }
  FStartTime = QDateTime::currentDateTime();
  try {
    SqlQuery.prepare();
  } catch (...) {
    // A table or key that makes the prepare fail must not linger for the next run, so both are
    // dropped before the error goes on to the caller. The result set stays closed.
    SqlQuery.updatingTable.clear();
    SqlQuery.keyFields.clear();
    cmbKeyFields->setEditText(QString());
    throw;
  }
  EnsureQueryParamsDialog().AskParams(SqlQuery);
  SqlQuery.readOnly = false;
  SqlQuery.nonBlocking = NonBlockingWanted();
  SqlQuery.open();
}

// Offers the columns of the chosen table as key fields and fills in its key columns as the
// proposal.
void TfrmSqlQuery::cmbUpdatingTableChange() {
  const QString name = cmbUpdatingTable->currentText().trimmed();
  cmbKeyFields->clear();
  if (name.isEmpty()) {
    cmbKeyFields->setEditText(QString());
    return;
  }
  // An owner-qualified name is split; a quoted name keeps its letter case.
  const auto part = [](QString text) {
    text = text.trimmed();
    return text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')) && text.size() > 1
               ? text.mid(1, text.size() - 2)
               : text.toUpper();
  };
  // For example, scott.emp gives owner SCOTT and table EMP, while "Emp" in quotes gives the
  // current schema and Emp. Without a main window an unqualified name has an empty owner.
  const bool qualified = name.contains(QLatin1Char('.'));
  auto* main = framework::TfrmAnyMain::Instance();
  const QString owner =
      qualified ? part(name.section(QLatin1Char('.'), 0, 0)) : (main ? main->CurrentSchema().toUpper() : QString());
  const QString table = part(qualified ? name.section(QLatin1Char('.'), 1) : name);
  QStringList columns;
  dataaccess::Query query(SqlQuery.session());
  query.setText(QStringLiteral(
      "SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = :OWNER AND TABLE_NAME = :NAME ORDER BY COLUMN_ID"));
  // The names are bound as parameters, so they reach the dictionary lookup exactly as split above,
  // letter case included.
  query.paramByName(QStringLiteral("OWNER")).setString(owner);
  query.paramByName(QStringLiteral("NAME")).setString(table);
  query.open();
  for (query.first(); !query.eof(); query.next()) columns << query.field(0).asString();
  query.close();
  cmbKeyFields->addItems(columns);
  // With a single column, or none found in the dictionary, the key box is left empty. Otherwise
  // the key columns are joined with semicolons, as in ORDER_ID;LINE_NO.
  if (columns.size() > 1) {
    QStringList keys;
    bool allMandatory = false;
    framework::GetKeyColumns(owner, table, keys, allMandatory);
    cmbKeyFields->setEditText(keys.join(QLatin1Char(';')));
  } else {
    cmbKeyFields->setEditText(QString());
  }
}

// ---- LOB cells ----

dataaccess::Field* TfrmSqlQuery::FocusedLobField() const {
  // GetFocusedField takes a query it may change, hence the cast in this const method. The result
  // is null when no field has the focus or it is not a LOB, so callers must check it.
  dataaccess::Field* field = framework::GetFocusedField(GridSqlResult, const_cast<dataaccess::Query&>(SqlQuery));
  return field && IsLobField(*field) ? field : nullptr;
}

// Serves the LOB buttons of the record view. The menu's commands find their field through the
// grid's current cell, so that cell is first moved to the editor's record and column; otherwise
// they would act on whatever cell was current before.
void TfrmSqlQuery::ShowBlobMenu(framework::TDBEditor& editor) {
  if (!SqlQuery.isActive()) return;
  if (dataaccess::Field* field = editor.BoundField()) {
    const int column = field->index();
    const int row = std::max(0, SqlQuery.recNo() - 1);
    if (row < Model->rowCount()) GridSqlResult->SetCurrentSourceCell(row, column);
  }
  pMenuBlob->popup(QCursor::pos());
}

void TfrmSqlQuery::mnuEditBlobClick() {
  dataaccess::Field* field = FocusedLobField();
  // Binary values are not shown as text: "Load from file ..." and "Save to file ..." serve them.
  if (!field || IsBinary(*field)) return;
  TdlgMemoEdit& dialog = EnsureMemoEditDialog();
  // XML counts as a LOB field here but has its own editing path in the dialog.
  if (field->kind() == FieldKind::Xml) dialog.EditXmlField(*field);
  else dialog.EditBlobField(*field);
  AfterDataChange();
}

void TfrmSqlQuery::mnuShowWithClick() {
  dataaccess::Field* field = FocusedLobField();
  if (!field) return;
  QString name = QStringLiteral("tmp_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhmmss"));
  if (field->kind() == FieldKind::Xml) name += QStringLiteral(".xml");
  const QString path = framework::CreatePrivateTempFile(name);
  // The value must be on disk before the program chooser opens. The other program works on a copy:
  // nothing here reads the file back into the field.
  field->saveToFile(path);
  framework::ShowOpenWithDialog(path);
}

void TfrmSqlQuery::mnuLoadBlobClick() {
  dataaccess::Field* field = FocusedLobField();
  if (!field) return;
  // A row already in Edit or Insert goes on with its pending changes; only a browsed row has to be
  // put into edit mode first.
  if (SqlQuery.state() == DataSetState::Browse) SqlQuery.edit();
  const QString path = ChooseFile(this, false);
  if (path.isEmpty()) return;
  field->loadFromFile(path);
  AfterDataChange();
}

void TfrmSqlQuery::mnuSaveBlobClick() {
  dataaccess::Field* field = FocusedLobField();
  if (!field) return;
  const QString path = ChooseFile(this, true);
  if (!path.isEmpty()) field->saveToFile(path);
}

void TfrmSqlQuery::mnuSetNullClick() {
  // Takes the focused field of any kind, not just a LOB as its neighbours do, so ordinary cells
  // can be set to null too.
  dataaccess::Field* field = framework::GetFocusedField(GridSqlResult, SqlQuery);
  if (!field) return;
  if (SqlQuery.state() == DataSetState::Browse) SqlQuery.edit();
  field->clear();
  AfterDataChange();
}

}  // namespace editor
