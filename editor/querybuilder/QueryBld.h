#pragma once
// The "SQL Query Builder" dialog: the user picks tables and views of a schema from a list, places
// them on the query canvas where joins are drawn between them, chooses columns in the column grid
// with header aliases, aggregations, conditions and sort order, and has one of four statements
// written: SELECT, INSERT, UPDATE or a cursor FOR loop. The text goes back to the caller; the
// dialog executes nothing. The design stays on the dialog between showings and can be saved to
// and loaded from a definition file.
#include "dataaccess/DataSource.h"
#include "dataaccess/Query.h"
#include "editor/querybuilder/QueryBldFile.h"
#include "editor/querybuilder/QueryBldSql.h"
#include "framework/AnyModal.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabBar;

namespace components {
class TDataGrid;
}
namespace dataaccess {
class DataSetModel;
}

namespace editor {

class TQBColumnsModel;
class TQBColumnsView;
class TQBContainer;
class TQBTableForm;
class TQBTableList;

class TdlgQueryBld : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgQueryBld(QWidget* parent = nullptr);
  ~TdlgQueryBld() override;

  // Shows the dialog modally; on OK the generated lines have been added to `lines`. Anything but
  // OK raises the silent abort.
  void Execute(QStringList& lines);

  // The design on the canvas and in the grid, as the generators read it.
  TQBDesign Design() const;
  // The lines of the chosen statement.
  QStringList Generate() const;
  // The design as a definition file holds it, and a design rebuilt from one (the canvas is
  // cleared first; the caller has read and checked the whole file).
  TQBDefinition Definition();
  void LoadDefinition(const TQBDefinition& definition);
  void SaveToFile(const QString& fileName);
  void LoadFromFile(const QString& fileName);
  // Adds the table of the list's current row at a point of the canvas.
  void AddSelectedTable(int left, int top);

  TQBContainer* Container = nullptr;
  TQBColumnsModel* vtColumns = nullptr;
  TQBColumnsView* cxGrid1 = nullptr;
  QComboBox* cmbOwner = nullptr;
  components::TDataGrid* GridTables = nullptr;
  QTabBar* tcObjectType = nullptr;
  QPlainTextEdit* MemoComments = nullptr;
  QPushButton* btnAddSelected = nullptr;
  QWidget* plContainer = nullptr;
  QComboBox* cmbStatementType = nullptr;
  QCheckBox* cbAutoAlias = nullptr;
  QCheckBox* cbDistinct = nullptr;
  QCheckBox* cbExpandSelectList = nullptr;
  QPushButton* btnClearAll = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnLoad = nullptr;
  dataaccess::Query qyTables;
  dataaccess::DataSource srcTables;
  dataaccess::DataSetModel* TablesModel = nullptr;
  bool SyncingFromCanvas = false;

  // ---- handlers ----
  void cmbOwnerChange();
  void cmbOwnerDropDown();
  void qyTablesBeforeOpen();
  void btnAddSelectedClick();
  void btnClearAllClick();
  void cmbStatementTypeChange();
  void cbAutoAliasClick();
  void btnSaveClick();
  void btnLoadClick();
  void ColumnChecked(TQBTableForm& form, bool checked, int position);
  void TableRemoved(TQBTableForm& form);
  void AliasChanged(TQBTableForm& form, const QString& alias);
  void ColumnClicked(TQBTableForm& form);
  // The ellipsis buttons of the WHERE and HAVING cells.
  void EditCondition(int row, bool having);

protected:
  void FormShow() override;
  void btnOkClick() override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

private:
  void BuildLeftPane(QSplitter* splitter);
  void BuildGrid(QSplitter* splitter);
  void BuildButtonBar();
  void BindCanvas();
  void ReopenTables();
  void OpenTables();
  void ShowComments();
  // A field of the table list's current row, as text; empty without a row.
  QString TableListValue(const QString& fieldName) const;
  TQBTableForm* FormOf(int serial) const;
  void PostColumnChanged();

  QStringList* m_lines = nullptr;
  // The owner and the tab the table list was opened for.
  QString m_tablesKey;
};

// The program's query builder, made on first use and kept.
TdlgQueryBld& EnsureQueryBldDialog();

}  // namespace editor
