// The query builder on the built-in server: joins found from foreign keys, the column grid kept
// in step with the canvas, the statement generated from the dialog and run, a definition file
// saved and loaded (and a broken one refused with the design kept), and the value lookup.
#include "dataaccess/DataSetModel.h"
#include "dataaccess/Field.h"
#include "dataaccess/Query.h"
#include "components/ColumnStrip.h"
#include "components/DataGrid.h"
#include "editor/frame/Editor.h"
#include "editor/querybuilder/LookUp.h"
#include "editor/querybuilder/QBContainer.h"
#include "editor/querybuilder/QueryBld.h"
#include "editor/querybuilder/QueryBldColumns.h"
#include "editor/querybuilder/WhereCond.h"
#include "platform/Exceptions.h"
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTableView>
#include <QMessageBox>
#include <QTest>

namespace {

using editor::TdlgQueryBld;
using editor::TQBContainer;
using editor::TQBTableForm;

// Gives each test two related tables, a pair joined by a two-column key, and the query builder
// dialog with its canvas. EMP_T refers to DEPT_T and, through MGR, to itself, which the join, menu
// and lookup tests depend on.
class QueryBldTest : public ScrivoLocalDbTest {
protected:
  void SetUp() override {
    // The base class has to come first, because Run needs the form and its session.
    ScrivoLocalDbTest::SetUp();
    Run(QStringLiteral("CREATE TABLE dept_t (deptno NUMBER PRIMARY KEY, dname VARCHAR2(20), loc VARCHAR2(20))"));
    Run(
        QStringLiteral("CREATE TABLE emp_t (empno NUMBER PRIMARY KEY, ename VARCHAR2(20), sal NUMBER, "
                       "deptno NUMBER CONSTRAINT emp_dept_fk REFERENCES dept_t (deptno), mgr NUMBER "
                       "CONSTRAINT emp_mgr_fk REFERENCES emp_t (empno))"));
    Run(QStringLiteral("INSERT INTO dept_t VALUES (10, 'SALES', 'ROME')"));
    // The doubled quote stores the name O'Brien, which the lookup test expects to read back with
    // its single quote.
    Run(QStringLiteral("INSERT INTO dept_t VALUES (20, 'O''Brien', 'OSLO')"));
    Run(QStringLiteral("INSERT INTO emp_t VALUES (1, 'KING', 5000, 10, NULL)"));
    Run(QStringLiteral("INSERT INTO emp_t VALUES (2, 'SMITH', 800, 20, 1)"));
    // A and B form the key and NOTE is the only other column. The lookup test uses this to tell a
    // partial key lookup from a complete one.
    Run(QStringLiteral(
        "CREATE TABLE pair_t (a NUMBER, b NUMBER, note VARCHAR2(10), CONSTRAINT pair_pk PRIMARY KEY (a, b))"));
    Run(
        QStringLiteral("CREATE TABLE pair_ref_t (id NUMBER, ra NUMBER, rb NUMBER, "
                       "CONSTRAINT pair_fk FOREIGN KEY (ra, rb) REFERENCES pair_t (a, b))"));
    Run(QStringLiteral("COMMIT"));
    dialog = &editor::EnsureQueryBldDialog();
    canvas = dialog->Container;
    // The canvas flag and the check box are set to the same state. The tests count on the aliases
    // this produces, D for DEPT_T and E for EMP_T.
    canvas->AutoAlias = true;
    dialog->cbAutoAlias->setChecked(true);
  }
  void TearDown() override {
    // The canvas is emptied while the session still exists, so windows, joins and grid rows do not
    // carry over. The pointer is still null if SetUp failed before it got the dialog.
    if (dialog) canvas->Clear();
    ScrivoLocalDbTest::TearDown();
  }

  // Uses the form's session, the same one Rows reads through, so rows a test inserts without a
  // COMMIT are visible to its later queries.
  void Run(const QString& sql) {
    dataaccess::Query query(&form->OraSession);
    query.setText(sql);
    query.execute();
  }
  // Runs a generated statement and returns its rows, fields joined by "|".
  QStringList Rows(const QStringList& lines) {
    dataaccess::Query query(&form->OraSession);
    query.setText(lines.join(QLatin1Char('\n')));
    query.open();
    QStringList rows;
    // The end is tested before the first read, so a statement without rows gives an empty list.
    for (query.first(); !query.eof(); query.next()) {
      QStringList fields;
      for (int i = 0; i < query.fieldCount(); ++i) fields << query.field(i).asString();
      rows << fields.join(QLatin1Char('|'));
    }
    return rows;
  }
  // Writes each join as one line so that a whole set can be compared at once: its name, the master
  // end, "=" and the detail end. "(keep)" follows an end whose Nullable flag is set, as in
  // "EMP_DEPT_FK-1 DEPT_T.DEPTNO = EMP_T.DEPTNO(keep)".
  QStringList Joins() const {
    QStringList joins;
    for (int i = 0; i < canvas->JoinCount(); ++i) {
      const editor::TQBJoin* j = canvas->GetJoin(i);
      joins << QStringLiteral("%1 %2.%3%4 = %5.%6%7")
                   .arg(j->Name, j->MasterForm->TableName, j->MasterColumn, j->MasterNullable ? "(keep)" : "",
                        j->DetailForm->TableName, j->DetailColumn, j->DetailNullable ? "(keep)" : "");
    }
    return joins;
  }

  TdlgQueryBld* dialog = nullptr;
  TQBContainer* canvas = nullptr;
};

TEST_F(QueryBldTest, ForeignKeysBecomeJoinsInEitherOrder) {
  canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("DEPT_T"), 10, 10);
  // The position -1, -1 leaves the placing to the canvas, which has to put the window to the right
  // of the first one.
  TQBTableForm* emp = canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("EMP_T"), -1, -1);
  // The nullable DEPTNO keeps the employees: an outer join drawn white at the detail end. The
  // self-reference of MGR gives no join.
  EXPECT_EQ(Joins(), QStringList({"EMP_DEPT_FK-1 DEPT_T.DEPTNO = EMP_T.DEPTNO(keep)"}));
  EXPECT_EQ(emp->Alias, QStringLiteral("E"));
  EXPECT_GT(emp->x(), 10);
  EXPECT_EQ(emp->Caption(), QStringLiteral("EMP_T  E"));
  // The "*" entry comes before the table's five columns, which makes six. Index 4 is therefore
  // DEPTNO: *, EMPNO, ENAME, SAL, DEPTNO, MGR.
  ASSERT_EQ(emp->ColumnCount(), 6);
  EXPECT_EQ(emp->GetColumn(0).Name, QStringLiteral("*"));
  EXPECT_EQ(emp->GetColumn(4).DataType, QStringLiteral("NUMBER"));

  canvas->Clear();
  EXPECT_EQ(canvas->TableFormCount(), 0);
  // The referring table comes first this time. DEPT_T must still become the master, because the
  // direction follows the foreign key and not the order of adding.
  canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("EMP_T"), 10, 10);
  canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("DEPT_T"), 200, 10);
  EXPECT_EQ(Joins(), QStringList({"EMP_DEPT_FK-1 DEPT_T.DEPTNO = EMP_T.DEPTNO(keep)"}));

  // A key over two columns gives one join per column pair.
  canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("PAIR_REF_T"), 10, 300);
  canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("PAIR_T"), 200, 300);
  // The first entry is the EMP_DEPT_FK join from above and is left out. The number after the dash
  // counts the column pairs of one key.
  EXPECT_EQ(Joins().mid(1),
            QStringList({"PAIR_FK-1 PAIR_T.A = PAIR_REF_T.RA(keep)", "PAIR_FK-2 PAIR_T.B = PAIR_REF_T.RB(keep)"}));

  // The join menu: an inner join has its own item disabled; Left keeps the master rows.
  canvas->Canvas()->repaint();
  editor::TQBJoin* join = canvas->GetJoin(0);
  // Three pixels below the end point still hits the join, and the last check of this test shows
  // that four pixels miss it. Both offsets have to change if the hit area does.
  ASSERT_TRUE(canvas->JoinMenuAt(join->DetailPoint + QPoint(10, 3)));
  canvas->JoinMenu->hide();
  // No join is passed: the call works on the one JoinMenuAt has just found, so that hit must come
  // first.
  canvas->SetJoinKind(TQBContainer::TJoinKind::Inner);
  // Called again because the items are enabled or disabled for the join's kind when the menu pops
  // up, and the kind has just changed.
  canvas->JoinMenuPopup();
  EXPECT_FALSE(canvas->InnerJoinItem->isEnabled());
  EXPECT_TRUE(canvas->LeftJoinItem->isEnabled());
  EXPECT_FALSE(canvas->JoinMenuAt(join->DetailPoint + QPoint(10, 4)));
}

// The list's tabs: tables only, views only (read through a UNION of the two kinds' names).
TEST_F(QueryBldTest, TheListTabsShowTablesAndViews) {
  Run(QStringLiteral("CREATE OR REPLACE VIEW emp_v AS SELECT ename FROM emp_t"));
  dialog->show();
  dialog->cmbOwner->setEditText(QStringLiteral("SYSTEM"));
  // Switches to a tab, lets pending events run so that the list can catch up, and collects the
  // names shown. If the query has no TABLE_NAME field, the loop condition ends at once and the
  // list is empty.
  auto listed = [&](int tab) {
    dialog->tcObjectType->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    QStringList names;
    const dataaccess::Field* name = dialog->qyTables.findField(QStringLiteral("TABLE_NAME"));
    for (int row = 0; name && row < dialog->TablesModel->rowCount(); ++row)
      names << dialog->TablesModel->data(dialog->TablesModel->index(row, name->index()), Qt::EditRole).toString();
    return names;
  };
  // Each tab is checked for a name it must show and one it must not, so a tab that simply listed
  // everything would fail.
  const QStringList views = listed(2);
  EXPECT_TRUE(views.contains(QStringLiteral("EMP_V"))) << views.join(' ').toStdString();
  EXPECT_FALSE(views.contains(QStringLiteral("EMP_T")));
  const QStringList tables = listed(1);
  EXPECT_TRUE(tables.contains(QStringLiteral("EMP_T")));
  EXPECT_FALSE(tables.contains(QStringLiteral("EMP_V")));
  dialog->hide();
  Run(QStringLiteral("DROP VIEW emp_v"));
}

TEST_F(QueryBldTest, TableWindowsOfferRelatedTablesDropJoinsAndGoWithTheDeleteKey) {
  Run(QStringLiteral("CREATE TABLE lone_t (n NUMBER)"));
  TQBTableForm* emp = canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("EMP_T"), 10, 10);
  TQBTableForm* lone = canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("LONE_T"), 200, 10);
  EXPECT_LT(lone->height(), 200);  // "*" and one column

  // The related tables of EMP_T: the referenced ones, a separator, the referring ones.
  emp->PopupMenu->aboutToShow();
  QStringList related;
  for (const QAction* item : emp->AddRelatedItem->menu()->actions())
    related << (item->isSeparator() ? "-" : item->text());
  // EMP_T stands on both sides of the separator because MGR refers to its own table: it is
  // referenced and referring at once.
  EXPECT_EQ(related, QStringList({"DEPT_T", "EMP_T", "-", "EMP_T"}));
  emp->AddRelatedItem->menu()->actions().first()->trigger();
  ASSERT_EQ(canvas->TableFormCount(), 3);
  EXPECT_EQ(canvas->GetTableForm(2)->TableName, QStringLiteral("DEPT_T"));
  // The new DEPT_T window is joined to EMP_T; LONE_T has no foreign keys and adds nothing.
  EXPECT_EQ(canvas->JoinCount(), 1);

  // A table with no foreign keys says so.
  lone->PopupMenu->aboutToShow();
  EXPECT_EQ(lone->AddRelatedItem->menu(), nullptr);
  {
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("There are no foreign keys related to this table."), QDialog::Accepted);
    lone->AddRelatedItem->trigger();
    // Nothing pending means the message did appear; without this check a missing message would go
    // unnoticed.
    EXPECT_EQ(script.Pending(), 0);
  }

  // A column dropped below the rows of another window is refused; on a row it makes a join.
  EXPECT_THROW(canvas->ColumnDropped(*emp->ColumnList, *lone->ColumnList, -1), framework::EErrorMessage);
  // The drop call receives the two lists and the target row but not the dragged column, which it
  // takes from DragIndex. The test sets that here in place of a mouse drag.
  emp->DragIndex = emp->ColumnPosition(QStringLiteral("SAL"));
  {
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("EMP_T.SAL - LONE_T.N"), QDialog::Accepted);
    canvas->ColumnDropped(*emp->ColumnList, *lone->ColumnList, lone->ColumnPosition(QStringLiteral("N")));
  }
  ASSERT_EQ(canvas->JoinCount(), 2);
  // The window dropped on becomes the master and the dragged column the detail end.
  EXPECT_EQ(canvas->GetJoin(1)->MasterForm, lone);
  EXPECT_EQ(canvas->GetJoin(1)->DetailColumn, QStringLiteral("SAL"));
  canvas->ColumnDropped(*emp->ColumnList, *emp->ColumnList, 1);  // on its own list: nothing
  EXPECT_EQ(canvas->JoinCount(), 2);

  // Delete removes the window that has the focus, with its joins and grid rows.
  lone->CheckColumn(QStringLiteral("N"), true);
  EXPECT_EQ(dialog->vtColumns->rowCount(), 1);
  dialog->show();
  // RemoveFocusedTable goes by the keyboard focus, so the dialog has to be shown and activated and
  // its events handled before the call.
  lone->ColumnList->setFocus();
  QApplication::setActiveWindow(dialog);
  QCoreApplication::processEvents();
  canvas->RemoveFocusedTable();
  // Each count falls by what belonged to LONE_T: windows from 3 to 2, joins from 2 to 1 and grid
  // rows from 1 to 0.
  EXPECT_EQ(canvas->TableFormCount(), 2);
  EXPECT_EQ(canvas->JoinCount(), 1);
  EXPECT_EQ(dialog->vtColumns->rowCount(), 0);
  dialog->hide();
}

// A click on a column's name in a table window moves the grid to that column's row but leaves the
// keyboard in the window: Delete then removes the window and no grid cell loses its text.
TEST_F(QueryBldTest, DeleteAfterAClickOnAColumnRemovesTheTable) {
  dialog->resize(958, 690);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  TQBTableForm* emp = canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("EMP_T"), 10, 10);
  TQBTableForm* dept = canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("DEPT_T"), -1, -1);
  // Rows enter the grid in the order of checking: ENAME is row 0, SAL row 1 and DNAME row 2. The
  // row numbers below rely on this.
  emp->CheckColumn(QStringLiteral("ENAME"), true);
  emp->CheckColumn(QStringLiteral("SAL"), true);
  dept->CheckColumn(QStringLiteral("DNAME"), true);
  QCoreApplication::processEvents();
  // The two rows of EMP_T show its name and alias once each, over both rows.
  using C = editor::TQBColumnsModel;
  for (const int column : {int(C::colTableName), int(C::colTableAlias)}) {
    EXPECT_EQ(dialog->cxGrid1->rowSpan(0, column), 2) << column;
    EXPECT_EQ(dialog->cxGrid1->rowSpan(2, column), 1) << column;
    // The span alone would not prove that the cell is drawn over both rows, so its height is
    // measured too, with one pixel of tolerance.
    EXPECT_GE(dialog->cxGrid1->visualRect(dialog->vtColumns->index(0, column)).height(),
              dialog->cxGrid1->rowHeight(0) + dialog->cxGrid1->rowHeight(1) - 1);
  }
  EXPECT_EQ(dialog->cxGrid1->rowSpan(0, C::colColumnName), 1);
  QListWidget* list = dept->ColumnList;
  const QRect row = list->visualItemRect(list->item(dept->ColumnPosition(QStringLiteral("DNAME"))));
  // The viewport receives the mouse events of a list, and visualItemRect gives its rectangle in
  // the viewport's coordinates, so the point needs no conversion.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.right() - 10, row.center().y()));
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->cxGrid1->currentIndex().row(), 2);
  // Has to be an ASSERT, as the lines below use the focused widget without another test.
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->window(), dialog);
  EXPECT_TRUE(dept->isAncestorOf(QApplication::focusWidget()))
      << QApplication::focusWidget()->metaObject()->className();
  // The key goes to whichever widget holds the focus after the click. If the grid had taken the
  // focus, Delete would act on a cell there and the window would stay.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  QCoreApplication::processEvents();
  ASSERT_EQ(canvas->TableFormCount(), 1);
  EXPECT_EQ(canvas->GetTableForm(0), emp);
  // The two EMP_T rows remain with their texts, and only the DNAME row went with its table.
  ASSERT_EQ(dialog->vtColumns->rowCount(), 2);
  EXPECT_EQ(dialog->vtColumns->Row(1).TableAlias, QStringLiteral("E"));
  EXPECT_EQ(dialog->vtColumns->Row(1).ColumnName, QStringLiteral("SAL"));
  dialog->hide();
}

// The table list and its tabs show the kinds as images: the Type cells of a table and of a
// view are painted in their images' colours, and the tabs "Tables" and "Views" carry those images.
TEST_F(QueryBldTest, KindsOfObjectsShowAsImages) {
  Run(QStringLiteral("CREATE VIEW dept_v AS SELECT deptno, dname FROM dept_t"));
  dialog->resize(958, 690);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_TRUE(dialog->tcObjectType->tabIcon(0).isNull());
  EXPECT_FALSE(dialog->tcObjectType->tabIcon(1).isNull());
  EXPECT_FALSE(dialog->tcObjectType->tabIcon(2).isNull());
  dialog->tcObjectType->setCurrentIndex(0);  // "All": tables and views
  QTableView* view = dialog->GridTables->View();
  // The list may fill after the tab change, so the test waits up to five seconds for two rows and
  // prints the collected errors if they do not come.
  ASSERT_TRUE(QTest::qWaitFor([view] { return view->model()->rowCount() >= 2; }, 5000))
      << errors.join(QLatin1Char('\n')).toStdString();
  // A selected or current row may be painted in highlight colours, which would spoil the count of
  // coloured pixels.
  view->clearSelection();
  view->setCurrentIndex({});
  const std::pair<const char*, QRgb> kinds[] = {{"DEPT_T", 0x2e7d32}, {"DEPT_V", 0x00838f}};
  for (const auto& [name, colour] : kinds) {
    SCOPED_TRACE(name);
    int row = -1;
    for (int r = 0; r < view->model()->rowCount(); ++r)
      if (view->model()->index(r, 1).data().toString() == QLatin1String(name)) row = r;
    ASSERT_GE(row, 0);
    const QRect cell = view->visualRect(view->model()->index(row, 2));
    ASSERT_TRUE(cell.isValid());
    const QImage shown = view->viewport()->grab(cell).toImage();
    int painted = 0;
    // The colours in the table have no alpha part, while pixel() returns one, so full opacity is
    // added before comparing. Only exact matches count; blended pixels at the edges of an image do
    // not.
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) painted += shown.pixel(x, y) == (0xff000000 | colour) ? 1 : 0;
    EXPECT_GT(painted, 20);
  }
  dialog->hide();
}

// "Include Table/View" puts each further window beside the ones already on the canvas.
TEST_F(QueryBldTest, IncludedTablesDoNotCoverEachOther) {
  dialog->resize(958, 690);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  // Errors are collected rather than thrown into the test, so the next line checks that the three
  // clicks went through before any window is looked at.
  for (int i = 0; i < 3; ++i) QTest::mouseClick(dialog->btnAddSelected, Qt::LeftButton);
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  ASSERT_EQ(canvas->TableFormCount(), 3);
  EXPECT_EQ(canvas->GetTableForm(0)->pos(), QPoint(10, 10));
  // Starting at i + 1 compares each pair once and never a window with itself; three windows give
  // three pairs.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      EXPECT_FALSE(canvas->GetTableForm(i)->geometry().intersects(canvas->GetTableForm(j)->geometry()))
          << i << " " << j;
  dialog->hide();
}

// "Delete Join" names the join on one unbroken line and removes it on Yes only.
TEST_F(QueryBldTest, DeleteJoinAsksWithTheJoinOnOneLine) {
  canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("DEPT_T"), 10, 10);
  canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("EMP_T"), 250, 10);
  canvas->Canvas()->repaint();
  ASSERT_EQ(canvas->JoinCount(), 1);
  // The hit also chooses the join DeleteJoin will work on, as that call takes no argument.
  ASSERT_TRUE(canvas->JoinMenuAt(canvas->GetJoin(0)->DetailPoint + QPoint(10, 3)));
  canvas->JoinMenu->hide();
  // Cancel has to come first, since the join must still be there for the second round, where Ok
  // removes it.
  for (const int answer : {int(QMessageBox::Cancel), int(QMessageBox::Ok)}) {
    QString text;
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Please confirm"), [&](QDialog& box) {
      box.resize(260, box.height());
      box.show();
      QCoreApplication::processEvents();
      text = static_cast<QMessageBox&>(box).informativeText();
      box.hide();
      return answer;
    });
    // A refused question ends in EAbort rather than a plain return, so callers of DeleteJoin have
    // to expect that exception.
    if (answer == QMessageBox::Cancel) EXPECT_THROW(canvas->DeleteJoin(), platform::EAbort);
    else canvas->DeleteJoin();
    const QStringList parts = text.split(QLatin1Char('\n'));
    ASSERT_EQ(parts.size(), 3) << text.toStdString();
    // The join is the middle one of three lines. Its blanks are no-break spaces, which are turned
    // into ordinary ones for the comparison; the check after it makes sure no ordinary blank is
    // left at which the line could wrap.
    EXPECT_EQ(QString(parts[1]).replace(QChar::Nbsp, QLatin1Char(' ')),
              QStringLiteral("   DEPT_T.DEPTNO  <---  EMP_T.DEPTNO"));
    EXPECT_FALSE(parts[1].contains(QLatin1Char(' ')));
    EXPECT_EQ(canvas->JoinCount(), answer == QMessageBox::Cancel ? 1 : 0);
  }
}

// The condition dialog shows its operator buttons and its lookup button whole.
TEST_F(QueryBldTest, TheConditionDialogShowsItsButtonsWhole) {
  testsupport::DialogScript script;
  // The callback stands in for the user while Execute waits for the dialog. Its return value is
  // the dialog's result, so Rejected leads to the EAbort expected below.
  script.Expect(QStringLiteral("WHERE Condition"), [&](QDialog& d) {
    auto& cond = static_cast<editor::TdlgWhereCond&>(d);
    cond.show();
    QCoreApplication::processEvents();
    const QList<QPushButton*> operators = cond.gbOperators->findChildren<QPushButton*>();
    EXPECT_EQ(operators.size(), 13);
    for (const QPushButton* button : operators) {
      EXPECT_GE(button->height(), button->sizeHint().height()) << button->text().toStdString();
      // The width is compared with the caption alone and not with the size hint, so these buttons
      // may be narrower than the style suggests as long as the text fits.
      EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
          << button->text().toStdString();
    }
    // The button's position is converted to the dialog's coordinates, because its own position is
    // relative to its parent and could not be compared with the dialog's rectangle.
    const QRect lookup(cond.btnLookupValue->mapTo(&cond, QPoint(0, 0)), cond.btnLookupValue->size());
    EXPECT_TRUE(cond.rect().contains(lookup));
    EXPECT_GE(cond.btnLookupValue->height(), cond.btnLookupValue->sizeHint().height());
    EXPECT_GE(cond.btnLookupValue->width(), cond.btnLookupValue->sizeHint().width());
    cond.hide();
    return int(QDialog::Rejected);
  });
  QString condition;
  EXPECT_THROW(editor::EnsureWhereCondDialog().Execute(QStringLiteral("WHERE Condition"), QStringLiteral("SYSTEM"),
                                                       QStringLiteral("EMP_T"), QStringLiteral("SAL"),
                                                       QStringLiteral("NUMBER"), QString(), condition),
               platform::EAbort);
  EXPECT_EQ(script.Pending(), 0);
}

// A date picked in the lookup becomes a condition the server takes, whatever the display format.
TEST_F(QueryBldTest, APickedDateMakesAConditionTheServerAccepts) {
  Run(QStringLiteral("CREATE TABLE hire_t (id NUMBER, hired DATE)"));
  Run(QStringLiteral("INSERT INTO hire_t VALUES (1, TO_DATE('2011-01-13', 'YYYY-MM-DD'))"));
  // This date has a time of day, so a condition that lost the time on its way through the display
  // text could miss the row.
  Run(QStringLiteral("INSERT INTO hire_t VALUES (2, TO_DATE('2012-05-02 08:30:00', 'YYYY-MM-DD HH24:MI:SS'))"));
  // A default-constructed QLocale copies the current default. It is put back at the end, because
  // the setting holds for the whole process and would otherwise reach later tests.
  const QLocale saved;
  // The C locale shows "13 Jan 2011": a date format with blanks and a month name.
  for (const QLocale& locale : {QLocale(QLocale::C), QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
    QLocale::setDefault(locale);
    SCOPED_TRACE(QLocale().name().toStdString());
    // The query is opened anew under each locale, so the display texts are made with that locale's
    // date format.
    dataaccess::Query values(&form->OraSession);
    values.setText(QStringLiteral("SELECT hired FROM hire_t ORDER BY id"));
    values.open();
    QStringList shown;
    for (values.first(); !values.eof(); values.next()) shown << values.field(0).displayText();
    for (int i = 0; i < shown.size(); ++i) {
      const QString condition =
          editor::AppendLookupValue(QString(), QStringLiteral("DATE"), shown[i], dataaccess::oracleDateMask());
      // Rows are read in the order of id starting from 1, so the text at index i has to find
      // exactly the row with id i + 1.
      EXPECT_EQ(Rows({QStringLiteral("SELECT id FROM hire_t WHERE hired ") + condition}),
                QStringList{QString::number(i + 1)})
          << condition.toStdString();
    }
  }
  QLocale::setDefault(saved);
}

TEST_F(QueryBldTest, TheDialogWritesASelectThatRunsAndReadsBackItsFile) {
  TQBTableForm* dept = canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("DEPT_T"), 10, 10);
  TQBTableForm* emp = canvas->AddTable(QStringLiteral("SYSTEM"), QStringLiteral("EMP_T"), -1, -1);
  dept->CheckColumn(QStringLiteral("DNAME"), true);
  emp->CheckColumn(QStringLiteral("ENAME"), true);
  emp->CheckColumn(QStringLiteral("SAL"), true);
  emp->CheckAll(true);
  // Columns that already have a grid row must not get a second one; the row count of 3 below would
  // show it.
  emp->CheckAll(true);  // the second run changes nothing
  // Taking out the three columns CheckAll added leaves DNAME, ENAME and SAL as rows 0, 1 and 2,
  // the numbers used from here on.
  emp->CheckColumn(QStringLiteral("EMPNO"), false);
  emp->CheckColumn(QStringLiteral("MGR"), false);
  emp->CheckColumn(QStringLiteral("DEPTNO"), false);
  editor::TQBColumnsModel& grid = *dialog->vtColumns;
  ASSERT_EQ(grid.rowCount(), 3);
  // Each column stands under its band's caption.
  auto* bands = dialog->findChild<components::TColumnStrip*>(QStringLiteral("cxGrid1Bands"));
  ASSERT_NE(bands, nullptr);
  const struct {
    editor::TQBColumnsModel::TColumn column;
    const char* band;
    const char* caption;
  } captions[] = {{editor::TQBColumnsModel::colTableAlias, "Table", "Alias"},
                  {editor::TQBColumnsModel::colColumnAlias, "Column", "Alias (Header)"},
                  {editor::TQBColumnsModel::colWhere, "Settings", "Where condition"}};
  for (const auto& c : captions) {
    EXPECT_EQ(bands->TextOver(c.column), QString::fromLatin1(c.band));
    EXPECT_EQ(grid.headerData(int(c.column), Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromLatin1(c.caption));
  }
  grid.SetField(2, editor::TQBColumnsModel::colWhere, QStringLiteral("> 1000"));
  grid.SetField(2, editor::TQBColumnsModel::colSort, QStringLiteral("DESC"));
  const QStringList select = dialog->Generate();
  // The (+) stands at the DEPT_T end, the side filled with nulls when nothing matches, so
  // employees without a department are kept.
  EXPECT_EQ(select, QStringList({"SELECT D.DNAME, E.ENAME, E.SAL", "FROM DEPT_T D, EMP_T E",
                                 "WHERE D.DEPTNO (+) = E.DEPTNO", "AND E.SAL > 1000", "ORDER BY E.SAL DESC"}));
  // SMITH earns 800 and drops out at "> 1000", which leaves KING.
  EXPECT_EQ(Rows(select), QStringList({"SALES|KING|5000"}));

  // An alias edited in the grid goes to every row of its table and to the window's caption.
  dialog->cxGrid1->setCurrentIndex(grid.index(1, editor::TQBColumnsModel::colTableAlias));
  // The edit is made in row 1, ENAME, and checked in row 2, SAL, to show that it spreads to the
  // other row of the same table.
  grid.setData(grid.index(1, editor::TQBColumnsModel::colTableAlias), QStringLiteral("EM"), Qt::EditRole);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.Row(2).TableAlias, QStringLiteral("EM"));
  EXPECT_EQ(emp->Caption(), QStringLiteral("EMP_T  EM"));

  // Saved and loaded: the same design gives the same statement; a broken file changes nothing.
  const QString file = dir->path() + QStringLiteral("/design.xml");
  dialog->cmbStatementType->setCurrentIndex(3);
  const QStringList loop = dialog->Generate();
  dialog->SaveToFile(file);
  canvas->Clear();
  EXPECT_EQ(grid.rowCount(), 0);
  // Set to a different type before loading, so that the 3 found afterwards can only come from the
  // file.
  dialog->cmbStatementType->setCurrentIndex(0);
  dialog->LoadFromFile(file);
  EXPECT_EQ(dialog->cmbStatementType->currentIndex(), 3);
  EXPECT_EQ(dialog->Generate(), loop);
  EXPECT_EQ(canvas->TableFormCount(), 2);
  EXPECT_EQ(canvas->GetTableForm(1)->Caption(), QStringLiteral("EMP_T  EM"));

  QFile broken(dir->path() + QStringLiteral("/broken.xml"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The position is no number and the elements are never closed. The refusal has to come before
  // the canvas is touched, as the two windows and the unchanged statement below confirm.
  broken.write("<sql_query_definition><tables><table id='0'><name>DEPT_T</name><left>x</left>");
  broken.close();
  EXPECT_THROW(dialog->LoadFromFile(broken.fileName()), framework::EErrorMessage);
  EXPECT_EQ(canvas->TableFormCount(), 2);
  EXPECT_EQ(dialog->Generate(), loop);

  // OK with a refused statement keeps the dialog's design and returns nothing.
  dialog->cmbStatementType->setCurrentIndex(1);
  EXPECT_THROW(dialog->Generate(), framework::EErrorMessage);
}

TEST_F(QueryBldTest, NamesFromAFileReachTheServerOnlyAsBindsAndTheStatementOnlyQuoted) {
  const QString file = dir->path() + QStringLiteral("/hostile.xml");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(
      "<sql_query_definition><tables><table id='0'><owner>SYSTEM</owner>"
      "<name>DEPT_T&amp;#39;&amp;#59;DROP&amp;#32;TABLE&amp;#32;DEPT_T</name>"
      "<left>1</left><top>1</top><height>100</height><width>100</width></table></tables>"
      "<options><statement_type_index>0</statement_type_index></options></sql_query_definition>");
  out.close();
  dialog->LoadFromFile(file);
  ASSERT_EQ(canvas->TableFormCount(), 1);
  EXPECT_EQ(canvas->GetTableForm(0)->ColumnCount(), 1);  // no such table: "*" alone
  EXPECT_EQ(dialog->Generate().value(1), QStringLiteral("FROM \"DEPT_T';DROP TABLE DEPT_T\""));
  // Both departments are still there, so nothing in the name was run as a statement.
  EXPECT_EQ(Rows({QStringLiteral("SELECT COUNT(*) FROM dept_t")}), QStringList({"2"}));
}

TEST_F(QueryBldTest, LookupsReadTheReferencedTableOrTheColumnsOwnValues) {
  struct Case {
    const char* table;
    const char* column;
    const char* caption;
    QStringList sql;
  };
  // The four cases cover the kinds of plan. A single-column key lists the key and the table's
  // other columns, and a column without a foreign key lists its own values in order. In the
  // two-column key the first column, RA, lists A alone, while the last, RB, also brings in NOTE.
  const std::vector<Case> cases = {
      {"EMP_T", "DEPTNO", "Foreign key lookup", {"SELECT DISTINCT DEPTNO, DNAME, LOC", "FROM SYSTEM.DEPT_T"}},
      {"EMP_T", "SAL", "List of existing values", {"SELECT DISTINCT \"SAL\"", "FROM SYSTEM.\"EMP_T\"", "ORDER BY 1"}},
      {"PAIR_REF_T", "RA", "Partial composite foreign key lookup", {"SELECT DISTINCT A", "FROM SYSTEM.PAIR_T"}},
      {"PAIR_REF_T", "RB", "Foreign key lookup", {"SELECT DISTINCT B, NOTE", "FROM SYSTEM.PAIR_T"}},
  };
  for (const Case& c : cases) {
    const editor::TLookupPlan plan =
        editor::PlanLookup(QStringLiteral("SYSTEM"), QString::fromLatin1(c.table), QString::fromLatin1(c.column));
    EXPECT_EQ(plan.Caption, QString::fromLatin1(c.caption)) << c.column;
    EXPECT_EQ(plan.Sql, c.sql) << c.column;
  }

  // Through the condition dialog: the lookup lists the departments and the pick becomes a literal.
  QStringList shown;
  testsupport::DialogScript script;
  // Both answers are queued before Execute runs, in the order the dialogs open: the click inside
  // the first callback opens the lookup while the condition dialog is still up.
  script.Expect(QStringLiteral("WHERE Condition"), [&](QDialog& d) {
    auto& cond = static_cast<editor::TdlgWhereCond&>(d);
    EXPECT_EQ(cond.edDataType->text(), QStringLiteral("NUMBER"));
    cond.btnLookupValueClick();
    return int(QDialog::Accepted);
  });
  script.Expect(QStringLiteral("Foreign key lookup"), [&](QDialog& d) {
    auto& lookup = static_cast<editor::TdlgLookup&>(d);
    lookup.show();
    // Band 0 holds the key column, frozen at the left; band 1 the others.
    const QList<components::TGridBand> bands = lookup.GridLookup->Bands();
    EXPECT_EQ(bands.size(), 2);
    // A plain test instead of an ASSERT, because ASSERT returns without a value and this callback
    // must return an int.
    if (bands.size() == 2) {
      EXPECT_EQ(bands[0].Columns, QList<int>({0}));
      EXPECT_TRUE(bands[0].Fixed);
      EXPECT_EQ(bands[1].Columns, QList<int>({1, 2}));
    }
    EXPECT_EQ(lookup.GridLookup->View()->FixedColumnCount(), 1);
    for (lookup.QueryLookup.first(); !lookup.QueryLookup.eof(); lookup.QueryLookup.next())
      shown << lookup.QueryLookup.field(0).asString() + '|' + lookup.QueryLookup.field(1).asString();
    // The loop above has run past the last row. Going to the first and one further puts the query
    // on department 20, and the current row is what the lookup hands back on Accepted.
    lookup.QueryLookup.first();
    lookup.QueryLookup.next();
    lookup.hide();
    return int(QDialog::Accepted);
  });
  QString condition;
  editor::EnsureWhereCondDialog().Execute(QStringLiteral("WHERE Condition"), QStringLiteral("SYSTEM"),
                                          QStringLiteral("EMP_T"), QStringLiteral("DEPTNO"), QStringLiteral("NUMBER"),
                                          QString(), condition);
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_EQ(shown, QStringList({"10|SALES", "20|O'Brien"}));
  // The value is written without quotes because the column's type was passed in as NUMBER.
  EXPECT_EQ(condition, QStringLiteral("= 20"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

}  // namespace
