#pragma once
// The query canvas: a scrolled drawing area holding one table window per table or view, with the
// joins between their columns drawn as lines. Joins come by themselves from the foreign keys
// between tables on the canvas (read from the data dictionary of the main session) or from a
// column dragged onto a column of another window; a right click on a line changes the join's kind
// or deletes it. Every change that matters to the dialog is reported through the handlers.
#include "editor/querybuilder/QBTableForm.h"

#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QPainter;

namespace editor {

// A join between a column of a master window and a column of a detail window. The line is
// anchored at the columns' rows, found by name when painted.
class TQBJoin {
public:
  TQBJoin(TQBTableForm* masterForm, const QString& masterColumn, TQBTableForm* detailForm, const QString& detailColumn,
          const QString& name);

  void Paint(QPainter& painter);

  QString Name;
  QPointer<TQBTableForm> MasterForm;
  QString MasterColumn;
  int MasterIndex = -1;
  // Keeps every row of the master table: the detail side carries the outer-join mark "(+)".
  bool MasterNullable = false;
  QPointer<TQBTableForm> DetailForm;
  QString DetailColumn;
  int DetailIndex = -1;
  // Keeps every row of the detail table: the master side carries "(+)".
  bool DetailNullable = false;
  QPoint MasterPoint;
  QPoint DetailPoint;
};

// Whether a press at `point` hits a join painted with these ends (stubs 25 pixels, 3 pixels off).
bool JoinHit(const QPoint& masterPoint, const QPoint& detailPoint, const QPoint& point);
// The automatic alias of a new table among the aliases already on the canvas; empty when all
// eleven candidates are taken.
QString ChooseAutoAlias(const QString& tableName, const QStringList& aliasesInUse);

class TQBCanvas;

class TQBContainer : public QScrollArea, public TQBTableHost {
  Q_OBJECT
public:
  explicit TQBContainer(QWidget* parent = nullptr);
  ~TQBContainer() override;

  TQBTableForm* AddTable(const QString& owner, const QString& tableName, int left, int top) override;
  int TableFormCount() const { return int(m_tables.size()); }
  TQBTableForm* GetTableForm(int position) const { return m_tables[size_t(position)]; }
  int JoinCount() const { return int(m_joins.size()); }
  TQBJoin* GetJoin(int position) const { return m_joins[size_t(position)].first.get(); }
  void AddJoin(std::unique_ptr<TQBJoin> join, const QString& key);
  void Clear();
  void RemoveAllJoins();
  // Removes the table window that holds the keyboard focus, with its joins.
  void RemoveFocusedTable();
  // The join menu acts on the current join.
  TQBJoin* CurrentJoin() const { return m_currentJoin; }
  enum class TJoinKind { Inner, LeftOuter, RightOuter };
  void SetJoinKind(TJoinKind kind);
  void DeleteJoin();
  // Opens the join menu for the first join hit at a canvas point; false when none is hit.
  bool JoinMenuAt(const QPoint& point);
  // The area the windows and lines live on.
  QWidget* Canvas() const;
  void Invalidate() override;

  bool AutoAlias = false;
  QMenu* JoinMenu = nullptr;
  QAction* DeleteJoinItem = nullptr;
  QAction* InnerJoinItem = nullptr;
  QAction* LeftJoinItem = nullptr;
  QAction* RightJoinItem = nullptr;

  std::function<void(TQBContainer&, TQBTableForm&)> OnTableAdded;
  std::function<void(TQBContainer&, TQBTableForm&)> OnTableRemoved;
  std::function<void(TQBContainer&, TQBJoin&)> OnJoinAdded;
  std::function<void(TQBContainer&, TQBJoin&)> OnJoinRemoved;
  std::function<void(TQBTableForm&, bool checked, int position)> OnColumnChecked;
  std::function<void(TQBContainer&, TQBTableForm&, const QString& alias)> OnAliasChanged;
  std::function<void(TQBContainer&, TQBTableForm&)> OnColumnClicked;
  // A drag of something other than a column over the canvas: whether it is accepted, and its drop.
  std::function<bool(QObject* source)> OnDragOver;
  std::function<void(QObject* source, const QPoint& point)> OnDragDrop;

  // Called by the table windows.
  void ColumnDropped(TQBCheckListBox& source, TQBCheckListBox& target, int targetRow) override;
  void ColumnChecked(TQBTableForm& form, bool checked, int position) override;
  void AliasChanged(TQBTableForm& form, const QString& alias) override;
  void ColumnClicked(TQBTableForm& form) override;
  void PostRemoveTable() override;
  void JoinMenuPopup();

protected:
  bool event(QEvent* event) override;

private:
  friend class TQBCanvas;
  void AssignAutoAlias(TQBTableForm& form);
  void PlaceTable(TQBTableForm& form, int left, int top);
  void AddForeignKeyJoins(TQBTableForm& form);
  void RemoveJoinAt(size_t index);

  TQBCanvas* m_canvas = nullptr;
  std::vector<TQBTableForm*> m_tables;
  std::vector<std::pair<std::unique_ptr<TQBJoin>, QString>> m_joins;
  TQBJoin* m_currentJoin = nullptr;
  int m_lastSerial = 0;
};

}  // namespace editor
