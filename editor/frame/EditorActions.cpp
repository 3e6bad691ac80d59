/*
 * Builds the editing actions of one editor frame, connects them to their work and keeps part of
 * them enabled or disabled as the memo changes. The constructor creates the actions in three
 * groups, then hooks UpdateActions to the memo's signals and runs it once. Simple commands go
 * straight to the memo or the frame, while indent, block comment and letter case are worked out
 * here. Quote and unquote take whole lines from SelectedLines, and ChangeLines swaps those lines
 * in one replacement and selects the result. Scintilla positions are byte offsets, so lengths are
 * measured on UTF-8 text.
 */
#include "editor/frame/EditorActions.h"

#include "editor/frame/Editor.h"
#include "framework/core/BasicUtils.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QInputDialog>
#include <QRegularExpression>

namespace editor {

namespace {

const QString kComment = QStringLiteral("--");

// Splits at line breaks, keeping each break with the line before it.
QStringList LinesWithBreaks(const QString& text) {
  QStringList lines;
  qsizetype from = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A CR directly before an LF does not end the line yet, so CR LF stays one break: "a\r\nb\rc"
    // gives "a\r\n", "b\r" and "c".
    if (text[i] == QLatin1Char('\n') ||
        (text[i] == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n')))) {
      lines.append(text.mid(from, i + 1 - from));
      from = i + 1;
    }
  }
  // Only a last line without a break is left over here. Text that ends in a break yields no empty
  // line after it, and empty text yields an empty list.
  if (from < text.size()) lines.append(text.mid(from));
  return lines;
}

// QString's own case functions are members, so plain functions are needed for the pointer type
// that ChangeSelectionCase takes.
QString UpperText(const QString& text) { return text.toUpper(); }
QString LowerText(const QString& text) { return text.toLower(); }
QString InitCapText(const QString& text) { return framework::InitCap(text); }

}  // namespace

// Empty lines are quoted too: "a\n\nb" becomes "--a\n--\n--b".
QString QuoteLines(const QString& lines) {
  QString result;
  for (const QString& line : LinesWithBreaks(lines)) result += kComment + line;
  return result;
}

QString UnquoteLines(const QString& lines) {
  QString result;
  for (QString line : LinesWithBreaks(lines)) {
    qsizetype at = 0;
    while (at < line.size() && (line[at] == QLatin1Char(' ') || line[at] == QLatin1Char('\t'))) ++at;
    // Takes out one marker and keeps the indentation: "  --x" becomes "  x", and "----x" becomes
    // "--x", so a line quoted twice needs two passes. A "--" after other text is not touched.
    if (QStringView(line).mid(at).startsWith(kComment)) line.remove(at, kComment.size());
    result += line;
  }
  return result;
}

// The frame's memo must exist before this runs. The actions are made first because UpdateActions
// uses their pointers without a check; the call at the end sets the starting state, before any
// signal has come.
TEditorActions::TEditorActions(TfraEditor* frame) : QObject(frame), m_frame(frame) {
  CreateEditActions();
  CreateSearchActions();
  CreateFormatActions();
  QsciScintilla* memo = frame->SyntaxMemo;
  connect(memo, &QsciScintilla::selectionChanged, this, &TEditorActions::UpdateActions);
  connect(memo, &QsciScintilla::textChanged, this, &TEditorActions::UpdateActions);
  connect(memo, &QsciScintilla::modificationChanged, this, &TEditorActions::UpdateActions);
  UpdateActions();
}

// The action belongs to this object and is deleted with it.
QAction* TEditorActions::Make(const char* name, const QString& caption) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

void TEditorActions::CreateEditActions() {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  actUndo = Make("actUndo", QStringLiteral("Undo"));
  // With the memo as context object, Qt drops the connection when the memo is destroyed, so the
  // captured raw pointer is not used after that. The same holds for redo and the clipboard actions
  // below.
  connect(actUndo, &QAction::triggered, memo, [memo] { memo->undo(); });
  actRedo = Make("actRedo", QStringLiteral("Redo"));
  connect(actRedo, &QAction::triggered, memo, [memo] { memo->redo(); });
  actCut = Make("actCut", QStringLiteral("Cut"));
  connect(actCut, &QAction::triggered, memo, [memo] { memo->cut(); });
  actCopy = Make("actCopy", QStringLiteral("Copy"));
  connect(actCopy, &QAction::triggered, memo, [memo] { memo->copy(); });
  actPaste = Make("actPaste", QStringLiteral("Paste"));
  connect(actPaste, &QAction::triggered, memo, [memo] { memo->paste(); });
  actSelectAll = Make("actSelectAll", QStringLiteral("SelectAll"));
  actSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(actSelectAll, &QAction::triggered, this, [this] { m_frame->SelectAll(); });
  actFilePrint = Make("actFilePrint", QStringLiteral("Print ..."));
  connect(actFilePrint, &QAction::triggered, this, [this] { m_frame->actFilePrintExecute(); });
  actResetBgColor = Make("actResetBgColor", QStringLiteral("Reset Background Colors"));
  connect(actResetBgColor, &QAction::triggered, this, [this] { m_frame->ClearStatementMarks(); });
}

void TEditorActions::CreateSearchActions() {
  actFind = Make("actFind", QStringLiteral("&Find ..."));
  actFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(actFind, &QAction::triggered, this, [this] { m_frame->actFindExecute(); });
  actSearchAgain = Make("actSearchAgain", QStringLiteral("&Search Again"));
  actSearchAgain->setShortcut(QKeySequence(Qt::Key_F3));
  connect(actSearchAgain, &QAction::triggered, this, [this] { m_frame->actSearchAgainExecute(); });
  actReplace = Make("actReplace", QStringLiteral("Replace ..."));
  actReplace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  connect(actReplace, &QAction::triggered, this, [this] { m_frame->actReplaceExecute(); });
  actGotoLine = Make("actGotoLine", QStringLiteral("Goto line number ..."));
  connect(actGotoLine, &QAction::triggered, this, &TEditorActions::actGotoLineExecute);
  for (int n = 0; n < kBookmarks; ++n) {
    const QString digit = QString::number(n);
    // Make gets the bare name, and the name with the digit set just below replaces it, so that the
    // actions of the loop can be told apart by object name.
    actToggleBookmark[n] = Make("actToggleBookmark", n == 0 ? QStringLiteral("&Toggle Bookmark 0")
                                                            : QStringLiteral("Toggle Bookmark &") + digit);
    actToggleBookmark[n]->setObjectName(QStringLiteral("actToggleBookmark") + digit);
    actToggleBookmark[n]->setProperty("tag", n);
    // The lambda copies n; a reference would dangle once the loop has ended.
    connect(actToggleBookmark[n], &QAction::triggered, this, [this, n] { m_frame->ToggleBookmark(n); });
    actGotoBookmark[n] =
        Make("actGotoBookmark", n == 0 ? QStringLiteral("Goto Bookmark 0") : QStringLiteral("Goto Bookmark &") + digit);
    actGotoBookmark[n]->setObjectName(QStringLiteral("actGotoBookmark") + digit);
    actGotoBookmark[n]->setProperty("tag", n);
    connect(actGotoBookmark[n], &QAction::triggered, this, [this, n] { m_frame->GotoBookmark(n); });
  }
  actClearAllBookmarks = Make("actClearAllBookmarks", QStringLiteral("Clear All Bookmarks"));
  connect(actClearAllBookmarks, &QAction::triggered, this, [this] { m_frame->ClearAllBookmarks(); });
}

void TEditorActions::CreateFormatActions() {
  actIndent = Make("actIndent", QStringLiteral("Indent"));
  // Both indent actions share one handler and differ in the flag alone.
  connect(actIndent, &QAction::triggered, this, [this] { actIndentExecute(true); });
  actUnIndent = Make("actUnIndent", QStringLiteral("Unindent"));
  connect(actUnIndent, &QAction::triggered, this, [this] { actIndentExecute(false); });
  actQuoteBlock = Make("actQuoteBlock", QStringLiteral("Quote block"));
  connect(actQuoteBlock, &QAction::triggered, this, &TEditorActions::actQuoteBlockExecute);
  actUnquoteBlock = Make("actUnquoteBlock", QStringLiteral("Unquote block"));
  connect(actUnquoteBlock, &QAction::triggered, this, &TEditorActions::actUnquoteBlockExecute);
  actUpperCase = Make("actUpperCase", QStringLiteral("Upper Case"));
  connect(actUpperCase, &QAction::triggered, this, [this] { ChangeSelectionCase(UpperText); });
  actLowerCase = Make("actLowerCase", QStringLiteral("Lower Case"));
  connect(actLowerCase, &QAction::triggered, this, [this] { ChangeSelectionCase(LowerText); });
  actInitCap = Make("actInitCap", QStringLiteral("Capitalize"));
  connect(actInitCap, &QAction::triggered, this, [this] { ChangeSelectionCase(InitCapText); });
}

void TEditorActions::UpdateActions() {
  // m_frame turns null when the frame is destroyed, and a late signal from the memo then ends
  // here.
  if (!m_frame) return;
  QsciScintilla* memo = m_frame->SyntaxMemo;
  const bool selected = memo->hasSelectedText();
  actUndo->setEnabled(memo->isUndoAvailable());
  actRedo->setEnabled(memo->isRedoAvailable());
  actCut->setEnabled(selected && !memo->isReadOnly());
  actCopy->setEnabled(selected);
  actPaste->setEnabled(memo->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0);
  // The case commands need a selection. Indent and block comment are not switched here, because
  // they fall back to the caret's line.
  for (QAction* action : {actUpperCase, actLowerCase, actInitCap}) action->setEnabled(selected && !memo->isReadOnly());
}

void TEditorActions::actGotoLineExecute() {
  QInputDialog box(m_frame->window());
  box.setWindowTitle(QStringLiteral("Goto line number"));
  box.setLabelText(QStringLiteral("line"));
  box.setTextValue(QString::number(m_frame->CaretLine() + 1));
  // Cancel has to leave here, or the preset text would be parsed and used as the target.
  if (platform::ModalSeam::Exec(box) != QDialog::Accepted) platform::Abort();
  bool ok = false;
  const int line = box.textValue().trimmed().toInt(&ok);
  // toInt also fails on empty text and on numbers too large for an int. The message shows the text
  // as typed, before trimming.
  if (!ok) throw platform::EErrorMessage(QStringLiteral("'%1' is not a valid integer value").arg(box.textValue()));
  m_frame->GotoLine(line - 1, 0, true);
}

// Both ends are inclusive and count from 0, so callers loop up to and including the second.
std::pair<int, int> TEditorActions::SelectedLines() const {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  if (!memo->hasSelectedText()) return {m_frame->CaretLine(), m_frame->CaretLine()};
  int fromLine = 0, fromIndex = 0, toLine = 0, toIndex = 0;
  memo->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
  if (toIndex == 0 && toLine > fromLine) --toLine;
  return {fromLine, toLine};
}

void TEditorActions::actIndentExecute(bool indent) {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  const auto [first, last] = SelectedLines();
  // The undo group makes one Undo take back the whole block; without it each line would be a step
  // of its own.
  memo->beginUndoAction();
  for (int line = first; line <= last; ++line) indent ? memo->indent(line) : memo->unindent(line);
  memo->endUndoAction();
}

namespace {

// Replaces whole lines `first` to `last` (with the last one's line break) by `change` of them
// and selects the result.
void ChangeLines(QsciScintilla* memo, int first, int last, QString (*change)(const QString&)) {
  const long from = memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, first);
  // The start of the next line marks the end, which brings the last line's break into the range.
  // The memo's final line has no next one, so the document's length is used instead.
  const long to = last + 1 < memo->lines() ? memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, last + 1)
                                           : memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  // Converted once, because the replacement and the new selection both need the byte count. This
  // fits a memo that holds its text as UTF-8.
  const QByteArray text = change(memo->text(int(from), int(to))).toUtf8();
  // SCI_REPLACETARGET works on the target range and not on the selection, so the range must be set
  // first.
  memo->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, from, to);
  memo->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
  // The text still starts at `from`, so the new end follows from the new byte count: "a\nb\n" at 0
  // becomes "--a\n--b\n", and 0 to 8 is selected. When a break ends the text, that end is the
  // first column of the next line, which SelectedLines leaves out, so a second command works on
  // the same lines.
  memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, from + long(text.size()));
}

}  // namespace

// A selection inside one line still quotes that whole line, because only line numbers are passed
// on.
void TEditorActions::actQuoteBlockExecute() {
  const auto [first, last] = SelectedLines();
  ChangeLines(m_frame->SyntaxMemo, first, last, QuoteLines);
}

void TEditorActions::actUnquoteBlockExecute() {
  const auto [first, last] = SelectedLines();
  ChangeLines(m_frame->SyntaxMemo, first, last, UnquoteLines);
}

void TEditorActions::ChangeSelectionCase(QString (*change)(const QString&)) {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  if (!memo->hasSelectedText()) return;
  // Read before the replacement, which changes the selection.
  const long from = memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const QByteArray text = change(memo->selectedText()).toUtf8();
  memo->replaceSelectedText(QString::fromUtf8(text));
  memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, from + long(text.size()));
}

}  // namespace editor
