// The comparison window's construction, its menus and tool bar, its settings and the loading
// of each side.
#include "editor/compare/DiffForm.h"

#include "components/Diff.h"
#include "editor/compare/CodeEditor.h"
#include "editor/frame/Editor.h"
#include "editor/text/TextFile.h"
#include "framework/core/ActionIcons.h"
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/help/HTMLHelpViewer2005.h"
#include "framework/core/BgrColor.h"
#include "framework/core/RegUtils.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace editor {

namespace {

const QString kScope = QStringLiteral("dlgDiffForm");
const QString kSection = QStringLiteral("Options");

// Pads to eight digits: a value of 0xF0CCA8 is stored as $00F0CCA8, a form that ReadColor takes
// back.
QString ColorText(const QColor& color) {
  return QStringLiteral("$") +
         QStringLiteral("%1").arg(framework::ColorToBgr(color), 8, 16, QLatin1Char('0')).toUpper();
}

// "$" + hexadecimal digits, or a decimal number; anything else gives the default.
QColor ReadColor(const QString& name, const QColor& def) {
  // The default goes through the same text form, so a missing setting is parsed like a stored one;
  // text that is no number leaves ok false and gives def.
  const QString text = framework::ReadRegString(kScope, kSection, name, ColorText(def)).trimmed();
  bool ok = false;
  const qlonglong value =
      text.startsWith(QLatin1Char('$')) ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
  return ok ? framework::ColorFromBgr(static_cast<unsigned>(value)) : def;
}

// The label has to fill its own background, since SetSideModified shows a modified side through
// the palette's Window colour.
QLabel* CaptionStrip(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setAutoFillBackground(true);
  label->setContentsMargins(2, 2, 2, 2);
  return label;
}

}  // namespace

void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (OnPaint) OnPaint(painter);
}

namespace {
constexpr const char* kHelpPage = "text_comparison.htm";
}  // namespace

QColor TdlgDiffForm::DefaultAddColor() { return framework::ColorFromBgr(0xF0CCA8); }
QColor TdlgDiffForm::DefaultModColor() { return framework::ColorFromBgr(0x6FFB8A); }
QColor TdlgDiffForm::DefaultDelColor() { return framework::ColorFromBgr(0xBB77FF); }

// All the building is in FormCreate, which also loads files named on the command line, so a new
// window may already hold text.
TdlgDiffForm::TdlgDiffForm(QWidget* parent) : QDialog(parent) {
  setObjectName(kScope);
  setWindowTitle(QStringLiteral("TextDiff"));
  setProperty(framework::THTMLHelpViewer::kHelpTopicProperty, QString::fromLatin1(kHelpPage));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  FormCreate();
}

TdlgDiffForm::~TdlgDiffForm() {
  // The panes' handlers point back into this window.
  for (TCodeEdit* pane : {LeftPane, RightPane}) {
    // The panes are child widgets, deleted by the base class's destructor after this class's own
    // members are gone; a focus or scroll event in that time would otherwise run a handler on
    // them.
    pane->OnScroll = nullptr;
    pane->OnEnter = nullptr;
    pane->OnExit = nullptr;
  }
}

// The order matters: menus and tool bar take the actions, the layout takes the finished parts,
// LoadOptions writes to the panes and the splitter, and LoadFile shows a message in the status bar
// and updates the actions.
void TdlgDiffForm::FormCreate() {
  // Gives the colours a value before CreateStatusBar and LoadOptions call ColorClick.
  m_addColor = DefaultAddColor();
  m_modColor = DefaultModColor();
  m_delColor = DefaultDelColor();
  m_diff = new components::TDiff(this);
  connect(m_diff, &components::TDiff::OnProgress, this, [this](int percent) {
    ShowMessage(QString::asprintf("Approx. %d%% complete", percent));
    // repaint draws at once. Execute is called directly from mnuCompareClick and holds the GUI
    // thread, so a queued update might not show in time.
    MessagePanel->repaint();
  });
  CreatePanes();
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(MainMenu1);
  layout->addWidget(ToolBar1);
  auto* body = new QHBoxLayout;
  body->setSpacing(0);
  body->addWidget(pnlMain, 1);
  body->addWidget(pnlDisplay);
  layout->addLayout(body, 1);
  layout->addWidget(StatusBar1);
  m_rememberedLine = -1;
  LoadOptions();
  m_helpFile = QFileInfo(QCoreApplication::applicationFilePath()).path() + QLatin1Char('/') +
               QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".hlp");
  const QStringList arguments = QCoreApplication::arguments();
  // Runs after LoadOptions, which would otherwise overwrite the names of these files with the
  // stored ones. Argument 0 is the program; argument 2 goes to the right side even when argument 1
  // is not a file.
  if (arguments.size() > 1 && QFileInfo(arguments.at(1)).isFile()) LoadFile(arguments.at(1), true);
  if (arguments.size() > 2 && QFileInfo(arguments.at(2)).isFile()) LoadFile(arguments.at(2), false);
  framework::ApplyActionIcons(this);
  UpdateCommandStates();
}

// Builds the left side and then the right in one loop. The handlers capture left by value, so each
// keeps its own side after the loop has ended.
void TdlgDiffForm::CreatePanes() {
  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  Splitter1 = new QSplitter(Qt::Horizontal, pnlMain);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setChildrenCollapsible(false);
  auto* mainLayout = new QVBoxLayout(pnlMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->addWidget(Splitter1);
  for (bool left : {true, false}) {
    auto* panel = new QWidget(Splitter1);
    panel->setObjectName(left ? QStringLiteral("pnlLeft") : QStringLiteral("pnlRight"));
    QLabel* caption = CaptionStrip(panel, left ? "pnlCaptionLeft" : "pnlCaptionRight");
    auto* pane = new TCodeEdit(panel);
    pane->setObjectName(left ? QStringLiteral("LeftPane") : QStringLiteral("RightPane"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(caption);
    panelLayout->addWidget(pane, 1);
    Splitter1->addWidget(panel);
    (left ? pnlLeft : pnlRight) = panel;
    (left ? pnlCaptionLeft : pnlCaptionRight) = caption;
    (left ? LeftPane : RightPane) = pane;
    // Text put in by the program can raise this signal too, so code that fills a pane clears the
    // mark afterwards, as LoadFile does.
    connect(pane->Lines(), &TLines::OnChange, this, [this, left] { SetSideModified(left, true); });
    pane->OnPaintLeftMargin = [this](TCodeEdit* sender, QPainter& canvas, const QRect& rec, int, int tag) {
      PanePaintLeftMargin(sender, canvas, rec, tag);
    };
    pane->OnDropFiles = [this, left](TCodeEdit*, const QString& fileName, bool& accepted) {
      // Leaves accepted as it came, so a drop during a comparison is not reported as taken.
      if (m_comparing) return;
      LoadFile(fileName, left);
      activateWindow();
      accepted = true;
    };
    pane->OnEnter = [this](TCodeEdit* sender) { PaneEnter(sender); };
    pane->OnExit = [this](TCodeEdit* sender) { PaneExit(sender); };
    pane->installEventFilter(this);
  }
  // No actions exist yet. SetSideModified tests SaveFile1 for that reason and leaves out
  // UpdateCommandStates, which would use null actions.
  SetSideModified(true, false);
  SetSideModified(false, false);

  pnlDisplay = new QWidget(this);
  pnlDisplay->setObjectName(QStringLiteral("pnlDisplay"));
  // Of the 19 pixels PaintBox2 takes 6 and the spacing 1, which leaves 12 for PaintBox1.
  pnlDisplay->setFixedWidth(19);
  PaintBox1 = new TPaintBox(pnlDisplay);
  PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
  PaintBox2 = new TPaintBox(pnlDisplay);
  PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
  PaintBox2->setFixedWidth(6);
  auto* displayLayout = new QHBoxLayout(pnlDisplay);
  displayLayout->setContentsMargins(0, 0, 0, 0);
  displayLayout->setSpacing(1);
  displayLayout->addWidget(PaintBox1, 1);
  displayLayout->addWidget(PaintBox2);
  PaintBox1->OnPaint = [this](QPainter& painter) { PaintOverview(painter); };
  PaintBox2->OnPaint = [this](QPainter& painter) { PaintMarker(painter); };
  // Stays hidden until SetCompared(true), as there is nothing to draw before a comparison.
  pnlDisplay->hide();
}

void TdlgDiffForm::CreateActions() {
  auto make = [this](const char* name, const QString& caption, const QKeySequence& shortcut,
                     std::function<void()> handler) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // The extra lambda drops the checked flag that triggered passes, so the handlers take no
    // arguments.
    connect(action, &QAction::triggered, this, [handler] { handler(); });
    // Added to the window itself, so that a shortcut works even when the action sits in no visible
    // menu, as with F1 in the hidden Help menu.
    addAction(action);
    return action;
  };
  using K = QKeySequence;
  mnuOpen1 = make("mnuOpen1", QStringLiteral("Op&en File1 ..."), K(Qt::CTRL | Qt::Key_1), [this] { mnuOpen1Click(); });
  mnuOpen2 = make("mnuOpen2", QStringLiteral("Ope&n File2 ..."), K(Qt::CTRL | Qt::Key_2), [this] { mnuOpen2Click(); });
  // Both save actions share SaveFile1Click; the flag names the side, true for the left file.
  SaveFile1 = make("SaveFile1", QStringLiteral("Save File&1 ..."), {}, [this] { SaveFile1Click(true); });
  SaveFile2 = make("SaveFile2", QStringLiteral("Save File&2 ..."), {}, [this] { SaveFile1Click(false); });
  mnuSaveReport = make("mnuSaveReport", QStringLiteral("Save &Report as .."), K(Qt::CTRL | Qt::Key_R),
                       [this] { mnuSaveReportClick(); });
  mnuExit = make("mnuExit", QStringLiteral("E&xit"), {}, [this] { close(); });
  // Turns a member function of the pane into a handler. The pane is looked up when the command
  // runs, not when the action is made, and without a focused pane the command does nothing.
  auto onPane = [this](void (TCodeEdit::*command)()) {
    return [this, command] {
      if (TCodeEdit* pane = FocusedPane()) (pane->*command)();
    };
  };
  mnuUndo = make("mnuUndo", QStringLiteral("&Undo"), K(Qt::CTRL | Qt::Key_Z), [this] {
    if (TCodeEdit* pane = FocusedPane()) pane->Undo();
  });
  mnuRedo = make("mnuRedo", QStringLiteral("&Redo"), K(Qt::SHIFT | Qt::CTRL | Qt::Key_Z), [this] {
    if (TCodeEdit* pane = FocusedPane()) pane->Redo();
  });
  mnuCut = make("mnuCut", QStringLiteral("C&ut"), K(Qt::CTRL | Qt::Key_X), onPane(&TCodeEdit::CutToClipboard));
  mnuCopy = make("mnuCopy", QStringLiteral("C&opy"), K(Qt::CTRL | Qt::Key_C), onPane(&TCodeEdit::CopyToClipboard));
  mnuPaste =
      make("mnuPaste", QStringLiteral("&Paste"), K(Qt::CTRL | Qt::Key_V), onPane(&TCodeEdit::PasteFromClipboard));
  // These two need no handler: mnuCompareClick reads the boxes when it starts, so ticking one
  // changes nothing in a display already built.
  mnuIgnoreBlanks = make("mnuIgnoreBlanks", QStringLiteral("Ignore &Blanks"), {}, [] {});
  mnuIgnoreCase = make("mnuIgnoreCase", QStringLiteral("Ignore &Case"), {}, [] {});
  mnuShowDiffsOnly =
      make("mnuShowDiffsOnly", QStringLiteral("Show Diffs Only"), {}, [this] { mnuShowDiffsOnlyClick(); });
  for (QAction* toggle : {mnuIgnoreBlanks, mnuIgnoreCase, mnuShowDiffsOnly}) toggle->setCheckable(true);
  mnuSplitHorizontally = make("mnuSplitHorizontally", QStringLiteral("Split &Horizontally"), K(Qt::CTRL | Qt::Key_H),
                              [this] { mnuSplitHorizontallyClick(); });
  Added1 = make("Added1", QStringLiteral("Line &Added Color ..."), {}, [this] { ColorClick(0); });
  Modified1 = make("Modified1", QStringLiteral("Line &Modified Color ..."), {}, [this] { ColorClick(1); });
  Deleted1 = make("Deleted1", QStringLiteral("Line &Deleted Color ..."), {}, [this] { ColorClick(2); });
  mnuFont = make("mnuFont", QStringLiteral("&Font ..."), K(Qt::CTRL | Qt::Key_F), [this] { mnuFontClick(); });
  mnuCompare = make("mnuCompare", QStringLiteral("&Compare"), K(Qt::Key_F9), [this] { mnuCompareClick(); });
  // Escape works as this shortcut while the action is enabled, which UpdateCommandStates allows
  // during a comparison; at other times the key can reach keyPressEvent, which drops it.
  mnuCancel = make("mnuCancel", QStringLiteral("Cancel  C&ompare"), K(Qt::Key_Escape), [this] { mnuCancelClick(); });
  mnuNext =
      make("mnuNext", QStringLiteral("Goto &Next Difference"), K(Qt::CTRL | Qt::Key_N), [this] { mnuNextClick(); });
  mnuPrev =
      make("mnuPrev", QStringLiteral("Goto &Prev Difference"), K(Qt::CTRL | Qt::Key_P), [this] { mnuPrevClick(); });
  CopyBlockRight1 = make("CopyBlockRight1", QStringLiteral("Copy Block &Right"), K(Qt::CTRL | Qt::ALT | Qt::Key_R),
                         [this] { CopyBlockRight1Click(); });
  CopyBlockLeft1 = make("CopyBlockLeft1", QStringLiteral("Copy Block &Left"), K(Qt::CTRL | Qt::ALT | Qt::Key_L),
                        [this] { CopyBlockLeft1Click(); });
  // F1 opens the window's page of the program's help; the Help menu stays hidden.
  Contents1 = make("Contents1", QStringLiteral("&Contents"), K(Qt::Key_F1), [] {
    if (auto* app = framework::TApplication::Instance()) app->HelpViewer().DisplayTopic(QString::fromLatin1(kHelpPage));
  });
  mnuAbout = make("mnuAbout", QStringLiteral("&About"), {}, [] {});
}

void TdlgDiffForm::CreateMenus() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
  file->addActions({mnuOpen1, mnuOpen2});
  file->addSeparator();
  file->addActions({SaveFile1, SaveFile2, mnuSaveReport});
  file->addSeparator();
  file->addAction(mnuExit);
  Edit1 = MainMenu1->addMenu(QStringLiteral("&Edit"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->addActions({mnuUndo, mnuRedo});
  Edit1->addSeparator();
  Edit1->addActions({mnuCut, mnuCopy, mnuPaste});
  // aboutToShow runs the handler just before the menu opens, so it works with the state of that
  // moment.
  connect(Edit1, &QMenu::aboutToShow, this, &TdlgDiffForm::Edit1Click);
  QMenu* options = MainMenu1->addMenu(QStringLiteral("&Options"));
  options->addActions({mnuIgnoreBlanks, mnuIgnoreCase});
  options->addSeparator();
  options->addActions({mnuShowDiffsOnly, mnuSplitHorizontally});
  options->addSeparator();
  QMenu* colors = options->addMenu(QStringLiteral("Highlight C&olors"));
  colors->addActions({Added1, Modified1, Deleted1});
  options->addAction(mnuFont);
  QMenu* actions = MainMenu1->addMenu(QStringLiteral("&Actions"));
  actions->addActions({mnuCompare, mnuCancel});
  actions->addSeparator();
  actions->addActions({mnuNext, mnuPrev});
  QMenu* help = MainMenu1->addMenu(QStringLiteral("&Help"));
  help->addActions({Contents1, mnuAbout});
  help->menuAction()->setVisible(false);
}

void TdlgDiffForm::CreateToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->setIconSize(QSize(22, 22));
  // A null action stands for a separator. The texts replace the actions' tool tips and icon texts;
  // the menu captions stay as CreateActions set them.
  const std::pair<QAction*, QString> buttons[] = {{mnuOpen1, QStringLiteral("Open 1")},
                                                  {mnuOpen2, QStringLiteral("Open 2")},
                                                  {SaveFile1, QStringLiteral("Save 1")},
                                                  {SaveFile2, QStringLiteral("Save 2")},
                                                  {nullptr, {}},
                                                  {mnuCompare, QStringLiteral("Compare")},
                                                  {mnuCancel, QStringLiteral("Cancel Compare")},
                                                  {nullptr, {}},
                                                  {mnuPrev, QStringLiteral("Prev Diff")},
                                                  {mnuNext, QStringLiteral("Next Diff")},
                                                  {nullptr, {}},
                                                  {mnuSplitHorizontally, QStringLiteral("Rotate")}};
  for (const auto& [action, hint] : buttons) {
    if (!action) {
      ToolBar1->addSeparator();
      continue;
    }
    action->setToolTip(hint);
    action->setIconText(hint);
    ToolBar1->addAction(action);
  }
}

void TdlgDiffForm::CreateStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(true);
  // The marks follow the order of the colour numbers in CreateActions: 0 added, 1 modified, 2
  // deleted. 0x2013 is an en dash.
  const QString marks[] = {QStringLiteral("+"), QStringLiteral("~"), QString(QChar(0x2013))};
  for (int i = 0; i < 3; ++i) {
    auto* swatch = new QLabel(marks[i], StatusBar1);
    swatch->setAlignment(Qt::AlignCenter);
    swatch->setFixedWidth(18);
    swatch->setAutoFillBackground(true);
    Swatches[static_cast<size_t>(i)] = swatch;
    StatusBar1->addWidget(swatch);
  }
  MessagePanel = new QLabel(StatusBar1);
  MessagePanel->setObjectName(QStringLiteral("MessagePanel"));
  StatusBar1->addWidget(MessagePanel, 1);
  // -1 is none of the colour numbers 0 to 2 that the menu passes; LoadOptions makes the same call
  // after reading the colours.
  ColorClick(-1);
}

QString TdlgDiffForm::Message() const { return MessagePanel->text(); }

void TdlgDiffForm::ShowMessage(const QString& text) { MessagePanel->setText(text); }

// ---- settings --------------------------------------------------------------------------------

void TdlgDiffForm::LoadOptions() {
  using namespace framework;
  const int left = ReadRegInteger(kScope, kSection, QStringLiteral("Bounds.Left"), 0);
  const int top = ReadRegInteger(kScope, kSection, QStringLiteral("Bounds.Top"), 0);
  // A width or height of -1 means nothing was stored, and the test below then takes the default
  // size.
  const int width = ReadRegInteger(kScope, kSection, QStringLiteral("Bounds.Width"), -1);
  const int height = ReadRegInteger(kScope, kSection, QStringLiteral("Bounds.Height"), -1);
  const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
  // The stored bounds are used only if they overlap the primary screen. On a screen 1920 wide,
  // left = -1200 with width 1000 ends at -200 and is refused; left = -900 ends at 100 and passes
  // the horizontal test.
  if (width > 0 && height > 0 && left < screen.width() && top < screen.height() && left + width > 0 &&
      top + height > 0) {
    setGeometry(left, top, width, height);
  } else {
    resize(std::min(1000, screen.width()), std::min(700, screen.height()));
  }
  m_addColor = ReadColor(QStringLiteral("AddColor"), DefaultAddColor());
  m_modColor = ReadColor(QStringLiteral("ModColor"), DefaultModColor());
  m_delColor = ReadColor(QStringLiteral("DelColor"), DefaultDelColor());
  ColorClick(-1);
  QFont font(ReadRegString(kScope, kSection, QStringLiteral("Font.Name"), QStringLiteral("Courier New")),
             ReadRegInteger(kScope, kSection, QStringLiteral("Font.size"), 10));
  // If the named family is not installed, these hints steer Qt towards a fixed-pitch one, which
  // keeps columns aligned.
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  LeftPane->setFont(font);
  RightPane->setFont(font);
  m_horizontal = ReadRegBool(kScope, kSection, QStringLiteral("Horizontal"), false);
  // Restores the names alone; no file is read. AskOpenName uses them for its starting folder and
  // preselected file.
  m_file[0].name = ReadRegString(kScope, kSection, QStringLiteral("File.1"), QString());
  m_file[1].name = ReadRegString(kScope, kSection, QStringLiteral("File.2"), QString());
  // Has to follow the reading of m_horizontal, from which it sets the splitter and the menu tick.
  ApplyLayout();
}

void TdlgDiffForm::SaveOptions() {
  using namespace framework;
  // A minimized or maximized window leaves the bounds stored earlier in place, so the next start
  // does not take the maximized size as the normal one.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
    const QRect bounds = geometry();
    WriteRegInteger(kScope, kSection, QStringLiteral("Bounds.Left"), bounds.left());
    WriteRegInteger(kScope, kSection, QStringLiteral("Bounds.Top"), bounds.top());
    WriteRegInteger(kScope, kSection, QStringLiteral("Bounds.Width"), bounds.width());
    WriteRegInteger(kScope, kSection, QStringLiteral("Bounds.Height"), bounds.height());
  }
  WriteRegString(kScope, kSection, QStringLiteral("AddColor"), ColorText(m_addColor));
  WriteRegString(kScope, kSection, QStringLiteral("ModColor"), ColorText(m_modColor));
  WriteRegString(kScope, kSection, QStringLiteral("DelColor"), ColorText(m_delColor));
  // The left pane speaks for both, as LoadOptions gives them one font.
  WriteRegString(kScope, kSection, QStringLiteral("Font.Name"), LeftPane->font().family());
  WriteRegInteger(kScope, kSection, QStringLiteral("Font.size"), LeftPane->font().pointSize());
  WriteRegBool(kScope, kSection, QStringLiteral("Horizontal"), m_horizontal);
  WriteRegString(kScope, kSection, QStringLiteral("File.1"), m_file[0].name);
  WriteRegString(kScope, kSection, QStringLiteral("File.2"), m_file[1].name);
}

void TdlgDiffForm::closeEvent(QCloseEvent* event) {
  // QDialog::closeEvent calls reject on a visible dialog, so SaveOptions can run twice in one
  // closing; the second run just writes the values again.
  SaveOptions();
  QDialog::closeEvent(event);
}

void TdlgDiffForm::reject() {
  // Closing the window: the same path as the close box, so the settings are kept.
  SaveOptions();
  QDialog::reject();
}

// QDialog turns Escape into reject, so the key is taken out before the base class sees it.
void TdlgDiffForm::keyPressEvent(QKeyEvent* event) {
  // Escape belongs to Cancel Compare, never to closing the window.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

// ---- opening and loading ---------------------------------------------------------------------

void TdlgDiffForm::OpenFiles(const QString& File1, const QString& File2) {
  // An empty name asks the user instead. If that dialog is cancelled the side stays as it was, and
  // mnuCompareClick returns at once when either side has no lines.
  if (File1.isEmpty()) mnuOpen1Click();
  else LoadFile(File1, true);
  if (File2.isEmpty()) mnuOpen2Click();
  else LoadFile(File2, false);
  // Lets waiting events, such as painting the loaded text, be handled before the comparison
  // occupies the thread.
  QCoreApplication::processEvents();
  mnuCompareClick();
  // Blocks until the dialog ends; closing it through reject gives Rejected, and Abort is then
  // called.
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
}

// Returns an empty string on cancel, which the callers take as no change. The dialog starts in the
// folder of the side's current name.
QString TdlgDiffForm::AskOpenName(bool left) {
  const FileSide& side = m_file[left ? 0 : 1];
  QFileDialog dialog(this, left ? QStringLiteral("Open File1") : QStringLiteral("Open File2"),
                     QFileInfo(side.name).path());
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!side.name.isEmpty()) dialog.selectFile(QFileInfo(side.name).fileName());
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

void TdlgDiffForm::mnuOpen1Click() {
  if (m_comparing) return;
  const QString name = AskOpenName(true);
  if (!name.isEmpty()) LoadFile(name, true);
}

void TdlgDiffForm::mnuOpen2Click() {
  if (m_comparing) return;
  const QString name = AskOpenName(false);
  if (!name.isEmpty()) LoadFile(name, false);
}

void TdlgDiffForm::LoadFile(const QString& FileName, bool Left) {
  const QFileInfo info(FileName);
  // A missing file is passed over without a message. A call during a comparison is refused because
  // BuildDisplay will read m_file's lines by the indexes that the comparison finds.
  if (FileName.isEmpty() || !info.isFile() || m_comparing) return;
  // Read first: a failed read leaves the side as it was.
  const QStringList lines = ReadTextLines(FileName);
  // Cleared before SetCompared, which reads it through SetPanesReadOnly. Replacing one side breaks
  // the match of the rows, so scrolling is unbound and the panes can be edited again.
  m_compared = false;
  SetCompared(false);
  FileSide& side = m_file[Left ? 0 : 1];
  side.lines = lines;
  // The absolute path keeps the stored name valid when the working folder changes.
  side.name = info.absoluteFilePath();
  side.date = info.lastModified();
  TCodeEdit* pane = Pane(Left);
  // BuildDisplay turns automatic numbering off; plain text needs it back.
  pane->SetAutoLineNum(true);
  pane->Lines()->Assign(lines);
  (Left ? pnlCaptionLeft : pnlCaptionRight)->setText(QStringLiteral("  ") + side.name);
  SetSideModified(Left, false);
  SetPanesReadOnly();
  pane->setFocus();
  ShowMessage(QString());
  UpdateCommandStates();
}

// Keeps the flag, the caption colour and the save commands together; setting the flag directly
// would leave the other two behind.
void TdlgDiffForm::SetSideModified(bool left, bool modified) {
  m_file[left ? 0 : 1].modified = modified;
  QLabel* caption = left ? pnlCaptionLeft : pnlCaptionRight;
  QPalette palette = caption->palette();
  palette.setColor(QPalette::Window,
                   modified ? framework::ColorFromBgr(0xCCE0E0) : QApplication::palette().color(QPalette::Button));
  caption->setPalette(palette);
  if (SaveFile1) UpdateCommandStates();
}

// Reuses a form found among the top-level widgets, shown or hidden, together with its files and
// options, and makes a new one when there is none.
TdlgDiffForm& EnsureDiffForm() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* form = qobject_cast<TdlgDiffForm*>(widget)) return *form;
  }
  // A main window, when there is one, owns the form as its parent and deletes it.
  auto* form = new TdlgDiffForm(framework::TfrmAnyMain::Instance());
  // Without a main window the application object owns it: freed when the program ends.
  if (!form->parent()) QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, [form] { delete form; });
  return *form;
}

void CompareEditorFile(TfraEditor& frame) {
  // A text without a name has no file to compare, so an empty name is passed on instead.
  const bool named = frame.FileName() != TfraEditor::NoName() && !frame.FileName().isEmpty();
  // The comparison reads files from disk, so changes still held in the editor have to be written
  // there first.
  if (named && frame.GetModified()) frame.actFileSaveExecute();
  EnsureDiffForm().OpenFile(named ? frame.FileName() : QString());
}

}  // namespace editor
