/*
 * Creates a foreign key or replaces an existing one, with the dialog's lists as the working state.
 * Execute starts a new key and leaves m_oldName empty; ExecuteModify loads an old key, keeps its
 * definition in m_old and its name in m_oldName. btnOkClick checks the column lists, Definition
 * turns the controls into one record, and ApplyChange sends it to the server, dropping the old key
 * first when m_oldName is set. Begin has to run before the columns are filled, as FillColumns
 * reads the owner and table it stores. Cancelling leaves both entry methods by an abort.
 */
#include "erdiagram/ddl/CreateFK.h"

#include "erdiagram/ddl/CreateTable.h"
#include "erdiagram/ddl/DdlQueries.h"
#include "erdiagram/ddl/DdlWidgets.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QComboBox>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace erdiagram {

namespace {

// ORDER BY POSITION matters: foreign key columns are paired with the referenced ones by position.
// The values are passed in the order of the placeholders.
const QString kConsColumns = QStringLiteral(
    "SELECT COLUMN_NAME\nFROM SYS.ALL_CONS_COLUMNS\nWHERE OWNER = :OWNER\nAND TABLE_NAME = :TABLE_NAME\n"
    "AND CONSTRAINT_NAME = :CONSTRAINT_NAME\nORDER BY POSITION");

QStringList ListTexts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts.append(list->item(i)->text());
  return texts;
}

QListWidget* MakeListBox(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  return list;
}

}  // namespace

QStringList ConstraintColumns(const QString& owner, const QString& table, const QString& constraint) {
  return QueryColumn(kConsColumns, {owner, table, constraint});
}

// Each group is built first and then looked up by its object name, so the names set in the three
// Create methods must match the ones here; findChild returns null for a name it cannot find.
TdlgCreateFk::TdlgCreateFk(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgCreateFk"));
  setWindowTitle(QStringLiteral("Create foreign key"));
  auto* layout = new QVBoxLayout(ClientArea());
  auto* sides = new QHBoxLayout;
  layout->addLayout(sides, 1);
  CreateReferencedGroup(ClientArea());
  CreateDetailGroup(ClientArea());
  sides->addWidget(ClientArea()->findChild<QGroupBox*>(QStringLiteral("gbReferenced")), 2);
  sides->addWidget(ClientArea()->findChild<QGroupBox*>(QStringLiteral("gbDetail")), 3);
  CreateOptionsGroup(ClientArea());
  layout->addWidget(ClientArea()->findChild<QGroupBox*>(QStringLiteral("gbOptions")));
  FormCreate();
  // At least the size the controls need, so that no caption is cut off.
  resize(sizeHint().expandedTo(QSize(820, 520)));
}

void TdlgCreateFk::CreateReferencedGroup(QWidget* parent) {
  auto* group = new QGroupBox(QStringLiteral("Referenced master table"), parent);
  group->setObjectName(QStringLiteral("gbReferenced"));
  auto* grid = new QGridLayout(group);
  cmbRefOwner = new TDropDownList(group, "cmbRefOwner");
  cmbRefTable = new TDropDownList(group, "cmbRefTable");
  cmbRefKey = new TDropDownList(group, "cmbRefKey");
  cmbRefTable->setMaxVisibleItems(12);
  for (TDropDownList* list : {cmbRefOwner, cmbRefTable, cmbRefKey}) {
    list->setEditable(false);
    list->setMinimumWidth(200);
  }
  lbRefColumns = MakeListBox(group, "lbRefColumns");
  grid->addWidget(new QLabel(QStringLiteral("Owner"), group), 0, 0);
  grid->addWidget(cmbRefOwner, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Table name"), group), 1, 0);
  grid->addWidget(cmbRefTable, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Referenced Primary Key / Unique"), group), 2, 0, 1, 2);
  grid->addWidget(cmbRefKey, 3, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Referenced Master Columns"), group), 4, 0, 1, 2);
  grid->addWidget(lbRefColumns, 5, 0, 1, 2);
  grid->setRowStretch(5, 1);
  cmbRefOwner->OnDropDown = [this] { cmbRefOwnerDropDown(); };
  cmbRefTable->OnDropDown = [this] { cmbRefTableDropDown(); };
  cmbRefKey->OnDropDown = [this] { cmbRefKeyDropDown(); };
  // activated is sent only for a choice made by the user. Code that selects an item, such as
  // ExecuteModify, has to call these handlers itself.
  connect(cmbRefOwner, &QComboBox::activated, this, [this] { cmbRefOwnerChange(); });
  connect(cmbRefTable, &QComboBox::activated, this, [this] { cmbRefTableChange(); });
  connect(cmbRefKey, &QComboBox::activated, this, [this] { cmbRefKeyChange(); });
}

void TdlgCreateFk::CreateDetailGroup(QWidget* parent) {
  auto* group = new QGroupBox(QStringLiteral("Current (detail) table"), parent);
  group->setObjectName(QStringLiteral("gbDetail"));
  auto* grid = new QGridLayout(group);
  edFkOwner = new QLineEdit(group);
  edFkOwner->setObjectName(QStringLiteral("edFkOwner"));
  edFkTable = new QLineEdit(group);
  edFkTable->setObjectName(QStringLiteral("edFkTable"));
  for (QLineEdit* edit : {edFkOwner, edFkTable}) edit->setReadOnly(true);
  edConstraintName = MakeUpperCaseEdit(group, "edConstraintName");
  lbColumns = MakeListBox(group, "lbColumns");
  lbFkColumns = MakeListBox(group, "lbFkColumns");
  grid->addWidget(new QLabel(QStringLiteral("Owner"), group), 0, 0);
  grid->addWidget(edFkOwner, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Table name"), group), 1, 0);
  grid->addWidget(edFkTable, 1, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Foreign key constraint name"), group), 2, 0);
  grid->addWidget(edConstraintName, 2, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Available Table Columns"), group), 3, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Foreign key columns"), group), 3, 3);
  grid->addWidget(lbColumns, 4, 0, 1, 2);
  grid->addWidget(lbFkColumns, 4, 3);
  auto* moves = new QVBoxLayout;
  // The order here is the order of buttons[0] to buttons[3] below, where each gets its action; a
  // new entry in the middle would shift them.
  const std::pair<const char*, const char*> captions[] = {
      {"btnToKey", ">"}, {"btnFromKey", "<"}, {"btnUp", "Up"}, {"btnDown", "Down"}};
  QList<QPushButton*> buttons;
  for (const auto& [name, caption] : captions) {
    buttons.append(MakeButton(group, name, QString::fromLatin1(caption)));
    moves->addWidget(buttons.last());
  }
  moves->addStretch(1);
  grid->addLayout(moves, 4, 2);
  QPushButton* sortAlpha = MakeButton(group, "btnSortAlpha", QStringLiteral("ABC.."));
  sortAlpha->setToolTip(QStringLiteral("Sort alphabetically"));
  QPushButton* sortLogical = MakeButton(group, "btnSortLogical", QStringLiteral("123.."));
  sortLogical->setToolTip(QStringLiteral("Sort logically"));
  btnAddMatchingColumns = MakeButton(group, "btnAddMatchingColumns", QStringLiteral("Add matching FK columns ..."));
  grid->addWidget(sortAlpha, 5, 0);
  grid->addWidget(sortLogical, 5, 1);
  grid->addWidget(btnAddMatchingColumns, 5, 3);
  grid->setRowStretch(4, 1);
  connect(buttons[0], &QPushButton::clicked, this, [this] { MoveToKey(); });
  connect(buttons[1], &QPushButton::clicked, this, [this] { MoveFromKey(); });
  connect(buttons[2], &QPushButton::clicked, this, [this] { MoveKeyColumn(-1); });
  connect(buttons[3], &QPushButton::clicked, this, [this] { MoveKeyColumn(1); });
  connect(lbColumns, &QListWidget::itemDoubleClicked, this, [this] { MoveToKey(); });
  connect(lbFkColumns, &QListWidget::itemDoubleClicked, this, [this] { MoveFromKey(); });
  connect(sortAlpha, &QPushButton::clicked, this, [this] { SortAlphabetically(); });
  connect(sortLogical, &QPushButton::clicked, this, [this] { SortLogically(); });
  connect(btnAddMatchingColumns, &QPushButton::clicked, this, [this] { btnAddMatchingColumnsClick(); });
}

void TdlgCreateFk::CreateOptionsGroup(QWidget* parent) {
  auto* group = new QGroupBox(QStringLiteral("Foreign key options"), parent);
  group->setObjectName(QStringLiteral("gbOptions"));
  auto* grid = new QGridLayout(group);
  // The positions of the entries in these three lists carry meaning: Definition and
  // ReadOldConstraint work with the indexes 0 to 2, not with the texts. Reordering the entries
  // means changing both methods.
  cmbDeleteRule = MakeList(group, "cmbDeleteRule", {"No Action", "Cascade", "Set Null"});
  cmbDeferrable = MakeList(group, "cmbDeferrable",
                           {"Not Deferrable", "Deferrable (Initially Immediate)", "Deferrable (Initially Deferred)"});
  cmbStatus = MakeList(group, "cmbStatus", {"Enabled", "Enabled Not Validated (Oracle 8 only)", "Disabled"});
  edExceptionsTable = MakeUpperCaseEdit(group, "edExceptionsTable");
  grid->addWidget(new QLabel(QStringLiteral("Delete Rule"), group), 0, 0);
  grid->addWidget(cmbDeleteRule, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Deferrable"), group), 0, 2);
  grid->addWidget(cmbDeferrable, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Constraint Status"), group), 1, 0);
  grid->addWidget(cmbStatus, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Exceptions table"), group), 1, 2);
  grid->addWidget(edExceptionsTable, 1, 3);
  connect(cmbDeleteRule, &QComboBox::activated, this, [this] { cmbDeleteRuleChange(); });
}

void TdlgCreateFk::FormShow() {
  TdlgAnyModal::FormShow();
  // Deferrable constraints came with Oracle 8. On an older server the box stays at index 0, which
  // Execute sets and the constants in ReadOldConstraint lead to.
  cmbDeferrable->setEnabled(framework::IsOracle8OrLater(framework::MainForm().ServerVersion()));
  edConstraintName->setFocus();
}

// Resets what both entry methods share. m_oldName is not touched here: the callers set it right
// afterwards, and it decides whether OK replaces a key or adds one.
void TdlgCreateFk::Begin(const QString& owner, const QString& table, const QString& kind) {
  m_owner = owner;
  m_table = table;
  m_kind = kind;
  m_result.clear();
  m_databaseChanged = false;
  edFkOwner->setText(owner);
  edFkTable->setText(table);
  edExceptionsTable->clear();
  lbFkColumns->clear();
}

void TdlgCreateFk::FillColumns() {
  const framework::THourglass hourglass;
  lbColumns->clear();
  const QList<QStringList> rows = QueryRows(QStringLiteral("SELECT COLUMN_NAME, COLUMN_ID\nFROM SYS.ALL_TAB_COLUMNS\n"
                                                           "WHERE OWNER = :OWNER\nAND TABLE_NAME = :TABLE_NAME\n"
                                                           "ORDER BY COLUMN_ID"),
                                            {m_owner, m_table});
  for (const QStringList& row : rows) {
    auto* item = new QListWidgetItem(row.value(0), lbColumns);
    // COLUMN_ID is kept beside the name because the text alone no longer tells the table's own
    // order once the list is sorted another way.
    item->setData(Qt::UserRole, row.value(1).toInt());
  }
}

QString TdlgCreateFk::Execute(const QString& owner, const QString& table, const QString& kind,
                              const QString& firstColumn) {
  Begin(owner, table, kind);
  m_oldName.clear();
  edConstraintName->clear();
  cmbDeleteRule->setCurrentIndex(0);
  cmbStatus->setCurrentIndex(0);
  cmbDeferrable->setCurrentIndex(0);
  // A master chosen in an earlier use is kept, so several keys to the same table can be made in a
  // row. Only an empty owner box is preset, with the detail table's owner.
  if (cmbRefOwner->currentText().isEmpty()) {
    SetListItems(cmbRefOwner, {owner});
    SelectListItem(cmbRefOwner, owner);
    cmbRefTable->clear();
    cmbRefKey->clear();
    lbRefColumns->clear();
  }
  FillColumns();
  // Cut to 27 characters so that the suffix of 3 gives at most 30: EMPLOYEES becomes EMPLOYEES_FK,
  // and a 30-character name loses its last 3.
  edConstraintName->setText(table.left(27) + QStringLiteral("_FK"));
  if (!firstColumn.isEmpty()) {
    // MatchFixedString alone ignores case; with the extra flag ID and Id remain two different
    // columns. A name that is not found is skipped and the dialog opens without it.
    const QList<QListWidgetItem*> found =
        lbColumns->findItems(firstColumn, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (!found.isEmpty()) {
      lbColumns->setCurrentItem(found.first());
      MoveToKey();
    }
  }
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  return m_result;
}

// When the dialog is cancelled, Execute throws and the three references keep their old values. The
// owner and table are read from the boxes, which still hold the accepted choice.
void TdlgCreateFk::ExecuteForTable(const QString& owner, const QString& table, QString& constraintName,
                                   QString& refOwner, QString& refTable) {
  constraintName = Execute(owner, table, QStringLiteral("TABLE"), QString());
  refOwner = cmbRefOwner->currentText();
  refTable = cmbRefTable->currentText();
}

void TdlgCreateFk::ReadOldConstraint() {
  // Servers before Oracle 8 lack these three columns, so constants stand in for them and the code
  // below reads the same five positions either way.
  const bool oracle8 = framework::IsOracle8OrLater(framework::MainForm().ServerVersion());
  const QString sql =
      QStringLiteral("select STATUS, DELETE_RULE, ") +
      (oracle8 ? QStringLiteral("Validated, DEFERRABLE, DEFERRED")
               : QStringLiteral("'VALIDATED' Validated, 'NOT DEFERRABLE' DEFERRABLE, 'IMMEDIATE' DEFERRED")) +
      QStringLiteral(
          "\nfrom ALL_CONSTRAINTS\nWHERE OWNER = :OWNER\nAND TABLE_NAME = :TABLE_NAME\n"
          "AND CONSTRAINT_NAME = :CONSTRAINT_NAME");
  // value(0) gives an empty row when nothing is found; the boxes then show No Action, Disabled and
  // Not Deferrable.
  const QStringList row = QueryRows(sql, {m_owner, m_table, m_oldName}).value(0);
  const QString rule = row.value(1);
  cmbDeleteRule->setCurrentIndex(rule == QLatin1String("CASCADE") ? 1 : rule == QLatin1String("SET NULL") ? 2 : 0);
  // Disabled wins over the validation state. An enabled key gets index 0 when it is VALIDATED and
  // index 1 when it is NOT VALIDATED.
  if (row.value(0) != QLatin1String("ENABLED")) {
    cmbStatus->setCurrentIndex(2);
  } else {
    cmbStatus->setCurrentIndex(row.value(2).trimmed() == QLatin1String("VALIDATED") ? 0 : 1);
  }
  // DEFERRABLE with DEFERRED gives index 2, DEFERRABLE with IMMEDIATE index 1, and NOT DEFERRABLE
  // index 0 whatever the last column says.
  if (row.value(3).trimmed() != QLatin1String("DEFERRABLE")) {
    cmbDeferrable->setCurrentIndex(0);
  } else {
    cmbDeferrable->setCurrentIndex(row.value(4).trimmed() == QLatin1String("IMMEDIATE") ? 1 : 2);
  }
  edExceptionsTable->clear();
}

// Fills the form from the outside in: owner, table, key, then the columns. Each selection has to
// be in place before the handler that depends on it runs.
void TdlgCreateFk::ExecuteModify(const QString& owner, const QString& table, const QString& kind,
                                 const QString& refOwner, const QString& refTable, const QString& refKey,
                                 QString& constraintName) {
  Begin(owner, table, kind);
  m_oldName = constraintName;
  if (cmbRefOwner->currentText().isEmpty()) {
    cmbRefTable->clear();
    cmbRefKey->clear();
    lbRefColumns->clear();
  }
  edConstraintName->setText(constraintName);
  ReadOldConstraint();
  SetListItems(cmbRefOwner, {refOwner});
  SelectListItem(cmbRefOwner, refOwner);
  SetListItems(cmbRefTable,
               QStringList{QString()} + QueryColumn(QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES "
                                                                   "WHERE OWNER = :OWNER ORDER BY TABLE_NAME"),
                                                    {refOwner}));
  SelectListItem(cmbRefTable, refTable);
  cmbRefTableChange();
  SelectListItem(cmbRefKey, refKey);
  cmbRefKeyChange();
  lbFkColumns->addItems(ConstraintColumns(owner, table, constraintName));
  FillColumns();
  // A column of the key is offered once: in the key's list.
  for (int i = lbColumns->count() - 1; i >= 0; --i) {
    // The loop runs from the end because takeItem shifts the later rows up. takeItem also hands
    // the item over, so it has to be deleted here.
    if (!lbFkColumns->findItems(lbColumns->item(i)->text(), Qt::MatchFixedString | Qt::MatchCaseSensitive).isEmpty())
      delete lbColumns->takeItem(i);
  }
  // What the key was, so that a refused change can bring it back even after the drop.
  m_old = Definition();
  m_old.ConstraintName = constraintName;
  m_old.NoValidate = false;
  m_old.ExceptionsTable.clear();
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  constraintName = m_result;
}

TForeignKeyDef TdlgCreateFk::Definition() const {
  TForeignKeyDef key;
  key.Owner = m_owner;
  key.Table = m_table;
  key.Kind = m_kind;
  key.ConstraintName = edConstraintName->text().trimmed();
  key.RefOwner = cmbRefOwner->currentText();
  key.RefTable = cmbRefTable->currentText();
  // Both lists keep their order: the first foreign key column refers to the first referenced
  // column, and so on.
  key.FkColumns = ListTexts(lbFkColumns);
  key.RefColumns = ListTexts(lbRefColumns);
  static const QString kRules[] = {QString(), QStringLiteral("CASCADE"), QStringLiteral("SET NULL")};
  // No selection is index -1, which clamp turns into 0: no delete rule.
  key.DeleteRule = kRules[std::clamp(cmbDeleteRule->currentIndex(), 0, 2)];
  key.Enabled = cmbStatus->currentIndex() != 2;
  key.NoValidate = cmbStatus->currentIndex() == 1;
  key.Deferrable = cmbDeferrable->currentIndex() > 0;
  // Index 1 sets both flags, index 2 only Deferrable, index 0 neither.
  key.InitiallyImmediate = cmbDeferrable->currentIndex() == 1;
  key.ExceptionsTable = edExceptionsTable->text().trimmed();
  return key;
}

void TdlgCreateFk::btnOkClick() {
  // The checks come before any SQL, as ApplyChange may drop the old key. Each one puts the focus
  // on the control to be corrected and throws, so the base class's OK is not reached.
  if (lbRefColumns->count() == 0) {
    cmbRefKey->setFocus();
    throw platform::EErrorMessage(QStringLiteral("Please select master column(s)."));
  }
  if (lbFkColumns->count() == 0) {
    lbColumns->setFocus();
    throw platform::EErrorMessage(QStringLiteral("Please select detail column(s)."));
  }
  if (lbFkColumns->count() != lbRefColumns->count()) {
    lbFkColumns->setFocus();
    throw platform::EErrorMessage(QStringLiteral("Number of master and detail columns must be equal."));
  }
  const TForeignKeyDef key = Definition();
  ApplyChange(key);
  m_result = key.ConstraintName;
  TdlgAnyModal::btnOkClick();
}

void TdlgCreateFk::ApplyChange(const TForeignKeyDef& key) {
  const TDdlContext context = MainDdlContext();
  // The drop goes first because the changed key may keep its name. It stands outside the try: if
  // it is refused, the old key is still there and nothing has to be restored.
  if (!m_oldName.isEmpty()) {
    framework::ExecSql(BuildDropConstraintSql(context, m_owner, m_table, m_oldName));
    m_databaseChanged = true;
  }
  try {
    framework::ExecSql(BuildAddForeignKeySql(context, key));
    m_databaseChanged = true;
  } catch (const platform::Exception& refused) {
    if (m_oldName.isEmpty()) throw;
    // m_oldName stays set after a successful restore, so the next OK drops and adds once more.
    try {
      framework::ExecSql(BuildAddForeignKeySql(context, m_old));
    } catch (const platform::Exception& restore) {
      // The old key is gone for good: from now on OK adds a new one.
      const QString name = m_oldName;
      m_oldName.clear();
      throw platform::EErrorMessage(refused.message() + QStringLiteral("\n\nThe foreign key ") + name +
                                    QStringLiteral(" was dropped and could not be restored:\n") + restore.message());
    }
    // The inner try is over, so this passes on the error of the refused add; the user sees why the
    // change failed while the old key is back.
    throw;
  }
}

}  // namespace erdiagram
