/*
 * Runs the dialog that creates a key or an index and turns the state of its controls into one DDL
 * statement. Execute stores the target table, loads the lists and starting values and shows the
 * dialog; cmbCreateChange and ApplyOptionRules fit the options to the chosen kind, and btnOkClick
 * collects them into a TIndexDef for the SQL builder. Visibility is part of the data: for most
 * options a hidden control counts as not set, so the rules that show and hide controls also decide
 * what reaches the statement. Names are proposed until the person types one.
 */
#include "erdiagram/ddl/CreateIndex.h"

#include "erdiagram/ddl/CreateFK.h"
#include "erdiagram/ddl/CreateTable.h"
#include "erdiagram/ddl/DdlQueries.h"
#include "erdiagram/ddl/DdlWidgets.h"
#include "framework/oracle/QuoteIdentifier.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace erdiagram {

TdlgCreateIndex::TdlgCreateIndex(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgCreateIndex"));
  setWindowTitle(QStringLiteral("Create index, add unique constraint or primary key"));
  auto* layout = new QVBoxLayout(ClientArea());
  auto* top = new QGridLayout;
  layout->addLayout(top, 1);
  // The order of the entries is fixed: cmbCreateChange compares the position with TCreateEntry,
  // and btnOkClick casts it to TIndexKind.
  cmbCreate = MakeList(ClientArea(), "cmbCreate", {"Primary Key", "Unique", "Index", "Bitmap Index", "Unique Index"});
  edName = MakeUpperCaseEdit(ClientArea(), "edName");
  MemoColumns = new QPlainTextEdit(ClientArea());
  MemoColumns->setObjectName(QStringLiteral("MemoColumns"));
  MemoColumns->setTabChangesFocus(true);
  lbColumns = new QListWidget(ClientArea());
  lbColumns->setObjectName(QStringLiteral("lbColumns"));
  QPushButton* append = MakeButton(ClientArea(), "btnAppendColumn", QStringLiteral("<"));
  append->setToolTip(QStringLiteral("Append the selected column"));
  top->addWidget(new QLabel(QStringLiteral("Create"), ClientArea()), 0, 0);
  top->addWidget(cmbCreate, 0, 1);
  top->addWidget(new QLabel(QStringLiteral("Name"), ClientArea()), 1, 0);
  top->addWidget(edName, 1, 1);
  top->addWidget(new QLabel(QStringLiteral("List of columns (or column expressions)"), ClientArea()), 2, 0, 1, 2);
  top->addWidget(new QLabel(QStringLiteral("Available Table columns"), ClientArea()), 2, 3);
  top->addWidget(MemoColumns, 3, 0, 1, 2);
  top->addWidget(append, 3, 2, Qt::AlignVCenter);
  top->addWidget(lbColumns, 3, 3);
  top->setRowStretch(3, 1);
  top->setColumnStretch(1, 1);

  auto* options = new QHBoxLayout;
  layout->addLayout(options);
  auto* constraint = grpConstraintOptions = new QGroupBox(QStringLiteral("Constraint options"), ClientArea());
  constraint->setObjectName(QStringLiteral("grpConstraintOptions"));
  auto* c = new QGridLayout(constraint);
  cbDisable = MakeCheckBox(constraint, "cbDisable", QStringLiteral("Disable constraint"));
  lblExceptionsTable = new QLabel(QStringLiteral("Exceptions table"), constraint);
  edExceptionsTable = MakeUpperCaseEdit(constraint, "edExceptionsTable");
  lblDeferrable = new QLabel(QStringLiteral("Deferrable"), constraint);
  // The position of the chosen entry, not its text, goes into the index definition, so the order
  // matters here too.
  cmbDeferrable = MakeList(constraint, "cmbDeferrable",
                           {"Not Deferrable", "Deferreable (Initially Immediate)", "Deferreable (Initially Deferred)"});
  c->addWidget(cbDisable, 0, 0, 1, 2);
  c->addWidget(lblExceptionsTable, 1, 0);
  c->addWidget(edExceptionsTable, 1, 1);
  c->addWidget(lblDeferrable, 2, 0);
  c->addWidget(cmbDeferrable, 2, 1);
  options->addWidget(constraint);
  auto* index = new QGroupBox(QStringLiteral("Index options"), ClientArea());
  auto* i = new QGridLayout(index);
  cbUsingIndex = MakeCheckBox(index, "cbUsingIndex", QStringLiteral("Using index"));
  cbSort = MakeCheckBox(index, "cbSort", QStringLiteral("Sort"));
  cbLocal = MakeCheckBox(index, "cbLocal", QStringLiteral("Local (Partitioned tables only)"));
  cbReverse = MakeCheckBox(index, "cbReverse", QStringLiteral("Reverse ordered"));
  lblTablespace = new QLabel(QStringLiteral("Tablespace"), index);
  cmbTablespace = MakeList(index, "cmbTablespace", {});
  i->addWidget(cbUsingIndex, 0, 0);
  i->addWidget(cbSort, 0, 1);
  i->addWidget(cbLocal, 1, 0);
  i->addWidget(cbReverse, 1, 1);
  i->addWidget(lblTablespace, 2, 0);
  i->addWidget(cmbTablespace, 2, 1);
  options->addWidget(index);

  connect(cmbCreate, &QComboBox::currentIndexChanged, this, [this] { cmbCreateChange(); });
  // Setting the text from code also emits textChanged; m_settingName tells a proposal from typing,
  // so only the person's own edit ends the proposals.
  connect(edName, &QLineEdit::textChanged, this, [this] {
    if (!m_settingName) m_nameEdited = true;
  });
  connect(cbDisable, &QCheckBox::toggled, this, [this] { ApplyOptionRules(); });
  connect(cbUsingIndex, &QCheckBox::toggled, this, [this] { ApplyOptionRules(); });
  connect(cmbTablespace, &QComboBox::currentTextChanged, this, [this](const QString& text) { m_tablespace = text; });
  connect(append, &QPushButton::clicked, this, [this] { AppendColumn(); });
  connect(lbColumns, &QListWidget::itemDoubleClicked, this, [this] { AppendColumn(); });
  FormCreate();
  // At least the size the controls need, so that no caption is cut off.
  resize(sizeHint().expandedTo(QSize(640, 460)));
}

// setText emits its signal before it returns, so the flag has to be raised around the call and
// lowered right after it. Once the person has edited the name, the call does nothing.
void TdlgCreateIndex::ProposeName(const QString& name) {
  if (m_nameEdited) return;
  m_settingName = true;
  edName->setText(name);
  m_settingName = false;
}

// Fits the fields that depend on a check box. The exceptions table belongs to a constraint that
// gets enabled, since Oracle records the violating rows there while enabling it. A tablespace
// applies to every index, but to a key only with "Using index": a primary key with that box
// cleared hides the tablespace, and btnOkClick then passes an empty one.
void TdlgCreateIndex::ApplyOptionRules() {
  const int entry = cmbCreate->currentIndex();
  const bool constraint = entry == ceePrimaryKey || entry == ceeUnique;
  lblExceptionsTable->setVisible(constraint && !cbDisable->isChecked());
  edExceptionsTable->setVisible(constraint && !cbDisable->isChecked());
  const bool tablespace = !constraint || cbUsingIndex->isChecked();
  lblTablespace->setVisible(tablespace);
  cmbTablespace->setVisible(tablespace);
}

// Runs when the person picks another kind, and directly from Execute, which blocks the combo box
// signal while it sets the first entry.
void TdlgCreateIndex::cmbCreateChange() {
  const int entry = cmbCreate->currentIndex();
  const bool constraint = entry == ceePrimaryKey || entry == ceeUnique;
  const framework::TServerVersion& version = framework::MainForm().ServerVersion();
  grpConstraintOptions->setVisible(constraint);
  cbSort->setVisible(!constraint);
  if (!constraint) cbSort->setChecked(true);
  cbDisable->setVisible(constraint);
  // A constraint on a view starts as disabled because Oracle does not enforce view constraints.
  if (constraint) cbDisable->setChecked(m_kind == QLatin1String("VIEW"));
  cbUsingIndex->setVisible(constraint);
  if (constraint) cbUsingIndex->setChecked(true);
  const bool reverse = entry == ceePrimaryKey || entry == ceeIndex;
  // Reverse is offered for a primary key and a plain index only; clearing the box keeps a tick
  // made for one of these from returning after a detour through another kind.
  if (!reverse) cbReverse->setChecked(false);
  cbReverse->setVisible(reverse && framework::IsOracle81OrLater(version));
  lblDeferrable->setVisible(constraint && framework::IsOracle8OrLater(version));
  cmbDeferrable->setVisible(constraint && framework::IsOracle8OrLater(version));
  // btnOkClick reads this position without looking at visibility, so an index needs it back at
  // "Not Deferrable".
  if (!constraint) cmbDeferrable->setCurrentIndex(0);
  // This must follow the check box settings above, because it reads them.
  ApplyOptionRules();
  static const char* const kSuffix[] = {"_PK", "_UQ", "_IDX", "_IDX", "_IDX"};
  // Name and suffix together make at most 30 characters, the identifier limit of older Oracle
  // servers: 27 plus _PK or _UQ, 26 plus _IDX.
  const int keep = constraint ? 27 : 26;
  // With no entry selected the position is -1, which must not index the suffix array.
  if (entry >= 0) ProposeName(m_table.left(keep) + QString::fromLatin1(kSuffix[entry]));
  if (isVisible()) {
    edName->setFocus();
    edName->selectAll();
  }
}

QString TdlgCreateIndex::Execute(const QString& owner, const QString& table, const QString& kind,
                                 const QString& firstColumn, const QString& existingConstraint, bool indexOnly) {
  const framework::TServerVersion& version = framework::MainForm().ServerVersion();
  m_owner = owner;
  m_table = table;
  m_kind = kind;
  // This has to come before cmbCreateChange, or a name typed in an earlier run would block the
  // proposal for this table.
  m_nameEdited = false;
  cmbDeferrable->setCurrentIndex(0);
  cbLocal->setVisible(framework::IsOracle81OrLater(version));
  cbLocal->setChecked(false);
  cbReverse->setChecked(false);
  MemoColumns->setPlainText(firstColumn);
  int entry = ceeIndex;
  if (!indexOnly) {
    const QString keys = framework::SelectValueParams(
        QStringLiteral("SELECT COUNT(*) FROM ALL_CONSTRAINTS WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME "
                       "AND CONSTRAINT_TYPE = 'P'"),
        {owner, table});
    // A table can have one primary key, so a count of 0 starts on "Primary Key" and a count of 1
    // on "Unique".
    entry = keys == QLatin1String("0") ? ceePrimaryKey : ceeUnique;
  }
  edExceptionsTable->clear();
  QStringList tablespaces;
  framework::FillListFromQuery(
      tablespaces, false,
      QStringLiteral("SELECT TABLESPACE_NAME FROM USER_TABLESPACES WHERE STATUS = 'ONLINE'ORDER BY 1"));
  SetListItems(cmbTablespace, tablespaces);
  // The query puts the tablespace that holds most of the user's indexes first, as the likely
  // choice for a new one.
  SelectListItem(cmbTablespace, framework::SelectValue(QStringLiteral(
                                    "SELECT TABLESPACE_NAME, COUNT(*) FROM USER_INDEXES GROUP BY TABLESPACE_NAME "
                                    "ORDER BY 2 DESC")));
  {
    // With the signal blocked, the explicit call below runs the rules exactly once, even when the
    // entry is the same as in the last run and the combo box would emit nothing.
    const QSignalBlocker block(cmbCreate);
    cmbCreate->setCurrentIndex(entry);
  }
  cmbCreateChange();
  // cmbCreateChange leaves this box alone for index kinds; here it gets its starting value
  // whatever the entry.
  cbDisable->setChecked(kind == QLatin1String("VIEW"));
  lbColumns->clear();
  lbColumns->addItems(QueryColumn(QStringLiteral("SELECT COLUMN_NAME\nFROM SYS.ALL_TAB_COLUMNS\nWHERE OWNER = :OWNER\n"
                                                 "AND TABLE_NAME = :TABLE_NAME\nORDER BY COLUMN_ID"),
                                  {owner, table}));
  if (!existingConstraint.isEmpty()) {
    // Names beginning with SYS_ are usually generated by Oracle and say nothing, so the name built
    // from the table stays. Otherwise ORDERS_CUST_FK proposes ORDERS_CUST_FK_IDX, replacing the
    // table's proposal.
    if (!existingConstraint.startsWith(QLatin1String("SYS_")))
      ProposeName(existingConstraint.left(26) + QStringLiteral("_IDX"));
    MemoColumns->setPlainText(ConstraintColumns(owner, table, existingConstraint).join(QStringLiteral("\n, ")));
  }
  cmbDeferrable->setCurrentIndex(0);
  // Cancel leaves by exception, so a name is returned only after the dialog was accepted.
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  return edName->text().trimmed();
}

void TdlgCreateIndex::AppendColumn() {
  const QListWidgetItem* item = lbColumns->currentItem();
  if (!item) return;
  const QString column = framework::QuoteIdentifier(item->text());
  // Trailing blanks and line breaks are cut so that the comma directly follows the last entry; a
  // list of blanks alone counts as empty and gets no comma.
  QString text = MemoColumns->toPlainText();
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  MemoColumns->setPlainText(text.isEmpty() ? column : text + QStringLiteral(", \n") + column);
}

void TdlgCreateIndex::btnOkClick() {
  if (MemoColumns->toPlainText().trimmed().isEmpty()) {
    MemoColumns->setFocus();
    throw platform::EErrorMessage(QStringLiteral("Please enter column(s)."));
  }
  TIndexDef index;
  index.Owner = m_owner;
  index.Table = m_table;
  index.Kind = m_kind;
  index.Create = static_cast<TIndexKind>(cmbCreate->currentIndex());
  index.Name = edName->text();
  index.Columns = MemoColumns->toPlainText();
  index.Deferrable = cmbDeferrable->currentIndex();
  // isHidden tests the control's own state, which the option rules set, and so does not depend on
  // whether the dialog is on screen.
  index.Disable = !cbDisable->isHidden() && cbDisable->isChecked();
  index.ExceptionsTable = edExceptionsTable->isHidden() ? QString() : edExceptionsTable->text();
  index.UsingIndex = !cbUsingIndex->isHidden() && cbUsingIndex->isChecked();
  // Sort works the other way round: hidden counts as set, so only a visible, cleared box turns it
  // off.
  index.Sort = cbSort->isHidden() || cbSort->isChecked();
  index.Local = !cbLocal->isHidden() && cbLocal->isChecked();
  index.Reverse = !cbReverse->isHidden() && cbReverse->isChecked();
  index.Tablespace = cmbTablespace->isHidden() ? QString() : cmbTablespace->currentText();
  // When the server refuses the statement, the exception skips the base class call and the dialog
  // is not accepted.
  framework::ExecSql(BuildCreateIndexSql(MainDdlContext(), index));
  TdlgAnyModal::btnOkClick();
}

}  // namespace erdiagram
