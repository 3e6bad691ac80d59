// Find, search again and replace of the editor frame on the template's shared dialogs.
#include "tests/editor/EditorFixture.h"
#include "tests/support/DialogScript.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>

using namespace editor;

namespace {

// Bits to be joined with |. Wrapping is on by default in the form input, so its flag is the one
// that switches something off.
enum Flag { kMatchCase = 1, kWholeWord = 2, kRegExp = 4, kBackward = 8, kNoWrap = 16, kPrompt = 32 };

struct FormInput {
  QString find;
  QString replace;
  bool matchCase = false;
  bool wholeWord = false;
  bool regExp = false;
  bool backward = false;
  bool wrap = true;
  bool prompt = false;
};

// Without flags the result is a forward search that ignores case, wraps round and does not prompt.
// With kWholeWord | kNoWrap, which is 2 + 16 = 18, wholeWord becomes true and wrap false, and the
// rest stay false.
FormInput In(const QString& find, const QString& replace, int flags = 0) {
  FormInput in;
  in.find = find;
  in.replace = replace;
  in.matchCase = flags & kMatchCase;
  in.wholeWord = flags & kWholeWord;
  in.regExp = flags & kRegExp;
  in.backward = flags & kBackward;
  in.wrap = !(flags & kNoWrap);
  in.prompt = flags & kPrompt;
  return in;
}

// Fills the find or replace form like a user and answers it with `result`.
testsupport::DialogScript::Answer Fill(FormInput input, int result) {
  // Input and result are captured by value because the answer is called later, when the dialog
  // opens, and by then the arguments of Fill are gone.
  return [input, result](QDialog& dialog) {
    dialog.findChild<QLineEdit*>(QStringLiteral("edFind"))->setText(input.find);
    // The replace edit and the prompt box below are looked up with a test for null, so one answer
    // serves the find form, which may lack them, as well as the replace form. The other controls
    // must exist in both.
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edReplace"))) edit->setText(input.replace);
    // Sets the box to the wanted state whether on or off, so options remembered from an earlier
    // search cannot leak into this one.
    const auto check = [&](const char* name, bool on) {
      dialog.findChild<QCheckBox*>(QLatin1String(name))->setChecked(on);
    };
    check("cbMatchCase", input.matchCase);
    check("cbWholeWord", input.wholeWord);
    check("cbRegExp", input.regExp);
    check("cbBackward", input.backward);
    check("cbWrapAround", input.wrap);
    if (auto* prompt = dialog.findChild<QCheckBox*>(QStringLiteral("cbPrompt"))) prompt->setChecked(input.prompt);
    return result;
  };
}

}  // namespace

// Reads and sets the caret and selection through Scintilla messages. Positions there are byte
// offsets, which equal character indexes here because the searched texts are plain ASCII.
class SearchTest : public EditorTest {
protected:
  QsciScintilla& Memo() { return *frame->SyntaxMemo; }
  // Going to a position also drops the selection, so start and end both equal the caret until a
  // search selects something.
  void SetCaret(int pos) { Memo().SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(pos)); }
  long SelStart() { return Memo().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART); }
  long SelEnd() { return Memo().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND); }
};

// One search from a given caret. The end is exclusive: a match of "select" at 22 covers 22 to 27
// and ends at 28.
struct FindCase {
  const char* name;
  int caret;
  TSearchOptions options;
  long start;  // -1: not found
  long end;
};

// Each case starts from a caret chosen so that one option decides the result. With caret 23,
// "select" at 22 is already behind: as part of a word the next match is "selection" at 36, but as
// a whole word that one is refused and the search wraps to "Select" at 0.
TEST_F(SearchTest, FindNextHonoursCaseWordsExpressionsDirectionAndWrap) {
  //                     0         1         2         3         4
  //                     0123456789012345678901234567890123456789012345
  const QString text = QStringLiteral("Select name FROM emp; select x from selection;");
  const auto opts = [](QString find, bool mc, bool ww, bool re, bool back, bool wrap) {
    TSearchOptions o;
    o.findText = find, o.matchCase = mc, o.wholeWord = ww, o.regExp = re, o.backward = back, o.wrapAround = wrap;
    return o;
  };
  // Two wrapping cases need care. From 40, "from" with matching case passes over "FROM" at 12 and
  // finds 31. Backward from 3, the "Select" at 0 to 6 reaches past the caret and does not count,
  // so the search wraps to the last match at 36.
  const std::vector<FindCase> cases = {
      {"any case from the start", 0, opts("select", false, false, false, false, true), 0, 6},
      {"case sensitive skips Select", 0, opts("select", true, false, false, false, true), 22, 28},
      {"after the caret", 1, opts("select", false, false, false, false, true), 22, 28},
      {"whole word skips selection", 23, opts("select", false, true, false, false, true), 0, 6},
      {"part of a word", 23, opts("select", false, false, false, false, true), 36, 42},
      {"wraps to the start", 40, opts("from", true, false, false, false, true), 31, 35},
      {"no wrap: none after the caret", 40, opts("emp", false, false, false, false, false), -1, -1},
      {"backward from the caret", 30, opts("select", false, false, false, true, true), 22, 28},
      {"backward wraps to the end", 3, opts("select", false, false, false, true, true), 36, 42},
      {"regular expression", 0, opts("e[mx]p", false, false, true, false, true), 17, 20},
      {"regular expression with class", 21, opts("s\\w+n", false, false, true, false, true), 36, 45},
      {"not in the text", 0, opts("where", false, false, false, false, true), -1, -1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is loaded again for each case, so the selection left by the previous search has no
    // influence.
    frame->SetText(text, QString(), QStringLiteral("SQL"));
    SetCaret(c.caret);
    const bool found = FindNextOccurrence(Memo(), c.options);
    // A start of -1 stands for no match, and the selection is then not examined.
    EXPECT_EQ(found, c.start >= 0);
    if (found) {
      EXPECT_EQ(SelStart(), c.start);
      EXPECT_EQ(SelEnd(), c.end);
    }
  }
}

// The words lie at 0 and 6. Whole word rules out "employees", and without wrapping the third
// search has to fail instead of going back to 0.
TEST_F(SearchTest, FindDialogSelectsAndSearchAgainMovesOnUntilNotFound) {
  frame->SetText(QStringLiteral("emp\nx emp\nemployees"), QString(), QStringLiteral("SQL"));
  SetCaret(0);
  {
    // The script lives in its own block, so it is gone before the search is repeated: searching
    // again must reuse the stored text and options without opening the form.
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Find text"),
                  Fill(In(QStringLiteral("emp"), QString(), kWholeWord | kNoWrap), QDialog::Accepted));
    EXPECT_TRUE(frame->actFindExecute());
    EXPECT_EQ(script.Pending(), 0);
  }
  EXPECT_EQ(SelStart(), 0);
  EXPECT_TRUE(frame->actSearchAgainExecute());
  EXPECT_EQ(SelStart(), 6);
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Search string 'emp' not found."), QMessageBox::Ok);
  EXPECT_FALSE(frame->actSearchAgainExecute());  // "employees" is no whole word
  EXPECT_EQ(script.Pending(), 0);
  // A failed search leaves the previous match selected.
  EXPECT_EQ(SelStart(), 6);
}

// The second "abc" starts at 4, so a search that ran in spite of the cancel would move the
// selection away from the caret at 2.
TEST_F(SearchTest, CancelledFindSearchesNothing) {
  frame->SetText(QStringLiteral("abc abc"), QString(), QStringLiteral("SQL"));
  SetCaret(2);
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Find text"), Fill(In(QStringLiteral("abc"), QString()), QDialog::Rejected));
  EXPECT_FALSE(frame->actFindExecute());
  EXPECT_EQ(SelStart(), 2);
  EXPECT_EQ(SelEnd(), 2);
}

// Case is not matched, so "A-B" on the second line counts as the third occurrence and is replaced
// by the text as typed, in lower case.
TEST_F(SearchTest, ReplaceAllCountsEveryOccurrenceAndReportsIt) {
  // the replacement holds the find text: each occurrence is replaced once
  frame->SetText(QStringLiteral("a-b a-b\nA-B"), QString(), QStringLiteral("SQL"));
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Replace text"),
                Fill(In(QStringLiteral("a-b"), QStringLiteral("[a-b]")), TSyntReplaceDialog::mrReplaceAll));
  script.Expect(QStringLiteral("3 occurences replaced."), QMessageBox::Ok);
  EXPECT_EQ(frame->actReplaceExecute(), 3);
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_EQ(frame->GetText(), QStringLiteral("[a-b] [a-b]\n[a-b]"));
  // The count is also kept on the shared template, besides being returned by the action.
  EXPECT_EQ(TfrmEditorTemplate::Instance()->ReplaceCount, 3);
  Memo().undo();  // one undo step takes back all replacements
  EXPECT_EQ(frame->GetText(), QStringLiteral("a-b a-b\nA-B"));
}

// Yes replaces x1, No keeps x2, and All replaces x3 and then x4 and x5 without asking again. That
// makes 1 + 3 = 4, and exactly three prompts are scripted.
TEST_F(SearchTest, PromptAnswersDecideWhatIsReplacedAndCounted) {
  frame->SetText(QStringLiteral("x1 x2 x3 x4 x5"), QString(), QStringLiteral("SQL"));
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Replace text"),
                Fill(In(QStringLiteral("x"), QStringLiteral("y"), kPrompt), TSyntReplaceDialog::mrReplaceAll));
  script.Expect(QStringLiteral("Replace this occurence of 'x'?"), QMessageBox::Yes);
  script.Expect(QStringLiteral("Replace this occurence of 'x'?"), QMessageBox::No);
  script.Expect(QStringLiteral("Replace this occurence of 'x'?"), QMessageBox::SaveAll);  // "All"
  script.Expect(QStringLiteral("4 occurences replaced."), QMessageBox::Ok);
  EXPECT_EQ(frame->actReplaceExecute(), 4);
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_EQ(frame->GetText(), QStringLiteral("y1 x2 y3 y4 y5"));
}

// No keeps x1 and Cancel ends the run at x2, so the count is 0.
TEST_F(SearchTest, CancelAtThePromptStopsAndNothingReplacedShowsNoCount) {
  frame->SetText(QStringLiteral("x1 x2"), QString(), QStringLiteral("SQL"));
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Replace text"),
                Fill(In(QStringLiteral("x"), QStringLiteral("y"), kPrompt), TSyntReplaceDialog::mrReplaceAll));
  script.Expect(QStringLiteral("Replace this occurence of 'x'?"), QMessageBox::No);
  script.Expect(QStringLiteral("Replace this occurence of 'x'?"), QMessageBox::Cancel);
  EXPECT_EQ(frame->actReplaceExecute(), 0);
  EXPECT_EQ(script.Pending(), 0);
  // The three dialogs are the replace form and the two prompts. Checking the number seen is what
  // proves that no message followed, since an empty script only shows that the expected ones came.
  EXPECT_EQ(script.Seen().size(), 3);  // no count message
  EXPECT_EQ(frame->GetText(), QStringLiteral("x1 x2"));
}

// With no match there is one message and not two: the dialogs seen are the form and the "not
// found" message, and a "0 occurences" message would make three.
TEST_F(SearchTest, ReplaceOfAMissingTextSaysNotFoundAndNoCount) {
  frame->SetText(QStringLiteral("select 1 from dual"), QString(), QStringLiteral("SQL"));
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Replace text"),
                Fill(In(QStringLiteral("where"), QStringLiteral("x")), TSyntReplaceDialog::mrReplaceAll));
  script.Expect(QStringLiteral("Search string 'where' not found."), QMessageBox::Ok);
  EXPECT_EQ(frame->actReplaceExecute(), 0);
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_EQ(script.Seen().size(), 2);
}

// The form is answered with Accepted and not with mrReplaceAll, which asks for a single
// replacement. The matches start at 0, 3 and 6; from caret 7 none follows, so the one at 0 is
// taken and the other two stay.
TEST_F(SearchTest, SingleReplaceTakesTheNextOccurrenceAndWrapsRound) {
  frame->SetText(QStringLiteral("ab ab ab"), QString(), QStringLiteral("SQL"));
  SetCaret(7);  // inside the last "ab": the first one after the caret is at the start
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Replace text"), Fill(In(QStringLiteral("ab"), QStringLiteral("X")), QDialog::Accepted));
  script.Expect(QStringLiteral("1 occurences replaced."), QMessageBox::Ok);
  EXPECT_EQ(frame->actReplaceExecute(), 1);
  EXPECT_EQ(frame->GetText(), QStringLiteral("X ab ab"));
}

// The two groups are swapped round an "@": for "emp.ename" group 1 is "emp" and group 2 "ename",
// which gives "ename@emp". The comma and blank between the matches are left as they were.
TEST_F(SearchTest, RegularExpressionReplacementUsesGroups) {
  frame->SetText(QStringLiteral("emp.ename, dept.dname"), QString(), QStringLiteral("SQL"));
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Replace text"),
                Fill(In(QStringLiteral("(\\w+)\\.(\\w+)"), QStringLiteral("\\2@\\1"), kRegExp),
                     TSyntReplaceDialog::mrReplaceAll));
  script.Expect(QStringLiteral("2 occurences replaced."), QMessageBox::Ok);
  EXPECT_EQ(frame->actReplaceExecute(), 2);
  EXPECT_EQ(frame->GetText(), QStringLiteral("ename@emp, dname@dept"));
}

// The find, replace and print tools are shared by the editors and work on one memo at a time.
// Initialising a second editor moves them to its memo.
TEST_F(SearchTest, ToolsFollowTheActiveEditor) {
  TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance();
  EXPECT_EQ(tpl->SyntFindDialog.Control(), frame->SyntaxMemo);
  auto other = std::make_unique<TfraEditor>();
  other->InitEditor();
  EXPECT_EQ(tpl->SyntReplaceDialog.Control(), other->SyntaxMemo);
  EXPECT_EQ(tpl->ecSyntPrinter1.Control(), other->SyntaxMemo);
  EXPECT_TRUE(tpl->actPrint->isEnabled());
  // Destroying the editor must clear the tools' control, otherwise they would point to a deleted
  // memo. They do not fall back to the first editor, so the preview is disabled.
  other.reset();
  EXPECT_EQ(tpl->SyntFindDialog.Control(), nullptr);
  EXPECT_FALSE(tpl->actPrintPreview->isEnabled());
}
