#pragma once
// The export wizard ("Data Export Wizard"): the user picks a format and a file, the columns to
// write and the format's options, and the rows of a data set are written there. Its settings can
// be saved to and loaded from specification files through the button "Specifications ...".
#include "framework/transfer/DataExchange.h"

#include <QWizard>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;

namespace framework {

class TExportWizard : public QWizard {
  Q_OBJECT
public:
  explicit TExportWizard(QWidget* parent = nullptr);
  ~TExportWizard() override;

  // The columns offered (all selected), replacing earlier ones.
  void SetColumns(const QList<TExchangeColumn>& columns);
  QList<TExchangeColumn> Columns() const;
  TExchangeFormat Format() const;
  void SetFormat(TExchangeFormat format);
  // The file written; without an extension the format's is added.
  QString FileName() const;
  // The file the export writes: FileName(), made first (exclusively, mode 0600) when it is a new
  // file of the private folder.
  QString TargetFile() const;
  void SetFileName(const QString& fileName);
  TWriteOptions Options() const;

  // The wizard's settings as a specification, and back.
  TSpecification TakeSpecification() const;
  void ApplySpecification(const TSpecification& spec);

  // Shows the wizard; after Finish writes `table` (its columns as chosen here). Returns the rows
  // written, -1 when the user cancelled. Writing errors propagate.
  int Execute(TExchangeTable table);

  // The folder of specification files and the wizard's starting folder.
  QString SpecificationDir;
  // The sheet name of an XLSX file.
  QString KeyGenerator = QStringLiteral("Sheet1");

  std::function<void()> OnBeforeExecute;
  std::function<void()> OnAfterExecute;
  // The "Specifications ..." button.
  std::function<void()> OnGetSpecifications;

  QButtonGroup* rgFormat = nullptr;
  QLineEdit* edFileName = nullptr;
  QListWidget* lbColumns = nullptr;
  QCheckBox* cbHeader = nullptr;
  QLineEdit* edDelimiter = nullptr;

protected:
  bool validateCurrentPage() override;

private:
  void BrowseFile();
};

}  // namespace framework
