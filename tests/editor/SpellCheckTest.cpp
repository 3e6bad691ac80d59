// The editors' spell checker on the system's dictionary: which words it looks up, and the red
// wavy underline under the misspelt words of comments and string literals as the memo shows it.
#include "editor/text/SpellChecker.h"
#include "tests/editor/EditorFixture.h"

#include <QLocale>
#include <QTest>

namespace {

using editor::TEditorSpellChecker;

TEST(SpellCheckWords, OnlyWordsWrittenAsWordsAreLookedUp) {
  const std::pair<const char*, bool> cases[] = {
      {"word", true},    {"Word", true},    {"don't", true},   {"naïve", true}, {"a", false},
      {"SELECT", false}, {"McNeil", false}, {"emp_id", false}, {"v2", false},   {"x$y", false},
  };
  for (const auto& [word, checked] : cases)
    EXPECT_EQ(editor::IsSpellCheckedWord(QString::fromUtf8(word)), checked) << word;
}

TEST(SpellCheckWords, TheDictionaryOfTheLanguageOrAmericanEnglish) {
  const QString american = editor::THunspellDictionary::FindAffixFile(QLocale(QLocale::English, QLocale::UnitedStates));
  ASSERT_FALSE(american.isEmpty()) << "the package hunspell-en-us is needed";
  EXPECT_TRUE(american.endsWith(QStringLiteral("/en_US.aff")));
  // A language without an installed dictionary, and the C locale, fall back to it.
  EXPECT_EQ(editor::THunspellDictionary::FindAffixFile(QLocale(QLocale::C)), american);
  EXPECT_FALSE(editor::THunspellDictionary::FindAffixFile(QLocale(QLocale::Walloon, QLocale::Belgium)).isEmpty());
  const editor::THunspellDictionary dictionary(american, american.chopped(4) + QStringLiteral(".dic"));
  EXPECT_TRUE(dictionary.Knows(QStringLiteral("employee")));
  EXPECT_FALSE(dictionary.Knows(QStringLiteral("emplyoee")));
  EXPECT_THROW(editor::THunspellDictionary(QStringLiteral("/nonexistent.aff"), QStringLiteral("/nonexistent.dic")),
               platform::EErrorMessage);
}

class SpellCheckTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_NE(frame->SpellChecker, nullptr) << "no spelling dictionary: the package hunspell-en-us is needed";
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  QStringList Marked() const { return frame->SpellChecker->MarkedWords(); }
};

TEST_F(SpellCheckTest, CommentsAndStringsAreCheckedNamesAndKeywordsNot) {
  frame->SetText(QStringLiteral("select emplyoee_nme, 'teh cat' from dual -- a mispelled word\n"
                                "/* all fine here */ selct unknwn from dual;\n"),
                 QString(), QStringLiteral("sql"));
  frame->SpellChecker->CheckVisibleLines();
  EXPECT_EQ(Marked(), QStringList({"teh", "mispelled"}));
  // A plain text is words throughout.
  frame->SetText(QStringLiteral("selct the rigth row"), QString(), QStringLiteral("txt"));
  frame->SpellChecker->CheckVisibleLines();
  EXPECT_EQ(Marked(), QStringList({"selct", "rigth"}));
}

// Typing a misspelt word into a comment underlines it in red after a pause; correcting it takes
// the line away.
TEST_F(SpellCheckTest, TypedWordsAreUnderlinedInRedAfterAPause) {
  frame->SetText(QString(), QString(), QStringLiteral("sql"));
  QsciScintilla* memo = frame->SyntaxMemo;
  memo->setFocus();
  QTest::keyClicks(memo, QStringLiteral("select 1 from dual -- the wrnog row"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Marked().isEmpty(); }, 3000));
  EXPECT_EQ(Marked(), QStringList({"wrnog"}));
  // The memo paints a red wavy line under the word and nowhere else on the line.
  const int from = int(memo->text().indexOf(QStringLiteral("wrnog")));
  const auto x = [memo](int position) {
    return int(memo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(position)));
  };
  const int top = int(memo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 0L));
  const int height = int(memo->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
  const QImage shown = memo->viewport()->grab().toImage();
  const auto redPixels = [&](int left, int right) {
    int count = 0;
    for (int y = top; y < top + height; ++y)
      for (int xx = left; xx < right; ++xx) count += shown.pixelColor(xx, y) == QColor(Qt::red) ? 1 : 0;
    return count;
  };
  EXPECT_GT(redPixels(x(from), x(from + 5)), 3);
  EXPECT_EQ(redPixels(x(0), x(from - 1)), 0);
  // Corrected, the word loses its line.
  memo->setSelection(0, from, 0, from + 5);
  QTest::keyClicks(memo, QStringLiteral("wrong"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return Marked().isEmpty(); }, 3000));
}

}  // namespace
