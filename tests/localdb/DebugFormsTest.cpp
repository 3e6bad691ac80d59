// The only texts DBMS_DEBUG.SET_VALUE and GET_VALUE accept, and SHOW_SOURCE's listing.
#include "localdb/debug/Assignment.h"
#include "localdb/debug/SourceListing.h"

#include <gtest/gtest.h>

using namespace localdb::debug;

namespace {

// Each text is judged on its own, by whether a parse result comes back. Blanks around the text and
// one closing semicolon pass, a second semicolon does not. TO_DATE passes with two string
// literals, but not with sysdate as its value or with a third argument.
TEST(DebugFormsTest, AnAssignmentIsOneTargetAndOneLiteral) {
  struct Case {
    const char* text;
    bool accepted;
  } const cases[] = {
      {"x := 1", true},
      {"  rec.field := 'it''s';  ", true},
      {"tab(3) := -1.5e3;", true},
      {"tab('k').f := NULL", true},
      {"\"Quoted\" := TRUE", true},
      {"d := to_date('2025_Feb_03_10:11:12', 'YYYY_Mon_DD_HH24:MI:SS');", true},
      {"x := 1; drop table t", false},
      {"x := 1;;", false},
      {"x := y", false},
      {"x := 1 + 1", false},
      {"x := 'a' || 'b'", false},
      {"x := to_date(sysdate, 'YYYY')", false},
      {"x := to_date('1', 'Y', 'NLS_DATE_LANGUAGE=X')", false},
      {"x = 1", false},
      {"x :=", false},
      {"begin x := 1; end;", false},
      {"x := 'unterminated", false},
      {"tab() := 1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAssignment(c.text).has_value(), c.accepted) << c.text;
}

// Unquoted names come back in upper case, while a quoted key keeps its case: tab gives TAB and f
// gives F, but 'k' stays k.
TEST(DebugFormsTest, AssignmentPartsAreKept) {
  const auto a = ParseAssignment("tab('k').f := to_date('01-02', 'DD-MM')");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->target.variable, "TAB");
  ASSERT_EQ(a->target.steps.size(), 2u);
  EXPECT_TRUE(a->target.steps[0].textKey);
  EXPECT_EQ(a->target.steps[0].key, "k");
  EXPECT_EQ(a->target.steps[1].name, "F");
  EXPECT_EQ(a->value.kind, Literal::Kind::Date);
  EXPECT_EQ(a->value.text, "01-02");
  EXPECT_EQ(a->value.format, "DD-MM");
}

// An index that is itself a name is refused, so f(x) fails where tab(10) passes.
TEST(DebugFormsTest, PathsAreNamesFieldsAndIndexesOnly) {
  EXPECT_TRUE(ParsePath("rec.inner.x"));
  EXPECT_TRUE(ParsePath("tab(10)"));
  EXPECT_FALSE(ParsePath("f(x)"));
  EXPECT_FALSE(ParsePath("x + 1"));
  EXPECT_FALSE(ParsePath(""));
}

TEST(DebugFormsTest, SourceIsListedWithAnArrowAndCutIntoPieces) {
  // The first line ends in CR LF and the others in LF, yet the expected listings hold LF alone.
  const std::string source = "begin\r\n  null;\n  x := 1;\nend;";
  EXPECT_EQ(SourceListing(source, 2, {1, 0, 0, true}),
            "    1   begin\n    2->   null;\n    3     x := 1;\n    4   end;\n");
  EXPECT_EQ(SourceListing(source, 2, {1, 0, 1, false}), "    1   begin\n    2     null;\n    3     x := 1;\n");
  EXPECT_EQ(SourceListing(source, 2, {3, 3, 0, true}), "    3     x := 1;\n");
  // The literal is in two parts because a hex escape takes every hex digit after it, so c and d
  // would be read into \xA4.
  const std::string text =
      "ab\xC3\xA4"
      "cd";  // a two-byte character across the cut
  // The limit counts bytes and a character stays whole: a, b and the first byte of the next
  // character would make 3, so the first piece stops at 2.
  EXPECT_EQ(SplitPieces(text, 3), (std::vector<std::string>{"ab",
                                                            "\xC3\xA4"
                                                            "c",
                                                            "d"}));
  EXPECT_TRUE(SplitPieces("", 10).empty());
}

}  // namespace
