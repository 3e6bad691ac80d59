// Expression grouping and node contents, checked through the canonical printer, which puts
// every operand that is itself an operation in parentheses.
#include <gtest/gtest.h>

#include "sqllang/AstPrinter.h"
#include "sqllang/Parser.h"
#include "tests/sqllang/ParserCases.h"

namespace sqllang {
namespace {

// Parses short SELECT statements and checks the resulting tree, either as the text ToSql prints
// for it or by reading node fields directly. Expressions are wrapped as select items over DUAL and
// conditions are placed in a WHERE clause, so each goes through the whole statement parser. The
// two parameterised suites compare printed text with case tables, while the remaining tests look
// at names, literals, source spans and the limit on operator chains.
std::unique_ptr<Statement> ParseSelectOf(const std::string& expr) { return Parse("SELECT " + expr + " FROM DUAL"); }

// The reference points into the statement's tree, so the caller must keep the statement alive
// while using it. An empty select list makes at(0) throw.
const Expr& FirstItem(const Statement& stmt) {
  const auto& block = As<QueryBlock>(*As<SelectStatement>(stmt).query->body);
  return *block.items.at(0).expr;
}

std::string Canonical(const std::string& expr) {
  // Held in a local so that the tree outlives the printing; only the finished string leaves the
  // function.
  auto stmt = ParseSelectOf(expr);
  return ToSql(FirstItem(*stmt));
}

using testing::ConditionCase;
using testing::GroupingCase;
using testing::kConditionCases;
using testing::kGroupingCases;

class Grouping : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(Grouping, FollowsOraclePrecedence) {
  EXPECT_EQ(Canonical(GetParam().text), GetParam().canonical) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Expressions, Grouping, ::testing::ValuesIn(kGroupingCases));

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(Conditions, GroupAsOracleDoes) {
  auto stmt = Parse(std::string("SELECT 1 FROM t WHERE ") + GetParam().where);
  // Conditions are read from the block's where member, as they are not select items and Canonical
  // cannot reach them.
  const auto& block = As<QueryBlock>(*As<SelectStatement>(*stmt).query->body);
  EXPECT_EQ(ToSql(*block.where), GetParam().canonical) << GetParam().where;
}

INSTANTIATE_TEST_SUITE_P(Where, Conditions, ::testing::ValuesIn(kConditionCases));

TEST(Expressions, KeepNamesLiteralsAndBindsExactly) {
  // The escapes are the UTF-8 bytes of two accented letters, which must come through unchanged.
  auto stmt = ParseSelectOf("N'd\xC3\xA9j\xC3\xA0', :\"MixedBind\", :line#, \"quoted col\", -1, 12.50");
  const auto& items = As<QueryBlock>(*As<SelectStatement>(*stmt).query->body).items;
  const auto& national = As<LiteralExpr>(*items[0].expr);
  EXPECT_EQ(national.literal, LiteralKind::NationalString);
  EXPECT_EQ(national.value, "d\xC3\xA9j\xC3\xA0");
  const auto& quotedBind = As<BindExpr>(*items[1].expr);
  EXPECT_TRUE(quotedBind.quoted);
  EXPECT_EQ(quotedBind.name, "MixedBind");
  // An unquoted bind name is folded to upper case, unlike the quoted one above, and # counts as
  // part of it.
  EXPECT_EQ(As<BindExpr>(*items[2].expr).name, "LINE#");
  const auto& column = As<ColumnRefExpr>(*items[3].expr);
  EXPECT_TRUE(column.parts[0].quoted);
  EXPECT_EQ(column.parts[0].name, "quoted col");
  // The sign is not part of the number: -1 is a Minus node over the literal 1.
  const auto& negative = As<UnaryExpr>(*items[4].expr);
  EXPECT_EQ(negative.op, UnaryOp::Minus);
  EXPECT_EQ(As<LiteralExpr>(*negative.operand).value, "1");
  // Literals keep their source text, so the trailing zero survives.
  EXPECT_EQ(As<LiteralExpr>(*items[5].expr).value, "12.50");
}

TEST(Expressions, CarrySourceOffsets) {
  const std::string text = "SELECT a + f(b, 'x') total FROM DUAL";
  auto stmt = Parse(text);
  const auto& item = As<QueryBlock>(*As<SelectStatement>(*stmt).query->body).items[0];
  const auto& sum = As<BinaryExpr>(*item.expr);
  // Spans are byte offsets with an exclusive end: the sum runs from 7 to 20, which gives 13
  // characters.
  auto slice = [&](SourceSpan s) { return text.substr(s.begin, s.end - s.begin); };
  EXPECT_EQ(slice(sum.span), "a + f(b, 'x')");
  EXPECT_EQ(slice(sum.right->span), "f(b, 'x')");
  EXPECT_EQ(slice(As<FunctionCallExpr>(*sum.right).args[1].value->span), "'x'");
  EXPECT_EQ(slice(item.alias->span), "total");
  // The item's span takes in the alias, while the expression's span stops before it.
  EXPECT_EQ(slice(item.span), "a + f(b, 'x') total");
  EXPECT_EQ(slice(stmt->span), text);
}

TEST(Expressions, PseudoColumnsAndTheirQualifiedUses) {
  auto stmt = ParseSelectOf("sysdate, user, uid, systimestamp, t.rowid, level");
  const auto& items = As<QueryBlock>(*As<SelectStatement>(*stmt).query->body).items;
  EXPECT_EQ(As<PseudoColumnExpr>(*items[0].expr).which, PseudoColumn::Sysdate);
  EXPECT_EQ(As<PseudoColumnExpr>(*items[1].expr).which, PseudoColumn::User);
  EXPECT_EQ(As<PseudoColumnExpr>(*items[2].expr).which, PseudoColumn::Uid);
  EXPECT_EQ(As<PseudoColumnExpr>(*items[3].expr).which, PseudoColumn::Systimestamp);
  // With a qualifier, rowid becomes a two-part column reference whose unquoted name is folded to
  // upper case.
  EXPECT_EQ(As<ColumnRefExpr>(*items[4].expr).parts[1].name, "ROWID");
  EXPECT_EQ(As<PseudoColumnExpr>(*items[5].expr).which, PseudoColumn::Level);
}

// Chains of operators are parsed and freed without recursing along them; the server takes up to
// 1000 operators open at once and refuses a longer chain at its first operator too many.
TEST(Expressions, LongOperatorChainsParseAndFreeUpToTheLimit) {
  for (const char* link : {" OR x = 1", " AND x = 1", " + 1", " || 'a'", " * 2"}) {
    const std::string head = "SELECT 1 FROM DUAL WHERE x = 1";
    std::string within = head, beyond = head;
    for (int i = 0; i < 999; ++i) within += link;
    EXPECT_EQ(Parse(within)->type, StatementType::Select) << link;
    // Far beyond the limit, so a parser that recursed once per link would risk running out of
    // stack before it could report the error.
    for (int i = 0; i < 100000; ++i) beyond += link;
    try {
      Parse(beyond);
      ADD_FAILURE() << "accepted 100000 of" << link;
    } catch (const ParseError& e) {
      EXPECT_EQ(e.code(), 36) << link;
      // The first 1000 links pass, and the error points at the operator of the next one; the final
      // 1 skips that link's leading space. For " + 1" this is 30 + 1000 * 4 + 1 = 4031.
      EXPECT_EQ(e.offset(), head.size() + 1000 * std::string(link).size() + 1) << link;
    }
  }
}

}  // namespace
}  // namespace sqllang
