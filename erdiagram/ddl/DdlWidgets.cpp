/*
 * Builds and fills the controls of the dialogs: line edits that turn typed text to upper case,
 * combo boxes, buttons, check boxes and grid cells. The upper-case state lives in a property on
 * the line edit itself, which the typing handler reads and SetUpperCase changes. The grid delegate
 * and SetListItems share SelectListItem to show a text in a combo box. The cell functions accept
 * cells that have no item yet.
 */
#include "erdiagram/ddl/DdlWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace erdiagram {

namespace {

const char* const kUpperCase = "upperCase";

void UpperCaseWhileTyping(QLineEdit* edit) {
  edit->setProperty(kUpperCase, true);
  // textEdited fires for user edits only, so the setText below does not call this handler again.
  // The flag is read at each edit, which lets SetUpperCase switch the conversion off without
  // disconnecting anything.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    if (!edit->property(kUpperCase).toBool()) return;
    const QString upper = text.toUpper();
    if (upper == text) return;
    // setText moves the cursor to the end, so the position is saved first; otherwise typing in the
    // middle of a word would jump to its end.
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(cursor);
  });
}

}  // namespace

TCellEditor::TCellEditor(QObject* parent, std::function<QStringList()> items, bool upperCase)
    : QStyledItemDelegate(parent), m_items(std::move(items)), m_upperCase(upperCase) {}

QWidget* TCellEditor::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  if (m_items) {
    auto* list = new QComboBox(parent);
    // The item function runs for each new editor, so the list reflects the state at the moment the
    // cell is opened.
    list->addItems(m_items());
    list->setMaxVisibleItems(12);
    return list;
  }
  auto* edit = new QLineEdit(parent);
  if (m_upperCase) UpperCaseWhileTyping(edit);
  return edit;
}

void TCellEditor::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = index.data(Qt::EditRole).toString();
  if (auto* list = qobject_cast<QComboBox*>(editor)) {
    SelectListItem(list, text);
  } else {
    static_cast<QLineEdit*>(editor)->setText(text);
  }
}

void TCellEditor::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const auto* list = qobject_cast<QComboBox*>(editor);
  const QString text = list ? list->currentText() : static_cast<QLineEdit*>(editor)->text();
  // Converted again here because text loaded by setEditorData, or picked from a list, never passes
  // through the typing handler.
  model->setData(index, m_upperCase ? text.toUpper() : text, Qt::EditRole);
}

QLineEdit* MakeUpperCaseEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  UpperCaseWhileTyping(edit);
  return edit;
}

// Only edits connected through UpperCaseWhileTyping react to the property later; for another line
// edit this converts the present text once.
void SetUpperCase(QLineEdit* edit, bool upper) {
  edit->setProperty(kUpperCase, upper);
  if (upper) edit->setText(edit->text().toUpper());
}

TDropDownList::TDropDownList(QWidget* parent, const char* name) : QComboBox(parent) {
  setObjectName(QString::fromLatin1(name));
  setEditable(true);
}

void TDropDownList::showPopup() {
  // The callback runs before the base class opens the popup, so the items it adds are already
  // there when the list is shown.
  if (OnDropDown) OnDropDown();
  QComboBox::showPopup();
}

QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items, bool editable) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setEditable(editable);
  list->addItems(items);
  return list;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  // In a dialog a push button is auto-default unless told otherwise, and Enter pressed in a field
  // could then trigger it.
  button->setAutoDefault(false);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption) {
  auto* check = new QCheckBox(caption, parent);
  check->setObjectName(QString::fromLatin1(name));
  return check;
}

void SetListItems(QComboBox* list, const QStringList& items) {
  // Clearing and refilling would otherwise emit index changes for states that exist only in
  // passing. The block lasts until the function returns, so the final selection is silent too.
  const QSignalBlocker block(list);
  const QString current = list->currentText();
  list->clear();
  list->addItems(items);
  SelectListItem(list, current);
}

void SelectListItem(QComboBox* list, const QString& text) {
  // MatchFixedString alone ignores case; with the second flag "Id" does not select "ID". Without a
  // match an editable list shows the text anyway, and a fixed list shows no selection.
  const int index = list->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (index >= 0) {
    list->setCurrentIndex(index);
  } else if (list->isEditable()) {
    list->setEditText(text);
  } else {
    list->setCurrentIndex(-1);
  }
}

QString CellText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

bool CellChecked(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  // A partly checked cell counts as not checked, just as a cell without an item does.
  return item && item->checkState() == Qt::Checked;
}

void SetCellText(QTableWidget* grid, int row, int column, const QString& text) {
  if (QTableWidgetItem* item = grid->item(row, column)) {
    item->setText(text);
  } else {
    grid->setItem(row, column, new QTableWidgetItem(text));
  }
}

void SetCellCheck(QTableWidget* grid, int row, int column, Qt::CheckState state, bool tristate) {
  QTableWidgetItem* item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    // The flags leave out ItemIsEditable, so no text editor opens over the check box. They are set
    // only on creation: for an existing item `tristate` has no effect.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                   (tristate ? Qt::ItemIsUserTristate : Qt::ItemFlags()));
    grid->setItem(row, column, item);
  }
  item->setCheckState(state);
}

}  // namespace erdiagram
