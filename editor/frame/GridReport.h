#pragma once
// The grid report dialog ("Report"): turns the open result set of the result window into a
// printable table, card or cross-table report on the report renderer and shows its preview,
// from where it prints and exports. Made on first use and kept.
#include "components/ReportModel.h"
#include "framework/core/AnyModal.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace dataaccess {
class DataSet;
class Field;
}  // namespace dataaccess

namespace editor {

class TdlgGridReport : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  enum TLayout { rlTable = 0, rlCard = 1, rlCrossTable = 2 };

  explicit TdlgGridReport(QWidget* parent = nullptr);
  ~TdlgGridReport() override;

  // Asks for title, orientation, layout, header lines and totals; any answer but OK ends by the
  // silent abort. Then builds the report on `query`'s rows and shows its preview.
  void Execute(dataaccess::DataSet& query, int headerLines, const QString& title);

  // Builds the layout the dialog's controls choose into `frxReport`, bound to `query`'s rows
  // (the query stays open and must outlive the report's use of its data).
  void BuildReport(dataaccess::DataSet& query);

  TLayout Layout() const;
  void SetLayout(TLayout layout);

  QLineEdit* edReportTitle = nullptr;
  QComboBox* cmbOrientation = nullptr;
  QGroupBox* rgLayout = nullptr;
  QButtonGroup* rgLayoutButtons = nullptr;
  QSpinBox* edHeaderLines = nullptr;
  QCheckBox* cbCreateSummaries = nullptr;

  components::TReport frxReport;

protected:
  void FormShow() override;

private:
  void BuildTableReport(const QList<const dataaccess::Field*>& fields);
  void BuildCardReport(const QList<const dataaccess::Field*>& fields);
  void BuildCrossTableReport(const QList<const dataaccess::Field*>& fields);
  components::TReportPage& AddReportPage(bool titled, bool widenTop);
  QPageLayout::Orientation Orientation() const;
};

// The program's grid report dialog, made on first use.
TdlgGridReport& EnsureGridReportDialog();

// A display mask written with "d", "m", "y", "h", "n" (minutes), "s" and "z" as Qt writes it.
QString QtDateTimeMask(const QString& mask);

}  // namespace editor
