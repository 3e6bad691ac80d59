#pragma once
// A small main window with dock panels and dockable tool windows, for the docking tests and
// the docking demo.
#include "framework/docking/AnyDockable.h"
#include "framework/docking/DockPanels.h"

#include <QPoint>
#include <QWidget>

namespace docktest {

// Stands in for the editor main window: a work area with the two dock panels.
class TTestMain : public QWidget {
  Q_OBJECT
public:
  explicit TTestMain(QWidget* parent = nullptr);
  framework::TDockPanels* Panels = nullptr;
};

// A main window of another class, whose tool windows do not dock into TTestMain.
class TOtherMain : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
};

// A tool window that docks into TTestMain; its content is one label.
class TTestTool : public framework::TfrmAnyDockable {
  Q_OBJECT
public:
  TTestTool(QWidget* owner, const QString& name, const QString& caption, const QRect& geometry);
};

// A tool window that docks only into TOtherMain.
class TOtherTool : public framework::TfrmAnyDockable {
  Q_OBJECT
public:
  TOtherTool(QWidget* owner, const QString& name, const QRect& geometry);
};

// Drags `window` by its caption bar with the left button and drops it at `global`.
void DragCaption(framework::TfrmAnyDockable* window, QPoint global);
// The centre of `widget` in screen co-ordinates.
QPoint CentreOf(const QWidget* widget);
// Runs posted events and deferred deletes.
void Settle();

}  // namespace docktest
