#pragma once
// One drag of a dockable window by the mouse: it shows a frame where the window would go (the
// dock rectangle of the site under the mouse, or the floating window's outline) and, on the
// drop, docks the window onto that site or floats it at the outline.
#include <QPoint>
#include <QRect>
#include <memory>

class QRubberBand;

namespace framework {

class TDockSite;
class TfrmAnyDockable;

class TDockDrag {
public:
  TDockDrag(TfrmAnyDockable* client, QPoint pressGlobal);
  ~TDockDrag();
  TDockDrag(const TDockDrag&) = delete;
  TDockDrag& operator=(const TDockDrag&) = delete;

  void Move(QPoint global);
  void Drop(QPoint global);

  // The outline shown at present (screen co-ordinates).
  QRect FrameRect() const { return m_frameRect; }

private:
  // Finds the accepting site under `global` and sets the outline; null when the window floats.
  TDockSite* Track(QPoint global);

  TfrmAnyDockable* m_client;
  QPoint m_offset;
  QRect m_frameRect;
  std::unique_ptr<QRubberBand> m_frame;
};

}  // namespace framework
