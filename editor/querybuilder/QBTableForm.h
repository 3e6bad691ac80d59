#pragma once
// A table window of the query canvas: a framed panel with a title bar (owner prefix, table name
// and alias) that can be moved by its title and sized at its corner, and a list of the table's
// columns with check boxes, "*" first. Its menu adds related tables, sets the alias, checks or
// unchecks every column, sorts the list and removes the window.
#include <QFrame>
#include <QListWidget>
#include <QPoint>
#include <QStringList>

#include <utility>
#include <vector>

class QAction;
class QLabel;
class QMenu;

namespace editor {

class TQBCheckListBox;
class TQBTableForm;

// What a table window asks of the container that holds it (TQBContainer), so that the window
// knows no more of the container than this.
class TQBTableHost {
public:
  virtual ~TQBTableHost() = default;
  virtual TQBTableForm* AddTable(const QString& owner, const QString& tableName, int left, int top) = 0;
  // Repaints the canvas, whose join lines follow the windows.
  virtual void Invalidate() = 0;
  virtual void ColumnDropped(TQBCheckListBox& source, TQBCheckListBox& target, int targetRow) = 0;
  virtual void ColumnChecked(TQBTableForm& form, bool checked, int position) = 0;
  virtual void AliasChanged(TQBTableForm& form, const QString& alias) = 0;
  virtual void ColumnClicked(TQBTableForm& form) = 0;
  // Removes the focused table once the events now queued are handled.
  virtual void PostRemoveTable() = 0;
};

// What a row of a column list stands for.
struct TColumnInfo {
  QString Name;
  bool Nullable = true;
  QString DataType;
  int ColumnId = -1;
};

// The column list; a drag of a row onto a row of another window's list makes a join.
class TQBCheckListBox : public QListWidget {
  Q_OBJECT
public:
  explicit TQBCheckListBox(TQBTableForm& form);
  TQBTableForm& Form() const { return m_form; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  TQBTableForm& m_form;
  QPoint m_pressPos;
  bool m_leftPressed = false;
};

class TQBTableForm : public QFrame {
  Q_OBJECT
public:
  enum class TSide { Left, Right };

  TQBTableForm(TQBTableHost& container, QWidget* parent, int serial);
  ~TQBTableForm() override;

  // Reads the table's columns from the dictionary (main session) and builds the window.
  void LoadTable(const QString& owner, const QString& tableName);
  void SetAlias(const QString& alias);
  // The alias when there is one, else the owner prefix and the table name.
  QString GetQualifiedName() const;
  // The owner prefix and the table name, as the caption and messages show the table.
  QString PrefixedName() const;
  int ColumnCount() const;
  TColumnInfo GetColumn(int position) const;
  bool IsColumnChecked(int position) const;
  // The list position of a column, -1 when the table has no such column.
  int ColumnPosition(const QString& columnName) const;
  // Sets the check box of a column (not "*"; an unknown name is ignored) and reports it.
  void CheckColumn(const QString& columnName, bool checked);
  QString GetSelectedColumn() const;
  // Selects the row of a column; a name not in the list clears the selection.
  void SelectColumn(const QString& columnName);
  // The anchor of a list position on a side, in the coordinates of the window's parent.
  QPoint GetColumnAnchor(int position, TSide side) const;
  // The window's caption (title text).
  QString Caption() const;
  // "Select All" / "Unselect All": every row but "*".
  void CheckAll(bool checked);
  void SortAlphabetically();
  void DefaultOrder();
  // Shows the alias prompt; OK sets the alias and reports it.
  void EditAlias();

  QString TableOwner;
  QString TableName;
  QString Alias;
  TQBCheckListBox* ColumnList = nullptr;
  QMenu* PopupMenu = nullptr;
  QAction* AddRelatedItem = nullptr;
  int DragIndex = -1;
  // The window's number while a definition file is saved or loaded.
  int Tag = 0;
  // Identifies the window in the dialog's column grid.
  const int Serial;

  TQBTableHost& Container() const { return m_container; }
  void SetTitleHighlighted(bool highlighted);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void BuildMenu();
  void BuildRelatedMenu();
  void AddRelatedTable(const QString& caption);
  void ItemChanged(QListWidgetItem* item);
  void FitHeight();

  TQBTableHost& m_container;
  QLabel* m_title = nullptr;
  QWidget* m_grip = nullptr;
  QPoint m_titlePress;
  bool m_titleDragging = false;
  bool m_settingChecks = false;
  bool m_relatedBuilt = false;
};

// The SQL of the dictionary run on the main session: every field of every row as text (with the
// container's dictionary queries in QBContainer.cpp).
std::vector<QStringList> DictionaryRows(const QString& sql, const std::vector<std::pair<QString, QString>>& params);

}  // namespace editor
