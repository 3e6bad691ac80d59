#pragma once
// The main window of the PL/SQL debugger.
#include "framework/AnyEditMain.h"

namespace debugger {

// Its own menus, actions and panes join the base window's as the program grows. The output
// window is shown by the debugger's own actions; the status-bar button and the View menu item
// for it are not offered.
class TfrmMain : public framework::TfrmAnyEditMain {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

protected:
  framework::TfrmAnyDockable* CreateOutputWindow() override;
  // Debugging needs the server's debug interface, which older servers lack.
  TServerRange SupportedServerVersions() const override { return {{8, 0, 4}, {11, 1, 0}}; }
};

}  // namespace debugger
