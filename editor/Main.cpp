#include "editor/Main.h"

#include "editor/DbmsOutput.h"

namespace editor {

TfrmMain::TfrmMain(QWidget* parent) : TfrmAnyEditMain(parent) {}

TfrmMain::~TfrmMain() = default;

framework::TfrmAnyDockable* TfrmMain::CreateOutputWindow() { return new TfrmDbmsOutput(this); }

}  // namespace editor
