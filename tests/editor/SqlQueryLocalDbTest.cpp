// The result window on the built-in server: a query opens into grid, record and text views;
// sorting goes to the server and refuses LOB columns; the filter; bind parameters asked for and
// remembered; row counts of other statements; error positions; Break of a slow statement; a
// live result set edited and posted by key; Execute Query from the editor at the caret.
#include "components/DataGrid.h"
#include "dataaccess/DataSetModel.h"
#include "dataaccess/Query.h"
#include "editor/run/BreakExec.h"
#include "editor/frame/DbmsOutput.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorQuery.h"
#include "editor/frame/QueryParams.h"
#include "editor/run/ScriptRunner.h"
#include "dataaccess/Field.h"
#include "editor/frame/SqlQuery.h"
#include "framework/grid/DBEditors.h"
#include "framework/core/RegUtils.h"
#include "framework/main/GridUtils.h"
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTest>
#include <Qsci/qsciscintilla.h>

namespace {

using editor::TfrmSqlQuery;

// Each test starts from the same committed three-row emp_t and talks to the result window through
// `result`. The rows differ on purpose: King has a NULL commission and a filled CLOB, Kochhar and
// Ernst the reverse, and the three salaries of 24000, 17000 and 6000 give sorting and filtering a
// known outcome.
class SqlQueryTest : public ScrivoLocalDbTest {
protected:
  void SetUp() override {
    ScrivoLocalDbTest::SetUp();
    Run(
        QStringLiteral("CREATE TABLE emp_t (employee_id NUMBER(6) PRIMARY KEY, last_name VARCHAR2(25), "
                       "salary NUMBER(8,2), commission_pct NUMBER(2,2), notes CLOB, photo BLOB)"));
    Run(QStringLiteral("INSERT INTO emp_t VALUES (100, 'King', 24000, NULL, 'first line', NULL)"));
    Run(QStringLiteral("INSERT INTO emp_t VALUES (101, 'Kochhar', 17000, 0.1, NULL, NULL)"));
    Run(QStringLiteral("INSERT INTO emp_t VALUES (102, 'Ernst', 6000, 0.25, NULL, NULL)"));
    // Without this commit the rows would sit in an open transaction: Commit would not be disabled
    // when the grid edit test looks at it, and a second session could not see emp_t's rows.
    form->OraSession.commit();
    result = editor::EnsureSqlQueryForm();
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests may use
    // `result` without checking it again.
    ASSERT_NE(result, nullptr);
  }

  // Statements for preparation go through a query object of their own on the same session, so the
  // result window's model, status text and parameters stay untouched. An error is not caught here
  // and ends the test.
  void Run(const QString& sql) {
    dataaccess::Query query(&form->OraSession);
    query.setText(sql);
    query.execute();
  }

  // The position starts at -1, so a returned 0 shows that the window wrote it. When the statement
  // throws, the position is lost with the stack frame; a test that needs it then has to call
  // result->Execute itself.
  int Execute(const QString& sql) {
    int position = -1;
    result->Execute(sql, position);
    return position;
  }

  // The grid's cells of one column, top to bottom.
  QStringList Column(int column) const {
    QStringList cells;
    // Only the rows that the model holds at this moment are read. In grid mode that can be fewer
    // than the statement yields, because rows arrive in fetch steps.
    for (int row = 0; row < result->Model->rowCount(); ++row)
      cells << result->Model->data(result->Model->index(row, column)).toString();
    return cells;
  }

  TfrmSqlQuery* result = nullptr;
};

TEST_F(SqlQueryTest, AQueryOpensIntoGridRecordAndTextViews) {
  EXPECT_EQ(Execute(QStringLiteral("select employee_id, last_name, salary, commission_pct from emp_t order by 1")), 0);
  EXPECT_TRUE(result->isVisible());
  EXPECT_EQ(result->windowTitle(), QStringLiteral("SQL Query Result"));
  dataaccess::DataSetModel* model = result->Model;
  ASSERT_EQ(model->columnCount(), 4);
  // The grid heading turns the underscore of EMPLOYEE_ID into a blank, while the record view's
  // labels further down keep the column name as it is.
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("EMPLOYEE ID"));
  EXPECT_EQ(Column(1), QStringList({"King", "Kochhar", "Ernst"}));
  // Null is told by a role of its own, not by the cell text: King's commission in row 0 is NULL,
  // Kochhar's in row 1 is 0.1.
  EXPECT_TRUE(model->data(model->index(0, 3), dataaccess::DataSetModel::IsNullRole).toBool());
  EXPECT_FALSE(model->data(model->index(1, 3), dataaccess::DataSetModel::IsNullRole).toBool());
  // The alignment is tested as a bit, because the role's value may carry a vertical flag along
  // with AlignRight.
  EXPECT_TRUE(model->data(model->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
  EXPECT_EQ(result->RecordViewLabels(), QStringList({"EMPLOYEE_ID", "LAST_NAME", "SALARY", "COMMISSION_PCT"}));
  ASSERT_EQ(result->RecordViewEditors().size(), 4);
  EXPECT_EQ(result->RecordViewEditors()[1]->Text(), QStringLiteral("King"));
  // The grid and the record view follow one current record: a step from row 0 to row 1 has to
  // change the editors' text and also the grid's current index.
  result->actNavigateExecute(3);  // Next
  EXPECT_EQ(result->RecordViewEditors()[1]->Text(), QStringLiteral("Kochhar"));
  EXPECT_EQ(result->GridSqlResult->View()->currentIndex().row(), 1);
  result->pcView->setCurrentIndex(2);
  const QStringList lines = result->TextViewText().split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 4);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("EMPLOYEE_ID\t")));
  EXPECT_TRUE(lines[2].contains(QStringLiteral("Kochhar")));
  EXPECT_TRUE(result->StatusText().endsWith(QStringLiteral(" elapsed.")));
}

TEST_F(SqlQueryTest, DatesShowTheirTimeAlsoAtMidnight) {
  EXPECT_EQ(Execute(QStringLiteral("select to_date('2013-06-17', 'YYYY-MM-DD') d, "
                                   "to_date('2013-06-17 14:05:09', 'YYYY-MM-DD HH24:MI:SS') t from dual")),
            0);
  // For a midnight value DateTimeText gives the day alone, so the time is added by hand to form
  // what the grid has to show. The same day text serves both columns.
  const QString day = dataaccess::DateTimeText(QDateTime(QDate(2013, 6, 17), QTime(0, 0)));
  EXPECT_EQ(Column(0), QStringList({day + QStringLiteral(" 00:00:00")}));
  EXPECT_EQ(Column(1), QStringList({day + QStringLiteral(" 14:05:09")}));
}

// Days the server's calendar has and Qt's has not show as the server gives them, in the grid and
// in the record view, in the same form as any other date.
TEST_F(SqlQueryTest, DaysOnlyTheServersCalendarHasShowAsTheServerGivesThem) {
  // 1500 is divisible by 100 but not by 400, so the Gregorian rules that QDate applies to early
  // years give it no 29 February, while the server has that day. The third column holds a day that
  // both calendars know.
  EXPECT_EQ(Execute(QStringLiteral("SELECT DATE '1500-02-29' AS d, TO_DATE('-0004-02-29 10:11:12', "
                                   "'SYYYY-MM-DD HH24:MI:SS') AS bc, DATE '2024-02-29' AS g FROM dual")),
            0);
  const QString format = dataaccess::DateTimeDisplayFormat();
  EXPECT_EQ(Column(0), QStringList({dataaccess::DateFieldsText({1500, 2, 29, 0, 0, 0}, format)}));
  EXPECT_EQ(Column(1), QStringList({dataaccess::DateFieldsText({-4, 2, 29, 10, 11, 12}, format)}));
  // The 2024 day is checked against Qt's own formatting and then against DateFieldsText. This ties
  // the two formatters together, so the first two columns, which only DateFieldsText can express,
  // are known to use the same form.
  EXPECT_EQ(Column(2), QStringList({QLocale().toString(QDateTime(QDate(2024, 2, 29), QTime(0, 0)), format)}));
  EXPECT_EQ(Column(2), QStringList({dataaccess::DateFieldsText({2024, 2, 29, 0, 0, 0}, format)}));
  ASSERT_EQ(result->RecordViewEditors().size(), 3);
  // The query yields a single row, so the front cell of each grid column is the value the record
  // view must show.
  for (int column = 0; column < 3; ++column)
    EXPECT_EQ(result->RecordViewEditors()[column]->Text(), Column(column).front()) << column;
}

TEST_F(SqlQueryTest, SortingReopensOnTheServerAndRefusesLobColumns) {
  Execute(QStringLiteral("select employee_id, last_name, salary, photo from emp_t"));
  components::TDataGrid* grid = result->GridSqlResult;
  // Header columns count from 0 and ORDER BY positions from 1, so a click on column 2 becomes "3".
  // The statement has no order of its own; the ascending salaries 6000, 17000, 24000 come from
  // this setting.
  grid->HeaderClicked(2, Qt::NoModifier);
  EXPECT_EQ(result->SqlQuery.orderBy(), QStringLiteral("3"));
  EXPECT_EQ(Column(1), QStringList({"Ernst", "Kochhar", "King"}));
  // A second click on the same heading turns the order round, which the dataset keeps as "3 DESC".
  grid->HeaderClicked(2, Qt::NoModifier);
  EXPECT_EQ(Column(1), QStringList({"King", "Kochhar", "Ernst"}));
  try {
    grid->HeaderClicked(3, Qt::NoModifier);
    ADD_FAILURE() << "a BLOB column sorted in grid mode";
  } catch (const platform::EErrorMessage& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Cannot order by blob field except in memory mode"));
  }
  // The refused click must change nothing: the earlier order stays set and the rows stay where
  // they were. If the new order were stored before the check, the next reopening would send it to
  // the server.
  EXPECT_EQ(result->SqlQuery.orderBy(), QStringLiteral("3 DESC"));
  EXPECT_EQ(Column(1), QStringList({"King", "Kochhar", "Ernst"}));
}

TEST_F(SqlQueryTest, TheGridAsksForNoColumnThatTheNextStatementDropped) {
  Execute(QStringLiteral("select employee_id, last_name, salary from emp_t order by 1"));
  dataaccess::DataSetModel* model = result->Model;
  const int columns = model->columnCount();
  ASSERT_EQ(columns, 3);
  // The fields of the next statement come while the controls are off, as before its open.
  result->SqlQuery.disableControls();
  result->SqlQuery.setText(QStringLiteral("select 1 one from dual"));
  result->SqlQuery.recreateFields();
  // The loop runs to the old count of three although the dataset now has a single field. Columns 1
  // and 2 therefore have no field behind them, and the model must answer such a request without
  // throwing.
  for (int column = 0; column < columns; ++column) {
    EXPECT_NO_THROW(model->headerData(column, Qt::Horizontal)) << column;
    EXPECT_NO_THROW(model->data(model->index(0, column))) << column;
  }
  EXPECT_FALSE(model->headerData(2, Qt::Horizontal).isValid());
  // Turning the controls on again is what brings the model in line with the new fields: one
  // column, headed ONE.
  result->SqlQuery.enableControls();
  EXPECT_EQ(model->columnCount(), 1);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ONE"));
}

TEST_F(SqlQueryTest, GridModeFetchesInStepsAndInMemoryModeShowsEveryRow) {
  // The step size is a stored setting, so it has to be written before the statement opens to have
  // an effect on it.
  const auto fetchSize = [](int rows) {
    framework::WriteRegInteger(QStringLiteral("Shared"), QStringLiteral("Data Contents"),
                               QStringLiteral("ArrayFetchSize"), rows);
  };
  fetchSize(1);
  Execute(QStringLiteral("select employee_id from emp_t order by 1"));
  // The size goes up only after the open. The model still holds what was fetched with a size of 1,
  // so fewer than the three rows of emp_t are there.
  fetchSize(70);
  EXPECT_LT(result->Model->rowCount(), 3);
  // The switch to in-memory mode has to fetch the remaining rows itself; the statement is not
  // executed again by the test.
  framework::ApplyTableViewMode(result->GridSqlResult, result->Model, true, true);
  EXPECT_EQ(Column(0), QStringList({"100", "101", "102"}));
  EXPECT_TRUE(result->GridSqlResult->FooterVisible());
}

TEST_F(SqlQueryTest, TheFilterShowsMatchingRowsAndTakesPercentAsWildcard) {
  Execute(QStringLiteral("select employee_id, last_name, salary from emp_t order by 1"));
  result->GridSqlResult->ApplyFilter(QStringLiteral("SALARY > 10000"));
  EXPECT_EQ(Column(1), QStringList({"King", "Kochhar"}));
  result->GridSqlResult->ApplyFilter(QStringLiteral("LAST_NAME LIKE 'K%'"));
  // The user types the SQL wildcard, but the dataset's own filter uses an asterisk, so 'K%' is
  // stored as 'K*'. King and Kochhar match, Ernst does not.
  EXPECT_EQ(result->SqlQuery.filter(), QStringLiteral("LAST_NAME LIKE 'K*'"));
  EXPECT_EQ(Column(1), QStringList({"King", "Kochhar"}));
  result->GridSqlResult->ClearFilter();
  EXPECT_EQ(result->Model->rowCount(), 3);
}

TEST_F(SqlQueryTest, BindParametersAreAskedForTypedAndRemembered) {
  testsupport::DialogScript script;
  QString offered;
  // The dialog opens inside Execute and blocks it, so the answers are queued beforehand, one for
  // each of the three runs below, and used in this order. In the parameter table column 0 is the
  // name, column 1 the type and column 2 the value.
  script.Expect(QStringLiteral("Please complete query parameters"), [](QDialog& dialog) {
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("vtParams"));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("ID"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("String"));
    grid->item(0, 1)->setText(QStringLiteral("Integer"));
    grid->item(0, 2)->setText(QStringLiteral("101"));
    return int(QDialog::Accepted);
  });
  script.Expect(QStringLiteral("Please complete query parameters"), [&offered](QDialog& dialog) {
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("vtParams"));
    // The second prompt's contents are noted before they are changed. They should be the type and
    // the value accepted in the first run, Integer and 101.
    offered = grid->item(0, 1)->text() + QLatin1Char('/') + grid->item(0, 2)->text();
    // The emptied value is bound as NULL, and employee_id = NULL is true for no row, so the second
    // run succeeds with an empty result.
    grid->item(0, 2)->setText(QString());
    return int(QDialog::Accepted);
  });
  // Rejecting the dialog ends the third run with EAbort, a different exception type from the
  // OraError that a failing statement throws.
  script.Expect(QStringLiteral("Please complete query parameters"), int(QDialog::Rejected));
  const QString sql = QStringLiteral("select last_name from emp_t where employee_id = :id");
  Execute(sql);
  EXPECT_EQ(Column(0), QStringList({"Kochhar"}));
  Execute(sql);
  EXPECT_EQ(offered, QStringLiteral("Integer/101"));
  EXPECT_EQ(result->Model->rowCount(), 0);  // an empty value binds NULL
  EXPECT_THROW(Execute(sql), platform::EAbort);
  // Nothing left in the script shows that each of the three runs asked, including those whose
  // parameter was already known.
  EXPECT_EQ(script.Pending(), 0);
}

TEST_F(SqlQueryTest, ALongParameterNameStopsTheRunBeforeAnyPrompt) {
  // 31 characters is the shortest name over the limit of 30. No dialog is scripted here, since the
  // error has to come before the parameter window would open.
  const QString name = QString(31, QLatin1Char('P'));
  try {
    Execute(QStringLiteral("select 1 from dual where 1 = :") + name);
    ADD_FAILURE() << "no error";
  } catch (const platform::EErrorMessage& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Parameter name") + name + QStringLiteral(" is longer than 30 characters"));
  }
}

TEST_F(SqlQueryTest, OtherStatementsReportTheirRowCountAndTime) {
  Execute(QStringLiteral("update emp_t set salary = salary + 1 where employee_id = 100"));
  // The wording depends on the count: "1 Row", "3 Rows" and, for zero, "No Rows". The checks cover
  // only the start and the end of the text, because the elapsed time between them varies.
  EXPECT_TRUE(result->StatusText().startsWith(QStringLiteral("1 Row processed. ")))
      << result->StatusText().toStdString();
  EXPECT_TRUE(result->StatusText().endsWith(QStringLiteral(" elapsed.")));
  Execute(QStringLiteral("update emp_t set salary = salary where salary > 1000"));
  EXPECT_TRUE(result->StatusText().startsWith(QStringLiteral("3 Rows processed. ")));
  Execute(QStringLiteral("delete from emp_t where employee_id = 999"));
  EXPECT_TRUE(result->StatusText().startsWith(QStringLiteral("No Rows processed. ")));
  Execute(QStringLiteral("create table emp_x (a number)"));
  // DDL has no row count to report, so the status text holds the time alone.
  EXPECT_FALSE(result->StatusText().contains(QStringLiteral("processed")));
  EXPECT_TRUE(result->StatusText().endsWith(QStringLiteral(" elapsed.")));
}

TEST_F(SqlQueryTest, AnErrorReportsItsPositionWithinTheStatement) {
  int position = -1;
  const QString sql = QStringLiteral("select * from nosuch_table");
  // The call goes to the window directly because the helper could not hand the position back after
  // a throw.
  EXPECT_THROW(result->Execute(sql, position), dataaccess::OraError);
  // The position counts from 0 within the statement: "select * from " takes 14 characters, so the
  // unknown table starts at 14.
  EXPECT_EQ(position, sql.indexOf(QStringLiteral("nosuch")));
}

TEST_F(SqlQueryTest, BreakEndsASlowQueryAndTheSessionGoesOn) {
  Run(QStringLiteral("CREATE TABLE big_t (id NUMBER(9))"));
  Run(QStringLiteral("INSERT INTO big_t VALUES (1)"));
  // Each pass doubles the table and shifts the new ids by the current row count, so ids stay
  // unique. Twelve passes, with `rows` from 1 to 2048, give the ids 1 to 4096.
  for (int rows = 1; rows < 4096; rows *= 2)
    Run(QStringLiteral("INSERT INTO big_t SELECT id + %1 FROM big_t").arg(rows));
  bool shown = false;
  // The timer can fire only if Execute keeps the event loop turning while the server works. The
  // box is looked up at that moment and may be null, in which case nothing is clicked and `shown`
  // stays false.
  QTimer::singleShot(300, result, [&] {
    editor::TdlgBreakExec* box = result->BreakBox();
    shown = box && box->isVisible();
    if (box) box->btnCancel->click();
  });
  try {
    // Joining three copies of 4096 rows gives 2 to the power of 36, about 69 billion combinations,
    // so the statement is still running when the timer fires after 300 ms.
    Execute(QStringLiteral("select count(*), sum(a.id - b.id) from big_t a, big_t b, big_t c"));
    ADD_FAILURE() << "the query was not broken";
  } catch (const dataaccess::OraError& e) {
    // 1013 is Oracle's error for an operation cancelled at the user's request, so the break
    // arrives as an ordinary server error.
    EXPECT_EQ(e.code(), 1013);
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(result->SqlQuery.isActive());
  // A query on the same session has to work right after the break, which shows that the cancel
  // left nothing behind that would hit the next statement.
  Execute(QStringLiteral("select count(*) from emp_t"));
  EXPECT_EQ(Column(0), QStringList({"3"}));
}

// The running box of whatever statement runs now; null when none shows.
editor::TdlgBreakExec* RunningBox() {
  // The box is found by its type among the open windows, since a script's statement does not run
  // through the result window. Hidden boxes are passed over: one may exist without a statement
  // running.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<editor::TdlgBreakExec*>(widget); box && box->isVisible()) return box;
  return nullptr;
}

TEST_F(SqlQueryTest, AScriptsRunningStatementCanBeBrokenAndTheRunGoesOnWhenTheUserSaysSo) {
  Run(QStringLiteral("CREATE TABLE big_s (id NUMBER(9))"));
  Run(QStringLiteral("INSERT INTO big_s VALUES (1)"));
  for (int rows = 1; rows < 4096; rows *= 2)
    Run(QStringLiteral("INSERT INTO big_s SELECT id + %1 FROM big_s").arg(rows));
  editor::TScriptRunner runner;
  QStringList asked, output;
  // The callback stands in for the user's answer. It notes the label and the first line of the
  // message, and caYes lets the script go on to its next statement; the test then expects exactly
  // one question.
  runner.AskContinue = [&asked](const QString& message, const QString& label) {
    asked << label + QLatin1Char(' ') + message.section(QLatin1Char('\n'), 0, 0);
    return editor::TScriptRunner::caYes;
  };
  QObject::connect(&runner, &editor::TScriptRunner::OutputLines,
                   [&output](const QStringList& lines) { output << lines; });
  bool painted = false;
  QTimer::singleShot(300, result, [&] {
    if (editor::TdlgBreakExec* box = RunningBox()) {
      painted = true;  // the event loop turns while the statement runs
      box->btnCancel->click();
    }
  });
  runner.Run(form->OraSession,
             QStringLiteral("select count(*) from big_s a, big_s b, big_s c;\nselect 'after' from dual;\n"));
  EXPECT_TRUE(painted);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("ORA-01013 "))) << asked[0].toStdString();
  // contains() compares whole lines, so the second statement's value must have arrived as an
  // output line of its own.
  EXPECT_TRUE(output.contains(QStringLiteral("after")));
}

TEST_F(SqlQueryTest, ALiveResultSetPostsAnEditByKeyAndAnotherSessionSeesItAfterCommit) {
  Execute(QStringLiteral("select e.employee_id, e.last_name, e.salary from emp_t e order by 1"));
  // The table and its key are worked out from the statement, although it uses the alias e and
  // lower case; the boxes show the names in upper case.
  EXPECT_EQ(result->cmbUpdatingTable->currentText(), QStringLiteral("EMP_T"));
  EXPECT_EQ(result->cmbKeyFields->currentText(), QStringLiteral("EMPLOYEE_ID"));
  // A query opens read-only at first. Only the button's second run of the statement makes it live,
  // and the edit action follows that state.
  EXPECT_FALSE(result->SqlQuery.canModify());
  EXPECT_FALSE(result->actEdit->isEnabled());
  result->btnReQueryClick();
  ASSERT_TRUE(result->SqlQuery.canModify());
  EXPECT_TRUE(result->actEdit->isEnabled());
  dataaccess::DataSetModel* model = result->Model;
  ASSERT_TRUE(model->flags(model->index(1, 2)) & Qt::ItemIsEditable);
  // Row 1, column 2 is Kochhar's salary. Writing to the model puts the dataset into editing, which
  // is what enables Post.
  EXPECT_TRUE(model->setData(model->index(1, 2), QStringLiteral("17500")));
  EXPECT_TRUE(result->actPost->isEnabled());
  result->actNavigateExecute(8);  // Post
  EXPECT_EQ(result->SqlQuery.state(), dataaccess::DataSetState::Browse);
  // Posting returns the dataset to Browse, but the change still belongs to this session's
  // transaction. The commit has to come before CommittedValue is asked.
  form->OraSession.commit();
  EXPECT_EQ(CommittedValue(QStringLiteral("select salary from emp_t where employee_id = 101")),
            QStringLiteral("17500"));
}

// An edit typed into the grid and posted by moving to the next row opens a transaction: Commit
// and Rollback of the main window follow at once, and Commit ends it for other sessions too.
TEST_F(SqlQueryTest, AnEditPostedInTheGridEnablesCommitWhichEndsIt) {
  form->resize(1000, 700);
  form->show();
  // Mouse and key events need a window that is really on screen, and focus has to be able to move
  // into the cell editor.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->fraEditor->SetText(QStringLiteral("select e.employee_id, e.last_name, e.salary from emp_t e order by 1"),
                           QString(), QStringLiteral("sql"));
  form->actExecuteQuery->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  QTest::mouseClick(result->btnReQuery, Qt::LeftButton);
  ASSERT_TRUE(result->SqlQuery.canModify());
  // Reading and reopening the result as live must not count as a change. This is the starting
  // point for the check after the edit.
  EXPECT_FALSE(form->actCommit->isEnabled());
  QTableView* view = result->GridSqlResult->View();
  const QRect cell = view->visualRect(view->model()->index(1, 2));
  ASSERT_TRUE(cell.isValid());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::keyClick(view, Qt::Key_F2);  // the cell's editor, holding the value
  // If the cell editor had not opened, the keys below would go to the grid. The test stops here
  // because nothing after it would mean anything.
  ASSERT_NE(QApplication::focusWidget(), view);
  // Selecting the old text first lets the typed digits replace 17000; otherwise they could be
  // added to it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("17500"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Return closes the cell editor and gives the focus back, so the focus widget is asked for anew.
  // Moving down leaves the changed row, and that is what posts it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(result->SqlQuery.state(), dataaccess::DataSetState::Browse);
  EXPECT_TRUE(form->actCommit->isEnabled());
  EXPECT_TRUE(form->actRollback->isEnabled());
  form->actCommit->trigger();
  EXPECT_FALSE(form->actCommit->isEnabled());
  EXPECT_EQ(CommittedValue(QStringLiteral("select salary from emp_t where employee_id = 101")),
            QStringLiteral("17500"));
}

// The error of a text that is no statement, then a cross join of four tables selected and run
// with Ctrl+E: the error is shown once, the rows arrive and the window goes on working.
TEST_F(SqlQueryTest, AfterAnInvalidStatementASelectedCrossJoinRunsFromTheKeyboard) {
  form->resize(1000, 700);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  editor::TfraEditor* frame = form->fraEditor;
  const QString join = QStringLiteral(
      "select a.last_name, b.last_name, c.salary, d.employee_id\n"
      "from emp_t a, emp_t b, emp_t c, emp_t d");
  frame->SetText(QStringLiteral("this is no statement;\n\n") + join + QStringLiteral(";\n"), QString(),
                 QStringLiteral("sql"));
  QsciScintilla* memo = frame->SyntaxMemo;
  memo->setFocus();
  memo->setCursorPosition(0, 2);
  QTest::keyClick(memo, Qt::Key_E, Qt::ControlModifier);
  // 900 is Oracle's "invalid SQL statement". The list holds each error code shown, so one entry
  // means a single message.
  EXPECT_EQ(errorCodes, std::vector<int>{900});
  memo->setSelection(2, 0, 3, 39);
  ASSERT_EQ(memo->selectedText(), join);
  QTest::keyClick(memo, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(errorCodes, std::vector<int>{900}) << errors.join(QLatin1Char('\n')).toStdString();
  result->actNavigateExecute(4);  // Last fetches the rest
  // Four copies of a three-row table give 3 x 3 x 3 x 3 = 81 rows. Dataset and model must agree
  // once the last record has been reached.
  EXPECT_EQ(result->SqlQuery.recordCount(), 81);
  EXPECT_EQ(result->Model->rowCount(), 81);
  EXPECT_TRUE(result->isVisible());
}

// The top bar shows its buttons, table boxes and the live-result button whole: in one row when
// the window is wide, in two when it is narrow (docked beside another window).
TEST_F(SqlQueryTest, TheTopBarIsNeverCutOff) {
  Execute(QStringLiteral("select e.employee_id, e.last_name from emp_t e"));
  for (const int width : {1200, 700, 420}) {
    SCOPED_TRACE(width);
    result->resize(width, 300);
    result->show();
    // Resizing can post further layout requests, so events are processed twice before any geometry
    // is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (const QWidget* shown : std::initializer_list<const QWidget*>{result->btnReQuery, result->cmbUpdatingTable,
                                                                      result->cmbKeyFields, result->btnPrint}) {
      // The widgets may sit in nested parents, so their rectangles are brought into the bar's
      // coordinates before the comparison.
      const QRect inBar(shown->mapTo(result->plUpdating, QPoint(0, 0)), shown->size());
      EXPECT_TRUE(result->plUpdating->rect().contains(inBar)) << shown->objectName().toStdString();
      // A widget may shrink below its preferred width, but not under 80 pixels, or under its
      // preferred width if that is smaller: a hint of 140 allows 80, a hint of 60 allows no less
      // than 60.
      EXPECT_GE(shown->width(), std::min(shown->sizeHint().width(), 80)) << shown->objectName().toStdString();
    }
    // A row is 25 pixels high, so 1200 must give one row and 420 two. At 700 either layout is
    // accepted, and only the checks for cut-off widgets apply.
    if (width != 700) {
      EXPECT_EQ(result->plUpdating->height(), width >= 1200 ? 25 : 50);
    }
  }
  result->hide();
}

// A DML statement's row count and time reach the output window once.
TEST_F(SqlQueryTest, TheRowCountLineOfAStatementIsWrittenOnce) {
  const editor::TfrmDbmsOutput* output = editor::EnsureDbmsOutputForm();
  ASSERT_NE(output, nullptr);
  // The breakable setting is tried both ways, because the line must appear exactly once whether or
  // not the statement can be interrupted.
  for (const bool breakable : {true, false}) {
    SCOPED_TRACE(breakable ? "breakable" : "blocking");
    framework::WriteRegBool(QStringLiteral("Shared"), QStringLiteral("Data Contents"), QStringLiteral("Breakable"),
                            breakable);
    // The output window keeps earlier lines, so only those added after this mark are counted.
    const int before = int(output->Lines().size());
    Execute(QStringLiteral("update emp_t set salary = salary + 1 where employee_id = 100"));
    const QStringList added = output->Lines().mid(before);
    EXPECT_EQ(added.filter(QStringLiteral("1 Row processed. ")).size(), 1)
        << added.join(QLatin1Char('|')).toStdString();
  }
}

TEST_F(SqlQueryTest, ExecuteQueryRunsTheStatementAtTheCaret) {
  editor::TfraEditor* frame = form->fraEditor;
  frame->SetText(QStringLiteral("select 'first' from dual;\n\nselect last_name from emp_t where employee_id = 102;\n"),
                 QString(), QStringLiteral("sql"));
  // The caret stands at the start of the third line, in the second statement; nothing is selected,
  // so the caret alone decides what runs.
  frame->SyntaxMemo->setCursorPosition(2, 0);
  form->actExecuteQuery->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Column(0), QStringList({"Ernst"}));
  // The splitter's range of an SQL statement ends before its ";".
  EXPECT_EQ(frame->SyntaxMemo->selectedText().toStdString(), "select last_name from emp_t where employee_id = 102");
  // Moving the caret also drops the selection left by the first run. A selection that stayed would
  // be what is executed, and 'first' would not appear.
  frame->SyntaxMemo->setCursorPosition(0, 3);
  form->actExecuteQuery->trigger();
  EXPECT_EQ(Column(0), QStringList({"first"}));
}

TEST(SqlQueryParseTest, FromTablesAreListedWithTheirAliases) {
  struct Case {
    QString sql;
    QList<editor::TTableName> expected;
  };
  // The cases mark the parser's limits: an alias is optional, a schema stays part of the name,
  // ORDER BY ends the list, a statement without FROM gives no entry, and of a JOIN only the first
  // table is listed, with "join" not mistaken for its alias.
  const Case cases[] = {
      {QStringLiteral("select * from emp e, dept d where e.deptno = d.deptno"), {{"emp", "e"}, {"dept", "d"}}},
      {QStringLiteral("SELECT a FROM hr.employees"), {{"hr.employees", ""}}},
      {QStringLiteral("select 1 from dual order by 1"), {{"dual", ""}}},
      {QStringLiteral("select sysdate"), {}},
      {QStringLiteral("select * from emp join dept using (deptno)"), {{"emp", ""}}},
  };
  for (const Case& c : cases) {
    QList<editor::TTableName> entries;
    EXPECT_EQ(TfrmSqlQuery::ParseFromTables(c.sql, entries), c.expected.size()) << c.sql.toStdString();
    EXPECT_EQ(entries, c.expected) << c.sql.toStdString();
  }
}

TEST(SqlQueryParseTest, StatementsAreCleanedBeforeTheyRun) {
  int offset = 0;
  bool semicolon = false;
  // The line break and two blanks in front are cut off and counted, hence an offset of 3. The
  // slash on its own line becomes a blank and the line break after it goes. The block keeps its
  // final semicolon, and the flag stays false for it.
  EXPECT_EQ(editor::TEditorQueryRun::CleanStatement(QStringLiteral("\n  begin null; end;\n/\n"), offset, semicolon),
            QStringLiteral("begin null; end;\n "));
  EXPECT_EQ(offset, 3);
  EXPECT_FALSE(semicolon);
  offset = 0;
  // For a plain query the closing semicolon stays in the text and is reported through the flag;
  // only the blank after it is removed.
  EXPECT_EQ(editor::TEditorQueryRun::CleanStatement(QStringLiteral("select 1 from dual; "), offset, semicolon),
            QStringLiteral("select 1 from dual;"));
  EXPECT_TRUE(semicolon);
  EXPECT_EQ(editor::TEditorQueryRun::CleanStatement(QStringLiteral("select 1 /* c */"), offset, semicolon),
            QStringLiteral("select 1 /* c */"));
}

}  // namespace
