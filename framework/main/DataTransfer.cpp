/*
 * Moves rows between the program and files: it writes a grid's result set to a workbook or through
 * the export wizard, and loads a file into a given query or a newly created table through the
 * import wizard. TdmGlobal makes one TDataTransfer on first use and forwards to it, and the
 * wizards, also made on first use, call back into its handlers. During an import the record and
 * error callbacks fill RowCounter and ErrorList, which is shown when the run ends. Since the
 * object outlives a run, each public run clears the state of the previous one first.
 */
#include "framework/main/DataTransfer.h"

#include "components/DataGrid.h"
#include "dataaccess/DataSetModel.h"
#include "dataaccess/Session.h"
#include "framework/core/Application.h"
#include "framework/transfer/DataExchange.h"
#include "framework/transfer/ExportWizard.h"
#include "framework/connect/GlobalData.h"
#include "framework/transfer/ImportWizard.h"
#include "framework/core/PrivateTemp.h"
#include "framework/oracle/QuoteIdentifier.h"
#include "framework/help/UrlOpener.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace framework {

namespace {

// Number of error lines kept before the list is cut with "...".
constexpr int kListedErrors = 15;

QString TimeStamp(const QString& format) { return QDateTime::currentDateTime().toString(format); }

// Follows the grid's model through any sorting or filtering proxies down to the data set model. A
// null grid, a foreign model and a closed data set all end in the same error, so callers get an
// active data set.
dataaccess::DataSet& DataSetOfGrid(components::TDataGrid* grid) {
  QAbstractItemModel* model = grid ? grid->Model() : nullptr;
  while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model)) model = proxy->sourceModel();
  auto* data = qobject_cast<dataaccess::DataSetModel*>(model);
  if (!data || !data->dataSet() || !data->dataSet()->isActive())
    throw platform::EErrorMessage(QStringLiteral("There is no result set to export."));
  return *data->dataSet();
}

// The grid's shown columns, in the order the grid shows them.
TExchangeTable TableOfGrid(components::TDataGrid* grid, dataaccess::DataSet& data) {
  TExchangeTable all = TableOfDataSet(data);
  QHeaderView* header = grid->View()->horizontalHeader();
  TExchangeTable table;
  QList<int> order;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    // Skips hidden columns and grid columns that have no field behind them, for which
    // data.field(logical) would be out of range.
    if (header->isSectionHidden(logical) || logical >= data.fieldCount()) continue;
    for (int c = 0; c < all.columns.size(); ++c)
      if (all.columns[c].name == data.field(logical).fieldName()) {
        TExchangeColumn column = all.columns[c];
        // The file's heading is the caption the grid shows, while the column keeps its field name.
        column.title = grid->Model()->headerData(logical, Qt::Horizontal).toString();
        table.columns << column;
        order << c;
      }
  }
  table.rowCount = all.rowCount;
  // Translates the exported column to the data set's column. If the grid shows column 2, then
  // column 0, and hides column 1, order is {2, 0}, and value(row, 0) reads data set column 2.
  // order and the reader are captured by value because the returned table outlives this function.
  table.value = [order, value = all.value](int row, int column) { return value(row, order[column]); };
  return table;
}

// Chooses the Oracle type for a column of a new table. Text of size 40 becomes VARCHAR2(40), and
// size 0, meaning no size, becomes VARCHAR2(4000). Dates and times share DATE, which stores both
// parts in Oracle.
QString SqlType(const TImportColumnType& type) {
  switch (type.type) {
    case TColumnType::Text:
      return type.size == 0 ? QStringLiteral("VARCHAR2(4000)") : QStringLiteral("VARCHAR2(%1)").arg(type.size);
    case TColumnType::Integer: return QStringLiteral("INTEGER");
    case TColumnType::Float: return type.precision != 0 ? QStringLiteral("NUMBER") : QStringLiteral("NUMBER(15)");
    case TColumnType::DateTime:
    case TColumnType::Date:
    case TColumnType::Time: return QStringLiteral("DATE");
    case TColumnType::Boolean: return QStringLiteral("CHAR(1)");
    case TColumnType::Binary: return QStringLiteral("BLOB");
    case TColumnType::Memo: return QStringLiteral("CLOB");
  }
  // Reached only by a value outside the cases above. The switch has no default label, so a
  // compiler can warn when TColumnType gains a value.
  return QStringLiteral("VARCHAR2(4000)");
}

// A table name the user typed may carry no double quote: it goes between double quotes.
QString QuotedTableName(const QString& name) {
  if (name.trimmed().isEmpty()) throw platform::EErrorMessage(QStringLiteral("The table name is empty."));
  return QuoteIdentifier(name, true);
}

}  // namespace

TDataTransfer::TDataTransfer() = default;
// The wizards hold callbacks that capture this object, so they must not outlive it. Deleting a
// null pointer does nothing, so a wizard that was never opened needs no check.
TDataTransfer::~TDataTransfer() {
  delete m_export.data();
  delete m_import.data();
}

// The same wizard serves every export, so settings left from an earlier run stay in it until they
// are set again.
TExportWizard& TDataTransfer::SMEWizardDlg() {
  if (!m_export) {
    m_export = new TExportWizard(TfrmAnyMain::Instance());
    m_export->OnBeforeExecute = [this] { SMEWizardDlgBeforeExecute(); };
    m_export->OnAfterExecute = [this] { SMEWizardDlgAfterExecute(); };
    m_export->OnGetSpecifications = [this] { SMEWizardDlgGetSpecifications(); };
  }
  return *m_export;
}

TImportWizard& TDataTransfer::SMIWizardDlg() {
  if (!m_import) {
    m_import = new TImportWizard(TfrmAnyMain::Instance());
    m_import->OnBeforeExecute = [this] { SMIWizardDlgBeforeExecute(); };
    m_import->OnAfterExecute = [this] { SMIWizardDlgAfterExecute(); };
    m_import->OnGetSpecifications = [this] { SMIWizardDlgGetSpecifications(); };
    m_import->OnCreateStructure = [this](TImportWizard& wizard, const TReadTable& source) {
      // Redirects the wizard from the query ImportWizard gave it to qyImport, which will select
      // from the new table. This must come first, since SMIWizardDlgCreateStructure returns at
      // once for any other data set.
      wizard.DataSet = &qyImport;
      SMIWizardDlgCreateStructure(wizard, source);
    };
    m_import->OnError = [this](const QString& message) { SMIWizardDlgErrorEvent(message); };
    m_import->OnBeforeRecord = [this] { SMIWizardDlgBeforeRecordEvent(); };
  }
  return *m_import;
}

QString TDataTransfer::ExportGridToExcel(components::TDataGrid* grid, const QString& prefix) {
  ErrorList.clear();
  // Checked before the file is made, so a grid without a result set leaves no empty file behind.
  dataaccess::DataSet& data = DataSetOfGrid(grid);
  THourglass hourglass;
  // The prefix EMP gives a name that starts with EMP_ and goes on with the time stamp; an empty
  // prefix gives the time stamp alone.
  const QString name = (prefix.isEmpty() ? QString() : prefix + QLatin1Char('_')) +
                       TimeStamp(QStringLiteral("yyyyMMddhmmss")) + QStringLiteral(".xlsx");
  const QString path = CreatePrivateTempFile(name);
  WriteTable(TExchangeFormat::Xlsx, path, TableOfGrid(grid, data), TWriteOptions{});
  // The workbook must be completely written before the program associated with it opens it.
  UrlOpener::OpenLocalFile(path);
  return path;
}

void TDataTransfer::ExportWizard(components::TDataGrid* view, const QString& keyGenerator) {
  ErrorList.clear();
  // The destructor shows the collected errors on each way out of the method, also when the wizard
  // leaves it by an exception.
  struct TShowErrors {
    const TDataTransfer* transfer;
    ~TShowErrors() { transfer->ShowErrors(); }
  } showErrors{this};
  dataaccess::DataSet& data = DataSetOfGrid(view);
  TExchangeTable table;
  {
    // The inner block ends the hourglass before the wizard opens, so the user does not work in the
    // dialog with a busy cursor.
    THourglass hourglass;
    table = TableOfGrid(view, data);
  }
  TExportWizard& wizard = SMEWizardDlg();
  // The wizard may still hold the columns of the previous grid, so they are replaced before it
  // runs.
  wizard.SetColumns(table.columns);
  // The proposed file lies in the user's private folder, like the one-click export's.
  wizard.SetFileName(QDir(PrivateTempDir()).filePath(TimeStamp(QStringLiteral("yyyyMMddhmmss"))));
  wizard.KeyGenerator = keyGenerator;
  wizard.Execute(table);
}

void TDataTransfer::ImportWizard(dataaccess::Query& query) {
  ErrorList.clear();
  PendingTableName.clear();
  struct TShowErrors {
    const TDataTransfer* transfer;
    ~TShowErrors() { transfer->ShowErrors(); }
  } showErrors{this};
  TImportWizard& wizard = SMIWizardDlg();
  // Has to be set on each run: an earlier import into a new table leaves DataSet pointing to
  // qyImport.
  wizard.DataSet = &query;
  wizard.KeyFields = query.keyFields;
  wizard.SetNewTable(false);
  wizard.Execute();
  // Imported rows can leave an open transaction, so the main window updates its display.
  // showErrors is destroyed after this line, so the error list appears once that is done. When
  // Execute throws, this update is skipped.
  if (auto* main = TfrmAnyMain::Instance()) main->UpdateTransactionState();
}

void TDataTransfer::ShowErrors() const {
  if (ErrorList.isEmpty()) return;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), ErrorList.join(QLatin1Char('\n')), QMessageBox::Ok);
  platform::ModalSeam::Exec(box);
}

// Takes the first folder that is set: the connection's ExpImpDir, then its SqlPath, then a fixed
// folder under the user's data location. The chosen folder is created when it does not exist yet.
QString TDataTransfer::SpecificationFolder() const {
  const TfrmAnyMain& main = MainForm();
  // dmGlobal() is not const because it makes the data module on first use, hence the cast.
  const TdmGlobal& global = const_cast<TfrmAnyMain&>(main).dmGlobal();
  QString folder = global.ReadConnectionValue(main.OraSession, QStringLiteral("ExpImpDir"));
  if (folder.isEmpty()) folder = global.ReadConnectionValue(main.OraSession, QStringLiteral("SqlPath"));
  if (folder.isEmpty())
    folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Brenmoor8/ExpImp/");
  QDir().mkpath(folder);
  return folder;
}

void TDataTransfer::SMEWizardDlgBeforeExecute() { SMEWizardDlg().SpecificationDir = SpecificationFolder(); }

void TDataTransfer::SMIWizardDlgBeforeExecute() {
  SMIWizardDlg().SpecificationDir = SpecificationFolder();
  // SMIWizardDlgBeforeRecordEvent counts up before each record, so starting from 0 makes the first
  // record Row 1 in the error list.
  RowCounter = 0;
}

// Stores the folder the user ended up with for this connection and hands it to the import wizard,
// making that wizard if it does not exist yet. The next run reads the stored value back through
// SpecificationFolder.
void TDataTransfer::SMEWizardDlgAfterExecute() {
  TfrmAnyMain& main = MainForm();
  main.dmGlobal().WriteConnectionValue(main.OraSession, QStringLiteral("ExpImpDir"), SMEWizardDlg().SpecificationDir);
  SMIWizardDlg().SpecificationDir = SMEWizardDlg().SpecificationDir;
}

void TDataTransfer::SMIWizardDlgAfterExecute() {
  TfrmAnyMain& main = MainForm();
  main.dmGlobal().WriteConnectionValue(main.OraSession, QStringLiteral("ExpImpDir"), SMIWizardDlg().SpecificationDir);
  SMEWizardDlg().SpecificationDir = SMIWizardDlg().SpecificationDir;
}

// With 20 failing rows the list gets 15 messages and then "..."; at 16 entries neither branch
// applies and the rest are dropped. The row number is filled in before the message, so a percent
// sign in the message is not taken for a placeholder.
void TDataTransfer::SMIWizardDlgErrorEvent(const QString& message) {
  // Only the first errors are listed: a message box of thousands of lines cannot be read.
  if (ErrorList.size() < kListedErrors) ErrorList << QStringLiteral("Row %1: %2").arg(RowCounter).arg(message);
  else if (ErrorList.size() == kListedErrors) ErrorList << QStringLiteral("...");
}

void TDataTransfer::SMIWizardDlgBeforeRecordEvent() { ++RowCounter; }

void TDataTransfer::SMEWizardDlgGetSpecifications() { RunSpecificationsDialog(false); }
void TDataTransfer::SMIWizardDlgGetSpecifications() { RunSpecificationsDialog(true); }

// Serves both wizards; import selects the wizard, the file extension and the texts. The button
// handlers capture local variables by reference, which holds because the dialog is local too and
// Exec returns only after it has closed.
void TDataTransfer::RunSpecificationsDialog(bool import) {
  const QString kind = import ? QStringLiteral("import") : QStringLiteral("export");
  QDialog dialog(TfrmAnyMain::Instance());
  dialog.setObjectName(import ? QStringLiteral("dlgImportSpecifications") : QStringLiteral("dlgExportSpecifications"));
  dialog.setWindowTitle(import ? QStringLiteral("Import specifications") : QStringLiteral("Export specifications"));
  dialog.setFixedSize(300, 180);
  auto* column = new QVBoxLayout(&dialog);
  auto* load = new QPushButton(QStringLiteral("Load %1 specification ...").arg(kind), &dialog);
  auto* save = new QPushButton(QStringLiteral("Save %1 specification ...").arg(kind), &dialog);
  for (QPushButton* button : {load, save}) {
    button->setFixedWidth(250);
    column->addWidget(button, 0, Qt::AlignHCenter);
  }
  // A reference into the wizard, so choosing a file in another folder changes the wizard's own
  // SpecificationDir, which the AfterExecute handler later stores.
  QString& folder = import ? SMIWizardDlg().SpecificationDir : SMEWizardDlg().SpecificationDir;
  const QString extension = import ? QStringLiteral("smi") : QStringLiteral("sme");
  const QString filter = import ? QStringLiteral("SMI Import specification (*.smi);;All Files (*.*)")
                                : QStringLiteral("SME Export specification (*.sme);;All Files (*.*)");
  const auto chooseFile = [&](bool forSave) {
    QFileDialog files(
        &dialog,
        QStringLiteral("%1 %2 specifiaction").arg(forSave ? QStringLiteral("Save") : QStringLiteral("Load"), kind),
        folder);
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setDefaultSuffix(extension);
    // The export's save filter names its files as the older program did.
    files.setNameFilter(forSave && !import ? QStringLiteral("SME Import specification (*.sme);;All Files (*.*)")
                                           : filter);
    files.setAcceptMode(forSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    files.setFileMode(forSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Cancelling gives an empty path, which both buttons take as nothing to do, leaving the dialog
    // open.
    if (platform::ModalSeam::Exec(files) != QDialog::Accepted || files.selectedFiles().isEmpty()) return QString();
    return files.selectedFiles().constFirst();
  };
  QObject::connect(load, &QPushButton::clicked, &dialog, [&] {
    RunGuarded([&] {
      const QString path = chooseFile(false);
      if (path.isEmpty()) return;
      const TSpecification spec = ReadSpecification(path, kind);
      if (import) SMIWizardDlg().ApplySpecification(spec);
      else SMEWizardDlg().ApplySpecification(spec);
      // Reached only when the file was read and applied; an error before this keeps the old folder
      // and does not accept the dialog.
      folder = QFileInfo(path).absolutePath();
      dialog.accept();
    });
  });
  QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
    RunGuarded([&] {
      const QString path = chooseFile(true);
      if (path.isEmpty()) return;
      TSpecification spec = import ? SMIWizardDlg().TakeSpecification() : SMEWizardDlg().TakeSpecification();
      // The specification is named after the session user and the time, for example SCOTT_
      // followed by the time stamp, whatever the file is called.
      spec.name = MainForm().OraSession.username() + QLatin1Char('_') + TimeStamp(QStringLiteral("yyyyMMddhhmm"));
      WriteSpecification(path, spec);
      folder = QFileInfo(path).absolutePath();
      dialog.accept();
    });
  });
  platform::ModalSeam::Exec(dialog);
  // Runs however the dialog was closed, after a load or save as well as after a cancel, so the
  // handler does not return to the wizard in the normal way.
  platform::Abort();
}

// The wizard's table name wins over the file name, and only the part before the first dot is used:
// orders.2024.csv gives orders, which is then transliterated.
QString TDataTransfer::ProposedTableName(const QString& wizardTableName, const QString& sourceFile) {
  const QString name = wizardTableName.isEmpty() ? QFileInfo(sourceFile).fileName() : wizardTableName;
  return TransliterateName(name.section(QLatin1Char('.'), 0, 0));
}

// Builds the whole statement before anything runs, so an unusable table or column name raises its
// error while the database is still unchanged.
QStringList TDataTransfer::CreateTableLines(const QString& table, const TReadTable& source) {
  QStringList lines{QStringLiteral("CREATE TABLE ") + QuotedTableName(table) + QStringLiteral(" (")};
  for (int i = 0; i < source.names.size(); ++i) {
    const QString column = TransliterateName(source.names[i]);
    if (column.isEmpty())
      throw platform::EErrorMessage(QStringLiteral("The column \"%1\" has no usable name.").arg(source.names[i]));
    // Each column line but the last ends in a comma: with two columns, i = 0 gets one and i = 1
    // does not.
    lines << QuoteIdentifier(column, true) + QLatin1Char(' ') + SqlType(DeriveColumnType(source, i)) +
                 (i + 1 < source.names.size() ? QStringLiteral(",") : QString());
  }
  lines << QStringLiteral(")");
  return lines;
}

// Asks for a table name, creates the table from the source's columns and opens qyImport on it, so
// that the import then inserts into the new table.
void TDataTransfer::SMIWizardDlgCreateStructure(TImportWizard& wizard, const TReadTable& source) {
  if (wizard.DataSet != &qyImport) return;
  QInputDialog box(TfrmAnyMain::Instance());
  box.setWindowTitle(QStringLiteral("Create Table"));
  box.setLabelText(QStringLiteral("Table name"));
  box.setTextValue(ProposedTableName(wizard.TableName, wizard.SourceFileName()));
  if (platform::ModalSeam::Exec(box) != QDialog::Accepted) platform::Abort();
  const QString name = box.textValue().trimmed();
  PendingTableName = name;
  // Raises the error for an empty name before any statement is sent.
  const QString quoted = QuotedTableName(name);
  // CREATE TABLE and COMMENT are DDL, which Oracle commits implicitly, so the table stays even if
  // a later step or the import itself fails.
  ExecuteStatementLines(CreateTableLines(name, source));
  const QString file = QFileInfo(wizard.SourceFileName()).fileName();
  // A plain file gives "Copy of emp.csv"; a source with named tables gives, for example, "Copy of
  // Sheet1 in book.xlsx".
  const QString comment = wizard.TableName.isEmpty()
                              ? QStringLiteral("Copy of ") + file
                              : QStringLiteral("Copy of ") + wizard.TableName + QStringLiteral(" in ") + file;
  ExecSql(QStringLiteral("COMMENT ON TABLE ") + quoted + QStringLiteral(" IS ") + QuotedLiteral(comment));
  // Built one line per column, each starting with a comma, which works for the first column too
  // because ROWID stands before it.
  QStringList query{QStringLiteral("SELECT ROWID")};
  QStringList mappings;
  for (const QString& sourceName : source.names) {
    // Must be the same conversion as in CreateTableLines, or the query would name columns the
    // table does not have.
    const QString column = TransliterateName(sourceName);
    query << QStringLiteral(", ") + QuoteIdentifier(column, true);
    // Each mapping reads table column, equals sign, source column, and so ties the converted name
    // back to the heading in the file.
    mappings << column + QLatin1Char('=') + sourceName;
  }
  query << QStringLiteral("FROM ") + quoted;
  // qyImport may still be open on the table of an earlier import, so it is closed before its
  // session and text change.
  qyImport.close();
  qyImport.setSession(&MainForm().OraSession);
  qyImport.setSql(query);
  qyImport.updatingTable = quoted;
  qyImport.keyFields.clear();
  qyImport.readOnly = false;
  qyImport.open();
  // Replaces the mappings of an earlier import, which belong to another table's columns.
  wizard.Mappings = mappings;
}

// ---- the shared data module's members ----

TdmGlobal::~TdmGlobal() = default;

// Defined here, where TDataTransfer is a complete type, so the holder of the pointer needs only
// its declaration.
void TDataTransferDeleter::operator()(TDataTransfer* transfer) const { delete transfer; }

TDataTransfer& TdmGlobal::DataTransfer() {
  // Kept for the life of the data module, so the wizards and their settings carry over from one
  // export or import to the next.
  if (!m_transfer) m_transfer.reset(new TDataTransfer());
  return *m_transfer;
}

QString TdmGlobal::ExportGridToExcel(components::TDataGrid* grid, const QString& prefix) {
  return DataTransfer().ExportGridToExcel(grid, prefix);
}

void TdmGlobal::ExportWizard(components::TDataGrid* view, const QString& keyGenerator) {
  DataTransfer().ExportWizard(view, keyGenerator);
}

void TdmGlobal::ImportWizard(dataaccess::Query& query) { DataTransfer().ImportWizard(query); }

}  // namespace framework
