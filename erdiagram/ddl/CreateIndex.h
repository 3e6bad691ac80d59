#pragma once
// The index dialog: a primary key, a unique constraint, or a normal, bitmap or unique index over
// columns or column expressions of a table or view, created on the main session.
#include "framework/core/AnyModal.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace erdiagram {

class TdlgCreateIndex : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgCreateIndex(QWidget* parent = nullptr);

  // The entries of cmbCreate.
  enum TCreateEntry { ceePrimaryKey, ceeUnique, ceeIndex, ceeBitmapIndex, ceeUniqueIndex };

  QComboBox* cmbCreate = nullptr;
  QLineEdit* edName = nullptr;
  QPlainTextEdit* MemoColumns = nullptr;
  QListWidget* lbColumns = nullptr;
  // Shown for keys only: an index has none of its options.
  QGroupBox* grpConstraintOptions = nullptr;
  QCheckBox* cbDisable = nullptr;
  QLabel* lblExceptionsTable = nullptr;
  QLineEdit* edExceptionsTable = nullptr;
  QLabel* lblDeferrable = nullptr;
  QComboBox* cmbDeferrable = nullptr;
  QCheckBox* cbUsingIndex = nullptr;
  QCheckBox* cbSort = nullptr;
  QCheckBox* cbLocal = nullptr;
  QCheckBox* cbReverse = nullptr;
  QLabel* lblTablespace = nullptr;
  QComboBox* cmbTablespace = nullptr;

  // Creates a key or index on `owner`.`table` (kind "TABLE" or "VIEW"); `firstColumn` starts the
  // column list; with `existingConstraint` the list takes that constraint's columns and an index
  // name is proposed from it; `indexOnly` starts on "Index". Returns the name; Cancel raises the
  // silent abort.
  QString Execute(const QString& owner, const QString& table, const QString& kind, const QString& firstColumn,
                  const QString& existingConstraint, bool indexOnly);

  // Shows the options of the chosen kind and proposes its name.
  void cmbCreateChange();
  // Appends the selected column to the column list.
  void AppendColumn();

  void btnOkClick() override;

private:
  void ApplyOptionRules();
  void ProposeName(const QString& name);

  QString m_owner;
  QString m_table;
  QString m_kind;
  QString m_tablespace;
  bool m_nameEdited = false;
  bool m_settingName = false;
};

}  // namespace erdiagram
