// Statements that must parse, with the tree details the engine relies on, and the HR scripts.
#include <gtest/gtest.h>

#include "sqllang/AstPrinter.h"
#include "sqllang/Parser.h"
#include "sqllang/ScriptSplitter.h"
#include "tests/sqllang/Fixtures.h"
#include "tests/sqllang/ParserCases.h"

namespace sqllang {
namespace {

template <typename T>
std::unique_ptr<T> ParseAs(std::string_view text) {
  auto stmt = Parse(text);
  EXPECT_EQ(stmt->type, T::kType) << text;
  if (stmt->type != T::kType) throw std::runtime_error("unexpected statement type");
  return std::unique_ptr<T>(static_cast<T*>(stmt.release()));
}

using testing::Accepted;
using T = StatementType;
using testing::kAcceptedStatements;
using testing::Slice;

class AcceptedStatements : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedStatements, Parse) {
  std::unique_ptr<Statement> stmt;
  try {
    stmt = Parse(GetParam().text);
  } catch (const ParseError& e) {
    FAIL() << GetParam().text << "\n" << e.what() << " at " << e.offset();
  }
  EXPECT_EQ(stmt->type, GetParam().type) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Forms, AcceptedStatements, ::testing::ValuesIn(kAcceptedStatements));

TEST(Statements, CreateTableKeepsColumnsTypesAndConstraints) {
  auto stmt = ParseAs<CreateTableStatement>(
      "CREATE TABLE hr.emp (id NUMBER(6) CONSTRAINT emp_pk PRIMARY KEY, name VARCHAR2 (30 CHAR) NOT NULL, "
      "salary NUMBER(8,2) DEFAULT 0 CHECK (salary >= 0) DISABLE, dept NUMBER REFERENCES dept ON DELETE SET NULL, "
      "hired TIMESTAMP(3) WITH TIME ZONE, span INTERVAL DAY(2) TO SECOND(6), n INTEGER, bin LONG RAW, "
      "CONSTRAINT emp_uk UNIQUE (name, dept) USING INDEX TABLESPACE users, "
      "FOREIGN KEY (dept) REFERENCES hr.dept (id) ON DELETE CASCADE NOT DEFERRABLE) "
      "TABLESPACE users PCTFREE 10 STORAGE (INITIAL 64K NEXT 1M) ORGANIZATION HEAP NOCOMPRESS");
  EXPECT_EQ(stmt->name.schema->name, "HR");
  EXPECT_EQ(stmt->name.name.name, "EMP");
  ASSERT_EQ(stmt->columns.size(), 8u);
  std::vector<std::string> types;
  for (const auto& c : stmt->columns) types.push_back(ToSql(*c.type));
  EXPECT_EQ(types, (std::vector<std::string>{"NUMBER(6)", "VARCHAR2(30 CHAR)", "NUMBER(8,2)", "NUMBER",
                                             "TIMESTAMP(3) WITH TIME ZONE", "INTERVAL DAY(2) TO SECOND(6)",
                                             "NUMBER(*,0)", "LONG RAW"}));
  const auto& id = stmt->columns[0].constraints.at(0);
  EXPECT_EQ(id.type, ConstraintType::PrimaryKey);
  EXPECT_EQ(id.name->name, "EMP_PK");
  EXPECT_EQ(stmt->columns[1].constraints.at(0).type, ConstraintType::NotNull);
  const auto& salary = stmt->columns[2];
  EXPECT_EQ(ToSql(*salary.defaultValue), "0");
  EXPECT_EQ(ToSql(*salary.constraints.at(0).check), "SALARY >= 0");
  EXPECT_EQ(salary.constraints.at(0).state.enabled, std::optional<bool>(false));
  const auto& dept = stmt->columns[3].constraints.at(0);
  EXPECT_EQ(dept.refTable->name.name, "DEPT");
  EXPECT_TRUE(dept.refColumns.empty());
  EXPECT_EQ(dept.onDelete, OnDelete::SetNull);
  ASSERT_EQ(stmt->constraints.size(), 2u);
  EXPECT_EQ(stmt->constraints[0].columns.size(), 2u);
  EXPECT_EQ(stmt->constraints[0].state.usingIndexOptions.at(0).value, "users");
  EXPECT_EQ(stmt->constraints[1].type, ConstraintType::ForeignKey);
  EXPECT_EQ(stmt->constraints[1].refColumns.at(0).name, "ID");
  EXPECT_EQ(stmt->constraints[1].state.deferrable, std::optional<bool>(false));
  std::vector<std::string> options;
  for (const auto& o : stmt->options) options.push_back(o.name + "=" + o.value);
  EXPECT_EQ(options, (std::vector<std::string>{"TABLESPACE=users", "PCTFREE=10", "STORAGE=(INITIAL 64K NEXT 1M)",
                                               "ORGANIZATION=HEAP", "NOCOMPRESS="}));
}

TEST(Statements, AlterTableAddsSeveralConstraints) {
  auto stmt = ParseAs<AlterTableStatement>(
      "ALTER TABLE employees ADD ( CONSTRAINT emp_emp_id_pk PRIMARY KEY (employee_id), "
      "CONSTRAINT emp_dept_fk FOREIGN KEY (department_id) REFERENCES departments )");
  ASSERT_EQ(stmt->actions.size(), 1u);
  const auto& add = std::get<AddItems>(stmt->actions[0]);
  ASSERT_EQ(add.constraints.size(), 2u);
  EXPECT_EQ(add.constraints[0].type, ConstraintType::PrimaryKey);
  EXPECT_EQ(add.constraints[1].refTable->name.name, "DEPARTMENTS");
  auto rename = ParseAs<AlterTableStatement>("alter table t rename column \"a\" to b");
  const auto& r = std::get<RenameColumn>(rename->actions.at(0));
  EXPECT_EQ(r.from.name, "a");
  EXPECT_EQ(r.to.name, "B");
}

TEST(Statements, ViewKeepsItsQueryTextExactly) {
  const std::string text = "CREATE OR REPLACE VIEW v (a, b) AS SELECT x,  y -- why\n FROM t WITH READ ONLY";
  auto stmt = ParseAs<CreateViewStatement>(text);
  EXPECT_TRUE(stmt->orReplace);
  EXPECT_EQ(stmt->columns.size(), 2u);
  EXPECT_EQ(stmt->queryText, "SELECT x,  y -- why\n FROM t");
  EXPECT_EQ(Slice(text, stmt->querySpan), stmt->queryText);
  EXPECT_EQ(stmt->restriction, CreateViewStatement::Restriction::ReadOnly);
}

TEST(Statements, SequenceOptionsKeepNumbersAsWritten) {
  auto stmt = ParseAs<CreateSequenceStatement>(
      "CREATE SEQUENCE s START WITH 3300 INCREMENT BY -100 MINVALUE -9999999999999999999999 "
      "MAXVALUE 9900 CACHE 20 NOCYCLE NOORDER");
  EXPECT_EQ(stmt->options.startWith, "3300");
  EXPECT_EQ(stmt->options.incrementBy, "-100");
  EXPECT_EQ(stmt->options.minValue, "-9999999999999999999999");
  EXPECT_EQ(stmt->options.cache, "20");
  EXPECT_EQ(stmt->options.cycle, std::optional<bool>(false));
  EXPECT_EQ(stmt->options.order, std::optional<bool>(false));
}

TEST(Statements, UserClausesAndPasswordsKeepCase) {
  auto stmt = ParseAs<CreateUserStatement>(
      "CREATE USER hr IDENTIFIED BY Secret1 DEFAULT TABLESPACE users TEMPORARY TABLESPACE temp "
      "QUOTA 10M ON users QUOTA UNLIMITED ON data PROFILE default PASSWORD EXPIRE ACCOUNT LOCK");
  EXPECT_EQ(stmt->name.name, "HR");
  EXPECT_EQ(stmt->password, "Secret1");
  EXPECT_EQ(stmt->defaultTablespace->name, "USERS");
  ASSERT_EQ(stmt->quotas.size(), 2u);
  EXPECT_EQ(stmt->quotas[0].size, "10M");
  EXPECT_TRUE(stmt->quotas[1].unlimited);
  EXPECT_EQ(stmt->passwordExpire, std::optional<bool>(true));
  EXPECT_EQ(stmt->accountLocked, std::optional<bool>(true));
}

TEST(Statements, ProfileLimitsKeepTheirValuesAsWritten) {
  auto stmt = ParseAs<CreateProfileStatement>(
      "CREATE PROFILE app LIMIT PASSWORD_LOCK_TIME 1/24 PRIVATE_SGA 10K IDLE_TIME UNLIMITED "
      "CPU_PER_CALL DEFAULT PASSWORD_VERIFY_FUNCTION sys_rules");
  using Kind = ResourceLimit::ValueKind;
  EXPECT_EQ(stmt->name.name, "APP");
  ASSERT_EQ(stmt->limits.size(), 5u);
  EXPECT_EQ(stmt->limits[0].resource.name, "PASSWORD_LOCK_TIME");
  EXPECT_EQ(stmt->limits[0].number, "1");
  EXPECT_EQ(stmt->limits[0].divisor, "24");
  EXPECT_EQ(stmt->limits[1].number, "10K");
  EXPECT_FALSE(stmt->limits[1].divisor);
  EXPECT_EQ(stmt->limits[2].valueKind, Kind::Unlimited);
  EXPECT_EQ(stmt->limits[3].valueKind, Kind::Default);
  EXPECT_EQ(stmt->limits[4].valueKind, Kind::Function);
  EXPECT_EQ(stmt->limits[4].function.name, "SYS_RULES");
  // The built-in profile's name is a reserved word.
  EXPECT_EQ(ParseAs<DropProfileStatement>("drop profile default")->name.name, "DEFAULT");
  EXPECT_EQ(
      ParseAs<AlterProfileStatement>("alter profile p limit password_verify_function null")->limits.at(0).valueKind,
      Kind::Null);
}

TEST(Statements, GrantNamesPrivilegesAndGrantees) {
  auto stmt = ParseAs<GrantStatement>("GRANT SELECT, UPDATE (a) ON hr.emp TO scott, public WITH GRANT OPTION");
  ASSERT_EQ(stmt->privileges.size(), 2u);
  EXPECT_EQ(stmt->privileges[0].name, "SELECT");
  EXPECT_EQ(stmt->privileges[1].columns.at(0).name, "A");
  EXPECT_EQ(stmt->on->schema->name, "HR");
  EXPECT_EQ(stmt->grantees.at(1).name, "PUBLIC");
  EXPECT_TRUE(stmt->withGrantOption);
  auto sys = ParseAs<GrantStatement>("grant select any table to r");
  EXPECT_EQ(sys->privileges.at(0).name, "SELECT ANY TABLE");
  EXPECT_FALSE(sys->on);
}

TEST(Statements, ExplainPlanWrapsTheStatementWithItsSpan) {
  const std::string text = "EXPLAIN PLAN SET STATEMENT_ID = 'x1' INTO plan_table FOR SELECT * FROM t WHERE a = :1";
  auto stmt = ParseAs<ExplainPlanStatement>(text);
  EXPECT_EQ(stmt->statementId, "x1");
  EXPECT_EQ(stmt->into->name.name, "PLAN_TABLE");
  EXPECT_EQ(stmt->statement->type, StatementType::Select);
  EXPECT_EQ(Slice(text, stmt->statementSpan), "SELECT * FROM t WHERE a = :1");
}

TEST(Statements, PlsqlUnitsRecordKindNameAndSpan) {
  const std::string text = "  CREATE OR REPLACE PACKAGE BODY hr.pkg AS\n  x number;\nEND pkg;\n  ";
  auto unit = ParseAs<PlsqlUnitStatement>(text);
  EXPECT_EQ(unit->kind, PlsqlKind::PackageBody);
  EXPECT_TRUE(unit->orReplace);
  EXPECT_EQ(unit->name->schema->name, "HR");
  EXPECT_EQ(unit->name->name.name, "PKG");
  EXPECT_EQ(Slice(text, unit->span), "CREATE OR REPLACE PACKAGE BODY hr.pkg AS\n  x number;\nEND pkg;");
  EXPECT_EQ(text.substr(unit->unitBegin, 7), "PACKAGE");
  auto call = ParseAs<PlsqlUnitStatement>("CALL hr.p(1, 'a') INTO :r");
  EXPECT_EQ(call->kind, PlsqlKind::Call);
  EXPECT_EQ(call->name->name.name, "P");
  EXPECT_EQ(As<BindExpr>(*call->callInto).name, "R");
  auto block = ParseAs<PlsqlUnitStatement>("BEGIN x := 'a;b'; END;");
  EXPECT_EQ(block->kind, PlsqlKind::AnonymousBlock);
  ASSERT_TRUE(block->unit);
}

TEST(Statements, QueriesPrintBackToEquivalentText) {
  const char* queries[] = {
      "SELECT DISTINCT A.X, COUNT(*) N FROM T A LEFT JOIN U B ON A.ID = B.ID WHERE A.X > 1 GROUP BY A.X "
      "HAVING COUNT(*) > 1 ORDER BY 2 DESC NULLS FIRST",
      "SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL MINUS (SELECT 3 FROM DUAL) ORDER BY 1",
      "WITH Q AS (SELECT 1 A FROM DUAL) SELECT * FROM Q, (SELECT B FROM U) V START WITH A = 1 CONNECT BY "
      "PRIOR A = B FOR UPDATE OF Q.A WAIT 3",
      "SELECT /*+ ORDERED */ \"Mixed\" \"Alias\", T.* FROM S.T ORDER SIBLINGS BY 1",
      "SELECT \"CASE\", \"TRIM\"(X) FROM T \"JOIN\" JOIN U \"LEFT\" USING (\"OVER\")",
      "SELECT A, MAX(B) KEEP (DENSE_RANK FIRST ORDER BY C DESC) FROM T GROUP BY GROUPING SETS ((A, B), A, ())",
      "SELECT * FROM T PIVOT (SUM(B) AS S FOR (A) IN ((1) AS ONE, ('X'))) P",
      "SELECT * FROM T UNPIVOT INCLUDE NULLS ((X) FOR (K) IN ((A) AS (1), (B)))"};
  for (const char* text : queries) {
    auto first = ParseAs<SelectStatement>(text);
    const std::string printed = ToSql(*first->query);
    EXPECT_EQ(printed, text);
    auto second = ParseAs<SelectStatement>(printed);
    EXPECT_EQ(ToSql(*second->query), printed);
  }
}

TEST(Statements, LineHintsPrintAsBlockHints) {
  auto stmt = ParseAs<SelectStatement>("SELECT --+ FIRST_ROWS\n a FROM t");
  EXPECT_EQ(ToSql(*stmt->query), "SELECT /*+ FIRST_ROWS */ A FROM T");
}

TEST(Statements, SetOperatorsApplyLeftToRight) {
  auto stmt = ParseAs<SelectStatement>("select 1 from a union select 2 from b minus select 3 from c");
  const auto& top = As<SetOperation>(*stmt->query->body);
  EXPECT_EQ(top.op, SetOp::Minus);
  EXPECT_EQ(As<SetOperation>(*top.left).op, SetOp::Union);
}

TEST(Statements, HintsAttachToTheirVerb) {
  auto select = ParseAs<SelectStatement>("SELECT /*+rule*/ * FROM t");
  EXPECT_EQ(As<QueryBlock>(*select->query->body).hint->text, "/*+rule*/");
  auto insert = ParseAs<InsertStatement>("INSERT /*+ APPEND */ INTO t SELECT /*+ x */ * FROM u");
  EXPECT_EQ(insert->hint->text, "/*+ APPEND */");
  auto plain = ParseAs<SelectStatement>("SELECT * /*+ not a hint here */ FROM t");
  EXPECT_FALSE(As<QueryBlock>(*plain->query->body).hint);
}

TEST(Statements, ClassifiesByFirstKeyword) {
  EXPECT_EQ(ClassifyStatement("  -- c\n /* d */ with q as (select 1 from dual) select * from q"),
            StatementKind::Select);
  EXPECT_EQ(ClassifyStatement("(select 1 from dual)"), StatementKind::Select);
  EXPECT_EQ(ClassifyStatement("insert"), StatementKind::Insert);
  EXPECT_EQ(ClassifyStatement("Merge into"), StatementKind::Merge);
  EXPECT_EQ(ClassifyStatement("declare x number; begin null; end;"), StatementKind::Declare);
  EXPECT_EQ(ClassifyStatement("BEGIN"), StatementKind::Begin);
  EXPECT_EQ(ClassifyStatement("call p()"), StatementKind::Call);
  EXPECT_EQ(ClassifyStatement("create or replace"), StatementKind::Create);
  EXPECT_EQ(ClassifyStatement("COMMIT"), StatementKind::Unknown);
  EXPECT_EQ(ClassifyStatement(""), StatementKind::Unknown);
  EXPECT_EQ(ClassifyStatement("'select'"), StatementKind::Unknown);
}

using testing::ReadFixture;

// Parses every statement of a script; PL/SQL blocks are opened and their SQL statements parsed too.
int ParseScript(std::string_view script, std::vector<StatementType>& types) {
  int parsed = 0;
  for (const ScriptItem& item : SplitScript(script)) {
    if (item.kind == ScriptItem::Kind::SqlPlusCommand) continue;
    try {
      auto stmt = Parse(item.text);
      types.push_back(stmt->type);
      ++parsed;
      if (item.kind != ScriptItem::Kind::Plsql) continue;
      const auto& unit = As<PlsqlUnitStatement>(*stmt);
      EXPECT_EQ(unit.kind, PlsqlKind::AnonymousBlock);
      std::string_view body = item.text;
      body = body.substr(5, body.rfind("END;") - 5);  // between BEGIN and END;
      parsed += ParseScript(body, types);
    } catch (const ParseError& e) {
      ADD_FAILURE() << "line " << item.line << ": " << e.what() << " at " << e.offset() << "\n" << item.text;
    }
  }
  return parsed;
}

TEST(HumanResourcesScripts, EveryStatementParses) {
  std::vector<StatementType> created;
  ParseScript(ReadFixture("tests/fixtures/hr/hr_create.sql"), created);
  auto count = [&](const std::vector<StatementType>& v, StatementType t) { return std::count(v.begin(), v.end(), t); };
  EXPECT_EQ(count(created, T::CreateTable), 7);
  EXPECT_EQ(count(created, T::CreateIndex), 17);
  EXPECT_EQ(count(created, T::AlterTable), 8);
  EXPECT_EQ(count(created, T::CreateSequence), 3);
  EXPECT_EQ(count(created, T::CreateView), 1);
  EXPECT_EQ(count(created, T::Comment), 42);
  std::vector<StatementType> populated;
  ParseScript(ReadFixture("tests/fixtures/hr/hr_populate.sql"), populated);
  EXPECT_EQ(count(populated, T::AlterSession), 1);
  EXPECT_EQ(count(populated, T::PlsqlUnit), 7);
  EXPECT_EQ(count(populated, T::Insert), 216);
  EXPECT_EQ(count(populated, T::Commit), 1);
  EXPECT_EQ(count(populated, T::AlterTable), 2);
}

}  // namespace
}  // namespace sqllang
