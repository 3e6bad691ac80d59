/*
 * Shows the output that the database server buffers, in a window that can dock or float. A message
 * starts a fetch, the lines go through AddText into the editor frame, and the fetch posts the same
 * message again until a batch comes back empty. FEnablePending says that server output still has
 * to be switched on, which happens when the window is shown with a connected session. FFetchArmed
 * lets a hidden window talk to the server; a failed enabling or fetch clears it, and the next
 * fetch in a visible window or one of several buttons sets it again.
 */
#include "editor/frame/DbmsOutput.h"
#include "framework/help/HTMLHelpViewer2005.h"

#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "framework/core/ActionIcons.h"
#include "framework/main/AnyEditMain.h"
#include "framework/core/Application.h"
#include "framework/docking/DockPanels.h"
#include "framework/core/GenUtils.h"
#include "framework/core/RegUtils.h"
#include "framework/settings/Settings.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"
#include "platform/WindowMessages.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace editor {

namespace {
const QString kDbmsOutputScope = QStringLiteral("frmDbmsOutput");
const QString kBehavior = QStringLiteral("Behavior");
const QString kStayOnTop = QStringLiteral("StayOnTop");
// Server versions as TfrmAnyMain::ServerVersionNumber gives them.
constexpr int kVersion10gR2 = 1020;
constexpr int kVersion8i = 810;
// How long a fetch waits before it tries again while the session is busy.
constexpr int kBusyRetryMs = 100;
// The bottom panel's height while the output window in it is hidden.
constexpr int kHiddenPanelHeight = 2;

// Reports the error without passing it on, so callers carry on after it. Without an application
// object there is just a line on stderr.
void ShowError(std::exception_ptr error) {
  if (framework::TApplication* app = framework::TApplication::Instance()) {
    app->HandleException(error);
  } else {
    std::fprintf(stderr, "server output failed\n");
  }
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  // Without a focus policy of their own the buttons leave the focus where it was when they are
  // clicked.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Looks for the session in the owner's window first and in the program's main window second. With
// neither there is nothing to talk to, and the exception ends the construction of the output
// window.
std::unique_ptr<TDbmsOutputCalls> SessionCalls(QWidget* owner) {
  auto* main = qobject_cast<framework::TfrmAnyMain*>(owner ? owner->window() : nullptr);
  if (main == nullptr) main = framework::TfrmAnyMain::Instance();
  if (main == nullptr) throw platform::EErrorMessage(QStringLiteral("The output window needs the main window."));
  return std::make_unique<TSessionDbmsOutputCalls>(main->OraSession);
}
}  // namespace

// Where the settings or the main window do not exist yet, the defaults of TDbmsOutputOptions stay.
// The window keeps this function in m_options and calls it anew for each enabling and fetch, so
// changed settings count from the next one on.
TDbmsOutputOptions CurrentDbmsOutputOptions() {
  TDbmsOutputOptions options;
  if (const framework::TdlgSettings* settings = framework::TdlgSettings::Instance()) {
    options.serverOutput = settings->ServerOutputEnabled();
    options.javaOutput = settings->JavaOutputEnabled();
    options.unlimited = settings->ServerOutputUnlimited();
    options.size = settings->ServerOutputSize();
  }
  if (const framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance())
    options.serverVersion = main->ServerVersionNumber();
  return options;
}

TfrmDbmsOutput::TfrmDbmsOutput(QWidget* owner, std::unique_ptr<TDbmsOutputCalls> calls)
    : TfrmAnyDockable(owner),
      m_calls(calls ? std::move(calls) : SessionCalls(owner)),
      m_options(&CurrentDbmsOutputOptions) {
  setObjectName(kDbmsOutputScope);
  setWindowTitle(QStringLiteral("DBMS Output Window"));
  setProperty(framework::THTMLHelpViewer::kHelpTopicProperty, QStringLiteral("output_window.htm"));
  SetDockClass(&framework::TfrmAnyEditMain::staticMetaObject);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildPanel();
  BuildFrame();
  framework::ApplyActionIcons(this);
  layout->addWidget(Panel1);
  layout->addWidget(fraOutput, 1);
  resize(600, 250);
  // Both flags start set: the first show with a connected session switches the output on, and a
  // fetch may run before the window was ever visible.
  FEnablePending = true;
  FFetchArmed = true;
  FNewOutput = false;
  // Setting the check mark from code does not emit clicked, so the stored choice has to be applied
  // by the call that follows.
  btnOnTop->setChecked(framework::ReadRegBool(kDbmsOutputScope, kBehavior, kStayOnTop, false));
  ApplyStayOnTop();
}

TfrmDbmsOutput::~TfrmDbmsOutput() {
  // An exception that left the destructor would end the program, so a failure to store the setting
  // is just noted on stderr.
  try {
    framework::WriteRegBool(kDbmsOutputScope, kBehavior, kStayOnTop, btnOnTop->isChecked());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "saving the output window's settings failed: %s\n", e.what());
  }
}

void TfrmDbmsOutput::BuildPanel() {
  Panel1 = new QWidget(ClientArea());
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(24);
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(2, 0, 2, 0);
  row->setSpacing(2);
  btnGet = MakeButton(Panel1, "btnGet", QStringLiteral("Get dbms_output"), QStringLiteral("Get server output"));
  btnEmptyBuffer = MakeButton(Panel1, "btnEmptyBuffer", QStringLiteral("Discard dbms_output"),
                              QStringLiteral("Clear server output buffer"));
  btnClearWindow =
      MakeButton(Panel1, "btnClearWindow", QStringLiteral("Clear window"), QStringLiteral("Clear output window"));
  btnSave = MakeButton(Panel1, "btnSave", QStringLiteral("Save to file ..."), QStringLiteral("Save contents to file"));
  btnCopy = MakeButton(Panel1, "btnCopy", QStringLiteral("Copy to clipboard"), QString());
  btnSelectAll = MakeButton(Panel1, "btnSelectAll", QStringLiteral("Select All"), QString());
  btnOnTop = new QToolButton(Panel1);
  btnOnTop->setObjectName(QStringLiteral("btnOnTop"));
  btnOnTop->setCheckable(true);
  btnOnTop->setAutoRaise(true);
  btnOnTop->setToolTip(QStringLiteral("Stay on top"));
  for (QWidget* button :
       {static_cast<QWidget*>(btnGet), static_cast<QWidget*>(btnEmptyBuffer), static_cast<QWidget*>(btnClearWindow),
        static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnCopy), static_cast<QWidget*>(btnSelectAll)})
    row->addWidget(button);
  row->addStretch(1);
  row->addWidget(btnOnTop);
  // Wraps a handler in RunGuarded, because handlers such as btnSaveClick throw and Qt does not
  // support exceptions that pass through its signal delivery.
  const auto guarded = [](auto action) { return [action] { framework::RunGuarded(action); }; };
  connect(btnGet, &QPushButton::clicked, this, guarded([this] { btnGetClick(); }));
  connect(btnEmptyBuffer, &QPushButton::clicked, this, guarded([this] { btnEmptyBufferClick(); }));
  connect(btnClearWindow, &QPushButton::clicked, this, guarded([this] { btnClearWindowClick(); }));
  connect(btnSave, &QPushButton::clicked, this, guarded([this] { btnSaveClick(); }));
  connect(btnCopy, &QPushButton::clicked, this, guarded([this] { btnCopyClick(); }));
  connect(btnSelectAll, &QPushButton::clicked, this, guarded([this] { btnSelectAllClick(); }));
  connect(btnOnTop, &QToolButton::clicked, this, guarded([this] { btnOnTopClick(); }));
}

void TfrmDbmsOutput::BuildFrame() {
  fraOutput = new TfraEditor(ClientArea());
  fraOutput->setObjectName(QStringLiteral("fraOutput"));
  if (TfrmEditorTemplate::Instance()) fraOutput->InitEditor();
  fraOutput->SetLexerByExt(QStringLiteral("sql"));
  fraOutput->HideSyntaxTree();
  fraOutput->ClearText();
  // The main editor's shortcuts keep working while the output has the focus.
  for (QAction* action : fraOutput->findChildren<QAction*>()) action->setShortcuts({});
  // A menu can show actions that are not children of the frame, which the loop above does not
  // find, so the menus are walked as well.
  for (QMenu* menu : fraOutput->findChildren<QMenu*>()) {
    for (QAction* action : menu->actions()) action->setShortcuts({});
  }
  fraOutput->SyntaxMemo->setContextMenuPolicy(Qt::NoContextMenu);
  // The resize events of the viewport reach eventFilter, which keeps the newest line in view.
  fraOutput->SyntaxMemo->viewport()->installEventFilter(this);
}

// ---- text ----------------------------------------------------------------------------------

namespace {
// The lines of a text; a break at its very end ends the last line rather than starting one.
QStringList LinesOf(const QString& text) {
  // A text without a break is returned as it is, sparing the split. Otherwise "a\r\nb\r\n" gives a
  // and b, and "a\n\n" gives a and an empty line, since just one empty piece is dropped at the
  // end. The pattern tries the pair before the single characters, or a CR LF would count as two
  // breaks.
  if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return {text};
  static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(kBreak);
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  return lines;
}
}  // namespace

void TfrmDbmsOutput::AddText(const QString& text, bool newOutput) { AddTexts({text}, newOutput); }

// Appends the texts in one step, then puts the caret on the last line and scrolls to it. An empty
// text becomes a line with one blank. The `newOutput` of the latest call decides whether
// WM_SHOWDBMSOUTPUT brings the window up, so passing false withdraws an earlier true; an empty
// list changes nothing.
void TfrmDbmsOutput::AddTexts(const QStringList& texts, bool newOutput) {
  if (texts.isEmpty()) return;
  QStringList lines;
  for (const QString& text : texts) lines += text.isEmpty() ? QStringList{QStringLiteral(" ")} : LinesOf(text);
  fraOutput->AppendLines(lines);
  FNewOutput = newOutput;
  fraOutput->GotoLine(fraOutput->SyntaxMemo->lines() - 1, 0, false);
  ShowLastLine();
}

// Scrolls down just far enough to make the last line the lowest one on screen. With a height of
// 150 and lines of 15 there is room for 10; if the last line is 99 and the first visible one 80,
// the view moves to 99 - 10 + 1 = 90. A negative height stands for the present one of the
// viewport.
void TfrmDbmsOutput::ShowLastLine(int viewportHeight) {
  QsciScintilla* memo = fraOutput->SyntaxMemo;
  const int last = memo->lines() - 1;
  const int lineHeight = std::max(1, int(memo->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL)));
  const int onScreen = std::max(1, (viewportHeight < 0 ? memo->viewport()->height() : viewportHeight) / lineHeight);
  if (last >= memo->firstVisibleLine() + onScreen) memo->setFirstVisibleLine(std::max(0, last - onScreen + 1));
}

// A window made smaller (docked, or its panel dragged) still shows the newest line when the
// caret is on it.
bool TfrmDbmsOutput::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == fraOutput->SyntaxMemo->viewport()) {
    int line = 0, index = 0;
    fraOutput->SyntaxMemo->getCursorPosition(&line, &index);
    if (line == fraOutput->SyntaxMemo->lines() - 1) ShowLastLine(static_cast<QResizeEvent*>(event)->size().height());
  }
  return TfrmAnyDockable::eventFilter(watched, event);
}

// The break that TextOfLines puts after the last line is taken off again by LinesOf, so a final
// empty line in the list survives. An empty list becomes an empty text and shows as one line with
// a blank.
void TfrmDbmsOutput::AddLines(const QStringList& lines, bool newOutput) { AddText(TextOfLines(lines), newOutput); }

QString TfrmDbmsOutput::TextOfLines(const QStringList& lines) {
  return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString TfrmDbmsOutput::Text() const { return fraOutput->GetText(); }

QStringList TfrmDbmsOutput::Lines() const {
  QStringList lines = fraOutput->GetLines();
  // An empty editor may report one empty line; for callers that counts as no lines.
  if (lines.size() == 1 && lines.first().isEmpty() && fraOutput->GetText().isEmpty()) lines.clear();
  return lines;
}

// ---- server output -------------------------------------------------------------------------

void TfrmDbmsOutput::EnableServerOutput(bool force) {
  // Does nothing once enabling has succeeded, unless forced, so that repeated shows do not set up
  // the server again.
  if (!FEnablePending && !force) return;
  const TDbmsOutputOptions options = m_options();
  // Hidden after a failure, the window leaves the server alone until it is shown or re-armed,
  // and the enabling stays pending for then.
  if (!isVisible() && !FFetchArmed) return;
  try {
    if (options.serverOutput) {
      FFetchArmed = true;
      SetStatusText(QStringLiteral("Setting PL/SQL server output size."));
      // Leaving out the size asks for an unlimited buffer, which servers accept from 10gR2 on.
      // With the unlimited option set, version 1020 gets no size, while version 920 still gets
      // options.size.
      const bool unlimited = options.serverVersion >= kVersion10gR2 && options.unlimited;
      m_calls->Enable(unlimited ? std::nullopt : std::optional<double>(options.size));
    }
    if (options.javaOutput) {
      SetStatusText(QStringLiteral("Setting JAVA server output size."));
      try {
        if (options.serverVersion >= kVersion8i) m_calls->JavaSetOutput(options.size);
      } catch (...) {
        // Servers without Java answer with an error; the Java output simply stays off.
      }
    }
    SetStatusText(QString());
    // Reached when the calls above went through or were not wanted. After a failure the flag stays
    // set, so the next show tries again.
    FEnablePending = false;
  } catch (...) {
    FFetchArmed = false;
    SetStatusText(QString());
    ShowError(std::current_exception());
  }
}

// Fetches one batch and asks for the next by posting its own message. A hidden window whose last
// attempt failed does not fetch, nor does any window while both kinds of output are switched off.
void TfrmDbmsOutput::WMGetDbmsOutput() {
  const TDbmsOutputOptions options = m_options();
  if ((!isVisible() && !FFetchArmed) || (!options.serverOutput && !options.javaOutput)) return;
  FFetchArmed = true;
  if (m_calls->Busy()) {
    // Waiting here would freeze a break box that runs while a query holds the session.
    QTimer::singleShot(kBusyRetryMs, this, [this] { platform::PostMessage(this, platform::WM_GETDBMSOUTPUT); });
    return;
  }
  QStringList lines;
  try {
    lines = m_calls->GetLines(kLinesPerFetch);
  } catch (...) {
    // Disarmed and without a new message, the chain of fetches stops here; otherwise a broken
    // session could raise the same error again and again.
    FFetchArmed = false;
    ShowError(std::current_exception());
    return;
  }
  // An empty batch ends the chain. With 60 lines waiting, the batches hold 25, 25 and 10 lines,
  // and a fourth, empty one finishes.
  if (lines.isEmpty()) return;
  FNewOutput = true;
  for (const QString& line : lines) AddText(line, true);
  // The rest of the buffer follows between the other events, 25 lines at a time.
  platform::PostMessage(this, platform::WM_GETDBMSOUTPUT);
}

void TfrmDbmsOutput::WMBreakDbmsOutput() {
  // After a failure there is no break to send until the window has been armed again.
  if (!FFetchArmed) return;
  try {
    m_calls->Break();
  } catch (...) {
    ShowError(std::current_exception());
  }
}

bool TfrmDbmsOutput::event(QEvent* event) {
  switch (platform::MessageOf(event)) {
    case platform::WM_GETDBMSOUTPUT: WMGetDbmsOutput(); return true;
    case platform::WM_SHOWDBMSOUTPUT:
      // The window is brought up only if the latest text counted as new output; the message is
      // handled either way.
      if (FNewOutput) {
        if (framework::TfrmAnyEditMain* main = MainWindow()) main->ShowOutputWindow();
      }
      return true;
    case platform::WM_BREAKDBMSOUTPUT: WMBreakDbmsOutput(); return true;
    default: return TfrmAnyDockable::event(event);
  }
}

// ---- buttons -------------------------------------------------------------------------------

void TfrmDbmsOutput::btnGetClick() {
  FFetchArmed = true;
  platform::SendMessage(this, platform::WM_GETDBMSOUTPUT);
}

void TfrmDbmsOutput::btnEmptyBufferClick() {
  // Discards by switching the server's output off and on again. Enabling has to be forced, since
  // FEnablePending is normally clear by now. If Disable throws, the second step is not reached.
  FFetchArmed = true;
  m_calls->Disable();
  EnableServerOutput(true);
}

void TfrmDbmsOutput::btnClearWindowClick() {
  FFetchArmed = true;
  // Empties the window alone; lines still waiting on the server come with the next fetch.
  fraOutput->ClearText();
}

void TfrmDbmsOutput::btnSaveClick() {
  QFileDialog dialog(this, QStringLiteral("Save As"), framework::GetTempDir());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("TXT"));
  dialog.setNameFilters({QStringLiteral("Text Files (*.TXT *.txt)"), QStringLiteral("All Files (*)")});
  // Cancelling leaves through platform::Abort, so no file is opened without a chosen name.
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) platform::Abort();
  const QString fileName = dialog.selectedFiles().constFirst();
  QFile file(fileName);
  const QStringList lines = Lines();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0)
    throw platform::EErrorMessage(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

void TfrmDbmsOutput::btnCopyClick() {
  const QString selected = fraOutput->GetSelText();
  // Without a selection the whole text is copied.
  QGuiApplication::clipboard()->setText(selected.isEmpty() ? fraOutput->GetText() : selected);
}

void TfrmDbmsOutput::btnSelectAllClick() { fraOutput->SelectAll(); }

void TfrmDbmsOutput::btnOnTopClick() { ApplyStayOnTop(); }

void TfrmDbmsOutput::ApplyStayOnTop() {
  const bool onTop = btnOnTop->isChecked();
  btnOnTop->setIcon(style()->standardIcon(onTop ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMaxButton));
  // A docked window has no window flags of its own to change, so just the icon follows the button;
  // FloatingFlags reads the button when the flags are next asked for.
  if (!isWindow()) return;
  // Qt hides a window when its flags change, so visibility and position are noted before and
  // restored after.
  const bool visible = isVisible();
  const QRect geometry = this->geometry();
  setWindowFlags(FloatingFlags());
  setGeometry(geometry);
  if (visible) show();
}

Qt::WindowFlags TfrmDbmsOutput::FloatingFlags() const {
  Qt::WindowFlags flags = TfrmAnyDockable::FloatingFlags();
  // The null check covers a call made before BuildPanel has created the button.
  if (btnOnTop && btnOnTop->isChecked()) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

// ---- show, hide, close ---------------------------------------------------------------------

void TfrmDbmsOutput::showEvent(QShowEvent* event) {
  TfrmAnyDockable::showEvent(event);
  PlaceFirstFloat();
  // Without a connection the enabling stays pending and a later show makes up for it.
  if (m_calls->Connected()) EnableServerOutput(false);
}

// A window that starts floating appears over the lower part of the main window, where it would
// dock, rather than wherever the window system puts a new window.
void TfrmDbmsOutput::PlaceFirstFloat() {
  if (m_placed) return;
  // Set even when the window first appears docked, so that floating it later does not move it. For
  // a central area 1000 wide from 0 with its bottom at 699, a window of 600 by 250 goes to x = 200
  // and y = 699 - 250 - 8 = 441, relative to the main window.
  m_placed = true;
  if (!isWindow()) return;
  const framework::TfrmAnyEditMain* main = MainWindow();
  if (main == nullptr || !main->isVisible()) return;
  const QRect area = main->centralWidget()->geometry();
  const QPoint topLeft(area.left() + (area.width() - width()) / 2, area.bottom() - height() - 8);
  move(main->mapToGlobal(topLeft));
}

void TfrmDbmsOutput::hideEvent(QHideEvent* event) {
  TfrmAnyDockable::hideEvent(event);
  // A spontaneous hide comes from the window system, as when the window is minimised, and does not
  // mean that the user put the output away.
  if (event->spontaneous()) return;
  // Docking and floating hide the window for a moment; look once they are done.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // By now a window that was just being docked or floated is on show again, and nothing is
        // to be done. For one that stayed hidden, the main window is told and the dock panel
        // around it, if there is one, shrinks.
        if (!isHidden()) return;
        if (framework::TfrmAnyEditMain* main = MainWindow()) main->OutputWindowHidden();
        if (auto* panel = dynamic_cast<framework::TDockPanel*>(HostDockSite())) panel->SetPanelSize(kHiddenPanelHeight);
      },
      Qt::QueuedConnection);
}

void TfrmDbmsOutput::closeEvent(QCloseEvent* event) {
  TfrmAnyDockable::closeEvent(event);
  if (framework::TfrmAnyEditMain* main = MainWindow()) main->OutputWindowHidden();
}

// Prefers the window that holds the owner and falls back to the program's main window. The result
// is null when neither is a TfrmAnyEditMain, so callers check it.
framework::TfrmAnyEditMain* TfrmDbmsOutput::MainWindow() const {
  if (auto* main = qobject_cast<framework::TfrmAnyEditMain*>(Owner() ? Owner()->window() : nullptr)) return main;
  return qobject_cast<framework::TfrmAnyEditMain*>(framework::TfrmAnyMain::Instance());
}

void TfrmDbmsOutput::SetStatusText(const QString& text) const {
  if (framework::TfrmAnyMain* main = MainWindow()) main->SetStatusText(text);
}

// Leaves the making of the window to the main window, and returns null when there is no main
// window of the right class.
TfrmDbmsOutput* EnsureDbmsOutputForm() {
  auto* main = qobject_cast<framework::TfrmAnyEditMain*>(framework::TfrmAnyMain::Instance());
  return main ? qobject_cast<TfrmDbmsOutput*>(main->EnsureOutputWindow()) : nullptr;
}

}  // namespace editor
