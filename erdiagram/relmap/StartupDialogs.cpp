/*
 * Provides two modal dialogs that ask where a diagram comes from and which schema to read. Both
 * return only after OK; cancelling leaves through an abort, so callers need no result check. The
 * schema dialog refills its list whenever it is shown and counts the visible tables of the chosen
 * schema, which decides whether OK is enabled. After OK it also switches the database session to
 * that schema, so it needs a working connection.
 */
#include "erdiagram/relmap/StartupDialogs.h"

#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/main/UtilsOracle.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace erdiagram {

TdlgStartup::TdlgStartup(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgStartup"));
  setWindowTitle(QStringLiteral("Welcome to the Vireo Entity Relationship Diagrammer"));
  auto* layout = new QVBoxLayout(ClientArea());
  auto* group = new QGroupBox(QStringLiteral("Please select data source"), ClientArea());
  auto* column = new QVBoxLayout(group);
  rgSource = new QButtonGroup(this);
  rbScanSchema = new QRadioButton(QStringLiteral("Scan schema"), group);
  rbLoadFromFile = new QRadioButton(QStringLiteral("Load from file (*.dgr)"), group);
  // The ids are what Execute returns: 0 for a scan, 1 for a file. Callers depend on these numbers.
  rgSource->addButton(rbScanSchema, 0);
  rgSource->addButton(rbLoadFromFile, 1);
  // One button is checked from the start, so checkedId() does not return -1.
  rbScanSchema->setChecked(true);
  column->addWidget(rbScanSchema);
  column->addWidget(rbLoadFromFile);
  layout->addWidget(group);
  FormCreate();
}

int TdlgStartup::Execute() {
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  return rgSource->checkedId();
}

// The current schema comes as a function, not a value, because FormShow asks for it anew at each
// showing.
TdlgCurrSchema::TdlgCurrSchema(std::function<QString()> currentSchema, QWidget* parent)
    : TdlgAnyModal(parent), m_currentSchema(std::move(currentSchema)) {
  setObjectName(QStringLiteral("dlgCurrSchema"));
  setWindowTitle(QStringLiteral("Please select DB Schema"));
  auto* form = new QFormLayout(ClientArea());
  QPalette grey;
  grey.setColor(QPalette::Text, Qt::gray);
  edUserName = new QLineEdit(ClientArea());
  edUserName->setReadOnly(true);
  edUserName->setPalette(grey);
  form->addRow(QStringLiteral("Connected User"), edUserName);
  cmbSchema = new QComboBox(ClientArea());
  cmbSchema->setEditable(true);
  form->addRow(QStringLiteral("Current Schema"), cmbSchema);
  edNumTabs = new QLineEdit(ClientArea());
  edNumTabs->setReadOnly(true);
  edNumTabs->setPalette(grey);
  form->addRow(
      new QLabel(QStringLiteral("Number of tables in the selected\nschema you are allowed to see:"), ClientArea()),
      edNumTabs);
  // As a LIKE pattern this matches names with a dollar sign followed by at least one more
  // character: MLOG$_ORDERS matches, ORDERS does not.
  edExclude = new QLineEdit(QStringLiteral("%$_%"), ClientArea());
  edExclude->setToolTip(QStringLiteral("Exclude Snapshots, Snapshot logs, etc."));
  form->addRow(QStringLiteral("Exclude Standalone Tables LIKE"), edExclude);
  cbIncludeForeignSchemes = new QCheckBox(QStringLiteral("Include referenced foreign schema tables"), ClientArea());
  cbIncludeForeignSchemes->setChecked(true);
  form->addRow(cbIncludeForeignSchemes);
  // Fires on each typed character as well as on a pick from the list. The query may throw, and Qt
  // does not support exceptions leaving a slot, so the call is guarded.
  connect(cmbSchema, &QComboBox::currentTextChanged, this,
          [this] { framework::RunGuarded([this] { cmbSchemaChange(); }); });
  FormCreate();
}

void TdlgCurrSchema::FormShow() {
  TdlgAnyModal::FormShow();
  framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
  edUserName->setText(main ? main->OraSession.username() : QString());
  QStringList schemas;
  framework::FillSchemaList(schemas);
  // Clearing and filling the list would otherwise start a count query for each change of text. The
  // single call below does it once, after the final selection.
  const QSignalBlocker block(cmbSchema);
  cmbSchema->clear();
  cmbSchema->addItems(schemas);
  const QString current = m_currentSchema ? m_currentSchema() : QString();
  for (int i = 0; i < schemas.size(); ++i) {
    // Case is ignored here; without a match the combo keeps the entry it selected while being
    // filled.
    if (schemas[i].compare(current, Qt::CaseInsensitive) == 0) cmbSchema->setCurrentIndex(i);
  }
  cmbSchemaChange();
  cmbSchema->setFocus();
}

// The count is compared as text, and "0" disables OK. A half-typed name therefore usually blocks
// OK until it is complete, and since Oracle compares the owner by case, scott does not find the
// tables of SCOTT.
void TdlgCurrSchema::cmbSchemaChange() {
  const QString count = framework::SelectValue(QStringLiteral("SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER = :OWNER"),
                                               cmbSchema->currentText());
  edNumTabs->setText(count);
  btnOk->setEnabled(count != QLatin1String("0"));
}

// includeForeign goes in and out, the other two only out. On cancel none of the three is changed.
void TdlgCurrSchema::Execute(QString& schema, QString& exclude, bool& includeForeign) {
  cbIncludeForeignSchemes->setChecked(includeForeign);
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  schema = cmbSchema->currentText();
  // ALTER SESSION takes no bind variable for the schema, so the name goes into the statement text
  // through QuoteIdentifier.
  framework::ExecSqlQuiet(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + framework::QuoteIdentifier(schema));
  exclude = edExclude->text();
  includeForeign = cbIncludeForeignSchemes->isChecked();
}

}  // namespace erdiagram
