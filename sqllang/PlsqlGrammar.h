#pragma once
// The PL/SQL recursive-descent parser. It drives the SQL parser's cursor and expression parser
// (in PL/SQL mode) so embedded SQL and expressions are the SQL nodes. A syntax error stops the
// parse with PLS-00103 at the offending token; some errors a parser can see (an END name that
// does not match, a SELECT without INTO) are collected and the parse goes on.
#include <stdexcept>
#include <string>
#include <string_view>

#include "sqllang/ExprParser.h"
#include "sqllang/PlsqlParse.h"

namespace sqllang::plsql::detail {

using sqllang::detail::ExprParser;
using sqllang::detail::TokenCursor;

// What the parser expected where it stopped, in the words of PLS-00103's list.
namespace expect {
extern const std::string_view kStatement;
extern const std::string_view kAfterName;
extern const std::string_view kExpression;
extern const std::string_view kDeclaration;
extern const std::string_view kType;
extern const std::string_view kSemicolon;
extern const std::string_view kEndOfFile;
extern const std::string_view kIdentifier;
}  // namespace expect

// Thrown inside the parser to stop at a syntax error; ParseUnit turns it into a CompileError.
class SyntaxStop : public std::runtime_error {
public:
  SyntaxStop(std::uint32_t offset, std::string expected, int number = 103)
      : std::runtime_error("PL/SQL syntax error"), offset(offset), expected(std::move(expected)), number(number) {}
  std::uint32_t offset;
  std::string expected;  // for 103: the list; otherwise the whole message text
  int number;
};

// PLS-00103 (or the stop's own message) for a stop at `offset` of the text.
CompileError SyntaxError(std::string_view text, const LineMap& lines, const SyntaxStop& stop);
// The stop a ParseError of the SQL parser means inside PL/SQL: PLS-00103 at the same token.
SyntaxStop StopFor(const ParseError& error);

// Parses the unit at the cursor (the unit keyword of a CREATE, or the block's first token) with
// lines counted from unitBegin; the SQL parser runs in PL/SQL mode meanwhile.
ParseResult ParseUnitText(ExprParser& p, PlsqlKind kind, std::uint32_t unitBegin);

bool IsPlsqlReserved(const Token& token);

class Grammar {
public:
  Grammar(ExprParser& p, const LineMap& lines) : p_(p), cur_(p.cursor()), lines_(lines) {}

  UnitPtr ParseAnonymous();
  UnitPtr ParseCreate(PlsqlKind kind);  // at the unit keyword
  std::vector<CompileError>& errors() { return errors_; }

  // Errors (PlsqlErrors.cpp)
  [[noreturn]] void Fail(std::string_view expected) const;
  void Report(std::uint32_t offset, int number, std::string text);  // a collected, non-fatal error

private:
  // Helpers
  template <typename T>
  std::unique_ptr<T> Start() {
    auto node = std::make_unique<T>();
    Begin(*node);
    return node;
  }
  void Begin(Node& node) const;
  void Finish(sqllang::Node& node) const { node.span = cur_.SpanFrom(node.span.begin); }
  void ExpectWord(std::string_view word, std::string_view expected);
  void ExpectOp(Op op, std::string_view expected);
  void ExpectSemicolon() { ExpectOp(Op::Semicolon, expect::kSemicolon); }
  Identifier ExpectName(std::string_view expected = expect::kIdentifier);
  bool AtName() const;  // a name that is not one of PL/SQL's own reserved words
  Name ParseDottedName();
  std::optional<Identifier> ParseEndName(const Identifier* match);  // [name] before ";"
  ExprPtr Expression() { return p_.ParseExpr(); }
  std::vector<Identifier> ParseLabels();

  // Declarations (PlsqlDeclParser.cpp)
  TypeRef ParseTypeRef();
  bool ParseNamedType(TypeRef& type);
  std::vector<Parameter> ParseParameters();
  Parameter ParseParameter();
  DeclList ParseDeclarations(bool packageSpec);
  DeclPtr ParseDeclaration(bool packageSpec);
  DeclPtr ParseTypeDecl();
  DeclPtr ParseSubtypeDecl();
  DeclPtr ParseCursorDecl();
  DeclPtr ParsePragma();
  DeclPtr ParseVariableOrException();
  void ParseCollectionType(TypeDecl& decl);
  RecordField ParseField();
  ExprPtr ParseDefault();

public:
  SubprogramHeading ParseHeading(bool standalone);
  void ParseSubprogramRest(SubprogramDecl& decl, bool declarationOnly);
  DeclPtr ParseSubprogram(bool packageSpec);

private:
  void ParseHeadingOptions(SubprogramHeading& heading, bool standalone);

  // Blocks and statements (PlsqlStmtParser.cpp)
public:
  void ParseBlock(Block& block, bool declare);  // [DECLARE decls] BEGIN ... END
  void ParseBody(Block& block);                 // BEGIN ... END [name]; (no ";")
  void ParseHandlers(Block& block);

private:
  StmtList ParseStatements();
  StmtPtr ParseStatement();
  StmtPtr ParseUnlabelled();
  StmtPtr ParseKeywordStatement();
  StmtPtr ParseIf();
  StmtPtr ParseCaseStatement();
  StmtPtr ParseLoop();
  StmtPtr ParseFor();
  void ParseLoopBody(LoopStmt& loop);
  StmtPtr ParseExit(bool isContinue);
  StmtPtr ParseSimple();  // NULL, GOTO, RETURN, RAISE
  StmtPtr ParseAssignOrCall();

  // SQL, cursors, dynamic SQL (PlsqlSqlParser.cpp)
  bool AtSqlStatement() const;
  StmtPtr ParseSql();
  StmtPtr ParseOpen();
  StmtPtr ParseFetch();
  StmtPtr ParseClose();
  StmtPtr ParseExecuteImmediate();
  StmtPtr ParseForAll();
  StmtPtr ParsePipeRow();
  std::vector<UsingArg> ParseUsing();
  std::unique_ptr<sqllang::Query> ParseQueryHere();
  IntoClause Into();
  ExprPtr CursorRef();

  // Units (PlsqlUnitParser.cpp)
  UnitPtr ParseSubprogramUnit(PlsqlKind kind);
  UnitPtr ParsePackage();
  UnitPtr ParsePackageBody();
  UnitPtr ParseTrigger();
  void ParseTriggerEvents(TriggerUnit& unit);
  void ParseTriggerOptions(TriggerUnit& unit);
  void ParseCompoundTrigger(TriggerUnit& unit);
  bool AtTimingPoint() const;
  UnitPtr ParseType();
  void ParseObjectType(TypeUnit& unit);
  void ParseObjectMember(TypeUnit& unit);
  std::string ParseMethodKind();
  Name PeekUnitName();
  UnitPtr ParseTypeBody();
  std::optional<AuthId> ParseAuthId();
  void ExpectIsOrAs();
  void ExpectEnd();

  ExprParser& p_;
  TokenCursor& cur_;
  const LineMap& lines_;
  std::vector<CompileError> errors_;
};

}  // namespace sqllang::plsql::detail
