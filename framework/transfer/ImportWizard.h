#pragma once
// The import wizard ("Data Import Wizard"): the user picks a file and its format, and either maps
// its columns onto the fields of a data set or has a new table made for them; then every row of
// the file is appended and posted. A row that fails is reported and the import goes on. Its
// settings can be saved to and loaded from specification files.
#include "framework/transfer/DataExchange.h"

#include <QWizard>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace dataaccess {
class DataSet;
}

namespace framework {

class TImportWizard : public QWizard {
  Q_OBJECT
public:
  explicit TImportWizard(QWidget* parent = nullptr);
  ~TImportWizard() override;

  // The data set rows go into; a new-table import replaces it (OnCreateStructure).
  dataaccess::DataSet* DataSet = nullptr;
  QString KeyFields;
  // The name of the source table, when the source has one; empty for files.
  QString TableName;
  // "field=source column" per mapped field.
  QStringList Mappings;
  QString SpecificationDir;

  TExchangeFormat Format() const;
  void SetFormat(TExchangeFormat format);
  QString SourceFileName() const;
  void SetSourceFileName(const QString& fileName);
  TReadOptions ReadOptions() const;
  bool NewTable() const;
  void SetNewTable(bool on);

  TSpecification TakeSpecification() const;
  void ApplySpecification(const TSpecification& spec);

  // Shows the wizard and imports after Finish; returns the rows posted, -1 when cancelled.
  // Errors of reading the file and of making the new table propagate; errors of single rows go
  // to OnError.
  int Execute();
  // The import itself, without the wizard: reads the file and posts its rows.
  int Import();

  std::function<void()> OnBeforeExecute;
  std::function<void()> OnAfterExecute;
  std::function<void()> OnGetSpecifications;
  // Makes the new table for the file's columns, sets DataSet and Mappings.
  std::function<void(TImportWizard& wizard, const TReadTable& source)> OnCreateStructure;
  std::function<void(const QString& message)> OnError;
  std::function<void()> OnBeforeRecord;

  QButtonGroup* rgFormat = nullptr;
  QLineEdit* edFileName = nullptr;
  QCheckBox* cbHeader = nullptr;
  QLineEdit* edDelimiter = nullptr;
  QRadioButton* rbIntoDataSet = nullptr;
  QRadioButton* rbNewTable = nullptr;
  QTableWidget* grdMappings = nullptr;

protected:
  bool validateCurrentPage() override;

private:
  void BrowseFile();
  void FillMappings();
  QStringList MappingsFromGrid() const;
  void PostRow(const QStringList& names, const QStringList& row);
};

}  // namespace framework
