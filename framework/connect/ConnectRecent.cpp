// The connection dialog's creation, the recent-connections grid and the inputs it fills.
#include "framework/connect/Connect.h"

#include "dataaccess/ClientChoice.h"
#include "framework/core/ColorSchemes.h"
#include "framework/connect/GlobalData.h"
#include "framework/core/MessageBox.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <numeric>

namespace framework {

namespace {

// The order must match the headings set in BuildRecent() and the items listed in RowOf().
enum Column { colServer, colUser, colConnectMode, colTimestamp, colPassword, colSkin, colLogo, colDescription };
// Holds a row's index into m_recent, on the Server item only. Group rows carry no such value, and
// that is how they are told apart from connections.
constexpr int kRecordRole = Qt::UserRole + 1;

// The match is exact and in lower case: "as sysdba" gives 2. For an unknown text indexOf() returns
// -1, which max() raises to 0, the normal mode.
int ModeIndex(const QString& text) {
  static const QStringList modes{QStringLiteral("normal"), QStringLiteral("as sysoper"), QStringLiteral("as sysdba"),
                                 QStringLiteral("as sysasm")};
  return std::max(0, static_cast<int>(modes.indexOf(text)));
}

// Makes the eight items of one connection. blankServer hides only the shown text, as the record
// number still leads to the full entry. The password item stays empty, so no password reaches the
// grid.
QList<QStandardItem*> RowOf(const TRecentConnection& c, int record, bool blankServer) {
  QList<QStandardItem*> row{new QStandardItem(blankServer ? QString() : c.server),
                            new QStandardItem(c.user),
                            new QStandardItem(c.connectMode),
                            new QStandardItem(),
                            new QStandardItem(),
                            new QStandardItem(c.skinName),
                            new QStandardItem(c.logoFile),
                            new QStandardItem(c.shortDescription)};
  if (!c.timestamp.isNull()) row[colTimestamp]->setText(c.timestamp.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
  row[colServer]->setData(record, kRecordRole);
  return row;
}

// Record order of each tab: newest first, by server then user, by user then server.
std::vector<int> SortedRecords(const std::vector<TRecentConnection>& recent, int tab) {
  std::vector<int> order(recent.size());
  // Indices are sorted and not the records, because the grid refers to connections by their
  // position in m_recent.
  std::iota(order.begin(), order.end(), 0);
  // Upper-casing both parts makes the order ignore case, so "orcl" and "ORCL" count as the same
  // server.
  const auto key = [&](int i, bool serverFirst) {
    const auto& c = recent[static_cast<std::size_t>(i)];
    return serverFirst ? std::pair(c.server.toUpper(), c.user.toUpper())
                       : std::pair(c.user.toUpper(), c.server.toUpper());
  };
  // A stable sort keeps entries with equal keys in the order they were loaded.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (tab == 0) return recent[static_cast<std::size_t>(a)].timestamp > recent[static_cast<std::size_t>(b)].timestamp;
    return key(a, tab == 1) < key(b, tab == 1);
  });
  return order;
}

}  // namespace

// Connects the signals, sets the starting size and fills the lists; it expects every control to
// exist. The recent connections are not loaded here but at each Execute().
void TdlgConnect::FormCreate() {
  TdlgAnyModal::FormCreate();
  connect(cmbUser, &QComboBox::editTextChanged, this, [this] { cmbUserChange(); });
  connect(cmbConnect, &QComboBox::editTextChanged, this, [this] { cmbConnectChange(); });
  connect(btnDefaultPassword, &QToolButton::clicked, this, [this] { edPassword->setText(cmbUser->currentText()); });
  connect(cbSavePassword, &QCheckBox::clicked, this, [this] { cbSavePasswordClick(); });
  connect(edBackgroundBitmap, &QLineEdit::textChanged, this, [this] { edBackgroundBitmapChange(); });
  connect(btnLogoFileName, &QToolButton::clicked, this, [this] { btnLogoFileNameClick(); });
  connect(tcSort, &QTabBar::currentChanged, this, [this] { tcSortChange(); });
  // The selection model belongs to the model set in BuildRecent(). Calling setModel() again would
  // bring a new one and leave this connection behind.
  connect(GridRecent->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { GridFocusedRecordChanged(); });
  connect(GridRecent, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    // The click may fall on any column, while the record number sits on the Server item. A group
    // row has none, so double-clicking it does not connect.
    if (index.sibling(index.row(), colServer).data(kRecordRole).isValid()) btnOkClick();
  });
  connect(btnAdvanced, &QPushButton::clicked, this, [this] { btnAdvancedClick(); });
  connect(btnOciDLL, &QToolButton::clicked, this, [this] { btnOciDLLClick(); });
  connect(edOciDLL, &QComboBox::editTextChanged, this, [this] { edOciDLLChange(); });
  connect(edOciDLL->lineEdit(), &QLineEdit::editingFinished, this, [this] { edOciDLLExit(); });
  connect(edOciDLL, &QComboBox::activated, this, [this] { edOciDLLExit(); });
  connect(btnTnsNames, &QToolButton::clicked, this, [this] { btnTnsNamesClick(); });
  edPassword->installEventFilter(this);
  cmbUser->lineEdit()->installEventFilter(this);
  edBackgroundBitmap->installEventFilter(this);

  FFirstExecute = true;
  // The full height is the current height plus the advanced panel. With the 520 from the
  // constructor and a panel of, say, 110 this is 630, and the resize below returns to 520 once the
  // panel is hidden.
  FFullHeight = height() + plAdvanced->sizeHint().height();
  tcSort->setCurrentIndex(0);
  // Tab 0 is usually current already, in which case setCurrentIndex() emits nothing, so the first
  // layout of the columns is done by hand.
  tcSortChange();
  plAdvanced->hide();
  resize(width(), FFullHeight - plAdvanced->sizeHint().height());
  ReloadLists(false);
  QStringList libraries;
  dataaccess::GetOciDllList(libraries);
  // Filling an empty editable combo box sets its text, which would otherwise run edOciDLLChange()
  // as if the user had typed.
  const QSignalBlocker blocker(edOciDLL);
  edOciDLL->addItems(libraries);
  m_global.ImportRegistryConnections();
}

// Refills the grid from m_recent for the current tab and makes the record focusIndex current; -1
// focuses none. The History tab is a flat list, the other two put connections under a row for each
// server or user.
void TdlgConnect::RebuildGrid(int focusIndex) {
  const int tab = tcSort->currentIndex();
  // Removing rows and setting the current one would otherwise run GridFocusedRecordChanged() and
  // overwrite what the user has typed. Callers that want the inputs filled must call it
  // themselves, as FocusConnection() does.
  const QSignalBlocker blocker(GridRecent->selectionModel());
  m_gridModel->removeRows(0, m_gridModel->rowCount());
  QStandardItem* group = nullptr;
  QString previous;
  QModelIndex focus;
  for (const int i : SortedRecords(m_recent, tab)) {
    const auto& c = m_recent[static_cast<std::size_t>(i)];
    const QString groupKey = tab == 1 ? c.server : c.user;
    // The records arrive sorted by the group's key, so comparing with the last group is enough. On
    // the Server tab, ORCL/HR, ORCL/SYS and TEST/HR give two groups, the first with two rows.
    if (tab != 0 && (!group || group->text() != groupKey)) {
      // The group's name stands in the Server and the User column: on the User tab the row spans
      // the grid from the Server column; on the Server tab, whose Server column is hidden (a
      // spanned row would show nothing), it is read in the User column.
      QList<QStandardItem*> groupRow{new QStandardItem(groupKey), new QStandardItem(groupKey)};
      for (int column = colConnectMode; column <= colDescription; ++column) groupRow << new QStandardItem();
      group = groupRow[colServer];
      m_gridModel->appendRow(groupRow);
    }
    // In the History tab a server repeated from the row above is left blank. The row count test
    // covers the first row, where previous is still empty and would equal an empty server name.
    const auto row = RowOf(c, i, tab == 0 && c.server == previous && m_gridModel->rowCount() > 0);
    (group ? group : m_gridModel->invisibleRootItem())->appendRow(row);
    if (i == focusIndex) focus = row[colServer]->index();
    previous = c.server;
  }
  for (const int hidden : {colConnectMode, colPassword, colSkin, colLogo}) GridRecent->setColumnHidden(hidden, true);
  GridRecent->setColumnHidden(colServer, tab == 1);
  GridRecent->setColumnHidden(colUser, tab == 2);
  QHeaderView* header = GridRecent->header();
  // moveSection() takes visual positions, hence the lookup. The User tab moves the hidden User
  // column to the front, and the other tabs put it back in second place.
  header->moveSection(header->visualIndex(colUser), tab == 2 ? 0 : 1);
  GridRecent->expandAll();
  // Every shown column as wide as its values and its heading: "Short Description" is never cut.
  for (const int column : {colServer, colUser, colTimestamp, colDescription})
    GridRecent->resizeColumnToContents(column);
  // Spans belong to the rows just replaced, so they are set again on each rebuild. Rows without
  // children, as in the History tab, are not spanned.
  for (int r = 0; r < m_gridModel->rowCount(); ++r)
    GridRecent->setFirstColumnSpanned(r, {},
                                      m_gridModel->item(r)->hasChildren() && !GridRecent->isColumnHidden(colServer));
  if (focus.isValid()) GridRecent->setCurrentIndex(focus);
}

// Keeps the same connection focused when the tab changes. Its index is worked out before the
// rebuild, since the rebuild discards the row it is read from.
void TdlgConnect::tcSortChange() {
  const TRecentConnection* focused = FocusedConnection();
  RebuildGrid(focused ? static_cast<int>(focused - m_recent.data()) : -1);
}

// Returns null when no row is current or a group row is. The pointer leads into m_recent and holds
// only until that vector is reloaded or has an entry erased.
const TRecentConnection* TdlgConnect::FocusedConnection() const {
  const QModelIndex current = GridRecent->currentIndex();
  if (!current.isValid()) return nullptr;
  const QVariant record = current.sibling(current.row(), colServer).data(kRecordRole);
  if (!record.isValid()) return nullptr;
  return &m_recent[record.toUInt()];
}

// RebuildGrid() blocks the selection signals, so the inputs are filled by a direct call.
void TdlgConnect::FocusConnection(int index) {
  RebuildGrid(index);
  GridFocusedRecordChanged();
}

// Copies the focused connection into the inputs; a group row leaves them alone. The order matters:
// setting the user runs cmbUserChange(), which resets the mode, and setting the server runs
// cmbConnectChange(), which may apply a look. The record's own mode therefore follows the user,
// and its colours, logo and description follow the server.
void TdlgConnect::GridFocusedRecordChanged() {
  const TRecentConnection* c = FocusedConnection();
  if (!c) return;
  // A copy, so the handlers set off by the setters below do not work on a reference into m_recent.
  const TRecentConnection row = *c;
  cmbUser->setEditText(StoredUser(row.user));
  cmbConnectMode->setCurrentIndex(ModeIndex(row.connectMode));
  const QString password = m_global.SavedPassword(row.server, row.user).value_or(QString());
  edPassword->setText(password);
  // setChecked() does not emit clicked, so cbSavePasswordClick() and its message stay out of this.
  cbSavePassword->setChecked(!password.isEmpty());
  cmbConnect->setEditText(StoredServer(row.server));
  cmbColorSchema->setCurrentIndex(ColorSchemeIndex(row.skinName));
  edBackgroundBitmap->setText(row.logoFile);
  edShortDescription->setText(row.shortDescription);
}

void TdlgConnect::mnuRemoveClick() {
  const TRecentConnection* c = FocusedConnection();
  if (!c || !m_global.RemoveConnection(c->user, c->server)) return;
  // Erasing shifts the later records: with three entries, removing 1 turns record 2 into record 1.
  // The numbers held by the grid are then out of date, and the rebuild must follow at once.
  m_recent.erase(m_recent.begin() + (c - m_recent.data()));
  RebuildGrid(-1);
}

// clear() also empties the edit text, so the typed name is saved and put back. With signals on,
// each step would run cmbUserChange() and reset the connect mode.
void TdlgConnect::RebuildUserList() {
  const QSignalBlocker blocker(cmbUser);
  const QString text = cmbUser->currentText();
  cmbUser->clear();
  cmbUser->addItems({QStringLiteral("SYS"), QStringLiteral("SYSTEM"), GetWindowsUserName().toUpper()});
  cmbUser->setEditText(text);
}

void TdlgConnect::ApplyLook(const TConnectionLook& look) {
  cmbColorSchema->setCurrentIndex(ColorSchemeIndex(look.colorSchema));
  edBackgroundBitmap->setText(look.logoFile);
  edShortDescription->setText(look.shortDescription);
}

// Position 2 is "as SYSDBA". Only the exact upper-case SYS selects it; every other edit sets the
// mode back to Normal. A remembered look for this server and user is applied if there is one,
// otherwise the look stays unchanged.
void TdlgConnect::cmbUserChange() {
  cmbConnectMode->setCurrentIndex(cmbUser->currentText() == QStringLiteral("SYS") ? 2 : 0);
  if (const auto look = m_global.GetUserLook(cmbConnect->currentText().toUpper(), cmbUser->currentText()))
    ApplyLook(*look);
}

void TdlgConnect::cmbConnectChange() {
  RebuildUserList();
  if (const auto look = m_global.GetServerLook(cmbConnect->currentText().toUpper())) ApplyLook(*look);
}

// Refuses the tick when no secret store is available; clearing the box is accepted without a
// check.
void TdlgConnect::cbSavePasswordClick() {
  if (!cbSavePassword->isChecked() || m_global.Secrets().Available()) return;
  cbSavePassword->setChecked(false);
  ShowMessageBox(QStringLiteral("No secret store is running, so the password cannot be saved."), TMsgDlgType::mtWarning,
                 mbOK);
}

// Red marks a path that is not an existing file, a folder included. It is only a hint and does not
// stop the connection.
void TdlgConnect::edBackgroundBitmapChange() {
  const bool exists = QFileInfo(edBackgroundBitmap->text()).isFile();
  edBackgroundBitmap->setStyleSheet(exists ? QStringLiteral("color: black;") : QStringLiteral("color: red;"));
}

void TdlgConnect::btnLogoFileNameClick() {
  QFileDialog dialog(this, QString(), QCoreApplication::applicationDirPath(), QStringLiteral("Bitmaps (*.bmp)"));
  dialog.setDefaultSuffix(QStringLiteral("bmp"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (platform::ModalSeam::Exec(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edBackgroundBitmap->setText(dialog.selectedFiles().constFirst());
}

// Watches the inputs registered in BuildLogin() and FormCreate(). A key pressed in the user or
// password field clears Save Password, so a changed login is stored only if the user ticks the box
// again. Each event still goes on to the base class.
bool TdlgConnect::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (watched == edPassword || watched == cmbUser->lineEdit()) cbSavePassword->setChecked(false);
    if (watched == cmbColorSchema && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
      cmbColorSchema->setCurrentIndex(0);
  }
  // Done on release, because the line edit places its cursor on the press and would drop an
  // earlier selection.
  if (watched == edBackgroundBitmap && event->type() == QEvent::MouseButtonRelease) edBackgroundBitmap->selectAll();
  return TdlgAnyModal::eventFilter(watched, event);
}

}  // namespace framework
