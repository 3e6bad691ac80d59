/*
 * Picks a source file and a target on two wizard pages and then posts the file's rows into a data
 * set one by one. The file is read through ReadTable twice: when the second page opens, to offer
 * its column names, and again in Import for the rows. Mappings, a list of field=source column
 * texts, links the steps: the grid and specifications fill it, FillMappings preselects from it and
 * PostRow follows it. DataSet has to be set before rows are posted, either by the caller or during
 * OnCreateStructure.
 */
#include "framework/transfer/ImportWizard.h"

#include "dataaccess/DataSet.h"
#include "dataaccess/Field.h"
#include "framework/core/Application.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWizardPage>

namespace framework {

TImportWizard::TImportWizard(QWidget* parent) : QWizard(parent) {
  setObjectName(QStringLiteral("SMIWizardDlg"));
  setWindowTitle(QStringLiteral("Data Import Wizard"));
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::HaveCustomButton1);
  setButtonText(QWizard::CustomButton1, QStringLiteral("Specifications ..."));
  connect(this, &QWizard::customButtonClicked, this, [this] {
    if (OnGetSpecifications) RunGuarded(OnGetSpecifications);
  });

  auto* source = new QWizardPage(this);
  source->setTitle(QStringLiteral("Source file and format"));
  auto* sourceColumn = new QVBoxLayout(source);
  auto* fileRow = new QHBoxLayout;
  edFileName = new QLineEdit(source);
  edFileName->setObjectName(QStringLiteral("edFileName"));
  auto* browse = new QPushButton(QStringLiteral("..."), source);
  browse->setFixedWidth(30);
  connect(browse, &QPushButton::clicked, this, [this] { BrowseFile(); });
  fileRow->addWidget(new QLabel(QStringLiteral("File name"), source));
  fileRow->addWidget(edFileName, 1);
  fileRow->addWidget(browse);
  sourceColumn->addLayout(fileRow);
  rgFormat = new QButtonGroup(source);
  for (TExchangeFormat format : ExchangeFormats()) {
    auto* button = new QRadioButton(FormatCaption(format), source);
    // As in the export wizard, the id is the enum value, which Format casts back.
    rgFormat->addButton(button, int(format));
    sourceColumn->addWidget(button);
  }
  rgFormat->button(int(TExchangeFormat::Csv))->setChecked(true);
  // Each change of the name picks the format anew, so a format chosen by hand holds only until the
  // name is next edited. The connection is made after the buttons exist, because SetFormat uses
  // them unchecked.
  connect(edFileName, &QLineEdit::textChanged, this, [this](const QString& name) { SetFormat(FormatOfFile(name)); });
  auto* options = new QFormLayout;
  cbHeader = new QCheckBox(QStringLiteral("Field names in the first row"), source);
  cbHeader->setChecked(true);
  edDelimiter = new QLineEdit(QStringLiteral(";"), source);
  edDelimiter->setMaxLength(1);
  edDelimiter->setFixedWidth(40);
  options->addRow(cbHeader);
  options->addRow(QStringLiteral("CSV delimiter"), edDelimiter);
  sourceColumn->addLayout(options);
  addPage(source);

  auto* target = new QWizardPage(this);
  target->setTitle(QStringLiteral("Target"));
  auto* targetColumn = new QVBoxLayout(target);
  rbIntoDataSet = new QRadioButton(QStringLiteral("Into the fields of the result set"), target);
  rbNewTable = new QRadioButton(QStringLiteral("Into a new table"), target);
  rbIntoDataSet->setChecked(true);
  targetColumn->addWidget(rbIntoDataSet);
  targetColumn->addWidget(rbNewTable);
  grdMappings = new QTableWidget(0, 2, target);
  grdMappings->setObjectName(QStringLiteral("grdMappings"));
  grdMappings->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Source column")});
  grdMappings->horizontalHeader()->setStretchLastSection(true);
  grdMappings->verticalHeader()->hide();
  targetColumn->addWidget(grdMappings, 1);
  // With a new table the grid is not read by Execute, so it is greyed out while that choice is on.
  connect(rbNewTable, &QRadioButton::toggled, grdMappings, &QWidget::setDisabled);
  addPage(target);
  // Pages are numbered from 0 in the order they are added, so 1 is the target page. A page put
  // before it would shift the number, here and in ApplySpecification. The mappings are filled on
  // entry because the file and its options are known only once the first page is done.
  connect(this, &QWizard::currentIdChanged, this, [this](int id) {
    if (id == 1) RunGuarded([this] { FillMappings(); });
  });
  resize(560, 440);
}

TImportWizard::~TImportWizard() = default;

TExchangeFormat TImportWizard::Format() const { return TExchangeFormat(std::max(0, rgFormat->checkedId())); }
void TImportWizard::SetFormat(TExchangeFormat format) { rgFormat->button(int(format))->setChecked(true); }
QString TImportWizard::SourceFileName() const { return edFileName->text().trimmed(); }
void TImportWizard::SetSourceFileName(const QString& fileName) { edFileName->setText(fileName); }
bool TImportWizard::NewTable() const { return rbNewTable->isChecked(); }
// The two buttons exclude each other, so the wanted one is checked in either case; unchecking the
// other would not select it.
void TImportWizard::SetNewTable(bool on) { (on ? rbNewTable : rbIntoDataSet)->setChecked(true); }

// Read afresh at each call, so the preview of names and the import itself use the settings in
// force at that moment. An empty delimiter field means a semicolon.
TReadOptions TImportWizard::ReadOptions() const {
  TReadOptions options;
  options.header = cbHeader->isChecked();
  options.delimiter = edDelimiter->text().isEmpty() ? QLatin1Char(';') : edDelimiter->text().at(0);
  return options;
}

TSpecification TImportWizard::TakeSpecification() const {
  TSpecification spec;
  spec.kind = QStringLiteral("import");
  spec.values.insert(QStringLiteral("format"), FormatKey(Format()));
  spec.values.insert(QStringLiteral("file"), SourceFileName());
  spec.values.insert(QStringLiteral("header"), cbHeader->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  spec.values.insert(QStringLiteral("delimiter"), edDelimiter->text());
  spec.values.insert(QStringLiteral("newTable"), NewTable() ? QStringLiteral("1") : QStringLiteral("0"));
  spec.columns = MappingsFromGrid();
  return spec;
}

// The file name goes in before the format: setting it triggers the guess from the name, which
// would otherwise overwrite the format stored in the specification.
void TImportWizard::ApplySpecification(const TSpecification& spec) {
  if (spec.values.contains(QStringLiteral("file"))) edFileName->setText(spec.values.value(QStringLiteral("file")));
  SetFormat(FormatOfKey(spec.values.value(QStringLiteral("format"))));
  cbHeader->setChecked(spec.values.value(QStringLiteral("header"), QStringLiteral("1")) == QLatin1String("1"));
  edDelimiter->setText(spec.values.value(QStringLiteral("delimiter"), QStringLiteral(";")));
  SetNewTable(spec.values.value(QStringLiteral("newTable")) == QLatin1String("1"));
  Mappings = spec.columns;
  // The stored mappings show at once only if the target page is open. Otherwise FillMappings picks
  // them up from Mappings when that page is entered.
  if (currentId() == 1) FillMappings();
}

void TImportWizard::BrowseFile() {
  QFileDialog dialog(this, QStringLiteral("Import from file"), QFileInfo(SourceFileName()).absolutePath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("Data files (*.csv *.txt *.html *.htm *.xml *.xlsx);;All Files (*)"));
  if (platform::ModalSeam::Exec(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edFileName->setText(dialog.selectedFiles().constFirst());
}

// One row per field of the data set, each with the source column of the same name chosen (or
// the one the last mappings named).
void TImportWizard::FillMappings() {
  grdMappings->setRowCount(0);
  // A new table can be chosen only when a caller supplied the callback that makes one; Import
  // checks the same thing again.
  rbNewTable->setEnabled(bool(OnCreateStructure));
  if (!DataSet) return;
  const TReadTable source = ReadTable(Format(), SourceFileName(), ReadOptions());
  QMap<QString, QString> remembered;
  // Cut at the first equals sign, so NAME=a=b maps the field NAME to the source column a=b.
  for (const QString& mapping : Mappings)
    remembered.insert(mapping.section(QLatin1Char('='), 0, 0), mapping.section(QLatin1Char('='), 1));
  for (int i = 0; i < DataSet->fieldCount(); ++i) {
    const dataaccess::Field& field = DataSet->field(i);
    // Row ids and read-only fields are not offered, as an import cannot assign them.
    if (field.def().isRowId || field.readOnly) continue;
    const int row = grdMappings->rowCount();
    grdMappings->insertRow(row);
    grdMappings->setItem(row, 0, new QTableWidgetItem(field.fieldName()));
    grdMappings->item(row, 0)->setFlags(Qt::ItemIsEnabled);
    auto* box = new QComboBox(grdMappings);
    // The blank first entry stands for a field that is not imported. It moves every source name
    // down by one, which explains the s + 1 below.
    box->addItem(QString());
    box->addItems(source.names);
    const QString wanted = remembered.value(field.fieldName());
    // A remembered column wins if the file has it; findText gives -1 if not, and the search by
    // name follows. That search compares the name after TransliterateName with the field name in
    // capitals. With source names ID, NAME and the field name, a result of NAME matches at s = 1
    // and selects entry 2.
    int match = wanted.isEmpty() ? -1 : box->findText(wanted);
    for (int s = 0; match < 0 && s < source.names.size(); ++s)
      if (TransliterateName(source.names[s]) == field.fieldName().toUpper()) match = s + 1;
    // Without a match -1 becomes 0, the blank entry, so the field is left out unless the user
    // picks a column.
    box->setCurrentIndex(std::max(0, match));
    grdMappings->setCellWidget(row, 1, box);
  }
}

// The reverse of FillMappings: a field whose box is on the blank entry gives no text and so is not
// imported.
QStringList TImportWizard::MappingsFromGrid() const {
  QStringList mappings;
  for (int row = 0; row < grdMappings->rowCount(); ++row) {
    const auto* box = qobject_cast<QComboBox*>(grdMappings->cellWidget(row, 1));
    if (box && !box->currentText().isEmpty())
      mappings << grdMappings->item(row, 0)->text() + QLatin1Char('=') + box->currentText();
  }
  return mappings;
}

bool TImportWizard::validateCurrentPage() {
  // The next page opens by reading this file, so a missing file or a folder stops the user here.
  if (currentId() == startId() && !QFileInfo(SourceFileName()).isFile()) return false;
  return QWizard::validateCurrentPage();
}

int TImportWizard::Execute() {
  if (OnBeforeExecute) OnBeforeExecute();
  // Runs OnAfterExecute on success, cancel and exceptions alike, but not if OnBeforeExecute itself
  // threw. As it is called from a destructor, the callback must not throw.
  struct TAfter {
    TImportWizard* wizard;
    ~TAfter() {
      if (wizard->OnAfterExecute) wizard->OnAfterExecute();
    }
  } after{this};
  restart();
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) return -1;
  // For a new table the grid is not taken over, so Mappings stays as it is for OnCreateStructure,
  // which gets this wizard and can set it.
  if (!NewTable()) Mappings = MappingsFromGrid();
  return Import();
}

// Shows no page itself and works from the widgets' settings and Mappings. Returns the number of
// rows posted, so 10 rows with 2 refused give 8. Trouble with the file or the data set as a whole
// throws, while a single refused row does not end the import.
int TImportWizard::Import() {
  const TReadTable source = ReadTable(Format(), SourceFileName(), ReadOptions());
  if (NewTable()) {
    if (!OnCreateStructure) throw platform::EErrorMessage(QStringLiteral("A new table cannot be made here."));
    // Runs before the check of DataSet, so that a data set assigned by the callback is the one
    // that gets the rows.
    OnCreateStructure(*this, source);
  }
  if (!DataSet) throw platform::EErrorMessage(QStringLiteral("There is no data set to import into."));
  // One message instead of one refused row after the other.
  if (!DataSet->canModify())
    throw platform::EErrorMessage(
        QStringLiteral("The result set is read-only. Please request a live result set first "
                       "(\"Apply & request live result set\"), then import into it."));
  int posted = 0;
  for (const QStringList& row : source.rows) {
    if (OnBeforeRecord) OnBeforeRecord();
    // Each row has its own try, so one that fails costs only itself and the loop goes on with the
    // next.
    try {
      PostRow(source.names, row);
      ++posted;
    } catch (const platform::EAbort&) {
      // An abort ends the whole import and must be caught ahead of the general handler, which
      // would treat it as one more refused row. Rows posted before it are not taken back here.
      throw;
    } catch (const std::exception& e) {
      // A failure after append leaves the new record open; it is dropped so that the next row
      // starts cleanly. The state is checked because the failure may have come before a record was
      // opened.
      if (DataSet->state() == dataaccess::DataSetState::Insert) DataSet->cancel();
      if (OnError) OnError(QString::fromUtf8(e.what()));
    }
  }
  return posted;
}

// Adds one record by walking the mappings, not the file's columns, so source columns nobody mapped
// are ignored. Errors are left to Import, which cancels the open record.
void TImportWizard::PostRow(const QStringList& names, const QStringList& row) {
  DataSet->append();
  for (const QString& mapping : Mappings) {
    const int source = int(names.indexOf(mapping.section(QLatin1Char('='), 1)));
    // A mapping from an older specification may name a column this file lacks. The field is then
    // not assigned and keeps whatever the new record started with.
    if (source < 0) continue;
    dataaccess::Field& field = DataSet->fieldByName(mapping.section(QLatin1Char('='), 0, 0));
    // value() gives an empty string for a position beyond the row, so a short row cannot cause an
    // access out of range.
    const QString text = row.value(source);
    // Only date fields are tried as exchange dates. If the text does not parse, the date is
    // invalid and the text goes to setAsString, as for the other kinds of field.
    const QDateTime date = field.kind() == dataaccess::FieldKind::DateTime ? ParseExchangeDate(text) : QDateTime();
    if (date.isValid()) field.setValue(date);
    else field.setAsString(text);
  }
  DataSet->post();
}

}  // namespace framework
