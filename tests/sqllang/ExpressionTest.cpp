// Expression grouping and node contents, checked through the canonical printer, which puts
// every operand that is itself an operation in parentheses.
#include <gtest/gtest.h>

#include "sqllang/AstPrinter.h"
#include "sqllang/Parser.h"

namespace sqllang {
namespace {

std::unique_ptr<Statement> ParseSelectOf(const std::string& expr) {
  return Parse("SELECT " + expr + " FROM DUAL");
}

const Expr& FirstItem(const Statement& stmt) {
  const auto& block = As<QueryBlock>(*As<SelectStatement>(stmt).query->body);
  return *block.items.at(0).expr;
}

std::string Canonical(const std::string& expr) {
  auto stmt = ParseSelectOf(expr);
  return ToSql(FirstItem(*stmt));
}

struct GroupingCase {
  const char* text;
  const char* canonical;
};

class Grouping : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(Grouping, FollowsOraclePrecedence) {
  EXPECT_EQ(Canonical(GetParam().text), GetParam().canonical) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, Grouping,
    ::testing::Values(
        GroupingCase{"1 + 2 * 3", "1 + (2 * 3)"},
        GroupingCase{"1 - 2 - 3", "(1 - 2) - 3"},
        GroupingCase{"a || b + c", "(A || B) + C"},
        GroupingCase{"- a * b", "-A * B"},
        GroupingCase{"NOT a = 1", "NOT (A = 1)"},
        GroupingCase{"-(a + b)", "-(A + B)"},
        GroupingCase{"a / b * c", "(A / B) * C"},
        GroupingCase{"CASE WHEN a = 1 OR b = 2 AND c = 3 THEN 1 END",
                     "CASE WHEN (A = 1) OR ((B = 2) AND (C = 3)) THEN 1 END"},
        GroupingCase{"CASE WHEN NOT a = 1 AND b IS NOT NULL THEN 0 ELSE 1 END",
                     "CASE WHEN (NOT (A = 1)) AND (B IS NOT NULL) THEN 0 ELSE 1 END"},
        GroupingCase{"CASE x WHEN 1 THEN 'a' WHEN 2 THEN 'b' END", "CASE X WHEN 1 THEN 'a' WHEN 2 THEN 'b' END"},
        GroupingCase{"count(*)", "COUNT(*)"},
        GroupingCase{"Count(DISTINCT e.dept)", "COUNT(DISTINCT E.DEPT)"},
        GroupingCase{"sys.dbms_lob.getlength(x => :b)", "SYS.DBMS_LOB.GETLENGTH(X => :B)"},
        GroupingCase{"NVL(a, 'x''y') || q'[it's]'", "NVL(A, 'x''y') || 'it''s'"},
        GroupingCase{"CAST(a AS VARCHAR2(30 CHAR))", "CAST(A AS VARCHAR2(30 CHAR))"},
        GroupingCase{"CAST(a AS timestamp(3) with local time zone)",
                     "CAST(A AS TIMESTAMP(3) WITH LOCAL TIME ZONE)"},
        GroupingCase{"CAST(a AS NUMBER(*, 2))", "CAST(A AS NUMBER(*,2))"},
        GroupingCase{"EXTRACT(year FROM hire_date)", "EXTRACT(YEAR FROM HIRE_DATE)"},
        GroupingCase{"TRIM(LEADING '0' FROM x)", "TRIM(LEADING '0' FROM X)"},
        GroupingCase{"TRIM(x)", "TRIM(BOTH FROM X)"},
        GroupingCase{"DATE '2020-01-01' + 1", "DATE '2020-01-01' + 1"},
        GroupingCase{"INTERVAL '1-2' year(3) TO month", "INTERVAL '1-2' YEAR(3) TO MONTH"},
        GroupingCase{"TIMESTAMP '2020-01-01 10:00:00'", "TIMESTAMP '2020-01-01 10:00:00'"},
        GroupingCase{"rownum + level", "ROWNUM + LEVEL"},
        GroupingCase{"hr.emp_seq.nextval", "HR.EMP_SEQ.NEXTVAL"},
        GroupingCase{"\"Mixed\".\"col\"", "\"Mixed\".\"col\""},
        GroupingCase{"row_number() OVER (PARTITION BY d ORDER BY s DESC NULLS LAST)",
                     "ROW_NUMBER() OVER (PARTITION BY D ORDER BY S DESC NULLS LAST)"},
        GroupingCase{"sum(x) over (order by d rows between unbounded preceding and current row)",
                     "SUM(X) OVER (ORDER BY D rows between unbounded preceding and current row)"},
        GroupingCase{"listagg(n, ',') within group (order by n)", "LISTAGG(N, ',') WITHIN GROUP (ORDER BY N)"},
        GroupingCase{"(SELECT max(x) FROM t)", "(SELECT MAX(X) FROM T)"},
        GroupingCase{"1.5f + 2d", "1.5F + 2D"}));

struct ConditionCase {
  const char* where;
  const char* canonical;
};

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(Conditions, GroupAsOracleDoes) {
  auto stmt = Parse(std::string("SELECT 1 FROM t WHERE ") + GetParam().where);
  const auto& block = As<QueryBlock>(*As<SelectStatement>(*stmt).query->body);
  EXPECT_EQ(ToSql(*block.where), GetParam().canonical) << GetParam().where;
}

INSTANTIATE_TEST_SUITE_P(
    Where, Conditions,
    ::testing::Values(
        ConditionCase{"a = 1 OR b = 2 AND c = 3", "(A = 1) OR ((B = 2) AND (C = 3))"},
        ConditionCase{"NOT a = 1 OR b = 2", "(NOT (A = 1)) OR (B = 2)"},
        ConditionCase{"NOT (a LIKE 'x%' ESCAPE '\\')", "NOT (A LIKE 'x%' ESCAPE '\\')"},
        ConditionCase{"a NOT LIKE :EXCLUDE", "A NOT LIKE :EXCLUDE"},
        ConditionCase{"a || 'x' = b + 1", "(A || 'x') = (B + 1)"},
        ConditionCase{"a BETWEEN 1 AND 2 AND b NOT BETWEEN c - 1 AND c + 1",
                      "(A BETWEEN 1 AND 2) AND (B NOT BETWEEN (C - 1) AND (C + 1))"},
        ConditionCase{"x NOT IN (1, 2, NULL)", "X NOT IN (1, 2, NULL)"},
        ConditionCase{"(a, b) IN ((1, 2), (3, 4))", "(A, B) IN ((1, 2), (3, 4))"},
        ConditionCase{"x IN (SELECT y FROM u WHERE u.z = t.z)", "X IN (SELECT Y FROM U WHERE U.Z = T.Z)"},
        ConditionCase{"EXISTS (SELECT 1 FROM u) AND x IS NULL", "(EXISTS (SELECT 1 FROM U)) AND (X IS NULL)"},
        ConditionCase{"x > ALL (SELECT y FROM u) OR x = ANY (1, 2) OR x <> SOME (3)",
                      "((X > ALL (SELECT Y FROM U)) OR (X = ANY (1, 2))) OR (X <> SOME (3))"},
        ConditionCase{"c.OWNER (+) = o.OWNER AND t.TYPE_NAME = c.TYPE_NAME ( + )",
                      "(C.OWNER(+) = O.OWNER) AND (T.TYPE_NAME = C.TYPE_NAME(+))"},
        ConditionCase{"AUDSID = (SELECT USERENV('SESSIONID') FROM DUAL)",
                      "AUDSID = (SELECT USERENV('SESSIONID') FROM DUAL)"},
        ConditionCase{"a != 1 AND b ^= 2 AND c ~= 3", "((A <> 1) AND (B <> 2)) AND (C <> 3)"},
        ConditionCase{"ROWID = :rid AND rownum <= 10", "(ROWID = :RID) AND (ROWNUM <= 10)"}));

TEST(Expressions, KeepNamesLiteralsAndBindsExactly) {
  auto stmt = ParseSelectOf("N'd\xC3\xA9j\xC3\xA0', :\"MixedBind\", :line#, \"quoted col\", -1, 12.50");
  const auto& items = As<QueryBlock>(*As<SelectStatement>(*stmt).query->body).items;
  const auto& national = As<LiteralExpr>(*items[0].expr);
  EXPECT_EQ(national.literal, LiteralKind::NationalString);
  EXPECT_EQ(national.value, "d\xC3\xA9j\xC3\xA0");
  const auto& quotedBind = As<BindExpr>(*items[1].expr);
  EXPECT_TRUE(quotedBind.quoted);
  EXPECT_EQ(quotedBind.name, "MixedBind");
  EXPECT_EQ(As<BindExpr>(*items[2].expr).name, "LINE#");
  const auto& column = As<ColumnRefExpr>(*items[3].expr);
  EXPECT_TRUE(column.parts[0].quoted);
  EXPECT_EQ(column.parts[0].name, "quoted col");
  const auto& negative = As<UnaryExpr>(*items[4].expr);
  EXPECT_EQ(negative.op, UnaryOp::Minus);
  EXPECT_EQ(As<LiteralExpr>(*negative.operand).value, "1");
  EXPECT_EQ(As<LiteralExpr>(*items[5].expr).value, "12.50");
}

TEST(Expressions, CarrySourceOffsets) {
  const std::string text = "SELECT a + f(b, 'x') total FROM DUAL";
  auto stmt = Parse(text);
  const auto& item = As<QueryBlock>(*As<SelectStatement>(*stmt).query->body).items[0];
  const auto& sum = As<BinaryExpr>(*item.expr);
  auto slice = [&](SourceSpan s) { return text.substr(s.begin, s.end - s.begin); };
  EXPECT_EQ(slice(sum.span), "a + f(b, 'x')");
  EXPECT_EQ(slice(sum.right->span), "f(b, 'x')");
  EXPECT_EQ(slice(As<FunctionCallExpr>(*sum.right).args[1].value->span), "'x'");
  EXPECT_EQ(slice(item.alias->span), "total");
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
    for (int i = 0; i < 100000; ++i) beyond += link;
    try {
      Parse(beyond);
      ADD_FAILURE() << "accepted 100000 of" << link;
    } catch (const ParseError& e) {
      EXPECT_EQ(e.code(), 36) << link;
      EXPECT_EQ(e.offset(), head.size() + 1000 * std::string(link).size() + 1) << link;
    }
  }
}

}  // namespace
}  // namespace sqllang
