#pragma once
// Synchronised editing of an editor frame: a range of text in which every occurrence of the word
// at the caret is edited at once. The gutter offers "Create sync range" on the line where a
// selection ends and "Remove sync range" on the line of a range; a click there does it. Bookmarks
// show their number as a hint in the gutter too.
#include <QObject>
#include <QPointer>
#include <utility>

namespace editor {

class TfraEditor;

class TEditorSyncEdit : public QObject {
  Q_OBJECT
public:
  static constexpr int kMarkerCreate = 13;  // "Create sync range"
  static constexpr int kMarkerRemove = 14;  // "Remove sync range"

  explicit TEditorSyncEdit(TfraEditor* frame);

  // Makes the selection a sync range (an existing range is replaced); false without a selection.
  bool CreateSyncRange();
  void RemoveSyncRange();
  bool HasSyncRange() const { return m_end > m_start; }
  // The range's bounds in bytes, as the text's edits have moved them.
  std::pair<int, int> SyncRange() const;
  // A click on the gutter's sync image on `line`.
  void GutterClick(int line);
  // The gutter's hint on `line`: the bookmark, or the sync image's action; empty for none.
  QString GutterHint(int line) const;
  // Puts a caret on every occurrence, inside the range, of the word at the caret.
  void SelectOccurrences();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void UpdateMarkers();
  void DefineMarkers();
  std::pair<int, int> GutterLines() const;

  QPointer<TfraEditor> m_frame;
  int m_start = 0;
  int m_end = 0;
  bool m_selecting = false;
};

}  // namespace editor
