/*
 * Offers the data types a server version knows, runs comment statements after a DDL change, and
 * drives the dialog that creates a table. Execute fills the lists, seeds the first column and
 * shows the dialog; FormShow then selects defaults from those lists, so they must be filled
 * before. ApplyPartitionRules keeps the partition choices and panels consistent. On OK the
 * controls become a definition, the definition becomes SQL, and the table is created before its
 * comments are stored. The new name travels back to Execute in m_tableName.
 */
#include "erdiagram/ddl/CreateTable.h"

#include "erdiagram/ddl/DdlQueries.h"
#include "erdiagram/ddl/DdlWidgets.h"
#include "framework/core/Application.h"
#include "framework/core/GenUtils.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace erdiagram {

// The list grows with the version, each test adding to the ones before: an Oracle 9 server gets
// the basic types, the Oracle 8 types and the timestamps, but not BINARY_FLOAT. User types are
// left out before Oracle 8, even when the caller passes some.
QStringList DataTypeNames(const framework::TServerVersion& version, const QStringList& userTypes) {
  QStringList names = {"CHAR",   "CHARACTER", "DATE",         "LONG",  "LONG RAW", "MLSLABEL",
                       "NUMBER", "RAW",       "RAW MLSLABEL", "ROWID", "VARCHAR2", "VARCHAR"};
  if (framework::IsOracle8OrLater(version)) {
    names << "NVARCHAR2"
          << "NCHAR"
          << "CLOB"
          << "NCLOB"
          << "BLOB"
          << "BFILE";
    names << userTypes;
  }
  if (framework::IsOracle9OrLater(version))
    names << "TIMESTAMP"
          << "TIMESTAMP WITH TIME ZONE"
          << "TIMESTAMP WITH LOCAL TIME ZONE"
          << "XMLTYPE";
  if (framework::IsOracle10OrLater(version))
    names << "BINARY_FLOAT"
          << "BINARY_DOUBLE";
  return names;
}

TDataTypeList FillDataTypeList() {
  const framework::TServerVersion& version = framework::MainForm().ServerVersion();
  TDataTypeList list;
  QStringList userTypes;
  if (framework::IsOracle8OrLater(version)) {
    try {
      // The outer join keeps types that are not collections; they come back with an empty
      // COLL_TYPE.
      for (const QStringList& row : QueryRows(QStringLiteral("SELECT  t.TYPE_NAME, c.COLL_TYPE\n"
                                                             "FROM USER_TYPES t, USER_COLL_TYPES c\n"
                                                             "WHERE t.TYPE_NAME = c.TYPE_NAME (+)\n"
                                                             "ORDER BY 1"))) {
        userTypes.append(row.value(0));
        // A nested table type goes into both lists, while an object type or a varray goes into the
        // names only.
        if (row.value(1) == QLatin1String("TABLE")) list.NestedTableTypes.append(row.value(0));
      }
    } catch (const std::exception&) {
      // The user's own types are a convenience: the built-in types stay offered without them.
    }
  }
  list.Names = DataTypeNames(version, userTypes);
  return list;
}

TDdlContext MainDdlContext() { return {framework::MainForm().ServerVersion()}; }

// Runs comments for an object that already exists, so a refusal must not look like a failed
// creation: it becomes a warning that starts with `done`, as in "The table HR.JOBS was created,
// but a comment could not be stored". The caller then carries on normally.
void RunFollowingComments(const QStringList& statements, const QString& done) {
  for (const QString& statement : statements) {
    try {
      framework::ExecSql(statement);
    } catch (const platform::EAbort&) {
      // The silent abort passes through to the caller instead of turning into a warning.
      throw;
    } catch (const platform::Exception& refused) {
      framework::MainForm().MessageDialog(done + QStringLiteral(", but a comment could not be stored:\n\n") +
                                              statement + QStringLiteral("\n") + refused.message(),
                                          framework::TMsgDlgType::mtWarning, framework::mbOK);
      // The first refusal ends the run, so the person sees one message rather than one for each
      // remaining comment.
      return;
    }
  }
}

TdlgCreateTable::TdlgCreateTable(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgCreateTable"));
  setWindowTitle(QStringLiteral("Create table"));
  setSizeGripEnabled(true);
  setMinimumSize(592, 333);
  setMaximumSize(1024, 768);
  resize(860, 560);
  auto* layout = new QVBoxLayout(ClientArea());
  CreateHeader(ClientArea());
  pcPages = new QTabWidget(ClientArea());
  pcPages->setObjectName(QStringLiteral("pcPages"));
  pcPages->addTab(CreateColumnsPage(), QStringLiteral("Columns"));
  pcPages->addTab(CreateStoragePage(), QStringLiteral("Storage/Partitions"));
  // CreateHeader returns nothing, so its panel is found by object name; the name here must match
  // the one set there, and the header must have been created by now.
  layout->addWidget(ClientArea()->findChild<QWidget*>(QStringLiteral("plHeader")));
  layout->addWidget(pcPages, 1);
  auto* bottom = new QHBoxLayout;
  lblLengthUnit1 = new QLabel(QStringLiteral("Default data length unit is"), ClientArea());
  edNlsLengthSemantics = new QLineEdit(ClientArea());
  edNlsLengthSemantics->setObjectName(QStringLiteral("edNlsLengthSemantics"));
  edNlsLengthSemantics->setReadOnly(true);
  edNlsLengthSemantics->setMaximumWidth(80);
  lblLengthUnit2 = new QLabel(QStringLiteral("according to nls_length_semantics session parameter."), ClientArea());
  bottom->addWidget(lblLengthUnit1);
  bottom->addWidget(edNlsLengthSemantics);
  bottom->addWidget(lblLengthUnit2);
  bottom->addStretch(1);
  layout->addLayout(bottom);
  // editingFinished comes on Enter or when the field loses focus, so the key name is derived from
  // the complete table name and not from its first letter.
  connect(edTableName, &QLineEdit::editingFinished, this, [this] { edTableNameExit(); });
  FormCreate();
}

void TdlgCreateTable::CreateHeader(QWidget* parent) {
  auto* header = new QWidget(parent);
  header->setObjectName(QStringLiteral("plHeader"));
  auto* grid = new QGridLayout(header);
  grid->setContentsMargins(0, 0, 0, 0);
  edTableName = MakeUpperCaseEdit(header, "edTableName");
  edConstraintName = MakeUpperCaseEdit(header, "edConstraintName");
  // Entry 0 is the normal table, which FormShow selects again each time.
  cmbGlobalTemporary = MakeList(header, "cmbGlobalTemporary",
                                {QStringLiteral("No (normal table)"), QStringLiteral("Yes, preserve rows on commit"),
                                 QStringLiteral("Yes, delete rows on commit")});
  MemoTableComment = new QPlainTextEdit(header);
  MemoTableComment->setObjectName(QStringLiteral("MemoTableComment"));
  MemoTableComment->setTabChangesFocus(true);
  MemoTableComment->setMaximumHeight(60);
  grid->addWidget(new QLabel(QStringLiteral("Table name"), header), 0, 0);
  grid->addWidget(edTableName, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Index name for primary key"), header), 0, 2);
  grid->addWidget(edConstraintName, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Temporary table"), header), 1, 0);
  grid->addWidget(cmbGlobalTemporary, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Comment"), header), 2, 0, Qt::AlignTop);
  grid->addWidget(MemoTableComment, 2, 1, 1, 3);
}

// One query serves both combo boxes. It has to run before SelectDefaultTablespaces, which picks
// its entries from these lists.
void TdlgCreateTable::FillTablespaceLists() {
  framework::FillListFromQuery(
      m_tablespaces, false,
      QStringLiteral("SELECT TABLESPACE_NAME FROM USER_TABLESPACES WHERE STATUS = 'ONLINE' ORDER BY 1"));
  SetListItems(cmbTablespace, m_tablespaces);
  SetListItems(cmbIndexTablespace, m_tablespaces);
}

void TdlgCreateTable::SelectDefaultTablespaces() {
  QString tableSpace;
  try {
    // Reading DBA_USERS takes privileges that many users lack, so an exception here is an expected
    // case.
    tableSpace = framework::SelectValue(
        QStringLiteral("SELECT DEFAULT_TABLESPACE FROM SYS.DBA_USERS WHERE USERNAME = :USERNAME"), m_schema);
  } catch (const std::exception&) {
    // Without access to the users' view, the tablespace most of the user's tables live in.
    tableSpace = framework::SelectValue(QStringLiteral(
        "SELECT TABLESPACE_NAME, count(*) FROM SYS.USER_TABLES GROUP BY TABLESPACE_NAME ORDER BY 2 DESC"));
  }
  SelectListItem(cmbTablespace, tableSpace);
  QString indexSpace = framework::SelectValue(
      QStringLiteral("SELECT TABLESPACE_NAME, COUNT(*) FROM USER_INDEXES GROUP BY TABLESPACE_NAME ORDER BY 2 DESC"));
  // A user without indexes gives no result; the index list then starts on the table's tablespace,
  // so a default of USERS is used for both.
  if (indexSpace.isEmpty()) indexSpace = tableSpace;
  SelectListItem(cmbIndexTablespace, indexSpace);
}

void TdlgCreateTable::FormShow() {
  TdlgAnyModal::FormShow();
  cmbGlobalTemporary->setCurrentIndex(0);
  edTableName->clear();
  edConstraintName->clear();
  edTableName->setFocus();
  // Needs the schema and the tablespace lists that Execute sets before it shows the dialog.
  SelectDefaultTablespaces();
  // Read again on each showing, so that types created in the meantime are offered.
  m_dataTypes = FillDataTypeList();
  ApplyPartitionRules();
  const framework::TServerVersion& version = framework::MainForm().ServerVersion();
  cbIOT->setChecked(false);
  // Index-organized tables came with Oracle 8i, so older servers do not get the option.
  cbIOT->setVisible(framework::IsOracle81OrLater(version));
  const QString semantics = framework::GetNlsLengthSemantics();
  edNlsLengthSemantics->setText(semantics);
  // The two labels and the field form one sentence and are shown or hidden together. The casts
  // give the list a single element type, which the loop needs.
  for (QWidget* w : {static_cast<QWidget*>(lblLengthUnit1), static_cast<QWidget*>(edNlsLengthSemantics),
                     static_cast<QWidget*>(lblLengthUnit2)})
    w->setVisible(!semantics.isEmpty());
}

void TdlgCreateTable::edTableNameExit() {
  const QString key = edConstraintName->text().trimmed();
  // Leaving an empty table name produces a bare _PK, so that counts as not filled in: a later
  // ORDERS still gives ORDERS_PK. Any other text is kept, even if the table is renamed. 27
  // characters plus _PK stay within 30.
  if (key.isEmpty() || key == QLatin1String("_PK"))
    edConstraintName->setText(edTableName->text().trimmed().left(27) + QStringLiteral("_PK"));
}

void TdlgCreateTable::ApplyPartitionRules() {
  // The rules change both combo boxes themselves; blocking their signals keeps those changes from
  // setting off handlers halfway through.
  const QSignalBlocker blockType(cmbPartitionType), blockSub(cmbSubPartitionType);
  QString type = cmbPartitionType->currentText();
  // HASH subpartitions go with RANGE partitions here, so the main type gives way: LIST with HASH
  // becomes RANGE with HASH. This test must come before the next one, which would otherwise turn
  // HASH with HASH into HASH with NONE. The local copy is updated too because the tests below read
  // it.
  if (cmbSubPartitionType->currentText() == QLatin1String("HASH") && type != QLatin1String("RANGE")) {
    SelectListItem(cmbPartitionType, QStringLiteral("RANGE"));
    type = QStringLiteral("RANGE");
  }
  if (type == QLatin1String("NONE") || type == QLatin1String("HASH"))
    SelectListItem(cmbSubPartitionType, QStringLiteral("NONE"));
  plPartitions->setVisible(type != QLatin1String("NONE"));
  plSubPartitions->setVisible(type == QLatin1String("RANGE") &&
                              cmbSubPartitionType->currentText() != QLatin1String("NONE"));
  // Hash, system and reference partitions have no bounds of their own, so the high value column is
  // hidden for them.
  grdPartitions->setColumnHidden(pfHighValue, type == QLatin1String("HASH") || type == QLatin1String("SYSTEM") ||
                                                  type == QLatin1String("REFERENCE"));
  // Reference partitioning takes its key from a foreign key, and system partitioning has no key;
  // the caption follows.
  lblKeyColumns->setText(type == QLatin1String("SYSTEM")      ? QStringLiteral("N/A")
                         : type == QLatin1String("REFERENCE") ? QStringLiteral("Foreign Key Name")
                                                              : QStringLiteral("Key Columns"));
}

QString TdlgCreateTable::Execute(const QString& schema) {
  m_schema = schema;
  // Stays empty until btnOkClick has created the table.
  m_tableName.clear();
  edTableName->clear();
  MemoTableComment->clear();
  pcPages->setCurrentIndex(0);
  FillTablespaceLists();
  // The destructor empties the grids on every way out, including the exception that Cancel raises,
  // so no rows stay behind in the dialog.
  struct TCloseTables {
    TdlgCreateTable& d;
    ~TCloseTables() {
      d.grdColumns->setRowCount(0);
      d.grdPartitions->setRowCount(0);
      d.grdSubPartitions->setRowCount(0);
    }
  } close{*this};
  grdColumns->setRowCount(0);
  grdPartitions->setRowCount(0);
  grdSubPartitions->setRowCount(0);
  TColumnRow first;
  first.PKey = first.NotNull = true;
  first.ColumnName = QStringLiteral("ID");
  first.DataType = QStringLiteral("NUMBER");
  first.Comments = QStringLiteral("Primary key");
  InsertColumnRow(0, first);
  QStringList types = {"NONE", "RANGE", "HASH", "LIST"};
  // The subpartition list is filled before REFERENCE and SYSTEM are appended, so these two are
  // offered as main types only.
  SetListItems(cmbSubPartitionType, types);
  if (framework::IsOracle11OrLater(framework::MainForm().ServerVersion()))
    types << "REFERENCE"
          << "SYSTEM";
  SetListItems(cmbPartitionType, types);
  cmbPartitionType->setCurrentIndex(0);
  cmbSubPartitionType->setCurrentIndex(0);
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  return m_tableName;
}

void TdlgCreateTable::btnOkClick() {
  if (edTableName->text().trimmed().isEmpty()) {
    edTableName->setFocus();
    throw platform::EErrorMessage(QStringLiteral("Table name must be specified."));
  }
  // Pending cell edits are posted.
  for (QTableWidget* grid : {grdColumns, grdPartitions, grdSubPartitions}) {
    // Moving the focus from an open cell editor to its grid makes the editor commit its text.
    // Without this, Definition could miss the last value typed.
    if (QWidget* editor = grid->focusWidget(); editor && grid->isAncestorOf(editor)) grid->setFocus();
  }
  const TCreateTableDef definition = Definition();
  const TCreateTableSql sql = BuildCreateTableSql(MainDdlContext(), definition);
  // Asked before anything runs: a refusal leaves by exception with the database unchanged.
  if (!sql.HasPrimaryKey)
    framework::ConfirmOrAbort(QStringLiteral("Do you really want to create the table without a primary key?"));
  framework::ExecuteStatementLines(sql.Lines);
  // Set only after the statements have succeeded, and before the comments, since the table exists
  // from here on whatever becomes of them.
  m_tableName = definition.TableName.trimmed();
  RunFollowingComments(sql.Comments, QStringLiteral("The table ") + definition.Schema + QLatin1Char('.') + m_tableName +
                                         QStringLiteral(" was created"));
  TdlgAnyModal::btnOkClick();
}

}  // namespace erdiagram
