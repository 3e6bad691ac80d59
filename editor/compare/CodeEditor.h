#pragma once
// A small plain-text editing control, the text pane of the comparison window: a list of lines
// in a fixed-pitch font with a gutter at the left, a background colour of its own for every
// line and a marker colour for edited lines, caret movement, mouse selection, word selection
// by double-click, moving the selection by dragging it, the clipboard and a bounded undo and
// redo history. Text offsets count every line break as two characters (CR LF).
#include "editor/compare/CodeLines.h"
#include "editor/compare/CodeUndo.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPoint>
#include <functional>
#include <memory>

namespace editor {

class TCodeEdit : public QAbstractScrollArea {
  Q_OBJECT
public:
  using TDropFilesEvent = std::function<void(TCodeEdit* sender, const QString& fileName, bool& dropAccepted)>;
  using TPaintMargin =
      std::function<void(TCodeEdit* sender, QPainter& canvas, const QRect& marginRec, int lineNo, int tag)>;
  using TNotifyEvent = std::function<void(TCodeEdit* sender)>;

  // Character codes of the keys that edit rather than type.
  static constexpr int kForwardDelete = 7;
  static constexpr int kBackspace = 8;
  static constexpr int kLineBreak = 13;

  explicit TCodeEdit(QWidget* parent = nullptr);
  ~TCodeEdit() override;

  // ---- properties ----
  QColor Color() const { return m_color; }
  // Lines that had the old colour take the new one.
  void SetColor(const QColor& color);
  QColor ModifiedLineColor() const { return m_modifiedLineColor; }
  void SetModifiedLineColor(const QColor& color);
  bool AutoLineNum() const { return m_autoLineNum; }
  void SetAutoLineNum(bool value);
  int GutterWidth() const { return m_gutterWidth; }
  void SetGutterWidth(int width);
  TLines* Lines() const { return m_lines; }
  bool ReadOnly() const { return m_readOnly; }
  void SetReadOnly(bool value);
  bool WantTabs() const { return m_wantTabs; }
  void SetWantTabs(bool value) { m_wantTabs = value; }

  // Events; OnDropFiles must be set before the control is shown for drops to be accepted.
  TDropFilesEvent OnDropFiles;
  TPaintMargin OnPaintLeftMargin;
  TNotifyEvent OnScroll;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // ---- editing ----
  bool Undo();
  bool Redo();
  bool CanUndo() const { return m_undo->CanUndo(); }
  bool CanRedo() const { return m_undo->CanRedo(); }
  void ClearUndo() { m_undo->Clear(); }
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  // Deletes the selected text (one undo step).
  void ClearSelection();
  QString GetSelText() const;
  // Replaces the selection by `text` (one undo step with the deletion).
  void InsertText(const QString& text);
  // A typed character: 7 forward delete, 8 backspace, 9 tab, 13 line break, else printable text.
  virtual void ProcessChar(int code);

  // ---- caret and selection ----
  int GetSelStart() const { return std::min(m_caretOffset, m_anchorOffset); }
  int GetSelLength() const { return std::abs(m_caretOffset - m_anchorOffset); }
  // Both offsets to `value`, without moving the caret point.
  void SetSelStart(int value);
  // Anchor at the selection start, caret `length` characters further.
  void SetSelLength(int length);
  // Anchor at `anchor`, caret at `caret` (text offsets).
  void SelectOffsets(int anchor, int caret);
  void SetCaretPos(const QPoint& point);
  QPoint CaretPos() const { return m_caret; }
  void ScrollToCaret();
  void SetTopLine(int line);
  int TopLine() const { return m_topLine; }
  int LeftColumn() const { return m_leftCol; }
  int VisibleRows() const { return m_visibleRows; }
  int LineHeight() const { return m_lineHeight; }
  int CharWidth() const { return m_charWidth; }

  // ---- conversions ----
  int PointToOffset(const QPoint& point) const;
  QPoint OffsetToPoint(int offset) const;
  // The (column, line) point under a position of the viewport.
  QPoint MouseToPoint(const QPoint& position) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  friend class TLines;
  friend class TUndo;

  // Called by the line list.
  void NoteLineLength(int length);
  void ResetForClear();
  void LinesChanged();

  void MeasureFont();
  void UpdateVisibleArea(bool grew);
  void UpdateScrollBars();
  void SetScrollPosition(int topLine, int leftColumn);
  void SizeGutterForNumbers();
  // Moves the caret; unless `extend` the selection collapses there.
  void MoveCaret(const QPoint& point, bool extend);
  void PlaceCaret();
  int VisualColumn(int line, int column) const;
  void KeyDown(QKeyEvent* event);
  void KeyPress(int code);
  QPoint WordLeft() const;
  QPoint WordRight() const;
  void SelectWordAt(const QPoint& point);
  void PaintLine(QPainter& painter, int row, int index, const QColor& gutterColor);
  void DeleteKey();
  void Backspace();
  void InsertChar(int code);
  void MoveSelectionTo(const QPoint& point);

  TLines* m_lines = nullptr;
  std::unique_ptr<TUndo> m_undo;
  QColor m_color;
  QColor m_modifiedLineColor;
  bool m_autoLineNum = true;
  bool m_readOnly = false;
  bool m_wantTabs = false;
  int m_gutterWidth = 20;
  int m_charWidth = 8;
  int m_lineHeight = 16;
  int m_topLine = 0;
  int m_leftCol = 0;
  int m_visibleRows = 0;
  int m_visibleCols = 0;
  int m_longestLine = 60;
  QPoint m_caret;
  int m_rememberedCol = 0;
  int m_caretOffset = 0;
  int m_anchorOffset = 0;
  int m_mouseMode = 0;  // 0 none, 1 selecting, 2 dragging the selection
  bool m_settingScroll = false;
};

}  // namespace editor
