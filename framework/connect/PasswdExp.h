#pragma once
// Lets the user choose a new password when the account is in its grace period or the password
// has expired.
#include "framework/core/AnyModal.h"

class QLabel;
class QLineEdit;

namespace dataaccess {
class Session;
}

namespace framework {

class TdlgPasswdExp : public TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgPasswdExp(QWidget* parent = nullptr);

  // `days` not empty: the grace period with that many days left, and Cancel reads "Later".
  // Empty: the password has expired; not changing it raises "Expired password has not been changed.".
  void Execute(dataaccess::Session& session, const QString& days);

  // "Change": changes the session's password to the new one; raises the server's error.
  void ChangePassword();
  // Leaving the confirmation box with a text that differs from the new password.
  void edPasswordConfExit();

  QLabel* lblExpMessage = nullptr;
  QLineEdit* edUserName = nullptr;
  QLineEdit* edPassword = nullptr;
  QLineEdit* edPasswordConf = nullptr;

protected:
  void FormShow() override;
  void btnOkClick() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void edPasswordPropertiesChange();
  void edPasswordConfPropertiesChange();

  dataaccess::Session* m_session = nullptr;
};

}  // namespace framework
