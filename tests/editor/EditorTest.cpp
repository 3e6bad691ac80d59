// The editor frame's text, caret, gutter and outline services.
#include "tests/editor/EditorFixture.h"
#include "tests/support/DialogScript.h"

#include "framework/core/RegUtils.h"

#include <Qsci/qscilexer.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTreeWidget>
#include <functional>
#include <vector>

using namespace editor;

namespace {

QString Lines(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QStringLiteral("line %1").arg(i);
  return lines.join('\n');
}

TEST_F(EditorTest, SelectionIsCountedInCharactersWithTwoPerLineBreak) {
  // A break counts as two characters whether it is LF or CR LF, so "select" starts at 3 + 2 = 5 in
  // both runs. The three characters before the break take 2 + 3 + 1 = 6 bytes in UTF-8, so a
  // result counted in bytes would differ.
  for (const char* eol : {"\n", "\r\n"}) {
    frame->SetText(QStringLiteral("ä€x") + QLatin1String(eol) + QStringLiteral("select 1"), {}, QStringLiteral("SQL"));
    frame->SetSelStart(5);  // ä € x CR LF: "select" begins at character 5
    frame->SetSelLength(6);
    EXPECT_EQ(frame->GetSelText(), QStringLiteral("select")) << eol;
    EXPECT_EQ(frame->GetSelStart(), 5);
    EXPECT_EQ(frame->GetSelLength(), 6);
    // The length stays 6, which from 0 covers three characters, two for the break and the "s". The
    // selected text still holds the break as it was written, be it one character or two.
    frame->SetSelStart(0);
    EXPECT_EQ(frame->GetSelText(), QStringLiteral("ä€x") + QLatin1String(eol) + QStringLiteral("s"))
        << "the length is kept when the start moves";
  }
}

TEST_F(EditorTest, SetSelTextReplacesOrInsertsAtTheCaret) {
  frame->SetText(QStringLiteral("select x from dual"), {}, QStringLiteral("SQL"));
  // Character 7 is the "x", which the one-character selection replaces.
  frame->SetSelStart(7);
  frame->SetSelLength(1);
  frame->SetSelText(QStringLiteral("dummy"));
  EXPECT_EQ(frame->GetText(), QStringLiteral("select dummy from dual"));
  // With an empty selection SetSelText inserts. The text lands at 12, behind "dummy" (7 + 5), and
  // not at the old start 7.
  frame->SetSelLength(0);
  frame->SetSelText(QStringLiteral(" , 1"));
  EXPECT_EQ(frame->GetText(), QStringLiteral("select dummy , 1 from dual"));
}

TEST_F(EditorTest, GotoLineClampsAndScrollsTenLinesAbove) {
  frame->SetText(Lines(100), {}, QStringLiteral("SQL"));
  // Lines and columns count from 0. The view starts at 50 - 10 = 40, which leaves ten lines of
  // context above the target.
  frame->GotoLine(50, 3, false);
  EXPECT_EQ(frame->CaretLine(), 50);
  EXPECT_EQ(frame->CaretColumn(), 3);
  EXPECT_EQ(frame->SyntaxMemo->firstVisibleLine(), 40);
  // Here 5 - 10 would be negative, so the view stops at the first line.
  frame->GotoLine(5, 2, false);
  EXPECT_EQ(frame->SyntaxMemo->firstVisibleLine(), 0);
  frame->GotoLine(5000, 999, false);
  EXPECT_EQ(frame->CaretLine(), 99);
  EXPECT_EQ(frame->CaretColumn(), 7) << "at the end of the last line";
  frame->RememberCaret();
  // Moves the caret away, so that RestoreCaret has to bring it back from the remembered place and
  // cannot pass by doing nothing.
  frame->GotoLine(0, 0, false);
  frame->RestoreCaret();
  EXPECT_EQ(frame->CaretLine(), 99);
}

TEST_F(EditorTest, SelectTokenAtSelectsTheWordsLengthFromTheCaret) {
  frame->SetText(QStringLiteral("select employee_id from hr.employees"), {}, QStringLiteral("SQL"));
  // Column 7 is the first letter of "employee_id". The selection takes its 11 characters,
  // underscore included, and stops at the blank.
  frame->SelectTokenAt(0, 7);
  EXPECT_EQ(frame->GetSelText(), QStringLiteral("employee_id"));
  frame->SelectTokenAt(-1, 0);
  EXPECT_EQ(frame->GetSelText(), QStringLiteral("employee_id")) << "a negative line does nothing";
}

TEST_F(EditorTest, LexerIsChosenByExtension) {
  // Case does not matter, and a full path works as well as a bare extension: "/tmp/a/b.TRG" is
  // judged by its TRG. An unknown extension gives an empty lexer name.
  const std::pair<const char*, const char*> cases[] = {{"SQL", "PL/SQL"},          {"pkb", "PL/SQL"},
                                                       {"/tmp/a/b.TRG", "PL/SQL"}, {"TXT", "Def text"},
                                                       {"xml", "XML documents"},   {"unknown", ""}};
  for (const auto& [extension, lexer] : cases) {
    frame->SetLexerByExt(QString::fromLatin1(extension));
    EXPECT_EQ(frame->LexerName(), QString::fromLatin1(lexer)) << extension;
  }
  frame->SetLexerByExt(QStringLiteral("sql"));
  // Stops the test on a null lexer, which the next line would dereference. The language is a C
  // string, hence the comparison by content.
  ASSERT_NE(frame->SyntaxMemo->lexer(), nullptr);
  EXPECT_STREQ(frame->SyntaxMemo->lexer()->language(), "PL/SQL");
}

TEST_F(EditorTest, LineNumbersShowEveryFifthTheCaretLineAndCollapsedStarts) {
  frame->SetText(QStringLiteral("begin\n  null;\nend;\n") + Lines(20), {}, QStringLiteral("SQL"));
  // Scintilla styles text on demand, and this frame has not been shown. Styling from 0 to -1, the
  // end of the text, sets the fold levels that SCI_FOLDLINE relies on further down.
  frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  frame->GotoLine(7, 0, false);
  EXPECT_EQ(frame->SyntaxMemoGetLineNumberStr(4), QStringLiteral("5"));
  EXPECT_EQ(frame->SyntaxMemoGetLineNumberStr(9), QStringLiteral("10"));
  EXPECT_EQ(frame->SyntaxMemoGetLineNumberStr(7), QStringLiteral("8"));
  EXPECT_EQ(frame->SyntaxMemoGetLineNumberStr(0), QStringLiteral("."));
  EXPECT_EQ(frame->SyntaxMemoGetLineNumberStr(3), QStringLiteral("."));
  frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_FOLDLINE, 0, QsciScintillaBase::SC_FOLDACTION_CONTRACT);
  EXPECT_EQ(frame->SyntaxMemoGetLineNumberStr(0), QStringLiteral("1")) << "a collapsed range's first line";
  frame->GotoLine(1, 0, false);
  EXPECT_TRUE(frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1)) << "GotoLine expands";
}

// The number band grows with the line count, so that six or more digits are never cut off.
TEST_F(EditorTest, LineNumberBandFitsTheWidestNumber) {
  // Builds a text of exactly `lines` lines, from lines - 1 times "x" with a break and a closing
  // "x". The caret goes to the last line so that its number, the widest one, is shown even when it
  // is no multiple of five.
  const auto fits = [this](int lines) {
    QString text;
    text.reserve(lines * 2);
    for (int i = 1; i < lines; ++i) text += QStringLiteral("x\n");
    frame->SetText(text + QLatin1Char('x'), {}, QStringLiteral("SQL"));
    frame->show();
    frame->GotoLine(lines - 1, 0, false);
    // Edits are reported after a pass of the event loop, so one is run before the margin is
    // measured.
    QCoreApplication::processEvents();
    const QByteArray number = QByteArray::number(lines);
    // Scintilla measures the number in the line number style, the font the margin uses. The margin
    // has to be wider than that, not just equal.
    const int needed = int(frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                                            QsciScintillaBase::STYLE_LINENUMBER, number.constData()));
    EXPECT_EQ(frame->SyntaxMemoGetLineNumberStr(lines - 1), QString::fromLatin1(number));
    return frame->SyntaxMemo->marginWidth(0) > needed;
  };
  EXPECT_TRUE(fits(20));
  EXPECT_EQ(frame->SyntaxMemo->marginWidth(0), 26) << "short texts keep the band's own width";
  EXPECT_TRUE(fits(100000));
  EXPECT_TRUE(fits(1234567));
}

TEST_F(EditorTest, GutterObjectsFollowTheCurrentLineAndBreakpointMarks) {
  frame->SetText(Lines(10), {}, QStringLiteral("SQL"));
  EXPECT_EQ(frame->CurrentLine(), -1);
  frame->SetCurrentLine(2);
  frame->AddBreakpointMark(2, 42);
  frame->AddBreakpointMark(5);
  struct Case {
    int line;
    bool o0, o1, o2;
  };
  for (const Case c : {Case{2, false, false, true}, Case{5, false, true, false}, Case{3, false, false, false}}) {
    // Starting from true shows that the handlers also write false and do not just leave the flag
    // alone.
    bool s0 = true, s1 = true, s2 = true;
    frame->SyntaxMemoTGutterObjects0CheckLine(c.line, s0);
    frame->SyntaxMemoTGutterObjects1CheckLine(c.line, s1);
    frame->SyntaxMemoTGutterObjects2CheckLine(c.line, s2);
    EXPECT_EQ(std::tuple(s0, s1, s2), std::tuple(c.o0, c.o1, c.o2)) << c.line;
    // Each gutter object also paints its line (markers 15 to 17).
    EXPECT_EQ(frame->SyntaxMemo->markersAtLine(c.line),
              (c.o0 ? 1 | 1 << 15 : 0) | (c.o1 ? 2 | 1 << 16 : 0) | (c.o2 ? 4 | 1 << 17 : 0))
        << c.line;
  }
  // The first mark added comes first in the list and still carries the object it was given.
  EXPECT_EQ(frame->BreakpointMarks().front().object.toInt(), 42);
  // The line goes from both marks to the current line alone, so markers 2 and 17 give way to 0 and
  // 15.
  frame->RemoveBreakpointMark(2);
  EXPECT_EQ(frame->SyntaxMemo->markersAtLine(2), 1 | 1 << 15) << "current line only";
}

TEST_F(EditorTest, StatementMarksAreSetAndCleared) {
  frame->SetText(QStringLiteral("select 1 from dual;\nselect 2 from dual;"), {}, QStringLiteral("SQL"));
  // Arguments are the start and the length. The first statement covers 0 to 18, the break is at 19
  // and the second starts at 20.
  const int ok = frame->MarkStatement(TStatementMark::ExecOK, 0, 19);
  const int failed = frame->MarkStatement(TStatementMark::ExecErr, 20, 19);
  EXPECT_NE(ok, failed);
  EXPECT_EQ(frame->StatementMarkAt(TStatementMark::ExecOK, 5), ok);
  // A lookup matches the kind as well as the position: 25 lies in the failed statement, so asking
  // for ExecOK there gives 0, the value for no mark.
  EXPECT_EQ(frame->StatementMarkAt(TStatementMark::ExecOK, 25), 0);
  EXPECT_EQ(frame->StatementMarkAt(TStatementMark::ExecErr, 25), failed);
  frame->ClearStatementMarks();
  EXPECT_EQ(frame->StatementMarkAt(TStatementMark::ExecErr, 25), 0);
  EXPECT_TRUE(frame->StatementMarks().empty());
}

// Script runs mark statement after statement: a statement's mark merges into the one before it
// when the next statement starts, unless SQL*Plus lines were cut in front of it (tag 1) or its
// outcome differs.
TEST_F(EditorTest, ScriptMarksMergeByOutcomeAndTag) {
  // Five statements of 9 bytes each, one a line: "select 1;" ... at 0, 10, 20, 30, 40.
  frame->SetText(QStringLiteral("select 1;\nselect 2;\nselect 3;\nselect 4;\nselect 5;"), {}, QStringLiteral("SQL"));
  struct Step {
    int tag;
    bool fails;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // The marks after the run: kind and byte range.
    std::vector<std::tuple<TStatementMark, int, int>> marks;
  };
  const auto ok = TStatementMark::ExecOK;
  const auto err = TStatementMark::ExecErr;
  // In "all succeed", the start of the third statement merges the second into the first, giving 0
  // to 19, and so on up to 39. The fifth has no successor and keeps its own mark, 40 to 49. In
  // "second cut", tag 1 keeps the second apart from the first, but the third, with tag 0, still
  // joins the second: 10 to 29.
  const std::vector<Case> cases{
      {"all succeed", {{0, false}, {0, false}, {0, false}, {0, false}, {0, false}}, {{ok, 0, 39}, {ok, 40, 49}}},
      {"second cut", {{0, false}, {1, false}, {0, false}, {0, false}}, {{ok, 0, 9}, {ok, 10, 29}, {ok, 30, 39}}},
      {"second fails", {{0, false}, {0, true}, {0, false}}, {{ok, 0, 9}, {err, 10, 19}, {ok, 20, 29}}},
      {"two fail in a row", {{0, false}, {0, true}, {0, true}, {0, false}}, {{ok, 0, 9}, {err, 10, 29}, {ok, 30, 39}}},
  };
  for (const Case& c : cases) {
    frame->ClearStatementMarks();
    int start = 0;
    for (const Step& step : c.steps) {
      // The mark starts out as a success and is turned into a failure afterwards. The outcome is
      // therefore open until the next statement starts, which is why merging waits for that
      // moment.
      const int id = frame->MarkScriptStatement(start, 9, step.tag);
      if (step.fails) frame->SetStatementMarkFailed(id);
      // 9 bytes of statement and 1 of line break.
      start += 10;
    }
    const auto& marks = frame->StatementMarks();
    // Stops on a different count, because the loop below uses the same index for both lists.
    ASSERT_EQ(marks.size(), c.marks.size()) << c.name;
    for (size_t i = 0; i < marks.size(); ++i) {
      const auto [kind, from, to] = c.marks[i];
      EXPECT_EQ(std::tuple(marks[i].kind, marks[i].start, marks[i].end), c.marks[i]) << c.name << " mark " << i;
      EXPECT_EQ(frame->StatementMarkAt(kind, from), marks[i].id) << c.name << " mark " << i;
      // The end is exclusive: a mark from 10 to 29 is last found at 28. Both ends of a merged mark
      // must lead to the same id.
      EXPECT_EQ(frame->StatementMarkAt(kind, to - 1), marks[i].id) << c.name << " mark " << i;
      EXPECT_EQ(marks[i].lineColor, kind == err ? QColor(Qt::red) : QColor(0xAA, 0xFF, 0xAA));
    }
  }
}

TEST_F(EditorTest, EditingInsideAMarkDeletesThatMarkOnly) {
  frame->SetText(QStringLiteral("select 1;\nselect 2;\nselect 3;"), {}, QStringLiteral("SQL"));
  frame->MarkScriptStatement(0, 9, 0);
  frame->MarkScriptStatement(10, 9, 0);
  frame->MarkScriptStatement(20, 9, 0);  // merges the first two
  ASSERT_EQ(frame->StatementMarks().size(), 2u);
  // Position 13, in the second half of the merged mark, which runs from 0 to 19.
  frame->GotoLine(1, 3, false);
  frame->SyntaxMemo->insert(QStringLiteral("x"));
  // Delivers what the edit has queued before the marks are looked at.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  ASSERT_EQ(frame->StatementMarks().size(), 1u) << "the merged block is gone";
  // Position 2 lies in the first statement, which was not edited itself but shares the mark, and
  // 14 lies just behind the inserted character. The third mark moves from 20 to 21, so 23 is
  // inside it.
  EXPECT_EQ(frame->StatementMarkAt(TStatementMark::ExecOK, 2), 0);
  EXPECT_EQ(frame->StatementMarkAt(TStatementMark::ExecOK, 14), 0);
  EXPECT_NE(frame->StatementMarkAt(TStatementMark::ExecOK, 23), 0)
      << "the third statement's mark stays, moved by the edit";
}

TEST_F(EditorTest, OutlineFollowsTheTextAndTheCaretAndItsSettingsAreKept) {
  frame->SetText(
      QStringLiteral(
          "create package body zeta is\n  procedure b is begin null; end;\n  procedure a is begin null; end;\nend;\n"),
      {}, QStringLiteral("SQL"));
  // The spy can be attached after SetText because the signal comes later, from the event loop that
  // wait() runs.
  QSignalSpy updated(frame.get(), &TfraEditor::OutlineUpdated);
  ASSERT_TRUE(updated.wait(5000)) << "the outline is built after a pause";
  QTreeWidget* tree = frame->SyntaxTreeView;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* package = tree->topLevelItem(0);
  EXPECT_TRUE(package->isExpanded());
  EXPECT_EQ(package->child(0)->text(0), QStringLiteral("procedure a")) << "sorted by text";
  frame->GotoLine(1, 5, false);
  EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("procedure b")) << "auto synchronised";
  // From here on the items are fetched from the tree again and not through `package`, so the
  // checks hold even if the change of order rebuilds the tree.
  frame->SetOutlineAlphaSort(false);
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("procedure b")) << "text order";
  emit tree->itemClicked(tree->topLevelItem(0)->child(1), 0);
  EXPECT_EQ(frame->CaretLine(), 2);
  frame->SetOutlineAutoSync(false);
  // The default passed is true, so a false result proves that the setting was really written. A
  // missing value would read as true.
  EXPECT_FALSE(framework::ReadRegBool(QStringLiteral("fraEditor"), QStringLiteral("SyntaxTreeView"),
                                      QStringLiteral("AutoSync"), true));
  EXPECT_FALSE(framework::ReadRegBool(QStringLiteral("fraEditor"), QStringLiteral("SyntaxTreeView"),
                                      QStringLiteral("AlphaSort"), true));
  // A second editor on the same store must pick up both settings while it is initialised.
  TfraEditor other;
  other.InitEditor();
  EXPECT_FALSE(other.OutlineAutoSync());
  EXPECT_FALSE(other.OutlineAlphaSort());
}

// Sends one key press per character straight to the memo, so no focus is needed. A line break goes
// out as the Return key without text, and other characters as text with key code 0. sendEvent
// returns after the key has been handled, but the reports of the edit come later.
void Type(QsciScintilla* memo, const QString& keys) {
  for (const QChar key : keys) {
    QKeyEvent press(QEvent::KeyPress, key == QLatin1Char('\n') ? Qt::Key_Return : 0, Qt::NoModifier,
                    key == QLatin1Char('\n') ? QString() : QString(key));
    QCoreApplication::sendEvent(memo, &press);
  }
}

TEST_F(EditorTest, EditsAreReportedOnceAfterEachPassOfTheEventLoop) {
  QsciScintilla* memo = frame->SyntaxMemo;
  struct Case {
    const char* edit;
    std::function<void()> run;
    int lineChanges;
  };
  // The cases build on one another and must keep this order: the deletion takes the last 4 bytes,
  // "dual", and the final case undoes it and then the line break. The last number is the expected
  // count of linesChanged signals, so typing three letters gives 0 and two undos together give 1.
  const std::vector<Case> cases = {
      {"set text", [&] { frame->SetText(QStringLiteral("select 1\nfrom dual"), {}, QStringLiteral("SQL")); }, 1},
      {"typed word", [&] { Type(memo, QStringLiteral("xyz")); }, 0},
      {"typed line break", [&] { Type(memo, QStringLiteral("\n")); }, 1},
      {"deletion of the last word",
       [&] { memo->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, memo->length() - 4UL, 4L); }, 0},
      {"undo of the deletion and the line break",
       [&] {
         memo->undo();
         memo->undo();
       },
       1},
  };
  for (const Case& c : cases) {
    // New spies for each case, so the counts start at 0.
    QSignalSpy changed(memo, &QsciScintilla::textChanged);
    QSignalSpy lines(memo, &QsciScintilla::linesChanged);
    c.run();
    ASSERT_TRUE(changed.wait(5000)) << c.edit;
    // wait() returns at the first signal. Another pass lets a second report arrive, which the
    // count below would then show.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1) << c.edit;
    EXPECT_EQ(lines.count(), c.lineChanges) << c.edit;
  }
}

TEST_F(EditorTest, OutlineFollowsTypedText) {
  frame->SetText(QString(), {}, QStringLiteral("SQL"));
  QSignalSpy updated(frame.get(), &TfraEditor::OutlineUpdated);
  // The procedure is entered key by key into an empty text, so the outline must come from edits
  // and not from a text that was set.
  Type(frame->SyntaxMemo, QStringLiteral("create procedure typed is begin null; end;\n"));
  ASSERT_TRUE(updated.wait(5000));
  ASSERT_EQ(frame->SyntaxTreeView->topLevelItemCount(), 1);
  EXPECT_TRUE(frame->SyntaxTreeView->topLevelItem(0)->text(0).contains(QStringLiteral("typed")));
}

TEST_F(EditorTest, TreeWidthAndSplitterStateAreKeptPerWindowAndParent) {
  QWidget windowA, windowB;
  windowA.setObjectName(QStringLiteral("frmA"));
  windowB.setObjectName(QStringLiteral("frmB"));
  // The value's name joins the names of the window and the parent. Here the window is itself the
  // parent, hence "frmA_frmA". Both values must be stored before InitEditor, which applies them.
  framework::WriteRegInteger(QStringLiteral("fraEditor"), QStringLiteral("SyntaxTreeViewWidth"),
                             QStringLiteral("frmA_frmA"), 220);
  framework::WriteRegBool(QStringLiteral("fraEditor"), QStringLiteral("SplitterIsOpen"), QStringLiteral("frmB_frmB"),
                          false);
  TfraEditor a(&windowA), b(&windowB);
  a.InitEditor();
  b.InitEditor();
  // Index 1 is the outline's pane: it takes the stored width of 220 in the first window and is
  // closed, with width 0, in the second.
  EXPECT_EQ(a.cxSplitterSyntaxMemo->sizes().value(1), 220);
  EXPECT_EQ(b.cxSplitterSyntaxMemo->sizes().value(1), 0);
}

TEST_F(EditorTest, CodeTemplatesAndAutoReplace) {
  frame->SetText(QString(), {}, QStringLiteral("SQL"));
  ASSERT_TRUE(frame->InsertCodeTemplate(QStringLiteral("be")));
  EXPECT_EQ(frame->GetText(), QStringLiteral("begin\n  \nend;"));
  EXPECT_EQ(frame->CaretLine(), 1);
  EXPECT_EQ(frame->CaretColumn(), 2);
  EXPECT_FALSE(frame->InsertCodeTemplate(QStringLiteral("nope")));
  frame->SetText(QString(), {}, QStringLiteral("SQL"));
  frame->SyntaxMemo->setFocus();
  // The text ends with a blank, which completes the word. The correction must replace "thsi" and
  // keep the blank.
  for (const char c : std::string("thsi ")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(c)));
    QCoreApplication::sendEvent(frame->SyntaxMemo, &press);
  }
  EXPECT_EQ(frame->GetText(), QStringLiteral("this "));
}

TEST_F(EditorTest, CaretPositionTexts) {
  QString panel;
  // The first hook receives the text for the position panel. The other two are left empty.
  frame->SetHooks({[&](const QString& text) { panel = text; }, {}, {}});
  frame->SetText(QStringLiteral("a\nbcd"), {}, QStringLiteral("SQL"));
  EXPECT_TRUE(frame->GetCaretPosText().isEmpty()) << "hidden memo";
  frame->show();
  frame->SyntaxMemo->setFocus();
  // Focus takes effect in the active window, so the frame has to be activated too.
  QApplication::setActiveWindow(frame.get());
  frame->GotoLine(1, 2, true);
  EXPECT_EQ(frame->GetCaretPosText(), QStringLiteral("     1:   2"));
  EXPECT_EQ(panel, QStringLiteral("2:3"));
}

// Find moves the caret while its dialog has the focus; the panel follows it all the same.
TEST_F(EditorTest, CaretPositionFollowsFind) {
  QString panel;
  frame->SetHooks({[&](const QString& text) { panel = text; }, {}, {}});
  frame->SetText(QStringLiteral("select 1\nfrom dual\nwhere dummy = 'X'"), {}, QStringLiteral("SQL"));
  frame->show();
  QApplication::setActiveWindow(frame.get());
  frame->SyntaxMemo->setFocus();
  frame->GotoLine(0, 0, true);
  ASSERT_EQ(panel, QStringLiteral("1:1"));
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Find text"), [](QDialog& dialog) {
    // The dialog has the focus while it searches, as with a person at the keyboard.
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edFind"));
    edit->setText(QStringLiteral("dummy"));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(frame->actFindExecute());
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_EQ(frame->CaretLine(), 2);
  EXPECT_EQ(panel, QStringLiteral("3:%1").arg(frame->CaretColumn() + 1));
  QApplication::setActiveWindow(frame.get());
  // Back to the top, so that the repeated search has to move the panel again.
  frame->GotoLine(0, 0, true);
  ASSERT_EQ(panel, QStringLiteral("1:1"));
  // With no active window the memo has no focus either. The search repeats "dummy" from the dialog
  // above.
  QApplication::setActiveWindow(nullptr);
  EXPECT_TRUE(frame->actSearchAgainExecute());
  EXPECT_EQ(panel, QStringLiteral("3:%1").arg(frame->CaretColumn() + 1));
}

TEST_F(EditorTest, NoTemplateMeansNoEditor) {
  // The order is that of TearDown, which later resets two empty pointers and so does nothing. With
  // the template gone, a new frame can still be constructed, and it is InitEditor that fails.
  frame.reset();
  tpl.reset();
  TfraEditor orphan;
  EXPECT_THROW(orphan.InitEditor(), platform::EAbort);
}

}  // namespace
