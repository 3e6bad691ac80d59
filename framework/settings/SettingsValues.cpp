// Loading the options dialog's controls from the store and writing them back on OK.
#include "framework/settings/Settings.h"

#include "framework/core/Application.h"
#include "framework/core/RegUtils.h"
#include "platform/Exceptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>

#include "platform/ModalSeam.h"

namespace framework {

namespace {

bool IsBoolRow(const TSettingRow& row) { return row.control == TSettingControl::Check; }
// ComboIndex stores the item's position and Radio the button's id, so reordering items or
// renumbering buttons changes what the stored numbers mean. A kind named neither here nor in
// IsBoolRow, such as Edit, is read and written as a string.
bool IsIntRow(const TSettingRow& row) {
  return row.control == TSettingControl::Spin || row.control == TSettingControl::ComboIndex ||
         row.control == TSettingControl::Radio;
}

// Returns a reference into the table itself, not a copy, because ControlValue and SetControlValue
// find the control from the row's address. A name that differs from the table by one letter
// throws.
const TSettingRow& RowNamed(const QString& scope, const QString& name) {
  for (const TSettingRow& row : TdlgSettings::Rows())
    if (row.scope == scope && row.name == name) return row;
  throw platform::EErrorMessage(QStringLiteral("Unknown setting ") + name);
}

void ShowInformation(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok, parent);
  platform::ModalSeam::Exec(box);
}

}  // namespace

QVariant TdlgSettings::ReadStored(const TSettingRow& row) const {
  if (IsBoolRow(row)) return ReadRegBool(row.scope, row.section, row.name, row.def.toBool());
  if (IsIntRow(row)) return ReadRegInteger(row.scope, row.section, row.name, row.def.toInt());
  return ReadRegString(row.scope, row.section, row.name, row.def.toString());
}

QVariant TdlgSettings::ControlValue(const TSettingRow& row) const {
  // The row's offset in Rows() is the index of its control, so m_controls must run parallel to the
  // table: the third row uses m_controls[2]. A copied row would give a meaningless offset.
  QWidget* control = m_controls[&row - Rows().data()];
  switch (row.control) {
    case TSettingControl::Check: return static_cast<QCheckBox*>(control)->isChecked();
    case TSettingControl::Spin: return static_cast<QSpinBox*>(control)->value();
    case TSettingControl::Edit: return static_cast<QLineEdit*>(control)->text();
    case TSettingControl::ComboIndex: return static_cast<QComboBox*>(control)->currentIndex();
    case TSettingControl::ComboText:
    case TSettingControl::ComboEditable: return static_cast<QComboBox*>(control)->currentText();
    case TSettingControl::Radio: return control->findChild<QButtonGroup*>()->checkedId();
  }
  return {};
}

void TdlgSettings::SetControlValue(const TSettingRow& row, const QVariant& value) {
  QWidget* control = m_controls[&row - Rows().data()];
  switch (row.control) {
    case TSettingControl::Check: static_cast<QCheckBox*>(control)->setChecked(value.toBool()); break;
    case TSettingControl::Spin: static_cast<QSpinBox*>(control)->setValue(value.toInt()); break;
    case TSettingControl::Edit: static_cast<QLineEdit*>(control)->setText(value.toString()); break;
    case TSettingControl::ComboIndex: static_cast<QComboBox*>(control)->setCurrentIndex(value.toInt()); break;
    case TSettingControl::ComboText: {
      auto* combo = static_cast<QComboBox*>(control);
      // findText() gives -1 for a text that is not in the list, and setCurrentIndex(-1) then
      // leaves the combo without a selection.
      combo->setCurrentIndex(combo->findText(value.toString(), Qt::MatchExactly));
      break;
    }
    case TSettingControl::ComboEditable: static_cast<QComboBox*>(control)->setCurrentText(value.toString()); break;
    case TSettingControl::Radio: {
      QAbstractButton* button = control->findChild<QButtonGroup*>()->button(value.toInt());
      // A stored number that belongs to no button leaves the group as it was.
      if (button) button->setChecked(true);
      break;
    }
  }
}

void TdlgSettings::LoadControls() {
  // The flag is up while the controls are filled and comes down on both ways out, so a row that
  // throws cannot leave the dialog marked as loading.
  m_loading = true;
  try {
    for (const TSettingRow& row : Rows()) SetControlValue(row, ReadStored(row));
  } catch (...) {
    m_loading = false;
    throw;
  }
  m_loading = false;
}

// Uses the same type split as ReadStored, so a value is read back under the type it was written
// with.
void TdlgSettings::WriteRow(const TSettingRow& row) {
  const QVariant value = ControlValue(row);
  if (IsBoolRow(row)) WriteRegBool(row.scope, row.section, row.name, value.toBool());
  else if (IsIntRow(row)) WriteRegInteger(row.scope, row.section, row.name, value.toInt());
  else WriteRegString(row.scope, row.section, row.name, value.toString());
}

// Plain dialog rows go first, then the three rows with a place or condition of their own, then the
// Shared rows, and the base class last. An exception that leaves one step skips those after it,
// including the base call.
void TdlgSettings::btnOkClick() {
  const QString dlg = QStringLiteral("dlgSettings");
  for (const TSettingRow& row : Rows()) {
    // The spelling "Statment" is part of the lookup key. It has to match the table both here and
    // in the RowNamed call below, which would otherwise throw.
    if (row.scope != dlg || row.name == QLatin1String("Use Statment Cache") ||
        row.name == QLatin1String("Templates Directory") || row.name == QLatin1String("Check Mode"))
      continue;
    WriteRow(row);
  }
  ApplyOptimizerMode();
  WriteRow(RowNamed(dlg, QStringLiteral("Use Statment Cache")));
  WriteWarnings();
  WriteTemplatesDir();
  WriteRow(RowNamed(dlg, QStringLiteral("Check Mode")));
  WriteSharedRows();
  TdlgAnyModal::btnOkClick();
}

void TdlgSettings::ApplyOptimizerMode() {
  const QString mode = cmbOptimizerMode->currentText().trimmed();
  if (mode.isEmpty() || !m_session || !m_session->Connected() || m_session->ServerMajorVersion() < 8) return;
  RunGuarded([&] {
    // The mode is joined into the statement text, so this check has to come before ExecSql.
    if (!IsOptimizerModeToken(mode))
      throw platform::EErrorMessage(QStringLiteral("\"%1\" is no optimizer mode.").arg(mode));
    m_session->ExecSql(QStringLiteral("alter session set optimizer_mode = ") + mode);
  });
}

void TdlgSettings::WriteWarnings() {
  const std::pair<const char*, const char*> categories[] = {
      {"Informational", "INFORMATIONAL"}, {"Severe", "SEVERE"}, {"Performance", "PERFORMANCE"}};
  for (const auto& [valueName, category] : categories) {
    const TSettingRow& row = RowNamed(QStringLiteral("PLSQL"), QString::fromLatin1(valueName));
    WriteRow(row);
    // The row is stored with or without a session; the server call needs a connection and version
    // 10 or later.
    if (m_session && m_session->Connected() && m_session->ServerMajorVersion() >= 10)
      m_session->AddWarningSettingCat(QString::fromLatin1(category), ControlValue(row).toString());
  }
}

void TdlgSettings::WriteTemplatesDir() {
  const TSettingRow& row = RowNamed(QStringLiteral("dlgSettings"), QStringLiteral("Templates Directory"));
  const QString folder = edTemplatesDir->text();
  if (!folder.trimmed().isEmpty()) QDir().mkpath(folder);
  if (!folder.trimmed().isEmpty() && QDir(folder).exists()) {
    WriteRow(row);
    return;
  }
  // The page has to be in front before its field can take the focus. This relies on the field's
  // direct parent being a page of pcSettings.
  pcSettings->setCurrentWidget(edTemplatesDir->parentWidget());
  edTemplatesDir->setFocus();
  edTemplatesDir->selectAll();
  ShowInformation(this, QStringLiteral("Templates directory ") + folder + QStringLiteral(" does not exist.") +
                            QLatin1Char('\n') +
                            QStringLiteral("Please click Extras|Options|Directories and change path."));
  // The control must not serve a folder the store refused.
  SetControlValue(row, ReadStored(row));
}

void TdlgSettings::WriteSharedRows() {
  for (const TSettingRow& row : Rows()) {
    if (row.scope != QLatin1String("Shared")) continue;
    WriteRow(row);
    if (row.name == QLatin1String("LooknFeel") || row.name == QLatin1String("BestFitBands")) ApplyLookAndFeel();
  }
}

QString TdlgSettings::GetTemplatesDir() const {
  // Reads the control, not the store. "/data/tpl" gives "/data/tpl/", so a file name can be
  // appended directly.
  QString folder = edTemplatesDir->text();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// This and the getters below read the live controls, so they show an edit before OK has stored it.
bool TdlgSettings::ServerOutputUnlimited() const { return cbServerOutputUnlimited->isChecked(); }
int TdlgSettings::ServerOutputSize() const { return edServerOutputSize->value(); }
bool TdlgSettings::ServerOutputEnabled() const { return cbEnableServerOutput->isChecked(); }
bool TdlgSettings::JavaOutputEnabled() const { return cbEnableJavaOutput->isChecked(); }
QString TdlgSettings::ExplainPlanStatementId() const { return edStatementId->text(); }
QString TdlgSettings::PlanTableName() const { return edPlanTable->text(); }
bool TdlgSettings::ShowDlgTransende() const { return cbShowDlgTransende->isChecked(); }

void TdlgSettings::ClearShowDlgTransende() {
  // Control and store change together: ShowDlgTransende() reads the first and LoadControls() the
  // second, so with one left out the option would come back.
  cbShowDlgTransende->setChecked(false);
  WriteRegBool(QStringLiteral("Shared"), QStringLiteral("SQL"), QStringLiteral("Show Dlg Transende"), false);
}

}  // namespace framework
