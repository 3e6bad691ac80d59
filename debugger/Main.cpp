// The debugger's main window: components, actions, menus, tool bar, show and close.
#include "debugger/Main.h"

#include "debugger/BreakPtProp.h"
#include "debugger/Debug.h"
#include "debugger/DebuggerExtras.h"
#include "debugger/EvaluateModify.h"
#include "debugger/OpenSource.h"
#include "debugger/ProgramImages.h"
#include "debugger/Target.h"
#include "editor/frame/DbmsOutput.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorActionList.h"
#include "editor/frame/EditorTemplate.h"
#include "framework/core/Actions.h"
#include "framework/core/Application.h"
#include "framework/core/ColorSchemes.h"
#include "framework/main/MainStatusBar.h"
#include "framework/core/RegUtils.h"
#include "framework/main/UtilsOracle.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QStyle>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace debugger {

namespace {

// Puts a caption label above `content` and adds the label to `headers`, through which
// DrawConnectionHeaders recolours it later. `content` is reparented to the new pane, so the caller
// can create it without a parent. Its stretch of 1 gives it all the height the caption leaves.
QWidget* Pane(QWidget* parent, const QString& caption, QWidget* content, std::vector<QLabel*>& headers) {
  auto* pane = new QWidget(parent);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QLabel(caption, pane);
  header->setFrameShape(QFrame::StyledPanel);
  header->setAutoFillBackground(true);
  headers.push_back(header);
  column->addWidget(header);
  content->setParent(pane);
  column->addWidget(content, 1);
  return pane;
}

const QString kFileFilter = QStringLiteral("SQL files (*.sql);;All Files (*)");

}  // namespace

// The order of the steps matters. CreatePanes puts `fraEditor` into its layout, so the frame must
// exist by then. CreateMenus turns a null action into a separator, so CreateActions must have
// filled the action pointers first. The data modules do not exist yet: CreateDataModules makes
// them later, and nothing here may call dmTarget() or dmDebug().
TfrmMain::TfrmMain(QWidget* parent) : TfrmAnyEditMain(parent) {
  setObjectName(QStringLiteral("frmMain"));
  // With automatic commit off, what the debugged block changes stays in the target session's
  // transaction instead of being committed statement by statement.
  SessTarget.setAutoCommit(false);
  editor::TEditorHooks hooks;
  hooks.ShowMessagePanel = [this](const QString& text) { SetMessageText(text); };
  // The editor frame's notion of being connected follows the debug session, not `SessTarget`.
  hooks.IsConnected = [this] { return OraSession.connected(); };
  // The frame never connects on its own here: only the Connect action does.
  hooks.Connect = [] {};
  fraEditor = new editor::TfraEditor(this, std::move(hooks));
  // The editor's popup offers its Execute with SQL*Plus here too; its end clears the debugger's
  // status (connected after the frame's own handler, this runs once SQL*Plus has ended).
  fraEditor->alEditor->actSqlPlus->setVisible(true);
  connect(fraEditor->alEditor->actSqlPlus, &QAction::triggered, this, [this] { ClearDebugStatus(); });
  CreatePanes();
  CreateActions();
  CreateMenus();
  CreateEditorPopup();
  CreateTokenHint();
  btnViewOutputWindow->hide();
  mnuViewDBMSOutputWindow1->setVisible(false);
  // Agrees with the source tabs at this point: the only tab CreatePanes has added is the anonymous
  // block's.
  Displayed.SetTypeName(QStringLiteral("ANONYMOUS"));
  UpdateDebugActions();
}

// The target thread is waited for before the sessions are disconnected, so that no session is
// closed while that thread still runs a call.
TfrmMain::~TfrmMain() {
  WaitForTargetThread();
  if (fraEditor) fraEditor->ReleaseEditor();
  // The sessions end here, errors ignored: the window is going.
  for (dataaccess::Session* session : {&SessTarget, &OraSession}) {
    // The try block sits inside the loop, so a failed disconnect of the first session does not
    // keep the second from being ended. It also keeps a standard exception from leaving the
    // destructor, which would terminate the program.
    try {
      if (session->connected()) session->disconnect();
    } catch (const std::exception&) {
    }
  }
}

// Must run before anything uses dmTarget(), dmDebug() or the two dialogs made here, because those
// accessors dereference their pointers without a check. The debug engine reaches the window only
// through the hooks, each of which captures `this`.
void TfrmMain::CreateDataModules() {
  auto status = [this](const QString& text) { SetStatusText(text); };
  m_dmTarget = std::make_unique<TdmTarget>(SessTarget, status);
  TdmDebug::THooks hooks;
  hooks.StatusText = status;
  hooks.ShowMessage = [this](const QString& text) {
    MessageDialog(text, framework::TMsgDlgType::mtInformation, framework::mbOK);
  };
  hooks.IsOracle81OrLater = [] { return framework::IsOracle81OrLater(); };
  // The engine hands a call that waits for the target back to the window, which runs it in the
  // background and serves events meanwhile. Called directly on this thread, it would freeze the
  // window and leave Abort without effect until the target stopped.
  hooks.RunWaitingCall = [this](dataaccess::SqlStatement& statement) { return RunWaitingCall(statement); };
  hooks.TargetCallEnded = [this] { return TargetCallEndsSoon(); };
  m_dmDebug = std::make_unique<TdmDebug>(OraSession, std::move(hooks));
  // The dialog takes the engine by reference, so the engine has to be made first and must not be
  // replaced while the dialog is in use.
  m_dlgEvaluateModify = new TdlgEvaluateModify(*m_dmDebug, this);
  m_dlgBreakPointProp = new TdlgBreakPointProp(this);
}

// The window is the dialog's parent and owns it. Later calls return the same instance.
TdlgOpenSource& TfrmMain::dlgOpenSource() {
  if (!m_dlgOpenSource) m_dlgOpenSource = new TdlgOpenSource(OraSession, this);
  return *m_dlgOpenSource;
}

framework::TfrmAnyDockable* TfrmMain::CreateOutputWindow() { return new editor::TfrmDbmsOutput(this); }

QString TfrmMain::GetHelpTopic() const {
  return TfrmAnyEditMain::GetHelpTopic() + QStringLiteral("About_PLSQL_Debugger.htm");
}

QString TfrmMain::DefaultTarget() {
  return QStringList{"declare", "  -- Local variables here", "  i integer;",
                     "begin",   "  -- Test statements here", "  dbms_output.put_line('Hello World!');",
                     "end;"}
      .join(QStringLiteral("\r\n"));
}

// A vertical splitter holds two parts. The upper one stacks the program header with the logo, the
// editor and the source tabs; the lower one sets the watches, breakpoints, call stack and server
// output side by side. The three lists are created without a parent because Pane gives them one.
void TfrmMain::CreatePanes() {
  auto* split = new QSplitter(Qt::Vertical, this);
  auto* upper = new QWidget(split);
  auto* column = new QVBoxLayout(upper);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  hdProgramName = new QLabel(QStringLiteral(" "), upper);
  hdProgramName->setObjectName(QStringLiteral("hdProgramName"));
  hdProgramName->setFrameShape(QFrame::StyledPanel);
  hdProgramName->setAutoFillBackground(true);
  auto* headerRow = new QHBoxLayout;
  headerRow->setSpacing(0);
  headerRow->addWidget(hdProgramName, 1);
  m_logoLabel = new QLabel(upper);
  m_logoLabel->setFrameShape(QFrame::Box);
  m_logoLabel->hide();
  headerRow->addWidget(m_logoLabel);
  column->addLayout(headerRow);
  column->addWidget(fraEditor, 1);
  tcSourceCode = new QTabBar(upper);
  tcSourceCode->setObjectName(QStringLiteral("tcSourceCode"));
  tcSourceCode->setShape(QTabBar::RoundedSouth);
  // Tab 0 is the debug target and has no entry in `m_tabPrograms`, so a tab's program is found one
  // index lower: tab 3 belongs to m_tabPrograms[2].
  tcSourceCode->addTab(ProgramImage(kAnonymousImage), QStringLiteral("Anonymous"));
  tcSourceCode->setTabsClosable(true);
  // The debug target's tab has no close button.
  tcSourceCode->setTabButton(0, QTabBar::RightSide, nullptr);
  // The style decides on which side a close button appears, so both sides are cleared.
  tcSourceCode->setTabButton(0, QTabBar::LeftSide, nullptr);
  // Connected only after tab 0 was added. Adding the first tab to a QTabBar makes it current and
  // emits currentChanged, which would otherwise call tcSourceCodeChange in the middle of
  // construction.
  connect(tcSourceCode, &QTabBar::currentChanged, this,
          [this](int index) { framework::RunGuarded([this, index] { tcSourceCodeChange(index); }); });
  connect(tcSourceCode, &QTabBar::tabCloseRequested, this,
          [this](int index) { framework::RunGuarded([this, index] { tcSourceCodeCanClose(index); }); });
  column->addWidget(tcSourceCode);
  auto* lower = new QSplitter(Qt::Horizontal, split);
  lbWatches = new QListWidget;
  lbWatches->setObjectName(QStringLiteral("lbWatches"));
  lbBreakpoints = new QListWidget;
  lbBreakpoints->setObjectName(QStringLiteral("lbBreakpoints"));
  lbBacktrace = new QListWidget;
  lbBacktrace->setObjectName(QStringLiteral("lbBacktrace"));
  QFont courier(QStringLiteral("Courier New"));
  // Where Courier New is not installed, the hint lets Qt choose another fixed-pitch font.
  courier.setStyleHint(QFont::Monospace);
  courier.setPixelSize(11);
  lbBacktrace->setFont(courier);
  lbBacktrace->setIconSize(QSize(16, 16));
  connect(lbBreakpoints, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    framework::RunGuarded([this, item] { lbBreakpointsClick(lbBreakpoints->row(item)); });
  });
  // Qt reports the first click of a double click as itemClicked, so lbBreakpointsClick has already
  // run for this row when lbBreakpointsDblClick starts.
  connect(lbBreakpoints, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    framework::RunGuarded([this, item] { lbBreakpointsDblClick(lbBreakpoints->row(item)); });
  });
  MemoDbmsOutput = new QPlainTextEdit;
  MemoDbmsOutput->setObjectName(QStringLiteral("MemoDbmsOutput"));
  MemoDbmsOutput->setReadOnly(true);
  // Qt then builds the popup from the widget's own actions, so Clear replaces the standard edit
  // menu.
  MemoDbmsOutput->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* clear = new QAction(QStringLiteral("Clear"), MemoDbmsOutput);
  connect(clear, &QAction::triggered, MemoDbmsOutput, &QPlainTextEdit::clear);
  MemoDbmsOutput->addAction(clear);
  lower->addWidget(Pane(lower, QStringLiteral(" Watch List"), lbWatches, m_paneHeaders));
  lower->addWidget(Pane(lower, QStringLiteral(" Breakpoint List"), lbBreakpoints, m_paneHeaders));
  lower->addWidget(Pane(lower, QStringLiteral(" Call Stack"), lbBacktrace, m_paneHeaders));
  lower->addWidget(Pane(lower, QStringLiteral(" dbms_output"), MemoDbmsOutput, m_paneHeaders));
  split->addWidget(upper);
  split->addWidget(lower);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  // Selecting a call shows its program at the line the call stands on. A row beyond `Backtrace` is
  // ignored. When the program is already displayed, as with two calls of a recursive procedure,
  // the text is not loaded again and only the cursor moves; the watches are refreshed either way.
  connect(lbBacktrace, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    framework::RunGuarded([this, item] {
      const int row = lbBacktrace->row(item);
      if (row < 0 || row >= int(Backtrace.size())) return;
      const TProgramInfo& program = Backtrace[size_t(row)];
      if (!TProgramInfo::SameProgram(program, Displayed)) {
        Displayed = program;
        ShowProgram(Displayed, true);
        MarkBreakpoints(Displayed);
      }
      fraEditor->GotoLine(program.Line - 1, 0, true);
      RefreshWatches();
    });
  });
  SetWorkArea(split);
}

void TfrmMain::CreateActions() {
  actConnect->setText(QStringLiteral("&Connect ..."));
  struct TRunAction {
    // A reference to the window's member, so that the loop below can store the new action in it
    // even though the table is const.
    QAction*& action;
    const char* name;
    const char* caption;
    QKeySequence key;
  };
  const TRunAction runs[] = {{actRun, "actRun", "&Run", QKeySequence(Qt::Key_F9)},
                             {actTraceInto, "actTraceInto", "Trace &into", QKeySequence(Qt::Key_F7)},
                             {actStepOver, "actStepOver", "&Step over", QKeySequence(Qt::Key_F8)},
                             {actTraceOut, "actTraceOut", "Trace &out", QKeySequence()},
                             {actAbort, "actAbort", "&Abort execution", QKeySequence()}};
  // The tag is the row in `runs`: 0 Run, 1 Trace into, 2 Step over, 3 Trace out, 4 Abort.
  // actContinueClick tells the commands apart by this number alone, so reordering or inserting
  // rows changes what the actions do unless that handler is changed too.
  int tag = 0;
  for (const TRunAction& run : runs) {
    run.action = framework::MakeAction(this, run.name, QString::fromLatin1(run.caption));
    run.action->setShortcut(run.key);
    run.action->setData(tag);
    // `tag` is captured by value. A reference would see the counter after the loop, when it no
    // longer exists.
    connect(run.action, &QAction::triggered, this,
            [this, tag] { framework::RunGuarded([this, tag] { actContinueClick(tag); }); });
    ++tag;
  }
  // Connects an action to a handler without parameters. The inner lambda copies `this` and the
  // member pointer, so the connection stays valid after CreateActions has returned.
  auto guarded = [this](QAction* action, void (TfrmMain::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { framework::RunGuarded([this, handler] { (this->*handler)(); }); });
  };
  actEvaluateModify = framework::MakeAction(this, "actEvaluateModify", QStringLiteral("&Evaluate/Modify"));
  guarded(actEvaluateModify, &TfrmMain::actEvaluateModifyClick);
  actAddWatch = framework::MakeAction(this, "actAddWatch", QStringLiteral("&Add watch"));
  actAddWatch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
  guarded(actAddWatch, &TfrmMain::actAddWatchClick);
  actRemoveWatch = framework::MakeAction(this, "actRemoveWatch", QStringLiteral("&Remove watch"));
  actRemoveWatch->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F5));
  guarded(actRemoveWatch, &TfrmMain::actRemoveWatchClick);
  actAddBreakpoint = framework::MakeAction(this, "actAddBreakpoint", QStringLiteral("&Add breakpoint"));
  guarded(actAddBreakpoint, &TfrmMain::actAddBreakpointClick);
  actToggleBreakpoint = framework::MakeAction(this, "actToggleBreakpoint", QStringLiteral("&Toggle breakpoint"));
  actToggleBreakpoint->setShortcut(QKeySequence(Qt::Key_F5));
  guarded(actToggleBreakpoint, &TfrmMain::actToggleBreakpointClick);
  actRemoveBreakpoint = framework::MakeAction(this, "actRemoveBreakpoint", QStringLiteral("&Remove breakpoint"));
  guarded(actRemoveBreakpoint, &TfrmMain::actRemoveBreakpointClick);
  actOpenPlsqlSource = framework::MakeAction(this, "actOpenPlsqlSource", QStringLiteral("&Open PLSQL Source"));
  guarded(actOpenPlsqlSource, &TfrmMain::actOpenPlsqlSourceExecute);
  actOpenAnonymous =
      framework::MakeAction(this, "actOpenAnonymous", QStringLiteral("Show &anonymous PLSQL block (Debug target)"));
  guarded(actOpenAnonymous, &TfrmMain::actOpenAnonymousExecute);
  acrRemoveSourceTabs = framework::MakeAction(this, "acrRemoveSourceTabs", QStringLiteral("&Close all "));
  guarded(acrRemoveSourceTabs, &TfrmMain::acrRemoveSourceTabsExecute);
  actFileOpen = framework::MakeAction(this, "actFileOpen", QStringLiteral("&Open ..."));
  guarded(actFileOpen, &TfrmMain::actFileOpenExecute);
  actFileSave = framework::MakeAction(this, "actFileSave", QStringLiteral("&Save ..."));
  guarded(actFileSave, &TfrmMain::actFileSaveExecute);
}

// Each new menu is inserted directly in front of Help, so the menus appear in the order of the
// addMenu calls: Run, Source code, Variables, Breakpoints, Options, Help. A null entry in a list
// stands for a separator.
void TfrmMain::CreateMenus() {
  mnuFile->insertActions(mnuExit, {actFileOpen, actFileSave});
  mnuFile->insertSeparator(mnuExit);
  QMenuBar* bar = menuBar();
  QAction* before = mnuHelp->menuAction();
  auto addMenu = [&](const QString& title, const QList<QAction*>& actions) {
    auto* menu = new QMenu(title, this);
    for (QAction* action : actions) {
      if (action) menu->addAction(action);
      else menu->addSeparator();
    }
    bar->insertMenu(before, menu);
    return menu;
  };
  addMenu(QStringLiteral("&Run"), {actRun, nullptr, actTraceInto, actStepOver, actTraceOut, nullptr, actAbort});
  addMenu(QStringLiteral("&Source code"), {actOpenPlsqlSource, actOpenAnonymous, acrRemoveSourceTabs});
  addMenu(QStringLiteral("&Variables"), {actEvaluateModify, nullptr, actAddWatch, actRemoveWatch});
  addMenu(QStringLiteral("&Breakpoints"), {actAddBreakpoint, actToggleBreakpoint, actRemoveBreakpoint});
  addMenu(QStringLiteral("&Options"), {actSettings})->setObjectName(QStringLiteral("mnuOptions"));
  Toolbar = addToolBar(QStringLiteral("Debug"));
  // QMainWindow identifies tool bars by object name when it saves and restores its layout, so the
  // name should stay stable.
  Toolbar->setObjectName(QStringLiteral("Toolbar"));
  Toolbar->setIconSize(QSize(22, 22));
  // The casts give all elements of the braced list one type. With a bare nullptr among the QAction
  // pointers, the type of the list could not be deduced.
  for (QAction* action :
       {actTraceInto, actStepOver, actTraceOut, actRun, actAbort, static_cast<QAction*>(nullptr), actOpenPlsqlSource,
        static_cast<QAction*>(nullptr), actEvaluateModify, actAddWatch, actRemoveWatch, static_cast<QAction*>(nullptr),
        actAddBreakpoint, actToggleBreakpoint, actRemoveBreakpoint})
    if (action) Toolbar->addAction(action);
    else Toolbar->addSeparator();
}

// The editor's popup gets the Run, Variables and Breakpoints submenus in front of the frame's own.
void TfrmMain::CreateEditorPopup() {
  QsciScintilla* memo = fraEditor->SyntaxMemo;
  // With this policy the editor widget opens no menu itself and emits customContextMenuRequested
  // instead.
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  // This menu takes the place of the frame's own, whose entries it shows after its own.
  disconnect(memo, &QWidget::customContextMenuRequested, fraEditor->alEditor, nullptr);
  // The popup is built anew for each request and destroyed when exec returns. Adding an action to
  // a menu does not transfer ownership, so the shared actions survive it, and they show the same
  // enabled state here as in the menu bar.
  connect(memo, &QWidget::customContextMenuRequested, this, [this, memo](const QPoint& at) {
    QMenu popup(memo);
    QMenu* run = popup.addMenu(QStringLiteral("Run"));
    run->addActions({actRun});
    run->addSeparator();
    run->addActions({actTraceInto, actStepOver, actTraceOut});
    run->addSeparator();
    run->addAction(actAbort);
    QMenu* variables = popup.addMenu(QStringLiteral("Variables"));
    variables->addAction(actEvaluateModify);
    variables->addSeparator();
    variables->addActions({actAddWatch, actRemoveWatch});
    popup.addMenu(QStringLiteral("Breakpoints"))
        ->addActions({actAddBreakpoint, actToggleBreakpoint, actRemoveBreakpoint});
    popup.addSeparator();
    // Brings the frame's own actions up to date before they are shown.
    fraEditor->alEditor->UpdateActions();
    popup.addActions(fraEditor->alEditor->pmEditor->actions());
    popup.exec(memo->mapToGlobal(at));
  });
}

void TfrmMain::FormShow() {
  TfrmAnyEditMain::FormShow();
  // The editor is initialised once, and only when the template exists. Otherwise the flag stays
  // false and the next show tries again.
  if (!m_editorInitialized && editor::TfrmEditorTemplate::Instance()) {
    fraEditor->InitEditor();
    m_editorInitialized = true;
  }
  SetEditorText(DefaultTarget());
  // The default target is no user's work: there is nothing to save until the user edits it.
  fraEditor->SetModified(false);
  RestoreBarButtonState(mnuViewStatusBar, true);
  if (!m_shownOnce) {
    m_shownOnce = true;
    // Posted rather than called, so that the Connect action starts from the event loop after this
    // handler has returned. `m_shownOnce` limits this to the first show.
    platform::PostMessage(this, platform::WM_AFTERSHOW);
  }
}

void TfrmMain::SetEditorText(const QString& text) {
  fraEditor->SetText(text, QStringLiteral("Debug target"), QStringLiteral("SQL"));
}

// Equal text is not set again, which leaves the editor's contents untouched. Unbind runs in both
// cases, because the text now stands for the run and not for a file.
void TfrmMain::ShowRunText(const QString& text) {
  if (fraEditor->GetText() != text) SetEditorText(text);
  fraEditor->Unbind();
}

// `m_script` doubles as the marker that a script is held: when it is null nothing happens, so
// repeated calls do no harm. The text itself comes from `qyTarget`, which must therefore still
// contain the run's block when this is called.
void TfrmMain::RestoreScript() {
  if (!m_script) return;
  SetEditorText(dmTarget().qyTarget.text());
  fraEditor->SetFileBinding(*m_script);
  m_script.reset();
}

// Takes the same path as the user's Connect command; a disabled action ignores the trigger.
void TfrmMain::WMStartupConnect() { actConnect->trigger(); }

// Handles the two messages the window posts to itself or gets at the end of a run, and consumes
// both by returning true. Everything else goes to the base class.
bool TfrmMain::event(QEvent* event) {
  const int message = platform::MessageOf(event);
  if (message == platform::WM_AFTERSHOW) {
    framework::RunGuarded([this] { WMStartupConnect(); });
    return true;
  }
  if (message == platform::WM_TARGETDONE) {
    const int run = int(static_cast<const platform::TWindowMessageEvent*>(event)->WParam());
    // While a call waits for the target, the run's end waits for that call to return.
    if (m_waiting) {
      m_deferredEnd = run;
      return true;
    }
    framework::RunGuarded([this, run] { WMTargetFinished(run); });
    return true;
  }
  return TfrmAnyEditMain::event(event);
}

// The thread is waited for even when `Debugging` is already false, so closing never leaves it
// running behind the window.
void TfrmMain::FormClose() {
  TfrmAnyEditMain::FormClose();
  if (Debugging) StopDebugging();
  WaitForTargetThread();
}

// The pane headers take the connection's colours; with the standard scheme they look like any
// other header. The program header also shows the connection's logo when it fits.
void TfrmMain::DrawConnectionHeaders() {
  // A copy, because appending the program header to `m_paneHeaders` itself would lengthen that
  // list with every call.
  std::vector<QLabel*> headers = m_paneHeaders;
  headers.push_back(hdProgramName);
  for (QLabel* header : headers) {
    // Starting from the style's palette drops the colours of an earlier connection. Scheme 0 adds
    // nothing to it.
    QPalette palette = header->style()->standardPalette();
    if (ColorSchema() != 0) {
      palette.setColor(QPalette::Window, framework::ColorSchemeBackground(ColorSchema()));
      palette.setColor(QPalette::WindowText, framework::ColorSchemeText(ColorSchema()));
    }
    header->setPalette(palette);
  }
  // The logo must be strictly lower than the header: with a header of 24 pixels, 23 fits and 24
  // does not. The height is the one at the time of the call.
  const bool logo = !Logo().isNull() && Logo().height() < hdProgramName->height();
  m_logoLabel->setPixmap(logo ? Logo() : QPixmap());
  m_logoLabel->setVisible(logo);
}

void TfrmMain::ClearDebugStatus() {
  for (int panel = 0; panel < framework::TMainStatusBar::PanelCount; ++panel) StatusBar->SetPanelText(panel, QString());
  StatusBar->ClearStatusText();
  hdProgramName->setText(QStringLiteral(" "));
}

void TfrmMain::actFileOpenExecute() {
  QFileDialog dialog(this, QStringLiteral("Open"));
  dialog.setNameFilter(kFileFilter);
  dialog.setDefaultSuffix(QStringLiteral("SQL"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!m_dialogFile.isEmpty()) dialog.selectFile(m_dialogFile);
  // A cancelled dialog and an empty selection both end the command here; the front() calls below
  // need at least one file.
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) platform::Abort();
  m_dialogFile = QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
  // The file name was stored before loading, so the next dialog starts with this file even if
  // loading it fails.
  fraEditor->LoadFromFile(m_dialogFile);
  // The editor stays read-only while a run stands; its end brings the run's script back.
  if (Debugging) SetEditorReadOnly(*fraEditor, true);
}

void TfrmMain::actFileSaveExecute() {
  QFileDialog dialog(this, QStringLiteral("Save"));
  dialog.setNameFilter(kFileFilter);
  // A name typed without an extension gets this one: "report" becomes "report.SQL".
  dialog.setDefaultSuffix(QStringLiteral("SQL"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // An existing file is replaced only when the user confirms it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (!m_dialogFile.isEmpty()) dialog.selectFile(m_dialogFile);
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) platform::Abort();
  // Here the name is remembered only after saving, so a save that throws leaves the dialogs'
  // starting file as it was.
  SaveEditorToFile(*fraEditor, dialog.selectedFiles().front());
  m_dialogFile = QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
}

}  // namespace debugger
