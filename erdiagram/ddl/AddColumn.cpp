/*
 * Asks for one new column and adds it to an existing Oracle table. Execute resets the controls,
 * runs the dialog modally and returns the column's name, which btnOkClick stores once the ALTER
 * has gone through. The data type drives the rest of the form: ApplyDataTypeRules shows or hides
 * the length and scale boxes, and their lists are built from the current type and length when they
 * drop down. A box hidden by these rules counts as blank when the definition is collected for the
 * SQL builder.
 */
#include "erdiagram/ddl/AddColumn.h"

#include "erdiagram/ddl/CreateTable.h"
#include "erdiagram/ddl/DdlWidgets.h"
#include "erdiagram/ddl/SqlGen.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace erdiagram {

namespace {

// The match is exact and case-sensitive: VARCHAR2 takes a length, varchar2 would not, and neither
// does DATE.
bool IsTextType(const QString& type) {
  static const QStringList kTypes = {"CHAR", "NCHAR", "CHARACTER", "RAW", "VARCHAR2", "NVARCHAR2", "VARCHAR"};
  return kTypes.contains(type);
}

// Both ends are included, so 0 to 2 gives 0, 1, 2; when from is greater than to, the list is
// empty.
QStringList Numbers(int from, int to) {
  QStringList items;
  for (int i = from; i <= to; ++i) items.append(QString::number(i));
  return items;
}

}  // namespace

TdlgAddColumn::TdlgAddColumn(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgAddColumn"));
  setWindowTitle(QStringLiteral("Add Column"));
  btnOk->setText(QStringLiteral("Yes"));
  btnCancel->setText(QStringLiteral("No"));
  auto* layout = new QVBoxLayout(ClientArea());
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  edTableName = new QLineEdit(ClientArea());
  edTableName->setObjectName(QStringLiteral("edTableName"));
  edTableName->setReadOnly(true);
  edColumnName = MakeUpperCaseEdit(ClientArea(), "edColumnName");
  cbUpperCase = MakeCheckBox(ClientArea(), "cbUpperCase", QStringLiteral("Force upper case"));
  cbUpperCase->setChecked(true);
  cmbDataType = MakeList(ClientArea(), "cmbDataType", {});
  cmbDataType->setMaxVisibleItems(12);
  cmbLength = new TDropDownList(ClientArea(), "cmbLength");
  cmbScale = new TDropDownList(ClientArea(), "cmbScale");
  lblLength = new QLabel(QStringLiteral("Length"), ClientArea());
  lblScale = new QLabel(QStringLiteral("Scale"), ClientArea());
  lblDataDefault = new QLabel(QStringLiteral(" Default value"), ClientArea());
  MemoDataDefault = new QPlainTextEdit(ClientArea());
  MemoDataDefault->setObjectName(QStringLiteral("MemoDataDefault"));
  MemoDataDefault->setTabChangesFocus(true);
  MemoDataDefault->setMaximumHeight(60);
  cbVirtual = MakeCheckBox(ClientArea(), "cbVirtual", QStringLiteral("Virtual Column (Oracle 11g or later)"));
  cbNullable = MakeCheckBox(ClientArea(), "cbNullable", QStringLiteral("Nullable"));
  grid->addWidget(new QLabel(QStringLiteral("Table name"), ClientArea()), 0, 0);
  grid->addWidget(edTableName, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Column name"), ClientArea()), 1, 0);
  grid->addWidget(edColumnName, 1, 1, 1, 2);
  grid->addWidget(cbUpperCase, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Data type"), ClientArea()), 2, 0);
  grid->addWidget(cmbDataType, 2, 1);
  grid->addWidget(lblLength, 2, 2);
  grid->addWidget(cmbLength, 2, 3);
  grid->addWidget(lblScale, 3, 2);
  grid->addWidget(cmbScale, 3, 3);
  grid->addWidget(lblDataDefault, 4, 0, Qt::AlignTop);
  grid->addWidget(MemoDataDefault, 4, 1, 1, 3);
  grid->addWidget(cbVirtual, 5, 1, 1, 2);
  grid->addWidget(cbNullable, 5, 3);
  grid->setColumnStretch(1, 1);

  auto* check = new QGroupBox(QStringLiteral("Check Constraint"), ClientArea());
  auto* checkGrid = new QGridLayout(check);
  edCheckConstraint = new QLineEdit(check);
  edCheckConstraint->setObjectName(QStringLiteral("edCheckConstraint"));
  edConstraintName = MakeUpperCaseEdit(check, "edConstraintName");
  lblNameTooLong = new QLabel(QStringLiteral("Name is too long!"), check);
  lblNameTooLong->setStyleSheet(QStringLiteral("color: red"));
  lblNameTooLong->hide();
  QPushButton* suggest = MakeButton(check, "btnSuggestName", QStringLiteral("<< Suggest Name"));
  checkGrid->addWidget(new QLabel(QStringLiteral("Check condition"), check), 0, 0);
  checkGrid->addWidget(edCheckConstraint, 0, 1, 1, 2);
  checkGrid->addWidget(new QLabel(QStringLiteral("Constraint name"), check), 1, 0);
  checkGrid->addWidget(edConstraintName, 1, 1);
  checkGrid->addWidget(suggest, 1, 2);
  checkGrid->addWidget(lblNameTooLong, 2, 1);
  layout->addWidget(check);

  auto* bottom = new QGridLayout;
  MemoComments = new QPlainTextEdit(ClientArea());
  MemoComments->setObjectName(QStringLiteral("MemoComments"));
  MemoComments->setTabChangesFocus(true);
  MemoComments->setMaximumHeight(60);
  lblNlsLengthSemantics = new QLabel(QStringLiteral("NLS length semantics"), ClientArea());
  edNlsLengthSemantics = new QLineEdit(ClientArea());
  edNlsLengthSemantics->setObjectName(QStringLiteral("edNlsLengthSemantics"));
  edNlsLengthSemantics->setReadOnly(true);
  bottom->addWidget(new QLabel(QStringLiteral("Comment"), ClientArea()), 0, 0, Qt::AlignTop);
  bottom->addWidget(MemoComments, 0, 1, 1, 3);
  bottom->addWidget(lblNlsLengthSemantics, 1, 2);
  bottom->addWidget(edNlsLengthSemantics, 1, 3);
  bottom->setColumnStretch(1, 1);
  layout->addLayout(bottom);

  // The entries are built when the list opens, because they depend on the type, and for the scale
  // also on the length, chosen at that moment.
  cmbLength->OnDropDown = [this] { SetListItems(cmbLength, LengthItems()); };
  cmbScale->OnDropDown = [this] { SetListItems(cmbScale, ScaleItems()); };
  connect(cbUpperCase, &QCheckBox::toggled, this, [this](bool on) { SetUpperCase(edColumnName, on); });
  connect(cmbDataType, &QComboBox::currentIndexChanged, this, [this] { ApplyDataTypeRules(); });
  // The same memo holds either a default value or the virtual column's expression, so only its
  // caption changes.
  connect(cbVirtual, &QCheckBox::toggled, this, [this](bool on) {
    lblDataDefault->setText(on ? QStringLiteral(" Generated always as") : QStringLiteral(" Default value"));
  });
  // The label only informs: 30 characters keep it hidden, 31 show it.
  connect(edConstraintName, &QLineEdit::textChanged, this,
          [this](const QString& text) { lblNameTooLong->setVisible(text.size() > 30); });
  connect(suggest, &QPushButton::clicked, this, [this] { btnSuggestNameClick(); });
  FormCreate();
}

QString TdlgAddColumn::Execute(const QString& owner, const QString& table) {
  m_owner = owner;
  m_columnName.clear();
  edTableName->setText(table);
  edColumnName->clear();
  cmbDataType->setCurrentIndex(-1);
  cmbLength->hide();
  lblLength->hide();
  cmbScale->show();
  lblScale->show();
  cbNullable->setChecked(true);
  cbVirtual->setChecked(false);
  // Virtual columns need Oracle 11g, so on an older server the box stays unticked and cannot be
  // changed.
  cbVirtual->setEnabled(framework::IsOracle11OrLater(framework::MainForm().ServerVersion()));
  MemoDataDefault->clear();
  MemoComments->clear();
  edCheckConstraint->clear();
  edConstraintName->clear();
  // Abort leaves by an exception, so a caller gets a name only after an accepted dialog.
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  return m_columnName;
}

void TdlgAddColumn::FormShow() {
  TdlgAnyModal::FormShow();
  // Refilling replaces the entries and may lose the selection, so the type is remembered first and
  // picked again by name.
  const QString type = cmbDataType->currentText();
  SetListItems(cmbDataType, FillDataTypeList().Names);
  SelectListItem(cmbDataType, type);
  edColumnName->setFocus();
  edColumnName->selectAll();
  const QString semantics = framework::GetNlsLengthSemantics();
  edNlsLengthSemantics->setText(semantics);
  edNlsLengthSemantics->setVisible(!semantics.isEmpty());
  lblNlsLengthSemantics->setVisible(!semantics.isEmpty());
  ApplyDataTypeRules();
}

// Works from the type's name alone and may be run again at any time. VARCHAR2 shows the length
// only, NUMBER shows both boxes, DATE shows neither.
void TdlgAddColumn::ApplyDataTypeRules() {
  const QString type = cmbDataType->currentText();
  const bool length = IsTextType(type) || type == QLatin1String("NUMBER");
  const bool scale = type == QLatin1String("NUMBER");
  // A box about to be hidden is emptied, so that a length typed for VARCHAR2 does not come back
  // when the type is changed to DATE and then to NUMBER.
  if (!length) cmbLength->setEditText(QString());
  if (!scale) cmbScale->setEditText(QString());
  cmbLength->setVisible(length);
  lblLength->setVisible(length);
  cmbScale->setVisible(scale);
  lblScale->setVisible(scale);
}

// The leading blank for NUMBER lets the user leave the length out; text types start at 1 instead.
// Other types get an empty list, and their box is hidden anyway.
QStringList TdlgAddColumn::LengthItems() const {
  const QString type = cmbDataType->currentText();
  if (IsTextType(type)) return Numbers(1, 4000);
  if (type == QLatin1String("NUMBER")) return QStringList{QString()} + Numbers(1, 32);
  return {};
}

// The scale goes up to the chosen length: 5 offers a blank and 0 to 5. A blank or unreadable
// length fails toInt and leaves a blank and 0.
QStringList TdlgAddColumn::ScaleItems() const {
  bool number = false;
  const int length = cmbLength->currentText().trimmed().toInt(&number);
  return QStringList{QString()} + Numbers(0, number ? length : 0);
}

// Table EMP and column BONUS give EMP_BONUS_CHK. Nothing is shortened; setText emits textChanged,
// so a long result brings up the length label at once.
void TdlgAddColumn::btnSuggestNameClick() {
  edConstraintName->setText(edTableName->text() + QLatin1Char('_') + edColumnName->text().trimmed() +
                            QStringLiteral("_CHK"));
}

void TdlgAddColumn::btnOkClick() {
  edColumnName->setText(edColumnName->text().trimmed());
  TAddColumnDef column;
  column.Owner = m_owner;
  column.Table = edTableName->text();
  column.Column = edColumnName->text();
  column.DataType = cmbDataType->currentText();
  // isHidden tells whether the box itself was hidden by the type rules; isVisible would also be
  // false while the dialog is not on screen.
  column.Length = cmbLength->isHidden() ? QString() : cmbLength->currentText();
  column.Scale = cmbScale->isHidden() ? QString() : cmbScale->currentText();
  column.Default = MemoDataDefault->toPlainText();
  column.Virtual = cbVirtual->isChecked();
  column.Nullable = cbNullable->isChecked();
  column.CheckCondition = edCheckConstraint->text();
  column.CheckName = edConstraintName->text();
  const TDdlContext context = MainDdlContext();
  framework::ExecSql(BuildAddColumnSql(context, column));
  // Reached only when the ALTER did not throw; otherwise the name stays unset and the base class's
  // OK is not run.
  m_columnName = column.Column;
  // A comment is stored only when there is one: on another schema's table COMMENT needs more
  // rights than ALTER.
  const QString comment = MemoComments->toPlainText();
  QStringList comments;
  if (!comment.isEmpty())
    comments.append(BuildColumnCommentSql(context, m_owner, column.Table, column.Column, comment));
  // Oracle commits DDL by itself, so the column stays even if the comment fails; the text passed
  // along says that it was added.
  RunFollowingComments(comments, QStringLiteral("The column ") + column.Column + QStringLiteral(" was added to ") +
                                     m_owner + QLatin1Char('.') + column.Table);
  TdlgAnyModal::btnOkClick();
}

}  // namespace erdiagram
