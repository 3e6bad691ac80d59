#include "debugger/Main.h"

namespace debugger {

TfrmMain::TfrmMain(QWidget* parent) : TfrmAnyMain(parent) {}

TfrmMain::~TfrmMain() = default;

}  // namespace debugger
