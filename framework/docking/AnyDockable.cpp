/*
 * Moves a tool window between floating and a dock container, and builds a floating host when one
 * window is dropped on another. ManualDock and ManualFloat make the change: they tell the old
 * container, clear m_hostSite, leave it, then reparent through the base class. Mouse drags run
 * through a TDockDrag held from BeginDockDrag to EndDockDrag, and WM_AUTODOCK docks without a
 * drag. The event handlers use the type of m_hostSite to keep tab texts, host captions and panels
 * in step with the window.
 */
#include "framework/docking/AnyDockable.h"

#include "framework/docking/ConjoinHost.h"
#include "framework/docking/DockDrag.h"
#include "framework/docking/DockPanels.h"
#include "framework/core/RegUtils.h"
#include "framework/docking/TabHost.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QCloseEvent>

namespace framework {

namespace {}

TfrmAnyDockable::TfrmAnyDockable(QWidget* owner) : TdlgAnyRollup(owner), FDockClass(&QWidget::staticMetaObject) {
  // The base constructor set its own flags, with stay-on-top; this replaces them with the flags of
  // a dockable window.
  setWindowFlags(FloatingFlags());
  m_undockedSize = size();
}

TfrmAnyDockable::~TfrmAnyDockable() {
  if (TDockContainer* site = m_hostSite) {
    // Cleared before the call, so that whatever the site does while removing the client finds a
    // window without a host.
    m_hostSite = nullptr;
    site->RemoveClient(this);
  }
}

Qt::WindowFlags TfrmAnyDockable::FloatingFlags() const { return Qt::Tool | Qt::FramelessWindowHint; }

QSize TfrmAnyDockable::UndockedSize() const { return m_undockedSize.isValid() ? m_undockedSize : size(); }

bool TfrmAnyDockable::IsDockSite() const {
  return m_dockSite && (m_hostSite == nullptr || !m_hostSite->IsFloatingHost());
}

void TfrmAnyDockable::ManualDock(TDockContainer* site, TfrmAnyDockable* dropOn, TAlign align) {
  // isHidden() tells whether the window itself was hidden, so a window whose host is merely not
  // shown still counts as visible.
  const bool visible = !isHidden();
  if (TDockContainer* old = m_hostSite) {
    old->ClientUndocking(this, site);
    m_hostSite = nullptr;
    old->RemoveClient(this);
  }
  MakeChildOf(site->SiteWidget());
  // m_hostSite is still null during the insertion, so show and title events raised by it are not
  // passed on to a site that is not yet finished with the client.
  site->InsertClient(this, dropOn, align);
  m_hostSite = site;
  // Calls the base version to hide the window again without reporting a visibility change to the
  // new site.
  if (!visible) TdlgAnyRollup::setVisible(false);
  site->ClientDocked(this);
}

void TfrmAnyDockable::ManualFloat(const QRect& screenRect) {
  const bool visible = !isHidden();
  if (TDockContainer* site = m_hostSite) {
    site->ClientUndocking(this, nullptr);
    m_hostSite = nullptr;
    site->RemoveClient(this);
  }
  // Reached for a floating window too, which then simply moves to the rectangle.
  MakeFloating(screenRect, visible);
}

TAlign TfrmAnyDockable::ComputeDockZone(QPoint clientPoint, QRect& screenRect) const {
  QRect zone;
  // The qualified name calls the free function; without it the call would look up this member.
  const TAlign align = framework::ComputeDockZone(size(), clientPoint, zone);
  // A null zone must stay null, since mapping it would give it a position on the screen.
  screenRect = zone.isNull() ? QRect() : QRect(mapToGlobal(zone.topLeft()), zone.size());
  return align;
}

void TfrmAnyDockable::UpdateHostCaption(TDockContainer* host, TfrmAnyDockable* excluded) {
  QString caption;
  for (TfrmAnyDockable* client : host->DockClients()) {
    // Each title gets its blank, the last too: "Output" and "Result" give "Output Result ".
    if (client != excluded && !client->isHidden()) caption += client->windowTitle() + QLatin1Char(' ');
  }
  host->SiteWidget()->window()->setWindowTitle(caption);
}

void TfrmAnyDockable::FloatClient(TfrmAnyDockable* client) {
  // The screen position is worked out before ManualFloat starts, while the client still sits in
  // its site.
  client->ManualFloat(QRect(client->mapToGlobal(QPoint(0, 0)), client->UndockedSize()));
}

void TfrmAnyDockable::setVisible(bool visible) {
  TdlgAnyRollup::setVisible(visible);
  if (m_hostSite) m_hostSite->ClientVisibilityChanged(this, visible);
}

bool TfrmAnyDockable::GetSiteInfo(TfrmAnyDockable* client) { return client->DockClass() == FDockClass; }

bool TfrmAnyDockable::DockOver(TfrmAnyDockable* client, QPoint globalPos, QRect& dockRect) {
  if (!GetSiteInfo(client)) return false;
  QRect zoneRect;
  // Without a zone the drop is still accepted, and dockRect keeps the caller's rectangle.
  if (ComputeDockZone(mapFromGlobal(globalPos), zoneRect) != TAlign::alNone) dockRect = zoneRect;
  return true;
}

void TfrmAnyDockable::DockDrop(TfrmAnyDockable* client, QPoint globalPos) {
  QRect zoneRect;
  const TAlign zone = ComputeDockZone(mapFromGlobal(globalPos), zoneRect);
  // On a dock panel the client joins the same panel beside this window; otherwise a new floating
  // host takes both, with tabs for the centre zone and a conjoined host for the others.
  if (auto* panel = dynamic_cast<TDockPanel*>(m_hostSite)) {
    client->ManualDock(panel, this, zone);
    return;
  }
  // Read before docking, because afterwards the geometry is relative to the host and no longer the
  // place where the host should appear.
  const QRect bounds = geometry();
  if (zone == TAlign::alClient) {
    auto* host = new TTabDockHost(Owner());
    host->setGeometry(bounds);
    ManualDock(host->PageControl1, nullptr, TAlign::alClient);
    client->ManualDock(host->PageControl1, nullptr, TAlign::alClient);
    host->show();
    return;
  }
  auto* host = new TConjoinDockHost(Owner());
  host->setGeometry(bounds);
  ManualDock(host, nullptr, TAlign::alNone);
  SetDockSite(false);
  client->ManualDock(host, nullptr, zone);
  client->SetDockSite(false);
  host->show();
}

void TfrmAnyDockable::BeginDockDrag(QPoint pressGlobal) { m_drag = std::make_unique<TDockDrag>(this, pressGlobal); }

void TfrmAnyDockable::DockDragMove(QPoint global) {
  if (m_drag) m_drag->Move(global);
}

void TfrmAnyDockable::EndDockDrag(QPoint global) {
  if (!m_drag) return;
  // Taken out of the member before the drop, so a drag end arriving while the drop is running
  // finds no drag, and the object goes when this function returns.
  const std::unique_ptr<TDockDrag> drag = std::move(m_drag);
  drag->Drop(global);
}

void TfrmAnyDockable::CaptionDragBegin(QPoint pressGlobal) { BeginDockDrag(pressGlobal); }

void TfrmAnyDockable::CaptionDragMove(QPoint global) { DockDragMove(global); }

void TfrmAnyDockable::CaptionDragEnd(QPoint global) { EndDockDrag(global); }

bool TfrmAnyDockable::event(QEvent* event) {
  if (platform::MessageOf(event) == platform::WM_AUTODOCK) {
    WMAutoDock(static_cast<platform::TWindowMessageEvent*>(event)->LParam());
    return true;
  }
  return TdlgAnyRollup::event(event);
}

void TfrmAnyDockable::WMAutoDock(intptr_t site) {
  // The default is true: a window that has never stored the setting docks.
  if (!ReadRegBool(objectName(), QString(), kDockedValue, true)) return;
  if (site != 0) {
    // The number must have been made from a QWidget pointer; the dynamic cast then finds the
    // container part of that widget. One made from a TDockContainer pointer could hold another
    // address.
    auto* container = dynamic_cast<TDockContainer*>(reinterpret_cast<QWidget*>(site));
    if (container) ManualDock(container, nullptr, TAlign::alClient);
    return;
  }
  if (!isVisible() || !Floating()) return;
  TDockPanels* panels = MainDockPanels();
  if (panels == nullptr) return;
  ManualDock(panels->plDockBottom, nullptr, TAlign::alClient);
  // The panel gets a fifth of the main window's height: 1000 pixels give 200.
  if (m_hostSite == panels->plDockBottom) panels->plDockBottom->SetPanelSize(panels->window()->height() / 5);
}

TDockPanels* TfrmAnyDockable::MainDockPanels() const {
  const auto panelsOf = [this](QWidget* window) -> TDockPanels* {
    // The window must be of the dock class or derived from it; with the default, QWidget, this
    // test passes for every window and only the search for panels decides.
    if (window == nullptr || window == this || !window->metaObject()->inherits(FDockClass)) return nullptr;
    return window->findChild<TDockPanels*>();
  };
  // The owner's window is preferred, so with several main windows open the tool window docks into
  // its own.
  if (TDockPanels* panels = panelsOf(Owner() ? Owner()->window() : nullptr)) return panels;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<TfrmAnyDockable*>(window) != nullptr) continue;
    if (TDockPanels* panels = panelsOf(window)) return panels;
  }
  return nullptr;
}

void TfrmAnyDockable::changeEvent(QEvent* event) {
  TdlgAnyRollup::changeEvent(event);
  if (event->type() != QEvent::WindowTitleChange) return;
  if (auto* pages = dynamic_cast<TDockPageControl*>(m_hostSite)) {
    pages->setTabText(pages->IndexOfClient(this), windowTitle());
  } else if (auto* host = dynamic_cast<TConjoinDockHost*>(m_hostSite)) {
    UpdateHostCaption(host, nullptr);
  }
}

void TfrmAnyDockable::closeEvent(QCloseEvent* event) {
  if (auto* host = dynamic_cast<TConjoinDockHost*>(m_hostSite)) {
    UpdateHostCaption(host, this);
    // This window is not hidden yet while its close event runs, so a count of one means that no
    // other window is left in the host.
    if (host->VisibleDockClientCount() <= 1) host->hide();
  } else if (auto* panel = dynamic_cast<TDockPanel*>(m_hostSite)) {
    panel->ShowDockPanel(false, nullptr);
  }
  event->accept();
}

void TfrmAnyDockable::showEvent(QShowEvent* event) {
  TdlgAnyRollup::showEvent(event);
  if (auto* host = dynamic_cast<TConjoinDockHost*>(m_hostSite)) UpdateHostCaption(host, nullptr);
}

void TfrmAnyDockable::resizeEvent(QResizeEvent* event) {
  TdlgAnyRollup::resizeEvent(event);
  // A docked or rolled-up size is not kept, or the window would later float as large as its panel
  // or as low as its caption bar.
  if (isWindow() && !RolledUp()) m_undockedSize = size();
}

}  // namespace framework
