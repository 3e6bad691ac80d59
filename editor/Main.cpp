#include "editor/Main.h"

#include "dataaccess/Field.h"
#include "dataaccess/SqlStatement.h"
#include "editor/DbmsOutput.h"
#include "editor/Editor.h"
#include "editor/EditorScript.h"
#include "framework/Application.h"
#include "framework/GenUtils.h"
#include "framework/UtilsOracle.h"
#include "platform/Exceptions.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

namespace editor {

namespace {

QAction* MakeAction(QObject* owner, const char* name, const QString& caption) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : TfrmAnyEditMain(parent) {
  TEditorHooks hooks;
  hooks.ShowMessagePanel = [this](const QString& text) { SetMessageText(text); };
  hooks.IsConnected = [this] { return OraSession.connected(); };
  hooks.Connect = [this] { actConnectExecute(); };
  fraEditor = new TfraEditor(this, std::move(hooks));
  SetWorkArea(fraEditor);
  ScriptRun = new TEditorScriptRun(fraEditor);
  ScriptRun->Runner().LobFieldGetText = [this](dataaccess::Field& field, QString& text, bool display) {
    LobFieldGetText(field, text, display);
  };
  CreateActions();
  CreateMenus();
  setAcceptDrops(true);
  qApp->installEventFilter(this);
  UpdateCaption();
}

TfrmMain::~TfrmMain() {
  qApp->removeEventFilter(this);
  if (fraEditor) fraEditor->ReleaseEditor();
}

framework::TfrmAnyDockable* TfrmMain::CreateOutputWindow() { return new TfrmDbmsOutput(this); }

void TfrmMain::CreateActions() {
  actFileNew = MakeAction(this, "actFileNew", QStringLiteral("&New"));
  actFileNew->setShortcut(QKeySequence::New);
  connect(actFileNew, &QAction::triggered, this, &TfrmMain::fraEditoractFileNewExecute);
  actFileOpen = MakeAction(this, "actFileOpen", QStringLiteral("&Open"));
  actFileOpen->setShortcut(QKeySequence::Open);
  connect(actFileOpen, &QAction::triggered, this, &TfrmMain::fraEditoractFileOpenExecute);
  actFileSave = MakeAction(this, "actFileSave", QStringLiteral("&Save"));
  actFileSave->setShortcut(QKeySequence::Save);
  connect(actFileSave, &QAction::triggered, this, &TfrmMain::fraEditoractFileSaveExecute);
  actFileSaveAs = MakeAction(this, "actFileSaveAs", QStringLiteral("Save &as ..."));
  connect(actFileSaveAs, &QAction::triggered, this, &TfrmMain::fraEditoractFileSaveAsExecute);
  actDisconnect = MakeAction(this, "actDisconnect", QStringLiteral("&Disconnect"));
  actDisconnect->setEnabled(false);
  connect(actDisconnect, &QAction::triggered, this, &TfrmMain::actDisconnectExecute);
  // The frame's own action, bound here.
  actExecuteScript = ScriptRun->actExecuteScript;
  actExecuteScript->setEnabled(true);
  actExecuteScript->setVisible(true);
  actExecuteScript->setShortcut(QKeySequence(Qt::Key_F9));
  connect(actExecuteScript, &QAction::triggered, this, &TfrmMain::fraEditoractExecuteScriptExecute);
  actCommit = MakeAction(this, "actCommit", QStringLiteral("Commit"));
  connect(actCommit, &QAction::triggered, this, &TfrmMain::actCommitExecute);
  actRollback = MakeAction(this, "actRollback", QStringLiteral("Rollback"));
  connect(actRollback, &QAction::triggered, this, &TfrmMain::actRollbackExecute);
  actCommit->setEnabled(false);
  actRollback->setEnabled(false);
}

void TfrmMain::CreateMenus() {
  QAction* first = mnuFile->actions().isEmpty() ? nullptr : mnuFile->actions().first();
  mnuReopen = new QMenu(QStringLiteral("&Reopen"), this);
  mnuFile->insertActions(first, {actFileNew, actFileOpen, mnuReopen->menuAction()});
  mnuFile->insertSeparator(first);
  mnuFile->insertActions(first, {actFileSave, actFileSaveAs});
  mnuFile->insertSeparator(first);
  connect(mnuFile, &QMenu::aboutToShow, this, &TfrmMain::BuildReopenMenu);
  // The connect item moves from the File menu to the Database menu.
  if (mnuConnect) mnuFile->removeAction(mnuConnect);
  mnuDatabase = new QMenu(QStringLiteral("&Database"), this);
  if (mnuConnect) mnuDatabase->addAction(mnuConnect);
  mnuDatabase->addAction(actDisconnect);
  mnuDatabase->addSeparator();
  mnuDatabase->addAction(actExecuteScript);
  mnuDatabase->addSeparator();
  mnuDatabase->addAction(actCommit);
  mnuDatabase->addAction(actRollback);
  menuBar()->insertMenu(mnuHelp->menuAction(), mnuDatabase);
}

void TfrmMain::FormShow() {
  TfrmAnyEditMain::FormShow();
  fraEditor->FocusEditor();
  fraEditor->NewIfUnnamed();
  if (QCoreApplication::arguments().size() > 1) platform::PostMessage(this, platform::WM_OPENCMDLINEFILE);
  actDisconnect->setEnabled(OraSession.connected());
}

bool TfrmMain::event(QEvent* event) {
  if (platform::MessageOf(event) == platform::WM_OPENCMDLINEFILE) {
    framework::RunGuarded([this] { WMOpenCmdLineFile(); });
    return true;
  }
  return TfrmAnyEditMain::event(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (fraEditor->GetModified()) {
    const int answer = MessageDialog(QStringLiteral("Save File %1 ?").arg(fraEditor->FileName()),
                                     framework::TMsgDlgType::mtConfirmation,
                                     framework::mbYes | framework::mbNo | framework::mbCancel);
    if (answer == framework::mrYes) {
      bool saved = false;
      framework::RunGuarded([this, &saved] {
        fraEditor->actFileSaveExecute();
        saved = true;
      });
      if (!saved) return event->ignore();
    } else if (answer == framework::mrNo) {
      fraEditor->SetModified(false);
    } else {
      return event->ignore();
    }
  }
  TfrmAnyEditMain::closeEvent(event);
}

// ---- database -------------------------------------------------------------------------------------

void TfrmMain::actConnectExecute() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TFinish {
    TfrmMain* form;
    ~TFinish() {
      QApplication::restoreOverrideCursor();
      form->ClearStatusText();
      form->actDisconnect->setEnabled(form->OraSession.connected());
    }
  } finish{this};
  SetStatusText(QStringLiteral("Connecting"));
  TfrmAnyEditMain::actConnectExecute();
  UpdateCaption();
  if (TfrmDbmsOutput* output = EnsureDbmsOutputForm()) output->EnableServerOutput(true);
}

void TfrmMain::ConnectIfNeeded() {
  if (!OraSession.connected()) actConnectExecute();
}

void TfrmMain::actDisconnectExecute() {
  ClearStatusText();
  OraSession.disconnect();
  actDisconnect->setEnabled(OraSession.connected());
}

void TfrmMain::EndTransaction(const QString& sql) {
  ConnectIfNeeded();
  try {
    dataaccess::SqlStatement statement(&OraSession);
    statement.setText(sql);
    statement.execute();
  } catch (...) {
    UpdateTransactionState();
    throw;
  }
  UpdateTransactionState();
}

void TfrmMain::actCommitExecute() { EndTransaction(QStringLiteral("COMMIT")); }

void TfrmMain::actRollbackExecute() { EndTransaction(QStringLiteral("ROLLBACK")); }

void TfrmMain::UpdateTransactionState() {
  try {
    const bool active = framework::IsTransactionActive(OraSession, ServerVersion());
    actCommit->setEnabled(active);
    actRollback->setEnabled(active);
  } catch (const std::exception&) {
    // The hook runs in other code's clean-up; Commit and Rollback stay as they were.
  }
}

void TfrmMain::fraEditoractExecuteScriptExecute() {
  ScriptRun->actExecuteScriptExecute();
  UpdateCaption();
}


}  // namespace editor
