#pragma once
// The main window of the SQL editor.
#include "framework/AnyEditMain.h"

namespace editor {

// Its own menus, actions and panes join the base window's as the program grows.
class TfrmMain : public framework::TfrmAnyEditMain {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

protected:
  framework::TfrmAnyDockable* CreateOutputWindow() override;
};

}  // namespace editor
