#pragma once
// The start dialog (scan a schema or open a file) and the schema dialog (which schema to scan).
#include "framework/core/AnyModal.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace erdiagram {

class TdlgStartup : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgStartup(QWidget* parent = nullptr);
  QButtonGroup* rgSource = nullptr;
  QRadioButton* rbScanSchema = nullptr;
  QRadioButton* rbLoadFromFile = nullptr;
  // The chosen source: 0 scan a schema, 1 load a file. Cancel raises the silent abort.
  int Execute();
};

class TdlgCurrSchema : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  // `currentSchema` gives the schema to select when the dialog shows.
  TdlgCurrSchema(std::function<QString()> currentSchema, QWidget* parent = nullptr);
  QLineEdit* edUserName = nullptr;
  QComboBox* cmbSchema = nullptr;
  QLineEdit* edNumTabs = nullptr;
  QLineEdit* edExclude = nullptr;
  QCheckBox* cbIncludeForeignSchemes = nullptr;

  // Shows the dialog; after OK makes the chosen schema the session's current schema. Cancel
  // raises the silent abort.
  void Execute(QString& schema, QString& exclude, bool& includeForeign);

protected:
  void FormShow() override;

private:
  void cmbSchemaChange();
  std::function<QString()> m_currentSchema;
};

}  // namespace erdiagram
