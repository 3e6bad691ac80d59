/*
 * Shows one field's content in an editor frame and writes it back after OK. EditBlobField and
 * EditXmlField both end in EditField, which puts the row into edit state if the data set allows
 * it, checks the field's kind, loads the text and runs the dialog. The same dialog serves every
 * call, so EditField sets the read-only flag, the modified flag and the title anew each time.
 */
#include "editor/frame/MemoEdit.h"

#include "dataaccess/DataSet.h"
#include "dataaccess/Field.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "framework/main/AnyMain.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QPointer>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

using dataaccess::FieldKind;

// LOB, LONG and LONG RAW fields, character or binary.
bool IsBlobKind(FieldKind kind) {
  // Xml is not in this list, so an XML field passed to EditBlobField raises the error message.
  return kind == FieldKind::Memo || kind == FieldKind::Blob || kind == FieldKind::OraClob || kind == FieldKind::OraBlob;
}

}  // namespace

TdlgMemoEdit::TdlgMemoEdit(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgMemoEdit"));
  setWindowTitle(QStringLiteral("Text Editor"));
  setSizeGripEnabled(true);
  resize(774, 486);
  fraEditor = new TfraEditor(ClientArea());
  fraEditor->setObjectName(QStringLiteral("fraEditor"));
  if (TfrmEditorTemplate::Instance()) fraEditor->InitEditor();
  fraEditor->HideSyntaxTree();
  auto* column = new QVBoxLayout(ClientArea());
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(fraEditor);
  FormCreate();
}

TdlgMemoEdit::~TdlgMemoEdit() = default;

void TdlgMemoEdit::EditBlobField(dataaccess::Field& field) { EditField(field, false); }

void TdlgMemoEdit::EditXmlField(dataaccess::Field& field) { EditField(field, true); }

void TdlgMemoEdit::EditField(dataaccess::Field& field, bool xml) {
  dataaccess::DataSet& data = field.dataSet();
  // A result set that cannot be changed (not live) still shows its text, read-only.
  const bool editable = data.canModify();
  // A row already being edited or inserted keeps its state; edit() is called only from the other
  // states.
  if (editable && data.state() != dataaccess::DataSetState::Edit && data.state() != dataaccess::DataSetState::Insert)
    data.edit();
  if (xml ? field.kind() != FieldKind::Xml : !IsBlobKind(field.kind()))
    throw platform::EErrorMessage(
        QStringLiteral("Field ") + field.fieldName() +
        (xml ? QStringLiteral(" is not a XML field") : QStringLiteral(" is not a blob field")));
  // An earlier call may have left the editor read-only, so the flag is cleared before the new text
  // is loaded.
  fraEditor->SyntaxMemo->setReadOnly(false);
  // A NULL field shows as empty text. If the user leaves it untouched, nothing is written and it
  // stays NULL.
  fraEditor->SetText(field.isNull() ? QString() : QString::fromUtf8(field.asBytes()), field.fieldName(),
                     xml ? QStringLiteral("XML") : QStringLiteral("TXT"));
  // Loading the text must not count as a change, because GetModified decides below whether the
  // field is written.
  fraEditor->SetModified(false);
  fraEditor->SyntaxMemo->setReadOnly(!editable);
  // A read-only text says so where the user looks first.
  setWindowTitle(editable ? QStringLiteral("Text Editor")
                          : QStringLiteral("Text Editor (read-only: ask for a live result set to edit)"));
  fraEditor->HideSyntaxTree();
  // Anything but OK leaves here, before the write-back, so the field's value is not replaced.
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  // An untouched text is not written back: a binary value would not survive the round trip.
  if (!editable || !fraEditor->GetModified()) return;
  if (xml) field.setXmlText(fraEditor->GetText());
  else field.setAsString(fraEditor->GetText());
}

TdlgMemoEdit& EnsureMemoEditDialog() {
  static QPointer<TdlgMemoEdit> dialog;
  if (!dialog) dialog = new TdlgMemoEdit(framework::TfrmAnyMain::Instance());
  return *dialog;
}

}  // namespace editor
