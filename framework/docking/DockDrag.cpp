/*
 * Follows one mouse drag from press to drop. The constructor fixes where the window is gripped;
 * Move and Drop both go through Track, so the drop uses the same site choice and rectangle as the
 * frame on screen.
 */
#include "framework/docking/DockDrag.h"

#include "framework/docking/AnyDockable.h"
#include "framework/docking/DockSite.h"

#include <QRubberBand>

namespace framework {

TDockDrag::TDockDrag(TfrmAnyDockable* client, QPoint pressGlobal)
    : m_client(client), m_frame(std::make_unique<QRubberBand>(QRubberBand::Rectangle)) {
  const QSize size = client->UndockedSize();
  // For example, a press at x 600 in a wide docked window whose floating outline is 300 wide gives
  // an offset of 299.
  const QPoint inWindow = pressGlobal - client->mapToGlobal(QPoint(0, 0));
  // A docked window may be wider than its floating outline: keep the grip inside the outline.
  m_offset = QPoint(qBound(0, inWindow.x(), size.width() - 1), qBound(0, inWindow.y(), size.height() - 1));
}

TDockDrag::~TDockDrag() = default;

TDockSite* TDockDrag::Track(QPoint global) {
  // Set before the site search, so that both null returns leave the floating outline for Drop to
  // pass to ManualFloat.
  m_frameRect = QRect(global - m_offset, m_client->UndockedSize());
  TDockSite* site = FindDockTarget(global, m_client);
  if (site == nullptr) return nullptr;
  QWidget* widget = site->SiteWidget();
  QRect dockRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  if (!site->DockOver(m_client, global, dockRect)) return nullptr;
  m_frameRect = dockRect;
  return site;
}

void TDockDrag::Move(QPoint global) {
  Track(global);
  m_frame->setGeometry(m_frameRect);
  m_frame->show();
}

void TDockDrag::Drop(QPoint global) {
  TDockSite* site = Track(global);
  m_frame->hide();
  if (site != nullptr) {
    site->DockDrop(m_client, global);
  } else {
    m_client->ManualFloat(m_frameRect);
  }
}

}  // namespace framework
