#pragma once
// Small widgets of the DDL dialogs: a cell editor for grid columns (a pick list, upper-case text),
// band captions over a grid's header, and a few control makers.
#include <QComboBox>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace erdiagram {

// Edits a grid cell as a drop-down list of `Items()` (when given) or as text, upper-cased while
// typed when `UpperCase` is set.
class TCellEditor : public QStyledItemDelegate {
public:
  TCellEditor(QObject* parent, std::function<QStringList()> items, bool upperCase);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
  std::function<QStringList()> m_items;
  bool m_upperCase;
};

// A combo box that fills its list each time the list opens.
class TDropDownList : public QComboBox {
public:
  explicit TDropDownList(QWidget* parent, const char* name);
  std::function<void()> OnDropDown;
  void showPopup() override;
};

// A line edit whose text turns upper case as it is typed.
QLineEdit* MakeUpperCaseEdit(QWidget* parent, const char* name);
// Turns upper-casing of `edit` on (its text too) or off.
void SetUpperCase(QLineEdit* edit, bool upper);
QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items, bool editable = false);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption);
// Fills a combo box with `items`, keeping the text shown when it is still an item.
void SetListItems(QComboBox* list, const QStringList& items);
// Selects `text` in `list` when it is an item.
void SelectListItem(QComboBox* list, const QString& text);

// The text of a grid cell; empty for a missing item.
QString CellText(const QTableWidget* grid, int row, int column);
bool CellChecked(const QTableWidget* grid, int row, int column);
void SetCellText(QTableWidget* grid, int row, int column, const QString& text);
// A check-box cell; `tristate` cells start partly checked, which reads as "not set".
void SetCellCheck(QTableWidget* grid, int row, int column, Qt::CheckState state, bool tristate = false);

}  // namespace erdiagram
