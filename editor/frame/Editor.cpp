/*
 * Hosts a QScintilla memo and a side tree in a splitter, and turns raw Scintilla messages into
 * text, selection, caret and lexer operations for the rest of the editor. Settings, key mapping,
 * lexers and shared tools come from the TfrmEditorTemplate instance: InitEditor registers the
 * frame there and ReleaseEditor unregisters it. An edit travels from the memo's before-change
 * notice through one queued call to textChanged, which schedules the outline. Scintilla counts in
 * UTF-8 bytes while the selection interface counts in characters, so those methods convert in both
 * directions.
 */
#include "editor/frame/Editor.h"
#include "editor/text/SpellChecker.h"

#include "editor/frame/EditorActionList.h"
#include "editor/frame/EditorCompletion.h"
#include "editor/frame/EditorDrop.h"
#include "editor/frame/EditorSyncEdit.h"
#include "editor/text/EditorStyles.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/text/MemoAccessible.h"
#include "editor/text/TextPositions.h"
#include "framework/core/Application.h"
#include "platform/Exceptions.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

namespace editor {

namespace {

// Positions and lengths that go through here are byte offsets into the UTF-8 document, not
// characters or QString indexes.
long Send(QsciScintilla* memo, unsigned int message, unsigned long w = 0, long l = 0) {
  return memo->SendScintilla(message, w, l);
}

}  // namespace

// The memo is built before the completion, action list, drop target and sync edit objects, which
// all receive this frame. The timer is single shot, so StartOutlineScan runs once, 400 ms after
// the timer was last started.
TfraEditor::TfraEditor(QWidget* owner, TEditorHooks hooks) : QWidget(owner), m_hooks(std::move(hooks)) {
  setObjectName(QStringLiteral("fraEditor"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  cxSplitterSyntaxMemo = new QSplitter(Qt::Horizontal, this);
  cxSplitterSyntaxMemo->setObjectName(QStringLiteral("cxSplitterSyntaxMemo"));
  layout->addWidget(cxSplitterSyntaxMemo);
  BuildMemo();
  BuildTree();
  m_outlineTimer = new QTimer(this);
  m_outlineTimer->setSingleShot(true);
  m_outlineTimer->setInterval(400);
  connect(m_outlineTimer, &QTimer::timeout, this, &TfraEditor::StartOutlineScan);
  Completion = new TEditorCompletion(this);
  alEditor = new TEditorActionList(this);
  new TEditorDropTarget(this);
  SyncEdit = new TEditorSyncEdit(this);
}

// The outline job may still be running when the frame goes, so its end is awaited before the
// members are destroyed. The valid() test is needed because waiting on a future without a job is
// undefined.
TfraEditor::~TfraEditor() {
  ReleaseEditor();
  if (m_outlineJob.valid()) m_outlineJob.wait();
}

void TfraEditor::BuildMemo() {
  UseLightMemoAccessible();
  SyntaxMemo = new QsciScintilla(cxSplitterSyntaxMemo);
  SyntaxMemo->setObjectName(QStringLiteral("SyntaxMemo"));
  SyntaxMemo->setUtf8(true);
  SyntaxMemo->setTabWidth(4);
  SyntaxMemo->setAutoIndent(true);
  SyntaxMemo->setBackspaceUnindents(true);
  SyntaxMemo->setEolMode(QsciScintilla::EolUnix);
  Send(SyntaxMemo, QsciScintillaBase::SCI_SETENDATLASTLINE, 0);  // scroll past the last line
  // Tracking lets the horizontal scroll range grow to the widest line displayed. Starting from a
  // width of 1 keeps Scintilla's much wider default from offering empty space to scroll into.
  Send(SyntaxMemo, QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
  Send(SyntaxMemo, QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
  Send(SyntaxMemo, QsciScintillaBase::SCI_SETMULTIPLESELECTION, 0);
  Send(SyntaxMemo, QsciScintillaBase::SCI_SETSELECTIONMODE, QsciScintillaBase::SC_SEL_STREAM);
  Send(SyntaxMemo, QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_PAGE);
  SyntaxMemo->setFont(FontFromText(QStringLiteral("Courier New,13")));
  SetupGutter();
  SyntaxMemo->installEventFilter(this);
  cxSplitterSyntaxMemo->addWidget(SyntaxMemo);
  connect(SyntaxMemo, &QsciScintilla::cursorPositionChanged, this, [this] { OnCaretMoved(); });
  connect(SyntaxMemo, &QsciScintilla::SCN_CHARADDED, this, [this](int ch) { OnCharAdded(ch); });
  connect(SyntaxMemo, &QsciScintilla::SCN_UPDATEUI, this, [this](int) { UpdateLineNumbers(); });
  // Scintilla's own change notices are masked by WatchTextChanges below, so this connection is
  // served by the signal that PostTextChanged emits.
  connect(SyntaxMemo, &QsciScintilla::textChanged, this, [this] { ScheduleOutline(); });
  WatchTextChanges();
}

// QScintilla's accessibility bridge counts the characters from the start of the document for
// every insertion and deletion the memo reports: a full pass over a large script per keystroke.
// So the memo reports only the notices ahead of a change (and fold changes), and the frame
// raises the memo's textChanged and linesChanged itself once the edit is done.
void TfraEditor::WatchTextChanges() {
  // The mask leaves out the after-change notices, so whatever needs to know that the text has
  // changed must hang on textChanged or linesChanged, not on SCN_MODIFIED.
  Send(SyntaxMemo, QsciScintillaBase::SCI_SETMODEVENTMASK,
       QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE |
           QsciScintillaBase::SC_MOD_CHANGEFOLD);
  // At this moment the text is still the old one. NoteEditedStatementMark therefore runs at once,
  // against the unchanged document, while everything that needs the new text waits for the queued
  // call.
  connect(SyntaxMemo, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
    if (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE)) {
      NoteEditedStatementMark();
      PostTextChanged();
    }
  });
}

// One notice for all the changes of one pass of the event loop.
void TfraEditor::PostTextChanged() {
  // A replacement reports a deletion and an insertion, yet only the first of them queues a call;
  // the second finds the flag set and returns.
  if (m_textChangePosted) return;
  m_textChangePosted = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the signals go out, so that a slot which edits the text again gets a new
        // notice queued instead of having its change swallowed.
        m_textChangePosted = false;
        DeleteEditedStatementMarks();
        emit SyntaxMemo->textChanged();
        const int lines = SyntaxMemo->lines();
        // linesChanged is raised only when the count differs from the last one reported: typing
        // within a line emits textChanged alone.
        if (lines == m_reportedLines) return;
        m_reportedLines = lines;
        emit SyntaxMemo->linesChanged();
      },
      Qt::QueuedConnection);
}

// The template must exist before this is called. ApplyTemplateProps uses the instance without
// testing it, so the check has to stay first. The explicit ApplyTemplateProps call is needed as
// well, because SetLexerByExt returns early when the lexer doesn't change.
void TfraEditor::InitEditor() {
  TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance();
  if (!tpl) platform::Abort();
  ApplyTemplateProps();
  tpl->RegisterEditor(this);
  AttachTemplateTools();
  SetLexerByExt(QStringLiteral("TXT"));
  ReadTreeSettings();
  // Calling InitEditor again keeps an existing checker, and without a dictionary none is made, so
  // SpellChecker may stay null.
  if (!SpellChecker)
    if (std::shared_ptr<const THunspellDictionary> dictionary = tpl->SpellDictionary())
      SpellChecker = new TEditorSpellChecker(SyntaxMemo, std::move(dictionary));
}

void TfraEditor::ApplyTemplateProps() {
  const TEditorProps& props = TfrmEditorTemplate::Instance()->Props();
  SyntaxMemo->setPaper(props.color);
  SyntaxMemo->setOverwriteMode(props.replaceMode);
  // Any positive limit switches undo collection on and zero switches it off; the number itself
  // isn't handed to Scintilla.
  Send(SyntaxMemo, QsciScintillaBase::SCI_SETUNDOCOLLECTION, props.undoLimit > 0 ? 1 : 0);
  SyntaxMemo->setTabWidth(props.TabWidth());
  SyntaxMemo->setIndentationWidth(props.blockIndent);
  SyntaxMemo->setEdgeMode(props.showRightMargin ? QsciScintilla::EdgeLine : QsciScintilla::EdgeNone);
  SyntaxMemo->setEdgeColumn(props.rightMargin);
  SyntaxMemo->setEdgeColor(props.rightMarginColor);
  SyntaxMemo->setWrapMode(props.wordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
  SyntaxMemo->setFont(FontFromText(props.font));
  SyntaxMemo->setMarginsBackgroundColor(props.gutterColor);
  SyntaxMemo->setFoldMarginColors(props.gutterColor, props.gutterColor);
  SyntaxMemo->setMarginsForegroundColor(props.lineNumbersColor);
  SyntaxMemo->setMarginsFont(FontFromText(props.lineNumbersFont));
  // Hiding the gutter sets all three margins to zero width. Hiding only the line numbers collapses
  // margin 0 and leaves the other two in place.
  SyntaxMemo->setMarginWidth(0, props.gutterVisible && props.lineNumbersVisible ? 26 : 0);
  SyntaxMemo->setMarginWidth(1, props.gutterVisible ? 3 : 0);
  SyntaxMemo->setMarginWidth(2, props.gutterVisible ? 16 : 0);
  TfrmEditorTemplate::ApplyKeyMapping(*SyntaxMemo, TfrmEditorTemplate::Instance()->KeyMapping());
  // The action list is made late in the constructor, after the memo and the tree, hence the null
  // test.
  if (alEditor) alEditor->FreeShortcutKeys();
}

// Runs once, whether called early or from the destructor. A modified text that has a real file
// name is written back first, while FFileName still holds that name; an unnamed text is not saved
// here.
void TfraEditor::ReleaseEditor() {
  if (m_released) return;
  m_released = true;
  // A failed save is reported and swallowed, because an exception leaving the destructor would end
  // the program and the unregistering below would be skipped.
  try {
    if (GetModified() && !FFileName.isEmpty() && FFileName != NoName()) WriteFile(FFileName);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "saving %s failed: %s\n", qPrintable(FFileName), e.what());
  }
  FFileName = NoName();
  FBreakpointMarks.clear();
  if (TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance()) tpl->UnregisterEditor(this);
}

// ---- text ---------------------------------------------------------------------------------

QByteArray TfraEditor::TextBytes() const {
  // The returned array doesn't own its bytes: it points into Scintilla's buffer and is valid only
  // until the document changes. Callers convert or measure it at once and must not keep it across
  // an edit.
  const long length = Send(SyntaxMemo, QsciScintillaBase::SCI_GETLENGTH);
  const auto* data = reinterpret_cast<const char*>(Send(SyntaxMemo, QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  return QByteArray::fromRawData(data, length);
}

QString TfraEditor::GetText() const { return QString::fromUtf8(TextBytes()); }

// Replaces the whole document and puts the caret at the start. Read-only is lifted for the change
// and then put back, since Scintilla ignores edits of a read-only document.
void TfraEditor::LoadText(const QByteArray& utf8) {
  const bool readOnly = SyntaxMemo->isReadOnly();
  SyntaxMemo->setReadOnly(false);
  Send(SyntaxMemo, QsciScintillaBase::SCI_CLEARALL);
  Send(SyntaxMemo, QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()),
       reinterpret_cast<long>(utf8.constData()));
  // Without this, undo could bring back the text that was loaded before.
  Send(SyntaxMemo, QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  Send(SyntaxMemo, QsciScintillaBase::SCI_GOTOPOS, 0);
  SyntaxMemo->setReadOnly(readOnly);
  // The first line break decides the mode. For "a\r\nb", cr is 1 and lf is 2, so Windows is
  // chosen; a CR that isn't directly followed by LF gives Mac. A text with LF first, or with no
  // break at all, gives Unix.
  const qsizetype lf = utf8.indexOf('\n'), cr = utf8.indexOf('\r');
  if (cr >= 0 && (lf < 0 || cr < lf))
    SyntaxMemo->setEolMode(lf == cr + 1 ? QsciScintilla::EolWindows : QsciScintilla::EolMac);
  else SyntaxMemo->setEolMode(QsciScintilla::EolUnix);
}

void TfraEditor::SetText(const QString& text, const QString&, const QString& lexerExtension) {
  SetLexerByExt(lexerExtension);
  LoadText(text.toUtf8());
}

QStringList TfraEditor::GetLines() const {
  QStringList lines = GetText().split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  // A final line break doesn't count as one more line: "a\nb\n" gives two lines. Only one empty
  // entry is dropped, and an empty document still yields a single empty line.
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Works on a read-only memo too, by lifting the flag for the append. Each added line ends in the
// document's own line break, so the next call normally starts on a fresh line.
void TfraEditor::AppendLines(const QStringList& lines) {
  const bool readOnly = SyntaxMemo->isReadOnly();
  SyntaxMemo->setReadOnly(false);
  const QString eol = SyntaxMemo->eolMode() == QsciScintilla::EolWindows ? QStringLiteral("\r\n")
                      : SyntaxMemo->eolMode() == QsciScintilla::EolMac   ? QStringLiteral("\r")
                                                                         : QStringLiteral("\n");
  QString text;
  const long length = Send(SyntaxMemo, QsciScintillaBase::SCI_GETLENGTH);
  // Closes an unfinished last line first: appending "b" to "a" gives "a\nb\n" in Unix mode. An
  // empty document gets no leading break.
  if (length > 0 && !TextBytes().endsWith('\n') && !TextBytes().endsWith('\r')) text += eol;
  for (const QString& line : lines) text += line + eol;
  SyntaxMemo->append(text);
  SyntaxMemo->setReadOnly(readOnly);
}

// Going through LoadText also empties the undo buffer, resets the line break mode to Unix and
// works on a read-only memo.
void TfraEditor::ClearText() { LoadText({}); }

void TfraEditor::SelectAll() {
  FocusEditor();
  SyntaxMemo->selectAll(true);
}

bool TfraEditor::GetModified() const { return SyntaxMemo->isModified(); }
void TfraEditor::SetModified(bool modified) { SyntaxMemo->setModified(modified); }
bool TfraEditor::GetReadOnly() const { return SyntaxMemo->isReadOnly(); }

int TfraEditor::GetSelStart() const {
  const long start = Send(SyntaxMemo, QsciScintillaBase::SCI_GETSELECTIONSTART);
  const QByteArray bytes = TextBytes();
  return static_cast<int>(ByteToCharPos(std::string_view(bytes.constData(), bytes.size()), start));
}

// Both ends are converted before subtracting, because the byte distance is too large for non-ASCII
// text: a selected "é" spans two bytes but has length 1.
int TfraEditor::GetSelLength() const {
  const long start = Send(SyntaxMemo, QsciScintillaBase::SCI_GETSELECTIONSTART);
  const long end = Send(SyntaxMemo, QsciScintillaBase::SCI_GETSELECTIONEND);
  const QByteArray bytes = TextBytes();
  const std::string_view text(bytes.constData(), bytes.size());
  return static_cast<int>(ByteToCharPos(text, end) - ByteToCharPos(text, start));
}

// Moves the selection and keeps its length in characters, which must be read before the selection
// changes. With three characters selected, a start of 5 selects 5 up to 8.
void TfraEditor::SetSelStart(int start) {
  const int length = GetSelLength();
  const QByteArray bytes = TextBytes();
  const std::string_view text(bytes.constData(), bytes.size());
  const long from = CharToBytePos(text, start);
  const long to = CharToBytePos(text, start + length);
  Send(SyntaxMemo, QsciScintillaBase::SCI_SETSEL, from, to);
}

void TfraEditor::SetSelLength(int length) {
  const QByteArray bytes = TextBytes();
  const std::string_view text(bytes.constData(), bytes.size());
  const long from = Send(SyntaxMemo, QsciScintillaBase::SCI_GETSELECTIONSTART);
  // A negative length counts as zero and collapses the selection to its start.
  const long to = CharToBytePos(text, ByteToCharPos(text, from) + std::max(0, length));
  Send(SyntaxMemo, QsciScintillaBase::SCI_SETSEL, from, to);
}

QString TfraEditor::GetSelText() const { return SyntaxMemo->selectedText(); }

void TfraEditor::SetSelText(const QString& text) {
  if (SyntaxMemo->hasSelectedText()) {
    SyntaxMemo->replaceSelectedText(text);
    return;
  }
  // Inserting leaves the caret in front of the new text, so it is moved on by the byte count: "é;"
  // has two characters but needs a step of three.
  const long at = Send(SyntaxMemo, QsciScintillaBase::SCI_GETCURRENTPOS);
  SyntaxMemo->insert(text);
  Send(SyntaxMemo, QsciScintillaBase::SCI_GOTOPOS, at + static_cast<long>(text.toUtf8().size()));
}

// ---- caret --------------------------------------------------------------------------------

int TfraEditor::CaretLine() const {
  int line = 0, index = 0;
  SyntaxMemo->getCursorPosition(&line, &index);
  return line;
}

int TfraEditor::CaretColumn() const {
  int line = 0, index = 0;
  SyntaxMemo->getCursorPosition(&line, &index);
  return index;
}

// Line and column are zero-based and are clamped to the document, so a position remembered before
// the text shrank still lands on a valid place.
void TfraEditor::GotoLine(int line, int column, bool focus) {
  const int lines = SyntaxMemo->lines();
  line = std::clamp(line, 0, std::max(0, lines - 1));
  const long lineEnd = Send(SyntaxMemo, QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
  int endLine = 0, endIndex = 0;
  SyntaxMemo->lineIndexFromPosition(static_cast<int>(lineEnd), &endLine, &endIndex);
  column = std::clamp(column, 0, endIndex);
  // Unfolds the block that hides the line; otherwise the caret could land in folded text.
  Send(SyntaxMemo, QsciScintillaBase::SCI_ENSUREVISIBLE, line);
  SyntaxMemo->setCursorPosition(line, column);
  SyntaxMemo->setFirstVisibleLine(line < 10 ? 0 : line - 10);
  if (focus) {
    if (window()) window()->activateWindow();
    if (SyntaxMemo->isVisible() && SyntaxMemo->isEnabled()) SyntaxMemo->setFocus();
  }
  // Called directly so that the caret display is refreshed even when the caret already stood at
  // this position and no signal follows.
  OnCaretMoved();
  SyntaxMemo->viewport()->update();
}

// The selection starts at the given position and takes as many characters as the word around it
// has. A negative line means there is no position, and nothing happens.
void TfraEditor::SelectTokenAt(int line, int column) {
  if (line < 0) return;
  Send(SyntaxMemo, QsciScintillaBase::SCI_ENSUREVISIBLE, line);
  SyntaxMemo->setCursorPosition(line, column);
  const long caret = Send(SyntaxMemo, QsciScintillaBase::SCI_GETCURRENTPOS);
  const long start = Send(SyntaxMemo, QsciScintillaBase::SCI_WORDSTARTPOSITION, caret, 1);
  const long end = Send(SyntaxMemo, QsciScintillaBase::SCI_WORDENDPOSITION, caret, 1);
  const long count = Send(SyntaxMemo, QsciScintillaBase::SCI_COUNTCHARACTERS, start, end);
  long to = Send(SyntaxMemo, QsciScintillaBase::SCI_POSITIONRELATIVE, caret, count);
  // SCI_POSITIONRELATIVE returns 0 when the target lies outside the document. In the text "abc"
  // with the caret at 1, count is 3 and position 4 doesn't exist, so the selection ends at the
  // document's end, 3.
  if (to == 0 && count > 0) to = Send(SyntaxMemo, QsciScintillaBase::SCI_GETLENGTH);
  Send(SyntaxMemo, QsciScintillaBase::SCI_SETSEL, caret, to);
  if (SyntaxMemo->isVisible() && SyntaxMemo->isEnabled()) SyntaxMemo->setFocus();
}

void TfraEditor::FocusEditor() { SyntaxMemo->setFocus(); }

void TfraEditor::RememberCaret() {
  m_rememberedLine = CaretLine();
  m_rememberedColumn = CaretColumn();
}

// Uses GotoLine, so the view scrolls and the window and memo take the focus as well.
void TfraEditor::RestoreCaret() { GotoLine(m_rememberedLine, m_rememberedColumn, true); }

// Stays silent unless the focus is inside this frame, so an editor moved in the background doesn't
// overwrite the position shown for another one.
void TfraEditor::ShowCaretPosition() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !isAncestorOf(focus)) return;
  ShowCaretPanel();
}

void TfraEditor::ShowCaretPanel() {
  if (!SyntaxMemo->isVisible() || !m_hooks.ShowMessagePanel) return;
  m_hooks.ShowMessagePanel(QStringLiteral("%1:%2").arg(CaretLine() + 1).arg(CaretColumn() + 1));
}

QString TfraEditor::GetCaretPosText() const {
  if (!SyntaxMemo->isVisible()) return {};
  return QString::asprintf("%6d:%4d", CaretLine(), CaretColumn());
}

void TfraEditor::OnCaretMoved() {
  ShowCaretPosition();
  const int line = CaretLine();
  // The outline is synchronised only when the caret reaches another line, not for each move within
  // a line.
  if (line != m_lastCaretLine) {
    m_lastCaretLine = line;
    if (m_autoSync) SyncOutline();
  }
}

// ---- lexer and shared tools -----------------------------------------------------------------

void TfraEditor::SetLexerByExt(const QString& extensionOrFileName) {
  TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance();
  const TLexerInfo* info =
      tpl ? tpl->SyntaxManager().FindByFileName(QStringLiteral("dummy.") + extensionOrFileName.toLower()) : nullptr;
  const QString name = info ? info->name : QString();
  // Nothing is rebuilt when the name is the same and the memo has a lexer exactly when the entry
  // can create one.
  if (name == m_lexerName && (SyntaxMemo->lexer() != nullptr) == (info && info->create)) return;
  QsciLexer* old = SyntaxMemo->lexer();
  QsciLexer* lexer = info && info->create ? info->create(SyntaxMemo) : nullptr;
  if (lexer) ApplyLexerStyles(*info, *lexer);
  // The memo must let go of the old lexer before it is deleted. The gutter and template settings
  // are applied again afterwards, because changing the lexer also changes the memo's styles.
  SyntaxMemo->setLexer(lexer);
  delete old;
  m_lexerName = name;
  SetupGutter();
  if (tpl) ApplyTemplateProps();
}

// The tools are shared and serve one memo at a time, so they are rebound only when another editor
// is the active one.
void TfraEditor::AttachTemplateTools() {
  TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance();
  if (!tpl || tpl->ActiveEditor() == this) return;
  tpl->BindTools(SyntaxMemo);
  tpl->SetActiveEditor(this);
}

void TfraEditor::ConnectIfNeeded() {
  // Both hooks are optional; without IsConnected no connection is attempted.
  if (m_hooks.IsConnected && !m_hooks.IsConnected() && m_hooks.Connect) m_hooks.Connect();
}

bool TfraEditor::InsertCodeTemplate(const QString& name) {
  TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance();
  const TCodeTemplate* code = tpl ? tpl->FindCodeTemplate(name) : nullptr;
  if (!code) return false;
  const qsizetype caret = code->text.indexOf(QLatin1Char('|'));
  QString text = code->text;
  text.remove(caret, 1);
  const long at = Send(SyntaxMemo, QsciScintillaBase::SCI_GETCURRENTPOS);
  SyntaxMemo->insert(text);
  Send(SyntaxMemo, QsciScintillaBase::SCI_GOTOPOS, at + static_cast<long>(text.left(caret).toUtf8().size()));
  return true;
}

// Auto-replace comes before completion, so the completion works on the replaced text. The
// characters _, $ and # count as part of a word and don't trigger a replacement.
void TfraEditor::OnCharAdded(int ch) {
  const bool wordChar = QChar(ch).isLetterOrNumber() || ch == '_' || ch == '$' || ch == '#';
  if (!wordChar) AutoReplaceBeforeCaret();
  if (TAutoCompletePopup::StartChars().contains(QChar(ch))) {
    // The list belongs to the editor typed in, whichever editor took the shared tools last.
    AttachTemplateTools();
    if (TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance()) tpl->ExecuteAutoComplete();
  }
}

// Replaces the word just ended by its entry in the auto-replace list.
void TfraEditor::AutoReplaceBeforeCaret() {
  TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance();
  if (!tpl || tpl->AutoReplaceItems().isEmpty()) return;
  const long caret = Send(SyntaxMemo, QsciScintillaBase::SCI_GETCURRENTPOS);
  // The caret already stands behind the character that ended the word, so the word ends one
  // position earlier. If that character follows another non-word character, start and end coincide
  // and nothing is replaced.
  const long wordEnd = Send(SyntaxMemo, QsciScintillaBase::SCI_POSITIONBEFORE, caret);
  const long wordStart = Send(SyntaxMemo, QsciScintillaBase::SCI_WORDSTARTPOSITION, wordEnd, 1);
  if (wordStart >= wordEnd) return;
  const QString word = SyntaxMemo->text(static_cast<int>(wordStart), static_cast<int>(wordEnd));
  const QString replacement = tpl->AutoReplacement(word);
  if (replacement.isEmpty()) return;
  SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, wordStart, wordEnd);
  const QByteArray bytes = replacement.toUtf8();
  SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                            bytes.constData());
  // Shifts the caret by the difference in bytes. With "teh " the caret is 4 and the word spans 0
  // to 3; a four-byte replacement moves the caret to 5, still behind the space.
  Send(SyntaxMemo, QsciScintillaBase::SCI_GOTOPOS, caret + static_cast<long>(bytes.size()) - (wordEnd - wordStart));
}

// Only observes the memo gaining focus; the event is passed on, so the memo still handles it
// itself.
bool TfraEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SyntaxMemo && event->type() == QEvent::FocusIn) {
    framework::RunGuarded([this] { EditorEnter(); });
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace editor
