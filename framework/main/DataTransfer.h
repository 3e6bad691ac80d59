#pragma once
// The shared data module's data exchange: the one-click export of a result grid to a spreadsheet
// that opens at once, and the export and import wizards with the program's handling around them
// (the specification folder kept per connection, loading and saving specifications, the import
// errors collected and shown together, and a new table made for an import).
#include "dataaccess/Query.h"

#include <QPointer>
#include <QStringList>

namespace components {
class TDataGrid;
}

namespace framework {

class TExportWizard;
class TImportWizard;
struct TReadTable;

class TDataTransfer {
public:
  TDataTransfer();
  ~TDataTransfer();
  TDataTransfer(const TDataTransfer&) = delete;
  TDataTransfer& operator=(const TDataTransfer&) = delete;

  // Writes every record of the grid's data set, its visible columns in the grid's order, to a new
  // XLSX file in the private temporary folder and opens it; returns the file's path.
  QString ExportGridToExcel(components::TDataGrid* grid, const QString& prefix);
  // The export wizard on the grid's data set; `keyGenerator` names the sheet.
  void ExportWizard(components::TDataGrid* view, const QString& keyGenerator);
  // The import wizard into `query`.
  void ImportWizard(dataaccess::Query& query);

  TExportWizard& SMEWizardDlg();
  TImportWizard& SMIWizardDlg();

  // ---- wizard handlers ----
  void SMEWizardDlgBeforeExecute();
  void SMEWizardDlgAfterExecute();
  void SMEWizardDlgGetSpecifications();
  void SMIWizardDlgBeforeExecute();
  void SMIWizardDlgAfterExecute();
  void SMIWizardDlgGetSpecifications();
  void SMIWizardDlgCreateStructure(TImportWizard& wizard, const TReadTable& source);
  void SMIWizardDlgErrorEvent(const QString& message);
  void SMIWizardDlgBeforeRecordEvent();

  // The name proposed for a new table: the wizard's table name or else the source file's name
  // before its first ".", transliterated.
  static QString ProposedTableName(const QString& wizardTableName, const QString& sourceFile);
  // The CREATE TABLE lines for `table` with a column per source column, typed by its texts.
  static QStringList CreateTableLines(const QString& table, const TReadTable& source);

  QStringList ErrorList;
  int RowCounter = 0;
  QString PendingTableName;
  // The target of an import into a new table.
  dataaccess::Query qyImport;

private:
  // The specification folder for the main session, created when missing.
  QString SpecificationFolder() const;
  void ShowErrors() const;
  void RunSpecificationsDialog(bool import);

  QPointer<TExportWizard> m_export;
  QPointer<TImportWizard> m_import;
};

}  // namespace framework
