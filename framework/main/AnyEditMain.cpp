/*
 * This main window adds dock panels around a work area and an output window that a status bar
 * button and a View menu entry switch on and off. Both controls lead to UpdateOutputWindow, which
 * toggles the window and then sets the two check marks from the visibility that results. The
 * output window is made on first need by CreateOutputWindow, which may supply none. The same
 * method fits the bottom panel and its splitter to the window when it is docked there.
 */
#include "framework/main/AnyEditMain.h"

#include "framework/docking/AnyDockable.h"
#include "framework/docking/DockPanels.h"
#include "framework/main/MainStatusBar.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace framework {

namespace {
// The bottom panel's height while the output window in it is hidden.
constexpr int kHiddenOutputHeight = 2;
}  // namespace

// The panel and splitter members are shortcuts to parts of DockPanels, so it has to be created
// first. CreateOutputControls uses the status bar and the View menu, which must exist by this
// point.
TfrmAnyEditMain::TfrmAnyEditMain(QWidget* parent) : TfrmAnyMain(parent) {
  DockPanels = new TDockPanels(this);
  plDockLeft = DockPanels->plDockLeft;
  plDockBottom = DockPanels->plDockBottom;
  VSplitter = DockPanels->VSplitter;
  HSplitter = DockPanels->HSplitter;
  setCentralWidget(DockPanels);
  CreateOutputControls();
}

TfrmAnyEditMain::~TfrmAnyEditMain() = default;

void TfrmAnyEditMain::CreateOutputControls() {
  // The status bar: text, the output button, a spacer, the keyboard state, the message panel
  // and the status line.
  auto* container = new QWidget(StatusBar);
  container->setObjectName(QStringLiteral("StatusBarContainer1"));
  container->setFixedWidth(20);
  auto* row = new QHBoxLayout(container);
  row->setContentsMargins(0, 0, 0, 0);
  btnViewOutputWindow = new QToolButton(container);
  btnViewOutputWindow->setObjectName(QStringLiteral("btnViewOutputWindow"));
  btnViewOutputWindow->setAutoRaise(true);
  btnViewOutputWindow->setCheckable(true);
  btnViewOutputWindow->setToolTip(QStringLiteral("View DBMS Output Window"));
  row->addWidget(btnViewOutputWindow);
  StatusBar->insertPermanentWidget(1, container);
  auto* spacer = new QLabel(StatusBar);
  spacer->setObjectName(QStringLiteral("StatusBarPanel2b"));
  spacer->setFrameShape(QFrame::StyledPanel);
  spacer->setFrameShadow(QFrame::Sunken);
  spacer->setFixedWidth(20);
  StatusBar->insertPermanentWidget(2, spacer);
  // A checkable button flips its own state before clicked is emitted, so the state is set again
  // once the window has changed. setChecked emits neither clicked nor triggered, so that
  // correction does not start another toggle.
  connect(btnViewOutputWindow, &QToolButton::clicked, this, [this] { btnViewOutputWindowClick(); });

  mnuViewDBMSOutputWindow1 = new QAction(QStringLiteral("&DBMS Output Window"), this);
  mnuViewDBMSOutputWindow1->setObjectName(QStringLiteral("mnuViewDBMSOutputWindow1"));
  mnuViewDBMSOutputWindow1->setProperty("category", QStringLiteral("View"));
  mnuViewDBMSOutputWindow1->setCheckable(true);
  mnuViewDBMSOutputWindow1->setStatusTip(QStringLiteral("View DBMS Output Window"));
  mnuViewDBMSOutputWindow1->setToolTip(QStringLiteral("View DBMS Output Window"));
  const QList<QAction*> items = mnuView->actions();
  const qsizetype at = items.indexOf(mnuViewStatusBar);
  // Places the entry right after the status bar entry: with that at 1 of 4, it goes before item 2.
  // If the status bar entry is last or absent, the null position appends it to the menu.
  mnuView->insertAction(at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr, mnuViewDBMSOutputWindow1);
  connect(mnuViewDBMSOutputWindow1, &QAction::triggered, this, [this] { btnViewOutputWindowClick(); });
}

void TfrmAnyEditMain::SetWorkArea(QWidget* widget) { DockPanels->SetCentralWidget(widget); }

void TfrmAnyEditMain::FormShow() {
  TfrmAnyMain::FormShow();
  QLabel* panel = StatusBar->PanelLabel(TMainStatusBar::pnlSmall);
  panel->setFixedWidth(120);
  panel->setAlignment(Qt::AlignCenter);
}

void TfrmAnyEditMain::SetMessageText(const QString& text) { StatusBar->SetPanelText(TMainStatusBar::pnlSmall, text); }

QString TfrmAnyEditMain::MessageText() const { return StatusBar->PanelText(TMainStatusBar::pnlSmall); }

// A widget that is not a TfrmAnyDockable reaches the panel as null, so the panel's answer must
// cover that case.
bool TfrmAnyEditMain::AcceptsDockClient(QWidget* control) const {
  return plDockBottom->AcceptsDockClient(qobject_cast<TfrmAnyDockable*>(control));
}

void TfrmAnyEditMain::ShowDockPanel(TDockPanel* panel, bool show, QWidget* control) {
  panel->ShowDockPanel(show, control);
}

// If CreateOutputWindow gives null, nothing is remembered and the next call tries again; callers
// must be ready for null.
TfrmAnyDockable* TfrmAnyEditMain::EnsureOutputWindow() {
  if (!m_outputWindow) m_outputWindow = CreateOutputWindow();
  return m_outputWindow;
}

// UpdateOutputWindow toggles, so it is called only while the button is up; with the button down it
// would hide the window.
void TfrmAnyEditMain::ShowOutputWindow() {
  if (!btnViewOutputWindow->isChecked()) UpdateOutputWindow();
}

void TfrmAnyEditMain::btnViewOutputWindowClick() {
  EnsureOutputWindow();
  UpdateOutputWindow();
}

// Keeps the button and the menu entry in the same state, so check marks should be changed through
// here.
void TfrmAnyEditMain::SetOutputButtonDown(bool down) {
  btnViewOutputWindow->setChecked(down);
  mnuViewDBMSOutputWindow1->setChecked(down);
}

void TfrmAnyEditMain::OutputWindowHidden() { SetOutputButtonDown(false); }

void TfrmAnyEditMain::UpdateOutputWindow() {
  TfrmAnyDockable* window = EnsureOutputWindow();
  // Without a window there is nothing to toggle, and the check mark set by the user's click is
  // taken back.
  if (window == nullptr) return SetOutputButtonDown(false);
  const bool down = !window->isVisible();
  if (down) {
    window->show();
  } else if (!btnViewOutputWindow->isHidden()) {
    window->hide();
  }
  // Hiding releases the button through the window; set the state the window now has.
  SetOutputButtonDown(window->isVisible());
  // Applies to a window that is now visible but still floating.
  if (window->isVisible() && window->Floating()) platform::PostMessage(window, platform::WM_AUTODOCK, 0, 0);
  if (window->HostDockSite() == plDockBottom) {
    // In a main window 900 high the panel gets 150 with the output shown and 2 with it hidden. The
    // splitter is hidden along with the window, so the collapsed panel cannot be dragged open.
    plDockBottom->SetPanelSize(window->isVisible() ? height() / 6 : kHiddenOutputHeight);
    HSplitter->setVisible(window->isVisible());
  }
}

}  // namespace framework
