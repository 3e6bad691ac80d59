#pragma once
// Recursive-descent parser for expressions, conditions, queries and data types: the parts every
// statement shares. Statement parsers drive it through the same cursor.
#include "sqllang/AstQuery.h"
#include "sqllang/TokenCursor.h"

namespace sqllang::detail {

class ExprParser {
public:
  explicit ExprParser(TokenCursor& cursor) : cur_(cursor) {}

  TokenCursor& cursor() { return cur_; }

  // PL/SQL mode: names may have any number of parts and be followed by ".field", "(args)" and
  // "%ATTR" (also after binds), TRUE/FALSE are literals, and a query may take an INTO clause.
  void SetPlsql(bool on) {
    plsql_ = on;
    cur_.SetSemicolonEndsStatements(on);
  }
  bool plsql() const { return plsql_; }
  // The next query block's [BULK COLLECT] INTO clause goes to `sink` (PL/SQL SELECT ... INTO).
  void CaptureInto(IntoClause* sink) { into_ = sink; }
  bool AtIntoClause() const;
  IntoClause ParseIntoClause();  // at INTO or BULK COLLECT INTO
  // A name or bind with its PL/SQL postfixes: an assignment target or a procedure call.
  ExprPtr ParseNameExpr();
  // arg {, arg} with optional "name =>" before each value.
  std::vector<Argument> ParseArgumentList();

  // Expressions and conditions (Oracle precedence: OR < AND < NOT < comparison < + - || < * / < unary).
  ExprPtr ParseExpr();
  ExprPtr ParseAdditive();
  std::vector<ExprPtr> ParseExprList();  // expr {, expr}
  // A parenthesised list "(a, b)"; the "(" must be next.
  std::vector<ExprPtr> ParseParenExprList();
  // "(" name {, name} ")"
  std::vector<Identifier> ParseIdentifierList(int code);
  // [schema.]table.column as in UPDATE SET and FOR UPDATE OF.
  std::vector<Identifier> ParseColumnPath();

  std::unique_ptr<Query> ParseQuery();
  std::vector<OrderItem> ParseOrderByItems();
  TableRefPtr ParseTablePrimary(bool allowAlias = true);
  std::optional<Identifier> ParseTableAlias();
  DataType ParseDataType();
  bool AtQueryStart() const;  // SELECT, WITH

private:
  ExprPtr ParseOr();
  ExprPtr ParseAnd();
  ExprPtr ParseNot();
  ExprPtr ParseComparison();
  ExprPtr ParseCondition(ExprPtr left, std::uint32_t begin);
  ExprPtr ParseMultiplicative();
  ExprPtr ParseUnary();
  ExprPtr ParsePrimary();
  ExprPtr ParseParenthesised();
  ExprPtr ParseLiteral();
  ExprPtr ParseName();
  ExprPtr ParseFunctionCall(std::vector<Identifier> name, std::uint32_t begin);
  ExprPtr ParseCase();
  ExprPtr ParseCast();
  ExprPtr ParseExtract();
  ExprPtr ParseTrim();
  ExprPtr ParseDateTimeLiteral();
  void ParseNullsTreatment(FunctionCallExpr& call);
  ExprPtr ParseCollectionOperators(ExprPtr left, std::uint32_t begin);
  ExprPtr ParseCollectionTest(ExprPtr& left, std::uint32_t begin);
  std::unique_ptr<OverClause> ParseOver();
  void ParseInTarget(std::vector<ExprPtr>& items, std::unique_ptr<Query>& subquery);
  std::unique_ptr<Query> ParseParenQuery();
  ExprPtr FinishBinary(BinaryOp op, ExprPtr left, ExprPtr right);
  ExprPtr ParsePostfix(ExprPtr base);
  ExprPtr ParseBind();

  QueryExprPtr ParseSetExpr();
  QueryExprPtr ParseQueryTerm();
  std::unique_ptr<QueryBlock> ParseQueryBlock();
  void ParseSelectList(QueryBlock& block);
  void ParseHierarchy(QueryBlock& block);
  ExprPtr ParseGroupingElement();
  void ParseWith(Query& query);
  ForUpdate ParseForUpdate();
  TableRefPtr ParseFromItem();
  TableRefPtr ParsePivoted(TableRefPtr source);
  std::vector<Identifier> ParseColumnOrList();  // name or (name, ...)
  std::optional<JoinType> ParseJoinKeyword(bool& natural);

  int ParseTypeNumber(bool allowSign = false);
  void ParseCharLength(DataType& type, bool required);
  void ParseNumberPrecision(DataType& type);
  void ParseTimestampTail(DataType& type);
  void ParseIntervalType(DataType& type);

  TokenCursor& cur_;
  bool plsql_ = false;
  IntoClause* into_ = nullptr;
};

}  // namespace sqllang::detail
