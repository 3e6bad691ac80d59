#pragma once
// The dock panels of an editor main window: a panel at the left and one at the bottom of the
// work area, each with a splitter that sizes it. Both start collapsed (a few pixels, splitter
// hidden), open when the first tool window docks and collapse when the last one leaves.
//
// A main window embeds them by making a TDockPanels its central widget (or placing it where
// its work area goes) and putting its own work area in with SetCentralWidget. Which dockable
// windows a panel takes is decided by the main window's class: a window docks when the main
// window is an instance of the window's dock class (TfrmAnyDockable::DockClass).
#include "framework/docking/DockManager.h"
#include "framework/docking/DockSite.h"

#include <QWidget>

namespace framework {

class TDockPanel;

// The bar between a dock panel and the work area; dragging it sizes the panel.
class TDockSplitter : public QWidget {
  Q_OBJECT
public:
  TDockSplitter(TDockPanel* panel, QWidget* parent);
  static constexpr int kThickness = 8;
  static constexpr int kMinPanelSize = 30;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  TDockPanel* m_panel;
  QPoint m_pressGlobal;
  int m_pressSize = 0;
};

class TDockPanel : public QWidget, public TDockContainer {
  Q_OBJECT
public:
  enum class TSide { Left, Bottom };
  TDockPanel(TSide side, QWidget* parent);
  ~TDockPanel() override;

  TSide Side() const { return m_side; }
  void SetSplitter(TDockSplitter* splitter) { m_splitter = splitter; }
  TDockSplitter* Splitter() const { return m_splitter; }
  // The panel's width (left panel) or height (bottom panel).
  int PanelSize() const;
  void SetPanelSize(int size);
  bool IsOpen() const { return m_open; }
  // The last open size, kept while the panel is collapsed; below 1 when none is kept.
  int Tag = 0;

  // True when `client` docks into this main window: the window is of the client's dock class.
  bool AcceptsDockClient(TfrmAnyDockable* client) const;
  // Opens the panel (at its kept size, else a fifth of the main window's width for the left
  // panel or a sixth of its height for the bottom one) or collapses it; a panel that still has
  // more than one visible window stays open. Opening shows `control` when one is given.
  void ShowDockPanel(bool show, QWidget* control);

  QWidget* SiteWidget() override { return this; }
  QRect InfluenceRect() override;
  bool GetSiteInfo(TfrmAnyDockable* client) override;
  bool DockOver(TfrmAnyDockable* client, QPoint globalPos, QRect& dockRect) override;
  QList<TfrmAnyDockable*> DockClients() const override;
  void InsertClient(TfrmAnyDockable* client, TfrmAnyDockable* dropOn, TAlign align) override;
  void RemoveClient(TfrmAnyDockable* client) override;
  // Both write the window's "Docked" setting, so that the next start docks or floats it alike.
  void ClientDocked(TfrmAnyDockable* client) override;
  void ClientUndocking(TfrmAnyDockable* client, TDockContainer* newTarget) override;
  // Showing a window docked here opens the panel.
  void ClientVisibilityChanged(TfrmAnyDockable* client, bool visible) override;

private:
  TSide m_side;
  TDockManager m_manager;
  TDockSplitter* m_splitter = nullptr;
  bool m_open = false;
};

class TDockPanels : public QWidget {
  Q_OBJECT
public:
  explicit TDockPanels(QWidget* parent = nullptr);

  void SetCentralWidget(QWidget* widget);
  QWidget* CentralWidget() const { return m_central; }

  TDockPanel* plDockLeft = nullptr;
  TDockPanel* plDockBottom = nullptr;
  TDockSplitter* VSplitter = nullptr;
  TDockSplitter* HSplitter = nullptr;

protected:
  // An open panel keeps its share of the window when the window is resized, so that a small
  // window still leaves the work area its room.
  void resizeEvent(QResizeEvent* event) override;

private:
  QWidget* m_central = nullptr;
};

}  // namespace framework
