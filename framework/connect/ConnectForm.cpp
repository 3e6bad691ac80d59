// The connection dialog's controls and their layout.
#include "framework/connect/Connect.h"
#include "framework/help/HTMLHelpViewer2005.h"

#include "framework/core/ColorSchemes.h"
#include "framework/connect/PasswdExp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace framework {

namespace {

// Hands back the pointer it was given, with its concrete type kept by the template, so a control
// can be created, named and stored in one expression.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The new button belongs to parent, which deletes it. The "..." caption is only a default:
// BuildLogin replaces it with "<" for btnDefaultPassword.
QToolButton* BrowseButton(QWidget* parent, const char* name, const QString& hint) {
  auto* button = Named(new QToolButton(parent), name);
  button->setText(QStringLiteral("..."));
  button->setToolTip(hint);
  return button;
}

}  // namespace

// Builds the left column: the login box with the optional box below it. The parent must already
// carry a QHBoxLayout, because the finished column is added to it in the last statement.
void TdlgConnect::BuildLogin(QWidget* parent) {
  auto* login = Named(new QGroupBox(QStringLiteral("Login"), parent), "gbLogin");
  auto* grid = new QGridLayout(login);
  cmbUser = Named(new QComboBox(login), "cmbUser");
  cmbUser->setEditable(true);
  edPassword = Named(new QLineEdit(login), "edPassword");
  edPassword->setEchoMode(QLineEdit::Password);
  btnDefaultPassword = BrowseButton(login, "btnDefaultPassword", QStringLiteral("Copy user name in password box "));
  btnDefaultPassword->setText(QStringLiteral("<"));
  cbSavePassword = Named(new QCheckBox(QStringLiteral("Save Password"), login), "cbSavePassword");
  cmbConnect = Named(new QComboBox(login), "cmbConnect");
  cmbConnect->setEditable(true);
  cmbConnect->setInsertPolicy(QComboBox::InsertAlphabetically);
  lblConnect =
      Named(new QLabel(QStringLiteral("Oracle SQL*Net Service Name or\nHostname:Port:SID (direct TCP/IP)"), login),
            "lblConnect");
  cmbConnectMode = Named(new QComboBox(login), "cmbConnectMode");
  // The position of each entry is its meaning elsewhere: ModeOf(), ModeIndex() and
  // ParseConnectString() use 0 to 3 in this order, and cmbUserChange() picks 2 for SYS. Reordering
  // the list means changing all of them.
  cmbConnectMode->addItems({QStringLiteral("Normal"), QStringLiteral("as SYSOPER"), QStringLiteral("as SYSDBA"),
                            QStringLiteral("as SYSASM")});
  cmbColorSchema = Named(new QComboBox(login), "cmbColorSchema");
  // The entries must stay in the order ColorSchemeIndex() counts in, because its result is passed
  // straight to setCurrentIndex() when a recent connection or a look is applied.
  cmbColorSchema->addItems(ColorSchemeNames());
  cmbColorSchema->setMaxVisibleItems(12);
  cmbColorSchema->setItemDelegate(new TColorSchemeDelegate(cmbColorSchema));
  // Lets eventFilter() see the Delete key here, which puts the selection back to the first scheme.
  cmbColorSchema->installEventFilter(this);

  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(edPassword, 1);
  passwordRow->addWidget(btnDefaultPassword);
  grid->addWidget(new QLabel(QStringLiteral("User Name"), login), 0, 0);
  grid->addWidget(cmbUser, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Password"), login), 1, 0);
  grid->addLayout(passwordRow, 1, 1);
  grid->addWidget(cbSavePassword, 2, 1);
  grid->addWidget(lblConnect, 3, 0, 1, 2);
  grid->addWidget(cmbConnect, 4, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Connect as"), login), 5, 0);
  grid->addWidget(cmbConnectMode, 5, 1);
  grid->addWidget(new QLabel(QStringLiteral("Color Schema"), login), 6, 0);
  grid->addWidget(cmbColorSchema, 6, 1);

  auto* optional = Named(new QGroupBox(QStringLiteral("Optional"), parent), "gbOptional");
  auto* optionalGrid = new QGridLayout(optional);
  edBackgroundBitmap = Named(new QLineEdit(optional), "edBackgroundBitmap");
  btnLogoFileName = BrowseButton(optional, "btnLogoFileName", QString());
  edShortDescription = Named(new QLineEdit(optional), "edShortDescription");
  optionalGrid->addWidget(new QLabel(QStringLiteral("Logo file name"), optional), 0, 0);
  optionalGrid->addWidget(edBackgroundBitmap, 0, 1);
  optionalGrid->addWidget(btnLogoFileName, 0, 2);
  optionalGrid->addWidget(new QLabel(QStringLiteral("Short Description"), optional), 1, 0);
  optionalGrid->addWidget(edShortDescription, 1, 1, 1, 2);

  auto* column = new QVBoxLayout;
  column->addWidget(login);
  column->addWidget(optional);
  // The stretch takes up the spare height, so both boxes keep their natural size at the top of the
  // column.
  column->addStretch(1);
  // QWidget::layout() returns a plain QLayout, which has no addLayout() with a stretch, hence the
  // cast. Stretch 0 here against 1 in BuildRecent() gives extra width to the grid.
  static_cast<QHBoxLayout*>(parent->layout())->addLayout(column, 0);
}

// Builds the right column: heading, grid and sort tabs. It must run after BuildLogin(), since the
// order in which the columns join the parent's QHBoxLayout is their order from left to right. The
// rows are filled in later by RebuildGrid().
void TdlgConnect::BuildRecent(QWidget* parent) {
  auto* column = new QVBoxLayout;
  auto* header = Named(new QLabel(QStringLiteral("  Recent Connections"), parent), "lblRecent");
  header->setStyleSheet(QStringLiteral("background: palette(dark); color: palette(bright-text); font-weight: bold;"));
  GridRecent = Named(new QTreeView(parent), "GridRecent");
  // The eight columns and their headings follow the Column enum in ConnectRecent.cpp, which
  // addresses them by number. The model is a child of the grid and is deleted with it.
  m_gridModel = new QStandardItemModel(0, 8, GridRecent);
  m_gridModel->setHorizontalHeaderLabels({QStringLiteral("Server"), QStringLiteral("User"),
                                          QStringLiteral("Connect mode"), QStringLiteral("Timestamp"),
                                          QStringLiteral("Password"), QStringLiteral("Skin Name"),
                                          QStringLiteral("Logo File Name"), QStringLiteral("Short Description")});
  GridRecent->setModel(m_gridModel);
  // Without this a double click would open a cell editor, whereas here it is meant to connect with
  // the row.
  GridRecent->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridRecent->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridRecent->setRootIsDecorated(false);
  GridRecent->setAlternatingRowColors(true);
  // With this policy Qt builds the context menu from the actions added to the grid, so no menu
  // object is needed.
  GridRecent->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* remove = new QAction(QStringLiteral("Remove ..."), GridRecent);
  remove->setObjectName(QStringLiteral("mnuRemove"));
  connect(remove, &QAction::triggered, this, [this] { mnuRemoveClick(); });
  GridRecent->addAction(remove);
  // The tab positions are used as numbers: 0, 1 and 2 choose the sort order in SortedRecords() and
  // the grouping in RebuildGrid(), and Execute() keeps the current one in the registry. A new tab
  // also needs the clamp in Execute() widened.
  tcSort = Named(new QTabBar(parent), "tcSort");
  tcSort->setShape(QTabBar::RoundedSouth);
  tcSort->addTab(QStringLiteral("History"));
  tcSort->addTab(QStringLiteral("Server"));
  tcSort->addTab(QStringLiteral("User"));
  column->addWidget(header);
  column->addWidget(GridRecent, 1);
  column->addWidget(tcSort);
  static_cast<QHBoxLayout*>(parent->layout())->addLayout(column, 1);
}

// Puts the client library and TNS names inputs into one container, so that FormCreate() can
// measure and hide them together. The container is only stored in plAdvanced; the constructor adds
// it to the layout.
void TdlgConnect::BuildAdvanced(QWidget* parent) {
  plAdvanced = Named(new QWidget(parent), "plAdvanced");
  auto* grid = new QGridLayout(plAdvanced);
  grid->setContentsMargins(0, 0, 0, 0);
  edOciDLL = Named(new QComboBox(plAdvanced), "edOciDLL");
  edOciDLL->setEditable(true);
  btnOciDLL = BrowseButton(plAdvanced, "btnOciDLL", QString());
  edTnsNames = Named(new QLineEdit(plAdvanced), "edTnsNames");
  // The path is for display only, and the gray style makes that visible.
  edTnsNames->setReadOnly(true);
  edTnsNames->setStyleSheet(QStringLiteral("background: palette(window); color: gray;"));
  btnTnsNames = BrowseButton(plAdvanced, "btnTnsNames", QStringLiteral("View/Edit TnsNames.ora file"));
  grid->addWidget(new QLabel(QStringLiteral("Oracle Call Interface DLL. Change this entry to switch between multiple "
                                            "ORACLE_HOME's"),
                             plAdvanced),
                  0, 0, 1, 2);
  grid->addWidget(edOciDLL, 1, 0);
  grid->addWidget(btnOciDLL, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Oracle TNS names configuration file"), plAdvanced), 2, 0, 1, 2);
  grid->addWidget(edTnsNames, 3, 0);
  grid->addWidget(btnTnsNames, 3, 1);
}

// Builds the controls first and runs FormCreate() last, because that method connects their signals
// and measures them.
TdlgConnect::TdlgConnect(const TdmGlobal& global, QString commandLineConnect, QWidget* parent)
    : TdlgAnyModal(parent), m_global(global), m_commandLineConnect(std::move(commandLineConnect)) {
  setObjectName(QStringLiteral("dlgConnect"));
  setWindowTitle(QStringLiteral("Connect to ORACLE RDBMS"));
  setProperty(framework::THTMLHelpViewer::kHelpTopicProperty, QStringLiteral("connect_dialog.htm"));
  auto* outer = new QVBoxLayout(ClientArea());
  auto* top = new QWidget(ClientArea());
  // Must be set before BuildLogin() and BuildRecent(), which both fetch it through
  // parent->layout().
  top->setLayout(new QHBoxLayout);
  top->layout()->setContentsMargins(0, 0, 0, 0);
  BuildLogin(top);
  BuildRecent(top);
  outer->addWidget(top, 1);
  btnAdvanced = Named(new QPushButton(QStringLiteral("Advanced   >>>"), ClientArea()), "btnAdvanced");
  btnAdvanced->setToolTip(QStringLiteral("Advanced SQL*Net options"));
  auto* advancedRow = new QHBoxLayout;
  advancedRow->addWidget(btnAdvanced);
  advancedRow->addStretch(1);
  outer->addLayout(advancedRow);
  BuildAdvanced(ClientArea());
  outer->addWidget(plAdvanced);
  // Wide enough for the recent connections' four columns beside the login inputs.
  resize(860, 520);
  // Needs the size set just above as well as the controls: it adds the advanced panel's height to
  // the 520 to get FFullHeight.
  FormCreate();
}

}  // namespace framework
