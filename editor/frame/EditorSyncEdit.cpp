/*
 * Lets the user edit all occurrences of a word inside a chosen range at once, using Scintilla's
 * multiple carets. The range is stored as an indicator on the text, so edits move and stretch it,
 * while m_start and m_end mainly tell whether a range exists. Selection changes refresh the gutter
 * markers, and caret moves while a range exists put extra carets on the matching words.
 * GutterLines decides which lines offer an action, and markers, clicks and hints all go by its
 * answer.
 */
#include "editor/frame/EditorSyncEdit.h"

#include "editor/frame/Editor.h"
#include "editor/text/ScintillaSend.h"

#include <QHelpEvent>
#include <QToolTip>
#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

using Sci = QsciScintillaBase;
// SyncRange finds the range by looking for this indicator, so other code must not fill the same
// number in this memo.
constexpr int kSyncIndicator = 12;
constexpr int kSyncMargin = 0;           // the line-number margin, which shows the bookmarks too
// Bookmark n uses marker 3 + n, which is why the two sync markers start at 13.
constexpr int kSyncBookmarkMarker0 = 3;  // the gutter's bookmark markers 3 to 12
constexpr int kSyncBookmarks = 10;

}  // namespace

TEditorSyncEdit::TEditorSyncEdit(TfraEditor* frame) : QObject(frame), m_frame(frame) {
  QsciScintilla* memo = frame->SyntaxMemo;
  // Both settings are needed: the first permits several carets, the second makes typing go to all
  // of them instead of just the main one.
  Send(*memo, Sci::SCI_SETMULTIPLESELECTION, 1);
  Send(*memo, Sci::SCI_SETADDITIONALSELECTIONTYPING, 1);
  Send(*memo, Sci::SCI_INDICSETSTYLE, kSyncIndicator, Sci::INDIC_DOTBOX);
  Send(*memo, Sci::SCI_INDICSETFORE, kSyncIndicator, 0x00C08000);
  // Without sensitivity the margin emits no marginClicked signal.
  memo->setMarginSensitivity(kSyncMargin, true);
  connect(memo, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
    if (margin == kSyncMargin) GutterClick(line);
  });
  connect(memo, &QsciScintilla::selectionChanged, this, &TEditorSyncEdit::UpdateMarkers);
  // Adding carets can itself report a caret change; m_selecting keeps that from starting
  // SelectOccurrences again.
  connect(memo, &QsciScintilla::cursorPositionChanged, this, [this] {
    if (HasSyncRange() && !m_selecting) SelectOccurrences();
  });
  // Tooltip events of the memo arrive at its viewport, and eventFilter relies on positions in the
  // viewport's coordinates.
  memo->viewport()->installEventFilter(this);
  DefineMarkers();
}

void TEditorSyncEdit::DefineMarkers() {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  memo->markerDefine(QsciScintilla::Rectangle, kMarkerCreate);
  memo->setMarkerBackgroundColor(QColor(0x00, 0xA0, 0x00), kMarkerCreate);
  memo->markerDefine(QsciScintilla::Minus, kMarkerRemove);
  memo->setMarkerBackgroundColor(QColor(0x00, 0xA0, 0x00), kMarkerRemove);
}

std::pair<int, int> TEditorSyncEdit::SyncRange() const {
  if (!HasSyncRange()) return {0, 0};
  QsciScintilla* memo = m_frame->SyntaxMemo;
  const long length = Send(*memo, Sci::SCI_GETLENGTH);
  // The indicator moves with the text; its extent is the range.
  long start = -1;
  // Steps from one indicator boundary to the next and returns the first filled stretch. With 100
  // bytes of text and a range at 20 to 35, position 0 is unfilled and ends at 20; position 20 is
  // filled and ends at 35, so the result is {20, 35}.
  for (long pos = 0; pos < length;) {
    const long end = Send(*memo, Sci::SCI_INDICATOREND, kSyncIndicator, pos);
    if (Send(*memo, Sci::SCI_INDICATORVALUEAT, kSyncIndicator, pos)) {
      if (start < 0) start = pos;
      return {int(start), int(end)};
    }
    // A boundary that does not move forward would loop for ever.
    if (end <= pos) break;
    pos = end;
  }
  // No filled stretch was found, so the bounds from the creation serve as the answer.
  return {m_start, m_end};
}

bool TEditorSyncEdit::CreateSyncRange() {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  const long from = Send(*memo, Sci::SCI_GETSELECTIONSTART), to = Send(*memo, Sci::SCI_GETSELECTIONEND);
  // Leaves before RemoveSyncRange, so a call without a selection keeps an existing range.
  if (to <= from) return false;
  RemoveSyncRange();
  m_start = int(from);
  m_end = int(to);
  Send(*memo, Sci::SCI_SETINDICATORCURRENT, kSyncIndicator);
  // Takes a start and a length, not two positions.
  Send(*memo, Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), to - from);
  // Collapses the selection to a caret at the range's start. While text stayed selected, the
  // gutter would go on offering to create a range and SelectOccurrences would do nothing.
  Send(*memo, Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(from));
  UpdateMarkers();
  return true;
}

void TEditorSyncEdit::RemoveSyncRange() {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  Send(*memo, Sci::SCI_SETINDICATORCURRENT, kSyncIndicator);
  // Clears the whole text, as edits may have moved the range away from m_start and m_end.
  Send(*memo, Sci::SCI_INDICATORCLEARRANGE, 0, Send(*memo, Sci::SCI_GETLENGTH));
  m_start = m_end = 0;
  UpdateMarkers();
}

// The line whose gutter offers to create a range (the selection's end), and the one that offers to
// remove it (the range's first line); -1 for none.
std::pair<int, int> TEditorSyncEdit::GutterLines() const {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  int create = -1, remove = -1;
  if (memo->hasSelectedText()) {
    int fromLine = 0, fromIndex = 0, toLine = 0, toIndex = 0;
    memo->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    create = toLine;
  }
  if (HasSyncRange())
    remove = int(Send(*memo, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(SyncRange().first)));
  // Creating wins where both fall on one line: create 7 and remove 7 become {7, -1}, so a line
  // carries a single action.
  return {create, remove == create ? -1 : remove};
}

void TEditorSyncEdit::GutterClick(int line) {
  // The lines are worked out afresh at the click. A missing action is -1, which matches no real
  // line.
  const auto [create, remove] = GutterLines();
  if (line == create) CreateSyncRange();
  else if (line == remove) RemoveSyncRange();
}

QString TEditorSyncEdit::GutterHint(int line) const {
  const unsigned markers = unsigned(m_frame->SyntaxMemo->markersAtLine(line));
  // markersAtLine returns one bit per marker number: bit 5 set gives "Bookmark 2". A bookmark's
  // hint goes before a sync action on the same line.
  for (int number = 0; number < kSyncBookmarks; ++number)
    if (markers & (1u << (kSyncBookmarkMarker0 + number))) return QStringLiteral("Bookmark ") + QString::number(number);
  const auto [create, remove] = GutterLines();
  if (line == create) return QStringLiteral("Create sync range");
  if (line == remove) return QStringLiteral("Remove sync range");
  return {};
}

void TEditorSyncEdit::UpdateMarkers() {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  // The two bits are added to the mask, so markers already shown in this margin stay visible.
  memo->setMarginMarkerMask(kSyncMargin,
                            memo->marginMarkerMask(kSyncMargin) | (1 << kMarkerCreate) | (1 << kMarkerRemove));
  memo->markerDeleteAll(kMarkerCreate);
  memo->markerDeleteAll(kMarkerRemove);
  const auto [create, remove] = GutterLines();
  if (create >= 0) memo->markerAdd(create, kMarkerCreate);
  if (remove >= 0) memo->markerAdd(remove, kMarkerRemove);
}

void TEditorSyncEdit::SelectOccurrences() {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  // Extra carets or a selection already there are left as they are.
  if (Send(*memo, Sci::SCI_GETSELECTIONS) > 1 || memo->hasSelectedText()) return;
  const auto [from, to] = SyncRange();
  const long caret = Send(*memo, Sci::SCI_GETCURRENTPOS);
  // A caret right behind the last byte of the range still counts as inside.
  if (caret < from || caret > to) return;
  const long start = Send(*memo, Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(caret), 1);
  const long end = Send(*memo, Sci::SCI_WORDENDPOSITION, static_cast<unsigned long>(caret), 1);
  if (end <= start) return;
  const QByteArray word = memo->text(int(start), int(end)).toUtf8();
  // Both texts are UTF-8, so an index found here plus `from` is a memo position.
  const QByteArray range = memo->text(from, to).toUtf8();
  m_selecting = true;
  for (qsizetype at = range.indexOf(word); at >= 0; at = range.indexOf(word, at + word.size())) {
    const long pos = from + long(at);
    // The word at the caret already has the original caret.
    if (pos == start) continue;
    const long wordStart = Send(*memo, Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(pos), 1);
    const long wordEnd = Send(*memo, Sci::SCI_WORDENDPOSITION, static_cast<unsigned long>(pos), 1);
    // Searching "id" also hits the middle of "width", where the word starts earlier than the hit,
    // so it is skipped.
    if (wordStart != pos || wordEnd != pos + word.size()) continue;  // part of a longer word
    // Each new caret stands at the same place within its word: caret 12 in a word starting at 10
    // puts one at 42 for an occurrence at 40.
    const long offset = caret - start;
    Send(*memo, Sci::SCI_ADDSELECTION, static_cast<unsigned long>(pos + offset), pos + offset);
  }
  // Each added selection becomes the main one; this hands that role back to the user's own caret.
  Send(*memo, Sci::SCI_SETMAINSELECTION, 0);
  m_selecting = false;
}

bool TEditorSyncEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip && m_frame) {
    auto* help = static_cast<QHelpEvent*>(event);
    QsciScintilla* memo = m_frame->SyntaxMemo;
    int margins = 0;
    for (int margin = 0; margin < memo->margins(); ++margin) margins += memo->marginWidth(margin);
    if (help->pos().x() < margins) {
      // Asks for the position at the left edge of the text, level with the mouse, to learn which
      // line the margin point belongs to.
      const long pos = Send(*memo, Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(margins), help->pos().y());
      const QString hint = GutterHint(int(Send(*memo, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos))));
      if (hint.isEmpty()) QToolTip::hideText();
      else QToolTip::showText(help->globalPos(), hint, memo->viewport());
      // The event is consumed even without a hint, so no other tooltip appears over the margins.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace editor
