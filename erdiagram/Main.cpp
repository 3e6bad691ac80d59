#include "erdiagram/Main.h"

namespace erdiagram {

TfrmMain::TfrmMain(QWidget* parent) : TfrmAnyMain(parent) {}

TfrmMain::~TfrmMain() = default;

}  // namespace erdiagram
