/*
 * Keeps docked widgets in a tree of nested QSplitters whose leaves are the controls. The tree has
 * no separate model: parents, indexes and counts are read from the splitters themselves.
 * InsertControl adds a nested splitter when a side runs across the existing direction, and
 * RemoveControl calls Tidy to collapse what has become needless. m_root always exists, even when
 * empty, and is the one widget in the container's layout.
 */
#include "framework/docking/DockManager.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace framework {

namespace {

Qt::Orientation OrientationOf(TAlign align) {
  return (align == TAlign::alLeft || align == TAlign::alRight) ? Qt::Horizontal : Qt::Vertical;
}

bool IsSide(TAlign align) { return align != TAlign::alClient && align != TAlign::alNone; }

bool Before(TAlign align) { return align == TAlign::alLeft || align == TAlign::alTop; }

void CollectControls(const QSplitter* splitter, QList<QWidget*>& out) {
  for (int i = 0; i < splitter->count(); ++i) {
    QWidget* part = splitter->widget(i);
    if (auto* inner = qobject_cast<QSplitter*>(part)) {
      CollectControls(inner, out);
    } else {
      out.append(part);
    }
  }
}

void EqualSizes(QSplitter* splitter) {
  const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
  const int count = splitter->count();
  // A row 900 wide with three parts gives 300 each. The minimum of 1 keeps the sizes positive
  // while the splitter has no extent yet.
  if (count > 0) splitter->setSizes(QList<int>(count, qMax(1, total / count)));
  for (int i = 0; i < count; ++i) {
    if (auto* inner = qobject_cast<QSplitter*>(splitter->widget(i))) EqualSizes(inner);
  }
}

}  // namespace

TDockManager::TDockManager(QWidget* container, Qt::Orientation defaultOrientation)
    : m_container(container), m_root(nullptr) {
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  // The windows docked here never make their site larger: a floating host keeps the bounds it
  // was given, and the panels are laid out by the main window.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  m_root = NewSplitter(defaultOrientation);
  layout->addWidget(m_root);
}

QSplitter* TDockManager::NewSplitter(Qt::Orientation orientation) const {
  auto* splitter = new QSplitter(orientation, m_container);
  splitter->setChildrenCollapsible(false);
  splitter->setHandleWidth(5);
  return splitter;
}

// The old root is only taken out of the layout, not deleted: the caller must nest it in the new
// one or delete it.
void TDockManager::ReplaceRoot(QSplitter* root) {
  m_container->layout()->replaceWidget(m_root, root);
  m_root = root;
}

void TDockManager::InsertControl(QWidget* control, QWidget* dropOn, TAlign align) {
  auto* parent = dropOn ? qobject_cast<QSplitter*>(dropOn->parentWidget()) : nullptr;
  if (parent == nullptr) {
    // Relative to the whole site: the root takes the new side, wrapped when it runs the other way.
    if (IsSide(align) && m_root->orientation() != OrientationOf(align) && m_root->count() > 1) {
      // Dropping C at the top of a horizontal root [A, B] makes a vertical root holding [A, B],
      // and the insert below then gives [C, [A, B]].
      QSplitter* old = m_root;
      ReplaceRoot(NewSplitter(OrientationOf(align)));
      m_root->addWidget(old);
    } else if (IsSide(align) && m_root->count() <= 1) {
      m_root->setOrientation(OrientationOf(align));
    }
    m_root->insertWidget(IsSide(align) && Before(align) ? 0 : m_root->count(), control);
    control->show();
    return;
  }
  const int index = parent->indexOf(dropOn);
  if (!IsSide(align)) {
    parent->insertWidget(index + 1, control);
  } else if (parent->orientation() == OrientationOf(align) || parent->count() == 1) {
    // With a single part the direction has no visible effect yet, so the splitter can simply be
    // turned instead of nested.
    parent->setOrientation(OrientationOf(align));
    parent->insertWidget(Before(align) ? index : index + 1, control);
  } else {
    QSplitter* pair = NewSplitter(OrientationOf(align));
    // The pair takes dropOn's index before dropOn moves into it, which keeps the place in the row.
    // Dropping C left of B in a column [A, B] gives [A, pair, B], then [A, [C, B]].
    parent->insertWidget(index, pair);
    pair->addWidget(Before(align) ? control : dropOn);
    pair->addWidget(Before(align) ? dropOn : control);
  }
  control->show();
}

void TDockManager::RemoveControl(QWidget* control) {
  auto* parent = qobject_cast<QSplitter*>(control->parentWidget());
  control->hide();
  // Reparenting is what removes the control from its splitter, so the parent is read before it and
  // Tidy counts the parts after it.
  control->setParent(m_container);
  if (parent) Tidy(parent);
}

void TDockManager::Tidy(QSplitter* splitter) {
  // A splitter with one part left gives that part to its own parent; an empty one goes away.
  while (splitter != m_root && splitter->count() <= 1) {
    auto* parent = qobject_cast<QSplitter*>(splitter->parentWidget());
    if (parent == nullptr) return;
    // Inserted at the splitter's own index, the remaining part keeps its place; it is also no
    // longer a child when the splitter is deleted. The loop then climbs, as the parent may now
    // have one part itself.
    if (splitter->count() == 1) parent->insertWidget(parent->indexOf(splitter), splitter->widget(0));
    delete splitter;
    splitter = parent;
  }
  if (splitter == m_root && m_root->count() == 1) {
    if (auto* only = qobject_cast<QSplitter*>(m_root->widget(0))) {
      QSplitter* old = m_root;
      // The layout reparents the inner splitter to the container, so deleting the old root does
      // not take it along.
      ReplaceRoot(only);
      delete old;
    }
  }
}

QList<QWidget*> TDockManager::Controls() const {
  QList<QWidget*> out;
  CollectControls(m_root, out);
  return out;
}

void TDockManager::ResetBounds() { EqualSizes(m_root); }

}  // namespace framework
