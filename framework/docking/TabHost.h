#pragma once
// The floating host made when a dockable window is dropped on the centre of another: the
// windows become the tabs of a page control. When one of two tabs leaves, the host closes and
// the remaining window floats again.
#include "framework/docking/AnyDockable.h"
#include "framework/docking/DockSite.h"

#include <QPointer>
#include <QTabWidget>

namespace framework {

// The host's page control: a dock site that takes any dockable window as a new tab.
class TDockPageControl : public QTabWidget, public TDockContainer {
  Q_OBJECT
public:
  explicit TDockPageControl(QWidget* parent);
  ~TDockPageControl() override;

  QWidget* SiteWidget() override { return this; }
  bool GetSiteInfo(TfrmAnyDockable* client) override;
  bool DockOver(TfrmAnyDockable* client, QPoint globalPos, QRect& dockRect) override;
  void DockDrop(TfrmAnyDockable* client, QPoint globalPos) override;
  QList<TfrmAnyDockable*> DockClients() const override;
  void InsertClient(TfrmAnyDockable* client, TfrmAnyDockable* dropOn, TAlign align) override;
  void RemoveClient(TfrmAnyDockable* client) override;
  void ClientUndocking(TfrmAnyDockable* client, TDockContainer* newTarget) override;
  void ClientVisibilityChanged(TfrmAnyDockable* client, bool visible) override;
  bool IsFloatingHost() const override { return true; }

  // The tab index of a docked window, or -1.
  int IndexOfClient(const TfrmAnyDockable* client) const;

protected:
  // Dragging a tab drags its window.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TfrmAnyDockable* ClientOfPage(int index) const;

  QPoint m_pressGlobal;
  QPointer<TfrmAnyDockable> m_pressClient;
  bool m_dragging = false;
};

class TTabDockHost : public QWidget {
  Q_OBJECT
public:
  explicit TTabDockHost(QWidget* owner = nullptr);

  TDockPageControl* PageControl1 = nullptr;

protected:
  // With one window left it floats that window and frees the host; otherwise it only hides.
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace framework
