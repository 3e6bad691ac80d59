// The result window's exports: the one-click spreadsheet and the export and import wizards of the
// shared data module.
#include "editor/frame/SqlQuery.h"

#include "editor/frame/GridReport.h"

#include "framework/main/AnyMain.h"
#include "framework/connect/GlobalData.h"
#include "framework/main/UtilsOracleCursor.h"

#include <QPointer>

namespace editor {

namespace {

// The window stays below the wizards and the report while they are open.
class TNormalFormStyle {
public:
  explicit TNormalFormStyle(QWidget* window)
      : m_window(window), m_onTop(window->windowFlags() & Qt::WindowStaysOnTopHint) {
    if (m_onTop) SetOnTop(false);
  }
  ~TNormalFormStyle() {
    // The window may have been destroyed while the dialog was open; the QPointer is then null and
    // there is nothing to restore.
    if (m_onTop && m_window) SetOnTop(true);
  }
  TNormalFormStyle(const TNormalFormStyle&) = delete;
  TNormalFormStyle& operator=(const TNormalFormStyle&) = delete;

private:
  void SetOnTop(bool on) {
    // Qt hides a visible window when its flags change, so the visibility is read beforehand and
    // the window shown again. One that was hidden stays hidden.
    const bool shown = m_window->isVisible();
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) m_window->show();
  }
  QPointer<QWidget> m_window;
  bool m_onTop;
};

framework::TdmGlobal& SharedData() { return framework::MainForm().dmGlobal(); }

}  // namespace

QString TfrmSqlQuery::ReportTitle(const QString& sqlText) {
  QList<TTableName> tables;
  ParseFromTables(sqlText, tables);
  QStringList names;
  // Aliases are left out: FROM emp e, dept d gives the title "emp, dept".
  for (const TTableName& table : tables) names << table.Name;
  return names.isEmpty() ? QStringLiteral("SQL Query Result") : names.join(QStringLiteral(", "));
}

void TfrmSqlQuery::actReportExecute() {
  if (!SqlQuery.isActive()) throw platform::EErrorMessage(QStringLiteral("There is no result set to report."));
  // The guard must be a named object: it has to live until the dialog returns, and it then
  // restores the flag even if the dialog throws.
  const TNormalFormStyle normal(window());
  EnsureGridReportDialog().Execute(SqlQuery, 1, ReportTitle(SqlQuery.text()));
}

void TfrmSqlQuery::actExcelExecute() { SharedData().ExportGridToExcel(GridSqlResult, QString()); }

void TfrmSqlQuery::actEMSExportExecute() {
  const TNormalFormStyle normal(window());
  SharedData().ExportWizard(GridSqlResult, QStringLiteral("Sheet1"));
}

void TfrmSqlQuery::actEMSImportExecute() {
  const TNormalFormStyle normal(window());
  SharedData().ImportWizard(SqlQuery);
  // The import may have added rows, so the action states, the row count and the grid's current
  // cell are brought up to date.
  AfterDataChange();
}

}  // namespace editor
