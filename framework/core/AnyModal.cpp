/*
 * Builds the common frame of the modal dialogs and controls how they close. The constructor stacks
 * a client area on a button bar and connects the buttons to virtual click methods; the first show
 * then sets the tab order through FormShow. OK only posts a message, which event() receives and
 * passes to CloseWithOk, whereas Cancel rejects at once. Every show clears m_closing, the flag
 * that keeps one OK from closing the dialog twice.
 */
#include "framework/core/AnyModal.h"

#include "framework/core/BasicUtils.h"
#include "framework/help/HTMLHelpViewer2005.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace framework {

namespace {

bool HasTabStop(const QWidget* widget) { return (widget->focusPolicy() & Qt::TabFocus) != 0; }

// Top * 10000 + Left + 100000000 as text: sorting the texts gives the tab order.
QString PositionKey(const QWidget* widget) {
  // The offset gives keys the same length, so that text order equals number order: nine digits for
  // any y from 0 to below 90000. A widget at x 20, y 50 gets 100500020. Rows stay apart as long as
  // x is below 10000.
  return QString::number(qint64{widget->y()} * 10000 + widget->x() + 100000000);
}

// Collects, in tab order, the tab-stop widgets below `container`; a nested container takes the
// place of its position with its own children, ordered the same way.
void CollectByPosition(QWidget* container, std::vector<QWidget*>& order) {
  std::vector<std::pair<QString, QWidget*>> keyed;
  for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A child that is a window of its own has its own tab order.
    if (child->isWindow()) continue;
    const bool isContainer = !child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
    if (HasTabStop(child) || isContainer) keyed.emplace_back(PositionKey(child), child);
  }
  // Stable, so widgets at the same position keep the order in which the parent lists them.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, child] : keyed) {
    // A tab-stop widget that has children counts as one stop, and its children are not visited.
    if (HasTabStop(child)) order.push_back(child);
    else CollectByPosition(child, order);
  }
}

}  // namespace

TdlgAnyModal::TdlgAnyModal(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgAnyModal"));
  setWindowTitle(QStringLiteral("Modeless Dialog"));
  setProperty(THTMLHelpViewer::kHelpContextProperty, 13);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_client = new QWidget(this);
  m_client->setObjectName(QStringLiteral("plClient"));
  layout->addWidget(m_client, 1);

  plOkCancelBar = new QWidget(this);
  plOkCancelBar->setObjectName(QStringLiteral("plOkCancelBar"));
  plOkCancelBar->setFixedHeight(34);
  layout->addWidget(plOkCancelBar);
  auto* barLayout = new QHBoxLayout(plOkCancelBar);
  barLayout->setContentsMargins(0, 0, 0, 0);
  barLayout->addStretch(1);

  plOkCancel = new QWidget(plOkCancelBar);
  plOkCancel->setObjectName(QStringLiteral("plOkCancel"));
  plOkCancel->setFixedWidth(177);
  barLayout->addWidget(plOkCancel);
  auto* buttons = new QHBoxLayout(plOkCancel);
  buttons->setContentsMargins(4, 4, 8, 4);
  btnOk = new QPushButton(QStringLiteral("OK"), plOkCancel);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), plOkCancel);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);

  // The click methods are virtual, so a descendant's override runs without a connection of its
  // own.
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

TdlgAnyModal::~TdlgAnyModal() = default;

void TdlgAnyModal::FormCreate() {
  m_firstShow = true;
  SetContainerMinSizes(this);
}

void TdlgAnyModal::FormShow() {
  // Later shows leave the tab order alone, so changes made to it after the first show survive.
  if (!m_firstShow) return;
  SetTabOrderByPosition(this);
  m_firstShow = false;
}

// Only asks for the close; the result is set in CloseWithOk, once event() gets the message.
void TdlgAnyModal::btnOkClick() { platform::PostMessage(this, platform::WM_CLOSEMODAL); }

void TdlgAnyModal::btnCancelClick() { reject(); }

void TdlgAnyModal::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Without this, a dialog object shown a second time would ignore OK.
  m_closing = false;
  FormShow();
}

bool TdlgAnyModal::event(QEvent* event) {
  if (platform::MessageOf(event) != platform::WM_CLOSEMODAL) return QDialog::event(event);
  CloseWithOk();
  return true;
}

// Lets every event queued before or by the OK click (typed keys, handlers the click started)
// finish before the result is read.
void TdlgAnyModal::CloseWithOk() {
  // The processEvents calls below can deliver the message of a second OK click while this call
  // still runs; m_closing stops that nested call. The visibility test drops a message that arrives
  // after the dialog was cancelled.
  if (m_closing || !isVisible()) return;
  m_closing = true;
  QCoreApplication::processEvents();
  // Handlers that run in the second round already see Accepted in result(); done() then hides the
  // dialog and ends its exec().
  setResult(QDialog::Accepted);
  QCoreApplication::processEvents();
  done(QDialog::Accepted);
}

void TdlgAnyModal::SetTabOrderByPosition(QWidget* container) {
  std::vector<QWidget*> order;
  CollectByPosition(container, order);
  // Links neighbours in pairs: for A, B, C it sets A before B, then B before C. With fewer than
  // two widgets it does nothing.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace framework
