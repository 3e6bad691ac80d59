// The formatter dialog: the editor frame's Pretty Print action, the dialog's runs, its options
// in the settings store and what OK does after a text that does not parse.
#include "editor/frame/EditorActionList.h"
#include "editor/tools/PrettyPrint.h"
#include "framework/core/RegUtils.h"
#include "platform/Exceptions.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

using editor::TdlgPrettyPrint;

// Exercises the formatter dialog through the frame's Pretty Print action, through Execute and
// through its controls alone. Modal runs are answered by DialogScript: the queued lambda works on
// the dialog's controls and returns the result it closes with. Accepting hands back the text and
// stores the options, while rejecting makes Execute raise EAbort and drops both. The dialog is one
// shared instance, so TearDown deletes it to keep control values from reaching the next test.
class PrettyPrintTest : public EditorTest {
protected:
  void TearDown() override {
    // The accessor yields a dialog even after an earlier delete, so this also works for a test
    // that deleted one itself.
    delete &editor::EnsurePrettyPrintDialog();
    EditorTest::TearDown();
  }
  TdlgPrettyPrint& Dialog() { return editor::EnsurePrettyPrintDialog(); }
  QString DialogText() { return Dialog().fraEditor->GetText(); }
};

TEST_F(PrettyPrintTest, WithNothingSelectedTheWholeTextIsFormattedAndReplaced) {
  frame->SetText(QStringLiteral("select a from t;\nselect b from u;\n"), QStringLiteral("x.sql"),
                 QStringLiteral("SQL"));
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Code Formatter - Pretty-Print SQL or PL/SQL"), [&](QDialog&) {
    // Index 0 is upper case, which turns select and from into SELECT and FROM.
    Dialog().cmbCaseKeywords->setCurrentIndex(0);
    EXPECT_TRUE(Dialog().btnApplyFormatClick());
    return QDialog::Accepted;
  });
  frame->alEditor->actPrettyPrint->trigger();
  // Zero pending answers proves that the dialog did open; without this check a dead action could
  // go unnoticed.
  EXPECT_EQ(script.Pending(), 0);
  // The formatter puts a blank line between the two statements and keeps the final line break.
  EXPECT_EQ(frame->GetText(), QStringLiteral("SELECT a FROM t;\n\nSELECT b FROM u;\n"));
}

TEST_F(PrettyPrintTest, CancelLeavesTheTextAndDropsTheOptions) {
  frame->SetText(QStringLiteral("select a from t"), QStringLiteral("x.sql"), QStringLiteral("SQL"));
  testsupport::DialogScript script;
  script.Expect(QString(), [&](QDialog&) {
    Dialog().edIndentLen->setValue(7);
    // The format does run here, so the unchanged text below comes from the rejection and not from
    // an idle dialog.
    Dialog().btnApplyFormatClick();
    return QDialog::Rejected;
  });
  frame->alEditor->actPrettyPrint->trigger();
  EXPECT_EQ(frame->GetText(), QStringLiteral("select a from t"));
  const auto stored = [] {
    // The default of -1 comes back when nothing is stored, which tells a missing value from a real
    // one.
    return framework::ReadRegInteger(QStringLiteral("dlgPrettyPrint"), QStringLiteral("dlgPrettyPrint"),
                                     QStringLiteral("edIndentLen"), -1);
  };
  EXPECT_EQ(stored(), -1);
  // Once options were accepted, a cancelled change is gone at the next use.
  QString result;
  script.Expect(QString(), [&](QDialog&) {
    Dialog().edIndentLen->setValue(3);
    return QDialog::Accepted;
  });
  Dialog().Execute(QStringLiteral("x"), result);
  EXPECT_EQ(stored(), 3);
  script.Expect(QString(), [&](QDialog&) {
    Dialog().edIndentLen->setValue(9);
    return QDialog::Rejected;
  });
  result.clear();
  // Cancelling reaches a direct caller as EAbort, and the result string is left as it was.
  EXPECT_THROW(Dialog().Execute(QStringLiteral("x"), result), platform::EAbort);
  EXPECT_TRUE(result.isEmpty());
  script.Expect(QString(), [&](QDialog&) {
    // The value went 3 (accepted), then 9 (cancelled), so the same dialog has to go back to 3 when
    // it opens again.
    EXPECT_EQ(Dialog().edIndentLen->value(), 3);
    return QDialog::Rejected;
  });
  EXPECT_THROW(Dialog().Execute(QStringLiteral("x"), result), platform::EAbort);
  EXPECT_EQ(stored(), 3);
}

TEST_F(PrettyPrintTest, AcceptedOptionsAreFoundAtTheNextUse) {
  testsupport::DialogScript script;
  script.Expect(QString(), [&](QDialog&) {
    Dialog().cmbCaseIdentifier->setCurrentIndex(4);
    Dialog().edMaxLengthPerLine->setValue(120);
    Dialog().cbUseTab->setChecked(true);
    Dialog().edQuotedCharOfEachLine->setText(QStringLiteral("'"));
    return QDialog::Accepted;
  });
  QString result;
  Dialog().Execute(QStringLiteral("select 1 from dual"), result);
  // The combo box is stored as its index, under the name of the control.
  EXPECT_EQ(framework::ReadRegInteger(QStringLiteral("dlgPrettyPrint"), QStringLiteral("dlgPrettyPrint"),
                                      QStringLiteral("cmbCaseIdentifier"), -1),
            4);
  // A new dialog reads them back.
  delete &Dialog();
  // The controls of the old dialog are gone, so these values can come from the settings store
  // alone.
  script.Expect(QString(), [&](QDialog&) {
    EXPECT_EQ(Dialog().cmbCaseIdentifier->currentIndex(), 4);
    EXPECT_EQ(Dialog().edMaxLengthPerLine->value(), 120);
    EXPECT_TRUE(Dialog().cbUseTab->isChecked());
    EXPECT_EQ(Dialog().edQuotedCharOfEachLine->text(), QStringLiteral("'"));
    // An option that was not touched reads back as off.
    EXPECT_FALSE(Dialog().cbSortDeclareVars->isChecked());
    return QDialog::Rejected;
  });
  EXPECT_THROW(Dialog().Execute(QStringLiteral("select 1 from dual"), result), platform::EAbort);
}

TEST_F(PrettyPrintTest, EveryRunFormatsTheGivenTextAgain) {
  testsupport::DialogScript script;
  script.Expect(QString(), [&](QDialog&) {
    Dialog().cmbCompactMode->setCurrentIndex(0);  // Expanded
    EXPECT_TRUE(Dialog().btnApplyFormatClick());
    // The second column is indented by 7 blanks, the length of "select ", so b stands under a.
    EXPECT_EQ(DialogText(), QStringLiteral("select a,\n       b\nfrom t"));
    Dialog().cmbCompactMode->setCurrentIndex(1);
    Dialog().cmbCaseKeywords->setCurrentIndex(0);
    EXPECT_TRUE(Dialog().btnApplyFormatClick());
    // The column list is back on one line, which shows that the run replaced the expanded layout
    // of the run before.
    EXPECT_EQ(DialogText(), QStringLiteral("SELECT a, b FROM t"));
    EXPECT_TRUE(Dialog().lblStatusBar->text().startsWith(QStringLiteral("Elapsed time : ")));
    EXPECT_TRUE(Dialog().lblStatusBar->text().endsWith(QStringLiteral(" sec")));
    // A hand edit is replaced by the format that OK runs.
    Dialog().fraEditor->SetText(QStringLiteral("edited"), QStringLiteral("Pretty Printer"), QStringLiteral("SQL"));
    return QDialog::Accepted;
  });
  QString result;
  // Execute returns what the dialog's editor holds at the moment of acceptance, here the hand-set
  // text.
  Dialog().Execute(QStringLiteral("select a,b from t"), result);
  EXPECT_EQ(result, QStringLiteral("edited"));  // the answerer accepted without pressing OK
}

TEST_F(PrettyPrintTest, TheSettingsTheControlsStandFor) {
  // No modal run is needed here: Options reads the controls as they stand.
  TdlgPrettyPrint& d = Dialog();
  d.cmbCaseKeywords->setCurrentIndex(1);
  d.cmbSelectColumnlistStyle->setCurrentIndex(1);
  d.cmbLinefeedsCommaOption->setCurrentIndex(2);
  d.edMaxLengthPerLine->setValue(33);
  d.edQuotedCharOfEachLine->clear();
  const sqllang::FormatOptions o = d.Options();
  // One keyword combo box sets the case of six word groups. A new group in FormatOptions that
  // should follow it belongs in this list.
  for (const sqllang::WordCase c : {o.caseSqlKeywords, o.casePlsqlKeywords, o.caseDatatypes, o.caseOperatorWords,
                                    o.caseLiteralWords, o.casePseudoColumns})
    EXPECT_EQ(c, sqllang::WordCase::Lower);
  // The column list style likewise applies to all ten lists, not just to the select list.
  for (const sqllang::ListLayout l : {o.selectList, o.fromList, o.intoList, o.setList, o.groupByList, o.orderByList,
                                      o.returningList, o.insertColumnList, o.valuesList, o.parameterList})
    EXPECT_EQ(l, sqllang::ListLayout::SingleLine);
  for (const sqllang::CommaBreak c : {o.selectListComma, o.parameterComma, o.otherListComma})
    EXPECT_EQ(c, sqllang::CommaBreak::BeforeWithSpace);
  EXPECT_EQ(o.lineWidth, 33);
  // Both widths come from the same spin box.
  EXPECT_EQ(o.compactWidth, 33);
  EXPECT_EQ(o.quote, " ");  // an empty quoting character passes a blank
  d.edQuotedCharOfEachLine->setText(QStringLiteral("#x"));
  // Just the first character of the field counts: "#x" gives "#".
  EXPECT_EQ(d.Options().quote, "#");
}

TEST_F(PrettyPrintTest, OkAfterAParseErrorKeepsTheDialogOpenWithTheMessages) {
  // The select list is missing, so the parser stops at "from". "select " takes 7 characters, which
  // gives the column 8 expected in the message.
  frame->SetText(QStringLiteral("select from where"), QStringLiteral("x.sql"), QStringLiteral("SQL"));
  testsupport::DialogScript script;
  script.Expect(QString(), [&](QDialog& dialog) {
    // The answerer shows the dialog itself, so that the widths checked below come from a real
    // layout.
    dialog.show();
    Dialog().btnOk->click();
    // Lets pending layout and close events run before the state is checked.
    QCoreApplication::processEvents();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog().MemoParserErrors->isHidden());
    EXPECT_TRUE(Dialog().MemoParserErrors->toPlainText().startsWith(QStringLiteral("Line 1, column 8: ORA-00936")));
    EXPECT_TRUE(DialogText().isEmpty());
    // The messages take the width the status text and the buttons leave, and wrap within it.
    const QWidget* buttons = Dialog().plOkCancel;
    // The three widgets together have to fill the dialog's width, with up to 40 pixels allowed for
    // the gaps between and around them.
    EXPECT_GE(Dialog().MemoParserErrors->width() + Dialog().lblStatusBar->width() + buttons->width() + 40,
              dialog.width());
    EXPECT_FALSE(Dialog().MemoParserErrors->horizontalScrollBar()->isVisible());
    dialog.hide();
    return QDialog::Rejected;
  });
  frame->alEditor->actPrettyPrint->trigger();
  EXPECT_EQ(frame->GetText(), QStringLiteral("select from where"));
}

}  // namespace
