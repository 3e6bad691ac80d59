#include "debugger/Main.h"

#include "editor/DbmsOutput.h"

#include <QAction>
#include <QToolButton>

namespace debugger {

TfrmMain::TfrmMain(QWidget* parent) : TfrmAnyEditMain(parent) {
  btnViewOutputWindow->hide();
  mnuViewDBMSOutputWindow1->setVisible(false);
}

TfrmMain::~TfrmMain() = default;

framework::TfrmAnyDockable* TfrmMain::CreateOutputWindow() { return new editor::TfrmDbmsOutput(this); }

}  // namespace debugger
