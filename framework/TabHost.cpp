#include "framework/TabHost.h"

#include "framework/AnyDockable.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace framework {

TDockPageControl::TDockPageControl(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("PageControl1"));
  setDocumentMode(true);
}

TDockPageControl::~TDockPageControl() {
  for (TfrmAnyDockable* client : DockClients()) client->ForgetHostSite();
}

bool TDockPageControl::GetSiteInfo(TfrmAnyDockable* client) { return client != nullptr; }

bool TDockPageControl::DockOver(TfrmAnyDockable* client, QPoint, QRect&) { return client != nullptr; }

void TDockPageControl::DockDrop(TfrmAnyDockable* client, QPoint) { client->ManualDock(this, nullptr, TAlign::alClient); }

TfrmAnyDockable* TDockPageControl::ClientOfPage(int index) const {
  QWidget* page = widget(index);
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
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(PageControl1);
}

void TTabDockHost::closeEvent(QCloseEvent* event) {
  const QList<TfrmAnyDockable*> clients = PageControl1->DockClients();
  if (clients.size() == 1) {
    TfrmAnyDockable::FloatClient(clients.first());
    deleteLater();
  }
  event->accept();
}

void TTabDockHost::paintEvent(QPaintEvent*) { PaintHostFrame(this); }

}  // namespace framework
