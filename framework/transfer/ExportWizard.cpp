/*
 * Collects the settings of an export on two wizard pages and then hands a table to WriteTable. The
 * widgets are the only store of these settings: the getters read them afresh, and specifications
 * are taken from and applied to them. A caller offers columns with SetColumns and then runs
 * Execute, which shows the wizard and carries the choices over to the table's own columns by field
 * name. validateCurrentPage holds the user on a page until its input will do, and TargetFile is
 * resolved just before writing.
 */
#include "framework/transfer/ExportWizard.h"

#include "framework/core/Application.h"
#include "framework/core/GenUtils.h"
#include "framework/core/PrivateTemp.h"
#include "platform/ModalSeam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWizardPage>

namespace framework {

namespace {

// The item's text is the caption, which the user may edit, so the field name is kept under this
// role. Columns, ApplySpecification and Execute identify a column by that name.
constexpr int kFieldNameRole = Qt::UserRole;

}  // namespace

TExportWizard::TExportWizard(QWidget* parent) : QWizard(parent) {
  setObjectName(QStringLiteral("SMEWizardDlg"));
  setWindowTitle(QStringLiteral("Data Export Wizard"));
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::HaveCustomButton1);
  setButtonText(QWizard::CustomButton1, QStringLiteral("Specifications ..."));
  connect(this, &QWizard::customButtonClicked, this, [this] {
    if (OnGetSpecifications) RunGuarded(OnGetSpecifications);
  });

  auto* target = new QWizardPage(this);
  target->setTitle(QStringLiteral("Format and file"));
  auto* targetColumn = new QVBoxLayout(target);
  rgFormat = new QButtonGroup(target);
  for (TExchangeFormat format : ExchangeFormats()) {
    auto* button = new QRadioButton(FormatCaption(format), target);
    // The button's id is the enum value itself, so Format can cast checkedId back without a lookup
    // table.
    rgFormat->addButton(button, int(format));
    targetColumn->addWidget(button);
  }
  // The result of button() is used unchecked, here and in SetFormat, so a format needs a button
  // from the loop above before it can be chosen.
  rgFormat->button(int(TExchangeFormat::Xlsx))->setChecked(true);
  auto* fileRow = new QHBoxLayout;
  edFileName = new QLineEdit(target);
  edFileName->setObjectName(QStringLiteral("edFileName"));
  auto* browse = new QPushButton(QStringLiteral("..."), target);
  browse->setFixedWidth(30);
  connect(browse, &QPushButton::clicked, this, [this] { BrowseFile(); });
  fileRow->addWidget(new QLabel(QStringLiteral("File name"), target));
  fileRow->addWidget(edFileName, 1);
  fileRow->addWidget(browse);
  targetColumn->addLayout(fileRow);
  addPage(target);

  auto* columnsPage = new QWizardPage(this);
  columnsPage->setTitle(QStringLiteral("Columns and options"));
  auto* columnsLayout = new QVBoxLayout(columnsPage);
  lbColumns = new QListWidget(columnsPage);
  lbColumns->setObjectName(QStringLiteral("lbColumns"));
  columnsLayout->addWidget(new QLabel(QStringLiteral("Columns to export (the caption can be edited)"), columnsPage));
  columnsLayout->addWidget(lbColumns, 1);
  auto* options = new QFormLayout;
  cbHeader = new QCheckBox(QStringLiteral("Column captions in the first row"), columnsPage);
  cbHeader->setChecked(true);
  edDelimiter = new QLineEdit(QStringLiteral(";"), columnsPage);
  // One character at most, which is why Options can take the first one as the whole delimiter.
  edDelimiter->setMaxLength(1);
  edDelimiter->setFixedWidth(40);
  options->addRow(cbHeader);
  options->addRow(QStringLiteral("CSV delimiter"), edDelimiter);
  columnsLayout->addLayout(options);
  addPage(columnsPage);
  resize(560, 440);
}

TExportWizard::~TExportWizard() = default;

// The check marks follow column.selected, so a caller can offer a column unticked. Names should be
// unique, because later steps match by name and not by position.
void TExportWizard::SetColumns(const QList<TExchangeColumn>& columns) {
  lbColumns->clear();
  for (const TExchangeColumn& column : columns) {
    auto* item = new QListWidgetItem(column.title, lbColumns);
    item->setData(kFieldNameRole, column.name);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setCheckState(column.selected ? Qt::Checked : Qt::Unchecked);
  }
}

// Fills in just the name, caption and check mark; type, width and alignment keep their defaults.
// The result is therefore no replacement for a table's columns, and Execute merges it into them.
QList<TExchangeColumn> TExportWizard::Columns() const {
  QList<TExchangeColumn> columns;
  for (int i = 0; i < lbColumns->count(); ++i) {
    const QListWidgetItem* item = lbColumns->item(i);
    TExchangeColumn column;
    column.name = item->data(kFieldNameRole).toString();
    column.title = item->text();
    column.selected = item->checkState() == Qt::Checked;
    columns << column;
  }
  return columns;
}

// checkedId is -1 when no button is checked; the lower bound turns that into the format with value
// 0 instead of an invalid one.
TExchangeFormat TExportWizard::Format() const { return TExchangeFormat(std::max(0, rgFormat->checkedId())); }

void TExportWizard::SetFormat(TExchangeFormat format) { rgFormat->button(int(format))->setChecked(true); }

// Whatever follows the last dot counts as an extension: report gets the format's extension, while
// sales.v2 is kept as typed. An empty name stays empty, which validateCurrentPage relies on to
// stop the user on the first page.
QString TExportWizard::FileName() const {
  const QString name = edFileName->text().trimmed();
  if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
  return name + QLatin1Char('.') + FormatExtension(Format());
}

void TExportWizard::SetFileName(const QString& fileName) { edFileName->setText(fileName); }

TWriteOptions TExportWizard::Options() const {
  TWriteOptions options;
  options.header = cbHeader->isChecked();
  // An emptied field falls back to the semicolon, as at(0) needs at least one character.
  options.delimiter = edDelimiter->text().isEmpty() ? QLatin1Char(';') : edDelimiter->text().at(0);
  options.sheetName = KeyGenerator;
  // Drops the folder and the last extension only, so a.b.html gives the title a.b.
  options.title = QFileInfo(FileName()).completeBaseName();
  return options;
}

TSpecification TExportWizard::TakeSpecification() const {
  TSpecification spec;
  spec.kind = QStringLiteral("export");
  spec.values.insert(QStringLiteral("format"), FormatKey(Format()));
  // Saves the text as typed and not FileName(), so an extension added by the wizard is not frozen
  // into the specification and follows the format in force later.
  spec.values.insert(QStringLiteral("file"), edFileName->text());
  spec.values.insert(QStringLiteral("header"), cbHeader->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  spec.values.insert(QStringLiteral("delimiter"), edDelimiter->text());
  // Only ticked columns are stored, as name=caption, for example ID=Number. A column missing from
  // the list is what ApplySpecification takes as not chosen.
  for (const TExchangeColumn& column : Columns())
    if (column.selected) spec.columns << column.name + QLatin1Char('=') + column.title;
  return spec;
}

void TExportWizard::ApplySpecification(const TSpecification& spec) {
  SetFormat(FormatOfKey(spec.values.value(QStringLiteral("format"))));
  if (spec.values.contains(QStringLiteral("file"))) edFileName->setText(spec.values.value(QStringLiteral("file")));
  cbHeader->setChecked(spec.values.value(QStringLiteral("header"), QStringLiteral("1")) == QLatin1String("1"));
  edDelimiter->setText(spec.values.value(QStringLiteral("delimiter"), QStringLiteral(";")));
  // Columns named in the specification are chosen, with their captions; the others are not.
  QMap<QString, QString> chosen;
  // Cuts at the first equals sign only, so ID=a=b gives the name ID and the caption a=b. A field
  // name must not hold that sign itself.
  for (const QString& entry : spec.columns)
    chosen.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
  for (int i = 0; i < lbColumns->count(); ++i) {
    QListWidgetItem* item = lbColumns->item(i);
    const QString name = item->data(kFieldNameRole).toString();
    item->setCheckState(chosen.contains(name) ? Qt::Checked : Qt::Unchecked);
    // An entry without a caption still ticks its column but leaves the caption shown in the list.
    if (!chosen.value(name).isEmpty()) item->setText(chosen.value(name));
  }
}

void TExportWizard::BrowseFile() {
  QFileDialog dialog(this, QStringLiteral("Export to file"), QFileInfo(FileName()).absolutePath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("%1 (*.%2)").arg(FormatCaption(Format()), FormatExtension(Format())));
  dialog.selectFile(FileName());
  if (platform::ModalSeam::Exec(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edFileName->setText(dialog.selectedFiles().constFirst());
}

// Runs on Next and on Finish; returning false keeps the user on the page. The first page needs a
// file name. The second needs at least one ticked column and, if the file exists, a Yes to
// overwriting it.
bool TExportWizard::validateCurrentPage() {
  if (currentId() == startId() && FileName().isEmpty()) return false;
  if (currentId() != startId()) {
    bool any = false;
    for (const TExchangeColumn& column : Columns()) any = any || column.selected;
    if (!any) return false;
    if (QFileInfo::exists(FileName())) {
      QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"),
                      QStringLiteral("The file %1 exists. Overwrite it?").arg(FileName()),
                      QMessageBox::Yes | QMessageBox::No);
      if (platform::ModalSeam::Exec(box) != QMessageBox::Yes) return false;
    }
  }
  return QWizard::validateCurrentPage();
}

// Not a plain getter: for a new file in the private folder it creates the file. Execute therefore
// calls it only after the wizard was accepted, so cancelling leaves nothing behind. A later call
// finds the file there and just returns its path. Both folders are cleaned before comparing, so
// dots or doubled slashes in the typed path do not matter.
QString TExportWizard::TargetFile() const {
  const QFileInfo target(FileName());
  // A new file in the private folder is made there exclusively, readable by the user alone.
  if (!target.exists() && QDir::cleanPath(target.absolutePath()) == QDir::cleanPath(PrivateTempDir()))
    return CreatePrivateTempFile(target.fileName());
  return target.filePath();
}

int TExportWizard::Execute(TExchangeTable table) {
  if (OnBeforeExecute) OnBeforeExecute();
  // Calls OnAfterExecute on every way out: success, cancel or an exception from writing. It is
  // built after OnBeforeExecute, so if that throws, the closing callback is not run. The callback
  // runs inside a destructor and must not let an exception escape.
  struct TAfter {
    TExportWizard* wizard;
    ~TAfter() {
      if (wizard->OnAfterExecute) wizard->OnAfterExecute();
    }
  } after{this};
  // Goes back to the first page, since the same wizard may have been run before and would
  // otherwise open where it stopped.
  restart();
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) return -1;
  // The table's columns as chosen, in the table's order.
  const QList<TExchangeColumn> chosen = Columns();
  // The table is a copy, so the caller's columns do not change. Each column starts as not
  // selected, so one the wizard never offered is not written. Type, width and alignment stay the
  // table's own.
  for (TExchangeColumn& column : table.columns) {
    column.selected = false;
    for (const TExchangeColumn& c : chosen)
      if (c.name == column.name) column.selected = c.selected, column.title = c.title;
  }
  return WriteTable(Format(), TargetFile(), table, Options());
}

}  // namespace framework
