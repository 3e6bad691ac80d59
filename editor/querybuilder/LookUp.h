#pragma once
// The "Foreign key lookup" dialog: the values a column may take, read from the table its foreign
// key refers to (with the describing columns of that table), or the column's own distinct values
// when it has no foreign key; returns the value the user picks. Made on first use and kept.
#include "dataaccess/DataSource.h"
#include "dataaccess/Query.h"
#include "framework/core/AnyModal.h"

class QCheckBox;

namespace components {
class TDataGrid;
struct TGridSortColumn;
}  // namespace components
namespace dataaccess {
class DataSetModel;
}

namespace editor {

// How the lookup of a column reads its values: the query text, the key column among its fields
// and the captions. Built from the foreign-key rows of the dictionary.
struct TLookupPlan {
  QStringList Sql;
  QString KeyField;
  QString Caption;
  QString KeyBandCaption;
  QString OtherBandCaption;
};
// The plan for a column of a table (dictionary queries on the main session).
TLookupPlan PlanLookup(const QString& owner, const QString& tableName, const QString& columnName);

class TdlgLookup : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgLookup(QWidget* parent = nullptr);
  ~TdlgLookup() override;

  // Does nothing for an empty column name. On OK `value` is the first field of the chosen row as
  // text; Cancel empties it and raises the silent abort.
  void Execute(QString& value, const QString& owner, const QString& tableName, const QString& columnName);

  components::TDataGrid* GridLookup = nullptr;
  // The captions of band 0 (the key column) and band 1 (the others).
  QString KeyBandCaption;
  QString OtherBandCaption;
  QCheckBox* cbInMemory = nullptr;
  dataaccess::Query QueryLookup;
  dataaccess::DataSource srcLookup;
  dataaccess::DataSetModel* Model = nullptr;
  QString KeyField;
  QString StartValue;

  void cbInMemoryClick();
  void SortingChanged(const QList<components::TGridSortColumn>& columns);
  void FilterChanged();

protected:
  void FormShow() override;

private:
  // Puts the query and the grid on the row whose key field holds `value`, else on the first row.
  void PositionOn(const QString& value);
  void ShowBands();
  QString CurrentKey();
};

TdlgLookup& EnsureLookupDialog();

}  // namespace editor
