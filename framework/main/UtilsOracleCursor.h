#pragma once
// Shared by the UtilsOracle sources: the main window they work on and the hourglass cursor.
#include "framework/main/AnyMain.h"
#include "framework/core/Hourglass.h"
#include "platform/Exceptions.h"

namespace framework {

// The program's main window; EErrorMessage before it exists.
inline TfrmAnyMain& MainForm() {
  TfrmAnyMain* form = TfrmAnyMain::Instance();
  if (!form) throw platform::EErrorMessage(QStringLiteral("The main window does not exist."));
  return *form;
}

}  // namespace framework
