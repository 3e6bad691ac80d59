#pragma once
// The docking mechanics shared by the main window's dock panels, the floating hosts and the
// dockable tool windows: alignments, the two dock-site interfaces and the dock-zone geometry.
// The tool windows' content knows nothing of these; it only lives in a dockable window.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace framework {

class TfrmAnyDockable;

// Where a docked window goes relative to the site (or to the window it was dropped on).
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The dock zone of `point` inside a client of `size` (integer fifths of width and height),
// tested left, top, right, bottom, centre; the first that holds the point wins. `zoneRect` is
// set, in the client's co-ordinates, to the left, top, right or bottom half, or to the centre
// zone itself; with no zone the result is alNone and `zoneRect` is left empty.
TAlign ComputeDockZone(QSize size, QPoint point, QRect& zoneRect);

// Anything a dragged dockable window can be dropped on.
class TDockSite {
public:
  virtual ~TDockSite();
  TDockSite() = default;
  TDockSite(const TDockSite&) = delete;
  TDockSite& operator=(const TDockSite&) = delete;

  virtual QWidget* SiteWidget() = 0;
  // Whether the site takes drops at present.
  virtual bool IsDockSite() const { return true; }
  // The screen rectangle in which a drag looks for this site.
  virtual QRect InfluenceRect();
  // Whether `client` may dock here at all (the site information of a drag).
  virtual bool GetSiteInfo(TfrmAnyDockable* client) = 0;
  // While a drag is over the site: accept or refuse; `dockRect` (screen co-ordinates, preset to
  // the site's own rectangle) becomes the rectangle the drag shows.
  virtual bool DockOver(TfrmAnyDockable* client, QPoint globalPos, QRect& dockRect) = 0;
  // The drag was released over the site after DockOver accepted it.
  virtual void DockDrop(TfrmAnyDockable* client, QPoint globalPos) = 0;
};

// A dock site that holds docked windows: a dock panel of the main window or a floating host.
class TDockContainer : public TDockSite {
public:
  // The docked windows, visible or not, in their order on the site.
  virtual QList<TfrmAnyDockable*> DockClients() const = 0;
  // Takes `client` (already a child of no other site) onto the site; `dropOn` is a window of
  // this site the alignment is relative to, or null for the whole site.
  virtual void InsertClient(TfrmAnyDockable* client, TfrmAnyDockable* dropOn, TAlign align) = 0;
  // Takes `client` off the site; the caller gives it its new parent.
  virtual void RemoveClient(TfrmAnyDockable* client) = 0;
  // Runs after a window has docked here (the dock-drop handler).
  virtual void ClientDocked(TfrmAnyDockable* client);
  // Runs before a docked window leaves for `newTarget` (null: it floats) (the undock handler).
  virtual void ClientUndocking(TfrmAnyDockable* client, TDockContainer* newTarget);
  // A docked window was shown or hidden.
  virtual void ClientVisibilityChanged(TfrmAnyDockable* client, bool visible);
  // Whether the site is a floating host (a window made for its clients) rather than a panel.
  virtual bool IsFloatingHost() const { return false; }

  void DockDrop(TfrmAnyDockable* client, QPoint globalPos) override;
  int DockClientCount() const { return static_cast<int>(DockClients().size()); }
  // Docked windows not hidden by a close.
  int VisibleDockClientCount() const;

protected:
  // The docked window under `globalPos` and the alignment of the point's zone within it; null
  // and alClient when the point is over no docked window.
  TfrmAnyDockable* ClientAt(QPoint globalPos, TAlign& align, QRect* zoneRect = nullptr) const;
};

// Paints the thin border of a floating host (a window manager may add its own frame around it).
void PaintHostFrame(QWidget* host);

// The site a drag of `client` at `globalPos` would drop on, or null: the innermost dock site
// under the point in the topmost window there (floating tool windows first), else a site whose
// influence rectangle holds the point. The client itself and its children are never targets.
TDockSite* FindDockTarget(QPoint globalPos, TfrmAnyDockable* client);

}  // namespace framework
