// Completion, name resolution, Describe, hints and Execute Query of Scrivo's editor on the
// built-in server: columns through aliases, owners and synonyms, package members, arguments,
// attributes, cached names; lower-case and quoted names; the statement at the caret; the error
// caret on the failing token.
#include "dataaccess/DataSetModel.h"
#include "dataaccess/SqlStatement.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorCompletion.h"
#include "editor/frame/EditorQuery.h"
#include "editor/frame/SqlQuery.h"
#include "framework/core/RegUtils.h"
#include "tests/editor/ScrivoLocalDbFixture.h"

#include <QAction>
#include <QKeyEvent>
#include <Qsci/qsciscintilla.h>

namespace {

using editor::TfraEditor;

class CompletionTest : public ScrivoLocalDbTest {
protected:
  void SetUp() override {
    ScrivoLocalDbTest::SetUp();
    // The order matters: the table comes before its comment and synonym, the user scott before the
    // table in that schema, and the package before its body. Only employee_id and email are NOT
    // NULL, which the column list marks.
    for (
        const char* sql :
        {"CREATE TABLE employees (employee_id NUMBER(6) NOT NULL, email VARCHAR2(25) NOT NULL, ename VARCHAR2(20), "
         "first_name VARCHAR2(20))",
         "COMMENT ON TABLE employees IS 'People we pay'", "CREATE SYNONYM emp_syn FOR employees",
         "CREATE USER scott IDENTIFIED BY \"Tiger-1\"",
         "CREATE TABLE scott.dept (deptno NUMBER(2), dname VARCHAR2(14))",
         "CREATE OR REPLACE PACKAGE calc IS\n-- Sums and resets\nFUNCTION add2(a NUMBER, b NUMBER) RETURN NUMBER;\n"
         "PROCEDURE reset(p NUMBER);\nEND;",
         "CREATE OR REPLACE PACKAGE BODY calc IS\nFUNCTION add2(a NUMBER, b NUMBER) RETURN NUMBER IS BEGIN RETURN a + b; "
         "END;\nPROCEDURE reset(p NUMBER) IS BEGIN NULL; END;\nEND;",
         "CREATE OR REPLACE PROCEDURE bump(p_amount NUMBER, p_note VARCHAR2) IS BEGIN NULL; END;"}) {
      dataaccess::SqlStatement statement(&form->OraSession);
      statement.setText(QString::fromLatin1(sql));
      statement.execute();
    }
    frame = form->fraEditor;
    frame->resize(800, 400);
    // The completion popup is shared between editors, so this frame has to take it over before a
    // test types into it.
    frame->AttachTemplateTools();
  }

  // The completion entries for `text` with the caret at its end (or at `line`, `column`).
  QStringList Complete(const QString& text, int line = -1, int column = -1, QStringList* display = nullptr) {
    frame->SetText(text, QString(), QStringLiteral("sql"));
    // A negative line, the default, means the end of the text; the column is then ignored.
    if (line < 0) frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    else frame->SyntaxMemo->setCursorPosition(line, column);
    QStringList items, shown;
    // The list is asked for directly, without a key press or popup, so these tests do not depend
    // on focus or on the automatic completion setting.
    frame->Completion->FillCompletionList(items, shown, QStringLiteral("."));
    if (display) *display = shown;
    return items;
  }

  QStringList ResultColumn(int column) const {
    QStringList cells;
    editor::TfrmSqlQuery* result = editor::SqlQueryForm();
    // Without a result window the loop does not run and the list is empty, so a query that never
    // opened one fails the comparison instead of crashing.
    for (int row = 0; result && row < result->Model->rowCount(); ++row)
      cells << result->Model->data(result->Model->index(row, column)).toString();
    return cells;
  }

  // Taken from the form in SetUp and not owned here.
  TfraEditor* frame = nullptr;
};

TEST_F(CompletionTest, ColumnsComeThroughAliasesOwnersAndSynonyms) {
  QStringList display;
  // Column 9 is right behind "e.": seven characters for "select " and two for the alias and its
  // full stop. The alias is declared only behind the caret, so the text after it has to be read as
  // well. The entries come sorted by name, not in the order of the table, where EMPLOYEE_ID is
  // first.
  EXPECT_EQ(Complete(QStringLiteral("select e. from employees e"), 0, 9, &display),
            QStringList({"EMAIL", "EMPLOYEE_ID", "ENAME", "FIRST_NAME"}));
  // The star stands for a NOT NULL column. ENAME may be null and has blanks in its place, which
  // keeps the types aligned.
  EXPECT_EQ(display.value(0), QStringLiteral("\\s1\\column\\t\\\\s5\\EMAIL\\t\\\\s0\\* VARCHAR2"));
  EXPECT_EQ(display.value(2), QStringLiteral("\\s1\\column\\t\\\\s5\\ENAME\\t\\\\s0\\   VARCHAR2"));
  // Column 11 is behind "e.en", and the letters after the full stop narrow the list to names that
  // begin with them, in either letter case.
  EXPECT_EQ(Complete(QStringLiteral("select e.en from employees e"), 0, 11), QStringList({"ENAME"}));
  EXPECT_EQ(Complete(QStringLiteral("select x.\n  from scott.dept x\n"), 0, 9), QStringList({"DEPTNO", "DNAME"}));
  EXPECT_EQ(Complete(QStringLiteral("select * from scott.dept.")), QStringList({"DEPTNO", "DNAME"}));
  // The synonym leads to the columns of employees, the table it stands for.
  EXPECT_EQ(Complete(QStringLiteral("select emp_syn.first")), QStringList({"FIRST_NAME"}));
  // A name that is no user is an object of the current schema.
  EXPECT_EQ(Complete(QStringLiteral("select employees.email")), QStringList({"EMAIL"}));
}

TEST_F(CompletionTest, PackageMembersArgumentsAndAttributes) {
  QStringList display;
  EXPECT_EQ(Complete(QStringLiteral("begin calc."), -1, -1, &display), QStringList({"ADD2", "RESET"}));
  // Both members belong to one package, yet each entry carries its own kind, function or
  // procedure.
  EXPECT_TRUE(display.value(0).startsWith(QStringLiteral("\\s1\\function\\t\\"))) << display.value(0).toStdString();
  EXPECT_TRUE(display.value(1).startsWith(QStringLiteral("\\s1\\procedure\\t\\"))) << display.value(1).toStdString();
  // An opening parenthesis behind a procedure offers its parameters in the order of the
  // declaration.
  EXPECT_EQ(Complete(QStringLiteral("begin bump(")), QStringList({"P_AMOUNT", "P_NOTE"}));
  // The package has more members than this one, so only its presence is checked.
  EXPECT_TRUE(Complete(QStringLiteral("begin dbms_output.")).contains(QStringLiteral("PUT_LINE")));
  EXPECT_EQ(Complete(QStringLiteral("v employees%")), QStringList({"%TYPE", "%ROWTYPE"}));
}

TEST_F(CompletionTest, PlainNamesComeFromTheEditorTextAndTheObjectCache) {
  const QString text = QStringLiteral("create procedure employ_all is begin null; end;\n/\nselect * from EMPLOY");
  frame->SetText(text, QString(), QStringLiteral("sql"));
  // The procedure employ_all is never created on the server; it exists only in this text. The
  // outline is therefore brought up to date with the text before the list is filled, a step that
  // Complete() does not have.
  frame->RefreshOutline();
  frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  QStringList items, display;
  frame->Completion->FillCompletionList(items, display, QStringLiteral("."));
  // The table matches in letter case, so it ranks before the procedure of the text.
  EXPECT_EQ(items, QStringList({"EMPLOYEES", "employ_all"}));
  EXPECT_TRUE(display.contains(QStringLiteral("\\s1\\table\\t\\\\s2\\EMPLOYEES\\t\\\\s0\\SYSTEM")));
}

TEST_F(CompletionTest, NamesResolveThroughOwnersSynonymsAndTheStandardPackage) {
  struct Case {
    const char* text;
    const char* type;
    const char* owner;
    const char* object;
    const char* sub;
  } cases[] = {
      {"employees", "TABLE", "SYSTEM", "EMPLOYEES", ""},  {"scott.dept.dn", "TABLE", "SCOTT", "DEPT", "DN"},
      {"emp_syn", "TABLE", "SYSTEM", "EMPLOYEES", ""},    {"dbms_output.put", "PACKAGE", "SYS", "DBMS_OUTPUT", "PUT"},
      {"upper(", "FUNCTION", "SYS", "STANDARD", "UPPER"}, {"calc", "PACKAGE", "SYSTEM", "CALC", ""},
      {"\"employees\"", "", "SYSTEM", "employees", ""},
  };
  for (const Case& c : cases) {
    // An empty type in a case means the object is not found, which Found must then say. The quoted
    // name keeps its small letters and so does not match EMPLOYEES, though the owner is still
    // filled in. SubName is just the part behind the object: DN is accepted although dept has only
    // DEPTNO and DNAME.
    const framework::TOracleObjectDesc desc = frame->Completion->ResolveObject(QString::fromLatin1(c.text));
    EXPECT_EQ(desc.ObjectType.toStdString(), c.type) << c.text;
    EXPECT_EQ(desc.Owner.toStdString(), c.owner) << c.text;
    EXPECT_EQ(desc.ObjectName.toStdString(), c.object) << c.text;
    EXPECT_EQ(desc.SubName.toStdString(), c.sub) << c.text;
    EXPECT_EQ(desc.Found, *c.type != 0) << c.text;
  }
  // Text keeps the name as it was typed, in small letters and without the parenthesis.
  EXPECT_EQ(frame->Completion->ResolveObject(QStringLiteral("upper(")).Text, QStringLiteral("upper"));
}

TEST_F(CompletionTest, CtrlSpaceOpensTheListEvenWithAutomaticCompletionOff) {
  framework::WriteRegBool(QStringLiteral("Shared"), QStringLiteral("Editor"), QStringLiteral("Auto Completion"), false);
  frame->show();
  frame->SetText(QStringLiteral("select e from employees e"), QString(), QStringLiteral("sql"));
  // Column 8 is right behind the alias "e", so the full stop typed next turns it into "e." in
  // front of " from".
  frame->SyntaxMemo->setCursorPosition(0, 8);
  frame->SyntaxMemo->setFocus();
  QKeyEvent dot(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
  QCoreApplication::sendEvent(frame->SyntaxMemo, &dot);
  editor::TAutoCompletePopup& popup = *tpl->AutoCompletePopup1;
  EXPECT_FALSE(popup.isVisible());
  // The key carries a blank as its text, as a real key press does. An editor that did not take the
  // key for itself would insert that blank, which the check of the text below would show.
  QKeyEvent ctrlSpace(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(frame->SyntaxMemo, &ctrlSpace);
  EXPECT_TRUE(popup.isVisible());
  EXPECT_EQ(popup.VisibleItems(), QStringList({"EMAIL", "EMPLOYEE_ID", "ENAME", "FIRST_NAME"}));
  EXPECT_EQ(frame->GetText(), QStringLiteral("select e. from employees e"));  // no blank typed
  popup.hide();
  // The setting is stored outside the test, so it is switched on again for whatever runs next.
  framework::WriteRegBool(QStringLiteral("Shared"), QStringLiteral("Editor"), QStringLiteral("Auto Completion"), true);
}

TEST_F(CompletionTest, TypingAFullStopOpensTheColumnListOfTheEditorTypedIn) {
  // Another editor took the shared tools last: the result window's text view.
  editor::EnsureSqlQueryForm()->fraEditorTextView->AttachTemplateTools();
  frame->show();
  frame->SetText(QStringLiteral("select 1 from dual;\n\nselect e from employees e"), QString(), QStringLiteral("sql"));
  // The caret is in the last statement. Its alias must be looked up there and not in the first
  // statement, which reads from dual.
  frame->SyntaxMemo->setCursorPosition(2, 8);
  frame->SyntaxMemo->setFocus();
  QKeyEvent dot(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
  QCoreApplication::sendEvent(frame->SyntaxMemo, &dot);
  editor::TAutoCompletePopup& popup = *tpl->AutoCompletePopup1;
  // The frame does not call AttachTemplateTools again after the other editor did, so typing in it
  // must be enough to bring the shared popup back.
  EXPECT_TRUE(popup.isVisible());
  EXPECT_EQ(popup.VisibleItems(), QStringList({"EMAIL", "EMPLOYEE_ID", "ENAME", "FIRST_NAME"}));
  popup.hide();
}

TEST_F(CompletionTest, HintsNameTheObjectWithItsCommentOrSynonymTarget) {
  framework::WriteRegBool(QStringLiteral("Shared"), QStringLiteral("Editor"), QStringLiteral("Auto Completion"), true);
  frame->SetText(QStringLiteral("select * from employees; exec dbms_output.put_line('x'); exec calc.reset(1);"),
                 QString(), QStringLiteral("sql"));
  // Scintilla styles text on demand. The whole text, from 0 to its end (-1), is styled here so
  // that the hints do not depend on what has been painted.
  frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
  const QString text = frame->GetText();
  // The offset points inside the word, not at its start, and the whole name must still be found.
  // Character offsets serve as editor positions because the text is plain ASCII.
  EXPECT_EQ(frame->Completion->SyntaxMemoGetTokenHint(int(text.indexOf(QStringLiteral("employees")) + 2)),
            QStringLiteral("TABLE EMPLOYEES\n/* People we pay */"));
  EXPECT_TRUE(frame->Completion->SyntaxMemoGetTokenHint(int(text.indexOf(QStringLiteral("dbms_output")) + 1))
                  .startsWith(QStringLiteral("PUBLIC SYNONYM DBMS_OUTPUT FOR PACKAGE SYS.DBMS_OUTPUT")));
  // A package has no COMMENT ON text here; its hint takes the comment at the head of its source.
  EXPECT_EQ(frame->Completion->SyntaxMemoGetTokenHint(int(text.indexOf(QStringLiteral("calc")) + 1)),
            QStringLiteral("PACKAGE CALC\n-- Sums and resets"));
  // A keyword names no object and gives an empty hint.
  EXPECT_EQ(frame->Completion->SyntaxMemoGetTokenHint(int(text.indexOf(QStringLiteral("select")))), QString());
}

TEST_F(CompletionTest, DescribeShowsThePackageAndNamesWhatItCannotFind) {
  frame->SetText(QStringLiteral("calc\nnosuch\nscott.nosuch\n"), QString(), QStringLiteral("sql"));
  frame->SyntaxMemo->setSelection(0, 0, 0, 4);
  form->QueryRun->actDescribe->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  // The first column of the result lists the members of the package, one row for each.
  EXPECT_EQ(ResultColumn(0), QStringList({"ADD2", "RESET"}));

  frame->SyntaxMemo->setSelection(1, 0, 1, 6);
  form->QueryRun->actDescribe->trigger();
  frame->SyntaxMemo->setSelection(2, 0, 2, 12);
  form->QueryRun->actDescribe->trigger();
  // Moving the caret drops the selection. The caret then stands at the start of "calc", but
  // Describe works on selected text only and reports that nothing is selected.
  frame->SyntaxMemo->setCursorPosition(0, 0);
  form->QueryRun->actDescribe->trigger();
  // The messages add up over the three failing calls; the first Describe added none. A plain name
  // is looked for in the current schema, a name with a prefix in the schema it gives.
  EXPECT_EQ(errors,
            QStringList({"Object nosuch is unknown in schema SYSTEM.",
                         "Object scott.nosuch is unknown in schema SCOTT.\nBe sure both schema prefix and object "
                         "name are selected",
                         "No object name selected"}));
}

TEST_F(CompletionTest, ExecuteQueryPicksTheStatementAtTheCaretAmongMany) {
  frame->SetText(QStringLiteral("select 'one' from dual;\n\nselect 'two' from dual;select 'three' from dual;\n"
                                "select 'four'\n  from dual;\n"),
                 QString(), QStringLiteral("sql"));
  struct Case {
    int line;
    int column;
    const char* expected;
  } cases[] = {{1, 0, "two"}, {0, 5, "one"}, {4, 3, "four"}, {3, 0, "four"}, {6, 0, "four"}};
  for (const Case& c : cases) {
    frame->SyntaxMemo->setCursorPosition(c.line, c.column);
    form->actExecuteQuery->trigger();
    EXPECT_EQ(ResultColumn(0), QStringList({c.expected})) << c.line;
  }
  // The second statement of a line starts at its own first character, not at the ";" before it.
  const QString line = QStringLiteral("select 1 from dual;select 2 from dual");
  // The pair holds the first and the last character of the statement, both included. The first
  // statement with its ";" takes 19 characters of 37, so the result is 19 and 36.
  EXPECT_EQ(editor::TEditorQueryRun::PickStatement(line, 3),
            std::make_pair(int(line.indexOf(QStringLiteral("select 2"))), int(line.size()) - 1));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CompletionTest, AFailingStatementSelectsTheFailingTokenAndTurnsRed) {
  frame->SetText(QStringLiteral("select 1 from dual;\n\nselect ename\n  from nosuch_table\n"), QString(),
                 QStringLiteral("sql"));
  frame->SyntaxMemo->setCursorPosition(2, 0);
  form->actExecuteQuery->trigger();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(frame->SyntaxMemo->selectedText(), QStringLiteral("nosuch_table"));
  ASSERT_EQ(frame->StatementMarks().size(), 1u);
  EXPECT_EQ(frame->StatementMarks()[0].kind, editor::TStatementMark::ExecErr);

  frame->SetText(QStringLiteral("select 1 from dual;\n\nselect ename\n  from employees\n"), QString(),
                 QStringLiteral("sql"));
  // This time the caret is on the second line of the statement, which must still run from its
  // beginning.
  frame->SyntaxMemo->setCursorPosition(3, 0);
  form->actExecuteQuery->trigger();
  // Still the one error of the first run: the list is not cleared in between, so a second failure
  // would make it two.
  EXPECT_EQ(errors.size(), 1);
  // The red mark of the failed run is gone with the old text, and only the mark of the new run
  // remains.
  ASSERT_EQ(frame->StatementMarks().size(), 1u);
  EXPECT_EQ(frame->StatementMarks()[0].kind, editor::TStatementMark::ExecOK);
}

}  // namespace
