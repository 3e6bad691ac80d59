#pragma once
// The text editor dialog ("Text Editor"): edits the text of a LOB or XML cell of a result set in
// an editor frame; OK writes the text back into the field, whose row stays in edit state until
// the user posts it.
#include "framework/AnyModal.h"

namespace dataaccess {
class Field;
}

namespace editor {

class TfraEditor;

class TdlgMemoEdit : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgMemoEdit(QWidget* parent = nullptr);
  ~TdlgMemoEdit() override;

  // Edit a LOB (or LONG) field as plain text, or an XML field as XML. A field of another kind
  // raises its message; anything but OK raises the silent abort.
  void EditBlobField(dataaccess::Field& field);
  void EditXmlField(dataaccess::Field& field);

  TfraEditor* fraEditor = nullptr;

private:
  void EditField(dataaccess::Field& field, bool xml);
};

// The program's text editor dialog, made on first use.
TdlgMemoEdit& EnsureMemoEditDialog();

}  // namespace editor
