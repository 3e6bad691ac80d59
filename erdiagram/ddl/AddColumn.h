#pragma once
// The add column dialog: one new column of an existing table with its type, default or virtual
// expression, nullability, check constraint and comment, added by ALTER TABLE on the main session.
#include "framework/core/AnyModal.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace erdiagram {

class TDropDownList;

class TdlgAddColumn : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgAddColumn(QWidget* parent = nullptr);

  QLineEdit* edTableName = nullptr;
  QLineEdit* edColumnName = nullptr;
  QCheckBox* cbUpperCase = nullptr;
  QComboBox* cmbDataType = nullptr;
  TDropDownList* cmbLength = nullptr;
  TDropDownList* cmbScale = nullptr;
  QLabel* lblLength = nullptr;
  QLabel* lblScale = nullptr;
  QLabel* lblDataDefault = nullptr;
  QPlainTextEdit* MemoDataDefault = nullptr;
  QCheckBox* cbVirtual = nullptr;
  QCheckBox* cbNullable = nullptr;
  QLineEdit* edCheckConstraint = nullptr;
  QLineEdit* edConstraintName = nullptr;
  QLabel* lblNameTooLong = nullptr;
  QPlainTextEdit* MemoComments = nullptr;
  QLabel* lblNlsLengthSemantics = nullptr;
  QLineEdit* edNlsLengthSemantics = nullptr;

  // Adds a column to `owner`.`table` and returns its name; "No" raises the silent abort.
  QString Execute(const QString& owner, const QString& table);

  // Shows the length and scale boxes the chosen data type takes.
  void ApplyDataTypeRules();
  void btnSuggestNameClick();
  // The list entries of the length and scale boxes for the chosen type and length.
  QStringList LengthItems() const;
  QStringList ScaleItems() const;

  void btnOkClick() override;

protected:
  void FormShow() override;

private:
  QString m_owner;
  QString m_columnName;
};

}  // namespace erdiagram
