/*
 * Shows the database objects of one schema and type as a tree whose levels are loaded only when
 * they are opened. Showing the window or changing a box leads to FillObjectTree, which lists the
 * objects and hangs an empty placeholder below each. Expanding a node makes TreeDbObjectsExpanding
 * swap the placeholder for columns, package routines or arguments, read through AddChildren. The
 * four queries live as long as the window, and each is opened and closed again for one load. While
 * m_suppressRefill is set, changes to the boxes do not reload the tree.
 */
#include "editor/tools/ObjBrowser.h"
#include "editor/objects/ObjectTypeImages.h"

#include "dataaccess/Field.h"
#include "dataaccess/Query.h"
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editor {

namespace {

// The schema box fills its list just before it drops down.
class TPopupCombo : public QComboBox {
public:
  using QComboBox::QComboBox;
  std::function<void()> OnInitPopup;
  void showPopup() override {
    if (OnInitPopup) OnInitPopup();
    QComboBox::showPopup();
  }
};

// Oracle keeps its type names in upper case, which is why FillObjectTree converts the text of the
// type box before binding it.
const QStringList kObjectQuery = {
    QStringLiteral("SELECT  OWNER, OBJECT_NAME"), QStringLiteral("FROM SYS.ALL_OBJECTS"),
    QStringLiteral("WHERE OWNER = :OWNER"),       QStringLiteral("AND OBJECT_TYPE = :OBJECT_TYPE"),
    QStringLiteral("ORDER BY OBJECT_NAME"),
};

// IMAGE_INDEX is the icon number handed to Image: a VARCHAR2 column gets 5, a NUMBER column 6, a
// DATE column 7, and a type that is not named gets -1.
const QStringList kColumnQuery = {
    QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE,"),
    QStringLiteral("DECODE( DATA_TYPE, 'VARCHAR2', 5, 'CHAR', 5, 'NUMBER', 6, 'FLOAT', 6, 'DATE', 7,"),
    QStringLiteral("        'LONG', 8, 'RAW', 9, 'LONG RAW', 10, 'MLSLABEL', 11, "),
    QStringLiteral("     'BINARY_FLOAT', 6, 'BINARY_DOUBLE', 6,"),
    QStringLiteral("     'XML_TYPE', -1, 'BLOB', -1, 'CLOB', -1, -1) IMAGE_INDEX"),
    QStringLiteral("FROM ALL_TAB_COLUMNS"),
    QStringLiteral("WHERE OWNER = :OWNER"),
    QStringLiteral("AND TABLE_NAME = :OBJECT_NAME"),
    QStringLiteral("ORDER BY COLUMN_ID"),
};

// Derives a package's routines from their arguments. SEQUENCE 0 or 1 keeps the leading row of each
// routine, which is enough to tell its kind: an unnamed OUT argument is a function's return value
// and gives FUNCTION with image 3, anything else PROCEDURE with image 2. DISTINCT folds overloads
// of the same name and kind into one row.
const QStringList kPackageQuery = {
    QStringLiteral("SELECT DISTINCT OBJECT_NAME,"),
    QStringLiteral(
        "  DECODE( ARGUMENT_NAME, NULL, DECODE( IN_OUT, 'OUT', 'FUNCTION', 'PROCEDURE'), 'PROCEDURE') ARGUMENT_TYPE,"),
    QStringLiteral("  DECODE( ARGUMENT_NAME, NULL, DECODE( IN_OUT, 'OUT', 3, 2), 2) IMAGE_INDEX"),
    QStringLiteral("FROM ALL_ARGUMENTS"),
    QStringLiteral("WHERE OWNER = :OWNER"),
    QStringLiteral("AND PACKAGE_NAME = :OBJECT_NAME"),
    QStringLiteral("AND SEQUENCE in (0, 1)"),
    QStringLiteral("ORDER BY OBJECT_NAME"),
};

// Lists the arguments of one routine, with an unnamed one, the return value of a function, shown
// as RESULT. A null PACKAGE_NAME picks standalone routines, and a null OVERLOAD accepts every
// overload. DATA_LEVEL = 0 leaves out the parts inside composite types, and rows with neither name
// nor type are dropped. One entry begins with --, so the entries have to stay separate lines of
// the statement: on a single line, all that follows it would become a comment.
const QStringList kArgumentQuery = {
    QStringLiteral("SELECT NVL(ARGUMENT_NAME, 'RESULT') ARGUMENT_NAME, POSITION, SEQUENCE,"),
    QStringLiteral("\tDATA_LEVEL, DEFAULT_VALUE,"),
    QStringLiteral("DECODE( DATA_TYPE, 'VARCHAR2', 5, 'CHAR', 5, 'NUMBER', 6, 'DATE', 7,"),
    QStringLiteral("        'LONG', 8, 'RAW', 9, 'LONG RAW', 10, 'MLSLABEL', 11,"),
    QStringLiteral("        'FLOAT', 6, 'INTEGER', 6, 'PL/SQL BOOLEAN', 6,"),
    QStringLiteral("        -1) IMAGE_INDEX,"),
    QStringLiteral("       DECODE( ARGUMENT_NAME, NULL, NULL, IN_OUT) IN_OUT,"),
    QStringLiteral("        RADIX,"),
    QStringLiteral("DECODE( DATA_TYPE,"),
    QStringLiteral(" 'PL/SQL BOOLEAN', 'BOOLEAN',"),
    QStringLiteral(" &o8itypes"),
    QStringLiteral("-- 'VARCHAR2', 'VARCHAR2(2000)',"),
    QStringLiteral("  DATA_TYPE)"),
    QStringLiteral("|| DECODE( DATA_TYPE,"),
    QStringLiteral("   'NUMBER', DECODE( DATA_PRECISION, NULL, NULL, ' (' || DATA_PRECISION ||"),
    QStringLiteral("                    DECODE( DATA_SCALE, NULL, NULL, ',' || DATA_SCALE) || ')'),"),
    QStringLiteral("   'VARCHAR2',  DECODE( DATA_LENGTH, NULL, '(2000)', ' (' || DATA_LENGTH || ')' ),"),
    QStringLiteral("   'CHAR',  ' (' || DATA_LENGTH || ')',"),
    QStringLiteral("   NULL) SQL_TYPE, DATA_TYPE,"),
    QStringLiteral("   DECODE( DATA_TYPE,"),
    QStringLiteral("  'CHAR', NVL(DATA_LENGTH, 2000), 'VARCHAR2', NVL(DATA_LENGTH, 2000), DATA_LENGTH) DATA_LENGTH1 "),
    QStringLiteral("FROM SYS.ALL_ARGUMENTS"),
    QStringLiteral("WHERE OWNER = :OWNER"),
    QStringLiteral(
        "AND ((PACKAGE_NAME = :PACKAGE_NAME) OR ((:PACKAGE_NAME IS NULL) AND (RTRIM(PACKAGE_NAME) IS NULL)))"),
    QStringLiteral("AND OBJECT_NAME = :OBJECT_NAME"),
    QStringLiteral("AND ((:OVERLOAD IS NULL) OR (OVERLOAD = :OVERLOAD))"),
    QStringLiteral("AND DATA_LEVEL = 0"),
    QStringLiteral("AND ((ARGUMENT_NAME IS NOT NULL) OR (DATA_TYPE IS NOT NULL))"),
    QStringLiteral("ORDER BY SEQUENCE"),
    QStringLiteral(" "),
};

// The query is returned unopened. Macros are switched on only for the argument query, the one text
// here with an & placeholder.
std::unique_ptr<dataaccess::Query> MakeQuery(dataaccess::Session& session, const QStringList& sql, bool macros) {
  auto query = std::make_unique<dataaccess::Query>(&session);
  query->readOnly = true;
  query->macrosEnabled = macros;
  query->setSql(sql);
  return query;
}

QIcon Image(int index) { return ObjectTypeImage(index); }

// The tree's updates are off while it lives and on again in every case.
class TTreeUpdate {
public:
  explicit TTreeUpdate(QTreeWidget* tree) : m_tree(tree) { m_tree->setUpdatesEnabled(false); }
  ~TTreeUpdate() { m_tree->setUpdatesEnabled(true); }
  TTreeUpdate(const TTreeUpdate&) = delete;
  TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
  QTreeWidget* m_tree;
};

// Closes a query when it goes, also when the open failed.
struct TCloseQuery {
  dataaccess::Query& query;
  ~TCloseQuery() { query.close(); }
};

// Binds an empty text as null, which is what the IS NULL branches of the argument query test for.
void SetOrNull(dataaccess::Query& query, const QString& name, const QString& value) {
  if (value.isEmpty()) {
    query.paramByName(name).clear();
  } else {
    query.paramByName(name).setString(value);
  }
}

}  // namespace

TdlgObjBrowser::TdlgObjBrowser(QWidget* owner, dataaccess::Session& session, std::function<QString()> currentSchema,
                               std::function<QStringList()> schemaList)
    : TdlgAnyRollup(owner), m_currentSchema(std::move(currentSchema)), m_schemaList(std::move(schemaList)) {
  setObjectName(QStringLiteral("dlgObjBrowser"));
  setWindowTitle(QStringLiteral("DB Object Browser"));
  resize(300, 520);

  auto* panel = new QWidget(ClientArea());
  panel->setObjectName(QStringLiteral("Panel1"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(1);
  grid->addWidget(new QLabel(QStringLiteral("DB Schema"), panel), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Object Type"), panel), 0, 1);
  auto* users = new TPopupCombo(panel);
  users->OnInitPopup = [this] { cmbUsersPropertiesInitPopup(); };
  cmbUsers = users;
  cmbUsers->setObjectName(QStringLiteral("cmbUsers"));
  cmbObjectType = new QComboBox(panel);
  cmbObjectType->setObjectName(QStringLiteral("cmbObjectType"));
  // Editable, so a type outside the list can be entered, while NoInsert keeps such texts out of
  // the list. The text changes with every key typed, and each change refills the tree.
  cmbObjectType->setEditable(true);
  cmbObjectType->setInsertPolicy(QComboBox::NoInsert);
  cmbObjectType->addItems({QStringLiteral("Function"), QStringLiteral("Package"), QStringLiteral("Procedure"),
                           QStringLiteral("Table"), QStringLiteral("View")});
  grid->addWidget(cmbUsers, 1, 0);
  grid->addWidget(cmbObjectType, 1, 1);

  TreeDbObjects = new QTreeWidget(ClientArea());
  TreeDbObjects->setObjectName(QStringLiteral("TreeDbObjects"));
  TreeDbObjects->setHeaderHidden(true);
  TreeDbObjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TreeDbObjects->setSelectionBehavior(QAbstractItemView::SelectRows);
  TreeDbObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeDbObjects->setDragEnabled(true);
  TreeDbObjects->setDragDropMode(QAbstractItemView::DragOnly);
  TreeDbObjects->setAllColumnsShowFocus(true);

  auto* column = new QVBoxLayout(ClientArea());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(panel);
  column->addWidget(TreeDbObjects, 1);

  qyObjects = MakeQuery(session, kObjectQuery, false);
  qyColumns = MakeQuery(session, kColumnQuery, false);
  qyArguments1 = MakeQuery(session, kPackageQuery, false);
  qyArguments2 = MakeQuery(session, kArgumentQuery, true);
  qyArguments2->macroByName(QStringLiteral("o8itypes")).setValue(QString());

  // Connected after the type box has received its items, so building the window does not already
  // start a query.
  connect(cmbUsers, &QComboBox::currentTextChanged, this, [this] { Refill(); });
  connect(cmbObjectType, &QComboBox::currentTextChanged, this, [this] { Refill(); });
  connect(TreeDbObjects, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* node) { framework::RunGuarded([this, node] { TreeDbObjectsExpanding(node); }); });
  // Several nodes are selected only among siblings: a selection that reaches another level
  // keeps the current node's siblings.
  connect(TreeDbObjects, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QTreeWidgetItem* current = TreeDbObjects->currentItem();
    if (!current) return;
    // Deselecting items below would emit itemSelectionChanged again and re-enter this handler.
    const QSignalBlocker block(TreeDbObjects);
    for (QTreeWidgetItem* item : TreeDbObjects->selectedItems())
      if (item->parent() != current->parent()) item->setSelected(false);
  });
  for (QWidget* w :
       {static_cast<QWidget*>(TreeDbObjects), static_cast<QWidget*>(cmbUsers), static_cast<QWidget*>(cmbObjectType)})
    w->installEventFilter(this);
}

TdlgObjBrowser::~TdlgObjBrowser() = default;

void TdlgObjBrowser::ShowBrowser() {
  show();
  raise();
}

void TdlgObjBrowser::showEvent(QShowEvent* event) {
  TdlgAnyRollup::showEvent(event);
  framework::RunGuarded([this] { FormShow(); });
}

void TdlgObjBrowser::FormShow() {
  const QString schema = m_currentSchema ? m_currentSchema() : QString();
  {
    // Setting the boxes would otherwise reload the tree for each change; this way it is filled
    // once, by the call at the end.
    const QScopedValueRollback<bool> suppress(m_suppressRefill, true);
    // Up to one entry means that the full schema list has not been loaded, so the box just gets
    // the current schema. A loaded list is kept.
    if (cmbUsers->count() <= 1) {
      cmbUsers->clear();
      cmbUsers->addItem(schema);
    }
    cmbUsers->setCurrentText(schema);
    cmbObjectType->setCurrentText(QStringLiteral("Table"));
  }
  FillObjectTree();
}

// Loads the schema list when the box first drops down and skips the work once it holds more than
// one entry. If the list yields none or one, the next drop-down asks again.
void TdlgObjBrowser::cmbUsersPropertiesInitPopup() {
  if (cmbUsers->count() > 1 || !m_schemaList) return;
  framework::RunGuarded([this] {
    // Fetched before the box is cleared, so a failure here leaves its entries as they were.
    const QStringList schemas = m_schemaList();
    // Each of the three changes below can emit currentTextChanged, which would reload the tree.
    const QScopedValueRollback<bool> suppress(m_suppressRefill, true);
    const QString current = cmbUsers->currentText();
    cmbUsers->clear();
    cmbUsers->addItems(schemas);
    cmbUsers->setCurrentText(current);
  });
}

void TdlgObjBrowser::Refill() {
  if (m_suppressRefill) return;
  framework::RunGuarded([this] { FillObjectTree(); });
}

// The tree is cleared before the query runs, so it stays empty when nothing matches or the query
// fails.
void TdlgObjBrowser::FillObjectTree() {
  const TTreeUpdate update(TreeDbObjects);
  const framework::THourglass hourglass;
  TreeDbObjects->clear();
  const TCloseQuery close{*qyObjects};
  qyObjects->paramByName(QStringLiteral("OWNER")).setString(cmbUsers->currentText());
  qyObjects->paramByName(QStringLiteral("OBJECT_TYPE")).setString(cmbObjectType->currentText().toUpper());
  qyObjects->open();
  // The position here is the icon number: Table 0, View 1, Procedure 2, Function 3, Package 4.
  // Procedure and Function agree with the 2 and 3 that the package query returns, so this order
  // must not be matched to that of the type box. A text not in the list gives -1.
  static const QStringList kTypes = {QStringLiteral("Table"), QStringLiteral("View"), QStringLiteral("Procedure"),
                                     QStringLiteral("Function"), QStringLiteral("Package")};
  const QIcon image = Image(static_cast<int>(kTypes.indexOf(cmbObjectType->currentText())));
  for (qyObjects->first(); !qyObjects->eof(); qyObjects->next()) {
    auto* node = new QTreeWidgetItem(TreeDbObjects, {qyObjects->fieldByName(QStringLiteral("OBJECT_NAME")).text()});
    node->setIcon(0, image);
    new QTreeWidgetItem(node);  // the placeholder until the node is expanded
  }
}

// The caller binds the parameters beforehand and closes the query afterwards. With expandable set,
// each child gets a placeholder of its own; this serves the routines of a package, whose arguments
// form the next level.
void TdlgObjBrowser::AddChildren(QTreeWidgetItem* node, dataaccess::Query& query, const QString& nameField,
                                 bool expandable) {
  query.open();
  for (query.first(); !query.eof(); query.next()) {
    auto* child = new QTreeWidgetItem(node, {query.fieldByName(nameField).text()});
    const dataaccess::Field& image = query.fieldByName(QStringLiteral("IMAGE_INDEX"));
    child->setIcon(0, Image(image.isNull() ? -1 : static_cast<int>(image.asInteger())));
    if (expandable) new QTreeWidgetItem(child);
  }
}

void TdlgObjBrowser::TreeDbObjectsExpanding(QTreeWidgetItem* node) {
  // A single child with an empty text is the placeholder. Any other state means that the node is
  // loaded or has nothing to load, so collapsing and expanding it again runs no query.
  if (!node || node->childCount() != 1 || !node->child(0)->text(0).isEmpty()) return;
  const framework::THourglass hourglass;
  delete node->takeChild(0);
  const QString type = cmbObjectType->currentText().toUpper();
  const QString owner = cmbUsers->currentText();
  const bool topLevel = node->parent() == nullptr;
  // True on the second level only. In the package tree PKG, PROC, ARG, the node PROC qualifies
  // because its parent PKG has no parent, while ARG does not.
  const bool underPackage = !topLevel && node->parent()->parent() == nullptr && type == QLatin1String("PACKAGE");
  if (topLevel && (type == QLatin1String("TABLE") || type == QLatin1String("VIEW"))) {
    const TCloseQuery close{*qyColumns};
    qyColumns->paramByName(QStringLiteral("OWNER")).setString(owner);
    qyColumns->paramByName(QStringLiteral("OBJECT_NAME")).setString(node->text(0));
    AddChildren(node, *qyColumns, QStringLiteral("COLUMN_NAME"), false);
  } else if (topLevel && type == QLatin1String("PACKAGE")) {
    const TCloseQuery close{*qyArguments1};
    qyArguments1->paramByName(QStringLiteral("OWNER")).setString(owner);
    qyArguments1->paramByName(QStringLiteral("OBJECT_NAME")).setString(node->text(0));
    AddChildren(node, *qyArguments1, QStringLiteral("OBJECT_NAME"), true);
  } else if ((topLevel && (type == QLatin1String("PROCEDURE") || type == QLatin1String("FUNCTION"))) || underPackage) {
    const TCloseQuery close{*qyArguments2};
    qyArguments2->paramByName(QStringLiteral("OWNER")).setString(owner);
    SetOrNull(*qyArguments2, QStringLiteral("PACKAGE_NAME"), underPackage ? node->parent()->text(0) : QString());
    qyArguments2->paramByName(QStringLiteral("OBJECT_NAME")).setString(node->text(0));
    // Null asks for all overloads, so the arguments of an overloaded routine appear in one list.
    SetOrNull(*qyArguments2, QStringLiteral("OVERLOAD"), QString());
    AddChildren(node, *qyArguments2, QStringLiteral("ARGUMENT_NAME"), false);
  }
}

// Jumps to the first child of the current node that starts with the typed letter, whatever its
// case. Only children already in the tree are searched. A letter from A to Z returns true even
// when nothing matches or no node is current, so the key is used up; other characters return false
// and take their normal course.
bool TdlgObjBrowser::FormKeyPress(QChar key) {
  if (!(key >= QLatin1Char('a') && key <= QLatin1Char('z')) && !(key >= QLatin1Char('A') && key <= QLatin1Char('Z')))
    return false;
  TreeDbObjects->setFocus();
  QTreeWidgetItem* node = TreeDbObjects->currentItem();
  if (!node) return true;
  for (int i = 0; i < node->childCount(); ++i) {
    QTreeWidgetItem* child = node->child(i);
    if ((child->text(0) + QLatin1Char(' ')).startsWith(key, Qt::CaseInsensitive)) {
      TreeDbObjects->setCurrentItem(child);
      break;
    }
  }
  return true;
}

bool TdlgObjBrowser::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Typing into the type box stays typing.
    const bool typing = watched == cmbObjectType || cmbObjectType->isAncestorOf(qobject_cast<QWidget*>(watched));
    // Shift may be held, but Ctrl and Alt combinations pass through, so shortcuts keep working.
    if (!typing && key->text().size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        FormKeyPress(key->text().front()))
      return true;
  }
  return TdlgAnyRollup::eventFilter(watched, event);
}

// The QPointer turns null when the window is destroyed, and the next call then makes a new one.
// The schema lambda holds the main form by reference, which works because the main form is the
// window's parent and destroys it along with itself.
TdlgObjBrowser& EnsureObjBrowserDialog() {
  static QPointer<TdlgObjBrowser> window;
  if (!window) {
    framework::TfrmAnyMain& main = framework::MainForm();
    window = new TdlgObjBrowser(
        &main, main.OraSession, [&main] { return main.CurrentSchema(); },
        [] {
          QStringList schemas;
          framework::FillSchemaList(schemas);
          return schemas;
        });
  }
  return *window;
}

}  // namespace editor
