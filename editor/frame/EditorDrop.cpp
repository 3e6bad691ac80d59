/*
 * Lets an editor's memo take text dragged from a few known widgets of the program. An event filter
 * on the memo's viewport sees the drag and drop events first and looks up the drag's source by
 * object name, climbing from the widget through its parents; other sources are refused. On the
 * drop the source widget itself, not the mime data, is read for its text, which then goes in at
 * the mouse position. The lookup functions keep no state, and the filter holds just a guarded
 * pointer to its frame.
 */
#include "editor/frame/EditorDrop.h"

#include "editor/frame/Editor.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeView>
#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

const QString kSnippetMemo = QStringLiteral("MemoCodeSnip");
const QString kSnippetTree = QStringLiteral("TreeCodeSnip");
const QString kObjectTree = QStringLiteral("TreeDbObjects");

// The named widget the drag started in: the source itself or one of its parents (a view's viewport).
const QWidget* Named(const QWidget* source, const QString& name) {
  for (const QWidget* w = source; w; w = w->parentWidget())
    if (w->objectName() == name) return w;
  return nullptr;
}

QString MemoText(QWidget* memo) {
  if (auto* sci = qobject_cast<QsciScintilla*>(memo)) return sci->hasSelectedText() ? sci->selectedText() : sci->text();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(memo)) {
    // QTextCursor::selectedText() separates paragraphs with U+2029, so that becomes a line feed
    // here; toPlainText() already returns line feeds.
    const QString selected = plain->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return selected.isEmpty() ? plain->toPlainText() : selected;
  }
  if (auto* rich = qobject_cast<QTextEdit*>(memo)) {
    const QString selected = rich->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return selected.isEmpty() ? rich->toPlainText() : selected;
  }
  return {};
}

// Several selected rows win over the current node. With one or none the current node counts: an
// expanded EMP with the children ID and NAME gives "EMP(ID, NAME)".
QString ObjectTreeText(QAbstractItemView* view) {
  const QModelIndexList selected = view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
  if (selected.size() > 1) {
    QStringList names;
    for (const QModelIndex& index : selected) names << index.data().toString();
    view->clearSelection();
    return names.join(QStringLiteral("\r\n"));
  }
  const QModelIndex current = view->currentIndex();
  if (!current.isValid()) return {};
  const QString name = current.data().toString();
  auto* tree = qobject_cast<QTreeView*>(view);
  const QAbstractItemModel* model = view->model();
  // A node without children gives its bare name even when expanded, which avoids an empty "()".
  if (!tree || !tree->isExpanded(current) || model->rowCount(current) == 0) return name;
  QStringList children;
  for (int row = 0; row < model->rowCount(current); ++row) children << model->index(row, 0, current).data().toString();
  return name + QLatin1Char('(') + children.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace

// A drag from another program has no source widget; Named then finds nothing and the answer is
// false.
bool AcceptsDropFrom(const QWidget* source) {
  return Named(source, kSnippetMemo) || Named(source, kSnippetTree) || Named(source, kObjectTree);
}

QString DroppedText(QWidget* source) {
  if (const QWidget* memo = Named(source, kSnippetMemo)) return MemoText(const_cast<QWidget*>(memo));
  if (const QWidget* tree = Named(source, kSnippetTree)) {
    auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(tree));
    const QModelIndexList selected =
        view && view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
  }
  if (const QWidget* tree = Named(source, kObjectTree))
    if (auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(tree))) return ObjectTreeText(view);
  return {};
}

TEditorDropTarget::TEditorDropTarget(TfraEditor* frame) : QObject(frame), m_frame(frame) {
  // Scroll areas receive drag events on their viewport, so a filter on the memo itself would miss
  // them.
  frame->SyntaxMemo->viewport()->installEventFilter(this);
}

void TEditorDropTarget::InsertAt(const QString& text, const QPoint& point) {
  if (text.isEmpty()) return;
  QsciScintilla* memo = m_frame->SyntaxMemo;
  const long position = memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                            static_cast<unsigned long>(point.x()), static_cast<long>(point.y()));
  memo->beginUndoAction();
  memo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
  // Scintilla counts positions in UTF-8 bytes, so the caret moves on by the byte count: "é" is one
  // character but two bytes.
  const QByteArray bytes = text.toUtf8();
  memo->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(position), bytes.constData());
  memo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position + bytes.size()));
  memo->endUndoAction();
}

bool TEditorDropTarget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QObject::eventFilter(watched, event);
  // The drag-enter and drag-move events derive from QDropEvent, so the cast holds for all three
  // types.
  auto* drop = static_cast<QDropEvent*>(event);
  const auto* source = qobject_cast<const QWidget*>(drop->source());
  if (!m_frame) return false;
  // The memo's own text drags and drops from other programs' files stay the memo's and the window's.
  if (source == m_frame->SyntaxMemo || source == m_frame->SyntaxMemo->viewport() || drop->mimeData()->hasUrls())
    return false;
  if (!AcceptsDropFrom(source)) {
    // Returning true keeps the event from the memo, which could otherwise take the foreign text by
    // itself.
    drop->ignore();
    return true;
  }
  // Enter and move events must be accepted too, or Qt never delivers the drop.
  drop->acceptProposedAction();
  if (type == QEvent::Drop) InsertAt(DroppedText(const_cast<QWidget*>(source)), drop->position().toPoint());
  return true;
}

}  // namespace editor
