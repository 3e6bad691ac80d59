// The editor frame's find, replace and print operations on the template's shared tools.
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "framework/GenUtils.h"
#include "framework/MessageBox.h"
#include "platform/Exceptions.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace editor {

namespace {

// Binds the printer to a memo while a print job runs and restores the previous binding after.
class TPrinterBinding {
public:
  TPrinterBinding(TSyntPrinter& printer, QsciScintilla* memo) : m_printer(printer), m_previous(printer.Control()) {
    m_printer.SetControl(memo);
  }
  ~TPrinterBinding() { m_printer.SetControl(m_previous); }
  TPrinterBinding(const TPrinterBinding&) = delete;
  TPrinterBinding& operator=(const TPrinterBinding&) = delete;

private:
  TSyntPrinter& m_printer;
  QPointer<QsciScintilla> m_previous;
};

}  // namespace

// The search dialogs move the caret while they have the focus; the position shows afterwards.
bool TfraEditor::actFindExecute() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  tpl.SyntFindDialog.SetControl(SyntaxMemo);
  const bool found = tpl.SyntFindDialog.Execute(this);
  ShowCaretPanel();
  return found;
}

bool TfraEditor::actSearchAgainExecute() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  tpl.SyntFindDialog.SetControl(SyntaxMemo);
  const bool found = tpl.SyntFindDialog.FindNext();
  ShowCaretPanel();
  return found;
}

int TfraEditor::actReplaceExecute() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  tpl.SyntReplaceDialog.SetControl(SyntaxMemo);
  tpl.ReplaceCount = 0;
  tpl.SyntReplaceDialog.Execute(this);
  ShowCaretPanel();
  if (tpl.ReplaceCount > 0)
    framework::ShowMessageBox(QString::number(tpl.ReplaceCount) + QStringLiteral(" occurences replaced."),
                              framework::TMsgDlgType::mtInformation, framework::mbOK);
  return tpl.ReplaceCount;
}

void TfraEditor::actFilePrintExecute() {
  TSyntPrinter& printer = TfrmEditorTemplate::Required().ecSyntPrinter1;
  const TPrinterBinding binding(printer, SyntaxMemo);
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  printer.Header = QFileInfo(FFileName).fileName();
  printer.Footer = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                   locale.toString(now.time(), QLocale::LongFormat);
  printer.Title = QStringLiteral("Print ") + FFileName;
  printer.Print(this);
}

}  // namespace editor
