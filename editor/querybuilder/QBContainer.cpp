/*
 * Manages the table forms on a scrolled canvas and the joins drawn between them. Adding a table
 * loads it, gives it an alias and a place, and reads the dictionary for foreign keys to and from
 * the tables already there; dropping a column on another table makes a join by hand. Joins point
 * at the forms, so they must be removed before a form is deleted. Painting stores the end points
 * of each join, and the right-click menu later uses them to find the join under the mouse.
 * Callbacks tell the owner about changes and may be unset.
 */
#include "editor/querybuilder/QBContainer.h"

#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/core/GenUtils.h"
#include "framework/core/MessageBox.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QDragEnterEvent>
#include <QMenu>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace editor {

namespace {

// Length in pixels of the horizontal piece at each end of a join. Paint and JoinHit share it, so
// the clickable area matches the drawing.
constexpr int kStub = 25;

// Rows of `sql` on `query` with the parameters bound by name; the query is closed afterwards.
std::vector<QStringList> RowsOn(dataaccess::Query& query, const QString& sql,
                                const std::vector<std::pair<QString, QString>>& params) {
  // Closes the query on each way out, also when opening it fails.
  struct TClose {
    dataaccess::Query& query;
    ~TClose() { query.close(); }
  } close{query};
  // The query may be a shared one that is still open from other work, so it is closed before its
  // text changes.
  query.close();
  query.setText(sql);
  // Only texts with "&hint" have this macro. Before Oracle 11 it asks for the rule-based
  // optimizer, from 11 on it is left empty.
  if (dataaccess::Macro* hint = query.findMacro(QStringLiteral("hint")))
    hint->setValue(framework::IsOracle11OrLater() ? QString() : QStringLiteral("/*+rule*/ "));
  for (const auto& [name, value] : params) query.paramByName(name).setString(value);
  query.open();
  std::vector<QStringList> rows;
  for (query.first(); !query.eof(); query.next()) {
    QStringList row;
    for (int i = 0; i < query.fieldCount(); ++i) row << query.field(i).asString();
    rows.push_back(row);
  }
  return rows;
}

// The foreign keys of the new table to tables on the canvas.
const QString kJoinsToMasters = QStringLiteral(
    "select &hint c.constraint_name, cc.position,\n"
    "  c.OWNER, c.TABLE_NAME, cc.COLUMN_NAME,\n"
    "  rc.OWNER R_OWNER, rc.TABLE_NAME R_TABLE_NAME, rc.COLUMN_NAME R_COLUMN_NAME\n"
    "from\n"
    "  ( select owner, TABLE_NAME, constraint_name, R_OWNER, R_CONSTRAINT_NAME from all_constraints\n"
    "    where owner = :TABLE_OWNER\n"
    "    and table_name = :table_name\n"
    "    and CONSTRAINT_TYPE = 'R'\n"
    "  ) c,\n"
    "  all_cons_columns cc, all_cons_columns rc\n"
    "WHERE cc.OWNER = c.OWNER\n"
    "AND cc.CONSTRAINT_NAME = c.CONSTRAINT_NAME\n"
    "and cc.POSITION = rc.POSITION\n"
    "And rc.OWNER = c.R_OWNER\n"
    "and rc.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME\n"
    "order by  c.OWNER,  c.TABLE_NAME, c.CONSTRAINT_NAME, cc.POSITION");

// The foreign keys of tables on the canvas to the new table.
const QString kJoinsToDetails = QStringLiteral(
    "select &hint c.constraint_name, cc.position,\n"
    "  c.OWNER, c.TABLE_NAME, cc.COLUMN_NAME,\n"
    "  rc.OWNER R_OWNER, rc.TABLE_NAME R_TABLE_NAME, rcc.COLUMN_NAME R_COLUMN_NAME\n"
    "from\n"
    "  ( select owner, constraint_name, table_name\n"
    "    from all_constraints rc\n"
    "    where rc.owner = :TABLE_OWNER\n"
    "    and rc.table_name = :table_name\n"
    "    and rc.constraint_type in ('P', 'U')\n"
    "  ) rc,  all_constraints c, all_cons_columns cc, all_cons_columns rcc\n"
    "where c.R_OWNER = :TABLE_OWNER\n"
    "and c.CONSTRAINT_TYPE = 'R'\n"
    "and c.R_OWNER = rc.OWNER\n"
    "and c.R_CONSTRAINT_NAME = rc.CONSTRAINT_NAME\n"
    "and rcc.owner = rc.OWNER\n"
    "and rcc.constraint_name = rc.constraint_name\n"
    "AND cc.OWNER = c.OWNER\n"
    "AND cc.CONSTRAINT_NAME = c.CONSTRAINT_NAME\n"
    "and cc.POSITION = rcc.POSITION\n"
    "order by  c.OWNER,  c.TABLE_NAME, c.CONSTRAINT_NAME, cc.POSITION");

}  // namespace

// Works on a query of its own, so a call does not disturb the shared qyTemp that
// AddForeignKeyJoins uses.
std::vector<QStringList> DictionaryRows(const QString& sql, const std::vector<std::pair<QString, QString>>& params) {
  dataaccess::Query query(&framework::MainForm().OraSession);
  return RowsOn(query, sql, params);
}

// ---- joins ----

TQBJoin::TQBJoin(TQBTableForm* masterForm, const QString& masterColumn, TQBTableForm* detailForm,
                 const QString& detailColumn, const QString& name)
    : Name(name),
      MasterForm(masterForm),
      MasterColumn(masterColumn),
      DetailForm(detailForm),
      DetailColumn(detailColumn) {
  // A column that is not found has a negative position and counts as not nullable. The nullable
  // flags start from the columns, and SetJoinKind may overwrite them later.
  MasterIndex = masterForm->ColumnPosition(masterColumn);
  DetailIndex = detailForm->ColumnPosition(detailColumn);
  MasterNullable = MasterIndex >= 0 && masterForm->GetColumn(MasterIndex).Nullable;
  DetailNullable = DetailIndex >= 0 && detailForm->GetColumn(DetailIndex).Nullable;
}

// Draws a line from the right side of the master to the left side of the detail. With anchors at
// (100, 50) and (300, 80) the slanted part runs from (125, 50) to (275, 80). These two points are
// stored for JoinHit. A white circle marks a nullable side, a black one the other case.
void TQBJoin::Paint(QPainter& painter) {
  if (!MasterForm || !DetailForm) return;
  // The rows are found by name, so a sorted list keeps its lines at their columns.
  const int master = std::max(MasterForm->ColumnPosition(MasterColumn), 0);
  const int detail = std::max(DetailForm->ColumnPosition(DetailColumn), 0);
  const QPoint masterAnchor = MasterForm->GetColumnAnchor(master, TQBTableForm::TSide::Right);
  MasterPoint = masterAnchor + QPoint(kStub, 0);
  painter.drawLine(masterAnchor, MasterPoint);
  const QPoint detailAnchor = DetailForm->GetColumnAnchor(detail, TQBTableForm::TSide::Left);
  DetailPoint = detailAnchor - QPoint(kStub, 0);
  painter.drawLine(detailAnchor, DetailPoint);
  painter.drawLine(MasterPoint, DetailPoint);
  // All joins are painted with the same painter, so its brush is put back at the end.
  const QBrush brush = painter.brush();
  painter.setBrush(MasterNullable ? Qt::white : Qt::black);
  painter.drawEllipse(QRect(MasterPoint - QPoint(5, 5), MasterPoint + QPoint(5, 5)));
  painter.setBrush(DetailNullable ? Qt::white : Qt::black);
  painter.drawEllipse(QRect(DetailPoint - QPoint(5, 5), DetailPoint + QPoint(5, 5)));
  painter.setBrush(brush);
}

// Tells whether p lies within 3 pixels of a join, where m and d are the inner ends of its
// horizontal pieces. The master's piece reaches 25 pixels to the left of m, the detail's 25 to the
// right of d.
bool JoinHit(const QPoint& m, const QPoint& d, const QPoint& p) {
  if (std::abs(p.y() - m.y()) <= 3 && m.x() - kStub <= p.x() && p.x() <= m.x()) return true;
  if (std::abs(p.y() - d.y()) <= 3 && d.x() <= p.x() && p.x() <= d.x() + kStub) return true;
  const bool betweenX = std::min(m.x(), d.x()) <= p.x() && p.x() <= std::max(m.x(), d.x());
  const bool betweenY = std::min(m.y(), d.y()) <= p.y() && p.y() <= std::max(m.y(), d.y());
  if (!betweenX || !betweenY) return false;
  // A vertical line has no slope, and the division below would be by zero.
  if (m.x() == d.x()) return std::abs(m.x() - p.x()) <= 3.0;
  const double k = double(d.y() - m.y()) / double(d.x() - m.x());
  // Distance of a point from a line. From (0, 0) to (100, 100) the slope is 1: the point (50, 54)
  // is 2.8 away and hits, (50, 55) is 3.5 away and misses.
  return std::abs(k * (p.x() - m.x()) - (p.y() - m.y())) / std::sqrt(k * k + 1) <= 3.0;
}

// Returns the first free candidate in upper case. ORDER_ITEMS tries O, OI, OS and then O1 to O8,
// so with O in use it gets OI. For ADDRESS the candidate AS is passed over as reserved. The result
// is empty when no candidate is left.
QString ChooseAutoAlias(const QString& name, const QStringList& aliasesInUse) {
  if (name.isEmpty()) return {};
  const QChar first = name[0];
  QStringList candidates{QString(first)};
  QString initials(first);
  // The limit leaves out the last character, so an underscore at the end adds no initial.
  for (int i = 1; i + 1 < name.size(); ++i)
    if (name[i] == '_') initials += name[i + 1];
  candidates << initials << QString(first) + name.back();
  for (int n = 1; n <= 8; ++n) candidates << QString(first) + QString::number(n);
  static const QStringList kReserved = {"AS", "IS", "IN", "OR", "TO", "BY", "DO", "IF", "LN", "OF", "ON", "TX", "UI"};
  for (const QString& candidate : candidates) {
    if (kReserved.contains(candidate)) continue;
    bool taken = false;
    for (const QString& alias : aliasesInUse) taken = taken || alias.toUpper() == candidate.toUpper();
    if (!taken) return candidate.toUpper();
  }
  return {};
}

// ---- the drawing area ----

class TQBCanvas : public QWidget {
public:
  explicit TQBCanvas(TQBContainer& container) : QWidget(&container), m_container(container) {
    // The size is fixed; the scroll area around it shows a part and scrolls the rest.
    setFixedSize(2000, 2000);
    setAcceptDrops(true);
    setAutoFillBackground(true);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(QPen(palette().text().color(), 1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Paint also refreshes the end points, so hit tests go by the last painting.
    for (auto& [join, key] : m_container.m_joins) join->Paint(painter);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::RightButton) m_container.JoinMenuAt(event->position().toPoint());
  }
  void dragEnterEvent(QDragEnterEvent* event) override { Accept(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { Accept(event); }
  void dropEvent(QDropEvent* event) override {
    event->acceptProposedAction();
    // Source and position are copied out because the event no longer exists when the queued call
    // runs.
    QObject* source = event->source();
    const QPoint point = event->position().toPoint();
    // Adding a table reads the dictionary: run it after the drag has ended.
    QMetaObject::invokeMethod(
        this,
        [this, source, point] {
          framework::RunGuarded([&] {
            if (m_container.OnDragDrop) m_container.OnDragDrop(source, point);
          });
        },
        Qt::QueuedConnection);
  }

private:
  // QDragEnterEvent derives from QDragMoveEvent, so one method answers both. Without an OnDragOver
  // callback each drag is refused.
  void Accept(QDragMoveEvent* event) {
    if (m_container.OnDragOver && m_container.OnDragOver(event->source())) event->acceptProposedAction();
    else event->ignore();
  }
  TQBContainer& m_container;
};

// ---- the canvas ----

TQBContainer::TQBContainer(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  resize(600, 250);
  m_canvas = new TQBCanvas(*this);
  setWidget(m_canvas);
  horizontalScrollBar()->setSingleStep(32);
  verticalScrollBar()->setSingleStep(32);
  JoinMenu = new QMenu(this);
  DeleteJoinItem = JoinMenu->addAction(QStringLiteral("&Delete Join ..."));
  JoinMenu->addSeparator();
  InnerJoinItem = JoinMenu->addAction(QStringLiteral("Change to &Inner Join"));
  LeftJoinItem = JoinMenu->addAction(QStringLiteral("Change to &Left Outer Join"));
  RightJoinItem = JoinMenu->addAction(QStringLiteral("Change to &Right Outer Join"));
  // The items depend on the join clicked, so they are set anew each time the menu opens.
  connect(JoinMenu, &QMenu::aboutToShow, this, [this] { JoinMenuPopup(); });
  connect(DeleteJoinItem, &QAction::triggered, this, [this] { framework::RunGuarded([this] { DeleteJoin(); }); });
  connect(InnerJoinItem, &QAction::triggered, this, [this] { SetJoinKind(TJoinKind::Inner); });
  connect(LeftJoinItem, &QAction::triggered, this, [this] { SetJoinKind(TJoinKind::LeftOuter); });
  connect(RightJoinItem, &QAction::triggered, this, [this] { SetJoinKind(TJoinKind::RightOuter); });
}

TQBContainer::~TQBContainer() {
  // The joins go first because they point at the forms deleted next.
  m_joins.clear();
  for (TQBTableForm* form : m_tables) delete form;
}

QWidget* TQBContainer::Canvas() const { return m_canvas; }

void TQBContainer::Invalidate() { m_canvas->update(); }

TQBTableForm* TQBContainer::AddTable(const QString& owner, const QString& tableName, int left, int top) {
  framework::THourglass hourglass;
  // The unique_ptr frees the form if loading fails. The serial number is used up even then, so it
  // is not given twice.
  auto form = std::make_unique<TQBTableForm>(*this, m_canvas, ++m_lastSerial);
  form->LoadTable(owner, tableName);
  if (AutoAlias) AssignAutoAlias(*form);
  TQBTableForm* added = form.release();
  try {
    PlaceTable(*added, left, top);
  } catch (...) {
    delete added;
    throw;
  }
  added->show();
  added->ColumnList->setFocus();
  return added;
}

// The form is not yet in m_tables, so only the other tables' aliases count. A second EMP beside
// one called E gets EP.
void TQBContainer::AssignAutoAlias(TQBTableForm& form) {
  QStringList aliases;
  for (const TQBTableForm* other : m_tables) aliases << other->Alias;
  const QString alias = ChooseAutoAlias(form.TableName, aliases);
  if (!alias.isEmpty()) form.SetAlias(alias);
}

void TQBContainer::PlaceTable(TQBTableForm& form, int left, int top) {
  // A negative coordinate asks for a place to be found: first to the right of all tables, else at
  // random.
  if (left >= 0 && top >= 0) {
    form.move(left, top);
  } else {
    int x = 10;
    // A table at 10 with a width of 150 puts the next one at 190.
    for (const TQBTableForm* other : m_tables) x = std::max(x, other->x() + other->width() + 30);
    if (x + form.width() < viewport()->width()) {
      form.move(x, 10);
    } else {
      // The random range is the free space, at least 10, because its bound must be positive. With
      // a viewport of 600 and a form of 200, x falls between 0 and 399.
      const int rh = viewport()->height() - form.height() > 10 ? viewport()->height() - form.height() : 10;
      const int rw = viewport()->width() - form.width() > 10 ? viewport()->width() - form.width() : 10;
      form.move(QRandomGenerator::global()->bounded(rw), QRandomGenerator::global()->bounded(rh));
    }
  }
  // Runs before the form enters m_tables, so a foreign key of a table to itself makes no join.
  // OnJoinAdded is therefore called before OnTableAdded.
  AddForeignKeyJoins(form);
  m_tables.push_back(&form);
  if (OnTableAdded) OnTableAdded(*this, form);
  Invalidate();
}

void TQBContainer::AddForeignKeyJoins(TQBTableForm& form) {
  // RowsOn copies the rows and closes this shared query before the loops start, so a callback may
  // use it again.
  dataaccess::Query& query = framework::MainForm().qyTemp;
  const std::vector<std::pair<QString, QString>> params{{QStringLiteral("TABLE_OWNER"), form.TableOwner},
                                                        {QStringLiteral("TABLE_NAME"), form.TableName}};
  // Columns: 0 constraint, 1 position, 2 owner, 3 table, 4 column, 5 r_owner, 6 r_table, 7 r_column.
  for (const QStringList& row : RowsOn(query, kJoinsToMasters, params)) {
    // The loop runs over a copy, so it stays valid if an OnJoinAdded callback changes m_tables.
    for (TQBTableForm* master : std::vector<TQBTableForm*>(m_tables)) {
      if (master->TableOwner != row[5] || master->TableName != row[6]) continue;
      // A key over two columns gives two joins, named with the endings "-1" and "-2". A table that
      // is on the canvas twice gets a join for each of its forms.
      const QString name = row[0] + '-' + row[1];
      AddJoin(std::make_unique<TQBJoin>(master, row[7], &form, row[4], name), name);
    }
  }
  for (const QStringList& row : RowsOn(query, kJoinsToDetails, params)) {
    for (TQBTableForm* detail : std::vector<TQBTableForm*>(m_tables)) {
      // Here the roles are reversed: the table on the canvas holds the foreign key and the new
      // form is the master.
      if (detail->TableOwner != row[2] || detail->TableName != row[3]) continue;
      const QString name = row[0] + '-' + row[1];
      AddJoin(std::make_unique<TQBJoin>(&form, row[7], detail, row[4], name), name);
    }
  }
}

void TQBContainer::AddJoin(std::unique_ptr<TQBJoin> join, const QString& key) {
  // The join itself stays in place on the heap when its pointer moves into the vector, so this
  // reference remains valid.
  TQBJoin& added = *join;
  m_joins.emplace_back(std::move(join), key);
  if (OnJoinAdded) OnJoinAdded(*this, added);
  Invalidate();
}

// Destroys the join and drops m_currentJoin if it pointed there. The index must be valid, and
// OnJoinRemoved is left to the callers.
void TQBContainer::RemoveJoinAt(size_t index) {
  if (m_currentJoin == m_joins[index].first.get()) m_currentJoin = nullptr;
  m_joins.erase(m_joins.begin() + std::ptrdiff_t(index));
}

void TQBContainer::RemoveAllJoins() {
  while (!m_joins.empty()) {
    // Called while the join still exists and is still in the list, so the callback can read it.
    if (OnJoinRemoved) OnJoinRemoved(*this, *m_joins.back().first);
    RemoveJoinAt(m_joins.size() - 1);
  }
  Invalidate();
}

void TQBContainer::Clear() {
  // The joins must go before the forms they point at.
  RemoveAllJoins();
  while (!m_tables.empty()) {
    TQBTableForm* form = m_tables.back();
    if (OnTableRemoved) OnTableRemoved(*this, *form);
    m_tables.pop_back();
    delete form;
  }
  Invalidate();
}

void TQBContainer::RemoveFocusedTable() {
  // The focus is usually in a child such as the column list, so the search climbs to the enclosing
  // form and stops at the window.
  QWidget* widget = QApplication::focusWidget();
  TQBTableForm* form = nullptr;
  for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
    if ((form = qobject_cast<TQBTableForm*>(widget))) break;
  }
  if (!form || &form->Container() != this) return;
  // Takes the focus out of the form before it is deleted.
  setFocus();
  // Running backwards keeps the indexes still to be visited valid after an erase.
  for (size_t i = m_joins.size(); i-- > 0;) {
    const TQBJoin& join = *m_joins[i].first;
    if (join.MasterForm == form || join.DetailForm == form) RemoveJoinAt(i);
  }
  if (OnTableRemoved) OnTableRemoved(*this, *form);
  m_tables.erase(std::find(m_tables.begin(), m_tables.end(), form));
  delete form;
  m_canvas->repaint();
}

// Takes a point in canvas coordinates. The first join hit in the order of adding wins; with no hit
// m_currentJoin stays as it was.
bool TQBContainer::JoinMenuAt(const QPoint& point) {
  for (auto& [join, key] : m_joins) {
    if (!JoinHit(join->MasterPoint, join->DetailPoint, point)) continue;
    m_currentJoin = join.get();
    // popup returns at once, so the current join is set before it and kept for the action chosen
    // later.
    JoinMenu->popup(m_canvas->mapToGlobal(point));
    return true;
  }
  return false;
}

void TQBContainer::JoinMenuPopup() {
  for (QAction* item : {InnerJoinItem, LeftJoinItem, RightJoinItem}) item->setEnabled(true);
  if (!m_currentJoin) return;
  // Disables the kind already in force. The master is tested first, so a join with two nullable
  // columns counts as left outer.
  if (!m_currentJoin->MasterNullable && !m_currentJoin->DetailNullable) InnerJoinItem->setEnabled(false);
  else if (m_currentJoin->MasterNullable) LeftJoinItem->setEnabled(false);
  else RightJoinItem->setEnabled(false);
}

void TQBContainer::SetJoinKind(TJoinKind kind) {
  if (!m_currentJoin) return;
  // A left outer join marks only the master nullable, a right outer one only the detail, and an
  // inner join neither.
  m_currentJoin->MasterNullable = kind == TJoinKind::LeftOuter;
  m_currentJoin->DetailNullable = kind == TJoinKind::RightOuter;
  Invalidate();
}

void TQBContainer::DeleteJoin() {
  TQBJoin* join = m_currentJoin;
  if (!join || !join->MasterForm || !join->DetailForm) return;
  // The join's line keeps together: its blanks do not break, whatever the box's width.
  QString line = QStringLiteral("   %1.%2  <---  %3.%4")
                     .arg(join->MasterForm->PrefixedName(), join->MasterColumn, join->DetailForm->PrefixedName(),
                          join->DetailColumn);
  line.replace(QLatin1Char(' '), QChar::Nbsp);
  framework::ConfirmOrAbort(QStringLiteral("Delete Join \n") + line + QStringLiteral("\n?"));
  // The join is searched by its pointer after the question, since the list may have changed while
  // the box was open.
  for (size_t i = 0; i < m_joins.size(); ++i) {
    if (m_joins[i].first.get() != join) continue;
    if (OnJoinRemoved) OnJoinRemoved(*this, *join);
    RemoveJoinAt(i);
    break;
  }
  Invalidate();
}

void TQBContainer::ColumnChecked(TQBTableForm& form, bool checked, int position) {
  // An exception from this callback passes to the caller, whereas ColumnClicked guards its own.
  if (OnColumnChecked) OnColumnChecked(form, checked, position);
}

void TQBContainer::AliasChanged(TQBTableForm& form, const QString& alias) {
  if (OnAliasChanged) OnAliasChanged(*this, form, alias);
}

void TQBContainer::ColumnClicked(TQBTableForm& form) {
  if (OnColumnClicked) framework::RunGuarded([&] { OnColumnClicked(*this, form); });
}

// Posting lets a handler inside the table form return before RemoveFocusedTable deletes that form.
void TQBContainer::PostRemoveTable() { platform::PostMessage(this, platform::WM_REMOVETABLE); }

void TQBContainer::ColumnDropped(TQBCheckListBox& source, TQBCheckListBox& target, int targetRow) {
  if (&source == &target) return;
  if (targetRow < 0) throw framework::EErrorMessage(QStringLiteral("Please drop to a column"));
  TQBTableForm& detail = source.Form();
  TQBTableForm& master = target.Form();
  if (detail.DragIndex < 0 || detail.DragIndex >= detail.ColumnCount()) return;
  const QString detailColumn = detail.GetColumn(detail.DragIndex).Name;
  const QString masterColumn = master.GetColumn(targetRow).Name;
  framework::ShowMessageBox(
      QStringLiteral("%1.%2 - %3.%4").arg(detail.TableName, detailColumn, master.TableName, masterColumn),
      framework::TMsgDlgType::mtInformation, framework::mbOK);
  // A join made by hand has no constraint behind it, so its name and key are empty.
  AddJoin(std::make_unique<TQBJoin>(&master, masterColumn, &detail, detailColumn, QString()), QString());
  m_canvas->repaint();
}

bool TQBContainer::event(QEvent* event) {
  if (platform::MessageOf(event) == platform::WM_REMOVETABLE) {
    // The guard keeps exceptions from escaping into Qt's event loop.
    framework::RunGuarded([this] { RemoveFocusedTable(); });
    return true;
  }
  return QScrollArea::event(event);
}

}  // namespace editor
