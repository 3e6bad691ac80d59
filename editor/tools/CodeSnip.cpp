/*
 * Shows a tree of snippets above a read-only memo and lets the memo's text be dragged out with the
 * right mouse button. Each show event leads through FormShow to LoadSnippets, which parses the
 * file and has AddNodes build the items, with the snippet text stored on the item itself.
 * Selecting an item copies that text into the memo. The event filter on the memo's viewport
 * follows a right press until it becomes a drag, using m_rightDown and m_rightPress as its state.
 */
#include "editor/tools/CodeSnip.h"

#include "editor/tools/CodeSnipFile.h"
#include "framework/main/AnyMain.h"
#include "framework/settings/Settings.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace editor {

namespace {

constexpr int kSnippetRole = Qt::UserRole + 1;  // the node's snippet text (only on nodes that have one)

// Adds the nodes depth first, keeping the order of the file; a null `parent` makes top-level
// items. The tree owns the items, so clearing it deletes them.
void AddNodes(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<TSnippetNode>& nodes) {
  for (const TSnippetNode& node : nodes) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, SnippetCaption(node.line));
    // A line such as "Dual", TAB, "select *", TAB, "from dual" gets the caption "Dual" and a
    // two-line snippet. A heading gets no data, which later reads back as an empty string and so
    // empties the memo.
    if (HasSnippet(node.line)) item->setData(0, kSnippetRole, SnippetText(node.line));
    AddNodes(tree, item, node.children);
  }
}

}  // namespace

TdlgCodeSnip::TdlgCodeSnip(QWidget* owner) : TdlgAnyRollup(owner) {
  setObjectName(QStringLiteral("dlgCodeSnip"));
  setWindowTitle(QStringLiteral("SQL Code Snippets"));
  resize(320, 460);

  TreeCodeSnip = new QTreeWidget();
  TreeCodeSnip->setObjectName(QStringLiteral("TreeCodeSnip"));
  TreeCodeSnip->setHeaderHidden(true);
  TreeCodeSnip->setIndentation(19);
  TreeCodeSnip->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeCodeSnip->setDragEnabled(true);
  TreeCodeSnip->setDragDropMode(QAbstractItemView::DragOnly);
  TreeCodeSnip->setSelectionMode(QAbstractItemView::SingleSelection);
  TreeCodeSnip->setMouseTracking(true);  // hot-tracked nodes
  TreeCodeSnip->setStyleSheet(QStringLiteral("QTreeView::item:hover { text-decoration: underline; }"));

  MemoCodeSnip = new QPlainTextEdit();
  MemoCodeSnip->setObjectName(QStringLiteral("MemoCodeSnip"));
  MemoCodeSnip->setReadOnly(true);
  MemoCodeSnip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoCodeSnip->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Mouse events of a scroll area arrive at its viewport, so a filter on the memo itself would
  // miss them.
  MemoCodeSnip->viewport()->installEventFilter(this);

  Splitter1 = new QSplitter(Qt::Vertical, ClientArea());
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->addWidget(TreeCodeSnip);
  Splitter1->addWidget(MemoCodeSnip);
  Splitter1->setStretchFactor(0, 1);
  // With the height of 460 set above, the tree gets 320 and the memo 140; the stretch factor then
  // favours the tree when the window grows.
  Splitter1->setSizes({height() - 140, 140});
  auto* column = new QVBoxLayout(ClientArea());
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(Splitter1);

  connect(TreeCodeSnip, &QTreeWidget::itemClicked, this, [this] { TreeCodeSnipClick(); });
  // Covers moves by keyboard, while itemClicked covers a click on the node that is already
  // current. A click on another node may run the handler twice, which does no harm.
  connect(TreeCodeSnip, &QTreeWidget::currentItemChanged, this, [this] { TreeCodeSnipClick(); });
}

TdlgCodeSnip::~TdlgCodeSnip() = default;

QString TdlgCodeSnip::SnippetFileName() {
  const framework::TdlgSettings* settings = framework::TdlgSettings::Instance();
  // The name is appended as it is, so the folder must end with a separator. Without a settings
  // dialog the path is relative to the working directory.
  return (settings ? settings->GetTemplatesDir() : QString()) + QStringLiteral("CodeSnip.txt");
}

void TdlgCodeSnip::LoadSnippets(const QString& fileName) {
  TreeCodeSnip->clear();
  // Cleared separately, because TreeCodeSnipClick leaves the memo alone when there is no current
  // item.
  MemoCodeSnip->clear();
  QFile file(fileName);
  // A missing or unreadable file gives an empty tree; no message.
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  // Written by hand in any editor: UTF-8, or else the Windows code page of old files.
  QString content = QString::fromUtf8(bytes);
  if (content.contains(QChar::ReplacementCharacter)) content = QString::fromLatin1(bytes);
  AddNodes(TreeCodeSnip, nullptr, ParseCodeSnippets(content));
}

void TdlgCodeSnip::FormShow() { LoadSnippets(SnippetFileName()); }

// Qt also sends a show event when a minimised window is restored, so the file is read again then
// too, and the current node is lost.
void TdlgCodeSnip::showEvent(QShowEvent* event) {
  TdlgAnyRollup::showEvent(event);
  FormShow();
}

void TdlgCodeSnip::TreeCodeSnipClick() {
  const QTreeWidgetItem* item = TreeCodeSnip->currentItem();
  if (!item) return;
  MemoCodeSnip->setPlainText(item->data(0, kSnippetRole).toString());
}

bool TdlgCodeSnip::eventFilter(QObject* watched, QEvent* event) {
  if (watched != MemoCodeSnip->viewport()) return TdlgAnyRollup::eventFilter(watched, event);
  // The memo is dragged with the right mouse button held, after the system's drag distance.
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      m_rightDown = true;
      m_rightPress = mouse->position().toPoint();
      // The press is consumed, so the memo does not handle it as well.
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) m_rightDown = false;
  } else if (event->type() == QEvent::MouseMove && m_rightDown) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The button may have been released where the viewport got no release event; the move's own
    // button state then ends the wait.
    if (!(mouse->buttons() & Qt::RightButton)) {
      m_rightDown = false;
    } else if ((mouse->position().toPoint() - m_rightPress).manhattanLength() >= QApplication::startDragDistance()) {
      // Reset before exec, which returns only when the drag is over and may swallow the release; a
      // flag still set would start another drag on the next move.
      m_rightDown = false;
      auto* drag = new QDrag(MemoCodeSnip);
      auto* data = new QMimeData();
      // QTextCursor separates paragraphs with U+2029 instead of a line feed, which a drop target
      // would not take as a line break.
      const QString selected =
          MemoCodeSnip->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
      // With nothing selected the whole snippet is dragged. The drag object takes ownership of the
      // data.
      data->setText(selected.isEmpty() ? MemoCodeSnip->toPlainText() : selected);
      drag->setMimeData(data);
      drag->exec(Qt::CopyAction);
      return true;
    }
  } else if (event->type() == QEvent::ContextMenu) {
    return true;  // the right button drags; the memo has no menu
  }
  return TdlgAnyRollup::eventFilter(watched, event);
}

TdlgCodeSnip& EnsureCodeSnipDialog() {
  static QPointer<TdlgCodeSnip> window;
  // The QPointer turns null when the window is destroyed, for instance along with its owner, and
  // the next call then makes a new one.
  if (!window) window = new TdlgCodeSnip(framework::TfrmAnyMain::Instance());
  return *window;
}

}  // namespace editor
