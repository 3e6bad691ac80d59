#pragma once
// Base of the dockable tool windows (the server-output window, the query result window): a
// roll-up tool window that docks into the main window's dock panels, or onto another dockable
// window, which then makes a floating host of the two (tabs or side by side). Drags of its
// caption bar dock and float it; WM_AUTODOCK docks it by its saved "Docked" setting.
//
// A tool window derives from it, sets its object name (the settings scope), its title and,
// when it may dock only into one kind of main window, its dock class; it places its content
// in ClientArea(). It is created on first use and lives on: closing it only hides it.
#include "framework/docking/AnyRollUp.h"
#include "framework/docking/DockSite.h"

#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

namespace framework {

class TDockDrag;
class TDockPanels;

// The setting, in each dockable window's own scope, that says whether it opens docked.
inline const QString kDockedValue = QStringLiteral("Docked");

class TfrmAnyDockable : public TdlgAnyRollup, public TDockSite {
  Q_OBJECT
public:
  explicit TfrmAnyDockable(QWidget* owner = nullptr);
  ~TfrmAnyDockable() override;

  // The class of main window this window docks into, and the class its dockable peers share
  // with it; the plain widget class unless a derived window sets its own.
  const QMetaObject* DockClass() const { return FDockClass; }
  // The site the window is docked on, or null while it floats.
  TDockContainer* HostDockSite() const { return m_hostSite; }
  bool Floating() const { return m_hostSite == nullptr; }
  // The size the window has when it floats.
  QSize UndockedSize() const;
  // Whether other dockable windows may be dropped on this one; a window in a floating host is
  // never a dock site.
  void SetDockSite(bool dockSite) { m_dockSite = dockSite; }
  bool IsDockSite() const override;

  // Docks the window onto `site`, relative to `dropOn` (a window on that site) or to the whole
  // site; it leaves the site it is on first. Its visibility is kept.
  void ManualDock(TDockContainer* site, TfrmAnyDockable* dropOn = nullptr, TAlign align = TAlign::alClient);
  // Undocks the window to float at `screenRect`; a floating window only moves there.
  void ManualFloat(const QRect& screenRect);
  // A drag of the window by the mouse (its caption bar, or its tab in a tabbed host): shows
  // where the window would go and, at the end, docks or floats it there.
  void BeginDockDrag(QPoint pressGlobal);
  void DockDragMove(QPoint global);
  void EndDockDrag(QPoint global);

  // The dock zone of a point in this window's co-ordinates; `screenRect` gets the zone's dock
  // rectangle in screen co-ordinates (empty with no zone).
  TAlign ComputeDockZone(QPoint clientPoint, QRect& screenRect) const;

  // The caption of a host: the captions of its visible windows other than `excluded`, each
  // followed by one blank.
  static void UpdateHostCaption(TDockContainer* host, TfrmAnyDockable* excluded);
  // Floats `client` at its present screen position with its undocked size.
  static void FloatClient(TfrmAnyDockable* client);

  // A site that is going away lets go of its windows without telling them to move.
  void ForgetHostSite() { m_hostSite = nullptr; }

  // Showing a window whose floating host is hidden shows the host too.
  void setVisible(bool visible) override;

  QWidget* SiteWidget() override { return this; }
  bool GetSiteInfo(TfrmAnyDockable* client) override;
  bool DockOver(TfrmAnyDockable* client, QPoint globalPos, QRect& dockRect) override;
  // A dockable window was dropped on this one.
  void DockDrop(TfrmAnyDockable* client, QPoint globalPos) override;

protected:
  void SetDockClass(const QMetaObject* dockClass) { FDockClass = dockClass; }

  Qt::WindowFlags FloatingFlags() const override;
  void CaptionDragBegin(QPoint pressGlobal) override;
  void CaptionDragMove(QPoint global) override;
  void CaptionDragEnd(QPoint global) override;

  bool event(QEvent* event) override;
  // A new title renames the window's tab or its host's caption.
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  const QMetaObject* FDockClass;

private:
  void WMAutoDock(intptr_t site);
  TDockPanels* MainDockPanels() const;

  TDockContainer* m_hostSite = nullptr;
  bool m_dockSite = true;
  QSize m_undockedSize;
  std::unique_ptr<TDockDrag> m_drag;
};

}  // namespace framework
