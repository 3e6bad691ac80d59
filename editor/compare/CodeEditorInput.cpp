// The text pane's keyboard and mouse: caret movement and selection, the clipboard keys, word
// selection by double-click and moving the selection by dragging it.
#include "editor/compare/CodeEditor.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace editor {

namespace {

// Only ASCII letters and digits count, so an underscore or an accented letter ends a word: a
// double-click on "foo" in "foo_bar" selects "foo" alone. Ctrl+Left and Ctrl+Right use IsBlank
// instead and cross "foo_bar" in one go.
bool IsWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool IsBlank(QChar c) { return c.unicode() <= 32; }

}  // namespace

// Movement keys and Delete go to KeyDown; the rest is turned into character codes for KeyPress.
// Ignored events, such as those with Alt, pass on to the parent widget.
void TCodeEdit::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (modifiers & Qt::AltModifier) {
    event->ignore();
    return;
  }
  const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
  switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete: KeyDown(event); return;
    case Qt::Key_Backspace: KeyPress(8); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: KeyPress(13); return;
    case Qt::Key_Tab:
      if (m_wantTabs) KeyPress(9);
      return;
    default: break;
  }
  // Handled before the event's text is read, because Ctrl with a letter can carry a control
  // character: Ctrl+H may give 8, which ProcessChar would take for Backspace.
  if (ctrl) {
    switch (event->key()) {
      case Qt::Key_A: KeyPress(1); return;
      case Qt::Key_C: KeyPress(3); return;
      case Qt::Key_V: KeyPress(22); return;
      case Qt::Key_X: KeyPress(24); return;
      default: event->ignore(); return;
    }
  }
  const QString text = event->text();
  if (text.isEmpty()) {
    event->ignore();
    return;
  }
  for (QChar c : text) KeyPress(c.unicode());
}

void TCodeEdit::KeyDown(QKeyEvent* event) {
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  const int count = m_lines->Count();
  // With no lines, lastLine and length become 0, so GetLineObj, which throws on a bad index, isn't
  // called for the caret line.
  const int lastLine = std::max(0, count - 1);
  const int line = m_caret.y();
  const int length = count > 0 ? m_lines->GetLineObj(line).length : 0;
  QPoint target = m_caret;
  bool vertical = false;
  switch (event->key()) {
    case Qt::Key_PageUp:
      // May go below 0 or, for Page Down, past the last line; the clamp further down corrects
      // both.
      target.ry() -= m_visibleRows;
      vertical = true;
      break;
    case Qt::Key_PageDown:
      target.ry() += m_visibleRows;
      vertical = true;
      break;
    case Qt::Key_Up:
      target.ry() -= 1;
      vertical = true;
      break;
    case Qt::Key_Down:
      target.ry() += 1;
      vertical = true;
      break;
    case Qt::Key_Home: target = ctrl ? QPoint(0, 0) : QPoint(0, line); break;
    case Qt::Key_End:
      target = ctrl ? QPoint(count > 0 ? m_lines->GetLineObj(lastLine).length : 0, lastLine) : QPoint(length, line);
      break;
    case Qt::Key_Left:
      if (ctrl) target = WordLeft();
      else if (m_caret.x() > 0) target.rx() -= 1;
      else if (line > 0) target = QPoint(m_lines->GetLineObj(line - 1).length, line - 1);
      break;
    case Qt::Key_Right:
      if (ctrl) target = WordRight();
      else if (m_caret.x() < length) target.rx() += 1;
      else if (line < lastLine) target = QPoint(0, line + 1);
      break;
    case Qt::Key_Delete:
      // Plain or shifted Delete goes the way of a typed character, so ProcessChar checks
      // read-only; with Ctrl the key does nothing.
      if (!ctrl) ProcessChar(7);
      return;
    default: return;
  }
  if (vertical) {
    // Up and down aim for the remembered column, or the caret's if that is larger: 40 remembered
    // and the caret at 10 gives 40. It is stored again after PlaceCaret, so passing a short line
    // doesn't lose it.
    const int remembered = std::max(m_rememberedCol, m_caret.x());
    m_caret = QPoint(remembered, std::clamp(target.y(), 0, lastLine));
    PlaceCaret();
    m_rememberedCol = remembered;
    if (!shift) m_anchorOffset = m_caretOffset;
  } else {
    MoveCaret(target, shift);
  }
  ScrollToCaret();
  viewport()->update();
}

// Skips the rest of a run of non-blanks, then the blanks after it: in "foo  bar" column 1 leads to
// 5. At the end of a line it goes to the start of the next, and on the last line it stays.
QPoint TCodeEdit::WordRight() const {
  if (m_lines->Count() == 0) return m_caret;
  const QString& text = m_lines->Strings(m_caret.y());
  int column = m_caret.x();
  if (column >= text.size()) return m_caret.y() < m_lines->Count() - 1 ? QPoint(0, m_caret.y() + 1) : m_caret;
  while (column < text.size() && !IsBlank(text.at(column))) ++column;
  while (column < text.size() && IsBlank(text.at(column))) ++column;
  return QPoint(column, m_caret.y());
}

QPoint TCodeEdit::WordLeft() const {
  if (m_lines->Count() == 0) return m_caret;
  const QString& text = m_lines->Strings(m_caret.y());
  int column = std::min<int>(m_caret.x(), static_cast<int>(text.size()));
  while (column > 0 && IsBlank(text.at(column - 1))) --column;
  // Only blanks lay to the left, so the caret leaves the line for the end of the one above, or
  // stops at the start of the text.
  if (column == 0) {
    if (m_caret.y() == 0) return QPoint(0, 0);
    return QPoint(m_lines->GetLineObj(m_caret.y() - 1).length, m_caret.y() - 1);
  }
  while (column > 0 && !IsBlank(text.at(column - 1))) --column;
  return QPoint(column, m_caret.y());
}

void TCodeEdit::KeyPress(int code) {
  switch (code) {
    case 1: {
      const int last = m_lines->Count() - 1;
      // The anchor is set directly, as extending with MoveCaret would keep the old one.
      m_anchorOffset = 0;
      m_caret = last >= 0 ? QPoint(m_lines->GetLineObj(last).length, last) : QPoint(0, 0);
      PlaceCaret();
      ScrollToCaret();
      return;
    }
    case 3: CopyToClipboard(); return;
    case 22:
      if (!m_readOnly) PasteFromClipboard();
      return;
    case 24:
      if (m_readOnly) CopyToClipboard();
      else CutToClipboard();
      return;
    default: ProcessChar(code);
  }
}

void TCodeEdit::mousePressEvent(QMouseEvent* event) {
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  m_mouseMode = 1;
  if (event->button() != Qt::LeftButton || event->position().x() < m_gutterWidth) return;
  const QPoint point = MouseToPoint(event->position().toPoint());
  const int offset = PointToOffset(point);
  // Both comparisons are strict, so a click on either edge places the caret and only one inside
  // begins a drag: with 4 to 9 selected, offsets 5 to 8 do. The caret stays put until the mouse
  // moves, so the selection survives the press.
  if (GetSelLength() > 0 && offset > GetSelStart() && offset < GetSelStart() + GetSelLength()) {
    m_mouseMode = 2;
    viewport()->setCursor(Qt::DragMoveCursor);
    return;
  }
  MoveCaret(point, false);
  viewport()->update();
}

void TCodeEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || event->position().x() < m_gutterWidth) return;
  SelectWordAt(MouseToPoint(event->position().toPoint()));
}

// Grows both ways from the point: in "let x1=5" column 5 gives 4 to 6, "x1". Where no word
// character touches the point, the selection is empty. The column must not lie past the line's
// end, as text.at needs a valid index.
void TCodeEdit::SelectWordAt(const QPoint& point) {
  if (m_lines->Count() == 0) return;
  const QString& text = m_lines->Strings(point.y());
  int start = point.x();
  int end = point.x();
  while (start > 0 && IsWordChar(text.at(start - 1))) --start;
  while (end < text.size() && IsWordChar(text.at(end))) ++end;
  const int lineStart = m_lines->GetLineObj(point.y()).start;
  SelectOffsets(lineStart + start, lineStart + end);
  // Mode 0 makes mouseMoveEvent return early, so a small movement before the release doesn't
  // change the selected word.
  m_mouseMode = 0;
}

void TCodeEdit::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::LeftButton || m_mouseMode == 0 || event->position().x() < m_gutterWidth) return;
  const QPoint point = MouseToPoint(event->position().toPoint());
  if (point == m_caret) return;
  if (m_mouseMode == 2) {
    // The caret shows where the text would go; the selection stays as it is.
    m_caret = point;
    viewport()->update();
    return;
  }
  // The anchor stays where the press put it, so the selection runs from there to the pointer.
  MoveCaret(point, true);
  ScrollToCaret();
}

void TCodeEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (m_mouseMode == 2) {
    const QPoint point = MouseToPoint(event->position().toPoint());
    const int offset = PointToOffset(point);
    const int start = GetSelStart();
    const int end = start + GetSelLength();
    // A drop inside the selection or on its edges moves nothing. The drag changed m_caret but not
    // m_caretOffset, so the caret can be put back from the offset with the anchor kept.
    if (offset < start || offset > end) MoveSelectionTo(point);
    else MoveCaret(OffsetToPoint(m_caretOffset), true);
  }
  m_mouseMode = 0;
  viewport()->setCursor(Qt::IBeamCursor);
}

}  // namespace editor
