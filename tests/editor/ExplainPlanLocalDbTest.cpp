// Explain Plan on the built-in server: the plan of a statement as a tree read back from the plan
// table, a plan table created on request under the configured name, an older plan table layout,
// and the commits around explaining.
#include "components/ColumnStrip.h"
#include "dataaccess/Query.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorActionList.h"
#include "editor/tools/ExplainPlan.h"
#include "editor/tools/PlanTable.h"
#include "framework/settings/Settings.h"
#include "framework/main/UtilsOracle.h"
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/DialogScript.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

namespace {

using editor::TdlgExplainPlan;

// Runs the plan dialog against the local database. The tests share two small tables without rows,
// and reach the dialog and the settings through the pointers set up here.
class ExplainPlanTest : public ScrivoLocalDbTest {
protected:
  void SetUp() override {
    // Must come first: the form and its session, used by the lines below, belong to the base
    // fixture.
    ScrivoLocalDbTest::SetUp();
    settings = &form->CreateSettingsDialog();
    Run(QStringLiteral("CREATE TABLE dept_t (deptno NUMBER PRIMARY KEY, dname VARCHAR2(20))"));
    Run(QStringLiteral("CREATE TABLE emp_t (empno NUMBER PRIMARY KEY, ename VARCHAR2(20), deptno NUMBER)"));
    dialog = &editor::EnsureExplainPlanDialog();
  }

  // Uses the form's own session, so a change made here belongs to the transaction that explaining
  // later commits.
  void Run(const QString& sql) {
    dataaccess::Query query(&form->OraSession);
    query.setText(sql);
    query.execute();
  }

  // Explains `sql`, answering the plan dialog with `result`; the tree as "depth operation options
  // object" lines, in tree order.
  QStringList Explain(const QString& sql, int result = QDialog::Accepted) {
    QStringList steps;
    testsupport::DialogScript script;
    // The answer runs while the dialog is open, so the tree is read before the plan query is
    // closed.
    script.Expect(QStringLiteral("Explain Plan"), [&](QDialog&) {
      for (QTreeWidgetItemIterator it(dialog->TreePlan); *it; ++it) {
        int depth = 0;
        // Counts the parents: the root has depth 0 and its children 1.
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
        // Empty columns leave blanks at the end, which trimmed() removes: a root without options
        // or object gives "0 SELECT STATEMENT".
        steps << QStringLiteral("%1 %2 %3 %4").arg(depth).arg((*it)->text(0), (*it)->text(1), (*it)->text(2)).trimmed();
      }
      return result;
    });
    dialog->Execute(sql);
    return steps;
  }

  // Answers the offer to create the plan table.
  static testsupport::DialogScript::Answer AnswerOffer(int button) {
    // The button is captured by value because the returned function runs after this call has
    // ended. The cast requires the dialog to be a message box.
    return [button](QDialog& box) {
      EXPECT_TRUE(static_cast<QMessageBox&>(box).informativeText().contains(
          QStringLiteral("PLAN_TABLE does not exist or is not accessable")));
      return button;
    };
  }

  // Finds a tree column by its field name, comparing the text and not the pointers. An unknown
  // name gives -1.
  int ColumnOf(const char* field) const {
    for (int i = 0; i < TdlgExplainPlan::PlanColumns().size(); ++i)
      if (QLatin1String(TdlgExplainPlan::PlanColumns()[i].field) == QLatin1String(field)) return i;
    return -1;
  }

  framework::TdlgSettings* settings = nullptr;
  TdlgExplainPlan* dialog = nullptr;
};

TEST_F(ExplainPlanTest, AQueryOfDualWithASemicolonShowsTwoLevels) {
  // Blanks around the statement and its semicolon must not disturb the explaining.
  EXPECT_EQ(Explain(QStringLiteral("  select * from dual;  ")),
            QStringList({"0 SELECT STATEMENT", "1 TABLE ACCESS FULL DUAL"}));
  EXPECT_EQ(dialog->edStatementId->text(), settings->ExplainPlanStatementId());
  // This plan table has a plan id, unlike the older layout tested further down.
  EXPECT_TRUE(dialog->edPlanId->isEnabled());
  EXPECT_FALSE(dialog->edTimestamp->text().isEmpty());
  EXPECT_FALSE(dialog->PlanTable.isActive()) << "the plan query is closed after the dialog";
}

TEST_F(ExplainPlanTest, AJoinShowsBothTablesAndASecondExplainReplacesTheFirst) {
  const QStringList join =
      Explain(QStringLiteral("select e.ename, d.dname from emp_t e, dept_t d where e.deptno = d.deptno"));
  // At least the statement and one step for each table. The join method is left open, so the exact
  // number of steps is not checked.
  ASSERT_GE(join.size(), 3);
  EXPECT_EQ(join.first(), QStringLiteral("0 SELECT STATEMENT"));
  EXPECT_EQ(join.filter(QStringLiteral("EMP_T")).size(), 1);
  EXPECT_EQ(join.filter(QStringLiteral("DEPT_T")).size(), 1);
  // Rows of the join left in the plan table would show up here as extra steps.
  EXPECT_EQ(Explain(QStringLiteral("select * from dual")),
            QStringList({"0 SELECT STATEMENT", "1 TABLE ACCESS FULL DUAL"}));
}

TEST_F(ExplainPlanTest, TheEditorsActionExplainsTheSelectionAndTheDialogPaints) {
  editor::TfraEditor* frame = form->fraEditor;
  frame->SetText(
      QStringLiteral("select 1 from dual;\nselect e.ename, d.dname from emp_t e, dept_t d where e.deptno = d.deptno"),
      QString(), QStringLiteral("sql"));
  // Selects the whole second line. The statement on the first must not reach the dialog, which the
  // comparison with SqlText() confirms.
  frame->SyntaxMemo->setSelection(1, 0, 1, frame->SyntaxMemo->text(1).size());
  ASSERT_TRUE(frame->alEditor->actExplainPlan->isEnabled());
  QStringList objects;
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Explain Plan"), [&](QDialog& shown) {
    // Shown and painted as a person sees it: the band and footer strips over the tree included.
    shown.show();
    EXPECT_FALSE(shown.grab().isNull());
    EXPECT_FALSE(dialog->TreePlanBands->grab().isNull());
    EXPECT_FALSE(dialog->TreePlanFooter->grab().isNull());
    for (QTreeWidgetItemIterator it(dialog->TreePlan); *it; ++it)
      if (!(*it)->text(2).isEmpty()) objects << (*it)->text(2);
    // Undoes the show() above before the dialog is answered.
    shown.hide();
    return int(QDialog::Accepted);
  });
  frame->alEditor->actExplainPlan->trigger();
  // trigger() returns nothing, so a failure inside the action has to be looked up in the fixture's
  // list. The test stops here and prints it.
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_TRUE(objects.contains(QStringLiteral("DEPT_T"))) << objects.join(' ').toStdString();
  EXPECT_TRUE(objects.contains(QStringLiteral("EMP_T"))) << objects.join(' ').toStdString();
  EXPECT_EQ(dialog->SqlText(),
            QStringLiteral("select e.ename, d.dname from emp_t e, dept_t d where e.deptno = d.deptno"));
}

TEST_F(ExplainPlanTest, ExplainingCommitsAndCancelRollsBack) {
  // Leaves a transaction open, with one uncommitted row.
  Run(QStringLiteral("INSERT INTO dept_t VALUES (10, 'ACCOUNTING')"));
  // Rejecting the dialog ends Execute with EAbort. The row still counts as 1 afterwards, because
  // explaining had committed it before the rollback.
  EXPECT_THROW(Explain(QStringLiteral("select * from dept_t"), QDialog::Rejected), platform::EAbort);
  EXPECT_FALSE(framework::IsTransactionActive(form->OraSession, form->ServerVersion()));
  EXPECT_EQ(framework::SelectValue(QStringLiteral("SELECT COUNT(*) FROM dept_t")), QStringLiteral("1"));
  // The plan rows stay behind, committed.
  EXPECT_NE(framework::SelectValue(QStringLiteral("SELECT COUNT(*) FROM PLAN_TABLE")), QStringLiteral("0"));
}

TEST_F(ExplainPlanTest, ErrorsOfTheStatementReachTheCallerWithoutTheDialog) {
  // Expects no dialog: both errors have to come straight out of Execute.
  testsupport::DialogScript none;
  EXPECT_THROW(dialog->Execute(QStringLiteral("select * from no_such_table")), dataaccess::OraError);
  try {
    // Nothing is left of this text once the blanks and the semicolon are gone, so it is refused
    // with a message.
    dialog->Execute(QStringLiteral("  ; "));
    ADD_FAILURE() << "an empty statement was explained";
  } catch (const platform::EErrorMessage& e) {
    EXPECT_EQ(e.message(), QStringLiteral("SQL statement is empty."));
  }
}

TEST_F(ExplainPlanTest, AMissingPlanTableIsCreatedUnderTheConfiguredNameWhenTheUserAgrees) {
  // Lower case on purpose: the name is unquoted, so the table is later looked up as MY_PLAN.
  settings->edPlanTable->setText(QStringLiteral("my_plan"));
  {
    testsupport::DialogScript script;
    // First round: the offer is declined, Execute ends with EAbort, and the table stays missing
    // for the second round.
    script.Expect(QStringLiteral("Confirmation"), AnswerOffer(QMessageBox::Cancel));
    EXPECT_THROW(dialog->Execute(QStringLiteral("select * from dual")), platform::EAbort);
  }
  ASSERT_EQ(errorCodes.size(), 1u);
  // ORA-00942, table or view does not exist: the error that leads to the offer.
  EXPECT_EQ(errorCodes[0], 942);
  QStringList steps;
  {
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Confirmation"), AnswerOffer(QMessageBox::Ok));
    // Second round: after the offer is accepted, the same call goes on to the plan dialog without
    // being started again.
    script.Expect(QStringLiteral("Explain Plan"), [&](QDialog&) {
      steps << dialog->TreePlan->topLevelItem(0)->text(0);
      return int(QDialog::Accepted);
    });
    dialog->Execute(QStringLiteral("select * from dual"));
  }
  EXPECT_EQ(steps, QStringList({"SELECT STATEMENT"}));
  // The column comment shows that the table was created with its documentation and not just with
  // its columns.
  EXPECT_EQ(framework::SelectValue(QStringLiteral("SELECT COMMENTS FROM ALL_COL_COMMENTS WHERE OWNER = 'SYSTEM' "
                                                  "AND TABLE_NAME = 'MY_PLAN' AND COLUMN_NAME = 'OTHER'")),
            QStringLiteral("Additional information on this step"));
  // No grants: nobody but the owner reaches the table.
  EXPECT_EQ(framework::SelectValue(QStringLiteral("SELECT COUNT(*) FROM ALL_TAB_PRIVS WHERE TABLE_NAME = 'MY_PLAN'")),
            QStringLiteral("0"));
}

TEST_F(ExplainPlanTest, AnOlderPlanTableShowsNoPlanIdAndOnlyItsColumns) {
  // Has no columns for plan id, cardinality or projection, but keeps id and parent_id, from which
  // a tree can be built.
  Run(
      QStringLiteral("CREATE TABLE old_plan (statement_id VARCHAR2(30), timestamp DATE, operation VARCHAR2(30), "
                     "options VARCHAR2(255), object_owner VARCHAR2(30), object_name VARCHAR2(30), id NUMBER, "
                     "parent_id NUMBER, position NUMBER, cost NUMBER)"));
  settings->edPlanTable->setText(QStringLiteral("OLD_PLAN"));
  EXPECT_EQ(Explain(QStringLiteral("select * from dual")),
            QStringList({"0 SELECT STATEMENT", "1 TABLE ACCESS FULL DUAL"}));
  EXPECT_FALSE(dialog->edPlanId->isEnabled());
  EXPECT_FALSE(dialog->lblPlanId->isEnabled());
  // COST exists in this table and stays visible. The other two are missing from it, so their tree
  // columns are hidden.
  EXPECT_FALSE(dialog->TreePlan->isColumnHidden(ColumnOf("COST")));
  EXPECT_TRUE(dialog->TreePlan->isColumnHidden(ColumnOf("CARDINALITY")));
  EXPECT_TRUE(dialog->TreePlan->isColumnHidden(ColumnOf("PROJECTION")));
}

TEST_F(ExplainPlanTest, TheInvisibleIndexBoxFollowsAndSetsTheSessionParameter) {
  Explain(QStringLiteral("select * from dual"));
  EXPECT_TRUE(dialog->cbUseInvisibleIndexes->isEnabled());
  const Qt::CheckState before = dialog->cbUseInvisibleIndexes->checkState();
  EXPECT_NE(before, Qt::PartiallyChecked);
  dialog->cbUseInvisibleIndexes->click();
  // The expected value is read from the box after the click, so the test works whichever way the
  // parameter was set before. The server's answer is put in upper case for the comparison.
  const QString expected =
      dialog->cbUseInvisibleIndexes->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  EXPECT_EQ(framework::GetInitParameter(QStringLiteral("optimizer_use_invisible_indexes")).toString().toUpper(),
            expected);
}

TEST(PlanTableName, IsQualifiedAndQuotedOrRefused) {
  struct Case {
    const char* name;
    const char* expected;  // nullptr: refused
  };
  // Unquoted parts are trimmed and put in upper case, quoted parts keep their blanks and case, and
  // both may be mixed around the dot. A name such as "plan;drop" is quoted as a whole, so its
  // semicolon is part of the name and cannot end a statement. Three parts, an empty name and a
  // stray quote are refused.
  const Case cases[] = {
      {"plan_table", "PLAN_TABLE"},
      {" scott.plan_table ", "SCOTT.PLAN_TABLE"},
      {"\"My Plan\"", "\"My Plan\""},
      {"system.\"x y\"", "SYSTEM.\"x y\""},
      {"a.b.c", nullptr},
      {"", nullptr},
      {"x\"y", nullptr},
      {"plan;drop", "\"PLAN;DROP\""},
  };
  for (const Case& c : cases) {
    // Adds the name to a failure message, since the cases share the same two checks.
    SCOPED_TRACE(c.name);
    if (c.expected) {
      EXPECT_EQ(editor::PlanTableIdentifier(QLatin1String(c.name)), QLatin1String(c.expected));
    } else {
      EXPECT_THROW(editor::PlanTableIdentifier(QLatin1String(c.name)), platform::EErrorMessage);
    }
  }
}

}  // namespace
