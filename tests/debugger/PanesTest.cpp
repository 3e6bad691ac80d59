// The debugger's panes and dialogs against the built-in server, driven as a person drives them:
// a breakpoint set in a stored procedure opened by name is reached through a trigger; the call
// stack shows the way there; a watch, Evaluate/Modify and the hover hint read the procedure's
// parameter; a modified variable's value reaches the table; breakpoints are listed with the server's own
// numbers and matched to the program they belong to.
#include "components/DataGrid.h"
#include "dataaccess/Query.h"
#include "debugger/BreakPtProp.h"
#include "debugger/Debug.h"
#include "debugger/EvaluateModify.h"
#include "debugger/OpenSource.h"
#include "editor/frame/Editor.h"
#include "tests/debugger/DebuggerFixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <Qsci/qsciscintilla.h>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

namespace {

const QString kUpdate = QStringLiteral(
    "begin\n"
    "  update employees set job_id = 'IT_PROG' where employee_id = 101;\n"
    "end;");

// Adds HR's tables, procedure and trigger to the base fixture, with helpers that work on the form
// as a person would. Two ways of counting lines meet here: EditorLineOf and CaretTo count from 0,
// as the editor does, while Shown().line, a breakpoint's Line and the list texts count from 1. A
// test that compares the two has to add 1.
class DebugPanesTest : public DebuggerLocalDbTest {
protected:
  // The order of the statements matters. The procedure takes its parameter types from
  // job_history's columns and the trigger calls the procedure, so the tables come first, then the
  // procedure, then the trigger. Employee 101 is the one row, and the tests that change a job work
  // on it.
  void SetUp() override {
    DebuggerLocalDbTest::SetUp();
    // HR's job history, kept by a row trigger that calls a procedure.
    ExecAsHr({QStringLiteral("create table employees (employee_id number(6) primary key, hire_date date, "
                             "job_id varchar2(10), department_id number(4))"),
              QStringLiteral("create table job_history (employee_id number(6), start_date date, end_date date, "
                             "job_id varchar2(10), department_id number(4))"),
              QStringLiteral("insert into employees values (101, date '2020-01-15', 'AD_VP', 90)"),
              QStringLiteral("create or replace procedure add_job_history\n"
                             "  (  p_emp_id          job_history.employee_id%type\n"
                             "   , p_start_date      job_history.start_date%type\n"
                             "   , p_end_date        job_history.end_date%type\n"
                             "   , p_job_id          job_history.job_id%type\n"
                             "   , p_department_id   job_history.department_id%type\n"
                             "   )\n"
                             "IS\n"
                             "BEGIN\n"
                             "  INSERT INTO job_history (employee_id, start_date, end_date,\n"
                             "                           job_id, department_id)\n"
                             "    VALUES(p_emp_id, p_start_date, p_end_date, p_job_id, p_department_id);\n"
                             "END add_job_history;"),
              QStringLiteral("create or replace trigger update_job_history\n"
                             "  after update of job_id, department_id on employees\n"
                             "  for each row\n"
                             "begin\n"
                             "  add_job_history(:old.employee_id, :old.hire_date, sysdate,\n"
                             "                  :old.job_id, :old.department_id);\n"
                             "end;")});
  }

  // Reads the first column of the first row through an HR session of its own, not the form's, so a
  // test sees what the debugged program left in the table from outside that program's session.
  static QString SelectAsHr(const QString& sql) {
    dataaccess::Session hr;
    hr.setUsername(QStringLiteral("HR"));
    hr.setPassword(QString::fromLatin1(kHrPassword));
    hr.connect();
    dataaccess::Query q;
    q.setSession(&hr);
    q.setText(sql);
    q.open();
    // The end of the result is tested before the field is read. An empty result gives "(no row)",
    // so a failed comparison tells a missing row from a NULL or empty value.
    const QString value = q.eof() ? QStringLiteral("(no row)") : q.field(0).asString();
    // The query uses the local session, so it is closed while that session is still connected.
    q.close();
    hr.disconnect();
    return value;
  }

  // The 0-based editor line that holds `text`, -1 for none.
  int EditorLineOf(const QString& text) const {
    // The search runs over the whole text the editor shows, so it finds lines of the program now
    // displayed and must come after the right tab is open. The match is case-sensitive and the
    // first one counts.
    const QStringList lines = form->fraEditor->GetText().split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].contains(text)) return i;
    return -1;
  }

  // The caret on the 0-based line, in the editor, which has the focus: where a person stands to
  // set or remove a breakpoint.
  void CaretTo(int line) {
    form->fraEditor->GotoLine(line, 0, true);
    form->fraEditor->SyntaxMemo->setFocus();
  }

  // Opens a stored unit through "Open PLSQL Source", choosing the row named `name`.
  void OpenSource(const QString& name, testsupport::DialogScript& dialogs) {
    // The answer is scripted before the action is triggered, because the dialog is handled while
    // trigger() is running. The handler's return value is the dialog's result code.
    dialogs.Expect(QStringLiteral("Open PL/SQL Source"), [name](QDialog& dialog) {
      auto& open = static_cast<debugger::TdlgOpenSource&>(dialog);
      EXPECT_EQ(open.cmbOwner->currentText(), QStringLiteral("HR"));
      QAbstractItemModel* model = open.GridPlsqlObjects->View()->model();
      // Column 1 of the grid holds the object's name and column 2 its type. The loop stops at the
      // first row with the name, so a package that is listed with its body needs a choice by type
      // if the body is wanted.
      for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 1).data().toString() == name) {
          open.GridPlsqlObjects->View()->setCurrentIndex(model->index(row, 1));
          return int(QDialog::Accepted);
        }
      }
      // Without a matching row the test is marked as failed and the dialog is rejected, so nothing
      // is opened in place of the wanted unit.
      ADD_FAILURE() << "no row " << name.toStdString();
      return int(QDialog::Rejected);
    });
    form->actOpenPlsqlSource->trigger();
  }

  QStringList ListTexts(QListWidget* list) const {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
};

TEST_F(DebugPanesTest, BreakpointInProcedureReachedThroughTriggerWatchedAndRemoved) {
  // The whole test is one debug run, so its steps depend on each other. The breakpoint is set
  // before Run, the panes are read while the program stands in the procedure, and the breakpoint
  // is removed before the last Run lets the program finish.
  ASSERT_NO_FATAL_FAILURE(ConnectWithTarget(kUpdate));
  testsupport::DialogScript dialogs;
  form->actTraceInto->trigger();
  ASSERT_TRUE(form->Debugging);
  ASSERT_EQ(Shown().line, 2);

  // Open the procedure by name and set a breakpoint on its INSERT.
  OpenSource(QStringLiteral("ADD_JOB_HISTORY"), dialogs);
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_EQ(form->Displayed.Name, QStringLiteral("ADD_JOB_HISTORY"));
  EXPECT_EQ(form->Displayed.TypeName(), QStringLiteral("Procedure"));
  // Tab 0 belongs to the debug target and the opened procedure gets tab 1. The tab checks further
  // down rely on these positions.
  EXPECT_EQ(form->tcSourceCode->count(), 2);
  EXPECT_EQ(form->tcSourceCode->tabText(1), QStringLiteral("ADD_JOB_HISTORY"));
  const int insertLine = EditorLineOf(QStringLiteral("INSERT INTO job_history"));
  ASSERT_GE(insertLine, 0) << form->fraEditor->GetText().toStdString();
  CaretTo(insertLine);
  form->actAddBreakpoint->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  ASSERT_EQ(form->Breakpoints.size(), 1u);
  // A copy, not a reference: the breakpoint is taken out of form->Breakpoints later in the test,
  // while its number and line are still needed for the properties dialog.
  const debugger::TBreakPointInfo set = form->Breakpoints.front();
  EXPECT_EQ(set.Owner, QStringLiteral("HR"));
  EXPECT_EQ(set.Line, insertLine + 1);
  EXPECT_EQ(ListTexts(form->lbBreakpoints), QStringList{QStringLiteral("ADD_JOB_HISTORY (%1)").arg(insertLine + 1)});
  EXPECT_TRUE(form->fraEditor->HasBreakpointMark(insertLine));
  // A second breakpoint on the same line is refused with a message. The message is then cleared
  // from errors, because the later checks expect that list to be empty.
  CaretTo(insertLine);
  form->actAddBreakpoint->trigger();
  EXPECT_EQ(errors, QStringList{QStringLiteral("Breakpoint already exists.")});
  errors.clear();

  // Run: the UPDATE fires the trigger, which calls the procedure, which stops on the INSERT.
  form->actRun->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  ASSERT_TRUE(form->Debugging);
  EXPECT_EQ(form->dmDebug().ReasonText(), QStringLiteral("Hit a breakpoint"));
  EXPECT_EQ(Shown().program, QStringLiteral("ADD_JOB_HISTORY"));
  EXPECT_EQ(Shown().line, insertLine + 1);
  // Frames are listed from the innermost outwards: the procedure at 0, the trigger that called it
  // at 1 and the anonymous block with the UPDATE at 2.
  ASSERT_EQ(form->Backtrace.size(), 3u) << ListTexts(form->lbBacktrace).join('|').toStdString();
  EXPECT_EQ(form->Backtrace[0].Name, QStringLiteral("ADD_JOB_HISTORY"));
  EXPECT_EQ(form->Backtrace[1].Name, QStringLiteral("UPDATE_JOB_HISTORY"));
  EXPECT_EQ(form->Backtrace[1].TypeName(), QStringLiteral("Trigger"));
  EXPECT_EQ(form->Backtrace[2].TypeName(), QStringLiteral("Anonymous"));
  EXPECT_FALSE(form->lbBacktrace->item(1)->icon().isNull());

  // The trigger's frame shows the trigger, at its call, in a tab of its own; back to the procedure
  // its tab is reused.
  emit form->lbBacktrace->itemClicked(form->lbBacktrace->item(1));
  // Choosing a frame changes the program on display, not the place where the run stands. Shown()
  // then gives the line of that frame, here the trigger's call of the procedure.
  EXPECT_EQ(form->Displayed.Name, QStringLiteral("UPDATE_JOB_HISTORY"));
  EXPECT_TRUE(Shown().text.startsWith(QStringLiteral("add_job_history(:old.employee_id")))
      << Shown().text.toStdString();
  EXPECT_EQ(form->tcSourceCode->count(), 3);
  emit form->lbBacktrace->itemClicked(form->lbBacktrace->item(0));
  EXPECT_EQ(form->Displayed.Name, QStringLiteral("ADD_JOB_HISTORY"));
  // The count stays at 3 because the procedure already has a tab. It is found again at index 1,
  // and its breakpoint mark is back in the editor.
  EXPECT_EQ(form->tcSourceCode->count(), 3);
  EXPECT_EQ(form->tcSourceCode->currentIndex(), 1);
  EXPECT_TRUE(form->fraEditor->HasBreakpointMark(insertLine));

  // Watch the job parameter; hover over it.
  dialogs.Expect(QStringLiteral("Add Watch"), [](QDialog& dialog) {
    // The blanks around the name are there on purpose: the watch is listed as "p_job_id", so the
    // input has to be trimmed before it is used.
    static_cast<QInputDialog&>(dialog).setTextValue(QStringLiteral(" p_job_id "));
    return int(QDialog::Accepted);
  });
  form->actAddWatch->trigger();
  // AD_VP is the job before the UPDATE, because the trigger passes :old.job_id. The list keeps the
  // name as it was typed, while the hover hint below shows it in upper case.
  EXPECT_EQ(ListTexts(form->lbWatches), QStringList{QStringLiteral("p_job_id:  AD_VP")});
  const int valuesLine = EditorLineOf(QStringLiteral("VALUES(p_emp_id"));
  // The column is searched in the editor's own line, so it stays right if the indentation changes.
  // Adding 2 puts the position on the "j", inside the word, which shows that the hint takes the
  // whole name around the mouse and not the text from the mouse onwards.
  const int column = form->fraEditor->SyntaxMemo->text(valuesLine).indexOf(QStringLiteral("p_job_id"));
  const int position = int(form->fraEditor->SyntaxMemo->positionFromLineIndex(valuesLine, column + 2));
  EXPECT_EQ(form->GetTokenHint(position), QStringLiteral("P_JOB_ID: AD_VP"));
  // The line starts with four blanks, so index 5 is the "A" of VALUES. A keyword has no value and
  // gives an empty hint.
  const int keyword = int(form->fraEditor->SyntaxMemo->positionFromLineIndex(valuesLine, 5));
  EXPECT_EQ(form->GetTokenHint(keyword), QString()) << "VALUES is no name";

  // Evaluate/Modify the selected name. The server keeps an IN parameter as it was passed: the
  // refusal is shown and the dialog stays open.
  form->fraEditor->SyntaxMemo->setSelection(valuesLine, column, valuesLine, column + 8);
  // The selection covers 8 characters, the length of p_job_id. The dialog takes its variable name
  // from there and has already evaluated it when it opens, so the old value is filled in without a
  // click on Evaluate.
  dialogs.Expect(QStringLiteral("Evaluate/Modify"), [this](QDialog& dialog) {
    auto& evaluate = static_cast<debugger::TdlgEvaluateModify&>(dialog);
    EXPECT_EQ(evaluate.edProgramName->text(), QStringLiteral("ADD_JOB_HISTORY"));
    EXPECT_EQ(evaluate.cmbVariableName->currentText(), QStringLiteral("p_job_id"));
    EXPECT_EQ(evaluate.memOldValue->toPlainText(), QStringLiteral("AD_VP"));
    evaluate.MemNewValue->setPlainText(QStringLiteral("SA_MAN"));
    evaluate.edModify->click();
    // The refusal arrives while the dialog is still open, so it is checked and cleared inside the
    // handler. Left in the list, it would make the check for no errors after the dialog fail.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Illegal value. Constraint violation")});
    errors.clear();
    return int(QDialog::Accepted);
  });
  form->actEvaluateModify->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

  // The breakpoint's properties, from a double-click on its line.
  dialogs.Expect(QStringLiteral("Breakpoint Properties"), [&set](QDialog& dialog) {
    auto& properties = static_cast<debugger::TdlgBreakPointProp&>(dialog);
    // The number shown is compared with the one stored when the breakpoint was set, not with a
    // fixed value, since the server assigns it.
    EXPECT_EQ(properties.edBreakNo->text(), QString::number(set.Number));
    EXPECT_EQ(properties.edObjectOwner->text(), QStringLiteral("HR"));
    EXPECT_EQ(properties.edObjectName->text(), QStringLiteral("ADD_JOB_HISTORY"));
    EXPECT_EQ(properties.edLineNo->text(), QString::number(set.Line));
    EXPECT_TRUE(properties.cbActive->isChecked());
    EXPECT_FALSE(properties.cbDisabled->isChecked());
    // Leaving the dialog with Rejected is the ordinary way to close it here, and it must not be
    // reported as an error.
    return int(QDialog::Rejected);
  });
  emit form->lbBreakpoints->itemDoubleClicked(form->lbBreakpoints->item(0));
  EXPECT_TRUE(errors.isEmpty()) << "closing the properties is no error: " << errors.join('\n').toStdString();

  // Remove the breakpoint at the caret and run on to the end.
  CaretTo(insertLine);
  form->actRemoveBreakpoint->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  // Removal has to reach three places: the stored breakpoints, the list pane and the mark in the
  // editor. The checks cover them one by one.
  EXPECT_TRUE(form->Breakpoints.empty());
  EXPECT_EQ(form->lbBreakpoints->count(), 0);
  EXPECT_FALSE(form->fraEditor->HasBreakpointMark(insertLine));
  CaretTo(insertLine);
  form->actRemoveBreakpoint->trigger();
  EXPECT_EQ(errors, QStringList{QStringLiteral("There is no breakpoint.")}) << "an empty list has none to remove";
  errors.clear();
  // With the breakpoint gone, nothing stops the program again and it runs to its end.
  // WaitForRunEnd has to come before the tables are read, or the row might not be there yet.
  form->actRun->trigger();
  WaitForRunEnd();
  EXPECT_FALSE(form->Debugging);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  // Zero pending answers means that the scripted dialogs have come up. Without this check, a
  // dialog that failed to open would leave its handler, and the expectations in it, unrun.
  EXPECT_EQ(dialogs.Pending(), 0);
  // The history keeps the old job although the test tried to change the parameter to SA_MAN, which
  // confirms that the refused change had no effect.
  EXPECT_EQ(SelectAsHr(QStringLiteral("select job_id from job_history where employee_id = 101")),
            QStringLiteral("AD_VP"));
  EXPECT_EQ(SelectAsHr(QStringLiteral("select job_id from employees where employee_id = 101")),
            QStringLiteral("IT_PROG"));
}

// Modify assigns a variable of the stopped program: a value with an apostrophe arrives intact,
// "null" in any case assigns NULL, and the program goes on with what was assigned last.
TEST_F(DebugPanesTest, ModifiedVariableReachesTheTable) {
  ExecAsHr(
      {QStringLiteral("create or replace procedure set_job(p_emp number) is\n"
                      "  l_job varchar2(10) := 'AD_PRES';\n"
                      "begin\n"
                      "  update employees set job_id = l_job where employee_id = p_emp;\n"
                      "end;")});
  ASSERT_NO_FATAL_FAILURE(ConnectWithTarget(QStringLiteral("begin\n  set_job(101);\nend;")));
  testsupport::DialogScript dialogs;
  // The first Trace Into stops on the call in the block, and the second one enters set_job.
  form->actTraceInto->trigger();
  form->actTraceInto->trigger();
  ASSERT_EQ(Shown().program, QStringLiteral("SET_JOB"));
  while (Shown().line < 4 && form->Debugging) form->actStepOver->trigger();
  // The loop above also ends when the program does, so a program that finishes too early fails at
  // this check and does not keep the test stepping forever.
  ASSERT_EQ(Shown().line, 4);
  dialogs.Expect(QStringLiteral("Evaluate/Modify"), [](QDialog& dialog) {
    auto& evaluate = static_cast<debugger::TdlgEvaluateModify&>(dialog);
    // Nothing is selected in the editor this time, so the name is typed and Evaluate is clicked.
    // The value then fills both boxes, the new one as a starting point for editing.
    evaluate.cmbVariableName->setEditText(QStringLiteral("l_job"));
    evaluate.edEvaluate->click();
    EXPECT_EQ(evaluate.memOldValue->toPlainText(), QStringLiteral("AD_PRES"));
    EXPECT_EQ(evaluate.MemNewValue->toPlainText(), QStringLiteral("AD_PRES"));
    evaluate.MemNewValue->setPlainText(QStringLiteral("nULl"));
    evaluate.edModify->click();
    evaluate.edEvaluate->click();
    // NULL looks different in the two boxes: the old value shows the word, the new value stays
    // empty. An empty new value is itself assigned as NULL, so clicking Modify at this point would
    // keep the variable as it is.
    EXPECT_EQ(evaluate.memOldValue->toPlainText(), QStringLiteral("NULL"));
    EXPECT_EQ(evaluate.MemNewValue->toPlainText(), QString());
    evaluate.MemNewValue->setPlainText(QStringLiteral("SA_MAN'X"));
    // Modify leaves the old value box alone. It still says NULL after the assignment, until
    // Evaluate reads the variable again.
    evaluate.edModify->click();
    EXPECT_EQ(evaluate.memOldValue->toPlainText(), QStringLiteral("NULL")) << "read back only by Evaluate";
    evaluate.edEvaluate->click();
    EXPECT_EQ(evaluate.memOldValue->toPlainText(), QStringLiteral("SA_MAN'X"));
    // By now l_job has been evaluated three times and modified twice, and the list still has one
    // entry for it. The unknown name comes after this check so that it cannot affect the count.
    EXPECT_EQ(evaluate.cmbVariableName->count(), 1) << "the name is remembered once";
    evaluate.cmbVariableName->setEditText(QStringLiteral("no_such_name"));
    evaluate.edEvaluate->click();
    return int(QDialog::Accepted);
  });
  form->actEvaluateModify->trigger();
  // The handler leaves the error of the unknown name in the list, and it is checked here. It being
  // the only one also shows that both assignments went through without a message.
  EXPECT_EQ(errors, QStringList{QStringLiteral("No such variable or parameter")});
  errors.clear();
  EXPECT_EQ(dialogs.Pending(), 0);
  form->actRun->trigger();
  WaitForRunEnd();
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  // SA_MAN'X was assigned last, after NULL, and it is what the UPDATE writes. Its 8 characters fit
  // the column's 10.
  EXPECT_EQ(SelectAsHr(QStringLiteral("select job_id from employees where employee_id = 101")),
            QStringLiteral("SA_MAN'X"));
}

// A package's specification and body are two programs with tabs and breakpoints of their own;
// "Close all " leaves the debug target's tab, which cannot be closed.
TEST_F(DebugPanesTest, PackageSpecificationAndBodyKeepTheirOwnTabsAndBreakpoints) {
  ASSERT_NO_FATAL_FAILURE(ConnectWithTarget(QStringLiteral("begin\n  dbg_demo.run(1);\nend;")));
  testsupport::DialogScript dialogs;
  form->actTraceInto->trigger();
  ASSERT_TRUE(form->Debugging);
  OpenSource(QStringLiteral("DBG_DEMO"), dialogs);  // the first DBG_DEMO row: the package
  EXPECT_EQ(form->Displayed.TypeName(), QStringLiteral("Package"));
  // Specification and body share owner and name. The namespace, 1 or 2, and the type tell them
  // apart.
  EXPECT_EQ(form->Displayed.Namespace, 1);
  dialogs.Expect(QStringLiteral("Open PL/SQL Source"), [](QDialog& dialog) {
    auto& open = static_cast<debugger::TdlgOpenSource&>(dialog);
    QAbstractItemModel* model = open.GridPlsqlObjects->View()->model();
    // The name alone would find the specification first, so this handler looks for the type in
    // column 2. It accepts the dialog even if no row matched; the type check after the dialog
    // would then fail.
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->index(row, 2).data().toString() == QStringLiteral("PACKAGE BODY"))
        open.GridPlsqlObjects->View()->setCurrentIndex(model->index(row, 1));
    return int(QDialog::Accepted);
  });
  form->actOpenPlsqlSource->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_EQ(form->Displayed.TypeName(), QStringLiteral("Package Body"));
  EXPECT_EQ(form->Displayed.Namespace, 2);
  EXPECT_EQ(form->tcSourceCode->count(), 3);
  const int line = EditorLineOf(QStringLiteral("l_total := l_total * 2;"));
  ASSERT_GE(line, 0);
  CaretTo(line);
  form->actToggleBreakpoint->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  ASSERT_EQ(form->Breakpoints.size(), 1u);
  // 11 is the type number of a package body, which keeps this breakpoint apart from the
  // specification, whose number is 9.
  EXPECT_EQ(form->Breakpoints.front().LibunitType, 11);
  EXPECT_TRUE(form->fraEditor->HasBreakpointMark(line));

  // The specification's tab shows no mark of the body's breakpoint; back in the body, a toggle on
  // the marked line deletes it.
  form->tcSourceCode->setCurrentIndex(1);
  // The same editor serves the tabs in turn, so a change of tab has to replace the text and the
  // breakpoint marks together. A mark left over from the body would appear on the same line number
  // of the specification.
  EXPECT_EQ(form->Displayed.TypeName(), QStringLiteral("Package"));
  EXPECT_FALSE(form->fraEditor->HasBreakpointMark(line));
  form->tcSourceCode->setCurrentIndex(2);
  EXPECT_TRUE(form->fraEditor->HasBreakpointMark(line));
  CaretTo(line);
  form->actToggleBreakpoint->trigger();
  EXPECT_TRUE(form->Breakpoints.empty()) << "toggling again deletes it";
  EXPECT_FALSE(form->fraEditor->HasBreakpointMark(line));

  // The tabs are now the target at 0, the specification at 1 and the body at 2. Closing index 0 is
  // refused without a message, and closing index 1 moves the body from 2 to 1.
  form->tcSourceCodeCanClose(0);
  EXPECT_EQ(form->tcSourceCode->count(), 3) << "the debug target's tab stays";
  form->tcSourceCodeCanClose(1);
  EXPECT_EQ(form->tcSourceCode->count(), 2);
  EXPECT_EQ(form->tcSourceCode->tabText(1), QStringLiteral("DBG_DEMO"));
  EXPECT_EQ(form->Displayed.TypeName(), QStringLiteral("Package Body")) << "the remaining tab's program shows";
  form->acrRemoveSourceTabs->trigger();
  EXPECT_EQ(form->tcSourceCode->count(), 1);
  // The target is an anonymous block, so the displayed program has no name once it is the only tab
  // left.
  EXPECT_TRUE(form->Displayed.Name.isEmpty());
  EXPECT_TRUE(form->fraEditor->GetText().contains(QStringLiteral("dbg_demo.run(1);")));
  EXPECT_EQ(Shown().line, 2) << "the run still stands in the target block";
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A new Connect starts with the new debug session's breakpoints: none.
TEST_F(DebugPanesTest, ANewConnectListsNoBreakpointsOfTheOldSession) {
  ASSERT_NO_FATAL_FAILURE(ConnectWithTarget(QStringLiteral("begin\n  dbg_demo.run(1);\n  null;\nend;")));
  form->actTraceInto->trigger();
  ASSERT_TRUE(form->Debugging);
  // Index 2 is the third line, "null;". The breakpoint is still set when the run is aborted, so
  // the old session ends with one in the list.
  CaretTo(2);
  form->actToggleBreakpoint->trigger();
  ASSERT_EQ(form->lbBreakpoints->count(), 1) << errors.join('\n').toStdString();
  form->actAbort->trigger();
  WaitForRunEnd();
  testsupport::DialogScript dialogs;
  // The same form connects again. The list pane, the stored breakpoints and the editor's marks
  // must be emptied together, since numbers from the old session mean nothing in the new one.
  ConnectAsHr(dialogs);
  ASSERT_TRUE(form->OraSession.connected());
  EXPECT_EQ(form->lbBreakpoints->count(), 0);
  EXPECT_TRUE(form->Breakpoints.empty());
  EXPECT_TRUE(form->fraEditor->BreakpointMarks().empty());
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// In a call stack deeper than the list holds, the list shows the deepest frames: the current one
// first, each with its own depth.
TEST_F(DebugPanesTest, ADeepCallStackShowsTheCurrentFrame) {
  ExecAsHr(
      {QStringLiteral("create or replace function depth_of(n number) return number is\n"
                      "begin\n"
                      "  if n <= 1 then\n"
                      "    return 1;\n"
                      "  end if;\n"
                      "  return 1 + depth_of(n - 1);\n"
                      "end;")});
  ASSERT_NO_FATAL_FAILURE(ConnectWithTarget(QStringLiteral("declare\n  d number;\nbegin\n  d := depth_of(60);\nend;")));
  testsupport::DialogScript dialogs;
  form->actTraceInto->trigger();
  OpenSource(QStringLiteral("DEPTH_OF"), dialogs);
  // The semicolon in the search text matters: without it, the text would also match the recursive
  // line "return 1 + ...".
  CaretTo(EditorLineOf(QStringLiteral("return 1;")));
  form->actAddBreakpoint->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  form->actRun->trigger();
  ASSERT_TRUE(form->Debugging);
  // The block is depth 1 and depth_of(60) is depth 2, and so on down to depth_of(1) at depth 61.
  ASSERT_EQ(form->dmDebug().Runtime.StackDepth, 61);
  ASSERT_EQ(form->lbBacktrace->count(), 50);
  ASSERT_EQ(form->Backtrace.size(), 50u);
  EXPECT_EQ(form->Backtrace.front().Name, QStringLiteral("DEPTH_OF"));
  EXPECT_EQ(form->Backtrace.front().Line, 4);
  EXPECT_EQ(form->Backtrace.front().StackDepth, 61);
  EXPECT_EQ(form->Backtrace.back().StackDepth, 12);
  EXPECT_EQ(form->Backtrace.back().Line, 6);
  EXPECT_EQ(form->lbBacktrace->currentRow(), 0);
  EXPECT_EQ(Shown().line, 4);
  form->actAbort->trigger();
  WaitForRunEnd();
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The current line is painted white on teal, a breakpoint's line white on red, in the editor as
// the window shows it.
TEST_F(DebugPanesTest, TheCurrentLineAndBreakpointLinesArePainted) {
  // The window has to be on display here, because the test reads pixels and not only the editor's
  // marks.
  ASSERT_NO_FATAL_FAILURE(ShowConnected());
  form->fraEditor->SetText(QStringLiteral("begin\n  dbg_demo.run(1);\n  dbg_demo.run(2);\n  null;\nend;"),
                           QStringLiteral("Debug target"), QStringLiteral("SQL"));
  form->actTraceInto->trigger();
  ASSERT_EQ(Shown().line, 2);
  CaretTo(2);
  form->actToggleBreakpoint->trigger();
  ASSERT_EQ(form->Breakpoints.size(), 1u) << errors.join('\n').toStdString();
  CaretTo(0);
  QsciScintilla* memo = form->fraEditor->SyntaxMemo;
  // One picture serves the three lines. The coordinates that Scintilla returns below are relative
  // to this viewport and are used directly as pixel positions in the image.
  const QImage shot = memo->viewport()->grab().toImage();
  const QColor teal(0x00, 0x80, 0x80), red(Qt::red), white(Qt::white);
  struct TLine {
    int line;           // 0-based
    QColor background;  // invalid: an unmarked line's, neither teal nor red
    bool whiteText;
  };
  // Index 1 is the line where the run stands, index 2 has the breakpoint and index 3 is the plain
  // "null;" line for comparison.
  const TLine lines[] = {{1, teal, true}, {2, red, true}, {3, QColor(), false}};
  for (const TLine& l : lines) {
    SCOPED_TRACE(l.line);
    // The line's start position gives its top and left edge, and its end position the right edge
    // of the text. The box between them includes the two blanks of indentation.
    const long position = memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, l.line);
    const int top = int(memo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
    const int height = int(memo->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, l.line));
    const int textLeft = int(memo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
    const int textRight =
        int(memo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0,
                                memo->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, l.line)));
    ASSERT_GT(textRight, textLeft);
    // This pixel lies 4 from the right edge at half the line's height, beyond the short text. It
    // shows that the colour fills the full width and not just the part behind the characters, and
    // it serves below as the line's background colour.
    const QRgb beyond = shot.pixelColor(shot.width() - 4, top + height / 2).rgb();
    if (l.background.isValid()) {
      EXPECT_EQ(beyond, l.background.rgb()) << "beyond the text";
    } else {
      EXPECT_NE(beyond, teal.rgb());
      EXPECT_NE(beyond, red.rgb());
    }
    int whitePixels = 0, darkPixels = 0, textPixels = 0;
    for (int y = top; y < top + height; ++y) {
      for (int x = textLeft; x < textRight; ++x) {
        const QColor pixel = shot.pixelColor(x, y);
        if (pixel.rgb() == white.rgb()) ++whitePixels;
        // The limit of 40 lies below the lightness of both backgrounds, teal at 64 and red at 127,
        // so the background itself is not counted as dark text.
        if (pixel.lightness() < 40) ++darkPixels;
        if (pixel.rgb() != beyond) ++textPixels;
      }
    }
    // Smoothed character edges blend text and background colours, so the test does not ask for an
    // exact number of white pixels, just for some white and no dark ones.
    if (l.whiteText) {
      EXPECT_GT(whitePixels, 0) << "the text is white on the marked lines";
      EXPECT_EQ(darkPixels, 0) << "no dark text on the marked lines";
    } else {
      EXPECT_GT(textPixels, 0) << "an unmarked line shows its text";
    }
  }
  form->actAbort->trigger();
  WaitForRunEnd();
}

// The debugger's menus carry their captions with an access key each, none twice in one menu.
TEST_F(DebugPanesTest, TheDebugMenusHaveAccessKeys) {
  // The captions are compared in order and character by character, including the blank at the end
  // of "&Close all ".
  const std::pair<const char*, QStringList> menus[] = {
      {"&Run", {"&Run", "Trace &into", "&Step over", "Trace &out", "&Abort execution"}},
      {"&Source code", {"&Open PLSQL Source", "Show &anonymous PLSQL block (Debug target)", "&Close all "}},
      {"&Variables", {"&Evaluate/Modify", "&Add watch", "&Remove watch"}},
      {"&Breakpoints", {"&Add breakpoint", "&Toggle breakpoint", "&Remove breakpoint"}},
  };
  for (const auto& [title, captions] : menus) {
    SCOPED_TRACE(title);
    QMenu* menu = nullptr;
    for (QAction* entry : form->menuBar()->actions())
      if (entry->menu() && entry->text() == QString::fromLatin1(title)) menu = entry->menu();
    ASSERT_NE(menu, nullptr);
    QStringList shown;
    QSet<int> keys;
    for (QAction* entry : menu->actions()) {
      // Separators have neither caption nor key, so they are left out of both checks.
      if (entry->isSeparator()) continue;
      shown << entry->text();
      // The mnemonic comes from the letter after the "&": "Trace &into" gives Alt+I. The Run menu
      // uses R, I, S, O and A. The set is made anew for each menu, so two menus may use the same
      // letter.
      const QKeySequence key = QKeySequence::mnemonic(entry->text());
      EXPECT_FALSE(key.isEmpty()) << entry->text().toStdString();
      EXPECT_FALSE(keys.contains(key[0].toCombined())) << entry->text().toStdString();
      keys.insert(key[0].toCombined());
    }
    EXPECT_EQ(shown, captions);
  }
}

}  // namespace
