/*
 * Lets the user split a diagram's tables between two sorted lists and turns the result into the
 * visibility of the table shapes. Execute fills both lists from the current visibility, runs the
 * dialog, and writes back only after OK. Between these steps the lists are the only state: an item
 * carries its table pointer in the user data, and its label, the qualified name, is what the later
 * lookups compare. The buttons move items across or add whole subtrees, which two walks over the
 * relations collect.
 */
#include "erdiagram/relmap/SubsetDialog.h"

#include "erdiagram/model/ER.h"
#include "framework/core/Application.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QVBoxLayout>

namespace erdiagram {

namespace {

// The pointer is stored as a plain void*, so the cast holds only for items that AddItem filled.
TErTable* TableOf(const QListWidgetItem* item) {
  return static_cast<TErTable*>(item->data(Qt::UserRole).value<void*>());
}

QListWidget* MakeList(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  // Sorting places an added item by its label, so row numbers do not stay valid across an add.
  list->setSortingEnabled(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

QList<QListWidgetItem*> SelectedLastFirst(QListWidget& list) {
  QList<QListWidgetItem*> items;
  for (int i = list.count() - 1; i >= 0; --i) {
    if (list.item(i)->isSelected()) items.append(list.item(i));
  }
  return items;
}

// The selection is copied before the first move, because taking an item changes rows and
// selection. The row is therefore looked up anew for each item. takeItem gives up ownership and
// addItem hands it to the other list, so the item and its table pointer survive the move.
void MoveSelected(QListWidget& from, QListWidget& to) {
  const QList<QListWidgetItem*> items = SelectedLastFirst(from);
  if (items.isEmpty()) throw platform::EErrorMessage(QStringLiteral("Please select item"));
  for (QListWidgetItem* item : items) {
    QListWidgetItem* taken = from.takeItem(from.row(item));
    taken->setSelected(false);
    to.addItem(taken);
  }
}

void MoveAll(QListWidget& from, QListWidget& to) {
  while (from.count() > 0) to.addItem(from.takeItem(0));
}

// Compares the whole label and ignores case, as MatchFixedString does unless case sensitivity is
// asked for.
bool Contains(const QListWidget& list, const QString& label) {
  return !list.findItems(label, Qt::MatchFixedString).isEmpty();
}

// A breadth-first walk by levels along `next`.
QList<TErTable*> Collect(TErTable& start, int levels, const std::function<QList<TErTable*>(const TErTable&)>& next) {
  QList<TErTable*> found;
  // The start counts as seen from the outset, so a cycle or a self reference never puts it into
  // the result. The set also ends the walk on cyclic relations and drops a table reached by two
  // paths.
  QSet<TErTable*> seen{&start};
  QList<TErTable*> level{&start};
  // With levels 2 and a chain A to B to C to D, starting at A, the first step finds B, the second
  // C, and D stays out. Levels 0 gives an empty list.
  for (int step = 0; step < levels && !level.isEmpty(); ++step) {
    QList<TErTable*> following;
    for (const TErTable* t : level) {
      for (TErTable* other : next(*t)) {
        if (seen.contains(other)) continue;
        seen.insert(other);
        found.append(other);
        following.append(other);
      }
    }
    level = following;
  }
  return found;
}

}  // namespace

// Follows each relation in which the table is the child. Two foreign keys to the same parent list
// that parent twice here; Collect keeps it once.
QList<TErTable*> CollectAncestors(TErTable& table, int levels) {
  return Collect(table, levels, [](const TErTable& t) {
    QList<TErTable*> parents;
    for (const TErRelation* r : t.ParentRelations) parents.append(r->Parent);
    return parents;
  });
}

QList<TErTable*> CollectDescendants(TErTable& table, int levels) {
  return Collect(table, levels, [](const TErTable& t) {
    QList<TErTable*> children;
    for (const TErRelation* r : t.ChildRelations) children.append(r->Child);
    return children;
  });
}

TdlgSubset::TdlgSubset(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgSubset"));
  setWindowTitle(QStringLiteral("Diagram Subset Definition"));
  auto* grid = new QGridLayout(ClientArea());
  grid->addWidget(new QLabel(QStringLiteral("Available Tables"), ClientArea()), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Tables in Subset"), ClientArea()), 0, 2);
  lbUnused = MakeList(ClientArea(), "lbUnused");
  lbUsed = MakeList(ClientArea(), "lbUsed");
  grid->addWidget(lbUnused, 1, 0);
  grid->addWidget(lbUsed, 1, 2);
  auto* middle = new QVBoxLayout;
  btnAddOne = new QPushButton(QStringLiteral(">>>  Include Selection  >>>"), ClientArea());
  btnAddOne->setToolTip(QStringLiteral("Select"));
  btnAddLevel = new QPushButton(QStringLiteral(">>>  Include Subtree  >>>"), ClientArea());
  btnRemoveOne = new QPushButton(QStringLiteral("<<<  Exclude Selection  <<<"), ClientArea());
  btnRemoveOne->setToolTip(QStringLiteral("Unselect"));
  btnAddAll = new QPushButton(QStringLiteral(">>"), ClientArea());
  btnRemoveAll = new QPushButton(QStringLiteral("<<"), ClientArea());
  // These two buttons are in no layout and stay hidden, though their clicks are connected below.
  btnAddAll->hide();
  btnRemoveAll->hide();
  auto* range = new QGroupBox(QStringLiteral("Subtree range"), ClientArea());
  auto* rangeForm = new QGridLayout(range);
  edParentLevel = new QSpinBox(range);
  edChildLevel = new QSpinBox(range);
  // A value of 0 switches that direction off, since the walk then takes no step.
  for (QSpinBox* spin : {edParentLevel, edChildLevel}) {
    spin->setRange(0, 100);
    spin->setValue(2);
  }
  rangeForm->addWidget(new QLabel(QStringLiteral("Parent Levels"), range), 0, 0);
  rangeForm->addWidget(edParentLevel, 0, 1);
  rangeForm->addWidget(new QLabel(QStringLiteral("Child Levels"), range), 1, 0);
  rangeForm->addWidget(edChildLevel, 1, 1);
  middle->addStretch();
  for (QWidget* w : std::initializer_list<QWidget*>{btnAddOne, btnAddLevel, btnRemoveOne, range}) middle->addWidget(w);
  middle->addStretch();
  grid->addLayout(middle, 1, 1);
  // The position of a caption is passed on as the rule number, so the order must match
  // TSelectRule. Rule 3, for example, is "Unselect all" and lands in row 1, column 1 of the button
  // grid.
  const QStringList captions = {QStringLiteral("Select all"),        QStringLiteral("Linked tables"),
                                QStringLiteral("Standalone tables"), QStringLiteral("Unselect all"),
                                QStringLiteral("Invert selection"),  QStringLiteral("Independent tables")};
  for (QListWidget* list : {lbUnused, lbUsed}) {
    auto* buttons = new QGridLayout;
    for (int rule = 0; rule < captions.size(); ++rule) {
      QString caption = captions[rule];
      if (rule == srAll && list == lbUsed) caption = QStringLiteral("Select All");
      auto* button = new QPushButton(caption, ClientArea());
      buttons->addWidget(button, rule / 2, rule % 2);
      // List and rule are captured by value because both loop variables are gone when the click
      // comes.
      connect(button, &QPushButton::clicked, this, [list, rule] { SelectByRule(*list, rule); });
    }
    grid->addLayout(buttons, 2, list == lbUnused ? 0 : 2);
  }
  // The handlers throw when nothing is selected, so they run inside RunGuarded instead of directly
  // in the Qt signal. The member pointer is copied into the lambda, which outlives this call.
  auto guarded = [this](QPushButton* button, void (TdlgSubset::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { framework::RunGuarded([this, handler] { (this->*handler)(); }); });
  };
  guarded(btnAddOne, &TdlgSubset::btnAddOneClick);
  guarded(btnRemoveOne, &TdlgSubset::btnRemoveOneClick);
  guarded(btnAddLevel, &TdlgSubset::btnAddLevelClick);
  guarded(btnAddAll, &TdlgSubset::btnAddAllClick);
  guarded(btnRemoveAll, &TdlgSubset::btnRemoveAllClick);
  // A double click moves the whole current selection, just as the button does.
  connect(lbUnused, &QListWidget::itemDoubleClicked, this,
          [this] { framework::RunGuarded([this] { btnAddOneClick(); }); });
  connect(lbUsed, &QListWidget::itemDoubleClicked, this,
          [this] { framework::RunGuarded([this] { btnRemoveOneClick(); }); });
  resize(760, 520);
  FormCreate();
}

void TdlgSubset::FormShow() {
  TdlgAnyModal::FormShow();
  lbUnused->setFocus();
}

// The item only refers to the table, so the diagram must keep its tables alive while the lists are
// in use.
void TdlgSubset::AddItem(QListWidget& list, TErTable* table) {
  auto* item = new QListWidgetItem(table->QualifiedName());
  item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(table)));
  list.addItem(item);
}

void TdlgSubset::btnAddOneClick() { MoveSelected(*lbUnused, *lbUsed); }
void TdlgSubset::btnRemoveOneClick() { MoveSelected(*lbUsed, *lbUnused); }
void TdlgSubset::btnAddAllClick() { MoveAll(*lbUnused, *lbUsed); }
void TdlgSubset::btnRemoveAllClick() { MoveAll(*lbUsed, *lbUnused); }

// Works in two passes: first the chosen tables and their relatives are added to the subset, then
// their entries leave the available list. Removing during the first pass would delete items that
// the selection still points to. The walks each keep to one direction, so the other children of an
// ancestor are not pulled in.
void TdlgSubset::btnAddLevelClick() {
  const QList<QListWidgetItem*> items = SelectedLastFirst(*lbUnused);
  if (items.isEmpty()) throw platform::EErrorMessage(QStringLiteral("Please select item"));
  // Subtrees can overlap each other and the existing subset, so a table already listed is skipped.
  auto include = [this](TErTable* table) {
    if (!Contains(*lbUsed, table->QualifiedName())) AddItem(*lbUsed, table);
  };
  for (const QListWidgetItem* item : items) {
    TErTable* table = TableOf(item);
    include(table);
    for (TErTable* t : CollectAncestors(*table, edParentLevel->value())) include(t);
    for (TErTable* t : CollectDescendants(*table, edChildLevel->value())) include(t);
  }
  // Runs backward so that a removal does not shift rows still to be checked. AddItem made new
  // items for the subset, so the old ones, owned by the caller after takeItem, are deleted.
  for (int i = lbUnused->count() - 1; i >= 0; --i) {
    if (Contains(*lbUsed, lbUnused->item(i)->text())) delete lbUnused->takeItem(i);
  }
}

// Replaces the earlier selection, except for srInvert, which builds on it. A table with no parents
// and three children is picked by srLinked and srIndependent but not by srStandalone.
void TdlgSubset::SelectByRule(QListWidget& list, int rule) {
  for (int i = 0; i < list.count(); ++i) {
    QListWidgetItem* item = list.item(i);
    const TErTable* t = TableOf(item);
    const bool parents = t->ParentRelationCount() > 0, children = t->ChildRelationCount() > 0;
    switch (rule) {
      case srAll: item->setSelected(true); break;
      case srLinked: item->setSelected(parents || children); break;
      case srStandalone: item->setSelected(!parents && !children); break;
      case srNone: item->setSelected(false); break;
      case srInvert: item->setSelected(!item->isSelected()); break;
      case srIndependent: item->setSelected(children && !parents); break;
      default: break;
    }
  }
}

void TdlgSubset::Execute(TErDiagram& diagram) {
  m_diagram = &diagram;
  lbUnused->clear();
  lbUsed->clear();
  for (int i = 0; i < diagram.Count(); ++i) {
    TErTable* table = diagram.Tables(i);
    AddItem(table->Shape.Visible ? *lbUsed : *lbUnused, table);
  }
  // NoUpdate makes the first row current for the keyboard without selecting it.
  if (lbUnused->count() > 0) lbUnused->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  // Abort leaves before any shape is touched, so Cancel keeps the diagram's visibility as it was.
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  for (int i = 0; i < diagram.Count(); ++i) {
    TErTable* table = diagram.Tables(i);
    table->Shape.Visible = !lbUsed->findItems(table->QualifiedName(), Qt::MatchFixedString).isEmpty();
  }
  // The lines are rebuilt in a separate loop because a connection depends on the visibility of
  // both ends, which must be final for all tables first.
  diagram.ResetLines();
  for (int i = 0; i < diagram.Count(); ++i) diagram.Tables(i)->ConnectVisible();
}

}  // namespace erdiagram
