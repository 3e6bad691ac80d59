// The text pane's edits: typed characters, deleting and inserting text, the clipboard and undo.
// Every edit made outside an undo or redo is recorded as one undo item.
#include "editor/compare/CodeEditor.h"

#include "editor/text/TextFile.h"

#include <QClipboard>
#include <QGuiApplication>

namespace editor {

namespace {

// The undo item of a character or line break deleted by `key`.
TUndoItem DeletionItem(int key) {
  TUndoItem item;
  // Kinds recorded by the edits below: 0 a typed character or break, 1 a deletion by key, 2 a
  // removed selection, 3 an inserted text.
  item.kind = 1;
  // For kind 1 this holds the key code, 7 or 8, so the direction of the deletion is kept; the
  // deleted character goes into removedText.
  item.addedText = QString(QChar(key));
  return item;
}

// Control characters other than 7, 8, 9 and 13 are dropped, so Escape (27) puts nothing into a
// line.
bool IsAcceptedCode(int code) {
  return code == TCodeEdit::kForwardDelete || code == TCodeEdit::kBackspace || code == 9 ||
         code == TCodeEdit::kLineBreak || (code >= 32 && code != 127);
}

}  // namespace

bool TCodeEdit::Undo() { return m_undo->Undo(); }

bool TCodeEdit::Redo() { return m_undo->Redo(); }

// Lines are joined with CR LF, the two characters per break that offsets count, so the result is
// as long as GetSelLength(). In "ab", "cd" the selection from (1,0) to (1,1) spans offsets 1 to 5
// and gives "b", CR, LF, "c".
QString TCodeEdit::GetSelText() const {
  if (GetSelLength() == 0) return {};
  const QPoint s = OffsetToPoint(GetSelStart());
  const QPoint e = OffsetToPoint(GetSelStart() + GetSelLength());
  if (s.y() == e.y()) return m_lines->Strings(s.y()).mid(s.x(), e.x() - s.x());
  QString text = m_lines->Strings(s.y()).mid(s.x());
  for (int line = s.y() + 1; line < e.y(); ++line) text += QStringLiteral("\r\n") + m_lines->Strings(line);
  return text + QStringLiteral("\r\n") + m_lines->Strings(e.y()).left(e.x());
}

void TCodeEdit::CopyToClipboard() {
  const QString text = GetSelText();
  if (text.isEmpty()) return;
  // The desktop's text convention is one LF per line break.
  QGuiApplication::clipboard()->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TCodeEdit::CutToClipboard() {
  // Copying comes first because ClearSelection collapses the selection; on a read-only control the
  // second call does nothing.
  CopyToClipboard();
  ClearSelection();
}

void TCodeEdit::PasteFromClipboard() { InsertText(QGuiApplication::clipboard()->text()); }

void TCodeEdit::ClearSelection() {
  if (GetSelLength() == 0 || m_readOnly) return;
  const QPoint s = OffsetToPoint(GetSelStart());
  const QPoint e = OffsetToPoint(GetSelStart() + GetSelLength());
  TUndoItem item;
  item.kind = 2;
  item.caretOffset = m_caretOffset;
  item.anchorOffset = m_anchorOffset;
  item.removedText = GetSelText();
  const int last = m_lines->Count() - 1;
  // With the whole text selected the list ends with no line at all, not with one empty line, which
  // is why InsertText checks for a count of 0.
  if (s == QPoint(0, 0) && e == QPoint(m_lines->GetLineObj(last).length, last)) {
    m_lines->Clear();
  } else {
    m_lines->BeginUpdate();
    if (s.x() > 0) {
      // The first line takes the rest of the last one, then the lines below it go from the bottom
      // up so that the remaining indexes stay valid. Selecting (1,0) to (2,2) in "abc", "def",
      // "ghi" leaves "ai".
      m_lines->Put(s.y(), m_lines->Strings(s.y()).left(s.x()) + m_lines->Strings(e.y()).mid(e.x()));
      for (int line = e.y(); line > s.y(); --line) m_lines->Delete(line);
    } else {
      // From column 0 the lines above the end are deleted whole and the last line moves up to
      // s.y() with its own colour and tag. If e.x() is 0 it isn't rewritten, so it isn't marked as
      // edited.
      for (int line = e.y() - 1; line >= s.y(); --line) m_lines->Delete(line);
      if (e.x() > 0) m_lines->Put(s.y(), m_lines->Strings(s.y()).mid(e.x()));
    }
    m_lines->EndUpdate();
  }
  MoveCaret(s, false);
  item.columnAfter = m_caret.x();
  item.lineAfter = m_caret.y();
  item.offsetAfterDeletion = m_caretOffset;
  m_undo->Add(item);
  ScrollToCaret();
}

void TCodeEdit::InsertText(const QString& text) {
  if (m_readOnly) return;
  // Must be read before ClearSelection, which collapses the selection; the deletion is an undo
  // item of its own and this flag ties the insertion to it.
  const bool replaced = GetSelLength() > 0;
  ClearSelection();
  if (text.isEmpty()) return;
  TUndoItem item;
  item.kind = 3;
  item.columnBefore = m_caret.x();
  item.lineBefore = m_caret.y();
  item.caretOffset = m_caretOffset;
  item.replacesSelection = replaced;
  if (m_lines->Count() == 0) m_lines->Add(QString());

  QStringList pieces = SplitTextLines(text);
  const bool endsWithBreak = text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n'));
  const int line = m_caret.y();
  const QString current = m_lines->Strings(line);
  const QString head = current.left(m_caret.x());
  const QString tail = current.mid(m_caret.x());
  m_lines->BeginUpdate();
  if (m_caret.x() > 0) {
    // A closing break needs one more, empty piece to carry the tail. Inserting "x" and a break at
    // column 2 of "abcd" gives "abx" and "cd", with the caret at column 0 of the second line.
    if (endsWithBreak) pieces.append(QString());
    m_lines->Put(line, head + pieces.constFirst());
    for (int k = 1; k < pieces.size(); ++k) m_lines->Insert(line + k, pieces.at(k));
    const int lastLine = line + static_cast<int>(pieces.size()) - 1;
    // Taken before the tail is appended, while the line's length is still the end of the inserted
    // text.
    m_caret = QPoint(m_lines->GetLineObj(lastLine).length, lastLine);
    if (!tail.isEmpty()) m_lines->Put(lastLine, m_lines->Strings(lastLine) + tail);
  } else if (endsWithBreak) {
    for (int k = 0; k < pieces.size(); ++k) m_lines->Insert(line + k, pieces.at(k));
    m_caret = QPoint(0, line + static_cast<int>(pieces.size()));
  } else {
    // The last piece has no break, so it goes in front of the old line, which keeps its colour and
    // tag: "x", "y" before "cd" gives "x", "ycd" with the caret at column 1.
    const int before = static_cast<int>(pieces.size()) - 1;
    for (int k = 0; k < before; ++k) m_lines->Insert(line + k, pieces.at(k));
    m_lines->Put(line + before, pieces.constLast() + m_lines->Strings(line + before));
    m_caret = QPoint(static_cast<int>(pieces.constLast().size()), line + before);
  }
  m_lines->EndUpdate();
  MoveCaret(m_caret, false);
  item.caretOffsetAfter = m_caretOffset;
  item.addedText = text;
  m_undo->Add(item);
  ScrollToCaret();
}

void TCodeEdit::ProcessChar(int code) {
  if (m_readOnly || !IsAcceptedCode(code)) return;
  if (m_lines->Count() == 0) {
    if (code == kForwardDelete || code == kBackspace) return;
    m_lines->Add(QString());
    MoveCaret(QPoint(0, 0), false);
    // The first line break on an empty text only makes the first line.
    if (code == kLineBreak) return;
  }
  // Either deleting key takes a selection away as a whole.
  const bool deleting = code == kForwardDelete || code == kBackspace;
  if (deleting && GetSelLength() > 0) ClearSelection();
  else if (code == kForwardDelete) DeleteKey();
  else if (code == kBackspace) Backspace();
  else InsertChar(code);
  m_rememberedCol = m_caret.x();
  // PlaceCaret brings m_caretOffset up to date after the edit; only then can the anchor be set to
  // it, which leaves no selection.
  PlaceCaret();
  m_anchorOffset = m_caretOffset;
  ScrollToCaret();
}

void TCodeEdit::DeleteKey() {
  const int line = m_caret.y();
  const int column = m_caret.x();
  const QString text = m_lines->Strings(line);
  TUndoItem item = DeletionItem(kForwardDelete);
  item.columnAfter = column;
  item.lineAfter = line;
  item.caretOffsetAfter = m_caretOffset;
  if (column >= text.size()) {
    if (line == m_lines->Count() - 1) return;
    item.removedText = QStringLiteral("\r");
    const QString next = m_lines->Strings(line + 1);
    // If either line is empty, deleting that one joins the two, and the other keeps its text,
    // colour, tag and edited mark. Only when both hold text is the upper line rewritten with the
    // text of both.
    if (text.isEmpty()) {
      m_lines->Delete(line);
    } else if (!next.isEmpty()) {
      m_lines->BeginUpdate();
      m_lines->Put(line, text + next);
      m_lines->Delete(line + 1);
      m_lines->EndUpdate();
    } else {
      m_lines->Delete(line + 1);
    }
  } else {
    item.removedText = text.mid(column, 1);
    m_lines->Put(line, QString(text).remove(column, 1));
  }
  m_undo->Add(item);
}

void TCodeEdit::Backspace() {
  const int line = m_caret.y();
  const int column = m_caret.x();
  const QString text = m_lines->Strings(line);
  TUndoItem item = DeletionItem(kBackspace);
  if (column > 0) {
    item.removedText = text.mid(column - 1, 1);
    m_lines->Put(line, QString(text).remove(column - 1, 1));
    m_caret = QPoint(column - 1, line);
  } else {
    if (line == 0) return;
    item.removedText = QStringLiteral("\r");
    const QString above = m_lines->Strings(line - 1);
    if (above.isEmpty()) {
      m_lines->Delete(line - 1);
      m_caret = QPoint(0, line - 1);
    } else if (!text.isEmpty()) {
      m_lines->BeginUpdate();
      m_lines->Put(line - 1, above + text);
      m_lines->Delete(line);
      m_lines->EndUpdate();
      m_caret = QPoint(static_cast<int>(above.size()), line - 1);
    } else {
      m_lines->Delete(line);
      m_caret = QPoint(static_cast<int>(above.size()), line - 1);
    }
  }
  // The three assignments below read the caret, so its offset must be current first.
  PlaceCaret();
  item.columnAfter = m_caret.x();
  item.lineAfter = m_caret.y();
  item.caretOffsetAfter = m_caretOffset;
  m_undo->Add(item);
}

void TCodeEdit::InsertChar(int code) {
  if (GetSelLength() > 0) ClearSelection();
  TUndoItem item;
  item.kind = 0;
  item.columnBefore = m_caret.x();
  item.lineBefore = m_caret.y();
  item.caretOffset = m_caretOffset;
  const int line = m_caret.y();
  const int column = m_caret.x();
  const QString text = m_lines->Strings(line);
  if (code == kLineBreak) {
    // At the end of a line the empty line goes below, at column 0 above, so the existing line
    // isn't rewritten; on an empty line the first case applies. Only a break inside the text
    // splits it into two.
    if (column >= text.size()) {
      m_lines->Insert(line + 1, QString());
    } else if (column == 0) {
      m_lines->Insert(line, QString());
    } else {
      m_lines->BeginUpdate();
      m_lines->Put(line, text.left(column));
      m_lines->Insert(line + 1, text.mid(column));
      m_lines->EndUpdate();
    }
    m_caret = QPoint(0, line + 1);
    item.addedText = QStringLiteral("\r");
  } else {
    m_lines->Put(line, QString(text).insert(column, QChar(code)));
    m_caret = QPoint(column + 1, line);
    item.addedText = QString(QChar(code));
  }
  PlaceCaret();
  item.columnAfter = m_caret.x();
  item.lineAfter = m_caret.y();
  item.caretOffsetAfter = m_caretOffset;
  m_undo->Add(item);
}

void TCodeEdit::MoveSelectionTo(const QPoint& point) {
  const QString text = GetSelText();
  const int start = GetSelStart();
  const int length = GetSelLength();
  int target = PointToOffset(point);
  // The drop offset was measured with the selection still in place, so a drop behind it moves back
  // by the removed length: moving 2 to 5 to offset 9 inserts at 9 - 3 = 6.
  if (target > start) target -= length;
  ClearSelection();
  SetCaretPos(OffsetToPoint(target));
  InsertText(text);
  // The move undoes as one step: mark the insertion as the deletion's partner.
  m_undo->PairLastWithPrevious();
  SelectOffsets(target, target + static_cast<int>(text.size()));
}

}  // namespace editor
