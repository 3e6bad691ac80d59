/*
 * Builds the work area with its left and bottom dock panels and manages their sizes. Panel sizes
 * are fixed widths or heights, so they change only through SetPanelSize, which splitter drags,
 * opening and collapsing, and window resizes all call. A TDockPanel leaves the arrangement of its
 * windows to its TDockManager and reacts to the docking hooks by opening or collapsing and by
 * storing the docked state. Tag carries the last open size across a collapse, and m_open tells a
 * real size from the thin strip.
 */
#include "framework/docking/DockPanels.h"

#include "framework/docking/AnyDockable.h"
#include "framework/core/RegUtils.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace framework {

namespace {

void WriteDocked(TfrmAnyDockable* client, bool docked) {
  // The object name is the settings key, so a window without one has no stored state.
  if (!client->objectName().isEmpty()) WriteRegBool(client->objectName(), QString(), kDockedValue, docked);
}

// Collapsed panels are this thin, but a drag finds them within this distance.
constexpr int kInfluence = 10;
}  // namespace

TDockSplitter::TDockSplitter(TDockPanel* panel, QWidget* parent) : QWidget(parent), m_panel(panel) {
  const bool left = panel->Side() == TDockPanel::TSide::Left;
  if (left) {
    setFixedWidth(kThickness);
  } else {
    setFixedHeight(kThickness);
  }
  setCursor(left ? Qt::SplitHCursor : Qt::SplitVCursor);
  hide();
}

void TDockSplitter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  painter.setPen(palette().color(QPalette::Mid));
  const QPoint c = rect().center();
  for (int i = -8; i <= 8; i += 4) {
    if (m_panel->Side() == TDockPanel::TSide::Left) {
      painter.drawPoint(c.x(), c.y() + i);
    } else {
      painter.drawPoint(c.x() + i, c.y());
    }
  }
}

void TDockSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_pressGlobal = event->globalPosition().toPoint();
  m_pressSize = m_panel->PanelSize();
}

void TDockSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
  const bool left = m_panel->Side() == TDockPanel::TSide::Left;
  const int room = (left ? window()->width() : window()->height()) - kMinPanelSize;
  // Measured from the press, not from the previous move, so clamped moves do not add up to an
  // error. A left panel of 200 dragged 50 to the right becomes 250; the bottom panel grows as the
  // mouse goes up, where y falls, hence the minus.
  const int size = m_pressSize + (left ? delta.x() : -delta.y());
  // At least 30 pixels of the window stay free: a window 300 wide allows up to 270. The inner qMax
  // keeps the upper bound from falling below the lower one in a window under 60 pixels.
  m_panel->SetPanelSize(qBound(kMinPanelSize, size, qMax(kMinPanelSize, room)));
}

TDockPanel::TDockPanel(TSide side, QWidget* parent)
    : QWidget(parent), m_side(side), m_manager(this, side == TSide::Left ? Qt::Vertical : Qt::Horizontal) {
  setObjectName(side == TSide::Left ? QStringLiteral("plDockLeft") : QStringLiteral("plDockBottom"));
  SetPanelSize(side == TSide::Left ? 2 : 3);
  // Along the main window, the panel takes the room it is given: the windows docked side by side
  // in it never widen (or heighten) the main window.
  if (side == TSide::Left) {
    setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
  } else {
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
  }
}

TDockPanel::~TDockPanel() {
  // Must happen while m_manager can still list the clients, before the base class deletes the
  // child widgets.
  for (TfrmAnyDockable* client : DockClients()) client->ForgetHostSite();
}

int TDockPanel::PanelSize() const { return m_side == TSide::Left ? width() : height(); }

void TDockPanel::SetPanelSize(int size) {
  if (m_side == TSide::Left) {
    setFixedWidth(size);
  } else {
    setFixedHeight(size);
  }
}

bool TDockPanel::AcceptsDockClient(TfrmAnyDockable* client) const {
  // Judged by the top-level window the panel is in at the time of the call; subclasses of the dock
  // class match as well.
  return client != nullptr && window()->metaObject()->inherits(client->DockClass());
}

void TDockPanel::ShowDockPanel(bool show, QWidget* control) {
  // A panel that keeps other windows stays open, and so does its splitter.
  if (!show && VisibleDockClientCount() > 1) return;
  if (m_splitter) m_splitter->setVisible(show);
  if (show && !m_open) {
    const int size = m_side == TSide::Left ? window()->width() / 5 : window()->height() / 6;
    // Without a kept size, a window 1000 wide opens the left panel at 200, and one 600 high opens
    // the bottom panel at 100.
    SetPanelSize(Tag >= 1 ? Tag : size);
    m_open = true;
  } else if (!show) {
    // Recorded only when open; a second collapse would otherwise overwrite the kept size with the
    // 1 pixel set below.
    if (m_open) Tag = PanelSize();
    m_open = false;
    SetPanelSize(1);
  }
  if (show && control) control->show();
}

QRect TDockPanel::InfluenceRect() {
  return TDockSite::InfluenceRect().adjusted(-kInfluence, -kInfluence, kInfluence, kInfluence);
}

bool TDockPanel::GetSiteInfo(TfrmAnyDockable* client) { return AcceptsDockClient(client); }

bool TDockPanel::DockOver(TfrmAnyDockable* client, QPoint, QRect& dockRect) {
  if (!AcceptsDockClient(client)) return false;
  if (m_side == TSide::Left) {
    // The width comes from the window, not from the panel, which may be collapsed to a pixel.
    dockRect = QRect(mapToGlobal(QPoint(0, 0)), QSize(window()->width() / 5, height()));
  } else {
    // Reaches up by a sixth of the main window, so that the drop shows where the panel opens.
    dockRect = QRect(mapToGlobal(QPoint(0, -(window()->height() / 6))), mapToGlobal(QPoint(width(), height())));
  }
  return true;
}

QList<TfrmAnyDockable*> TDockPanel::DockClients() const {
  QList<TfrmAnyDockable*> clients;
  for (QWidget* control : m_manager.Controls()) {
    if (auto* client = qobject_cast<TfrmAnyDockable*>(control)) clients.append(client);
  }
  return clients;
}

void TDockPanel::InsertClient(TfrmAnyDockable* client, TfrmAnyDockable* dropOn, TAlign align) {
  m_manager.InsertControl(client, dropOn, align);
}

void TDockPanel::RemoveClient(TfrmAnyDockable* client) { m_manager.RemoveControl(client); }

void TDockPanel::ClientDocked(TfrmAnyDockable* client) {
  // The client is already in the tree, so 1 means it is the first. Later arrivals do not reset the
  // sizes the user has given the others.
  if (DockClientCount() == 1) {
    ShowDockPanel(true, nullptr);
    m_manager.ResetBounds();
  }
  WriteDocked(client, true);
}

void TDockPanel::ClientUndocking(TfrmAnyDockable* client, TDockContainer*) {
  // The leaving window is still counted, so 1 means that the panel is about to be empty. The
  // collapse also stores the open size in Tag.
  if (DockClientCount() == 1) ShowDockPanel(false, nullptr);
  WriteDocked(client, false);
}

void TDockPanel::ClientVisibilityChanged(TfrmAnyDockable*, bool visible) {
  // Hiding a window does not collapse the panel; only undocking does that here.
  if (visible) ShowDockPanel(true, nullptr);
}

TDockPanels::TDockPanels(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DockPanels"));
  plDockLeft = new TDockPanel(TDockPanel::TSide::Left, this);
  plDockBottom = new TDockPanel(TDockPanel::TSide::Bottom, this);
  VSplitter = new TDockSplitter(plDockLeft, this);
  VSplitter->setObjectName(QStringLiteral("VSplitter"));
  HSplitter = new TDockSplitter(plDockBottom, this);
  HSplitter->setObjectName(QStringLiteral("HSplitter"));
  plDockLeft->SetSplitter(VSplitter);
  plDockBottom->SetSplitter(HSplitter);
  m_central = new QWidget(this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addWidget(plDockLeft);
  row->addWidget(VSplitter);
  row->addWidget(m_central, 1);
  // The stretch of 1 here and on the central widget sends spare room to the work area. The row
  // must stay the first item, as SetCentralWidget finds it by index 0.
  outer->addLayout(row, 1);
  outer->addWidget(HSplitter);
  outer->addWidget(plDockBottom);
}

void TDockPanels::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize before = event->oldSize();
  const auto keepShare = [](TDockPanel* panel, int was, int now) {
    if (!panel->IsOpen() || was <= 0 || was == now) return;
    // A bottom panel of 120 in a height of 600 becomes 180 when the height grows to 900. Collapsed
    // panels were skipped above, or the minimum would force them open.
    const int size = static_cast<int>(std::lround(double(panel->PanelSize()) * now / was));
    panel->SetPanelSize(std::max(TDockSplitter::kMinPanelSize, size));
  };
  // The first resize has no valid old size, so there is no share to keep yet.
  if (!before.isValid()) return;
  keepShare(plDockBottom, before.height(), event->size().height());
  keepShare(plDockLeft, before.width(), event->size().width());
}

void TDockPanels::SetCentralWidget(QWidget* widget) {
  auto* row = static_cast<QHBoxLayout*>(layout()->itemAt(0)->layout());
  // replaceWidget hands back the old layout item, which the caller owns, and leaves the old widget
  // alive; both are deleted here. Pointers to the earlier central widget are invalid afterwards.
  delete row->replaceWidget(m_central, widget);
  delete m_central;
  m_central = widget;
}

}  // namespace framework
