/*
 * Builds the commit, rollback or keep prompt and carries out the answer on the session it was
 * called for. Execute stores that session, runs the dialog modally and drops the pointer again;
 * the OK handler does the database work while the dialog is still open. EnsureTransEndeDialog
 * hands out one shared instance, so the chosen radio button carries over from one prompt to the
 * next, and callers can ask TransEndePromptWanted first, since Execute does not check that setting
 * itself.
 */
#include "editor/frame/TransEnde.h"

#include "dataaccess/Session.h"
#include "framework/main/AnyMain.h"
#include "framework/core/RegUtils.h"
#include "framework/settings/Settings.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace editor {

TdlgTransEnde::TdlgTransEnde(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgTransEnde"));
  setWindowTitle(QStringLiteral("Complete Transaction"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* column = new QVBoxLayout(ClientArea());
  plTopMessage = new QLabel(ClientArea());
  plTopMessage->setObjectName(QStringLiteral("plTopMessage"));
  plTopMessage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  plTopMessage->setMinimumHeight(22);
  column->addWidget(plTopMessage);

  rgTransaction = new QGroupBox(QStringLiteral("How do you want to complete the active transaction?"), ClientArea());
  rgTransaction->setObjectName(QStringLiteral("rgTransaction"));
  rgTransactionButtons = new QButtonGroup(rgTransaction);
  auto* items = new QVBoxLayout(rgTransaction);
  const QStringList captions{QStringLiteral("Commit transaction"), QStringLiteral("Rollback transaction"),
                             QStringLiteral("Keep transaction active")};
  for (int i = 0; i < captions.size(); ++i) {
    auto* item = new QRadioButton(captions[i], rgTransaction);
    // The button id is the caption's index and is cast to TChoice in Choice(), so the captions
    // must stay in the enum's order: 0 commit, 1 rollback, 2 keep.
    rgTransactionButtons->addButton(item, i);
    items->addWidget(item);
  }
  column->addWidget(rgTransaction);

  cbDontPrompt = new QCheckBox(QStringLiteral("Don't prompt me any more and keep"), ClientArea());
  cbDontPrompt->setObjectName(QStringLiteral("cbDontPrompt"));
  column->addWidget(cbDontPrompt);
  auto* beneath = new QLabel(QStringLiteral("transactions in future always active."), ClientArea());
  beneath->setIndent(20);
  column->addWidget(beneath);

  btnCancel->hide();  // OK or the window's close button are the only ways out
  SetChoice(tcCommit);
  FormCreate();
}

TdlgTransEnde::~TdlgTransEnde() = default;

TdlgTransEnde::TChoice TdlgTransEnde::Choice() const {
  // checkedId() is -1 when no button is checked; the clamp turns that into 0, which is tcCommit.
  return static_cast<TChoice>(std::max(0, rgTransactionButtons->checkedId()));
}

void TdlgTransEnde::SetChoice(TChoice choice) { rgTransactionButtons->button(choice)->setChecked(true); }

void TdlgTransEnde::Execute(const QString& message, dataaccess::Session& session) {
  framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
  const framework::TServerVersion version = main ? main->ServerVersion() : framework::TServerVersion{};
  // The connection test comes first, so a closed session is never asked about its transaction.
  if (!session.connected() || !framework::IsTransactionActive(session, version)) return;
  plTopMessage->setText(message);
  m_session = &session;
  // Clears m_session on every way out of Execute, exceptions included, so the long-lived dialog
  // never holds a session after the call that supplied it.
  struct TForget {
    TdlgTransEnde* dialog;
    ~TForget() { dialog->m_session = nullptr; }
  } forget{this};
  platform::ModalSeam::Exec(*this);  // closing the window keeps the transaction
}

void TdlgTransEnde::FormShow() {
  TdlgAnyModal::FormShow();
  // The dialog is reused, so a tick left from an earlier showing has to be removed here; the radio
  // choice is left alone on purpose of being remembered.
  cbDontPrompt->setChecked(false);
}

void TdlgTransEnde::btnOkClick() {
  TdlgAnyModal::btnOkClick();
  setResult(QDialog::Accepted);
  framework::THourglass hourglass;
  // Ticking the box only affects later prompts: the choice made now is still carried out below.
  // Without a settings dialog instance the flag is written straight to the registry settings.
  if (cbDontPrompt->isChecked()) {
    if (framework::TdlgSettings* settings = framework::TdlgSettings::Instance()) settings->ClearShowDlgTransende();
    else
      framework::WriteRegBool(QStringLiteral("Shared"), QStringLiteral("SQL"), QStringLiteral("Show Dlg Transende"),
                              false);
  }
  if (!m_session) return;
  // tcKeep matches neither branch, so the transaction stays open.
  if (Choice() == tcCommit) m_session->commit();
  else if (Choice() == tcRollback) m_session->rollback();
  if (auto* main = framework::TfrmAnyMain::Instance()) main->UpdateTransactionState();
}

TdlgTransEnde& EnsureTransEndeDialog() {
  // QPointer turns null when the dialog is destroyed, for example along with its parent window,
  // and the next call then makes a new one.
  static QPointer<TdlgTransEnde> dialog;
  if (!dialog) dialog = new TdlgTransEnde(framework::TfrmAnyMain::Instance());
  return *dialog;
}

bool TransEndePromptWanted() {
  const framework::TdlgSettings* settings = framework::TdlgSettings::Instance();
  return settings && settings->ShowDlgTransende();
}

}  // namespace editor
