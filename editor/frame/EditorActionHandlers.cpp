// What the editor frame's own commands do: hand-offs to the toolkit's windows and dialogs, the
// text commands of the context menu, mail, and the customisation dialogs.
#include "editor/frame/EditorActionList.h"

#include "editor/frame/Editor.h"
#include "editor/text/EditorOptionsDialog.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/text/KeyMappingDialog.h"
#include "editor/text/LexerDialogs.h"
#include "editor/frame/SqlQuery.h"
#include "framework/main/AnyMain.h"
#include "framework/core/MessageBox.h"
#include "platform/Exceptions.h"
#include "platform/Mail.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <algorithm>
#include <QFileInfo>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

// Groups the edits of its lifetime into one undo step.
class TMemoUpdate {
public:
  // The undo step opens with this object and closes in the destructor, so an exception raised
  // between the two still closes it.
  explicit TMemoUpdate(QsciScintilla* memo) : m_memo(memo) { m_memo->beginUndoAction(); }
  ~TMemoUpdate() { m_memo->endUndoAction(); }
  // A copy would end the same undo action a second time.
  TMemoUpdate(const TMemoUpdate&) = delete;
  TMemoUpdate& operator=(const TMemoUpdate&) = delete;

private:
  // Not owned; the memo has to outlive this object.
  QsciScintilla* m_memo;
};

}  // namespace

// Accepts CRLF, CR and LF breaks and returns LF only, with a break after each line, the last
// included. For example "b \r\nA\rb" becomes "A\nb\nb\n". Empty text gives one empty line, "\n".
QString TrimAndSortLines(const QString& text) {
  QString normal = text;
  // The pair is replaced first; taking the single CR first would turn each CRLF into two breaks
  // and add empty lines.
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = normal.split(QLatin1Char('\n'));
  // split() yields an empty piece after a final break. Left in, it would sort to the top as an
  // extra blank line.
  if (normal.endsWith(QLatin1Char('\n'))) lines.removeLast();
  for (QString& line : lines) line = line.trimmed();
  // Trimming comes first so that indentation does not influence the order. The sort is stable, so
  // lines that differ only in case keep their sequence.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QString result;
  for (const QString& line : lines) result += line + QLatin1Char('\n');
  return result;
}

// Text that belongs to no file is left unsaved, so callers must handle that case themselves:
// Compare passes an empty name, mail refuses.
void TEditorActionList::SaveNamedIfModified() {
  if (m_frame->GetModified() && !m_frame->FileName().isEmpty() && m_frame->FileName() != TfraEditor::NoName())
    m_frame->actFileSaveExecute();
}

void TEditorActionList::InsertLinesAtCaretLine(const QStringList& lines) {
  // Without this check an empty list would still insert one blank line.
  if (lines.isEmpty()) return;
  QsciScintilla* memo = m_frame->SyntaxMemo;
  const int line = m_frame->CaretLine();
  QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  memo->insertAt(text, line, 0);
}

void TEditorActionList::actBreakExecutionExecute() {
  TfrmSqlQuery* form = SqlQueryForm();
  // The query form may not exist yet, and only a non-blocking query that is running at this moment
  // is broken off.
  if (form && form->SqlQuery.nonBlocking && form->SqlQuery.isExecuting()) form->SqlQuery.breakExec();
}

void TEditorActionList::actExplainPlanExecute() {
  m_frame->ConnectIfNeeded();
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  if (!tpl.HandOffs.ExplainPlan) return;
  // A selection wins over the whole text, so a single statement of a longer script can be
  // explained.
  const QString selected = m_frame->GetSelText();
  tpl.HandOffs.ExplainPlan(selected.isEmpty() ? m_frame->GetText() : selected);
}

void TEditorActionList::actQueryBuilderExecute() {
  m_frame->ConnectIfNeeded();
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  if (!tpl.HandOffs.QueryBuilder) return;
  InsertLinesAtCaretLine(tpl.HandOffs.QueryBuilder());
  m_frame->SetModified(true);
}

void TEditorActionList::actProfilerExecute() {
  framework::ShowMessageBox(QStringLiteral("Profiler currently runs only in Vireo."),
                            framework::TMsgDlgType::mtInformation, framework::mbOK);
}

// Places the window inside the main window's top right corner; a null window is ignored.
void TEditorActionList::ShowToolWindow(QWidget* window) {
  if (!window) return;
  const QWidget* main = framework::TfrmAnyMain::Instance();
  // Without a main window, the top-level window that holds this editor is the reference.
  if (!main) main = m_frame->window();
  const QRect frame = main->frameGeometry();
  // QRect::right() is left + width - 1, hence the + 1. With a main frame covering 0 to 999 and a
  // tool 300 wide, x is 999 - 300 + 1 = 700, so the right edges coincide.
  window->move(frame.right() - window->frameGeometry().width() + 1, frame.top());
  window->show();
  window->raise();
}

void TEditorActionList::actSqlHistoryExecute() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  if (!tpl.HandOffs.SqlHistory) return;
  // Asked only when there is text to lose. Yes clears it, No keeps it and puts the recalled lines
  // in front of the caret line.
  if (!m_frame->GetText().isEmpty()) {
    const int answer =
        framework::ShowMessageBox(QStringLiteral("Clear SQL Window?"), framework::TMsgDlgType::mtConfirmation,
                                  framework::mbYes | framework::mbNo | framework::mbCancel);
    // Leaves by exception, so neither the text nor the history hand-off is touched after Cancel.
    if (answer == framework::mrCancel) platform::Abort();
    if (answer == framework::mrYes) m_frame->ClearText();
  }
  InsertLinesAtCaretLine(tpl.HandOffs.SqlHistory());
}

void TEditorActionList::actCommentOutExecute() {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  if (!memo->hasSelectedText()) return;
  memo->replaceSelectedText(QStringLiteral(" /* ") + memo->selectedText() + QStringLiteral(" */ "));
}

void TEditorActionList::actPrettyPrintExecute() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  if (!tpl.HandOffs.PrettyPrint) return;
  QsciScintilla* memo = m_frame->SyntaxMemo;
  // Declared before the selection and replacement so that it spans both, and it ends the undo step
  // even if the formatter raises.
  const TMemoUpdate update(memo);
  // With nothing selected the whole text is formatted, through the same replacement as a
  // selection.
  if (!memo->hasSelectedText()) memo->selectAll();
  memo->replaceSelectedText(tpl.HandOffs.PrettyPrint(memo->selectedText()));
}

void TEditorActionList::actCompareExecute() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  if (!tpl.HandOffs.Compare) return;
  // Saved before the hand-off because the comparison receives a file name, not the text in the
  // memo.
  SaveNamedIfModified();
  const QString file = m_frame->FileName();
  tpl.HandOffs.Compare(file == TfraEditor::NoName() ? QString() : file);
}

void TEditorActionList::actEMailExecute() {
  SaveNamedIfModified();
  QCoreApplication::processEvents();
  const QString file = m_frame->FileName();
  if (file.isEmpty() || file == TfraEditor::NoName())
    throw platform::EErrorMessage(QStringLiteral("Please save the text to a file before sending it."));
  // A file "/sql/a.sql" gives "a.sql" as the first argument, "a.sql" with a line break as the
  // second, and the full path as the third.
  const QString name = QFileInfo(file).fileName();
  platform::SendMail(name, name + QLatin1Char('\n'), QFileInfo(file).absoluteFilePath());
}

void TEditorActionList::actOracleHelpExecute() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  if (!tpl.HandOffs.OracleHelp) return;
  QString word = m_frame->GetSelText().trimmed();
  // Nothing but blanks selected counts as no selection, and the word at the caret is used instead.
  if (word.isEmpty()) {
    QsciScintilla* memo = m_frame->SyntaxMemo;
    const long caret = memo->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // The last argument, 1, restricts the search to word characters. A caret with no word
    // character on either side gives start equal to end, and so an empty word.
    const long start =
        memo->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(caret), 1L);
    const long end = memo->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, static_cast<unsigned long>(caret), 1L);
    word = memo->text(int(start), int(end));
  }
  tpl.HandOffs.OracleHelp(word);
}

void TEditorActionList::actPropertiesExecute() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  TdlgEditorOptions dialog(tpl.Props(), m_frame->window());
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) return;
  // The template's properties change only after the dialog is accepted; they are stored before
  // being applied, since the editors take them from the template.
  tpl.Props() = dialog.Props();
  tpl.ApplyPropsToEditors();
}

void TEditorActionList::mnuShowSqlResultClick() {
  if (TfrmSqlQuery* form = EnsureSqlQueryForm()) {
    form->show();
    form->raise();
  }
}

void TEditorActionList::mnuTrimSortLinesClick() {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  if (!memo->hasSelectedText()) return;
  memo->replaceSelectedText(TrimAndSortLines(memo->selectedText()));
}

namespace {

// The styles of the lexer `name` now in use: every editor that shows it takes them.
void ShowLexerStyles(TfrmEditorTemplate& tpl, const TLexerInfo& info) {
  // A memo without a lexer has nothing to style, and its null lexer must not be dereferenced.
  for (TfraEditor* editor : tpl.Editors())
    if (editor->LexerName() == info.name && editor->SyntaxMemo->lexer())
      ApplyLexerStyles(info, *editor->SyntaxMemo->lexer());
}

}  // namespace

void TEditorActionList::mnuSyntaxHighlightingClick() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  TLexerInfo* info = tpl.SyntaxManager().FindByName(m_frame->LexerName());
  // An unknown lexer, or an entry without a create function, has no styles to edit, so the library
  // dialog opens instead.
  if (!info || !info->create) {
    mnuLexerLibraryClick();
    return;
  }
  TdlgLexerStyles dialog(*info, m_frame->GetText(), m_frame->window());
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) return;
  // The styles must be stored first: both the open editors and the saved library are served from
  // this entry.
  info->styles = dialog.Styles();
  ShowLexerStyles(tpl, *info);
  tpl.SaveLexerLibrary();
}

void TEditorActionList::mnuLexerPropertiesClick() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  TLexerInfo* info = tpl.SyntaxManager().FindByName(m_frame->LexerName());
  // With no lexer entry for this editor, the user edits the extensions of the whole library rather
  // than of one lexer.
  if (!info) {
    TdlgLexerLibrary dialog(tpl.SyntaxManager(), m_frame->window());
    if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) return;
    for (int row = 0; row < int(tpl.SyntaxManager().Lexers().size()); ++row)
      tpl.SyntaxManager().Lexers()[size_t(row)].extensions = dialog.Extensions(row);
  } else {
    TdlgLexerProperties dialog(*info, m_frame->window());
    if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) return;
    info->extensions = dialog.Extensions();
  }
  tpl.SaveLexerLibrary();
}

void TEditorActionList::mnuLexerLibraryClick() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  TdlgLexerLibrary dialog(tpl.SyntaxManager(), m_frame->window());
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) return;
  // Dialog rows are matched to lexers by index, so the dialog's row order must stay that of
  // Lexers().
  for (int row = 0; row < int(tpl.SyntaxManager().Lexers().size()); ++row)
    tpl.SyntaxManager().Lexers()[size_t(row)].extensions = dialog.Extensions(row);
}

void TEditorActionList::mnuKeyMappingClick() {
  TfrmEditorTemplate& tpl = TfrmEditorTemplate::Required();
  TdlgKeyMapping dialog(*m_frame->SyntaxMemo, m_frame->window());
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) return;
  // The accepted mapping goes to this memo first and is then read back from it as the template's
  // mapping. Reading it before ApplyTo would store the old keys and hand those to the other
  // editors.
  dialog.ApplyTo(*m_frame->SyntaxMemo);
  tpl.SetKeyMapping(TfrmEditorTemplate::KeyMappingOf(*m_frame->SyntaxMemo));
  tpl.ApplyPropsToEditors();
}

}  // namespace editor
