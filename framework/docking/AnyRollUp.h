#pragma once
// Base of the tool windows that roll up to their caption bar on a double-click of the caption
// and unroll on the next one. The window has no window-manager frame: it draws its own caption
// bar (TRollupCaption) and border, moves by a drag of the caption and is sized by its border.
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace framework {

class TRollupCaption;

// `geometry` moved (and, when larger, shrunk) into the free area of the screen it lies on, or of
// the primary screen when it lies on none: a floated window is always wholly on a screen.
QRect FitOnScreen(const QRect& geometry);

class TdlgAnyRollup : public QWidget {
  Q_OBJECT
public:
  // `owner` is the window the tool window floats above (the main window), or null.
  explicit TdlgAnyRollup(QWidget* owner = nullptr);
  ~TdlgAnyRollup() override;

  // The area below the caption bar where a tool window places its content.
  QWidget* ClientArea() const { return m_client; }
  TRollupCaption* CaptionBar() const { return m_caption; }
  QWidget* Owner() const { return m_owner; }

  bool RolledUp() const { return FRolledUp; }
  int NormalHeight() const { return FNormalHeight; }
  bool RollupEnabled() const { return FRollupEnabled; }
  void SetRollupEnabled(bool enabled) { FRollupEnabled = enabled; }

  // Width of the border that sizes a floating window.
  static constexpr int kBorder = 4;

protected:
  // A double-click of the caption bar: rolls up or unrolls when roll-up is enabled and the
  // window floats.
  virtual void CaptionDoubleClick();
  // A drag of the caption bar; a floating tool window moves with it.
  virtual void CaptionDragBegin(QPoint pressGlobal);
  virtual void CaptionDragMove(QPoint global);
  virtual void CaptionDragEnd(QPoint global);
  // The window flags of the floating window.
  virtual Qt::WindowFlags FloatingFlags() const;
  // Makes the window a floating top-level window at `geometry` (screen co-ordinates), shown
  // when `visible`, or a child of `parent` that shows no border (it is hidden until placed).
  void MakeFloating(const QRect& geometry, bool visible);
  void MakeChildOf(QWidget* parent);

  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  int FNormalHeight = 0;
  bool FRollupEnabled = true;
  bool FRolledUp = false;

private:
  void RollUp();
  void Unroll();
  Qt::Edges EdgesAt(QPoint pos) const;

  QWidget* m_owner;
  TRollupCaption* m_caption;
  QWidget* m_client;
  // Border sizing and caption moves in progress.
  Qt::Edges m_sizing;
  QRect m_pressGeometry;
  QPoint m_pressGlobal;
};

}  // namespace framework
