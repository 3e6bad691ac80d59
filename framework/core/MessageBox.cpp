/*
 * Shows a message box described in the framework's own types and gives the answer back in them,
 * with QMessageBox in between. ShowMessageBox converts the type and button flags, lets onShow
 * adjust the finished box, runs it through ModalSeam and converts the result. A new button needs a
 * row in both tables: without one in kButtons it is not shown, and without one in kResults it
 * comes back as mrCancel.
 */
#include "framework/core/MessageBox.h"

#include "platform/ModalSeam.h"

#include <QMessageBox>
#include <array>
#include <utility>

namespace framework {

namespace {

constexpr std::array<std::pair<TMsgDlgBtn, QMessageBox::StandardButton>, 11> kButtons = {{
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbAbort, QMessageBox::Abort},
    {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
    {mbAll, QMessageBox::SaveAll},
    {mbNoToAll, QMessageBox::NoToAll},
    {mbYesToAll, QMessageBox::YesToAll},
    {mbHelp, QMessageBox::Help},
}};

constexpr std::array<std::pair<QMessageBox::StandardButton, TModalResult>, 10> kResults = {{
    {QMessageBox::Ok, mrOk},
    {QMessageBox::Yes, mrYes},
    {QMessageBox::No, mrNo},
    {QMessageBox::Abort, mrAbort},
    {QMessageBox::Retry, mrRetry},
    {QMessageBox::Ignore, mrIgnore},
    {QMessageBox::SaveAll, mrAll},
    {QMessageBox::NoToAll, mrNoToAll},
    {QMessageBox::YesToAll, mrYesToAll},
    {QMessageBox::Help, mrNone},
}};

}  // namespace

QMessageBox::Icon MessageDialogIcon(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButtons ToStandardButtons(TMsgDlgButtons buttons) {
  QMessageBox::StandardButtons standard;
  for (const auto& [flag, button] : kButtons) {
    if (buttons & flag) standard |= button;
  }
  return standard;
}

int ToModalResult(int standardButton) {
  for (const auto& [button, result] : kResults) {
    if (standardButton == button) return result;
  }
  // Cancel has no row in the table and arrives here, as does any other unlisted value.
  return mrCancel;
}

QString MessageDialogCaption(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirmation");
    default: return QStringLiteral("Message dialog");
  }
}

int ShowMessageBox(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                   const std::function<void(QMessageBox&)>& onShow, const std::function<void()>& onClose) {
  QMessageBox box(MessageDialogIcon(type), MessageDialogCaption(type), message, ToStandardButtons(buttons));
  // QMessageBox has no plain "All" button, so SaveAll serves for mbAll and is relabelled.
  if (QAbstractButton* all = box.button(QMessageBox::SaveAll)) all->setText(QStringLiteral("All"));
  // The destructor runs onClose on a normal return and also when onShow or Exec throws. Being
  // declared after the box, it is destroyed first, so the box still exists during the call.
  // onClose must not throw, since an exception leaving this destructor ends the program.
  struct Closing {
    const std::function<void()>& onClose;
    ~Closing() {
      if (onClose) onClose();
    }
  } closing{onClose};
  if (onShow) onShow(box);
  return ToModalResult(platform::ModalSeam::Exec(box));
}

}  // namespace framework
