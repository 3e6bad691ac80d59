#pragma once
// The bounded undo and redo history of a text pane. Each item is one step: a typed character
// or line break (kind 0), a character or line break deleted by a key (kind 1), a deleted
// selection (kind 2) or inserted text (kind 3). Items undone and not redone are dropped by the
// next new item; past the capacity the oldest item goes.
#include <QString>
#include <vector>

namespace editor {

class TCodeEdit;

struct TUndoItem {
  quint8 kind = 0;
  qint32 columnBefore = 0;
  qint32 lineBefore = 0;
  qint32 caretOffset = 0;
  qint32 anchorOffset = 0;
  qint32 columnAfter = 0;
  qint32 lineAfter = 0;
  qint32 offsetAfterDeletion = 0;
  qint32 caretOffsetAfter = 0;
  QString removedText;
  QString addedText;
  // Set on inserted text that replaced the selection deleted by the item before it, so that the
  // two undo and redo as one step.
  bool replacesSelection = false;
};

class TUndo {
public:
  static constexpr int kCapacity = 20;

  explicit TUndo(TCodeEdit* control) : m_control(control) {}

  void Add(const TUndoItem& item);
  void Clear();
  bool Undo();
  bool Redo();
  bool CanUndo() const { return m_position > 0; }
  bool CanRedo() const { return m_position < static_cast<int>(m_items.size()); }
  bool Replaying() const { return m_replaying; }
  // Makes the last inserted text undo and redo together with the deletion recorded before it.
  void PairLastWithPrevious();

private:
  void Reverse(const TUndoItem& item);
  void Apply(const TUndoItem& item);

  TCodeEdit* m_control;
  std::vector<TUndoItem> m_items;
  int m_position = 0;
  int m_capacity = kCapacity;
  bool m_replaying = false;
};

}  // namespace editor
