#pragma once
// A standard message box of a given type and buttons, shown through the modal seam, for callers
// that need the box while it is shown (to bring it to the front, for instance).
#include "framework/core/GenUtils.h"

#include <QMessageBox>
#include <functional>

namespace framework {

// "Warning", "Error", "Confirmation", else "Message dialog".
QString MessageDialogCaption(TMsgDlgType type);
QMessageBox::Icon MessageDialogIcon(TMsgDlgType type);
// The message box's buttons for a set of dialog buttons ("All" is the box's SaveAll).
QMessageBox::StandardButtons ToStandardButtons(TMsgDlgButtons buttons);
// The modal result of the box's answer; Cancel, Escape and a closed window read as Cancel.
int ToModalResult(int standardButton);

// Shows `message` with the caption of `type` and `buttons`; `onShow` receives the box before it
// is shown and `onClose` after (also when showing fails). Returns the modal result.
int ShowMessageBox(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                   const std::function<void(QMessageBox&)>& onShow = {}, const std::function<void()>& onClose = {});

}  // namespace framework
