#pragma once
// The foreign key dialog: a new foreign key of a table or view, or an existing one changed by
// dropping and adding it again (restored as it was when the new one is refused). The person picks
// the referenced owner, table and key, orders the detail columns and sets the delete rule,
// deferrability, status and an exceptions table; missing detail columns can be added on the spot.
#include "erdiagram/ddl/SqlGen.h"
#include "framework/core/AnyModal.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace erdiagram {

class TDropDownList;

class TdlgCreateFk : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgCreateFk(QWidget* parent = nullptr);

  // ---- referenced master table ----
  TDropDownList* cmbRefOwner = nullptr;
  TDropDownList* cmbRefTable = nullptr;
  TDropDownList* cmbRefKey = nullptr;
  QListWidget* lbRefColumns = nullptr;
  // ---- current (detail) table ----
  QLineEdit* edFkOwner = nullptr;
  QLineEdit* edFkTable = nullptr;
  QLineEdit* edConstraintName = nullptr;
  QListWidget* lbColumns = nullptr;
  QListWidget* lbFkColumns = nullptr;
  QPushButton* btnAddMatchingColumns = nullptr;
  // ---- options ----
  QComboBox* cmbDeleteRule = nullptr;
  QComboBox* cmbDeferrable = nullptr;
  QComboBox* cmbStatus = nullptr;
  QLineEdit* edExceptionsTable = nullptr;

  // A new foreign key of `owner`.`table` (kind "TABLE" or "VIEW"), with `firstColumn` as its first
  // column when given; returns the constraint's name. Cancel raises the silent abort.
  QString Execute(const QString& owner, const QString& table, const QString& kind, const QString& firstColumn);
  // Execute for a table; also returns the referenced owner and table.
  void ExecuteForTable(const QString& owner, const QString& table, QString& constraintName, QString& refOwner,
                       QString& refTable);
  // Changes the foreign key `constraintName`, which references `refKey` of `refOwner`.`refTable`;
  // `constraintName` takes the name of the changed key.
  void ExecuteModify(const QString& owner, const QString& table, const QString& kind, const QString& refOwner,
                     const QString& refTable, const QString& refKey, QString& constraintName);
  // Whether the last Execute changed the database, whatever its result: the caller reads back.
  bool DatabaseChanged() const { return m_databaseChanged; }

  // ---- the referenced side ----
  void cmbRefOwnerDropDown();
  void cmbRefTableDropDown();
  void cmbRefKeyDropDown();
  void cmbRefOwnerChange();
  void cmbRefTableChange();
  void cmbRefKeyChange();
  void cmbDeleteRuleChange();
  // ---- the detail side ----
  void MoveToKey();
  void MoveFromKey();
  void MoveKeyColumn(int step);
  void SortAlphabetically();
  void SortLogically();
  void btnAddMatchingColumnsClick();

  void btnOkClick() override;

protected:
  void FormShow() override;

private:
  void CreateReferencedGroup(QWidget* parent);
  void CreateDetailGroup(QWidget* parent);
  void CreateOptionsGroup(QWidget* parent);
  void Begin(const QString& owner, const QString& table, const QString& kind);
  void FillColumns();
  void ReadOldConstraint();
  TForeignKeyDef Definition() const;
  // Runs the DDL of OK; in modify mode a refused key brings the old one back.
  void ApplyChange(const TForeignKeyDef& key);

  QString m_owner;
  QString m_table;
  QString m_kind;
  QString m_result;
  bool m_databaseChanged = false;
  // The foreign key being changed, as it was when the dialog opened; empty in create mode.
  QString m_oldName;
  TForeignKeyDef m_old;
};

// The key columns of a constraint, by position.
QStringList ConstraintColumns(const QString& owner, const QString& table, const QString& constraint);

}  // namespace erdiagram
