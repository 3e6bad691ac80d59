// The chart's editing commands on HR as a person uses them: tables, columns, keys, indexes and
// foreign keys made in the database through the dialogs, foreign keys changed and dropped; after
// each command the diagram holds what the dictionary holds, and a refused change leaves both as
// they were.
#include "components/FlowChart.h"
#include "erdiagram/ddl/AddColumn.h"
#include "erdiagram/ddl/CreateFK.h"
#include "erdiagram/ddl/CreateIndex.h"
#include "erdiagram/ddl/CreateTable.h"
#include "erdiagram/canvas/DSClasses.h"
#include "erdiagram/ddl/DdlWidgets.h"
#include "erdiagram/canvas/ErChart.h"
#include "erdiagram/relmap/Main.h"
#include "framework/main/UtilsOracle.h"
#include "platform/Exceptions.h"
#include "tests/erdiagram/ErServerFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace erdiagram;

namespace {

// Answers the confirmation box when it asks `question`.
testsupport::DialogScript::Answer Confirm(const QString& question, int answer) {
  // The lambda takes copies of `question` and `answer`, because it runs later, when the script
  // meets the box, and by then the arguments of this call may be gone. The cast is unchecked, so
  // the expected dialog must really be a QMessageBox. EXPECT_EQ is used since an ASSERT macro
  // cannot return from a function that yields an int.
  return [question, answer](QDialog& dialog) {
    EXPECT_EQ(static_cast<QMessageBox&>(dialog).informativeText(), question);
    return answer;
  };
}

// Runs a dialog's OK as the person's click does: an error is what the error dialog would show.
template <class D>
QString PressOk(D& dialog) {
  // An empty string means that OK went through; otherwise the result is the message of the
  // platform::Exception it threw. Exceptions of other types pass through to the caller.
  try {
    dialog.btnOkClick();
  } catch (const platform::Exception& e) {
    return e.message();
  }
  return {};
}

// Fixture for commands run on the diagram of HR. A test selects a block or a line, runs a menu
// command through RunDialog, then compares the model, the chart and the dictionary. The helpers
// look tables and relations up by name at each call, so a test can fetch an object again after a
// command has replaced it.
class EditCommandsTest : public ErServerTest {
protected:
  // The scan follows the base set-up and is repeated for each test, so that Table finds HR's
  // tables before the first command runs.
  void SetUp() override {
    ErServerTest::SetUp();
    ScanHr();
  }
  // The result is null when the diagram has no such table, so tests check it before use. The owner
  // is fixed to HR; a table of another schema with the same name is not found here.
  TErTable* Table(const QString& name) const { return form->Diagram().FindTable(QStringLiteral("HR"), name); }
  // The value comes back as text whatever its SQL type, which is why counts are compared with "0"
  // and not with a number.
  QString Value(const QString& sql) const { return framework::SelectValue(sql); }
  // The commands take their target from the chart's selection, so a table is chosen by its block,
  // as a click would do it. Clearing first leaves this block as the whole selection.
  void Select(TErTable* table) {
    form->dxFlowChart->ClearSelection();
    form->dxFlowChart->Select(form->Chart().Block(table));
  }
  // Selecting the line is what sets the form's SelectedRelation, which the commands that drop and
  // modify a key work on. The relation must already have a line in the chart.
  void SelectRelation(TErRelation* relation) {
    form->dxFlowChart->ClearSelection();
    form->dxFlowChart->Select(form->Chart().LineOf(relation));
  }
  // Searches the keys in which `child` is the referencing table. The child must be in the diagram,
  // as it is dereferenced unchecked; an unknown key name gives nullptr, which the tests use to
  // show that a key has gone.
  TErRelation* Relation(const QString& child, const QString& name) const {
    for (TErRelation* r : Table(child)->ParentRelations) {
      if (r->FkName == name) return r;
    }
    return nullptr;
  }
  // A table of HR made by SQL and brought into the diagram as the commands bring tables in.
  TErTable* SqlTable(const QString& name, const QString& definition) {
    // Name and definition go into the statement unquoted, so Oracle stores the name in upper case.
    // Pass it in upper case, or the lookup after the scan will not match it.
    framework::ExecSql(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") + definition + QLatin1Char(')'));
    ScanHr();
    return Table(name);
  }
  // Runs `command`, whose dialog (titled `title`) is shown, set up by `fill` and confirmed; an
  // error of OK cancels the dialog and is returned. `inside` names a confirmation asked while OK
  // runs, answered with Cancel.
  template <class D>
  QString RunDialog(const QString& title, void (TfrmMain::*command)(), const std::function<void(D&)>& fill,
                    const QString& inside = {}) {
    // The command opens its dialog itself; the script then calls the lambda below in place of a
    // person. `error` is written in there and read after the command has returned, so it has to
    // live outside the lambda.
    QString error;
    testsupport::DialogScript dialogs;
    dialogs.Expect(title, [&](QDialog& dialog) {
      // The cast is unchecked: D must be the class of the dialog that `command` opens under
      // `title`.
      auto& d = static_cast<D&>(dialog);
      d.show();
      fill(d);
      error = PressOk(d);
      d.hide();
      // The return value stands for the way the dialog was closed. Rejected after an error makes
      // the command end as if the person had pressed Cancel once the error was shown.
      return int(error.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
    });
    // This box comes up while the first dialog's answer is still running inside PressOk, so it is
    // queued second. Cancel makes OK fail, and the message of that failure becomes the result.
    if (!inside.isEmpty()) dialogs.Expect(QStringLiteral("Confirmation"), Confirm(inside, QMessageBox::Cancel));
    // A cancelled dialog ends the command with EAbort, which is expected here after a refused OK.
    // Other exceptions are let through and fail the test.
    try {
      (form.get()->*command)();
    } catch (const platform::EAbort&) {
    }
    // Without this check a command that opened no dialog at all would return an empty error and
    // look like a success.
    EXPECT_EQ(dialogs.Pending(), 0);
    return error;
  }
  // Setting the text in code moves no focus, so the handler for leaving the name field is called
  // by hand. It runs after `fill`, when the table name is final, and before OK.
  QString CreateTable(const std::function<void(TdlgCreateTable&)>& fill, const QString& inside = {}) {
    return RunDialog<TdlgCreateTable>(
        QStringLiteral("Create table"), &TfrmMain::mnuCreateTableClick,
        [&](TdlgCreateTable& d) {
          fill(d);
          d.edTableNameExit();
        },
        inside);
  }
  // Adds a foreign key of the selected table to `refTable`'s first key over `columns`.
  QString AddForeignKey(const QString& refTable, const QStringList& columns) {
    // Calls the handlers in the order of a person's actions: open the list, pick the table, react
    // to the change, then move the columns over one at a time. The order of `columns` is the order
    // in which they join the key. The constraint name is left to the dialog, which gives
    // DDL_STAFF_DEPARTMENTS_FK for DDL_STAFF and DEPARTMENTS.
    return RunDialog<TdlgCreateFk>(
        QStringLiteral("Create foreign key"), &TfrmMain::mnuAddForeignKeyClick, [&](TdlgCreateFk& d) {
          d.cmbRefTableDropDown();
          SelectListItem(d.cmbRefTable, refTable);
          d.cmbRefTableChange();
          for (const QString& column : columns) {
            // value(0) yields a null item for a column that is not in the list, where indexing an
            // empty list would be out of range.
            d.lbColumns->setCurrentItem(d.lbColumns->findItems(column, Qt::MatchExactly).value(0));
            d.MoveToKey();
          }
        });
  }
  // Changes the selected relation: `change` sets the dialog up and may run SQL first.
  QString ModifyForeignKey(const std::function<void(TdlgCreateFk&)>& change) {
    // SelectRelation has to come first. `change` runs with the dialog open and just before OK, so
    // SQL in it alters the database after the dialog has been filled, as another session might.
    return RunDialog<TdlgCreateFk>(QStringLiteral("Create foreign key"), &TfrmMain::mnuModifyForeignKeyClick, change);
  }
  QString DeleteRule(const QString& constraint) const {
    // The name is bound and compared exactly, so it must be written as the dictionary stores it.
    return framework::SelectValueParams(
        QStringLiteral("SELECT DELETE_RULE FROM ALL_CONSTRAINTS WHERE OWNER = 'HR' AND CONSTRAINT_NAME = :N"),
        {constraint});
  }
};

TEST_F(EditCommandsTest, CreatedTableShowsAtTheCornerWithItsColumnsKeyAndComments) {
  // Only the name, the comment and the stamp columns are set here. The column ID and the key
  // DDL_ORDERS_PK that are checked below come from the dialog's own proposals.
  const QString error = CreateTable([](TdlgCreateTable& d) {
    d.edTableName->setText(QStringLiteral("DDL_ORDERS"));
    // The apostrophe is deliberate: put unchanged into a quoted SQL literal, it would end the
    // literal early and break the COMMENT statement.
    d.MemoTableComment->setPlainText(QStringLiteral("Bob's orders"));
    d.AddStamps();
  });
  ASSERT_EQ(error, QString());
  TErTable* table = Table(QStringLiteral("DDL_ORDERS"));
  ASSERT_TRUE(table);
  QStringList columns;
  for (int i = 0; i < table->ColumnCount(); ++i) columns.append(table->Column(i).Name);
  EXPECT_EQ(columns, QStringList({"ID", "INSERTED_AT", "INSERTED_BY", "CHANGED_AT", "CHANGED_BY"}));
  EXPECT_EQ(table->PkCount, 1);
  // The index lookups rest on the column order just compared: 1 is INSERTED_AT, which is
  // mandatory, and 3 is CHANGED_AT, which stays empty until a row is changed.
  EXPECT_FALSE(table->Column(1).Nullable);
  EXPECT_TRUE(table->Column(3).Nullable);
  EXPECT_EQ(QPoint(table->Shape.Left, table->Shape.Top), QPoint(0, 0));
  for (const QString& caption : {kEntireDiagram, kRemainingTables}) {
    ASSERT_TRUE(table->FindSubsetDef(caption));
    EXPECT_TRUE(table->FindSubsetDef(caption)->Visible) << caption.toStdString();
  }
  ASSERT_TRUE(form->Chart().Block(table));
  EXPECT_TRUE(form->Chart().Block(table)->isVisible());
  EXPECT_EQ(Value("SELECT COMMENTS FROM ALL_TAB_COMMENTS WHERE OWNER = 'HR' AND TABLE_NAME = 'DDL_ORDERS'"),
            QStringLiteral("Bob's orders"));
  EXPECT_EQ(Value("SELECT COMMENTS FROM ALL_COL_COMMENTS WHERE OWNER = 'HR' AND TABLE_NAME = 'DDL_ORDERS' "
                  "AND COLUMN_NAME = 'CHANGED_BY'"),
            QStringLiteral("Name of the user that performed the last change."));
  EXPECT_EQ(
      Value("SELECT CONSTRAINT_TYPE FROM ALL_CONSTRAINTS WHERE OWNER = 'HR' AND CONSTRAINT_NAME = 'DDL_ORDERS_PK'"),
      QStringLiteral("P"));
}

TEST_F(EditCommandsTest, RefusedTableKeepsTheDialogOpenAndTheDiagramAsItWas) {
  // Counted before both attempts, so the comparison at the end covers the name already taken as
  // well as the declined confirmation.
  const int tables = form->Diagram().Count();
  const QString taken = CreateTable([](TdlgCreateTable& d) { d.edTableName->setText(QStringLiteral("DEPARTMENTS")); });
  EXPECT_TRUE(taken.startsWith(QStringLiteral("ORA-00955"))) << taken.toStdString();
  // A table without key is created only when the person confirms it.
  const QString declined = CreateTable(
      [](TdlgCreateTable& d) {
        d.edTableName->setText(QStringLiteral("DDL_NO_KEY"));
        // Row 0 is the proposed ID column. Taking its key mark away leaves the table without a
        // primary key, which makes OK ask the question expected below.
        d.grdColumns->item(0, TdlgCreateTable::cfPKey)->setCheckState(Qt::Unchecked);
      },
      QStringLiteral("Do you really want to create the table without a primary key?"));
  EXPECT_EQ(declined, QStringLiteral("Operation aborted"));
  EXPECT_EQ(form->Diagram().Count(), tables);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER = 'HR' AND TABLE_NAME = 'DDL_NO_KEY'"), "0");
}

TEST_F(EditCommandsTest, AddedColumnCarriesItsTypeNullabilityAndCheck) {
  ASSERT_EQ(CreateTable([](TdlgCreateTable& d) { d.edTableName->setText(QStringLiteral("DDL_ITEMS")); }), QString());
  TErTable* table = Table(QStringLiteral("DDL_ITEMS"));
  ASSERT_TRUE(table);
  Select(table);
  const QString error =
      RunDialog<TdlgAddColumn>(QStringLiteral("Add Column"), &TfrmMain::mnuAddColumnClick, [](TdlgAddColumn& d) {
        // Upper-casing is switched off before the name is typed, so "Qty" keeps its case. The
        // blanks around it must be trimmed: the lookups below find the column as "Qty". A name in
        // mixed case also needs double quotes in each SQL statement, as in the check condition.
        d.cbUpperCase->setChecked(false);
        d.edColumnName->setText(QStringLiteral(" Qty "));
        d.cmbDataType->setCurrentText(QStringLiteral("NUMBER"));
        d.cmbLength->setEditText(QStringLiteral("5"));
        d.cbNullable->setChecked(false);
        d.MemoDataDefault->setPlainText(QStringLiteral("1"));
        d.edCheckConstraint->setText(QStringLiteral("\"Qty\" > 0"));
        // The name is suggested last, when the column name is known. It is built from table and
        // column with the case kept: DDL_ITEMS_Qty_CHK.
        d.btnSuggestNameClick();
      });
  EXPECT_EQ(error, QString());
  const TERColumn* column = table->FindColumn(QStringLiteral("Qty"));
  ASSERT_TRUE(column);
  EXPECT_EQ(column->Name, QStringLiteral("Qty"));
  EXPECT_FALSE(column->Nullable);
  EXPECT_EQ(column->ImageIndex, 1);
  EXPECT_EQ(
      Value("SELECT CONSTRAINT_TYPE FROM ALL_CONSTRAINTS WHERE OWNER = 'HR' AND CONSTRAINT_NAME = 'DDL_ITEMS_Qty_CHK'"),
      QStringLiteral("C"));
  try {
    // The row gives both ID and "Qty", so neither the key nor the mandatory column can be the
    // reason for a refusal. Only -1 against "Qty" > 0 is left, which Oracle reports as ORA-02290.
    framework::ExecSqlQuiet(QStringLiteral("INSERT INTO DDL_ITEMS (ID, \"Qty\") VALUES (1, -1)"));
    ADD_FAILURE() << "the check constraint let a negative quantity in";
  } catch (const platform::Exception& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-02290"))) << e.message().toStdString();
  }
}

TEST_F(EditCommandsTest, DroppedForeignKeyLeavesModelChartAndMarks) {
  TErRelation* relation = Relation(QStringLiteral("DEPARTMENTS"), QStringLiteral("DEPT_LOC_FK"));
  ASSERT_TRUE(relation);
  ASSERT_TRUE(Table(QStringLiteral("DEPARTMENTS"))->FindColumn(QStringLiteral("LOCATION_ID"))->IsFk);
  // Taken before the drop, so that the later comparison shows exactly one line gone and the lines
  // of the other keys untouched.
  const int lines = int(form->dxFlowChart->Connections().size());
  SelectRelation(relation);
  ASSERT_EQ(form->SelectedRelation, relation);
  testsupport::DialogScript dialogs;
  // The confirmation is the one dialog of this command, so the test scripts it directly instead of
  // going through RunDialog. The question carries the key's name, which shows that the selected
  // relation is the one about to go.
  dialogs.Expect(QStringLiteral("Confirmation"),
                 Confirm(QStringLiteral("Drop Foreign Key DEPT_LOC_FK?"), QMessageBox::Ok));
  form->mnuDropForeignKeyClick();
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_FALSE(Relation(QStringLiteral("DEPARTMENTS"), QStringLiteral("DEPT_LOC_FK")));
  // DEPT_LOC_FK was the only key pointing at LOCATIONS in this diagram, so the parent's list has
  // to be empty. A relation is held by both its tables and must leave both.
  EXPECT_TRUE(Table(QStringLiteral("LOCATIONS"))->ChildRelations.isEmpty());
  EXPECT_FALSE(Table(QStringLiteral("DEPARTMENTS"))->FindColumn(QStringLiteral("LOCATION_ID"))->IsFk);
  // The manager's key still marks its column.
  EXPECT_TRUE(Table(QStringLiteral("DEPARTMENTS"))->FindColumn(QStringLiteral("MANAGER_ID"))->IsFk);
  EXPECT_EQ(int(form->dxFlowChart->Connections().size()), lines - 1);
  EXPECT_EQ(form->SelectedRelation, nullptr);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ALL_CONSTRAINTS WHERE OWNER = 'HR' AND CONSTRAINT_NAME = 'DEPT_LOC_FK'"), "0");
  // The first drop cleared the selection, so the same command now has no target. It must stop with
  // its message before it asks anything, as the script has no answer left.
  try {
    form->mnuDropForeignKeyClick();
    ADD_FAILURE() << "a drop ran without a selected relation";
  } catch (const platform::EErrorMessage& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Please select relation to be dropped."));
  }
}

TEST_F(EditCommandsTest, DropRefusedByTheServerKeepsTheRelation) {
  // The key is dropped by SQL and no scan follows, so the diagram still holds a relation that the
  // database has lost. The command's own drop then fails with ORA-02443, the error for a
  // constraint that does not exist.
  framework::ExecSql(QStringLiteral("ALTER TABLE JOB_HISTORY DROP CONSTRAINT JHIST_DEPT_FK"));
  TErRelation* relation = Relation(QStringLiteral("JOB_HISTORY"), QStringLiteral("JHIST_DEPT_FK"));
  ASSERT_TRUE(relation);
  SelectRelation(relation);
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Confirmation"),
                 Confirm(QStringLiteral("Drop Foreign Key JHIST_DEPT_FK?"), QMessageBox::Ok));
  try {
    form->mnuDropForeignKeyClick();
    ADD_FAILURE() << "dropping a missing constraint succeeded";
  } catch (const platform::Exception& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-02443"))) << e.message().toStdString();
  }
  // Pointers are compared, not names: the relation must be the same object as before, still
  // selected, and not one built anew.
  EXPECT_EQ(Relation(QStringLiteral("JOB_HISTORY"), QStringLiteral("JHIST_DEPT_FK")), relation);
  EXPECT_EQ(form->SelectedRelation, relation);
}

TEST_F(EditCommandsTest, ForeignKeyToDepartmentsIsDrawnChangedAndKeptTrueWhenRefused) {
  TErTable* table = SqlTable("DDL_STAFF", "ID NUMBER PRIMARY KEY, DEPARTMENT_ID NUMBER(4)");
  ASSERT_TRUE(table);
  Select(table);
  ASSERT_EQ(AddForeignKey(QStringLiteral("DEPARTMENTS"), {QStringLiteral("DEPARTMENT_ID")}), QString());
  TErRelation* relation = Relation(QStringLiteral("DDL_STAFF"), QStringLiteral("DDL_STAFF_DEPARTMENTS_FK"));
  ASSERT_TRUE(relation);
  EXPECT_EQ(relation->Parent, Table(QStringLiteral("DEPARTMENTS")));
  EXPECT_EQ(relation->FkColumns, QStringList{QStringLiteral("DEPARTMENT_ID")});
  EXPECT_TRUE(form->Chart().LineOf(relation));
  EXPECT_TRUE(table->FindColumn(QStringLiteral("DEPARTMENT_ID"))->IsFk);
  // NO ACTION is what the dictionary shows for a key created without an ON DELETE clause.
  EXPECT_EQ(DeleteRule(QStringLiteral("DDL_STAFF_DEPARTMENTS_FK")), QStringLiteral("NO ACTION"));

  // Changed to cascade: the diagram shows the key as the dictionary now has it.
  SelectRelation(relation);
  // The start value differs from each index expected later, so a dialog that never opened cannot
  // pass for one that opened on rule 0.
  int openedWith = -1;
  QStringList keyColumns, available;
  // The lists are read before the rule is changed, so they show what the dialog loaded from the
  // existing key: DEPARTMENT_ID on the key side and ID, the remaining column of DDL_STAFF, still
  // on offer. Index 1 then turns the rule into CASCADE.
  ASSERT_EQ(ModifyForeignKey([&](TdlgCreateFk& d) {
              openedWith = d.cmbDeleteRule->currentIndex();
              for (int i = 0; i < d.lbFkColumns->count(); ++i) keyColumns << d.lbFkColumns->item(i)->text();
              for (int i = 0; i < d.lbColumns->count(); ++i) available << d.lbColumns->item(i)->text();
              d.cmbDeleteRule->setCurrentIndex(1);
            }),
            QString());
  EXPECT_EQ(openedWith, 0);
  EXPECT_EQ(keyColumns, QStringList{QStringLiteral("DEPARTMENT_ID")});
  EXPECT_EQ(available, QStringList{QStringLiteral("ID")});
  // Fetched again by name, since changing a key means dropping and creating it, and the pointer
  // held so far may no longer be the relation in the model.
  relation = Relation(QStringLiteral("DDL_STAFF"), QStringLiteral("DDL_STAFF_DEPARTMENTS_FK"));
  ASSERT_TRUE(relation);
  EXPECT_TRUE(relation->Cascade);
  EXPECT_EQ(DeleteRule(QStringLiteral("DDL_STAFF_DEPARTMENTS_FK")), QStringLiteral("CASCADE"));
  ASSERT_TRUE(form->Chart().LineOf(relation));
  EXPECT_EQ(relation->Line->PenColor, clRed);

  // A change the server refuses brings the old key back; the dialog opened on the old rule.
  SelectRelation(relation);
  // DEPT_ID_PK already names a constraint of HR, so creating the changed key fails with ORA-02264
  // after the old one was dropped. The old key must then return with its name, its column and its
  // CASCADE rule, not with the rule at index 2 chosen here.
  const QString refused = ModifyForeignKey([&](TdlgCreateFk& d) {
    openedWith = d.cmbDeleteRule->currentIndex();
    d.cmbDeleteRule->setCurrentIndex(2);
    d.edConstraintName->setText(QStringLiteral("DEPT_ID_PK"));
  });
  EXPECT_TRUE(refused.startsWith(QStringLiteral("ORA-02264"))) << refused.toStdString();
  EXPECT_EQ(openedWith, 1);
  EXPECT_EQ(DeleteRule(QStringLiteral("DDL_STAFF_DEPARTMENTS_FK")), QStringLiteral("CASCADE"));
  relation = Relation(QStringLiteral("DDL_STAFF"), QStringLiteral("DDL_STAFF_DEPARTMENTS_FK"));
  ASSERT_TRUE(relation);
  EXPECT_TRUE(relation->Cascade);
  EXPECT_EQ(relation->FkColumns, QStringList{QStringLiteral("DEPARTMENT_ID")});
}

TEST_F(EditCommandsTest, KeyThatCannotBeRestoredLeavesTheDiagramWithoutIt) {
  TErTable* table = SqlTable("DDL_ORPHANS",
                             "ID NUMBER PRIMARY KEY, DEPARTMENT_ID NUMBER(4) "
                             "CONSTRAINT DDL_ORPHANS_FK REFERENCES DEPARTMENTS");
  ASSERT_TRUE(table);
  TErRelation* relation = Relation(QStringLiteral("DDL_ORPHANS"), QStringLiteral("DDL_ORPHANS_FK"));
  ASSERT_TRUE(relation);
  SelectRelation(relation);
  // While the key is disabled Oracle accepts department 9999, which does not exist. OK then drops
  // the key, and creating the changed one fails because the existing rows are checked. Putting the
  // old key back fails for the same reason, so the message holds ORA-02298 twice: first for the
  // change, then for the restoring.
  const QString error = ModifyForeignKey([](TdlgCreateFk& d) {
    // Meanwhile a row without parent came in while the key was switched off.
    framework::ExecSql(QStringLiteral("ALTER TABLE DDL_ORPHANS DISABLE CONSTRAINT DDL_ORPHANS_FK"));
    framework::ExecSql(QStringLiteral("INSERT INTO DDL_ORPHANS VALUES (1, 9999)"));
    framework::ExecSql(QStringLiteral("COMMIT"));
    d.cmbDeleteRule->setCurrentIndex(1);
  });
  EXPECT_EQ(error, QStringLiteral("ORA-02298: cannot validate (HR.DDL_ORPHANS_FK) - parent keys not found\n\n"
                                  "The foreign key DDL_ORPHANS_FK was dropped and could not be restored:\n"
                                  "ORA-02298: cannot validate (HR.DDL_ORPHANS_FK) - parent keys not found"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ALL_CONSTRAINTS WHERE OWNER = 'HR' AND CONSTRAINT_NAME = 'DDL_ORPHANS_FK'"),
            "0");
  EXPECT_FALSE(Relation(QStringLiteral("DDL_ORPHANS"), QStringLiteral("DDL_ORPHANS_FK")));
  // Other tables of HR still reference DEPARTMENTS; losing this one key must not empty the
  // parent's list.
  EXPECT_TRUE(Table(QStringLiteral("DEPARTMENTS"))->ChildRelations.size() >= 1);
  EXPECT_FALSE(table->FindColumn(QStringLiteral("DEPARTMENT_ID"))->IsFk);
  EXPECT_EQ(form->SelectedRelation, nullptr);
}

TEST_F(EditCommandsTest, IndexDialogProposesByKindAndCreatesWhatIsChosen) {
  TErTable* table = SqlTable("DDL_CODES", "CODE VARCHAR2(10), NAME VARCHAR2(40)");
  ASSERT_TRUE(table);
  Select(table);
  QStringList seen;
  const QString title = QStringLiteral("Create index, add unique constraint or primary key");
  // The table has no key yet, so the dialog opens on Primary Key with DDL_CODES_PK. `seen`
  // collects what it shows at three moments; the comparison waits until it has closed.
  EXPECT_EQ(RunDialog<TdlgCreateIndex>(title, &TfrmMain::mnuCreatePKUniqueIndexClick,
                                       [&](TdlgCreateIndex& d) {
                                         seen << d.cmbCreate->currentText() + ' ' + d.edName->text();
                                         d.cmbCreate->setCurrentIndex(TdlgCreateIndex::ceeIndex);
                                         seen << d.edName->text();
                                         // Row 1, NAME, is appended before row 0, CODE, so the
                                         // text must follow the order of appending and not that of
                                         // the table.
                                         d.lbColumns->setCurrentRow(1);
                                         d.AppendColumn();
                                         d.lbColumns->setCurrentRow(0);
                                         d.AppendColumn();
                                         seen << d.MemoColumns->toPlainText();
                                         // Going back to the primary key must also bring its
                                         // proposed name back, as no name is typed here and the
                                         // dictionary is asked for DDL_CODES_PK. The column text
                                         // is replaced as a whole, which leaves CODE as the only
                                         // key column.
                                         d.cmbCreate->setCurrentIndex(TdlgCreateIndex::ceePrimaryKey);
                                         d.MemoColumns->setPlainText(QStringLiteral("CODE"));
                                       }),
            QString());
  EXPECT_EQ(seen, QStringList({"Primary Key DDL_CODES_PK", "DDL_CODES_IDX", "NAME, \nCODE"}));
  EXPECT_EQ(table->PkCount, 1);
  EXPECT_EQ(table->Column(0).Name, QStringLiteral("CODE"));
  EXPECT_EQ(
      Value("SELECT CONSTRAINT_TYPE FROM ALL_CONSTRAINTS WHERE OWNER = 'HR' AND CONSTRAINT_NAME = 'DDL_CODES_PK'"),
      QStringLiteral("P"));

  // With a key in place the dialog offers a unique key; a typed name survives a change of kind.
  seen.clear();
  EXPECT_EQ(RunDialog<TdlgCreateIndex>(title, &TfrmMain::mnuCreatePKUniqueIndexClick,
                                       [&](TdlgCreateIndex& d) {
                                         seen << d.cmbCreate->currentText() + ' ' + d.edName->text();
                                         d.cmbCreate->setCurrentIndex(TdlgCreateIndex::ceeUniqueIndex);
                                         // In the first run the name was an untouched proposal and
                                         // changed with the kind. This one is typed, so switching
                                         // to Index and back must leave it alone.
                                         d.edName->setText(QStringLiteral("DDL_CODES_NAME_UX"));
                                         d.cmbCreate->setCurrentIndex(TdlgCreateIndex::ceeIndex);
                                         d.cmbCreate->setCurrentIndex(TdlgCreateIndex::ceeUniqueIndex);
                                         seen << d.edName->text();
                                         d.MemoColumns->setPlainText(QStringLiteral("NAME"));
                                       }),
            QString());
  EXPECT_EQ(seen, QStringList({"Unique DDL_CODES_UQ", "DDL_CODES_NAME_UX"}));
  EXPECT_EQ(Value("SELECT UNIQUENESS FROM ALL_INDEXES WHERE OWNER = 'HR' AND INDEX_NAME = 'DDL_CODES_NAME_UX'"),
            QStringLiteral("UNIQUE"));
}

// The captions of `dialog` that do not fit their control as it shows now: a label narrower than
// its text, a check box narrower than its box and text, a button narrower than its text.
QStringList ClippedCaptions(const QWidget& dialog) {
  // The dialog has to be on screen and laid out, because hidden widgets are skipped and the widths
  // are those of the moment. Labels, check boxes and push buttons are measured; other widgets keep
  // an empty text and are never reported.
  QStringList clipped;
  for (const QWidget* w : dialog.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    int needed = 0;
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w)) {
      text = label->text();
      needed = label->fontMetrics().horizontalAdvance(text);
    } else if (auto* check = qobject_cast<const QCheckBox*>(w)) {
      text = check->text();
      needed = check->sizeHint().width();
    } else if (auto* button = qobject_cast<const QPushButton*>(w)) {
      text = button->text();
      // The 4 pixels leave some room beside the text: a caption 60 pixels wide needs a button of
      // 64, so one of 63 is reported and one of 64 passes.
      needed = button->fontMetrics().horizontalAdvance(text) + 4;
    }
    if (!text.isEmpty() && w->width() < needed) clipped << text;
  }
  return clipped;
}

// The frames of `dialog` that show with nothing in them.
QStringList EmptyFrames(const QWidget& dialog) {
  // Looks at children at any depth, so a frame counts as filled as soon as one widget somewhere
  // inside it is visible. A frame without a title adds an empty string, which still makes the list
  // non-empty and fails the test.
  QStringList empty;
  for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
    if (!group->isVisible()) continue;
    bool content = false;
    for (const QWidget* child : group->findChildren<QWidget*>()) content = content || child->isVisible();
    if (!content) empty << group->title();
  }
  return empty;
}

TEST_F(EditCommandsTest, DdlDialogsShowEveryCaptionWholeAndNoEmptyFrame) {
  // The selection serves all cases: each dialog is cancelled, so EMPLOYEES stays unchanged and
  // selected for the next command.
  Select(Table(QStringLiteral("EMPLOYEES")));
  struct Case {
    const char* title;
    void (TfrmMain::*command)();
  } cases[] = {
      {"Create foreign key", &TfrmMain::mnuAddForeignKeyClick},
      {"Create index, add unique constraint or primary key", &TfrmMain::mnuCreatePKUniqueIndexClick},
      {"Add Column", &TfrmMain::mnuAddColumnClick},
      {"Create table", &TfrmMain::mnuCreateTableClick},
  };
  for (const Case& c : cases) {
    QStringList clipped, empty;
    testsupport::DialogScript dialogs;
    dialogs.Expect(QString::fromLatin1(c.title), [&](QDialog& dialog) {
      dialog.show();
      // Lets the pending layout and show events run first; before that the widgets may not have
      // their final widths.
      QApplication::processEvents();
      clipped = ClippedCaptions(dialog);
      // Every kind of the index dialog: an index has no constraint options.
      auto* kinds = dialog.findChild<QComboBox*>(QStringLiteral("cmbCreate"));
      // A dialog without a combo box named cmbCreate gives a null pointer and skips the loop. Each
      // kind can show other controls, so the layout is settled and both checks are repeated for
      // each one. The kind is put before the frame's title to tell where it was empty.
      for (int kind = 0; kinds && kind < kinds->count(); ++kind) {
        kinds->setCurrentIndex(kind);
        QApplication::processEvents();
        for (const QString& frame : EmptyFrames(dialog)) empty << kinds->itemText(kind) + ": " + frame;
        clipped << ClippedCaptions(dialog);
      }
      empty << EmptyFrames(dialog);
      dialog.hide();
      return int(QDialog::Rejected);
    });
    // Rejecting the dialog must end the command with EAbort, so nothing is created by any of the
    // four cases.
    EXPECT_THROW((form.get()->*c.command)(), platform::EAbort) << c.title;
    EXPECT_EQ(dialogs.Pending(), 0) << c.title;
    EXPECT_EQ(clipped, QStringList()) << c.title;
    EXPECT_EQ(empty, QStringList()) << c.title;
  }
}

// Connected as HR with the diagram of SALES on screen: the schema dialog has made SALES the
// session's current schema, and SALES holds a table EMPLOYEES of its own beside HR's.
class SalesDiagramTest : public EditCommandsTest {
protected:
  // This hides the base class's static function of the same name, so the base has to be called by
  // hand, and before the schema is added. It runs once for the suite, not for each test.
  static void SetUpTestSuite() {
    ErServerTest::SetUpTestSuite();
    AddSalesSchema();
  }
  void SetUp() override {
    // Calls the set-up of ErServerTest and passes over that of EditCommandsTest, which would scan
    // HR. The dialog helpers are still inherited, but Table looks in HR alone, so TableOf takes
    // the owner as well.
    ErServerTest::SetUp();
    ScanSchema(QStringLiteral("SALES"));
  }
  TErTable* TableOf(const QString& owner, const QString& name) const { return form->Diagram().FindTable(owner, name); }
  // The owner is part of the condition because both schemas have a table EMPLOYEES; the count of
  // "1" or "0" tells which of them got the column.
  QString ColumnCount(const QString& owner, const QString& table, const QString& column) const {
    return framework::SelectValueParams(QStringLiteral("SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = :O "
                                                       "AND TABLE_NAME = :T AND COLUMN_NAME = :C"),
                                        {owner, table, column});
  }
  // Nullability is left as the dialog proposes it. An empty `comment` stands for a person who
  // typed none.
  QString AddColumn(const QString& name, const QString& comment) {
    return RunDialog<TdlgAddColumn>(QStringLiteral("Add Column"), &TfrmMain::mnuAddColumnClick, [&](TdlgAddColumn& d) {
      d.edColumnName->setText(name);
      d.cmbDataType->setCurrentText(QStringLiteral("NUMBER"));
      d.cmbLength->setEditText(QStringLiteral("3"));
      d.MemoComments->setPlainText(comment);
    });
  }
};

TEST_F(SalesDiagramTest, DdlOnTheTablesOfBothSchemasReachesTheTablesTheDiagramShows) {
  // The rest of the test depends on this: with SALES as current schema, a plain EMPLOYEES in a
  // statement would mean SALES' table, so a missing owner shows up as a change to the wrong table.
  ASSERT_EQ(Value("SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM DUAL"), QStringLiteral("SALES"));
  TErTable* hrEmployees = TableOf(QStringLiteral("HR"), QStringLiteral("EMPLOYEES"));
  TErTable* customers = TableOf(QStringLiteral("SALES"), QStringLiteral("CUSTOMERS"));
  ASSERT_TRUE(hrEmployees);
  ASSERT_TRUE(customers);

  // A column added to the grey HR shape lands in HR's table, not in SALES' namesake.
  Select(hrEmployees);
  ASSERT_EQ(AddColumn(QStringLiteral("BONUS_PCT"), QString()), QString());
  EXPECT_EQ(ColumnCount("HR", "EMPLOYEES", "BONUS_PCT"), "1");
  EXPECT_EQ(ColumnCount("SALES", "EMPLOYEES", "BONUS_PCT"), "0");
  const TERColumn* bonus = hrEmployees->FindColumn(QStringLiteral("BONUS_PCT"));
  ASSERT_TRUE(bonus);
  EXPECT_TRUE(bonus->Nullable);
  EXPECT_EQ(bonus->ImageIndex, 1);

  // An index on it is HR's too.
  Select(hrEmployees);
  const QString title = QStringLiteral("Create index, add unique constraint or primary key");
  ASSERT_EQ(RunDialog<TdlgCreateIndex>(title, &TfrmMain::mnuCreatePKUniqueIndexClick,
                                       [](TdlgCreateIndex& d) {
                                         d.cmbCreate->setCurrentIndex(TdlgCreateIndex::ceeIndex);
                                         d.edName->setText(QStringLiteral("EMP_BONUS_IDX"));
                                         d.MemoColumns->setPlainText(QStringLiteral("BONUS_PCT"));
                                       }),
            QString());
  EXPECT_EQ(Value("SELECT TABLE_OWNER || '.' || TABLE_NAME FROM ALL_INDEXES WHERE INDEX_NAME = 'EMP_BONUS_IDX'"),
            QStringLiteral("HR.EMPLOYEES"));

  // A foreign key from SALES.CUSTOMERS to HR.EMPLOYEES references HR's table.
  Select(customers);
  ASSERT_EQ(RunDialog<TdlgCreateFk>(
                QStringLiteral("Create foreign key"), &TfrmMain::mnuAddForeignKeyClick,
                [](TdlgCreateFk& d) {
                  // The owner is picked before the table, so that EMPLOYEES is taken from HR's
                  // tables and not from those of SALES.
                  d.cmbRefOwnerDropDown();
                  SelectListItem(d.cmbRefOwner, QStringLiteral("HR"));
                  d.cmbRefOwnerChange();
                  d.cmbRefTableDropDown();
                  SelectListItem(d.cmbRefTable, QStringLiteral("EMPLOYEES"));
                  d.cmbRefTableChange();
                  d.edConstraintName->setText(QStringLiteral("CUST_MGR_FK"));
                  d.lbColumns->setCurrentItem(
                      d.lbColumns->findItems(QStringLiteral("ACCOUNT_MGR_ID"), Qt::MatchExactly).value(0));
                  d.MoveToKey();
                }),
            QString());
  // Reading the referenced key, not just the new constraint, proves which EMPLOYEES was meant:
  // EMP_EMP_ID_PK under owner HR is the primary key of HR's table.
  EXPECT_EQ(Value("SELECT R_OWNER || '.' || R_CONSTRAINT_NAME FROM ALL_CONSTRAINTS "
                  "WHERE OWNER = 'SALES' AND CONSTRAINT_NAME = 'CUST_MGR_FK'"),
            QStringLiteral("HR.EMP_EMP_ID_PK"));
  // Asserted, not just expected, because the next lines read relation 0. Its parent must be the
  // very object found at the start, so the new line ends at the HR shape already in the diagram.
  ASSERT_EQ(customers->ParentRelationCount(), 1);
  EXPECT_EQ(customers->ParentRelation(0)->Parent, hrEmployees);
  EXPECT_TRUE(form->Chart().LineOf(customers->ParentRelation(0)));
}

TEST_F(SalesDiagramTest, ColumnCommentOnlyWhenGivenAndARefusedOneReportedAsWhatItIs) {
  TErTable* customers = TableOf(QStringLiteral("SALES"), QStringLiteral("CUSTOMERS"));
  ASSERT_TRUE(customers);
  // Without a comment no COMMENT runs: HR may alter SALES' table but not comment on it, and the
  // column comes without any message.
  Select(customers);
  ASSERT_EQ(AddColumn(QStringLiteral("RANK"), QString()), QString());
  EXPECT_EQ(ColumnCount("SALES", "CUSTOMERS", "RANK"), "1");
  ASSERT_TRUE(customers->FindColumn(QStringLiteral("RANK")));

  // With one, the column is added and the warning says so; the dialog closes as after success.
  Select(customers);
  QString warning;
  // RunDialog is not used here because its second dialog can only be a confirmation answered with
  // Cancel. This script expects the Add Column dialog and then a warning, which is answered with
  // OK.
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Add Column"), [&](QDialog& dialog) {
    auto& d = static_cast<TdlgAddColumn&>(dialog);
    d.show();
    d.edColumnName->setText(QStringLiteral("SCORE"));
    d.cmbDataType->setCurrentText(QStringLiteral("NUMBER"));
    d.MemoComments->setPlainText(QStringLiteral("Customer's score"));
    const QString error = PressOk(d);
    // The refused comment must not count as a failure of OK: an error here would reject the dialog
    // although the column already exists.
    EXPECT_EQ(error, QString());
    d.hide();
    return int(error.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
  });
  dialogs.Expect(QStringLiteral("Warning"), [&](QDialog& dialog) {
    warning = static_cast<QMessageBox&>(dialog).text();
    return int(QMessageBox::Ok);
  });
  // Called without a catch: the dialog was accepted, so an EAbort from here would be wrong and
  // should fail the test.
  form->mnuAddColumnClick();
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_TRUE(
      warning.startsWith(QStringLiteral("The column SCORE was added to SALES.CUSTOMERS, but a comment could "
                                        "not be stored:")))
      << warning.toStdString();
  // ORA-01031 is Oracle's error for missing privileges. The column is there all the same, since
  // Oracle commits each DDL statement by itself and the refused COMMENT cannot undo the ALTER
  // TABLE before it.
  EXPECT_TRUE(warning.contains(QStringLiteral("ORA-01031"))) << warning.toStdString();
  EXPECT_EQ(ColumnCount("SALES", "CUSTOMERS", "SCORE"), "1");
  EXPECT_TRUE(customers->FindColumn(QStringLiteral("SCORE")));
}

}  // namespace
