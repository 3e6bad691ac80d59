// The template's completion list and code-template list at the caret of the active editor.
#include "tests/editor/EditorFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>

using namespace editor;

namespace {

// Exercises the completion list and the code-template list by sending key presses straight to the
// popup widgets and then reading the editor's text. The fixture replaces the template's connection
// check and the frame's list filler with lambdas over its own members, so a test changes the next
// list by changing connected or names. ExecuteAutoComplete and ExecuteTemplatePopup open a list
// and report whether they could. The marker syntax of the display strings is tested apart from any
// widget.
void Key(QWidget& target, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&target, &press);
}

}  // namespace

TEST(DisplayTextTest, ColumnsAndStyleMarkersAreSplit) {
  struct Case {
    QString display;
    std::vector<std::vector<std::pair<int, QString>>> expected;
  } cases[] = {
      {QStringLiteral("\\s1\\table\\t\\\\s2\\EMPLOYEES\\t\\\\s0\\HR"),
       {{{1, QStringLiteral("table")}}, {{2, QStringLiteral("EMPLOYEES")}}, {{0, QStringLiteral("HR")}}}},
      {QStringLiteral("plain"), {{{-1, QStringLiteral("plain")}}}},
      {QStringLiteral("a\\s3\\b"), {{{-1, QStringLiteral("a")}, {3, QStringLiteral("b")}}}},
      {QStringLiteral("x\\sy\\s"), {{{-1, QStringLiteral("x\\sy\\s")}}}},  // not markers: kept as text
  };
  for (const Case& c : cases) {
    const std::vector<TDisplayColumn> columns = ParseDisplayText(c.display);
    // The size checks are fatal because the loops below index both lists in step.
    ASSERT_EQ(columns.size(), c.expected.size()) << c.display.toStdString();
    for (size_t i = 0; i < columns.size(); ++i) {
      ASSERT_EQ(columns[i].size(), c.expected[i].size()) << c.display.toStdString();
      for (size_t p = 0; p < columns[i].size(); ++p) {
        EXPECT_EQ(columns[i][p].style, c.expected[i][p].first) << c.display.toStdString();
        EXPECT_EQ(columns[i][p].text, c.expected[i][p].second) << c.display.toStdString();
      }
    }
  }
}

class PopupTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    frame->show();
    tpl->IsMainSessionConnected = [this] { return connected; };
    // Both lists are filled in parallel: entry i of items is the name to insert and entry i of
    // display is its styled row. The names are read afresh at every call.
    frame->FillCompletionLists = [this](QStringList& items, QStringList& display, const QString&) {
      for (const QString& name : names) {
        items << name;
        display << QStringLiteral("\\s1\\table\\t\\\\s2\\") + name + QStringLiteral("\\t\\\\s0\\HR");
      }
    };
    frame->SetText(QStringLiteral("select * from hr."), QString(), QStringLiteral("SQL"));
    // Puts the caret behind "hr.", where completion is asked for and typed letters land.
    frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  }
  TAutoCompletePopup& Popup() { return *tpl->AutoCompletePopup1; }

  bool connected = true;
  QStringList names{QStringLiteral("EMPLOYEES"), QStringLiteral("DEPARTMENTS"), QStringLiteral("EMP_DETAILS_VIEW")};
};

TEST_F(PopupTest, CompletionListNarrowsWhileTypingAndPutsTheChosenEntryInPlaceOfTheWord) {
  ASSERT_TRUE(tpl->ExecuteAutoComplete());
  EXPECT_TRUE(Popup().isVisible());
  // With nothing typed after the dot, all names show in the order the filler gave them, unsorted.
  EXPECT_EQ(Popup().VisibleItems(), names);
  EXPECT_GE(Popup().width(), TAutoCompletePopup::kWidth);
  EXPECT_EQ(Popup().sizeHintForRow(0), TAutoCompletePopup::kItemHeight);

  Key(Popup(), Qt::Key_E, QStringLiteral("e"));
  Key(Popup(), Qt::Key_M, QStringLiteral("m"));
  // Letters sent to the popup also reach the editor.
  EXPECT_EQ(frame->GetText(), QStringLiteral("select * from hr.em"));
  // The match ignores case: "em" keeps two names and drops DEPARTMENTS.
  EXPECT_EQ(Popup().VisibleItems(), QStringList({QStringLiteral("EMPLOYEES"), QStringLiteral("EMP_DETAILS_VIEW")}));
  Key(Popup(), Qt::Key_Down);
  Key(Popup(), Qt::Key_Return);
  EXPECT_FALSE(Popup().isVisible());
  // The typed "em" is replaced, not extended; otherwise the text would end in
  // "emEMP_DETAILS_VIEW".
  EXPECT_EQ(frame->GetText(), QStringLiteral("select * from hr.EMP_DETAILS_VIEW"));
}

TEST_F(PopupTest, CompletionListClosesWhenNothingMatchesOrOnEscape) {
  ASSERT_TRUE(tpl->ExecuteAutoComplete());
  Key(Popup(), Qt::Key_X, QStringLiteral("x"));
  EXPECT_FALSE(Popup().isVisible());
  // Closing for lack of a match still keeps the letter that was typed.
  EXPECT_EQ(frame->GetText(), QStringLiteral("select * from hr.x"));

  ASSERT_TRUE(tpl->ExecuteAutoComplete());
  Key(Popup(), Qt::Key_Escape);
  EXPECT_FALSE(Popup().isVisible());
  EXPECT_EQ(frame->GetText(), QStringLiteral("select * from hr.x"));
}

TEST_F(PopupTest, CompletionListIsSizedToItsEntriesUpToItsHeight) {
  ASSERT_TRUE(tpl->ExecuteAutoComplete());
  EXPECT_LT(Popup().height(), TAutoCompletePopup::kHeight);
  EXPECT_GE(Popup().height(), 3 * TAutoCompletePopup::kItemHeight);
  // Grows the list from 3 to 33 entries, enough to reach the height limit.
  for (int i = 0; i < 30; ++i) names << QStringLiteral("T%1").arg(i);
  ASSERT_TRUE(tpl->ExecuteAutoComplete());
  EXPECT_EQ(Popup().height(), TAutoCompletePopup::kHeight);

  connected = false;
  EXPECT_FALSE(tpl->ExecuteAutoComplete());
  // A refused call also leaves no list on screen from the call before.
  EXPECT_FALSE(Popup().isVisible());
}

TEST_F(PopupTest, TemplateListInsertsTheChosenTemplateAtTheCaret) {
  frame->SetText(QString(), QString(), QStringLiteral("SQL"));
  ASSERT_TRUE(tpl->ExecuteTemplatePopup());
  TTemplatePopup& list = *tpl->TemplatePopup1;
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(1)->text(), QStringLiteral("forl  cursor for loop"));
  Key(list, Qt::Key_Escape);
  EXPECT_TRUE(frame->GetText().isEmpty());

  ASSERT_TRUE(tpl->ExecuteTemplatePopup());
  Key(list, Qt::Key_Return);
  // Return without moving takes the first template, not the "forl" entry at index 1.
  EXPECT_EQ(frame->GetText(), QStringLiteral("begin\n  \nend;"));
  EXPECT_EQ(frame->CaretLine(), 1);

  tpl->BindTools(nullptr);
  EXPECT_FALSE(tpl->ExecuteTemplatePopup());
}
