// The Evaluate/Modify dialog.
#include "debugger/EvaluateModify.h"

#include "debugger/Debug.h"
#include "framework/core/Application.h"
#include "framework/main/UtilsOracle.h"
#include "platform/ModalSeam.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace debugger {

namespace {

// The format values are read in ('YYYY_Mon_DD_HH24:MI:SS'), with English month abbreviations.
const QString kValueDateFormat = QStringLiteral("YYYY_Mon_DD_HH24:MI:SS");

// Recognises the form in which prcGetValue returns dates, such as 2024_Mar_05_14:30:00, with the
// month in any case. Only the shape is tested: 2024_Feb_31_10:00:00 matches too, and to_date on
// the server decides whether the day exists.
bool IsValueDate(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral("^\\d{4}_(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)_\\d{2}_\\d{2}:\\d{2}:\\d{2}$"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern.match(text).hasMatch();
}

// Read-only alone does not change the field's background, so it takes the window colour to show
// that it cannot be edited.
QLineEdit* ReadOnlyEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  QPalette grey = edit->palette();
  grey.setColor(QPalette::Base, grey.color(QPalette::Window));
  edit->setPalette(grey);
  return edit;
}

}  // namespace

// Turns the typed text into a complete PL/SQL statement, testing for null, then for a date, and
// treating the rest as a string. Numbers are quoted as well, so 42 for x gives x := '42'; and
// PL/SQL converts it to the variable's type.
QString BuildAssignment(const QString& variable, const QString& newValue) {
  // Oracle treats an empty string as null, so both spellings end here, and the word NULL in any
  // case cannot be assigned as text.
  if (newValue.isEmpty() || newValue.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
    return variable + QStringLiteral(" := NULL;");
  if (IsValueDate(newValue))
    return variable + QStringLiteral(" := to_date(") + framework::QuotedLiteral(newValue) + QStringLiteral(", ") +
           framework::QuotedLiteral(kValueDateFormat) + QStringLiteral(");");
  return variable + QStringLiteral(" := ") + framework::QuotedLiteral(newValue) + QLatin1Char(';');
}

TdlgEvaluateModify::TdlgEvaluateModify(TdmDebug& debug, QWidget* parent) : TdlgAnyModal(parent), m_debug(debug) {
  setObjectName(QStringLiteral("dlgEvaluateModify"));
  setWindowTitle(QStringLiteral("Evaluate/Modify"));
  auto* form = new QFormLayout(ClientArea());
  edProgramOwner = ReadOnlyEdit(ClientArea());
  edProgramOwner->setObjectName(QStringLiteral("edProgramOwner"));
  form->addRow(QStringLiteral("Program Owner"), edProgramOwner);
  edProgramName = ReadOnlyEdit(ClientArea());
  edProgramName->setObjectName(QStringLiteral("edProgramName"));
  form->addRow(QStringLiteral("Program Name"), edProgramName);
  cmbVariableName = new QComboBox(ClientArea());
  cmbVariableName->setObjectName(QStringLiteral("cmbVariableName"));
  cmbVariableName->setEditable(true);
  // Typed names are not added by the combo box itself; edEvaluateClick adds them once they have
  // been read successfully.
  cmbVariableName->setInsertPolicy(QComboBox::NoInsert);
  cmbVariableName->setMinimumWidth(260);
  form->addRow(QStringLiteral("Variable"), cmbVariableName);
  memOldValue = new QPlainTextEdit(ClientArea());
  memOldValue->setObjectName(QStringLiteral("memOldValue"));
  memOldValue->setReadOnly(true);
  memOldValue->setFixedHeight(90);
  form->addRow(QStringLiteral("Value"), memOldValue);
  MemNewValue = new QPlainTextEdit(ClientArea());
  MemNewValue->setObjectName(QStringLiteral("MemNewValue"));
  MemNewValue->setFixedHeight(90);
  form->addRow(QStringLiteral("New Value"), MemNewValue);
  auto* buttons = new QHBoxLayout;
  edEvaluate = new QPushButton(QStringLiteral("Evaluate"), ClientArea());
  edEvaluate->setObjectName(QStringLiteral("edEvaluate"));
  edModify = new QPushButton(QStringLiteral("Modify"), ClientArea());
  edModify->setObjectName(QStringLiteral("edModify"));
  buttons->addStretch(1);
  buttons->addWidget(edEvaluate);
  buttons->addWidget(edModify);
  form->addRow(buttons);
  // Modify takes effect at once, so there is nothing left to accept or cancel when the dialog
  // closes.
  btnOk->setText(QStringLiteral("Close"));
  btnCancel->hide();
  // GetValue and SetValue raise on an error code, and an exception must not escape from a Qt slot,
  // so both handlers run inside RunGuarded.
  connect(edEvaluate, &QPushButton::clicked, this, [this] { framework::RunGuarded([this] { edEvaluateClick(); }); });
  connect(edModify, &QPushButton::clicked, this, [this] { framework::RunGuarded([this] { edModifyClick(); }); });
  FormCreate();
}

void TdlgEvaluateModify::Execute(const QString& owner, const QString& programName, const QString& variableName,
                                 int frame) {
  edProgramOwner->setText(owner);
  edProgramName->setText(programName);
  cmbVariableName->setEditText(variableName);
  m_frame = frame;
  memOldValue->clear();
  MemNewValue->clear();
  // The first read happens before the dialog is shown and outside RunGuarded, so a failing
  // variable raises to the caller and the dialog does not open.
  edEvaluateClick();
  platform::ModalSeam::Exec(*this);
}

void TdlgEvaluateModify::edEvaluateClick() {
  const QString name = cmbVariableName->currentText().trimmed();
  if (!name.isEmpty()) {
    QString value;
    bool isNull = false;
    m_debug.GetValue(edProgramOwner->text(), edProgramName->text(), name, m_frame, value, isNull);
    memOldValue->setPlainText(isNull ? QStringLiteral("NULL") : value);
    // A null leaves the new value empty, which BuildAssignment turns back into NULL, so pressing
    // Modify without typing keeps the variable null.
    MemNewValue->setPlainText(isNull ? QString() : value);
    // Reached only when GetValue has not raised, so the list holds names that could be read. The
    // comparison covers the whole name and its case.
    if (cmbVariableName->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
      cmbVariableName->insertItem(0, name);
      cmbVariableName->setEditText(name);
    }
  }
  // During the first read from Execute the dialog is still hidden; FormShow sets the focus then.
  if (isVisible()) FocusNewValue();
}

// Writes to the frame given to Execute. The old value is not read again, so it shows the earlier
// content until Evaluate is pressed.
void TdlgEvaluateModify::edModifyClick() {
  const QString name = cmbVariableName->currentText().trimmed();
  if (!name.isEmpty())
    m_debug.SetValue(edProgramOwner->text(), edProgramName->text(), m_frame,
                     BuildAssignment(name, MemNewValue->toPlainText()));
  FocusNewValue();
}

void TdlgEvaluateModify::FormShow() {
  TdlgAnyModal::FormShow();
  FocusNewValue();
}

void TdlgEvaluateModify::FocusNewValue() {
  // Selecting all the text lets the next keystroke replace the old value.
  MemNewValue->setFocus();
  MemNewValue->selectAll();
}

}  // namespace debugger
