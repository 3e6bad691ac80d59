#include "scrivo/Main.h"

#include "dataaccess/Field.h"
#include "dataaccess/SqlStatement.h"
#include "editor/frame/DbmsOutput.h"
#include "editor/compare/DiffForm.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorActionList.h"
#include "editor/frame/EditorActions.h"
#include "editor/frame/EditorCompletion.h"
#include "editor/frame/EditorQuery.h"
#include "editor/frame/EditorScript.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/frame/SqlQuery.h"
#include "editor/frame/TransEnde.h"
#include "framework/core/Actions.h"
#include "framework/core/Application.h"
#include "framework/core/BasicUtils.h"
#include "framework/core/ColorSchemes.h"
#include "framework/docking/DockPanels.h"
#include "framework/main/MainStatusBar.h"
#include "framework/core/GenUtils.h"
#include "framework/core/Hourglass.h"
#include "framework/main/UtilsOracle.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QVBoxLayout>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

namespace editor {

TfrmMain::TfrmMain(QWidget* parent) : TfrmAnyEditMain(parent) {
  TEditorHooks hooks;
  hooks.ShowMessagePanel = [this](const QString& text) { SetMessageText(text); };
  hooks.IsConnected = [this] { return OraSession.connected(); };
  hooks.Connect = [this] { actConnectExecute(); };
  fraEditor = new TfraEditor(this, std::move(hooks));
  CreateHeader();
  ScriptRun = fraEditor->alEditor->Script;
  QueryRun = fraEditor->alEditor->Query;
  EditorActions = fraEditor->alEditor->Edit;
  fraEditor->alEditor->actSqlPlus->setVisible(true);
  ScriptRun->Runner().LobFieldGetText = [this](dataaccess::Field& field, QString& text, bool display) {
    LobFieldGetText(field, text, display);
  };
  CreateActions();
  CreateMenus();
  CreateToolBar();
  setAcceptDrops(true);
  qApp->installEventFilter(this);
  UpdateCaption();
}

TfrmMain::~TfrmMain() {
  qApp->removeEventFilter(this);
  if (fraEditor) fraEditor->ReleaseEditor();
}

framework::TfrmAnyDockable* TfrmMain::CreateOutputWindow() { return new TfrmDbmsOutput(this); }

void TfrmMain::CreateHeader() {
  auto* area = new QWidget(this);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  hdHeader = new QFrame(area);
  hdHeader->setObjectName(QStringLiteral("hdHeader"));
  hdHeader->setFixedHeight(8);
  hdHeader->setAutoFillBackground(true);
  ShowPlainHeader();
  column->addWidget(hdHeader);
  column->addWidget(fraEditor, 1);
  SetWorkArea(area);
}

// The header of a window without a connection, in the highlight colour.
void TfrmMain::ShowPlainHeader() {
  QPalette palette = hdHeader->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
  hdHeader->setPalette(palette);
}

void TfrmMain::ShowNotConnected() {
  TfrmAnyEditMain::ShowNotConnected();
  ShowPlainHeader();
  UpdateCaption();
}

void TfrmMain::UpdateHeader() {
  QPalette palette = hdHeader->palette();
  const int scheme = ColorSchema();
  palette.setColor(QPalette::Window,
                   scheme == 0 ? palette.color(QPalette::Button) : framework::ColorSchemeBackground(scheme));
  hdHeader->setPalette(palette);
}

QString TfrmMain::GetHelpTopic() const {
  return TfrmAnyEditMain::GetHelpTopic() + QStringLiteral("standalone_SQL_editor.htm");
}

void TfrmMain::CreateActions() {
  actConnect->setText(QStringLiteral("Connect"));
  actConnect->setToolTip(QStringLiteral("Connect"));
  // The frame's file and execution actions, shown and bound to forwarders of this window.
  TEditorActionList& al = *fraEditor->alEditor;
  actFileNew = al.actFileNew;
  actFileNew->setText(QStringLiteral("&New"));
  actFileOpen = al.actFileOpen;
  actFileOpen->setText(QStringLiteral("&Open"));
  actFileOpen->setShortcut(QKeySequence::Open);
  actFileSave = al.actFileSave;
  actFileSave->setText(QStringLiteral("&Save"));
  actFileSaveAs = al.actFileSaveAs;
  actFileSaveAs->setText(QStringLiteral("Save &as ..."));
  for (QAction* action : {actFileNew, actFileOpen, actFileSave, al.actFileClose}) action->setVisible(true);
  TEditorActionList::Rebind(actFileNew, this, [this] { fraEditoractFileNewExecute(); });
  TEditorActionList::Rebind(actFileOpen, this, [this] { fraEditoractFileOpenExecute(); });
  TEditorActionList::Rebind(actFileSave, this, [this] { fraEditoractFileSaveExecute(); });
  TEditorActionList::Rebind(actFileSaveAs, this, [this] { fraEditoractFileSaveAsExecute(); });
  actCompare = al.actCompare;
  actCompare->setText(QStringLiteral("&Compare ..."));
  actCompare->setToolTip(QStringLiteral("Compare"));
  actDisconnect = framework::MakeAction(this, "actDisconnect", QStringLiteral("&Disconnect"));
  actDisconnect->setEnabled(false);
  connect(actDisconnect, &QAction::triggered, this, &TfrmMain::actDisconnectExecute);
  // The frame's own actions, bound here.
  actExecuteQuery = al.actExecute;
  actExecuteQuery->setText(QStringLiteral("Execute &Query"));
  al.SetPopupCaption(actExecuteQuery, QStringLiteral("Execute Statement (Entire SQL/Selection)"));
  TEditorActionList::Rebind(actExecuteQuery, this, [this] { fraEditoractExecuteExecute(); });
  actExecuteScript = al.actExecuteScript;
  actExecuteScript->setText(QStringLiteral("Execute &Script"));
  actExecuteScript->setEnabled(true);
  actExecuteScript->setVisible(true);
  TEditorActionList::Rebind(actExecuteScript, this, [this] { fraEditoractExecuteScriptExecute(); });
  TEditorActionList::Rebind(al.actQueryBuilder, this, [this, &al] {
    ConnectIfNeeded();
    al.actQueryBuilderExecute();
  });
  TEditorActionList::Rebind(al.actColumnsDropdown, this, [this] {
    ConnectIfNeeded();
    fraEditor->Completion->actColumnsDropdownExecute();
  });
  TEditorActionList::Rebind(al.actExplainPlan, this, [this, &al] {
    ConnectIfNeeded();
    al.actExplainPlanExecute();
  });
  actCommit = framework::MakeAction(this, "actCommit", QStringLiteral("Commit"));
  connect(actCommit, &QAction::triggered, this, &TfrmMain::actCommitExecute);
  actRollback = framework::MakeAction(this, "actRollback", QStringLiteral("Rollback"));
  connect(actRollback, &QAction::triggered, this, &TfrmMain::actRollbackExecute);
  actCommit->setEnabled(false);
  actRollback->setEnabled(false);
  actPrinterSetup = framework::MakeAction(this, "btnPrinterSetup", QStringLiteral("Printer Setup"));
  connect(actPrinterSetup, &QAction::triggered, this, &TfrmMain::btnPrinterSetupClick);
}

void TfrmMain::FormShow() {
  TfrmAnyEditMain::FormShow();
  // The editor template is made after this window: the frame takes its settings and shared
  // tools (spell checker included) now.
  if (TfrmEditorTemplate::Instance()) fraEditor->InitEditor();
  fraEditor->FocusEditor();
  fraEditor->NewIfUnnamed();
  // Without a parameter the start-up text is a new script: through New, which also selects the
  // SQL lexer that colours it and names what the hints look up.
  if (QCoreApplication::arguments().size() > 1) platform::PostMessage(this, platform::WM_OPENCMDLINEFILE);
  else fraEditoractFileNewExecute();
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
    const int answer =
        MessageDialog(QStringLiteral("Save File %1 ?").arg(fraEditor->FileName()),
                      framework::TMsgDlgType::mtConfirmation, framework::mbYes | framework::mbNo | framework::mbCancel);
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
  // Ending the session rolls back what is still open, so the user decides first.
  if (OraSession.connected() && TransEndePromptWanted())
    framework::RunGuarded(
        [this] { EnsureTransEndeDialog().Execute(QStringLiteral("Closing the SQL Editor."), OraSession); });
  TfrmAnyEditMain::closeEvent(event);
}

// ---- database -------------------------------------------------------------------------------------

void TfrmMain::actConnectExecute() {
  struct TFinish {
    TfrmMain* form;
    ~TFinish() {
      form->ClearStatusText();
      form->actDisconnect->setEnabled(form->OraSession.connected());
    }
  } finish{this};
  const framework::THourglass hourglass;
  StatusBar->SetPanelText(framework::TMainStatusBar::pnlConnection, QString());
  SetStatusText(QStringLiteral("Connecting"));
  TfrmAnyEditMain::actConnectExecute();
  SelectStyleSheets(QStringLiteral("Default"));
  UpdateHeader();
  StatusBar->SetPanelText(framework::TMainStatusBar::pnlConnection,
                          OraSession.username() + QLatin1Char('@') + OraSession.server());
  UpdateCaption();
  SetStatusText(QStringLiteral("Checking Oracle version"));
  QCoreApplication::processEvents();
  framework::SetApplicationInfo(framework::GetProgramDescription(), QString());
  if (TfrmDbmsOutput* output = EnsureDbmsOutputForm()) output->EnableServerOutput(true);
}

void TfrmMain::ConnectIfNeeded() {
  if (!OraSession.connected()) actConnectExecute();
}

void TfrmMain::actDisconnectExecute() {
  StatusBar->SetPanelText(framework::TMainStatusBar::pnlConnection, QString());
  ClearStatusText();
  OraSession.disconnect();
  actDisconnect->setEnabled(OraSession.connected());
  // The title and Commit and Rollback show the connection too: the session's transaction ended
  // with it.
  UpdateTransactionState();
  UpdateCaption();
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
    const bool active = m_transactionProbe.IsActive(ServerVersion());
    actCommit->setEnabled(active);
    actRollback->setEnabled(active);
  } catch (const std::exception&) {
    // The hook runs in other code's clean-up; Commit and Rollback stay as they were.
  }
}

void TfrmMain::fraEditoractExecuteExecute() {
  ConnectIfNeeded();
  struct TAfter {
    TfrmMain* form;
    ~TAfter() {
      form->UpdateCaption();
      TfrmSqlQuery* result = SqlQueryForm();
      if (result && result->isVisible() && result->Floating())
        result->ManualDock(form->plDockBottom, nullptr, framework::TAlign::alClient);
      if (framework::TfrmAnyDockable* output = form->OutputWindow()) {
        platform::SendMessage(output, platform::WM_GETDBMSOUTPUT);
        platform::SendMessage(output, platform::WM_SHOWDBMSOUTPUT);
      }
    }
  } after{this};
  QueryRun->actExecuteExecute();
}

void TfrmMain::fraEditoractExecuteScriptExecute() {
  ScriptRun->actExecuteScriptExecute();
  UpdateCaption();
}

// The printer set-up's page layout applies to the editors' later print jobs.
void TfrmMain::btnPrinterSetupClick() {
  if (TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance()) tpl->ecSyntPrinter1.PageSetup(this);
}

}  // namespace editor
