#pragma once
// Fills in an editor template's hand-offs with the toolkit's tool windows and dialogs: comparison,
// SQL*Plus, Oracle help, explain plan, history, query builder, formatter, code snippets and object
// browser. The programs call it once, after making their template.
namespace editor {

class TfrmEditorTemplate;

void ConnectEditorTools(TfrmEditorTemplate& editorTemplate);

}  // namespace editor
