#pragma once
// A scroll box whose scroll bars follow the program's look and feel: the content is a plain
// widget whose children sit where they are put (labels and editors of a record view), and the box
// works out from those children how far it can scroll. The bars lie over the content's right and
// bottom edge and show only while the content is larger than the box.
#include <QWidget>

class QScrollBar;

namespace framework {

class TScrollBox : public QWidget {
  Q_OBJECT
public:
  enum TScrollKind { sbHorizontal = 0, sbVertical = 1 };

  explicit TScrollBox(QWidget* parent = nullptr);
  ~TScrollBox() override;

  // The widget the content's controls are placed on.
  QWidget* Content() const { return m_content; }
  QScrollBar* ScrollBar(TScrollKind kind) const { return m_bars[kind]; }
  // How far the content is scrolled, in pixels.
  int Position(TScrollKind kind) const { return m_positions[kind]; }
  // The content's extent along the kind's axis: the farthest right (bottom) edge of a visible
  // child, measured as if the content were not scrolled.
  int Range(TScrollKind kind) const;

  // Places the bars and their ranges after the content or the box changed.
  void UpdateScrollBars();
  // Scrolls to `position` (limited to the range minus the visible extent).
  void ScrollTo(TScrollKind kind, int position);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  int ClientExtent(TScrollKind kind) const;
  void PlaceBar(TScrollKind kind);
  void ApplyContentColor();

  QWidget* m_content = nullptr;
  QScrollBar* m_bars[2] = {nullptr, nullptr};
  int m_positions[2] = {0, 0};
  bool m_updating = false;
};

}  // namespace framework
