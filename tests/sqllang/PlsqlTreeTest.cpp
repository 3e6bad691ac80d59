// The PL/SQL tree the interpreter works from: node kinds, lines, spans and the details of
// declarations, statements and units.
#include <gtest/gtest.h>

#include "sqllang/AstPrinter.h"
#include "sqllang/Parser.h"
#include "sqllang/PlsqlParse.h"
#include "sqllang/ScriptSplitter.h"
#include "tests/sqllang/Fixtures.h"

namespace sqllang {
namespace {

using namespace plsql;

plsql::UnitPtr ParseClean(std::string_view text) {
  ParseResult result = ParseUnit(text);
  for (const CompileError& e : result.errors) ADD_FAILURE() << e.line << ":" << e.position << " " << e.text;
  if (!result.unit) throw std::runtime_error("no unit");
  return std::move(result.unit);
}

using testing::Slice;

TEST(PlsqlTree, AnonymousBlockStatementsCarryLinesAndSpans) {
  const std::string text =
      "-- leading comment\n"
      "DECLARE\n"
      "  n NUMBER := 0;\n"
      "BEGIN\n"
      "  <<top>> n := n + 1;\n"
      "  IF n > 1 THEN NULL; ELSIF n = 1 THEN n := 2; ELSE RETURN; END IF;\n"
      "  FOR i IN REVERSE 1..n LOOP EXIT WHEN i = 2; END LOOP;\n"
      "END;";
  auto unit = ParseClean(text);
  const auto& block = As<AnonymousBlockUnit>(*unit).block;
  EXPECT_EQ(block.beginLine, 4u);
  ASSERT_EQ(block.declarations.size(), 1u);
  EXPECT_EQ(block.declarations[0]->line, 3u);
  ASSERT_EQ(block.statements.size(), 3u);
  const auto& assign = As<AssignStmt>(*block.statements[0]);
  EXPECT_EQ(assign.line, 5u);
  EXPECT_EQ(assign.labels.at(0).name, "TOP");
  EXPECT_EQ(Slice(text, assign.span), "<<top>> n := n + 1;");
  EXPECT_EQ(ToSql(*assign.value), "N + 1");
  const auto& ifs = As<IfStmt>(*block.statements[1]);
  EXPECT_EQ(ifs.line, 6u);
  EXPECT_EQ(ifs.branches.size(), 2u);
  EXPECT_TRUE(ifs.hasElse);
  EXPECT_EQ(ifs.elseStatements.at(0)->kind, StmtKind::Return);
  const auto& loop = As<LoopStmt>(*block.statements[2]);
  EXPECT_EQ(loop.loop, LoopKind::NumericFor);
  EXPECT_TRUE(loop.reverse);
  EXPECT_EQ(loop.index->name, "I");
  EXPECT_EQ(loop.body.at(0)->kind, StmtKind::Exit);
  EXPECT_EQ(ToSql(*As<ExitStmt>(*loop.body[0]).when), "I = 2");
}

TEST(PlsqlTree, NamesBindsElementsAndAttributes) {
  auto unit = ParseClean(
      "BEGIN\n"
      "  :lines(i) := backtrace(i).Line#;\n"
      "  :new.a := c%ROWCOUNT + SQL%BULK_ROWCOUNT(1);\n"
      "  coll.EXTEND(2);\n"
      "  pkg.proc;\n"
      "  x := TRUE;\n"
      "END;");
  const auto& stmts = As<AnonymousBlockUnit>(*unit).block.statements;
  const auto& first = As<AssignStmt>(*stmts[0]);
  EXPECT_EQ(first.target->kind, ExprKind::Apply);
  EXPECT_EQ(As<ApplyExpr>(*first.target).base->kind, ExprKind::Bind);
  EXPECT_EQ(first.value->kind, ExprKind::Member);
  EXPECT_EQ(ToSql(*first.value), "BACKTRACE(I).LINE#");
  const auto& second = As<AssignStmt>(*stmts[1]);
  EXPECT_EQ(ToSql(*second.target), ":NEW.A");
  EXPECT_EQ(ToSql(*second.value), "C%ROWCOUNT + SQL%BULK_ROWCOUNT(1)");
  EXPECT_EQ(As<CallStmt>(*stmts[2]).call->kind, ExprKind::FunctionCall);
  EXPECT_EQ(As<ColumnRefExpr>(*As<CallStmt>(*stmts[3]).call).parts.size(), 2u);
  const auto& literal = As<LiteralExpr>(*As<AssignStmt>(*stmts[4]).value);
  EXPECT_EQ(literal.literal, LiteralKind::Boolean);
  EXPECT_EQ(literal.value, "TRUE");
}

TEST(PlsqlTree, EmbeddedSqlReusesSqlNodes) {
  const std::string text =
      "BEGIN\n"
      "  SELECT a, b BULK COLLECT INTO x, r.y FROM t WHERE c = v;\n"
      "  UPDATE t SET a = 1 RETURNING a BULK COLLECT INTO x;\n"
      "  EXECUTE IMMEDIATE s INTO z USING IN 1, OUT o, IN OUT io;\n"
      "  FETCH c BULK COLLECT INTO x LIMIT 10;\n"
      "  COMMIT;\n"
      "END;";
  auto unit = ParseClean(text);
  const auto& stmts = As<AnonymousBlockUnit>(*unit).block.statements;
  const auto& select = As<SqlStmt>(*stmts[0]);
  EXPECT_EQ(select.statement->type, StatementType::Select);
  EXPECT_EQ(Slice(text, select.statement->span), "SELECT a, b BULK COLLECT INTO x, r.y FROM t WHERE c = v");
  ASSERT_TRUE(select.into);
  EXPECT_TRUE(select.into->bulkCollect);
  EXPECT_EQ(select.into->targets.size(), 2u);
  const auto& block = As<QueryBlock>(*As<SelectStatement>(*select.statement).query->body);
  EXPECT_EQ(block.items.size(), 2u);
  EXPECT_FALSE(block.items[1].alias);
  const auto& update = As<UpdateStatement>(*As<SqlStmt>(*stmts[1]).statement);
  EXPECT_TRUE(update.returning->bulkCollect);
  const auto& dynamic = As<ExecuteImmediateStmt>(*stmts[2]);
  ASSERT_EQ(dynamic.usingArgs.size(), 3u);
  EXPECT_EQ(dynamic.usingArgs[0].mode, ParamMode::In);
  EXPECT_EQ(dynamic.usingArgs[1].mode, ParamMode::Out);
  EXPECT_EQ(dynamic.usingArgs[2].mode, ParamMode::InOut);
  EXPECT_EQ(dynamic.into->targets.size(), 1u);
  const auto& fetch = As<FetchStmt>(*stmts[3]);
  EXPECT_TRUE(fetch.into.bulkCollect);
  EXPECT_EQ(ToSql(*fetch.limit), "10");
  EXPECT_EQ(As<SqlStmt>(*stmts[4]).statement->type, StatementType::Commit);
}

TEST(PlsqlTree, CreateProcedureCountsLinesFromTheUnitKeyword) {
  const std::string text =
      "CREATE OR REPLACE\r\n"
      "PROCEDURE hr.p (a IN NUMBER, b OUT VARCHAR2, c IN OUT NOCOPY t.c%TYPE := 1) AUTHID CURRENT_USER IS\r\n"
      "  x NUMBER;\r\n"
      "BEGIN\r\n"
      "  x := a;\r\n"
      "END p;";
  auto stmt = Parse(text);
  const auto& unitStmt = As<PlsqlUnitStatement>(*stmt);
  ASSERT_TRUE(unitStmt.unit);
  const auto& unit = As<SubprogramUnit>(*unitStmt.unit);
  EXPECT_EQ(unit.name->schema->name, "HR");
  EXPECT_EQ(unit.line, 1u);
  const SubprogramHeading& heading = unit.subprogram.heading;
  EXPECT_FALSE(heading.isFunction);
  EXPECT_EQ(heading.authId, AuthId::CurrentUser);
  ASSERT_EQ(heading.params.size(), 3u);
  EXPECT_EQ(heading.params[1].mode, ParamMode::Out);
  EXPECT_EQ(heading.params[2].mode, ParamMode::InOut);
  EXPECT_TRUE(heading.params[2].nocopy);
  EXPECT_EQ(heading.params[2].type.kind, TypeRef::Kind::Anchored);
  EXPECT_EQ(heading.params[2].type.name.size(), 2u);
  ASSERT_TRUE(heading.params[2].defaultValue);
  EXPECT_EQ(heading.params[1].type.sqlType.id, TypeId::Varchar2);
  EXPECT_EQ(unit.subprogram.body->declarations.at(0)->line, 2u);
  EXPECT_EQ(unit.subprogram.body->statements.at(0)->line, 4u);
  EXPECT_EQ(unit.subprogram.endName->name, "P");
  const LineMap lines(text, unitStmt.unitBegin);
  const SourcePosition at = lines.Position(unit.subprogram.body->statements[0]->span.begin);
  EXPECT_EQ(at.line, 4u);
  EXPECT_EQ(at.column, 3u);
  EXPECT_EQ(lines.Position(unitStmt.unitBegin + 10).column, 11u);
}

TEST(PlsqlTree, DeclarationsOfEveryKind) {
  auto unit = ParseClean(
      "CREATE PACKAGE pk AS\n"
      "  c CONSTANT NUMBER := 1;\n"
      "  TYPE r IS RECORD (a NUMBER NOT NULL := 0, b pk.t%ROWTYPE);\n"
      "  TYPE ib IS TABLE OF VARCHAR2(10) INDEX BY VARCHAR2(5);\n"
      "  TYPE va IS VARRAY(4) OF NUMBER NOT NULL;\n"
      "  TYPE rc IS REF CURSOR RETURN r;\n"
      "  SUBTYPE s IS NUMBER(3);\n"
      "  e EXCEPTION;\n"
      "  PRAGMA EXCEPTION_INIT(e, -1918);\n"
      "  CURSOR cur (p NUMBER) RETURN r;\n"
      "  FUNCTION f (x s) RETURN BOOLEAN DETERMINISTIC PIPELINED;\n"
      "END;");
  const auto& decls = As<PackageUnit>(*unit).declarations;
  ASSERT_EQ(decls.size(), 10u);
  EXPECT_TRUE(As<VariableDecl>(*decls[0]).constant);
  const auto& record = As<TypeDecl>(*decls[1]);
  EXPECT_EQ(record.def, TypeDefKind::Record);
  EXPECT_TRUE(record.fields.at(0).notNull);
  EXPECT_EQ(record.fields.at(1).type.kind, TypeRef::Kind::RowType);
  EXPECT_EQ(As<TypeDecl>(*decls[2]).def, TypeDefKind::IndexBy);
  EXPECT_EQ(As<TypeDecl>(*decls[2]).indexBy->sqlType.precision, 5);
  EXPECT_EQ(As<TypeDecl>(*decls[3]).limit, "4");
  EXPECT_TRUE(As<TypeDecl>(*decls[3]).elementNotNull);
  EXPECT_EQ(As<TypeDecl>(*decls[4]).def, TypeDefKind::RefCursor);
  EXPECT_EQ(As<TypeDecl>(*decls[5]).def, TypeDefKind::Subtype);
  EXPECT_EQ(decls[6]->kind, DeclKind::Exception);
  const auto& pragma = As<PragmaDecl>(*decls[7]);
  EXPECT_EQ(pragma.pragma, PragmaKind::ExceptionInit);
  EXPECT_EQ(ToSql(*pragma.args.at(1)), "-1918");
  EXPECT_FALSE(As<CursorDecl>(*decls[8]).query);
  const auto& function = As<SubprogramDecl>(*decls[9]);
  EXPECT_FALSE(function.body);
  EXPECT_TRUE(function.heading.deterministic && function.heading.pipelined);
  EXPECT_EQ(function.heading.returnType->name.at(0).name, "BOOLEAN");
}

TEST(PlsqlTree, HumanResourcesTriggers) {
  const std::string script = testing::ReadFixture("tests/fixtures/hr/hr_code.sql");
  std::vector<std::unique_ptr<Statement>> triggers;
  for (const ScriptItem& item : SplitScript(script)) {
    if (item.kind != ScriptItem::Kind::Plsql) continue;
    auto stmt = Parse(item.text);
    if (As<PlsqlUnitStatement>(*stmt).kind == PlsqlKind::Trigger) triggers.push_back(std::move(stmt));
  }
  ASSERT_EQ(triggers.size(), 2u);
  const auto& secure = As<TriggerUnit>(*As<PlsqlUnitStatement>(*triggers[0]).unit);
  EXPECT_EQ(secure.timing, TriggerTiming::Before);
  EXPECT_EQ(secure.events.size(), 3u);
  EXPECT_FALSE(secure.forEachRow);
  EXPECT_EQ(secure.table.name.name, "EMPLOYEES");
  EXPECT_EQ(secure.bodyLine, 3u);
  const auto& history = As<TriggerUnit>(*As<PlsqlUnitStatement>(*triggers[1]).unit);
  EXPECT_EQ(history.timing, TriggerTiming::After);
  ASSERT_EQ(history.events.size(), 1u);
  EXPECT_EQ(history.events[0].event, TriggerEvent::Kind::Update);
  ASSERT_EQ(history.events[0].columns.size(), 2u);
  EXPECT_EQ(history.events[0].columns[1].name, "DEPARTMENT_ID");
  EXPECT_TRUE(history.forEachRow);
  const auto& call = As<CallStmt>(*history.body.statements.at(0));
  EXPECT_EQ(ToSql(*call.call),
            "ADD_JOB_HISTORY(:OLD.EMPLOYEE_ID, :OLD.HIRE_DATE, SYSDATE, :OLD.JOB_ID, :OLD.DEPARTMENT_ID)");
}

TEST(PlsqlTree, ExceptionHandlersAndCursorLoops) {
  auto unit = ParseClean(
      "BEGIN\n"
      "  FOR r IN (SELECT * FROM t) LOOP NULL; END LOOP;\n"
      "  FOR r IN c(1) LOOP NULL; END LOOP;\n"
      "EXCEPTION\n"
      "  WHEN no_data_found OR too_many_rows THEN NULL;\n"
      "  WHEN OTHERS THEN RAISE;\n"
      "END;");
  const auto& block = As<AnonymousBlockUnit>(*unit).block;
  EXPECT_TRUE(As<LoopStmt>(*block.statements[0]).query);
  EXPECT_EQ(As<LoopStmt>(*block.statements[1]).loop, LoopKind::CursorFor);
  EXPECT_EQ(As<LoopStmt>(*block.statements[1]).cursor->kind, ExprKind::FunctionCall);
  ASSERT_EQ(block.handlers.size(), 2u);
  EXPECT_EQ(block.handlers[0].exceptions.size(), 2u);
  EXPECT_FALSE(block.handlers[0].others);
  EXPECT_TRUE(block.handlers[1].others);
  EXPECT_TRUE(As<RaiseStmt>(*block.handlers[1].statements[0]).exception.empty());
  EXPECT_EQ(block.handlers[1].line, 6u);
}

}  // namespace
}  // namespace sqllang
