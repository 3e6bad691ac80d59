/*
 * Builds the options dialog from the table of setting rows and keeps a pointer to the current
 * instance. The constructor runs in a fixed order: BuildPages makes a control for each row,
 * BindNamedControls finds those that have a member by object name and connects the look and feel
 * lists, and only then are the skin list filled and the stored values loaded. m_loading keeps that
 * filling from counting as a user's change. A later choice of look or skin is written and applied
 * at once through a replaceable handler.
 */
#include "framework/settings/Settings.h"

#include "framework/core/Application.h"
#include "framework/core/GenUtils.h"
#include "framework/core/RegUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ModalSeam.h"

namespace framework {

namespace {

TdlgSettings* g_instance = nullptr;

// The order here is the order of the tabs. A row's page text must match an entry exactly, because
// BuildPages uses the position found here as an index for both the tab and its form, and a text
// not in the list gives -1.
const QStringList kPages{QStringLiteral("Startup Window"), QStringLiteral("SQL Page"), QStringLiteral("Session"),
                         QStringLiteral("Behavior"),       QStringLiteral("Other"),    QStringLiteral("Data Contents")};

// Texts shown beside a control in addition to its caption.
QString TrailingLabel(const QString& controlName) {
  if (controlName == QLatin1String("cbCheckMode")) return QStringLiteral("changed by another user");
  if (controlName == QLatin1String("cbElapsedTimeToOutput")) return QStringLiteral("to Output Window");
  if (controlName == QLatin1String("edBestFitBands")) return QStringLiteral("in first xxx column bands");
  return {};
}

bool IsWarningRow(const TSettingRow& row) { return row.scope == QLatin1String("PLSQL"); }

}  // namespace

bool IsOptimizerModeToken(const QString& mode) {
  static const QRegularExpression kToken(QStringLiteral("^[A-Za-z0-9_]+$"));
  return kToken.match(mode).hasMatch();
}

TdlgSettings::TdlgSettings(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgSettings"));
  setWindowTitle(QStringLiteral("Options"));
  BuildPages();
  BindNamedControls();
  pcSettings->setCurrentIndex(kPages.indexOf(QStringLiteral("Data Contents")));
  // The default handler reads the skin back from the store, not from the control; an empty name or
  // one the style factory doesn't know leaves the current style in place.
  m_lookAndFeel = [] {
    const QString skin =
        ReadRegString(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("Skin"), {});
    if (!skin.isEmpty() && QStyleFactory::keys().contains(skin, Qt::CaseInsensitive)) QApplication::setStyle(skin);
  };
  TdlgAnyModal::FormCreate();
  // The first entry added to an empty combo box becomes current and emits a change, which would
  // otherwise write the Skin row before the stored value is read.
  m_loading = true;  // filling the lists is no user's change
  cmbSkinName->addItem(QString());
  cmbSkinName->addItems(QStyleFactory::keys());
  LoadControls();
  // Set last, so Instance() hands out a dialog whose controls are already bound and loaded.
  g_instance = this;
}

TdlgSettings::~TdlgSettings() {
  if (g_instance == this) g_instance = nullptr;
}

TdlgSettings* TdlgSettings::Instance() { return g_instance; }

void TdlgSettings::SetSessionLink(std::unique_ptr<TSettingsSessionLink> link) {
  // The move destroys a link owned before, so m_session has to be set anew right after; the
  // overload that takes a plain pointer leaves ownership with the caller.
  m_ownedSession = std::move(link);
  m_session = m_ownedSession.get();
}

void TdlgSettings::BuildPages() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(6, 6, 6, 6);
  pcSettings = new QTabWidget(ClientArea());
  pcSettings->setObjectName(QStringLiteral("pcSettings"));
  // Every page's tab stays in view: the tab bar never scrolls, so the dialog is as wide as its tabs.
  pcSettings->tabBar()->setUsesScrollButtons(false);
  pcSettings->tabBar()->setElideMode(Qt::ElideNone);
  layout->addWidget(pcSettings);
  std::vector<QFormLayout*> forms;
  for (const QString& caption : kPages) {
    auto* page = new QWidget(pcSettings);
    page->setObjectName(QStringLiteral("ts") + QString(caption).remove(QLatin1Char(' ')));
    forms.push_back(new QFormLayout(page));
    pcSettings->addTab(page, caption);
  }
  QGroupBox* warnings = nullptr;
  for (const TSettingRow& row : Rows()) {
    const int pageIndex = static_cast<int>(kPages.indexOf(row.page));
    QWidget* page = pcSettings->widget(pageIndex);
    QFormLayout* form = forms[pageIndex];
    // The group box is made at the first PLSQL row, which fixes its place in the page; later
    // warning rows reuse it.
    if (IsWarningRow(row) && !warnings) {
      warnings = new QGroupBox(QStringLiteral("PL/SQL warnings (Oracle 10g or later)"), page);
      warnings->setObjectName(QStringLiteral("gbWarnings"));
      warnings->setLayout(new QFormLayout);
      form->addRow(warnings);
    }
    QWidget* control = BuildControl(row, IsWarningRow(row) ? warnings : page);
    // Stored before the hidden test, so that m_controls keeps one entry per row and its indexes
    // match Rows() even for controls that get no line in the form.
    m_controls.push_back(control);
    if (row.hidden) {
      control->hide();
      continue;
    }
    QFormLayout* target = IsWarningRow(row) ? static_cast<QFormLayout*>(warnings->layout()) : form;
    const QString trailing = TrailingLabel(row.controlName);
    QWidget* field = control;
    if (!trailing.isEmpty()) {
      field = new QWidget(control->parentWidget());
      auto* line = new QHBoxLayout(field);
      line->setContentsMargins(0, 0, 0, 0);
      // The control moves into a line of its own with the label, and that line takes its place in
      // the form; the recursive findChild in BindNamedControls still reaches it there.
      control->setParent(field);
      line->addWidget(control);
      line->addWidget(new QLabel(trailing, field));
      line->addStretch(1);
    }
    if (row.control == TSettingControl::Check || row.control == TSettingControl::Radio) target->addRow(field);
    else target->addRow(row.caption, field);
  }
}

QWidget* TdlgSettings::BuildControl(const TSettingRow& row, QWidget* page) {
  QWidget* control = nullptr;
  switch (row.control) {
    case TSettingControl::Check: {
      auto* box = new QCheckBox(row.caption, page);
      if (row.controlName == QLatin1String("cbLongNumbersAsString"))
        box->setToolTip(QStringLiteral("Show NUMBER(>15) as String and don't loose precision"));
      control = box;
      break;
    }
    case TSettingControl::Spin: {
      auto* spin = new QSpinBox(page);
      spin->setRange(row.minimum, row.maximum);
      control = spin;
      break;
    }
    case TSettingControl::Edit: control = new QLineEdit(page); break;
    case TSettingControl::ComboText:
    case TSettingControl::ComboIndex:
    case TSettingControl::ComboEditable: {
      auto* combo = new QComboBox(page);
      combo->setEditable(row.control == TSettingControl::ComboEditable);
      combo->addItems(row.items);
      control = combo;
      break;
    }
    case TSettingControl::Radio: {
      auto* box = new QGroupBox(row.caption, page);
      auto* group = new QButtonGroup(box);
      auto* line = new QVBoxLayout(box);
      for (int i = 0; i < row.items.size(); ++i) {
        auto* button = new QRadioButton(row.items[i], box);
        // The button's id is its position in items: Maximized is 0 and Normal is 1, which fits the
        // row's numeric default of 0 for Maximized.
        group->addButton(button, i);
        line->addWidget(button);
      }
      m_groups.push_back(group);
      group->setObjectName(row.controlName);
      control = box;
      break;
    }
  }
  // For a radio row the name belongs to the button group, because BindNamedControls looks up
  // rgWindowState as a QButtonGroup; the box itself stays unnamed.
  if (row.control != TSettingControl::Radio) control->setObjectName(row.controlName);
  return control;
}

void TdlgSettings::BindNamedControls() {
  auto find = [this](const char* name) { return findChild<QWidget*>(QString::fromLatin1(name)); };
  cmbStartupWindow = qobject_cast<QComboBox*>(find("cmbStartupWindow"));
  cmbAdditionalStartupWindow = qobject_cast<QComboBox*>(find("cmbAdditionalStartupWindow"));
  rgWindowState = findChild<QButtonGroup*>(QStringLiteral("rgWindowState"));
  edAutorefreshRate = qobject_cast<QSpinBox*>(find("edAutorefreshRate"));
  cbNoForeignTriggers = qobject_cast<QCheckBox*>(find("cbNoForeignTriggers"));
  cbServerOutputUnlimited = qobject_cast<QCheckBox*>(find("cbServerOutputUnlimited"));
  edServerOutputSize = qobject_cast<QSpinBox*>(find("edServerOutputSize"));
  cbEnableServerOutput = qobject_cast<QCheckBox*>(find("cbEnableServerOutput"));
  cbEnableJavaOutput = qobject_cast<QCheckBox*>(find("cbEnableJavaOutput"));
  edStatementId = qobject_cast<QLineEdit*>(find("edStatementId"));
  edPlanTable = qobject_cast<QLineEdit*>(find("edPlanTable"));
  cmbFeedback = qobject_cast<QComboBox*>(find("cmbFeedback"));
  cmbTiming = qobject_cast<QComboBox*>(find("cmbTiming"));
  cmbOptimizerMode = qobject_cast<QComboBox*>(find("cmbOptimizerMode"));
  cbStatementCache = qobject_cast<QCheckBox*>(find("cbStatementCache"));
  edTemplatesDir = qobject_cast<QLineEdit*>(find("edTemplatesDir"));
  cbCheckMode = qobject_cast<QCheckBox*>(find("cbCheckMode"));
  cmbWarningsInformational = qobject_cast<QComboBox*>(find("cmbWarningsInformational"));
  cmbWarningsSevere = qobject_cast<QComboBox*>(find("cmbWarningsSevere"));
  cmbWarningsPerformance = qobject_cast<QComboBox*>(find("cmbWarningsPerformance"));
  cbShowDlgTransende = qobject_cast<QCheckBox*>(find("cbShowDlgTransende"));
  cmbLooknFeel = qobject_cast<QComboBox*>(find("cmbLooknFeel"));
  cmbSkinName = qobject_cast<QComboBox*>(find("cmbSkinName"));

  connect(cmbLooknFeel, &QComboBox::currentIndexChanged, this,
          [this] { LookAndFeelChanged(QStringLiteral("LooknFeel")); });
  connect(cmbSkinName, &QComboBox::currentIndexChanged, this, [this] { LookAndFeelChanged(QStringLiteral("Skin")); });
  cmbSkinName->installEventFilter(this);
}

// The Delete key empties the skin list's choice.
bool TdlgSettings::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cmbSkinName && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // Entry 0 is the empty one the constructor puts before the style names; moving to it emits the
    // change that stores and applies the choice.
    cmbSkinName->setCurrentIndex(0);
    return true;
  }
  return TdlgAnyModal::eventFilter(watched, event);
}

// Saves and applies one look and feel value as soon as it is chosen, without waiting for OK. The
// write comes first because the handler works from the store, as the default one does with Skin.
void TdlgSettings::LookAndFeelChanged(const QString& valueName) {
  if (m_loading) return;
  for (std::size_t i = 0; i < Rows().size(); ++i)
    if (Rows()[i].name == valueName && Rows()[i].scope == QLatin1String("Shared")) WriteRow(Rows()[i]);
  ApplyLookAndFeel();
}

void TdlgSettings::SetLookAndFeelHandler(std::function<void()> handler) { m_lookAndFeel = std::move(handler); }

void TdlgSettings::ApplyLookAndFeel() {
  if (m_lookAndFeel) m_lookAndFeel();
}

void TdlgSettings::FormShow() {
  TdlgAnyModal::FormShow();
  // The dialog outlives each showing, so a reload drops edits that were left without OK.
  LoadControls();
}

}  // namespace framework
