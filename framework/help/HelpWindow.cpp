/*
 * The window joins a contents tree, a keyword list and a text browser around its own copy of a
 * THelpBook. Tree clicks, index choices, links to pages and the Home button end in ShowTopic,
 * which has the book resolve the topic and then loads the page. Back and Forward move the browser
 * directly, so its sourceChanged signal keeps the title and the selected contents entry in step.
 * SetBook has to run before topics are shown, because the pages, the tree and the index come from
 * the book it stores.
 */
#include "framework/help/HelpWindow.h"

#include "framework/help/UrlOpener.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace framework {

namespace {
// Item data role under which each contents entry keeps its page name; the click handlers and
// SelectContentsEntry read it back.
constexpr int kPageRole = Qt::UserRole + 1;
}

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmHelp"));
  // Closing only hides the window, so its page and history are still there when Present shows it
  // again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(980, 700);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(bar);
  auto* splitter = new QSplitter(this);
  layout->addWidget(splitter, 1);

  tabs = new QTabWidget(splitter);
  tvContents = new QTreeWidget(tabs);
  tvContents->setObjectName(QStringLiteral("tvContents"));
  tvContents->header()->hide();
  // ShowContents and ShowKeyword select the tabs by position, so Contents must stay at 0 and Index
  // at 1.
  tabs->addTab(tvContents, QStringLiteral("Contents"));
  auto* indexPage = new QWidget(tabs);
  auto* indexLayout = new QVBoxLayout(indexPage);
  indexLayout->addWidget(new QLabel(QStringLiteral("Type in the keyword to find:"), indexPage));
  edKeyword = new QLineEdit(indexPage);
  edKeyword->setObjectName(QStringLiteral("edKeyword"));
  indexLayout->addWidget(edKeyword);
  lbIndex = new QListWidget(indexPage);
  lbIndex->setObjectName(QStringLiteral("lbIndex"));
  indexLayout->addWidget(lbIndex, 1);
  tabs->addTab(indexPage, QStringLiteral("Index"));

  Browser = new QTextBrowser(splitter);
  Browser->setObjectName(QStringLiteral("Browser"));
  // The browser then reports a clicked link through anchorClicked without following it, which
  // leaves the decision to AnchorClicked.
  Browser->setOpenLinks(false);
  splitter->addWidget(tabs);
  splitter->addWidget(Browser);
  splitter->setSizes({260, 720});

  QAction* back = bar->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("Back"));
  QAction* forward = bar->addAction(QIcon::fromTheme(QStringLiteral("go-next")), QStringLiteral("Forward"));
  QAction* home = bar->addAction(QIcon::fromTheme(QStringLiteral("go-home")), QStringLiteral("Home"));
  back->setShortcut(QKeySequence::Back);
  forward->setShortcut(QKeySequence::Forward);
  // A new browser has no history; the two availability signals connected below enable the buttons
  // later.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QAction::triggered, Browser, &QTextBrowser::backward);
  connect(forward, &QAction::triggered, Browser, &QTextBrowser::forward);
  connect(home, &QAction::triggered, this, [this] { ShowTopic(QString()); });
  connect(Browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
  connect(Browser, &QTextBrowser::anchorClicked, this, &THelpWindow::AnchorClicked);
  // This also covers Back and Forward, which change the page without passing through ShowTopic.
  connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
    setWindowTitle(m_book.Title() + QStringLiteral(" - ") + Browser->documentTitle());
    SelectContentsEntry();
  });
  connect(tvContents, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { ShowTopic(item->data(0, kPageRole).toString()); });
  connect(tvContents, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { ShowTopic(item->data(0, kPageRole).toString()); });
  // textEdited reports typing but not setText, which is why ShowKeyword calls FilterIndex itself.
  connect(edKeyword, &QLineEdit::textEdited, this, &THelpWindow::FilterIndex);
  connect(edKeyword, &QLineEdit::returnPressed, this, [this] {
    if (QListWidgetItem* item = lbIndex->currentItem()) OpenIndexEntry(item->text());
  });
  connect(lbIndex, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { OpenIndexEntry(item->text()); });
}

THelpWindow::~THelpWindow() = default;

// The book is stored first because both fill methods read m_book. Clearing the history keeps Back
// from returning to pages of the former book.
void THelpWindow::SetBook(const THelpBook& book) {
  m_book = book;
  Browser->setSearchPaths({m_book.Folder()});
  Browser->clearHistory();
  FillContents();
  FillIndex();
}

void THelpWindow::FillContents() {
  tvContents->clear();
  AddTopics(nullptr, m_book.Contents());
  // Depth 0 opens the top-level entries, so their direct children show while deeper levels stay
  // folded.
  tvContents->expandToDepth(0);
}

// Adds the topics in book order and recurses with each new item as parent; a null parent means the
// top level. The tree owns the items, so clear() in FillContents frees them.
void THelpWindow::AddTopics(QTreeWidgetItem* parent, const std::vector<THelpTopic>& topics) {
  for (const THelpTopic& topic : topics) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvContents);
    item->setText(0, topic.title);
    item->setData(0, kPageRole, topic.page);
    item->setIcon(
        0, QIcon::fromTheme(topic.children.empty() ? QStringLiteral("text-html") : QStringLiteral("help-contents")));
    AddTopics(item, topic.children);
  }
}

void THelpWindow::FillIndex() {
  lbIndex->clear();
  lbIndex->addItems(m_book.Keywords());
}

void THelpWindow::FilterIndex(const QString& text) {
  // Selects the first keyword that begins with the text typed.
  for (int i = 0; i < lbIndex->count(); ++i) {
    // With Session, Tables and Tablespaces listed, "tab" selects Tables in row 1. Blank text
    // matches the first row, and text that matches nothing leaves the selection as it was.
    if (lbIndex->item(i)->text().startsWith(text.trimmed(), Qt::CaseInsensitive)) {
      lbIndex->setCurrentRow(i);
      lbIndex->scrollToItem(lbIndex->item(i), QAbstractItemView::PositionAtTop);
      return;
    }
  }
}

// A keyword with one page opens at once, one with several asks first, and cancelling the question
// leaves the current page in place.
void THelpWindow::OpenIndexEntry(const QString& keyword) {
  const QStringList pages = m_book.PagesOfKeyword(keyword);
  if (pages.isEmpty()) return;
  QString page = pages.first();
  if (pages.size() > 1) {
    // Several pages name the keyword: the user picks one by its title.
    QStringList titles;
    for (const QString& p : pages) titles << m_book.TitleOf(p);
    QInputDialog chooser(this);
    chooser.setWindowTitle(QStringLiteral("Topics Found"));
    chooser.setLabelText(QStringLiteral("Choose a topic for \"%1\":").arg(keyword));
    chooser.setComboBoxItems(titles);
    chooser.setComboBoxEditable(false);
    if (platform::ModalSeam::Exec(chooser) != QDialog::Accepted) return;
    // Titles and pages are in the same order, so a title's position serves as the index into
    // pages. If the text is not in the list, indexOf gives -1 and value falls back to the first
    // page.
    page = pages.value(titles.indexOf(chooser.textValue()), page);
  }
  ShowTopic(page);
}

// Web and mail addresses go to the desktop, a bare "#anchor" scrolls the current page, and other
// links are treated as topics of the book.
void THelpWindow::AnchorClicked(const QUrl& url) {
  if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https") ||
      url.scheme() == QLatin1String("mailto")) {
    UrlOpener::OpenUrl(url);
    return;
  }
  // Such a link names no page, so passing it on to TopicUrl would raise an error.
  if (url.isRelative() && url.path().isEmpty()) {
    Browser->scrollToAnchor(url.fragment());
    return;
  }
  const QString file = url.isLocalFile() ? url.toLocalFile() : QDir(m_book.Folder()).filePath(url.path());
  // Puts the link in the form TopicUrl takes: with the book in /help, /help/history.htm and the
  // fragment "undo" become "history.htm#undo". A link out of the folder starts with "../" and is
  // refused there.
  QString topic = QDir(m_book.Folder()).relativeFilePath(file);
  if (url.hasFragment()) topic += QLatin1Char('#') + url.fragment();
  ShowTopic(topic);
}

// TopicUrl raises before the browser is touched, so a missing page leaves the window showing what
// it had.
void THelpWindow::ShowTopic(const QString& topic) {
  Browser->setSource(m_book.TopicUrl(topic));
  SelectContentsEntry();
  Present();
}

void THelpWindow::ShowContents() {
  tabs->setCurrentIndex(0);
  // An empty source means no page has been loaded yet; the empty topic then opens the default
  // page. A page already shown is kept.
  if (Browser->source().isEmpty()) ShowTopic(QString());
  Present();
}

void THelpWindow::ShowKeyword(const QString& keyword) {
  tabs->setCurrentIndex(1);
  edKeyword->setText(keyword);
  FilterIndex(keyword);
  const QStringList pages = m_book.PagesOfKeyword(keyword);
  // With no page or several, the list stays at the keyword for the user to choose, and the next
  // line fills a still empty browser with the default page.
  if (pages.size() == 1) ShowTopic(pages.first());
  if (Browser->source().isEmpty()) ShowTopic(QString());
  Present();
}

// Empty until a page is loaded. toLocalFile leaves out the fragment, so a page opened at an anchor
// is reported by its file alone.
QString THelpWindow::CurrentPage() const {
  if (!Browser->source().isLocalFile()) return {};
  return QDir(m_book.Folder()).relativeFilePath(Browser->source().toLocalFile());
}

// Selects the first entry for the page in tree order; a page the contents do not list leaves the
// selection alone. Setting the current item emits neither itemClicked nor itemActivated, so this
// does not call ShowTopic again.
void THelpWindow::SelectContentsEntry() {
  const QString page = CurrentPage();
  for (QTreeWidgetItemIterator it(tvContents); *it; ++it) {
    if ((*it)->data(0, kPageRole).toString().compare(page, Qt::CaseInsensitive) == 0) {
      tvContents->setCurrentItem(*it);
      return;
    }
  }
}

void THelpWindow::Present() {
  show();
  raise();
  activateWindow();
}

}  // namespace framework
