#pragma once
// Arranges the windows docked on a site side by side or one above the other, as a tree of
// splitters: a window dropped to the left or right of another shares a horizontal row with it,
// one dropped above or below shares a column. Used by the dock panels and the side-by-side host.
#include "framework/docking/DockSite.h"

#include <QList>
#include <Qt>

class QSplitter;
class QWidget;

namespace framework {

class TDockManager {
public:
  // Lays the tree out on `container`; windows dropped with no side go along `defaultOrientation`.
  TDockManager(QWidget* container, Qt::Orientation defaultOrientation);

  // Places `control` relative to `dropOn` (a control already arranged here) or, when null, to
  // the whole site. alClient and alNone append it after `dropOn` (or at the end).
  void InsertControl(QWidget* control, QWidget* dropOn, TAlign align);
  // Takes `control` out of the tree (it is reparented to the container, hidden) and drops
  // splitters that no longer split anything.
  void RemoveControl(QWidget* control);
  // The arranged controls in tree order, left to right and top to bottom.
  QList<QWidget*> Controls() const;
  // Shares the space of every row and column equally between its parts.
  void ResetBounds();

private:
  QSplitter* NewSplitter(Qt::Orientation orientation) const;
  void Tidy(QSplitter* splitter);
  void ReplaceRoot(QSplitter* root);

  QWidget* m_container;
  QSplitter* m_root;
};

}  // namespace framework
