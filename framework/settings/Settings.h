#pragma once
// The options dialog of all three programs. One instance lives for the whole run: other units
// read some settings from its controls while the program runs (output window, execution plan,
// result window, snippets), so its controls hold the stored values from creation on.
#include "framework/core/AnyModal.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QButtonGroup;
class QGroupBox;

namespace framework {

// What the dialog needs of the main session; the main window provides it. Without a link (or
// while it reports no connection) nothing is sent to a server.
class TSettingsSessionLink {
public:
  virtual ~TSettingsSessionLink() = default;
  virtual bool Connected() const = 0;
  // The connected server's major version (8, 10, 11, ...).
  virtual int ServerMajorVersion() const = 0;
  virtual void ExecSql(const QString& sql) = 0;
  // Sets one PL/SQL warning category for the session ("INFORMATIONAL", "ENABLE").
  virtual void AddWarningSettingCat(const QString& category, const QString& value) = 0;
};

// How a stored value is edited.
enum class TSettingControl { Edit, Spin, Check, ComboText, ComboEditable, ComboIndex, Radio };

// One stored setting and the control that edits it.
struct TSettingRow {
  QString scope;
  QString section;
  QString name;
  TSettingControl control = TSettingControl::Edit;
  QVariant def;         // QString, int or bool after the value's type
  QString controlName;  // object name of the control
  QString page;         // caption of its page
  QString caption;      // check box text or label
  QStringList items;    // list entries of combo boxes and radio groups
  int minimum = 0;
  int maximum = 0;
  bool hidden = false;
};

class TdlgSettings : public TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgSettings(QWidget* parent = nullptr);
  ~TdlgSettings() override;

  // The program's one instance while it exists (created at start-up, kept until the end).
  static TdlgSettings* Instance();

  // Every stored setting, in the order of the store's table.
  static const std::vector<TSettingRow>& Rows();
  // The entries of the two start-up window lists.
  static QStringList StartupWindowNames();

  void SetSessionLink(TSettingsSessionLink* link) { m_session = link; }
  // The same with a link the dialog keeps for its life.
  void SetSessionLink(std::unique_ptr<TSettingsSessionLink> link);
  // Applies the look and feel from the stored "LooknFeel" and "Skin"; the grid utilities
  // install theirs. The default sets the application style named by "Skin" when there is one.
  void SetLookAndFeelHandler(std::function<void()> handler);
  void ApplyLookAndFeel();

  // Writes every setting from its control, applies the session settings and the look and
  // feel, then closes with OK. Raises (the dialog stays open) when a store write or a warning
  // category fails.
  void btnOkClick() override;

  // The templates folder in the control, ending in "/".
  QString GetTemplatesDir() const;
  void ApplyOptimizerMode();

  // Live settings, read from the controls.
  bool ServerOutputUnlimited() const;
  int ServerOutputSize() const;
  bool ServerOutputEnabled() const;
  bool JavaOutputEnabled() const;
  QString ExplainPlanStatementId() const;
  QString PlanTableName() const;
  bool ShowDlgTransende() const;
  // The transaction-end prompt's "do not show again": clears the control and the stored value.
  void ClearShowDlgTransende();

  // Loads every control from the store (defaults for missing values).
  void LoadControls();

  QTabWidget* pcSettings = nullptr;
  QComboBox* cmbStartupWindow = nullptr;
  QComboBox* cmbAdditionalStartupWindow = nullptr;
  QButtonGroup* rgWindowState = nullptr;
  QSpinBox* edAutorefreshRate = nullptr;
  QCheckBox* cbNoForeignTriggers = nullptr;
  QCheckBox* cbServerOutputUnlimited = nullptr;
  QSpinBox* edServerOutputSize = nullptr;
  QCheckBox* cbEnableServerOutput = nullptr;
  QCheckBox* cbEnableJavaOutput = nullptr;
  QLineEdit* edStatementId = nullptr;
  QLineEdit* edPlanTable = nullptr;
  QComboBox* cmbFeedback = nullptr;
  QComboBox* cmbTiming = nullptr;
  QComboBox* cmbOptimizerMode = nullptr;
  QCheckBox* cbStatementCache = nullptr;
  QLineEdit* edTemplatesDir = nullptr;
  QCheckBox* cbCheckMode = nullptr;
  QComboBox* cmbWarningsInformational = nullptr;
  QComboBox* cmbWarningsSevere = nullptr;
  QComboBox* cmbWarningsPerformance = nullptr;
  QCheckBox* cbShowDlgTransende = nullptr;
  QComboBox* cmbLooknFeel = nullptr;
  QComboBox* cmbSkinName = nullptr;

protected:
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildPages();
  QWidget* BuildControl(const TSettingRow& row, QWidget* page);
  void BindNamedControls();
  QVariant ControlValue(const TSettingRow& row) const;
  void SetControlValue(const TSettingRow& row, const QVariant& value);
  QVariant ReadStored(const TSettingRow& row) const;
  void WriteRow(const TSettingRow& row);
  void WriteWarnings();
  void WriteTemplatesDir();
  void WriteSharedRows();
  void LookAndFeelChanged(const QString& valueName);

  TSettingsSessionLink* m_session = nullptr;
  std::unique_ptr<TSettingsSessionLink> m_ownedSession;
  std::function<void()> m_lookAndFeel;
  std::vector<QWidget*> m_controls;  // parallel to Rows(); a radio group's box for radio rows
  std::vector<QButtonGroup*> m_groups;
  bool m_loading = false;
};

// The default of "Templates Directory": the program's folder + "Templates/".
QString DefaultTemplatesDir();
// True for one identifier token (letters, digits, "_"): the only optimizer modes sent.
bool IsOptimizerModeToken(const QString& mode);

}  // namespace framework
