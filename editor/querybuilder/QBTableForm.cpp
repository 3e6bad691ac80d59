/*
 * Shows one table as a movable window with a checkable column list, and passes what the user does
 * with it on to the canvas that hosts it. LoadTable fills the list from the data dictionary and
 * creates the popup menu, so it has to run before a right click can be served. Clicks, check
 * changes, alias edits and dropped columns travel from the list or title through the form to
 * m_container. The form draws no joins itself; it supplies anchor points and asks the host to
 * repaint when rows or edges shift. Keyboard focus ties the parts together: it drives the title
 * colour, the selection and the removal of a window.
 */
#include "editor/querybuilder/QBTableForm.h"

#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/core/BasicUtils.h"
#include "framework/core/MessageBox.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QDrag>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSizeGrip>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {

namespace {

// Numbering starts above Qt::UserRole because ItemChanged keeps the last reported check state in
// that role.
enum TColumnRole { NullableRole = Qt::UserRole + 10, DataTypeRole, ColumnIdRole };
// The drag and drop handlers of the list recognise a column drag by the type of its source widget,
// not by this format.
const QString kColumnMime = QStringLiteral("application/x-brenmoor-qb-column");

// LoadTable reads the fields by position: 0 name, 1 type, 2 nullable, 3 column id. Changing the
// select list means changing those indexes too.
const QString kColumns = QStringLiteral(
    "SELECT /*+RULE*/ COLUMN_NAME, DATA_TYPE, NULLABLE, COLUMN_ID\n"
    "FROM ALL_TAB_COLUMNS\n"
    "WHERE OWNER = :OWNER\n"
    "AND TABLE_NAME = :TABLE_NAME\n"
    "ORDER BY COLUMN_ID");

// The parents: tables whose primary or unique key a foreign key of this table points to. The
// grouping folds several foreign keys to the same parent into one row.
const QString kReferencedTables = QStringLiteral(
    "SELECT /*+RULE*/  RC.TABLE_NAME, RC.OWNER\n"
    "FROM ALL_CONSTRAINTS C, ALL_CONSTRAINTS RC\n"
    "WHERE C.OWNER = :OWNER\n"
    "AND C.TABLE_NAME = :TABLE_NAME\n"
    "AND C.CONSTRAINT_TYPE = 'R'\n"
    "AND RC.OWNER = C.R_OWNER\n"
    "AND RC.CONSTRAINT_NAME = C.R_CONSTRAINT_NAME\n"
    "AND RC.CONSTRAINT_TYPE IN ('P', 'U')\n"
    "GROUP BY RC.TABLE_NAME, RC.OWNER\n"
    "ORDER BY 2,1");

// The children: tables with a foreign key that points to this table. BuildRelatedMenu uses just
// the first two fields, name and owner, which must stay in the same places as in
// kReferencedTables.
const QString kReferringTables = QStringLiteral(
    "SELECT /*+RULE*/ C.TABLE_NAME, C.OWNER,\n"
    "C.DELETE_RULE, C.STATUS,\n"
    "DECODE(COUNT(C.CONSTRAINT_NAME), 1, NULL, COUNT(C.CONSTRAINT_NAME)) CNT\n"
    "FROM ALL_CONSTRAINTS C, ALL_CONSTRAINTS RC\n"
    "WHERE C.R_OWNER = :OWNER\n"
    "AND C.CONSTRAINT_TYPE = 'R'\n"
    "AND RC.OWNER = C.R_OWNER\n"
    "AND RC.OWNER = :OWNER\n"
    "AND RC.TABLE_NAME = :TABLE_NAME\n"
    "AND RC.CONSTRAINT_NAME = C.R_CONSTRAINT_NAME\n"
    "GROUP BY C.TABLE_NAME, C.OWNER, C.DELETE_RULE, C.STATUS\n"
    "ORDER BY 2,1");

// The title bar: moves the window and reports clicks.
class TTitle : public QLabel {
public:
  using QLabel::QLabel;
};

}  // namespace

// ---- the column list ----

TQBCheckListBox::TQBCheckListBox(TQBTableForm& form) : QListWidget(&form), m_form(form) {
  setAcceptDrops(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameShape(QFrame::NoFrame);
  // FitHeight multiplies the height of row 0 by the row count, which holds only while all rows are
  // equally high.
  setUniformItemSizes(true);
}

// Remembers where a possible drag starts, then lets the list handle the press. The host hears of
// the click last, when the list has already updated its selection.
void TQBCheckListBox::mousePressEvent(QMouseEvent* event) {
  m_form.raise();
  const QListWidgetItem* item = itemAt(event->position().toPoint());
  // A press on the empty space gives one past the last row: with 5 columns DragIndex becomes 5,
  // which is no valid row.
  m_form.DragIndex = item ? row(item) : count();
  m_leftPressed = event->button() == Qt::LeftButton;
  m_pressPos = event->position().toPoint();
  // A right press only focuses the list and selects the row under it for the menu. It skips the
  // base class, so it cannot toggle a check box, and it is not reported as a column click.
  if (event->button() == Qt::RightButton) {
    setFocus();
    if (item) setCurrentRow(row(item));
    return;
  }
  QListWidget::mousePressEvent(event);
  m_form.Container().ColumnClicked(m_form);
}

void TQBCheckListBox::mouseMoveEvent(QMouseEvent* event) {
  // The distance is the sum of both axes: 3 right and 1 down is 4 and still an ordinary move, 3
  // right and 2 down is 5 and starts the drag.
  if (!m_leftPressed || (event->position().toPoint() - m_pressPos).manhattanLength() < 5) {
    QListWidget::mouseMoveEvent(event);
    return;
  }
  // Cleared before exec, which runs its own event loop, so that later moves of the same press
  // cannot start a second drag.
  m_leftPressed = false;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  // Only the serial of the window travels in the data; the pressed row stays in the form's
  // DragIndex.
  mime->setData(kColumnMime, QByteArray::number(m_form.Serial));
  drag->setMimeData(mime);
  drag->exec(Qt::LinkAction | Qt::CopyAction, Qt::LinkAction);
}

void TQBCheckListBox::dragEnterEvent(QDragEnterEvent* event) {
  // The source is null for a drag from another application, so the cast fails and the drag is
  // refused, as it is for any other kind of widget.
  if (qobject_cast<TQBCheckListBox*>(event->source())) event->acceptProposedAction();
  else event->ignore();
}

void TQBCheckListBox::dragMoveEvent(QDragMoveEvent* event) {
  if (qobject_cast<TQBCheckListBox*>(event->source())) event->acceptProposedAction();
  else event->ignore();
}

void TQBCheckListBox::dropEvent(QDropEvent* event) {
  auto* source = qobject_cast<TQBCheckListBox*>(event->source());
  if (!source) return;
  event->acceptProposedAction();
  const QListWidgetItem* item = itemAt(event->position().toPoint());
  // -1 stands for a drop below the last row; it is passed on to ColumnDropped like any other row.
  const int targetRow = item ? row(item) : -1;
  // The message boxes of a join must not run inside the drag's own loop.
  QPointer<TQBCheckListBox> target(this);
  // Either window may be gone by the time the queued call runs. The guarded pointers are then null
  // and the drop is dismissed.
  QPointer<TQBCheckListBox> from(source);
  QMetaObject::invokeMethod(
      this,
      [target, from, targetRow] {
        if (target && from)
          framework::RunGuarded([&] { target->Form().Container().ColumnDropped(*from, *target, targetRow); });
      },
      Qt::QueuedConnection);
}

// Scrolling shifts the rows at which join lines are anchored, so the canvas has to be painted
// again.
void TQBCheckListBox::scrollContentsBy(int dx, int dy) {
  QListWidget::scrollContentsBy(dx, dy);
  m_form.Container().Invalidate();
}

void TQBCheckListBox::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  m_form.Container().Invalidate();
}

void TQBCheckListBox::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  m_form.SetTitleHighlighted(true);
}

// Losing the focus also drops the selection, so GetSelectedColumn returns an empty string for a
// window the user has left, except while a popup menu is open.
void TQBCheckListBox::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  m_form.SetTitleHighlighted(false);
  // The menu of the window keeps the selection it acts on.
  if (event->reason() != Qt::PopupFocusReason) clearSelection();
}

// ---- the window ----

TQBTableForm::TQBTableForm(TQBTableHost& container, QWidget* parent, int serial)
    : QFrame(parent), Serial(serial), m_container(container) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(0);
  m_title = new TTitle(this);
  m_title->setObjectName(QStringLiteral("Title"));
  m_title->setAutoFillBackground(true);
  m_title->setContentsMargins(4, 2, 4, 2);
  // The label has no mouse handling of its own; moving, focusing and alias editing by double click
  // happen in eventFilter.
  m_title->installEventFilter(this);
  column->addWidget(m_title);
  ColumnList = new TQBCheckListBox(*this);
  ColumnList->setObjectName(QStringLiteral("ColumnList"));
  column->addWidget(ColumnList, 1);
  // The corner grip sizes the window; it lies over the list's corner, outside the layout.
  m_grip = new QSizeGrip(this);
  m_grip->resize(12, 12);
  connect(ColumnList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ItemChanged(item); });
  ColumnList->setContextMenuPolicy(Qt::CustomContextMenu);
  m_title->setContextMenuPolicy(Qt::CustomContextMenu);
  // PopupMenu is dereferenced unchecked and exists only after LoadTable has called BuildMenu.
  auto showMenu = [this](QWidget* from, const QPoint& point) { PopupMenu->popup(from->mapToGlobal(point)); };
  // For a scroll area Qt gives the point in viewport coordinates, hence the mapping from the
  // viewport and not from the list itself.
  connect(ColumnList, &QWidget::customContextMenuRequested, this,
          [this, showMenu](const QPoint& p) { showMenu(ColumnList->viewport(), p); });
  connect(m_title, &QWidget::customContextMenuRequested, this,
          [this, showMenu](const QPoint& p) { showMenu(m_title, p); });
  SetTitleHighlighted(false);
}

TQBTableForm::~TQBTableForm() = default;

// Starts over for the given table: the alias is emptied, the size reset and the list refilled,
// with all columns unchecked.
void TQBTableForm::LoadTable(const QString& owner, const QString& tableName) {
  TableOwner = owner;
  TableName = tableName;
  Alias.clear();
  m_title->setText(PrefixedName());
  setObjectName(QStringLiteral("QBTable_") + tableName);
  resize(150, 200);
  BuildMenu();
  ColumnList->clear();
  // Setting flags, check state and roles on items already in the list emits itemChanged; the flag
  // keeps ItemChanged from taking the filling for user input.
  m_settingChecks = true;
  // Resets the flag on every way out, also when the dictionary query throws. Left set, it would
  // silence all later check changes.
  struct TDone {
    TQBTableForm& form;
    ~TDone() { form.m_settingChecks = false; }
  } done{*this};
  auto add = [this](const TColumnInfo& info) {
    auto* item = new QListWidgetItem(info.Name, ColumnList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(NullableRole, info.Nullable);
    item->setData(DataTypeRole, info.DataType);
    item->setData(ColumnIdRole, info.ColumnId);
  };
  // The "*" row comes first, and its id of -1 lets DefaultOrder bring it back to the top.
  add({QStringLiteral("*"), true, QString(), -1});
  ColumnList->setUpdatesEnabled(false);
  for (const QStringList& row :
       DictionaryRows(kColumns, {{QStringLiteral("OWNER"), owner}, {QStringLiteral("TABLE_NAME"), tableName}}))
    add({row[0], row[2] == QLatin1String("Y"), row[1], row[3].toInt()});
  ColumnList->setUpdatesEnabled(true);
  FitHeight();
}

// Makes the window as high as its rows need, at most 200 pixels. With 17-pixel rows, the list at y
// 22 and a frame of 2, 5 rows give 85 + 22 + 4 + 7 = 118, while 20 rows would give 373 and are cut
// to 200.
void TQBTableForm::FitHeight() {
  const int rowHeight = ColumnList->sizeHintForRow(0) > 0 ? ColumnList->sizeHintForRow(0) : fontMetrics().height() + 2;
  // Places the list under the title now; before a pending layout has run, ColumnList->y() would
  // not yet count the title's height.
  layout()->activate();
  const int wanted = ColumnList->count() * rowHeight + ColumnList->y() + 2 * frameWidth() + 7;
  resize(width(), std::min(200, wanted));
}

QString TQBTableForm::PrefixedName() const { return framework::MainForm().OwnerPrefix(TableOwner) + TableName; }

QString TQBTableForm::Caption() const { return m_title->text(); }

// Changes this window only. The host is not told; EditAlias does that separately.
void TQBTableForm::SetAlias(const QString& alias) {
  Alias = alias;
  m_title->setText(PrefixedName() + QStringLiteral("  ") + alias);
}

QString TQBTableForm::GetQualifiedName() const { return Alias.isEmpty() ? PrefixedName() : Alias; }

int TQBTableForm::ColumnCount() const { return ColumnList->count(); }

// A position outside the list yields a default TColumnInfo instead of failing.
TColumnInfo TQBTableForm::GetColumn(int position) const {
  const QListWidgetItem* item = ColumnList->item(position);
  if (!item) return {};
  return {item->text(), item->data(NullableRole).toBool(), item->data(DataTypeRole).toString(),
          item->data(ColumnIdRole).toInt()};
}

bool TQBTableForm::IsColumnChecked(int position) const {
  const QListWidgetItem* item = ColumnList->item(position);
  return item && item->checkState() == Qt::Checked;
}

// The match is exact and case-sensitive, and -1 means not found. The result is the current row, so
// it no longer holds after the list is sorted.
int TQBTableForm::ColumnPosition(const QString& columnName) const {
  for (int i = 0; i < ColumnList->count(); ++i)
    if (ColumnList->item(i)->text() == columnName) return i;
  return -1;
}

// Ignores "*" and unknown names. A real change goes through ItemChanged, so the host is notified
// just as for a click.
void TQBTableForm::CheckColumn(const QString& columnName, bool checked) {
  if (columnName == QLatin1String("*")) return;
  const int position = ColumnPosition(columnName);
  if (position < 0) return;
  ColumnList->item(position)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TQBTableForm::ItemChanged(QListWidgetItem* item) {
  if (m_settingChecks) return;
  const bool checked = item->checkState() == Qt::Checked;
  // An item that was never reported has no value in Qt::UserRole, which reads as false and so
  // matches its unchecked start.
  if (item->data(Qt::UserRole).toBool() == checked) return;  // another role changed
  // Must come before the report: setData emits itemChanged again, and that nested call returns at
  // the comparison above because the stored state now matches. One tick therefore gives one
  // ColumnChecked.
  item->setData(Qt::UserRole, checked);
  m_container.ColumnChecked(*this, checked, ColumnList->row(item));
}

void TQBTableForm::CheckAll(bool checked) {
  // Starts at 1 to leave out the "*" row that LoadTable puts first. The host gets a separate
  // ColumnChecked for each row whose state changes.
  for (int i = 1; i < ColumnList->count(); ++i)
    ColumnList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString TQBTableForm::GetSelectedColumn() const {
  const QList<QListWidgetItem*> selected = ColumnList->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

void TQBTableForm::SelectColumn(const QString& columnName) {
  const int position = ColumnPosition(columnName);
  if (position < 0) {
    ColumnList->clearSelection();
    return;
  }
  ColumnList->setCurrentRow(position, QItemSelectionModel::ClearAndSelect);
}

// Gives the point where a join line meets a column, on the left or right edge of the list. An
// unknown position has an empty rectangle, and its anchor falls at the list's top left corner.
QPoint TQBTableForm::GetColumnAnchor(int position, TSide side) const {
  const QListWidgetItem* item = ColumnList->item(position);
  const QRect rect = item ? ColumnList->visualItemRect(item) : QRect();
  const int x = side == TSide::Left ? rect.left() : rect.right();
  // A column scrolled out of view is anchored at the nearest edge: in a viewport 150 high, a row
  // centre at -30 becomes 0 and one at 400 becomes 150.
  const int y = std::clamp(rect.center().y(), 0, ColumnList->viewport()->height());
  // The parent's coordinates are shared by all windows on the canvas, so the ends of a line
  // between two windows can be compared and drawn together.
  return ColumnList->viewport()->mapTo(parentWidget(), QPoint(x, y));
}

void TQBTableForm::SortAlphabetically() {
  // Items move as a whole, so check states and column data stay with their names.
  ColumnList->sortItems();
  m_container.Invalidate();
}

void TQBTableForm::DefaultOrder() {
  // A stable sort by column id, "*" (id -1) first.
  QList<QListWidgetItem*> items;
  while (ColumnList->count() > 0) items << ColumnList->takeItem(0);
  std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
    return a->data(ColumnIdRole).toInt() < b->data(ColumnIdRole).toInt();
  });
  // takeItem handed ownership of the items to this method; adding them gives it back to the list,
  // with checks and roles intact.
  for (QListWidgetItem* item : items) ColumnList->addItem(item);
  m_container.Invalidate();
}

// Cancelling changes nothing. A blank entry removes the alias, after which GetQualifiedName falls
// back to the prefixed table name. The alias is set before the report, so the host already sees
// the new name.
void TQBTableForm::EditAlias() {
  QInputDialog box(window());
  box.setWindowTitle(QStringLiteral("Alias for Table"));
  box.setLabelText(TableName);
  box.setTextValue(Alias);
  if (platform::ModalSeam::Exec(box) != QDialog::Accepted) return;
  const QString alias = box.textValue().trimmed();
  SetAlias(alias);
  m_container.AliasChanged(*this, alias);
}

// The window colour shows only because the constructor turned on autoFillBackground for the title.
void TQBTableForm::SetTitleHighlighted(bool highlighted) {
  QPalette palette = m_title->palette();
  palette.setColor(QPalette::Window,
                   QApplication::palette().color(highlighted ? QPalette::Highlight : QPalette::Button));
  palette.setColor(QPalette::WindowText,
                   QApplication::palette().color(highlighted ? QPalette::HighlightedText : QPalette::WindowText));
  m_title->setPalette(palette);
}

void TQBTableForm::BuildMenu() {
  // LoadTable may run again on the same window; the menu and its connections are made once.
  if (PopupMenu) return;
  PopupMenu = new QMenu(this);
  auto guarded = [this](const std::function<void()>& action) { return [action] { framework::RunGuarded(action); }; };
  AddRelatedItem = PopupMenu->addAction(QStringLiteral("Add related table ..."));
  // An empty placeholder; BuildRelatedMenu fills it when the menu is first about to show, so no
  // foreign key query runs until then.
  AddRelatedItem->setMenu(new QMenu(PopupMenu));
  PopupMenu->addSeparator();
  connect(PopupMenu->addAction(QStringLiteral("Alias ...")), &QAction::triggered, this,
          guarded([this] { EditAlias(); }));
  PopupMenu->addSeparator();
  connect(PopupMenu->addAction(QStringLiteral("Select All")), &QAction::triggered, this,
          guarded([this] { CheckAll(true); }));
  connect(PopupMenu->addAction(QStringLiteral("Unselect All")), &QAction::triggered, this,
          guarded([this] { CheckAll(false); }));
  PopupMenu->addSeparator();
  connect(PopupMenu->addAction(QStringLiteral("Sort Alphabetically")), &QAction::triggered, this,
          guarded([this] { SortAlphabetically(); }));
  connect(PopupMenu->addAction(QStringLiteral("Default Order")), &QAction::triggered, this,
          guarded([this] { DefaultOrder(); }));
  PopupMenu->addSeparator();
  connect(PopupMenu->addAction(QStringLiteral("Remove Table")), &QAction::triggered, this, [this] {
    // PostRemoveTable names no window, and the container removes the one that holds the keyboard
    // focus. Pending events are delivered first, then the focus is put on this list.
    QCoreApplication::sendPostedEvents();
    ColumnList->setFocus();
    m_container.PostRemoveTable();
  });
  connect(PopupMenu, &QMenu::aboutToShow, this, guarded([this] { BuildRelatedMenu(); }));
}

void TQBTableForm::BuildRelatedMenu() {
  if (m_relatedBuilt) return;
  m_relatedBuilt = true;
  framework::THourglass hourglass;
  QMenu* sub = AddRelatedItem->menu();
  const std::vector<std::pair<QString, QString>> params{{QStringLiteral("OWNER"), TableOwner},
                                                        {QStringLiteral("TABLE_NAME"), TableName}};
  auto addItems = [&](const QString& sql) {
    for (const QStringList& row : DictionaryRows(sql, params)) {
      const QString caption = framework::MainForm().OwnerPrefix(row[1]) + row[0];
      connect(sub->addAction(caption), &QAction::triggered, this,
              [this, caption] { framework::RunGuarded([&] { AddRelatedTable(caption); }); });
    }
  };
  addItems(kReferencedTables);
  // Added only after at least one parent was found, so that an empty action list below really
  // means that both queries returned nothing.
  if (!sub->isEmpty()) sub->addSeparator();
  addItems(kReferringTables);
  if (sub->actions().isEmpty()) {
    // An action with a submenu opens it instead of acting on a click. Detaching the empty menu
    // turns the entry into a plain one that can show the message.
    AddRelatedItem->setMenu(nullptr);
    delete sub;
    connect(AddRelatedItem, &QAction::triggered, this, [] {
      framework::ShowMessageBox(QStringLiteral("There are no foreign keys related to this table."),
                                framework::TMsgDlgType::mtInformation, framework::mbOK);
    });
  }
}

// Takes the menu caption apart again: "HR.EMP" gives owner HR and table EMP, while "EMP" without a
// dot belongs to the current schema.
void TQBTableForm::AddRelatedTable(const QString& caption) {
  QString text = caption;
  const int amp = text.indexOf('&');
  if (amp >= 0) text.remove(amp, 1);
  const int dot = text.indexOf('.');
  const QString owner = dot < 0 ? framework::MainForm().CurrentSchema() : framework::TrimQuotes(text.left(dot));
  const QString table = dot < 0 ? text : text.mid(dot + 1);
  m_container.AddTable(owner, table, -1, -1);
}

// Returning true keeps the event from the label. Context menu events take the default branch, so a
// right click on the title still opens the menu.
bool TQBTableForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_title) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      raise();
      // Focusing the list highlights the title through focusInEvent and makes this the focused
      // window of the canvas.
      ColumnList->setFocus();
      if (mouse->button() == Qt::LeftButton) {
        m_titlePress = mouse->position().toPoint();
        m_titleDragging = true;
      }
      m_container.ColumnClicked(*this);
      return true;
    }
    case QEvent::MouseMove:
      if (m_titleDragging) {
        // Both points are relative to the title, so their difference is the shift still to make.
        // With the window at (100, 50), pressed at (10, 5) and the mouse now at (25, 9), it moves
        // by (15, 4) to (115, 54).
        const QPoint to = mapToParent(static_cast<QMouseEvent*>(event)->position().toPoint() - m_titlePress);
        // The window cannot be pushed past the left or top edge of the canvas.
        move(std::max(0, to.x()), std::max(0, to.y()));
      }
      return true;
    case QEvent::MouseButtonRelease: m_titleDragging = false; return true;
    case QEvent::MouseButtonDblClick: framework::RunGuarded([this] { EditAlias(); }); return true;
    default: return QFrame::eventFilter(watched, event);
  }
}

void TQBTableForm::moveEvent(QMoveEvent* event) {
  QFrame::moveEvent(event);
  // repaint() draws at once rather than at the next pass of the event loop, so the join lines keep
  // up with a window being dragged.
  if (parentWidget()) parentWidget()->repaint();
}

void TQBTableForm::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The grip is outside the layout and has to be placed by hand: in a window of 150 by 200 with a
  // frame of 2, the 12-pixel grip goes to (136, 186).
  m_grip->move(width() - m_grip->width() - frameWidth(), height() - m_grip->height() - frameWidth());
  m_grip->raise();
  m_container.Invalidate();
}

}  // namespace editor
