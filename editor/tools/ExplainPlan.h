#pragma once
// The execution plan dialog ("Explain Plan"): explains one statement with the server's EXPLAIN
// PLAN into the plan table and shows the plan as a tree with its costs, objects, partitions and
// predicates. Made at start-up (or on first use) and kept; the plan rows stay in the table.
#include "dataaccess/Query.h"
#include "framework/AnyModal.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace components {
class TColumnStrip;
}

namespace editor {

class TdlgExplainPlan : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  // A column of the plan tree: its band, caption and plan-table field.
  struct TPlanColumn {
    const char* band;
    const char* caption;
    const char* field;
    bool summed;  // a sum in the footer
    bool memo;    // a long text, kept narrow
  };
  static const QList<TPlanColumn>& PlanColumns();

  explicit TdlgExplainPlan(QWidget* parent = nullptr);
  ~TdlgExplainPlan() override;

  // Explains `sqlText` on the main session and shows the plan; anything but OK raises the silent
  // abort. Commits before and after explaining; OK commits, Cancel rolls back.
  void Execute(const QString& sqlText);
  // Reads the plan of `statementId` from `planTable` into the tree.
  void ShowPlan(const QString& statementId, const QString& planTable);

  QString SqlText() const { return m_sqlText; }

  QLineEdit* edStatementId = nullptr;
  QLineEdit* edPlanId = nullptr;
  QLabel* lblPlanId = nullptr;
  QLineEdit* edTimestamp = nullptr;
  QLineEdit* edOptimizerMode = nullptr;
  QCheckBox* cbUseInvisibleIndexes = nullptr;
  QTreeWidget* TreePlan = nullptr;
  components::TColumnStrip* TreePlanBands = nullptr;
  components::TColumnStrip* TreePlanFooter = nullptr;
  QPushButton* btnPrint = nullptr;
  QMenu* pmTreePlan = nullptr;
  dataaccess::Query PlanTable;

  void cbUseInvisibleIndexesPropertiesEditValueChanged();
  void mnuPrintPlanClick();

protected:
  void btnOkClick() override;
  void btnCancelClick() override;

private:
  void BuildHeader(class QVBoxLayout* column);
  void BuildTree(class QVBoxLayout* column);
  // The invisible-index box from the instance parameter (servers 11 and later), then the plan.
  void LoadPlan();
  void FillTree();
  void FitColumns();

  QString m_sqlText;
};

// The program's plan dialog, made on first use where start-up has not made it.
TdlgExplainPlan& EnsureExplainPlanDialog();

// The picture of a plan step, as the plan query's IMAGE_INDEX numbers them (0 to 13).
QIcon PlanStepIcon(int imageIndex);

}  // namespace editor
