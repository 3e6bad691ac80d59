// The comparison window's text pane: its line list keeps offsets right through every edit,
// typing and the clipboard edit as a plain editor does, undo steps are the ones a user expects,
// and the mouse finds the character under it.
#include "editor/compare/CodeEditor.h"
#include "platform/Exceptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

using editor::TCodeEdit;

namespace {

QStringList Text(const TCodeEdit& edit) { return edit.Lines()->ToStringList(); }

// Every line's start equals the sum of (length + 2) above it, and the length its text's.
void ExpectOffsetsConsistent(const TCodeEdit& edit) {
  int start = 0;
  for (int i = 0; i < edit.Lines()->Count(); ++i) {
    const editor::TLineObj& obj = edit.Lines()->GetLineObj(i);
    ASSERT_EQ(obj.start, start) << "line " << i;
    ASSERT_EQ(obj.length, edit.Lines()->Strings(i).size()) << "line " << i;
    start += obj.length + 2;
  }
}

struct Pane {
  TCodeEdit edit;
  explicit Pane(const QStringList& lines = {}) {
    edit.resize(400, 300);
    edit.Lines()->Assign(lines);
  }
  void Type(const QString& text) {
    for (QChar c : text) edit.ProcessChar(c == QLatin1Char('\n') ? 13 : c.unicode());
  }
};

}  // namespace

TEST(CodeEdit, LineListKeepsOffsetsAndConvertsPoints) {
  Pane pane({QStringLiteral("abc"), QString(), QStringLiteral("de")});
  TCodeEdit& e = pane.edit;
  e.Lines()->Insert(1, QStringLiteral("xyz1"));
  e.Lines()->Put(0, QStringLiteral("a"));
  e.Lines()->Delete(2);
  e.Lines()->Add(QStringLiteral("last"));
  ExpectOffsetsConsistent(e);
  EXPECT_EQ(Text(e), (QStringList{"a", "xyz1", "de", "last"}));
  for (const QPoint point : {QPoint(0, 0), QPoint(1, 0), QPoint(3, 1), QPoint(4, 1), QPoint(2, 2), QPoint(4, 3)})
    EXPECT_EQ(e.OffsetToPoint(e.PointToOffset(point)), point);
  // An offset inside a line break belongs to the end of the line before it.
  EXPECT_EQ(e.OffsetToPoint(2), QPoint(1, 0));
  try {
    e.Lines()->GetLineObj(4);
    FAIL() << "no exception";
  } catch (const platform::Exception& error) {
    EXPECT_EQ(error.message(), QStringLiteral("TLines.GetLineObj() - index out of bounds."));
  }
}

TEST(CodeEdit, InsertTextPlacesPiecesAndCaret) {
  struct Case {
    QPoint caret;
    QString text;
    QStringList expected;
    QPoint caretAfter;
  } cases[] = {
      {{2, 0}, "XY", {"abXYcd", "ef"}, {4, 0}},       {{2, 0}, "X\r\nY", {"abX", "Ycd", "ef"}, {1, 1}},
      {{2, 0}, "X\n", {"abX", "cd", "ef"}, {0, 1}},   {{0, 1}, "X\rY\r", {"abcd", "X", "Y", "ef"}, {0, 3}},
      {{0, 1}, "X\nY", {"abcd", "X", "Yef"}, {1, 2}}, {{4, 0}, "", {"abcd", "ef"}, {4, 0}},
  };
  for (const Case& c : cases) {
    Pane pane({QStringLiteral("abcd"), QStringLiteral("ef")});
    pane.edit.SetCaretPos(c.caret);
    pane.edit.InsertText(c.text);
    EXPECT_EQ(Text(pane.edit), c.expected) << c.text.toStdString();
    EXPECT_EQ(pane.edit.CaretPos(), c.caretAfter) << c.text.toStdString();
    ExpectOffsetsConsistent(pane.edit);
    // One undo step gives the text back.
    if (!c.text.isEmpty()) {
      EXPECT_TRUE(pane.edit.Undo());
      EXPECT_EQ(Text(pane.edit), (QStringList{"abcd", "ef"}));
    }
  }
}

TEST(CodeEdit, ClearSelectionJoinsTheRemainingParts) {
  struct Case {
    int anchor, caret;
    QStringList expected;
  } cases[] = {
      {1, 3, {"ad", "ef", "gh"}},  {2, 7, {"abf", "gh"}},  // from inside line 0 to inside line 1
      {0, 6, {"ef", "gh"}},                                // whole first line with its break
      {6, 7, {"abcd", "f", "gh"}}, {0, 14, {}},            // everything
  };
  for (const Case& c : cases) {
    Pane pane({QStringLiteral("abcd"), QStringLiteral("ef"), QStringLiteral("gh")});
    pane.edit.SelectOffsets(c.anchor, c.caret);
    const QString selected = pane.edit.GetSelText();
    pane.edit.ClearSelection();
    EXPECT_EQ(Text(pane.edit), c.expected) << c.anchor << ".." << c.caret;
    ExpectOffsetsConsistent(pane.edit);
    pane.edit.Undo();
    EXPECT_EQ(Text(pane.edit), (QStringList{"abcd", "ef", "gh"})) << c.anchor << ".." << c.caret;
    EXPECT_EQ(pane.edit.GetSelLength(), 0);
    EXPECT_FALSE(selected.isEmpty());
  }
}

TEST(CodeEdit, TypingMakesLinesAndEveryStepUndoesAndRedoes) {
  Pane pane;
  TCodeEdit& e = pane.edit;
  // The first Enter on an empty pane makes only the first line, the second one the second.
  e.ProcessChar(13);
  EXPECT_EQ(Text(e), QStringList{QString()});
  e.ProcessChar(13);
  EXPECT_EQ(Text(e), (QStringList{QString(), QString()}));
  pane.Type(QStringLiteral("if x\nthen"));
  e.ProcessChar(8);
  e.SetCaretPos(QPoint(0, 2));
  e.ProcessChar(8);  // joins "the" onto "if x"
  e.SetCaretPos(QPoint(2, 1));
  e.ProcessChar(7);
  const QStringList final = Text(e);
  EXPECT_EQ(final, (QStringList{QString(), "ifxthe"}));
  std::vector<QStringList> states;
  while (e.CanUndo()) {
    states.push_back(Text(e));
    ASSERT_TRUE(e.Undo());
    ExpectOffsetsConsistent(e);
  }
  // The first Enter was no step of its own: it only made the first line.
  EXPECT_EQ(Text(e), QStringList{QString()});
  for (auto it = states.rbegin(); it != states.rend(); ++it) {
    ASSERT_TRUE(e.Redo());
    EXPECT_EQ(Text(e), *it);
  }
  EXPECT_FALSE(e.CanRedo());
}

TEST(CodeEdit, NothingToDeleteRecordsNothing) {
  Pane pane({QStringLiteral("ab"), QStringLiteral("cd")});
  pane.edit.SetCaretPos(QPoint(0, 0));
  pane.edit.ProcessChar(8);
  pane.edit.SetCaretPos(QPoint(2, 1));
  pane.edit.ProcessChar(7);
  EXPECT_EQ(Text(pane.edit), (QStringList{"ab", "cd"}));
  EXPECT_FALSE(pane.edit.CanUndo());
  // Ctrl+Z typed into the pane is no undo of its own.
  pane.edit.ProcessChar('x');
  QTest::keyClick(&pane.edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(pane.edit), (QStringList{"ab", "cdx"}));
}

TEST(CodeEdit, ReplacingASelectionUndoesAsUsersExpect) {
  {
    // A character typed over a selection: one step takes the character, the next brings the text.
    Pane pane({QStringLiteral("select 1 from dual")});
    pane.edit.SelectOffsets(7, 8);
    pane.edit.ProcessChar('2');
    EXPECT_EQ(Text(pane.edit), QStringList{"select 2 from dual"});
    pane.edit.Undo();
    EXPECT_EQ(Text(pane.edit), QStringList{"select  from dual"});
    pane.edit.Undo();
    EXPECT_EQ(Text(pane.edit), QStringList{"select 1 from dual"});
  }
  {
    // A paste over a selection is one step; a deletion made before it stays deleted.
    Pane pane({QStringLiteral("abc def")});
    QGuiApplication::clipboard()->setText(QStringLiteral("X\nY"));
    pane.edit.SelectOffsets(0, 1);
    pane.edit.ClearSelection();
    pane.edit.SetCaretPos(QPoint(3, 0));
    pane.edit.PasteFromClipboard();
    pane.edit.SelectOffsets(0, 2);
    pane.edit.PasteFromClipboard();
    EXPECT_EQ(Text(pane.edit), (QStringList{"X", "Y X", "Ydef"}));
    pane.edit.Undo();
    EXPECT_EQ(Text(pane.edit), (QStringList{"bc X", "Ydef"}));
    pane.edit.Undo();
    EXPECT_EQ(Text(pane.edit), QStringList{"bc def"});
    pane.edit.Redo();
    pane.edit.Redo();
    EXPECT_EQ(Text(pane.edit), (QStringList{"X", "Y X", "Ydef"}));
  }
}

TEST(CodeEdit, HistoryKeepsTheLastTwentySteps) {
  Pane pane({QString()});
  pane.Type(QStringLiteral("abcdefghijklmnopqrstu"));  // 21 characters
  int undone = 0;
  while (pane.edit.Undo()) ++undone;
  EXPECT_EQ(undone, 20);
  EXPECT_EQ(Text(pane.edit), QStringList{"a"});
  // Loading a text through the line list empties the history.
  pane.edit.Redo();
  pane.edit.Lines()->Assign(QStringList{QStringLiteral("new")});
  EXPECT_FALSE(pane.edit.CanUndo());
  EXPECT_FALSE(pane.edit.CanRedo());
}

TEST(CodeEdit, MouseFindsCharactersBehindTabsAndSelectsWords) {
  Pane pane({QStringLiteral("ab\tcd"), QStringLiteral("x my_name y")});
  TCodeEdit& e = pane.edit;
  const int left = e.GutterWidth() + 4;
  const int row = e.LineHeight();
  // The tab at column 2 shows as four blanks (visual columns 2 to 5): a click on the second of
  // them puts the caret after the tab, one on the "d" behind the "c" after the "c".
  EXPECT_EQ(e.MouseToPoint(QPoint(left + 3 * e.CharWidth() + 1, 4 + row / 2)), QPoint(3, 0));
  EXPECT_EQ(e.MouseToPoint(QPoint(left + 7 * e.CharWidth() + 1, 4 + row / 2)), QPoint(4, 0));
  // A double-click on "name" selects only the part after the underscore.
  QTest::mouseDClick(e.viewport(), Qt::LeftButton, {}, QPoint(left + 6 * e.CharWidth() + 1, 4 + row + row / 2));
  EXPECT_EQ(e.GetSelText(), QStringLiteral("name"));
  // Below the last line is the end of the last line.
  EXPECT_EQ(e.MouseToPoint(QPoint(left, 4 + 10 * row)), QPoint(11, 1));
}

TEST(CodeEdit, DraggingTheSelectionMovesItAsOneStep) {
  Pane pane({QStringLiteral("one two three")});
  TCodeEdit& e = pane.edit;
  e.show();
  const int left = e.GutterWidth() + 4;
  const int y = 4 + e.LineHeight() / 2;
  auto at = [&](int column) { return QPoint(left + column * e.CharWidth() + 1, y); };
  e.SelectOffsets(4, 8);  // "two "
  QTest::mousePress(e.viewport(), Qt::LeftButton, {}, at(5));
  QTest::mouseMove(e.viewport(), at(13));
  QMouseEvent move(QEvent::MouseMove, at(13), e.viewport()->mapToGlobal(at(13)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(e.viewport(), &move);
  QTest::mouseRelease(e.viewport(), Qt::LeftButton, {}, at(13));
  EXPECT_EQ(Text(e), QStringList{"one threetwo "});
  EXPECT_EQ(e.GetSelText(), QStringLiteral("two "));
  e.Undo();
  EXPECT_EQ(Text(e), QStringList{"one two three"});
}

TEST(CodeEdit, ReadOnlyPaneIgnoresEditsButCopies) {
  Pane pane({QStringLiteral("keep")});
  pane.edit.SetReadOnly(true);
  pane.edit.SelectOffsets(0, 4);
  pane.edit.ProcessChar('x');
  QTest::keyClick(&pane.edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Text(pane.edit), QStringList{"keep"});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep"));
}
