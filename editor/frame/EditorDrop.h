#pragma once
// What an editor frame takes when it is dropped on: text dragged from the code-snippet window
// (its memo "MemoCodeSnip" or its tree "TreeCodeSnip") and names dragged from the object
// browser's tree ("TreeDbObjects"). The memo's own text drags stay the memo's; anything else is
// refused.
#include <QObject>
#include <QPointer>

class QPoint;
class QWidget;

namespace editor {

class TfraEditor;

// Whether a drag from `source` may drop on an editor.
bool AcceptsDropFrom(const QWidget* source);
// The text a drop from `source` inserts: the code-snippet memo's selection (all its text when
// nothing is selected); the snippet tree's selected node; the object tree's selected nodes joined
// by line breaks (the selection is then cleared), or its expanded current node with its children
// in parentheses, or its collapsed current node alone. Empty when there is nothing to insert.
QString DroppedText(QWidget* source);

class TEditorDropTarget : public QObject {
  Q_OBJECT
public:
  explicit TEditorDropTarget(TfraEditor* frame);
  // Inserts `text` at the character under `point` (memo viewport coordinates) as one undo step.
  void InsertAt(const QString& text, const QPoint& point);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<TfraEditor> m_frame;
};

}  // namespace editor
