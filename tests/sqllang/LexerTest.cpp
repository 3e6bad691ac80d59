// Token streams for the lexing cases that matter to the parser and to the data-access scanners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqllang/Keywords.h"
#include "sqllang/Lexer.h"

namespace sqllang {
namespace {

// Short names keep the expected strings readable; the kinds for faulty input start with ERR. The
// switch has no default, so a compiler can warn when a new kind is not handled.
std::string KindName(TokenKind kind) {
  switch (kind) {
    case TokenKind::EndOfInput: return "end";
    case TokenKind::Word: return "word";
    case TokenKind::QuotedIdentifier: return "qid";
    case TokenKind::String: return "str";
    case TokenKind::NationalString: return "nstr";
    case TokenKind::QString: return "qstr";
    case TokenKind::Number: return "num";
    case TokenKind::Bind: return "bind";
    case TokenKind::Operator: return "op";
    case TokenKind::Hint: return "hint";
    case TokenKind::Whitespace: return "ws";
    case TokenKind::LineComment: return "lc";
    case TokenKind::BlockComment: return "bc";
    case TokenKind::InvalidCharacter: return "ERR-char";
    case TokenKind::UnterminatedString: return "ERR-str";
    case TokenKind::UnterminatedIdentifier: return "ERR-qid";
    case TokenKind::ZeroLengthIdentifier: return "ERR-empty";
    case TokenKind::InvalidIdentifier: return "ERR-name";
    case TokenKind::UnterminatedComment: return "ERR-comment";
  }
  return "?";
}

// "kind:text" for every token but the end.
std::string RenderTokens(std::string_view text, bool trivia = false) {
  std::string out;
  // The braces set the first member of the options by position, so the order of members in
  // LexOptions matters here.
  for (const Token& t : Tokenize(text, {trivia})) {
    if (t.kind == TokenKind::EndOfInput) break;
    // The separator is a blank too: a whitespace token of one blank followed by a comment reads
    // "ws:  lc:", with two blanks.
    if (!out.empty()) out += ' ';
    out += KindName(t.kind) + ":" + std::string(t.text);
  }
  return out;
}

struct LexCase {
  const char* text;
  const char* tokens;
};

class LexerCases : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerCases, ProducesTokens) { EXPECT_EQ(RenderTokens(GetParam().text), GetParam().tokens) << GetParam().text; }

// Several cases fix where a token ends. In "1..2" the number stops before the dots, which form the
// range operator, while "7." keeps its dot. In "1e x" no digits follow the e, so it becomes a word
// of its own. Faulty input still gives a token that holds its text, and where text follows it, as
// after "?" or "_", lexing goes on.
INSTANTIATE_TEST_SUITE_P(
    Tricky, LexerCases,
    ::testing::Values(LexCase{"STATUS = 'ONLINE'ORDER BY 1", "word:STATUS op:= str:'ONLINE' word:ORDER word:BY num:1"},
                      LexCase{"'it''s' ''", "str:'it''s' str:''"},
                      LexCase{"q'[a ' ] b]' Q'{x}' q'!y!'", "qstr:q'[a ' ] b]' qstr:Q'{x}' qstr:q'!y!'"},
                      LexCase{"N'abc' nq'(z)' n", "nstr:N'abc' qstr:nq'(z)' word:n"},
                      LexCase{"1 1.5 .5 1e10 2.5E-3 2f 3.0d 1..2 7.",
                              "num:1 num:1.5 num:.5 num:1e10 num:2.5E-3 num:2f num:3.0d "
                              "num:1 op:.. num:2 num:7."},
                      LexCase{"1e x 12abc", "num:1 word:e word:x num:12 word:abc"},
                      LexCase{":name :1 :\"Quoted\" :line# := : x",
                              "bind::name bind::1 bind::\"Quoted\" bind::line# op::= op:: word:x"},
                      LexCase{"a||b <> != ^= ~= <= >= => .. ** <<l>>",
                              "word:a op:|| word:b op:<> op:!= op:^= op:~= op:<= op:>= "
                              "op:=> op:.. op:** op:<< word:l op:>>"},
                      LexCase{"c.OWNER (+) = o.x(+)", "word:c op:. word:OWNER op:(+) op:= word:o op:. word:x op:(+)"},
                      LexCase{"select/*+ RULE */a--+ hint\n from t",
                              "word:select hint:/*+ RULE */ word:a hint:--+ hint word:from word:t"},
                      LexCase{"\"Mixed Case\" \"a\"\"b\" x", "qid:\"Mixed Case\" ERR-name:\"a\"\"b\" word:x"},
                      LexCase{"\"a\"\"b", "ERR-qid:\"a\"\"b"},
                      LexCase{"emp$ x#1 \xC3\xA9t\xC3\xA9", "word:emp$ word:x#1 word:\xC3\xA9t\xC3\xA9"},
                      LexCase{"a ; @ % & ?", "word:a op:; op:@ op:% op:& ERR-char:?"},
                      LexCase{"x 'abc", "word:x ERR-str:'abc"}, LexCase{"x q'[abc]", "word:x ERR-str:q'[abc]"},
                      LexCase{"\"\" \"abc", "ERR-empty:\"\" ERR-qid:\"abc"},
                      LexCase{"a /* open", "word:a ERR-comment:/* open"},
                      LexCase{"_x $y |", "ERR-char:_ word:x ERR-char:$ word:y ERR-char:|"}));

// The three bytes EF BB BF vanish at the start, but after x they count as part of the word, like
// other bytes outside ASCII.
TEST(Lexer, SkipsAByteOrderMarkAtTheStartOnly) {
  EXPECT_EQ(RenderTokens("\xEF\xBB\xBFselect x\xEF\xBB\xBF"), "word:select word:x\xEF\xBB\xBF");
}

// The line comment ends before the line break, and "\r\n" comes as one whitespace token.
TEST(Lexer, KeepsTriviaWhenAsked) {
  EXPECT_EQ(RenderTokens("a -- c\r\n/* b */ b", true), "word:a ws:  lc:-- c ws:\r\n bc:/* b */ ws:  word:b");
}

// No byte may be lost or given twice, even when the text ends inside an open comment. The end
// token is joined too, so it must add nothing.
TEST(Lexer, TokensCoverTheTextExactlyWithTrivia) {
  const std::string text = "select a.b, 'x''y' -- z\n from \"T\" where c(+) = :1 /* unterminated";
  std::string joined;
  for (const Token& t : Tokenize(text, {true})) joined += t.text;
  EXPECT_EQ(joined, text);
}

TEST(Lexer, ReportsLinesAndColumns) {
  // Five tokens: select, a, the comma, b and the end, so tokens[3] is b.
  auto tokens = Tokenize("select\n  a,\r\n\tb");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[1].line, 2u);
  EXPECT_EQ(tokens[1].column, 3u);
  EXPECT_EQ(tokens[3].line, 3u);
  // Lines and columns count from 1, and a tab counts as one column, not as a jump to a tab stop.
  EXPECT_EQ(tokens[3].column, 2u);
  // Offsets count from 0: 7 bytes for the first line, 6 for the second with its "\r\n", and 1 for
  // the tab make 14.
  EXPECT_EQ(tokens[3].begin, 14u);
}

// The commas are left out, so the seven flags belong to the seven words in order. Both spellings
// of level are reserved, so case plays no part.
TEST(Lexer, MarksOnlyReservedWords) {
  auto tokens = Tokenize("select Type, name, level, LeVeL, status from");
  std::vector<bool> reserved;
  for (const Token& t : tokens) {
    if (t.kind == TokenKind::Word) reserved.push_back(t.reserved);
  }
  EXPECT_EQ(reserved, (std::vector<bool>{true, false, false, true, true, false, true}));
}

TEST(Keywords, ReservedListIsOraclesAndSorted) {
  auto words = ReservedWords();
  EXPECT_EQ(words.size(), 109u);
  EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
  for (std::string_view w : words) {
    std::string lower(w);
    // tolower is undefined for negative values, hence the cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(IsReservedWord(w)) << w;
    EXPECT_TRUE(IsReservedWord(lower)) << lower;
    // The whole word has to match; a reserved word at the start of a longer name does not count.
    EXPECT_FALSE(IsReservedWord(std::string(w) + "X")) << w;
  }
  // Words of the language that can still be used as names, and the empty text, which must not
  // match either.
  for (std::string_view w : {"TYPE", "NAME", "STATUS", "POSITION", "TIMESTAMP", "CASE", "JOIN", ""}) {
    EXPECT_FALSE(IsReservedWord(w)) << w;
  }
  // A word can be a keyword without being reserved: timestamp is one, and the loop above shows it
  // is not reserved.
  EXPECT_TRUE(IsKeyword("timestamp"));
  EXPECT_FALSE(IsKeyword("EMPLOYEES"));
}

// Oracle reads an unquoted name in upper case, so "Emp" would turn into EMP without quotes. A
// reserved word, a leading digit and a blank need quotes as well, while digits, "_", "$" and "#"
// inside a name do not.
TEST(Keywords, QuotesOnlyWhatNeedsQuotes) {
  EXPECT_EQ(QuoteIdentifierIfNeeded("EMP_1$#"), "EMP_1$#");
  EXPECT_EQ(QuoteIdentifierIfNeeded("Emp"), "\"Emp\"");
  EXPECT_EQ(QuoteIdentifierIfNeeded("LEVEL"), "\"LEVEL\"");
  EXPECT_EQ(QuoteIdentifierIfNeeded("1X"), "\"1X\"");
  EXPECT_EQ(QuoteIdentifierIfNeeded("COL#"), "COL#");
  EXPECT_EQ(QuoteIdentifierIfNeeded("A B"), "\"A B\"");
}

}  // namespace
}  // namespace sqllang
