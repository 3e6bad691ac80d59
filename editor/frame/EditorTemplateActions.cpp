// The editor template's print and export actions and its pop-ups, which act on the memo of the
// active editor.
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/objects/SessionDictionary.h"
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"

#include <QAction>
#include <QFileInfo>

namespace editor {

// The action is a child of the template, so Qt deletes it with the form. `execute` is captured by
// value because the parameter is only a reference and the action triggers after this call has
// returned.
QAction* TfrmEditorTemplate::AddAction(const char* name, const QString& caption, const std::function<void()>& execute) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QLatin1String(name));
  connect(action, &QAction::triggered, this, [execute] { framework::RunGuarded(execute); });
  return action;
}

void TfrmEditorTemplate::CreatePopups() {
  AutoCompletePopup1 = new TAutoCompletePopup(m_autocompleteStyles, this);
  TemplatePopup1 = new TTemplatePopup(this);
  // The active editor is looked up when a template is chosen, not when the pop-up is made. Its
  // QPointer turns null once the frame is destroyed, and the choice then inserts nothing.
  TemplatePopup1->OnChoose = [this](const QString& name) {
    if (m_activeEditor) m_activeEditor->InsertCodeTemplate(name);
  };
}

// Both functions ask for the main window at each call and keep no pointer to it, so they answer
// "not connected" or no rows while there is none.
void TfrmEditorTemplate::UseMainSession() {
  IsMainSessionConnected = [] {
    const framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
    return main && main->OraSession.connected();
  };
  ObjectCacheQuery = [](const QString& sql) {
    std::vector<std::array<QString, 3>> rows;
    framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
    if (!main) return rows;
    TSessionDictionary dictionary(main->OraSession, {});
    // value() gives an empty string for a column the row lacks, so a result with fewer than three
    // columns still fills the array.
    for (const QStringList& row : dictionary.Rows(sql, {})) rows.push_back({row.value(0), row.value(1), row.value(2)});
    return rows;
  };
}

bool TfrmEditorTemplate::ExecuteAutoComplete() {
  QStringList items, display;
  AutoCompletePopup1GetAutoCompleteList(items, display);
  return AutoCompletePopup1->Execute(items, display);
}

bool TfrmEditorTemplate::ExecuteTemplatePopup() {
  QStringList names, descriptions;
  for (const TCodeTemplate& code : m_codeTemplates) {
    names << code.name;
    descriptions << code.description;
  }
  return TemplatePopup1->Execute(names, descriptions);
}

void TfrmEditorTemplate::CreatePrintActions() {
  actPrint = AddAction("actPrint", QStringLiteral("&Print ..."), [this] { ecSyntPrinter1.Print(this); });
  actPrintPreview =
      AddAction("actPrintPreview", QStringLiteral("Print Pre&view ..."), [this] { ecSyntPrinter1.PrintPreview(this); });
  actPageSetup =
      AddAction("actPageSetup", QStringLiteral("Page Set&up ..."), [this] { ecSyntPrinter1.PageSetup(this); });
  actExportHTML = AddAction("actExportHTML", QStringLiteral("Export to &HTML ..."), [this] { actExportHTMLExecute(); });
  actExportRTF = AddAction("actExportRTF", QStringLiteral("Export to &RTF ..."), [this] { actExportRTFExecute(); });
  // Starts with no memo, which disables printing and exporting. BindTools also dereferences both
  // pop-ups, so CreatePopups must have run before this.
  BindTools(nullptr);
}

QList<QAction*> TfrmEditorTemplate::ActionList1() const {
  return {actPrint, actPrintPreview, actPageSetup, actExportHTML, actExportRTF};
}

void TfrmEditorTemplate::BindTools(QsciScintilla* memo) {
  SyntFindDialog.SetControl(memo);
  SyntReplaceDialog.SetControl(memo);
  ecSyntPrinter1.SetControl(memo);
  SyntExporter.SetControl(memo);
  AutoCompletePopup1->SetControl(memo);
  TemplatePopup1->SetControl(memo);
  // Page setup is not in this list, so it stays available while no memo is bound.
  for (QAction* action : {actPrint, actPrintPreview, actExportHTML, actExportRTF}) action->setEnabled(memo != nullptr);
}

// For "/work/a.b.sql" the title is "a.b.sql", the proposed folder "/work" and the proposed name
// "a.b". Without an active editor, or with an unnamed file, the folder is empty and the name
// "New_File".
QString TfrmEditorTemplate::ExportActive(TExportFormat format) {
  const QString file = m_activeEditor ? m_activeEditor->FileName() : QString();
  const bool named = !file.isEmpty() && file != TfraEditor::NoName();
  const QFileInfo info(file);
  SyntExporter.Title = named ? info.fileName() : TfraEditor::NoName();
  return SyntExporter.Execute(format, this, named ? info.absolutePath() : QString(),
                              named ? info.completeBaseName() : QStringLiteral("New_File"));
}

}  // namespace editor
