/*
 * Replays text edits backwards and forwards from a vector split by m_position: the items before it
 * are done, those from it on have been undone and can be redone. Undo moves the position back and
 * hands the item to Reverse; Redo moves it on and hands the item to Apply. Both drive the same
 * editor control whose edits are recorded, so m_replaying is set meanwhile and Add then returns at
 * once.
 */
#include "editor/compare/CodeUndo.h"

#include "editor/compare/CodeEditor.h"

namespace editor {

namespace {

// Sets a flag for the lifetime of the guard, so that edits made while replaying are not recorded.
class TReplayGuard {
public:
  explicit TReplayGuard(bool& flag) : m_flag(flag) { m_flag = true; }
  ~TReplayGuard() { m_flag = false; }

private:
  bool& m_flag;
};

}  // namespace

void TUndo::Add(const TUndoItem& item) {
  if (m_replaying || m_capacity == 0) return;
  m_items.erase(m_items.begin() + m_position, m_items.end());
  // With 20 items held, the oldest goes, leaving 19, and the new one makes 20 again. This runs
  // after the undone tail is cut, which may already have made room.
  if (static_cast<int>(m_items.size()) >= m_capacity) m_items.erase(m_items.begin());
  m_items.push_back(item);
  m_position = static_cast<int>(m_items.size());
}

void TUndo::Clear() {
  m_items.clear();
  m_position = 0;
}

void TUndo::PairLastWithPrevious() {
  if (m_replaying || m_position < 2) return;
  TUndoItem& last = m_items[m_position - 1];
  if (last.kind == 3 && m_items[m_position - 2].kind == 2) last.replacesSelection = true;
}

bool TUndo::Undo() {
  if (m_items.empty() || m_position == 0) return false;
  TReplayGuard guard(m_replaying);
  const TUndoItem item = m_items[--m_position];
  Reverse(item);
  // A replacement is taken back in reverse order: the inserted text goes first, then the deleted
  // selection returns, since the positions in an item fit the text as it stood when that item was
  // recorded.
  if (item.kind == 3 && item.replacesSelection && m_position > 0 && m_items[m_position - 1].kind == 2)
    Reverse(m_items[--m_position]);
  return true;
}

bool TUndo::Redo() {
  if (m_items.empty() || m_position >= static_cast<int>(m_items.size())) return false;
  TReplayGuard guard(m_replaying);
  const TUndoItem item = m_items[m_position++];
  Apply(item);
  if (item.kind == 2 && m_position < static_cast<int>(m_items.size()) && m_items[m_position].kind == 3 &&
      m_items[m_position].replacesSelection)
    Apply(m_items[m_position++]);
  return true;
}

void TUndo::Reverse(const TUndoItem& item) {
  TCodeEdit& edit = *m_control;
  switch (item.kind) {
    case 0:
      edit.SetCaretPos(QPoint(item.columnBefore, item.lineBefore));
      edit.ProcessChar(TCodeEdit::kForwardDelete);
      edit.SetCaretPos(QPoint(item.columnBefore, item.lineBefore));
      break;
    case 1: {
      const QPoint at(item.columnAfter, item.lineAfter);
      edit.SetCaretPos(at);
      edit.ProcessChar(item.removedText == QStringLiteral("\r") ? TCodeEdit::kLineBreak
                                                                : item.removedText.at(0).unicode());
      // For a deletion, addedText starts with the key that made it. After forward delete the caret
      // stood before the character, so it is moved back there; otherwise it stays where
      // ProcessChar leaves it.
      if (item.addedText.at(0).unicode() == TCodeEdit::kForwardDelete) edit.SetCaretPos(at);
      break;
    }
    case 2:
      edit.SetCaretPos(QPoint(item.columnAfter, item.lineAfter));
      edit.InsertText(item.removedText);
      break;
    default:
      edit.SelectOffsets(item.caretOffset, item.caretOffsetAfter);
      edit.ClearSelection();
      break;
  }
}

void TUndo::Apply(const TUndoItem& item) {
  TCodeEdit& edit = *m_control;
  switch (item.kind) {
    case 0:
      edit.SetCaretPos(QPoint(item.columnBefore, item.lineBefore));
      edit.ProcessChar(item.addedText == QStringLiteral("\r") ? TCodeEdit::kLineBreak : item.addedText.at(0).unicode());
      break;
    case 1:
      edit.SetCaretPos(QPoint(item.columnAfter, item.lineAfter));
      edit.ProcessChar(TCodeEdit::kForwardDelete);
      break;
    case 2:
      edit.SelectOffsets(item.anchorOffset, item.caretOffset);
      edit.ClearSelection();
      break;
    default:
      edit.SetCaretPos(QPoint(item.columnBefore, item.lineBefore));
      edit.InsertText(item.addedText);
      break;
  }
}

}  // namespace editor
