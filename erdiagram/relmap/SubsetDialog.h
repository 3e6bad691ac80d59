#pragma once
// The subset dialog: which tables a subset shows, chosen one by one, by their relations, or as a
// subtree of parents and children around the chosen ones.
#include "framework/core/AnyModal.h"

class QListWidget;
class QPushButton;
class QSpinBox;

namespace erdiagram {

class TErDiagram;
class TErTable;

class TdlgSubset : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgSubset(QWidget* parent = nullptr);

  QListWidget* lbUnused = nullptr;
  QListWidget* lbUsed = nullptr;
  QPushButton* btnAddOne = nullptr;
  QPushButton* btnAddLevel = nullptr;
  QPushButton* btnRemoveOne = nullptr;
  QPushButton* btnAddAll = nullptr;
  QPushButton* btnRemoveAll = nullptr;
  QSpinBox* edParentLevel = nullptr;
  QSpinBox* edChildLevel = nullptr;

  // The selection rules of the buttons under each list.
  enum TSelectRule { srAll = 0, srLinked = 1, srStandalone = 2, srNone = 3, srInvert = 4, srIndependent = 5 };

  // Lists the tables (shown ones in the subset); after OK every table's shape is visible exactly
  // when it is in the subset, and the lines between visible shapes are drawn again. Cancel raises
  // the silent abort.
  void Execute(TErDiagram& diagram);

  void btnAddOneClick();
  void btnRemoveOneClick();
  void btnAddLevelClick();
  void btnAddAllClick();
  void btnRemoveAllClick();
  static void SelectByRule(QListWidget& list, int rule);

protected:
  void FormShow() override;

private:
  void AddItem(QListWidget& list, TErTable* table);
  TErDiagram* m_diagram = nullptr;
};

// The tables reachable from `table` in at most `levels` steps toward its parents, or toward its
// children; each table once, `table` itself only when a cycle leads back to it.
QList<TErTable*> CollectAncestors(TErTable& table, int levels);
QList<TErTable*> CollectDescendants(TErTable& table, int levels);

}  // namespace erdiagram
