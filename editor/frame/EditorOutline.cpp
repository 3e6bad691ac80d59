// The editor frame's outline tree: built from the text beside the user interface after a pause
// in typing, kept in step with the caret, sorted or in text order, with its width and splitter
// state kept per window.
#include "editor/frame/Editor.h"

#include "editor/text/Outline.h"
#include "framework/RegUtils.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

namespace editor {

namespace {

// Registered at run time so that the number cannot clash with another custom event type in the
// process.
const QEvent::Type kOutlineEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A finished outline scan, delivered to the frame on the user-interface thread.
class TOutlineEvent : public QEvent {
public:
  TOutlineEvent(quint64 generation, std::vector<TOutlineNode> nodes)
      : QEvent(kOutlineEvent), Generation(generation), Nodes(std::move(nodes)) {}
  quint64 Generation;
  std::vector<TOutlineNode> Nodes;
};

const QString kTreeSection = QStringLiteral("SyntaxTreeView");
const QString kWidthSection = QStringLiteral("SyntaxTreeViewWidth");
const QString kOpenSection = QStringLiteral("SplitterIsOpen");
constexpr int kDefaultTreeWidth = 150;

}  // namespace

// Must run before ReadTreeSettings and the outline methods, which use the tree and the two actions
// made here. The tree is the splitter's second widget; its stretch factor of 0 lets the memo take
// the extra space when the window grows.
void TfraEditor::BuildTree() {
  SyntaxTreeView = new QTreeWidget(cxSplitterSyntaxMemo);
  SyntaxTreeView->setObjectName(QStringLiteral("SyntaxTreeView"));
  SyntaxTreeView->setHeaderHidden(true);
  SyntaxTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
  cxSplitterSyntaxMemo->addWidget(SyntaxTreeView);
  cxSplitterSyntaxMemo->setStretchFactor(0, 1);
  cxSplitterSyntaxMemo->setStretchFactor(1, 0);
  cxSplitterSyntaxMemo->setSizes({600, kDefaultTreeWidth});

  pmTreeView = new QMenu(this);
  pmTreeView->setObjectName(QStringLiteral("pmTreeView"));
  actAutoSynchronize = pmTreeView->addAction(QStringLiteral("Auto Synchronize"));
  actAutoSynchronize->setCheckable(true);
  actAutoSynchronize->setChecked(m_autoSync);
  actSortAlphabetically = pmTreeView->addAction(QStringLiteral("Sort Alphabetically"));
  actSortAlphabetically->setCheckable(true);
  actSortAlphabetically->setChecked(m_alphaSort);
  // The triggered signal answers the user's click and not setChecked, so the setters can update
  // the check mark without calling themselves again.
  connect(actAutoSynchronize, &QAction::triggered, this, [this](bool on) { SetOutlineAutoSync(on); });
  connect(actSortAlphabetically, &QAction::triggered, this, [this](bool on) { SetOutlineAlphaSort(on); });
  connect(SyntaxTreeView, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmTreeView->popup(SyntaxTreeView->viewport()->mapToGlobal(at)); });
  connect(SyntaxTreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OutlineItemClicked(item); });
  connect(cxSplitterSyntaxMemo, &QSplitter::splitterMoved, this, [this] { WriteSplitterSettings(); });
}

void TfraEditor::ScheduleOutline() {
  // Starting a running timer restarts it, so each call during typing pushes the scan further back.
  if (!m_treeHidden) m_outlineTimer->start();
}

// Scans a copy of the text on a worker thread; only the newest scan's result is shown.
void TfraEditor::StartOutlineScan() {
  if (m_treeHidden) return;
  // Lets one scan run at a time. The wait blocks the calling thread until the previous scan has
  // posted its result.
  if (m_outlineJob.valid()) m_outlineJob.wait();
  const QByteArray view = TextBytes();
  // Built from pointer and size to get a deep copy; copying the QByteArray itself would share its
  // buffer with the worker.
  QByteArray copy(view.constData(), view.size());
  const quint64 generation = ++m_outlineGeneration;
  m_outlineJob = std::async(std::launch::async, [this, copy = std::move(copy), generation] {
    auto nodes = ScanOutline(std::string_view(copy.constData(), static_cast<size_t>(copy.size())));
    // postEvent may be called from another thread and takes ownership of the event. The job holds
    // a bare pointer to the frame, so the frame must outlive it.
    QCoreApplication::postEvent(this, new TOutlineEvent(generation, std::move(nodes)));
  });
}

// Scans on the calling thread, so the tree and OutlineNodes are current on return. It does not
// look at m_treeHidden and so works for a hidden tree too.
void TfraEditor::RefreshOutline() {
  m_outlineTimer->stop();
  if (m_outlineJob.valid()) m_outlineJob.wait();
  // Outdates a result that is posted but not yet delivered: if scan 4 is in the queue, the counter
  // goes to 5 and customEvent drops 4.
  ++m_outlineGeneration;
  const QByteArray view = TextBytes();
  ShowOutline(ScanOutline(std::string_view(view.constData(), static_cast<size_t>(view.size()))));
}

void TfraEditor::customEvent(QEvent* event) {
  if (event->type() != kOutlineEvent) return QWidget::customEvent(event);
  auto* result = static_cast<TOutlineEvent*>(event);
  if (result->Generation == m_outlineGeneration) ShowOutline(std::move(result->Nodes));
}

const std::vector<TOutlineNode>& TfraEditor::OutlineNodes() const { return m_outline; }

// Rebuilds the whole tree. m_outlineItems runs parallel to m_outline, index for index, and
// SyncOutline relies on that; sorting moves items in the tree but leaves this list in scan order.
void TfraEditor::ShowOutline(std::vector<TOutlineNode> nodes) {
  m_outline = std::move(nodes);
  SyntaxTreeView->setUpdatesEnabled(false);
  // Sorting stays off while items are added, so they are not reordered on each insertion; with
  // m_alphaSort off, the tree then keeps text order.
  SyntaxTreeView->setSortingEnabled(false);
  SyntaxTreeView->clear();
  m_outlineItems.clear();
  m_outlineItems.reserve(m_outline.size());
  for (size_t i = 0; i < m_outline.size(); ++i) {
    const TOutlineNode& node = m_outline[i];
    // The parent index must point to an earlier node, because its item has to exist already.
    QTreeWidgetItem* parent = node.parent >= 0 ? m_outlineItems[static_cast<size_t>(node.parent)] : nullptr;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(SyntaxTreeView);
    item->setText(0, node.text);
    item->setData(0, Qt::UserRole, node.line);
    // A top-level node that gets a child opens.
    if (parent && !parent->parent() && !parent->isExpanded()) parent->setExpanded(true);
    m_outlineItems.push_back(item);
  }
  for (QTreeWidgetItem* item : m_outlineItems)
    if (item->childCount() > 0) item->setExpanded(true);
  if (m_alphaSort) {
    SyntaxTreeView->setSortingEnabled(true);
    SyntaxTreeView->sortItems(0, Qt::AscendingOrder);
  }
  SyntaxTreeView->setUpdatesEnabled(true);
  if (m_autoSync) SyncOutline();
  emit OutlineUpdated();
}

// Selects the last node that starts at or before the caret's line.
void TfraEditor::SyncOutline() {
  if (m_outline.empty()) return;
  const int line = CaretLine();
  int found = -1;
  for (size_t i = 0; i < m_outline.size() && m_outline[i].line <= line; ++i) found = static_cast<int>(i);
  if (found < 0) {
    SyntaxTreeView->clearSelection();
    return;
  }
  const QSignalBlocker block(SyntaxTreeView);
  SyntaxTreeView->setCurrentItem(m_outlineItems[static_cast<size_t>(found)]);
}

void TfraEditor::OutlineItemClicked(QTreeWidgetItem* item) {
  if (!item) return;
  GotoLine(item->data(0, Qt::UserRole).toInt(), 0, true);
}

void TfraEditor::SetOutlineAutoSync(bool on) {
  m_autoSync = on;
  actAutoSynchronize->setChecked(on);
  framework::WriteRegBool(objectName(), kTreeSection, QStringLiteral("AutoSync"), on);
  if (on) SyncOutline();
}

void TfraEditor::SetOutlineAlphaSort(bool on) {
  m_alphaSort = on;
  actSortAlphabetically->setChecked(on);
  framework::WriteRegBool(objectName(), kTreeSection, QStringLiteral("AlphaSort"), on);
  // Redraws the nodes at hand without a new scan. The parameter is taken by value, so moving
  // m_outline out and back in is well defined.
  ShowOutline(std::move(m_outline));
}

// A window "frmMain" and a parent "tabSource" give "frmMain_tabSource". Reading and writing must
// happen under the same parent to meet the same stored value.
QString TfraEditor::SplitterValueName() const {
  const QWidget* owner = window();
  const QWidget* parent = parentWidget();
  return (owner ? owner->objectName() : QString()) + QLatin1Char('_') + (parent ? parent->objectName() : QString());
}

void TfraEditor::ReadTreeSettings() {
  const QString name = SplitterValueName();
  const int width = framework::ReadRegInteger(objectName(), kWidthSection, name, kDefaultTreeWidth);
  const bool open = framework::ReadRegBool(objectName(), kOpenSection, name, true);
  // Before the first layout the splitter is too small to take the stored width unscaled.
  if (!cxSplitterSyntaxMemo->isVisible())
    cxSplitterSyntaxMemo->resize(std::max(cxSplitterSyntaxMemo->width(), width + 400), cxSplitterSyntaxMemo->height());
  // For a stored width of 150 and an invisible splitter 100 wide, the resize gives 550, shared out
  // as 400 for the memo and 150 for the tree.
  const int total = cxSplitterSyntaxMemo->width();
  cxSplitterSyntaxMemo->setSizes({open ? total - width : total, open ? width : 0});
  m_autoSync = framework::ReadRegBool(objectName(), kTreeSection, QStringLiteral("AutoSync"), true);
  m_alphaSort = framework::ReadRegBool(objectName(), kTreeSection, QStringLiteral("AlphaSort"), true);
  actAutoSynchronize->setChecked(m_autoSync);
  actSortAlphabetically->setChecked(m_alphaSort);
}

void TfraEditor::WriteSplitterSettings() {
  const QString name = SplitterValueName();
  const int width = cxSplitterSyntaxMemo->sizes().value(1);
  const bool open = width > 0;
  // A tree dragged shut has width 0; storing only the open flag then keeps the last real width.
  if (open) framework::WriteRegInteger(objectName(), kWidthSection, name, width);
  framework::WriteRegBool(objectName(), kOpenSection, name, open);
}

// Stops the pending timer and, through m_treeHidden, later background scans. A scan already
// running still delivers its result to the hidden tree.
void TfraEditor::HideSyntaxTree() {
  m_treeHidden = true;
  m_outlineTimer->stop();
  SyntaxTreeView->hide();
  cxSplitterSyntaxMemo->handle(1)->hide();
}

}  // namespace editor
