/*
 * Hosts docked windows in one floating tool window, with a TDockManager holding their arrangement.
 * DockClients reads that tree on demand, so there is no second list to keep in step. The docking
 * hooks turn the client's own dock site off while it is hosted, and on again as it leaves. Leaving
 * also decides when the host ends: a queued close runs closeEvent, which floats the one window
 * left and frees the host.
 */
#include "framework/docking/ConjoinHost.h"

#include "framework/docking/AnyDockable.h"

#include <QCloseEvent>

namespace framework {

TConjoinDockHost::TConjoinDockHost(QWidget* owner) : QWidget(owner, Qt::Tool), m_manager(this, Qt::Horizontal) {
  setObjectName(QStringLiteral("ConjoinDockHost"));
  setContentsMargins(2, 2, 2, 2);
}

TConjoinDockHost::~TConjoinDockHost() {
  // Done in the destructor body because m_manager and its splitters are still intact here;
  // QWidget's destructor deletes the child widgets only afterwards.
  for (TfrmAnyDockable* client : DockClients()) client->ForgetHostSite();
}

bool TConjoinDockHost::GetSiteInfo(TfrmAnyDockable* client) { return client != nullptr; }

bool TConjoinDockHost::DockOver(TfrmAnyDockable* client, QPoint globalPos, QRect& dockRect) {
  if (client == nullptr) return false;
  TAlign align = TAlign::alClient;
  QRect zoneRect;
  // With no client under the mouse, dockRect keeps the caller's value, which TDockDrag presets to
  // the whole site.
  if (ClientAt(globalPos, align, &zoneRect) != nullptr) dockRect = zoneRect;
  return true;
}

QList<TfrmAnyDockable*> TConjoinDockHost::DockClients() const {
  QList<TfrmAnyDockable*> clients;
  for (QWidget* control : m_manager.Controls()) {
    if (auto* client = qobject_cast<TfrmAnyDockable*>(control)) clients.append(client);
  }
  return clients;
}

void TConjoinDockHost::InsertClient(TfrmAnyDockable* client, TfrmAnyDockable* dropOn, TAlign align) {
  m_manager.InsertControl(client, dropOn, align);
}

void TConjoinDockHost::RemoveClient(TfrmAnyDockable* client) { m_manager.RemoveControl(client); }

void TConjoinDockHost::ClientDocked(TfrmAnyDockable* client) {
  client->SetDockSite(false);
  TfrmAnyDockable::UpdateHostCaption(this, nullptr);
  m_manager.ResetBounds();
}

void TConjoinDockHost::ClientUndocking(TfrmAnyDockable* client, TDockContainer* newTarget) {
  // The leaving window is still in the tree at this point, so a count of 2 means one stays behind.
  client->SetDockSite(true);
  // The last but one window leaving for another site ends the host: it closes after the drop.
  if (DockClientCount() == 2 && newTarget != this)
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  TfrmAnyDockable::UpdateHostCaption(this, client);
}

void TConjoinDockHost::ClientVisibilityChanged(TfrmAnyDockable*, bool visible) {
  // The caption names the windows shown, also after one was hidden.
  TfrmAnyDockable::UpdateHostCaption(this, nullptr);
  if (visible) show();
}

void TConjoinDockHost::closeEvent(QCloseEvent* event) {
  const QList<TfrmAnyDockable*> clients = DockClients();
  if (clients.size() == 1) {
    // Floated before the host is freed, since a window still parented here would be destroyed with
    // it. deleteLater lets this event handler finish first.
    TfrmAnyDockable::FloatClient(clients.first());
    deleteLater();
  }
  event->accept();
}

void TConjoinDockHost::paintEvent(QPaintEvent*) { PaintHostFrame(this); }

}  // namespace framework
