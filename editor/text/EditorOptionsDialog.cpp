/*
 * Lets the user edit a copy of the editor properties and previews them on a small SQL sample. The
 * constructor fills the controls from the properties it is given and connects their change signals
 * last. From then on a change runs UpdateSample, which asks Props() for the current state and
 * applies it to the sample. The caller reads the same Props() for the result, so preview and
 * result come from one place. The object passed in is never written to.
 */
#include "editor/text/EditorOptionsDialog.h"

#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace editor {

TColorButton::TColorButton(const QString& caption, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  m_button = new QPushButton(caption, this);
  row->addWidget(m_button);
  connect(m_button, &QPushButton::clicked, this, [this] { Pick(); });
}

// Emits ColorChanged even when the colour is the same as before. An invalid colour clears the
// style sheet and so removes the coloured left border.
void TColorButton::SetColor(const QColor& color) {
  m_color = color;
  m_button->setStyleSheet(
      color.isValid() ? QStringLiteral("QPushButton { border-left: 14px solid %1; }").arg(color.name()) : QString());
  emit ColorChanged();
}

// Starts from white when no valid colour is set yet. A cancelled dialog leaves the colour alone
// and emits nothing; an accepted one goes through SetColor, so listeners hear of it.
bool TColorButton::Pick() {
  QColorDialog dialog(m_color.isValid() ? m_color : QColor(Qt::white), this);
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) return false;
  SetColor(dialog.selectedColor());
  return true;
}

TdlgEditorOptions::TdlgEditorOptions(const TEditorProps& props, QWidget* parent)
    : TdlgAnyModal(parent), m_props(props) {
  setObjectName(QStringLiteral("dlgEditorOptions"));
  setWindowTitle(QStringLiteral("Editor Options"));
  auto* column = new QVBoxLayout(ClientArea());
  auto* form = new QFormLayout;
  column->addLayout(form);
  const QFont font = FontFromText(props.font);
  cmbFont = new QFontComboBox(this);
  cmbFont->setCurrentFont(font);
  edFontSize = new QSpinBox(this);
  edFontSize->setRange(6, 72);
  edFontSize->setValue(font.pixelSize() > 0 ? font.pixelSize() : 13);
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(cmbFont, 1);
  fontRow->addWidget(edFontSize);
  form->addRow(QStringLiteral("Font"), fontRow);
  // The range is set before the value, so a value outside it is clamped: a right margin of 2000
  // shows as 1000, and Props() then returns 1000.
  auto spin = [this](int low, int high, int value) {
    auto* box = new QSpinBox(this);
    box->setRange(low, high);
    box->setValue(value);
    return box;
  };
  edTabWidth = spin(1, 16, props.TabWidth());
  form->addRow(QStringLiteral("Tab width"), edTabWidth);
  edBlockIndent = spin(1, 16, props.blockIndent);
  form->addRow(QStringLiteral("Block indent"), edBlockIndent);
  cbRightMargin = new QCheckBox(QStringLiteral("Show right margin at column"), this);
  cbRightMargin->setChecked(props.showRightMargin);
  edRightMargin = spin(1, 1000, props.rightMargin);
  auto* marginRow = new QHBoxLayout;
  marginRow->addWidget(cbRightMargin);
  marginRow->addWidget(edRightMargin);
  form->addRow(QString(), marginRow);
  edUndoLimit = spin(0, 100000, props.undoLimit);
  form->addRow(QStringLiteral("Undo limit"), edUndoLimit);
  cbWordWrap = new QCheckBox(QStringLiteral("Word wrap"), this);
  cbWordWrap->setChecked(props.wordWrap);
  cbReplaceMode = new QCheckBox(QStringLiteral("Overwrite mode"), this);
  cbReplaceMode->setChecked(props.replaceMode);
  cbGutter = new QCheckBox(QStringLiteral("Show gutter"), this);
  cbGutter->setChecked(props.gutterVisible);
  cbLineNumbers = new QCheckBox(QStringLiteral("Show line numbers"), this);
  cbLineNumbers->setChecked(props.lineNumbersVisible);
  for (QCheckBox* box : {cbWordWrap, cbReplaceMode, cbGutter, cbLineNumbers}) form->addRow(QString(), box);
  btnColor = new TColorButton(QStringLiteral("Background ..."), this);
  // Set before ColorChanged is connected below, so this does not yet refresh the sample.
  btnColor->SetColor(props.color);
  btnGutterColor = new TColorButton(QStringLiteral("Gutter ..."), this);
  btnGutterColor->SetColor(props.gutterColor);
  auto* colours = new QHBoxLayout;
  colours->addWidget(btnColor);
  colours->addWidget(btnGutterColor);
  form->addRow(QStringLiteral("Colours"), colours);
  SampleMemo = new QsciScintilla(this);
  SampleMemo->setObjectName(QStringLiteral("SampleMemo"));
  SampleMemo->setText(
      QStringLiteral("select e.last_name, d.department_name\n  from employees e, departments d\n"
                     " where e.department_id = d.department_id;\n"));
  SampleMemo->setMinimumSize(420, 110);
  column->addWidget(SampleMemo, 1);
  // Connected only after the controls and the sample exist, because UpdateSample reads nearly all
  // of them through Props(). A new control needs its connection here and its line in Props().
  for (QSpinBox* box : {edFontSize, edTabWidth, edBlockIndent, edRightMargin, edUndoLimit})
    connect(box, &QSpinBox::valueChanged, this, &TdlgEditorOptions::UpdateSample);
  for (QCheckBox* box : {cbRightMargin, cbWordWrap, cbReplaceMode, cbGutter, cbLineNumbers})
    connect(box, &QCheckBox::toggled, this, &TdlgEditorOptions::UpdateSample);
  connect(cmbFont, &QFontComboBox::currentFontChanged, this, &TdlgEditorOptions::UpdateSample);
  connect(btnColor, &TColorButton::ColorChanged, this, &TdlgEditorOptions::UpdateSample);
  connect(btnGutterColor, &TColorButton::ColorChanged, this, &TdlgEditorOptions::UpdateSample);
  // Setting the start values above triggered no refresh, so the first one is made by hand.
  UpdateSample();
  FormCreate();
}

TEditorProps TdlgEditorOptions::Props() const {
  // Starting from the stored copy carries through the fields that have no control here, such as
  // tabMode, gutterWidth and options.
  TEditorProps props = m_props;
  props.font = FontToText(cmbFont->currentFont().family(), edFontSize->value());
  // One number replaces the whole tab list: "4 8 12" comes back as "4" when the width is left at
  // 4.
  props.tabList = QString::number(edTabWidth->value());
  props.blockIndent = edBlockIndent->value();
  props.showRightMargin = cbRightMargin->isChecked();
  props.rightMargin = edRightMargin->value();
  props.undoLimit = edUndoLimit->value();
  props.wordWrap = cbWordWrap->isChecked();
  props.replaceMode = cbReplaceMode->isChecked();
  props.gutterVisible = cbGutter->isChecked();
  props.lineNumbersVisible = cbLineNumbers->isChecked();
  props.color = btnColor->Color();
  props.gutterColor = btnGutterColor->Color();
  return props;
}

void TdlgEditorOptions::UpdateSample() {
  if (!SampleMemo) return;
  // Working from Props() rather than the controls sends the font through the same text form that
  // is handed to the caller. Block indent, undo limit and overwrite mode also lead here but alter
  // nothing on the sample.
  const TEditorProps props = Props();
  SampleMemo->setFont(FontFromText(props.font));
  SampleMemo->setPaper(props.color);
  SampleMemo->setTabWidth(props.TabWidth());
  SampleMemo->setEdgeMode(props.showRightMargin ? QsciScintilla::EdgeLine : QsciScintilla::EdgeNone);
  SampleMemo->setEdgeColumn(props.rightMargin);
  SampleMemo->setWrapMode(props.wordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
  SampleMemo->setMarginsBackgroundColor(props.gutterColor);
  SampleMemo->setMarginLineNumbers(0, true);
  // Line numbers stay switched on for margin 0 and the width does the hiding: 26 pixels when both
  // gutter and line numbers are ticked, 0 when either is not.
  SampleMemo->setMarginWidth(0, props.gutterVisible && props.lineNumbersVisible ? 26 : 0);
}

}  // namespace editor
