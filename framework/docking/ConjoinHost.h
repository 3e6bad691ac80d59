#pragma once
// The floating host made when a dockable window is dropped on the edge of another: the windows
// sit side by side or one above the other. Its caption names its visible windows. When one of
// two windows leaves, the host closes and the remaining window floats again.
#include "framework/docking/DockManager.h"
#include "framework/docking/DockSite.h"

#include <QWidget>

namespace framework {

class TConjoinDockHost : public QWidget, public TDockContainer {
  Q_OBJECT
public:
  explicit TConjoinDockHost(QWidget* owner = nullptr);
  ~TConjoinDockHost() override;

  QWidget* SiteWidget() override { return this; }
  bool GetSiteInfo(TfrmAnyDockable* client) override;
  bool DockOver(TfrmAnyDockable* client, QPoint globalPos, QRect& dockRect) override;
  QList<TfrmAnyDockable*> DockClients() const override;
  void InsertClient(TfrmAnyDockable* client, TfrmAnyDockable* dropOn, TAlign align) override;
  void RemoveClient(TfrmAnyDockable* client) override;
  void ClientDocked(TfrmAnyDockable* client) override;
  void ClientUndocking(TfrmAnyDockable* client, TDockContainer* newTarget) override;
  void ClientVisibilityChanged(TfrmAnyDockable* client, bool visible) override;
  bool IsFloatingHost() const override { return true; }

protected:
  // With one window left it floats that window and frees the host; otherwise it only hides.
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  TDockManager m_manager;
};

}  // namespace framework
