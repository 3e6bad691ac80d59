#pragma once
// The query result window ("SQL Query Result"): the dockable window in which one statement taken
// from an editor runs. A query opens into a grid with a record view and a text view; any other
// statement is executed and reported by its row count. It also describes a table, view, package
// or procedure, turns a query into a live result set over one table (rows posted back by key or
// ROWID), edits LOB and XML cells, prints, filters and sorts. There is one such window per
// program, made on first use (EnsureSqlQueryForm).
//
// A query runs in the background while the break box keeps the window painting; Break ends it on
// the server.
#include "dataaccess/DataSource.h"
#include "dataaccess/Query.h"
#include "framework/docking/AnyDockable.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace components {
class TDataGrid;
struct TGridSortColumn;
}  // namespace components
namespace dataaccess {
class DataSetModel;
class Field;
}  // namespace dataaccess
namespace framework {
class TDBEditor;
class TScrollBox;
struct TOracleObjectDesc;
}  // namespace framework

namespace editor {

class TdlgBreakExec;
class TfraEditor;

// One entry of a statement's FROM list.
struct TTableName {
  QString Name;  // with the owner prefix when written so
  QString Alias;
  bool operator==(const TTableName&) const = default;
};

class TfrmSqlQuery : public framework::TfrmAnyDockable {
  Q_OBJECT
public:
  explicit TfrmSqlQuery(QWidget* owner);
  ~TfrmSqlQuery() override;

  // Runs one statement. `errorPosition` is 0 on success; on failure the offset of the error
  // within `sqlText` (at most its length), and the failure is raised on. `memo` and
  // `statementMark` belong to the calling editor and may be null/0.
  void Execute(const QString& sqlText, int& errorPosition, TfraEditor* memo = nullptr, int statementMark = 0);
  // Shows the description of a table, view, package, procedure or function.
  void Describe(const framework::TOracleObjectDesc& desc);

  // The tables after FROM (at most 101 entries); returns their number.
  static int ParseFromTables(const QString& sqlText, QList<TTableName>& entries);
  // The grid report's default title: the FROM tables joined by ", ", or "SQL Query Result".
  static QString ReportTitle(const QString& sqlText);

  // ---- components ----
  dataaccess::Query SqlQuery;
  dataaccess::DataSource srcSqlQuery{&SqlQuery};
  dataaccess::DataSetModel* Model = nullptr;
  QWidget* plUpdating = nullptr;
  QComboBox* cmbUpdatingTable = nullptr;
  QComboBox* cmbKeyFields = nullptr;
  QPushButton* btnReQuery = nullptr;
  QToolButton* btnReport = nullptr;
  QToolButton* btnExcel = nullptr;
  QToolButton* btnPrint = nullptr;
  QToolButton* btnOnTop = nullptr;
  QTabWidget* pcView = nullptr;
  components::TDataGrid* GridSqlResult = nullptr;
  framework::TScrollBox* sbRecordView = nullptr;
  TfraEditor* fraEditorTextView = nullptr;
  QCheckBox* cbInMemory = nullptr;
  QMenu* pMenuResultset = nullptr;
  QMenu* pMenuBlob = nullptr;
  // Navigation and editing, by their tags 1 to 9.
  QAction* actFirst = nullptr;
  QAction* actPrior = nullptr;
  QAction* actNext = nullptr;
  QAction* actLast = nullptr;
  QAction* actInsert = nullptr;
  QAction* actDelete = nullptr;
  QAction* actEdit = nullptr;
  QAction* actPost = nullptr;
  QAction* actCancel = nullptr;
  QAction* actInsertCopy = nullptr;
  QAction* actReport = nullptr;
  QAction* actExcel = nullptr;
  QAction* actEMSExport = nullptr;
  QAction* actEMSImport = nullptr;
  QAction* actPrintResultset = nullptr;
  QAction* actBestFit = nullptr;
  QAction* actExpandGroups = nullptr;
  QAction* actCollapseGroups = nullptr;
  QAction* mnuShowGroupByBox = nullptr;
  QAction* mnuShowGroupFooters = nullptr;
  QAction* mnuShowFooter = nullptr;
  QAction* mnuEditBlob = nullptr;
  QAction* mnuShowWith = nullptr;
  QAction* mnuLoadBlob = nullptr;
  QAction* mnuSaveBlob = nullptr;
  QAction* mnuSetNull = nullptr;

  // ---- state other parts read ----
  TdlgBreakExec* BreakBox() const { return m_breakBox; }
  QString StatusText() const { return m_statusText; }
  bool Describing() const { return FDescribe; }
  QStringList RecordViewLabels() const;
  const QList<framework::TDBEditor*>& RecordViewEditors() const { return m_editors; }
  // The text view's text.
  QString TextViewText() const;

  // ---- handlers ----
  void actNavigateExecute(int tag);
  void actInsertCopyExecute();
  void btnReQueryClick();
  void cmbUpdatingTableChange();
  void cbInMemoryClick();
  void pcViewChange(int page);
  void SortingChanged(const QList<components::TGridSortColumn>& columns);
  void FilterChanged();
  void mnuEditBlobClick();
  void mnuShowWithClick();
  void mnuLoadBlobClick();
  void mnuSaveBlobClick();
  void mnuSetNullClick();
  void actPrintResultsetExecute();
  // SqlQueryExport.cpp
  void actReportExecute();
  void actExcelExecute();
  void actEMSExportExecute();
  void actEMSImportExecute();
  void actBestFitExecute();
  void WMShowRowCount();
  // Runs on every move and state change: the actions' states and the row count.
  void srcSqlQueryDataChange();

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  static constexpr int kBarRowHeight = 25;
  void FitDockPanel();
  void BuildUpdatingBar();
  void ArrangeUpdatingBar(int width);
  void BuildActions();
  void BuildViews();
  void BuildMenus();
  // SqlQuery.cpp / SqlQueryRun.cpp
  void PrepareRun(const QString& caption, bool showUpdatingBar);
  void FillUpdatingTables();
  void RunStatement(const QString& sqlText);
  void OpenQuery();
  void SqlQueryBeforeOpen();
  void SqlQueryAfterOpen();
  void SqlQueryAfterExecute(bool success);
  void SetupColumns();
  void BuildRecordView();
  void FreeRecordView();
  void ShowRowsProcessed();
  QString RowText() const;
  void ProposeUpdatingTable(const QString& sqlText);
  void SendToOutput(int message, bool post);
  void AddOutputText(const QString& text);
  void MarkStatementFailed();
  void SetStatus(const QString& text);
  bool NonBlockingWanted() const;
  // SqlQueryEdit.cpp
  dataaccess::Field* FocusedLobField() const;
  void AfterDataChange();
  // A row posted or cancelled wherever it was (grid, record view, navigator): the main window's
  // Commit and Rollback follow the session's transaction.
  void SqlQueryStateChange();
  void ShowBlobMenu(framework::TDBEditor& editor);

  TdlgBreakExec* m_breakBox = nullptr;
  QDateTime FStartTime;
  qint64 FElapsed = 0;
  bool FDml = false;
  bool FResort = false;
  bool FDescribe = false;
  bool m_runEnded = false;
  bool m_wasEditing = false;
  QPointer<TfraEditor> FMemo;
  int FStatementMark = 0;
  QString m_statusText;
  QList<QLabel*> m_labels;
  QList<framework::TDBEditor*> m_editors;
};

// The program's result window, made on first use; null in a program without an editor main
// window.
TfrmSqlQuery* EnsureSqlQueryForm();
// The result window when it exists.
TfrmSqlQuery* SqlQueryForm();

}  // namespace editor
