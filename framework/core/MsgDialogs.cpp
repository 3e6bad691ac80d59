// The standard message dialogs: confirmation, switchable warning and the Oracle error box.
#include "framework/core/Application.h"
#include "framework/core/GenUtils.h"

#include "framework/core/MessageBox.h"
#include "framework/core/RegUtils.h"
#include "framework/help/UrlOpener.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <array>
#include <utility>

namespace framework {

namespace {

// Settings of the switchable warnings live under the name of the application's main form.
QString MainFormName() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(widget) && !widget->objectName().isEmpty()) return widget->objectName();
  }
  return QStringLiteral("frmMain");
}

// Adds the bevel, the documentation button and the hidden error-number label below the box's
// own buttons.
void AddLookupButton(QMessageBox& box, const TOraErrorLookupHandler& handler, const QString& errorNumberText) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  auto* bevel = new QFrame(&box);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  auto* lookup = new QPushButton(QStringLiteral("Lookup Oracle Documentation ..."), &box);
  lookup->setObjectName(QStringLiteral("btnLookupDocumentation"));
  lookup->setFixedSize(220, 22);
  lookup->setAutoDefault(false);
  lookup->setToolTip(QStringLiteral("Show the documentation of this error from Oracle's technical web site"));
  if (grid) {
    const int row = grid->rowCount();
    grid->addWidget(bevel, row, 0, 1, grid->columnCount());
    grid->addWidget(lookup, row + 1, 0, 1, grid->columnCount(), Qt::AlignHCenter);
  }
  auto* number = new QLabel(errorNumberText, &box);
  number->setObjectName(QStringLiteral("LabelErrNo"));
  number->move(5, 5);
  number->hide();
  // A lookup that fails (no browser) is reported over the box, which stays open.
  QObject::connect(lookup, &QPushButton::clicked, &box, [&box, handler] {
    if (handler) RunGuarded([&] { handler(box); });
  });
}

// The message below the box's heading, broken only where its text breaks its lines: a phrase or a
// path is never wrapped in the middle, the box grows as wide as the longest line (up to the
// width the box allows, beyond which it wraps).
void SetMessageLines(QMessageBox& box, const QString& message) {
  box.setInformativeText(message);
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) label->setWordWrap(false);
}

}  // namespace

void ConfirmOrAbort(const QString& message) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), QStringLiteral("Please confirm"),
                  QMessageBox::Ok | QMessageBox::Cancel);
  SetMessageLines(box, message);
  box.setEscapeButton(QMessageBox::Cancel);
  if (platform::ModalSeam::Exec(box) != QMessageBox::Ok) platform::Abort();
}

int DontShowAgainWarning(const QString& message, bool withCancel, const QString& key) {
  return DontShowAgainTaskDialog(message, withCancel, key);
}

int DontShowAgainTaskDialog(const QString& message, bool withCancel, const QString& key) {
  const QString scope = MainFormName();
  if (IsMessageHidden(key, scope)) return mrNone;

  QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Warning"),
                  withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
  SetMessageLines(box, message);
  box.setCheckBox(new QCheckBox(QStringLiteral("Do not ask me next time"), &box));
  const int answer = platform::ModalSeam::Exec(box);
  if (withCancel && answer != QMessageBox::Ok) platform::Abort();
  SetMessageHidden(key, box.checkBox()->isChecked(), scope);
  return mrOk;
}

int OraErrorDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                   const TOraErrorLookupHandler& handler, const QString& errorNumberText) {
  QCoreApplication::processEvents();
  QMessageBox box(MessageDialogIcon(type), MessageDialogCaption(type), message, ToStandardButtons(buttons));
  if (QAbstractButton* all = box.button(QMessageBox::SaveAll)) all->setText(QStringLiteral("All"));
  AddLookupButton(box, handler, errorNumberText);
  return ToModalResult(platform::ModalSeam::Exec(box));
}

QString OraDocumentationUrl(const QString& errorLabel, int serverMajorVersion) {
  static const QRegularExpression kLabel(QStringLiteral("^ORA-[0-9]{5}$"));
  if (!kLabel.match(errorLabel).hasMatch())
    throw EErrorMessage(QStringLiteral("\"%1\" is no Oracle error number.").arg(errorLabel));
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(QStringLiteral("www.oracle.com"));
  url.setPath(serverMajorVersion >= 10 ? QStringLiteral("/pls/db102/db102.error_search")
                                       : QStringLiteral("/pls/db92/db92.error_search"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("search"), QString::fromLatin1(QUrl::toPercentEncoding(errorLabel)));
  url.setQuery(query);
  return url.toString(QUrl::FullyEncoded);
}

void LookupOracleDocumentation(const QString& errorLabel, int serverMajorVersion) {
  UrlOpener::OpenUrl(QUrl(OraDocumentationUrl(errorLabel, serverMajorVersion), QUrl::StrictMode));
}

}  // namespace framework
