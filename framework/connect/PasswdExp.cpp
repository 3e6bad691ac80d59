/*
 * Runs a modal password change whose Change button is enabled only once both boxes hold the same
 * non-blank text. Execute takes the session, resets the boxes and waits in the modal loop; the
 * text handlers switch the button meanwhile, and an event filter on the confirmation box catches
 * focus leaving it with a mismatch. Accepting sends the new password through the stored session
 * pointer before the base class handles the button.
 */
#include "framework/connect/PasswdExp.h"

#include "dataaccess/Session.h"
#include "framework/core/GenUtils.h"
#include "platform/ModalSeam.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace framework {

namespace {

QLineEdit* AddPasswordBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEchoMode(QLineEdit::Password);
  return box;
}

}  // namespace

TdlgPasswdExp::TdlgPasswdExp(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgPasswdExp"));
  setWindowTitle(QStringLiteral("Please change your password"));
  auto* layout = new QVBoxLayout(ClientArea());
  lblExpMessage = new QLabel(QStringLiteral("The password will expire within XX days."), ClientArea());
  lblExpMessage->setObjectName(QStringLiteral("lblExpMessage"));
  QFont bold = lblExpMessage->font();
  bold.setBold(true);
  lblExpMessage->setFont(bold);
  lblExpMessage->setStyleSheet(QStringLiteral("color: palette(link);"));
  layout->addWidget(lblExpMessage);

  auto* form = new QFormLayout;
  edUserName = new QLineEdit(ClientArea());
  edUserName->setObjectName(QStringLiteral("edUserName"));
  edUserName->setReadOnly(true);
  edUserName->setFocusPolicy(Qt::NoFocus);
  edUserName->setStyleSheet(QStringLiteral("background: palette(window); color: gray;"));
  edPassword = AddPasswordBox(ClientArea(), "edPassword");
  edPasswordConf = AddPasswordBox(ClientArea(), "edPasswordConf");
  form->addRow(QStringLiteral("Username"), edUserName);
  form->addRow(QStringLiteral("New password"), edPassword);
  form->addRow(QStringLiteral("Password confirmation"), edPasswordConf);
  layout->addLayout(form);

  btnOk->setText(QStringLiteral("Change"));
  btnOk->setEnabled(false);
  connect(edPassword, &QLineEdit::textChanged, this, [this] { edPasswordPropertiesChange(); });
  connect(edPasswordConf, &QLineEdit::textChanged, this, [this] { edPasswordConfPropertiesChange(); });
  edPasswordConf->installEventFilter(this);
  FormCreate();
  // Opens at the size of its few controls, without empty bands.
  resize(std::max(380, sizeHint().width()), sizeHint().height());
}

void TdlgPasswdExp::Execute(dataaccess::Session& session, const QString& days) {
  // The pointer is borrowed, so the session must live for as long as the dialog can change the
  // password.
  m_session = &session;
  const bool grace = !days.isEmpty();
  lblExpMessage->setText(grace ? QStringLiteral("The password will expire within ") + days + QStringLiteral(" days.")
                               : QStringLiteral("The password has expired."));
  btnCancel->setText(grace ? QStringLiteral("Later") : QStringLiteral("Cancel"));
  edUserName->setText(session.username());
  edPassword->clear();
  edPasswordConf->clear();
  // Clearing a box that is already empty emits no textChanged, so the handlers cannot be relied on
  // to disable the button.
  btnOk->setEnabled(false);
  const int result = platform::ModalSeam::Exec(*this);
  // Leaving the dialog in the grace period returns normally; after expiry anything but acceptance
  // throws.
  if (result != QDialog::Accepted && !grace)
    throw platform::Exception(QStringLiteral("Expired password has not been changed."));
}

void TdlgPasswdExp::FormShow() {
  TdlgAnyModal::FormShow();
  edPassword->setFocus();
}

void TdlgPasswdExp::ChangePassword() {
  if (m_session) m_session->changePassword(edPassword->text());
}

void TdlgPasswdExp::btnOkClick() {
  // A change that throws skips the base handler below.
  ChangePassword();
  TdlgAnyModal::btnOkClick();
}

void TdlgPasswdExp::edPasswordPropertiesChange() {
  // A changed new password voids the earlier confirmation, which has to be typed again.
  edPasswordConf->clear();
  btnOk->setEnabled(false);
}

void TdlgPasswdExp::edPasswordConfPropertiesChange() {
  // Trimming serves the emptiness test alone: three spaces are refused, while " ab " is compared
  // and sent with its spaces.
  btnOk->setEnabled(!edPassword->text().trimmed().isEmpty() && edPassword->text() == edPasswordConf->text());
}

void TdlgPasswdExp::edPasswordConfExit() {
  // Two empty boxes are equal too, so tabbing through the untouched dialog raises nothing.
  if (edPassword->text() == edPasswordConf->text()) return;
  edPassword->setFocus();
  edPassword->selectAll();
  edPasswordConf->clear();
  throw EErrorMessage(QStringLiteral("Password confirmation failed!"));
}

bool TdlgPasswdExp::eventFilter(QObject* watched, QEvent* event) {
  // Leaving for Cancel is no confirmation attempt.
  if (watched == edPasswordConf && event->type() == QEvent::FocusOut && !btnCancel->underMouse()) edPasswordConfExit();
  return TdlgAnyModal::eventFilter(watched, event);
}

}  // namespace framework
