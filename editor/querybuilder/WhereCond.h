#pragma once
// The "Column Condition" dialog: edits the condition text of one column for the WHERE or HAVING
// clause of the query builder, with operator buttons and a lookup of the values the column may
// take. Made on first use and kept.
#include "framework/AnyModal.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace editor {

// The text appended to a condition for a value picked in the lookup: "=" first when the
// condition is empty; a NUMBER value as it is when it is a number; a DATE or TIMESTAMP value
// converted with the display format; any other value as a quoted literal. An empty value gives
// "IS NULL" (or "IS NOT NULL" after "!=" or "<>").
QString AppendLookupValue(const QString& condition, const QString& dataType, const QString& value,
                          const QString& dateFormat);

class TdlgWhereCond : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgWhereCond(QWidget* parent = nullptr);
  ~TdlgWhereCond() override;

  // `columns` holds one column name per line. Raises the silent abort unless left with OK; on OK
  // `condition` holds the condition text as the user left it.
  void Execute(const QString& caption, const QString& owner, const QString& tableName, const QString& columns,
               const QString& dataType, const QString& aggregation, QString& condition);

  QLineEdit* edOwner = nullptr;
  QLineEdit* edTableName = nullptr;
  QLineEdit* edAggregation = nullptr;
  QLineEdit* edDataType = nullptr;
  QComboBox* cmbColumn = nullptr;
  QLineEdit* edCondition = nullptr;
  QToolButton* btnClearCondition = nullptr;
  QGroupBox* gbOperators = nullptr;
  QPushButton* btnLookupValue = nullptr;
  QPushButton* btnAddToFilter = nullptr;

  void btnLookupValueClick();
  void ButtonOperatorClick(const QString& caption);
  void btnClearConditionClick();
  void cmbColumnChange();

protected:
  void FormShow() override;

private:
  QLineEdit* AddField(class QGridLayout* grid, int row, const QString& caption, const char* name);
};

TdlgWhereCond& EnsureWhereCondDialog();

}  // namespace editor
