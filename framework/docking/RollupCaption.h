#pragma once
// The caption bar of a tool window. The window manager owns the real title bar, so the tool
// windows draw one of their own: it shows the tool window's title (also while the window is
// docked inside another) and a close button, and reports double-clicks and drags.
#include <QPoint>
#include <QWidget>

class QToolButton;

namespace framework {

class TRollupCaption : public QWidget {
  Q_OBJECT
public:
  explicit TRollupCaption(QWidget* toolWindow);

  QToolButton* btnClose = nullptr;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void DoubleClicked();
  // A drag begins once the mouse has moved the start distance with the left button held.
  void DragBegin(QPoint pressGlobal);
  void DragMove(QPoint global);
  void DragEnd(QPoint global);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  QPoint m_pressGlobal;
  bool m_pressed = false;
  bool m_dragging = false;
};

}  // namespace framework
