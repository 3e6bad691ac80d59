#include "editor/Main.h"

namespace editor {

TfrmMain::TfrmMain(QWidget* parent) : TfrmAnyMain(parent) {}

TfrmMain::~TfrmMain() = default;

}  // namespace editor
