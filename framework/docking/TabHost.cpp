/*
 * Holds floating windows as tabs and lets each be dragged out by its tab. InsertClient wraps a
 * window in a page of its own and RemoveClient undoes that; the list of clients is read back from
 * the pages each time, so no second list has to be kept in step. Mouse events of the tab bar pass
 * through eventFilter, which drives the drag methods of the pressed window. When one of two
 * windows leaves, ClientUndocking queues a close of the host, and TTabDockHost::closeEvent then
 * floats the window that is left.
 */
#include "framework/docking/TabHost.h"

#include "framework/docking/AnyDockable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace framework {

TDockPageControl::TDockPageControl(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("PageControl1"));
  setDocumentMode(true);
  tabBar()->installEventFilter(this);
}

TDockPageControl::~TDockPageControl() {
  // Done here because the pages and their clients still exist; the base class destroys them
  // afterwards.
  for (TfrmAnyDockable* client : DockClients()) client->ForgetHostSite();
}

bool TDockPageControl::GetSiteInfo(TfrmAnyDockable* client) { return client != nullptr; }

// The rectangle is left at its preset, the whole page control, since a drop adds a tab wherever
// the point is.
bool TDockPageControl::DockOver(TfrmAnyDockable* client, QPoint, QRect&) { return client != nullptr; }

// Replaces the zone-based drop of the base class: the position is ignored and the window becomes a
// new tab.
void TDockPageControl::DockDrop(TfrmAnyDockable* client, QPoint) {
  client->ManualDock(this, nullptr, TAlign::alClient);
}

bool TDockPageControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != tabBar()) return QTabWidget::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() == Qt::LeftButton) {
        // A press beside the tabs gives index -1, hence no page and a null client, and later moves
        // are ignored.
        m_pressClient = ClientOfPage(tabBar()->tabAt(mouse->position().toPoint()));
        m_pressGlobal = mouse->globalPosition().toPoint();
        m_dragging = false;
      }
      // Not consumed, so the tab bar still selects the pressed tab.
      return false;
    case QEvent::MouseMove: {
      if (m_pressClient == nullptr || !(mouse->buttons() & Qt::LeftButton)) return false;
      const QPoint global = mouse->globalPosition().toPoint();
      if (!m_dragging && (global - m_pressGlobal).manhattanLength() < QApplication::startDragDistance()) return false;
      if (!m_dragging) m_pressClient->BeginDockDrag(m_pressGlobal);
      m_dragging = true;
      m_pressClient->DockDragMove(global);
      // Once the drag runs, the tab bar no longer sees the moves.
      return true;
    }
    case QEvent::MouseButtonRelease: {
      TfrmAnyDockable* client = m_pressClient;
      // Cleared before EndDockDrag, which may dock the window elsewhere and change the tabs. The
      // member is a QPointer, so a window destroyed during the drag reads as null here.
      m_pressClient = nullptr;
      if (!m_dragging || client == nullptr || mouse->button() != Qt::LeftButton) return false;
      m_dragging = false;
      client->EndDockDrag(mouse->globalPosition().toPoint());
      return true;
    }
    default: return false;
  }
}

TfrmAnyDockable* TDockPageControl::ClientOfPage(int index) const {
  QWidget* page = widget(index);
  // Only direct children are searched, so a dockable window nested deeper inside the client is not
  // mistaken for it.
  return page ? page->findChild<TfrmAnyDockable*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QList<TfrmAnyDockable*> TDockPageControl::DockClients() const {
  QList<TfrmAnyDockable*> clients;
  for (int i = 0; i < count(); ++i) {
    if (TfrmAnyDockable* client = ClientOfPage(i)) clients.append(client);
  }
  return clients;
}

int TDockPageControl::IndexOfClient(const TfrmAnyDockable* client) const {
  for (int i = 0; i < count(); ++i) {
    if (ClientOfPage(i) == client) return i;
  }
  return -1;
}

void TDockPageControl::InsertClient(TfrmAnyDockable* client, TfrmAnyDockable*, TAlign) {
  // Each window sits on a page of its own, so that switching tabs never hides the window itself.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(client);
  client->show();
  setCurrentIndex(addTab(page, client->windowTitle()));
}

void TDockPageControl::RemoveClient(TfrmAnyDockable* client) {
  const int index = IndexOfClient(client);
  if (index < 0) return;
  QWidget* page = widget(index);
  // removeTab takes the page out without deleting it. The client must get another parent before
  // the page is deleted, or it would be destroyed along with it; the page control holds it until
  // the caller reparents it.
  removeTab(index);
  client->hide();
  client->setParent(this);
  delete page;
}

void TDockPageControl::ClientUndocking(TfrmAnyDockable*, TDockContainer* newTarget) {
  // The last but one window leaving for another site ends the host: it closes after the drop.
  if (count() == 2 && newTarget != this) QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
}

void TDockPageControl::ClientVisibilityChanged(TfrmAnyDockable* client, bool visible) {
  const int index = IndexOfClient(client);
  // The tab is hidden but not removed, so the window keeps its place and still counts in count()
  // and DockClients().
  if (index >= 0) setTabVisible(index, visible);
  if (visible) {
    if (index >= 0) setCurrentIndex(index);
    window()->show();
  } else if (VisibleDockClientCount() == 0) {
    window()->hide();
  }
}

TTabDockHost::TTabDockHost(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName(QStringLiteral("TabDockHost"));
  PageControl1 = new TDockPageControl(this);
  auto* layout = new QVBoxLayout(this);
  // The two-pixel margin leaves the border drawn by paintEvent uncovered.
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(PageControl1);
}

void TTabDockHost::closeEvent(QCloseEvent* event) {
  const QList<TfrmAnyDockable*> clients = PageControl1->DockClients();
  if (clients.size() == 1) {
    // The last window is floated before the host goes, as it would otherwise die with its parent.
    // deleteLater is used because the host is still handling its own event. With several windows
    // the close just hides the host and they stay docked.
    TfrmAnyDockable::FloatClient(clients.first());
    deleteLater();
  }
  event->accept();
}

void TTabDockHost::paintEvent(QPaintEvent*) { PaintHostFrame(this); }

}  // namespace framework
