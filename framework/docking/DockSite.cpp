/*
 * Works out where a dragged window would land: which zone of a docked window holds the point,
 * which docked window lies under it, and which dock site among the application's windows takes the
 * drop. FindDockTarget picks the site for a screen point, first through the widget tree of the
 * topmost window, then by influence rectangles. DockDrop asks ClientAt for the window and
 * alignment under the point and hands both to the client's ManualDock. Nothing here keeps state
 * between calls; points arrive in screen co-ordinates and are mapped into a widget before zones
 * are tested.
 */
#include "framework/docking/DockSite.h"

#include "framework/docking/AnyDockable.h"

#include <QApplication>
#include <QPainter>
#include <QRubberBand>
#include <QWidget>

namespace framework {

// In a 500 × 300 client fw is 100 and fh is 60, so (450, 10) misses the left and top zones, falls
// in the right one and gives the dock rectangle from (250, 0) to (499, 299). The side zones run
// the full height and so own the corners. The right and bottom zones take the remainder of the
// division; below 5 pixels of width fw is 0 and the right zone covers the whole client.
TAlign ComputeDockZone(QSize size, QPoint point, QRect& zoneRect) {
  const int w = size.width();
  const int h = size.height();
  const int fw = w / 5;
  const int fh = h / 5;
  // Corners as the zones give them: left and top inclusive, right and bottom exclusive.
  const auto zone = [](int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  };
  struct Zone {
    QRect area;
    TAlign align;
    QRect dock;
  };
  const Zone zones[] = {
      {zone(0, 0, fw, h), TAlign::alLeft, zone(0, 0, w / 2, h)},
      {zone(fw, 0, 4 * fw, fh), TAlign::alTop, zone(0, 0, w, h / 2)},
      {zone(4 * fw, 0, w, h), TAlign::alRight, zone(w / 2, 0, w, h)},
      {zone(fw, 4 * fh, 4 * fw, h), TAlign::alBottom, zone(0, h / 2, w, h)},
      {zone(fw, fh, 4 * fw, 4 * fh), TAlign::alClient, zone(fw, fh, 4 * fw, 4 * fh)},
  };
  for (const Zone& z : zones) {
    if (z.area.contains(point)) {
      zoneRect = z.dock;
      return z.align;
    }
  }
  zoneRect = QRect();
  return TAlign::alNone;
}

TDockSite::~TDockSite() = default;

QRect TDockSite::InfluenceRect() {
  QWidget* site = SiteWidget();
  return QRect(site->mapToGlobal(QPoint(0, 0)), site->size());
}

void TDockContainer::ClientDocked(TfrmAnyDockable*) {}

void TDockContainer::ClientUndocking(TfrmAnyDockable*, TDockContainer*) {}

void TDockContainer::ClientVisibilityChanged(TfrmAnyDockable*, bool) {}

void TDockContainer::DockDrop(TfrmAnyDockable* client, QPoint globalPos) {
  TAlign align = TAlign::alClient;
  TfrmAnyDockable* dropOn = ClientAt(globalPos, align);
  // A window dropped on itself cannot be its own reference, so the drop counts for the whole site;
  // the alignment of the zone it hit is kept.
  if (dropOn == client) dropOn = nullptr;
  client->ManualDock(this, dropOn, align);
}

int TDockContainer::VisibleDockClientCount() const {
  int count = 0;
  for (TfrmAnyDockable* client : DockClients()) {
    // isHidden rather than isVisible: a client nobody has hidden still counts while its host
    // window is hidden.
    if (!client->isHidden()) ++count;
  }
  return count;
}

TfrmAnyDockable* TDockContainer::ClientAt(QPoint globalPos, TAlign& align, QRect* zoneRect) const {
  for (TfrmAnyDockable* client : DockClients()) {
    if (!client->isVisible()) continue;
    const QPoint local = client->mapFromGlobal(globalPos);
    if (!client->rect().contains(local)) continue;
    QRect zone;
    align = ComputeDockZone(client->size(), local, zone);
    if (align == TAlign::alNone) align = TAlign::alClient;
    // Written on a hit only, in screen co-ordinates; when no client is found the caller's
    // rectangle stays as it was.
    if (zoneRect) *zoneRect = QRect(client->mapToGlobal(zone.topLeft()), zone.size());
    return client;
  }
  align = TAlign::alClient;
  return nullptr;
}

namespace {

bool IsCandidateWindow(QWidget* window, TfrmAnyDockable* client) {
  // A visible top-level rubber band under the point would pass for the topmost window and end the
  // search there.
  return window->isVisible() && window != client && qobject_cast<QRubberBand*>(window) == nullptr;
}

// Visible top-level windows, floating tool windows first: they stay above the main windows.
QList<QWidget*> CandidateWindows(TfrmAnyDockable* client) {
  QList<QWidget*> tools;
  QList<QWidget*> others;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!IsCandidateWindow(window, client)) continue;
    (window->windowType() == Qt::Tool ? tools : others).append(window);
  }
  return tools + others;
}

TDockSite* AcceptingSite(QWidget* widget, TfrmAnyDockable* client) {
  // A cross-cast: TDockSite is not a QWidget, and a site widget inherits from both. It gives null
  // for any other widget.
  auto* site = dynamic_cast<TDockSite*>(widget);
  if (site == nullptr || !site->IsDockSite() || !site->GetSiteInfo(client)) return nullptr;
  return site;
}

// The innermost accepting site among `hit` and its ancestors, outside the dragged client.
TDockSite* SiteAbove(QWidget* hit, TfrmAnyDockable* client) {
  for (QWidget* widget = hit; widget != nullptr; widget = widget->parentWidget()) {
    // The client's own widgets are stepped over instead of ending the walk, so a site that
    // contains the client can still be found.
    if (widget != client && !client->isAncestorOf(widget)) {
      if (TDockSite* site = AcceptingSite(widget, client)) return site;
    }
    // The parent of a top-level window is its owner; climbing on would offer sites of a window
    // that is not under the point.
    if (widget->isWindow()) break;
  }
  return nullptr;
}

}  // namespace

void PaintHostFrame(QWidget* host) {
  QPainter painter(host);
  painter.setPen(host->palette().color(QPalette::Dark));
  // A one-pixel pen draws the right and bottom edges just past the rectangle, so it is shrunk by
  // one to keep them inside the widget.
  painter.drawRect(host->rect().adjusted(0, 0, -1, -1));
}

TDockSite* FindDockTarget(QPoint globalPos, TfrmAnyDockable* client) {
  const QList<QWidget*> windows = CandidateWindows(client);
  for (QWidget* window : windows) {
    if (!window->frameGeometry().contains(globalPos)) continue;
    // childAt gives null over a bare part of the window or over its frame; the walk then starts at
    // the window itself.
    QWidget* hit = window->childAt(window->mapFromGlobal(globalPos));
    if (TDockSite* site = SiteAbove(hit ? hit : window, client)) return site;
    break;  // the topmost window under the point hides the ones below
  }
  // Collapsed dock panels are a few pixels thin: their influence rectangle is larger.
  for (QWidget* window : windows) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      if (widget == client || client->isAncestorOf(widget) || !widget->isVisible()) continue;
      TDockSite* site = AcceptingSite(widget, client);
      if (site && site->InfluenceRect().contains(globalPos)) return site;
    }
  }
  return nullptr;
}

}  // namespace framework
