#pragma once
// The main window of the SQL editor.
#include "framework/AnyMain.h"

namespace editor {

// Its own menus, actions and panes join the base window's as the program grows.
class TfrmMain : public framework::TfrmAnyMain {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;
};

}  // namespace editor
