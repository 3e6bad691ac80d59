// PL/SQL blocks and statements: control flow, assignments, calls, nested blocks, handlers.
#include "sqllang/PlsqlGrammar.h"

namespace sqllang::plsql::detail {
namespace {

// Words that end a statement sequence.
bool EndsStatements(const TokenCursor& cur) {
  return cur.IsWord("END") || cur.IsWord("EXCEPTION") || cur.IsWord("ELSIF") || cur.IsWord("ELSE") ||
         cur.IsWord("WHEN") || cur.AtEnd();
}

}  // namespace

// Words PL/SQL reserves that the SQL parser takes for names: they end or open constructs.
bool IsPlsqlReserved(const Token& token) {
  static constexpr std::string_view kWords[] = {"BEGIN",   "END",    "DECLARE", "EXCEPTION", "ELSIF",    "WHEN",
                                                "IF",      "LOOP",   "CASE",    "CURSOR",    "FUNCTION", "PROCEDURE",
                                                "SUBTYPE", "PRAGMA", "GOTO",    "FETCH"};
  for (std::string_view word : kWords) {
    if (token.IsWord(word)) return true;
  }
  return false;
}

bool Grammar::AtName() const { return cur_.AtIdentifier() && !IsPlsqlReserved(cur_.Peek()); }

void Grammar::Begin(Node& node) const {
  node.span.begin = cur_.Peek().begin;
  node.line = lines_.Position(node.span.begin).line;
}

void Grammar::ExpectWord(std::string_view word, std::string_view expected) {
  if (!cur_.AcceptWord(word)) Fail(expected);
}

void Grammar::ExpectOp(Op op, std::string_view expected) {
  if (!cur_.AcceptOp(op)) Fail(expected);
}

Identifier Grammar::ExpectName(std::string_view expected) {
  if (!AtName()) Fail(expected);
  return cur_.MakeIdentifier(cur_.Take());
}

Name Grammar::ParseDottedName() {
  Name name;
  name.push_back(ExpectName());
  while (cur_.IsOp(Op::Dot)) {
    cur_.Take();
    name.push_back(ExpectName());
  }
  return name;
}

// The optional name after END; a name that is not the unit's or subprogram's own is PLS-00113.
std::optional<Identifier> Grammar::ParseEndName(const Identifier* match) {
  if (!AtName()) return std::nullopt;
  Identifier name = cur_.MakeIdentifier(cur_.Take());
  if (match && name.name != match->name) {
    const SourcePosition at = lines_.Position(match->span.begin);
    Report(name.span.begin, 113,
           "PLS-00113: END identifier '" + name.name + "' must match '" + match->name + "' at line " +
               std::to_string(at.line) + ", column " + std::to_string(at.column));
  }
  return name;
}

std::vector<Identifier> Grammar::ParseLabels() {
  std::vector<Identifier> labels;
  while (cur_.AcceptOp(Op::LabelOpen)) {
    labels.push_back(ExpectName());
    ExpectOp(Op::LabelClose, ">>");
  }
  return labels;
}

void Grammar::ParseBlock(Block& block, bool declare) {
  if (declare) {
    ExpectWord("DECLARE", "begin declare");
    block.declarations = ParseDeclarations(false);
  }
  if (!cur_.IsWord("BEGIN")) Fail(expect::kDeclaration);
  ParseBody(block);
}

void Grammar::ParseBody(Block& block) {
  TokenCursor::DepthGuard guard(cur_);
  block.beginLine = lines_.Position(cur_.Peek().begin).line;
  ExpectWord("BEGIN", "begin");
  block.statements = ParseStatements();
  ParseHandlers(block);
  ExpectWord("END", "end exception");
  block.endName = ParseEndName(nullptr);
}

void Grammar::ParseHandlers(Block& block) {
  if (!cur_.AcceptWord("EXCEPTION")) return;
  do {
    ExceptionHandler handler;
    Begin(handler);
    ExpectWord("WHEN", "when");
    do {
      if (cur_.AcceptWord("OTHERS")) {
        handler.others = true;
        handler.exceptions.push_back({cur_.MakeIdentifier(cur_.Previous())});
      } else {
        handler.exceptions.push_back(ParseDottedName());
      }
    } while (cur_.AcceptWord("OR"));
    ExpectWord("THEN", "or then");
    handler.statements = ParseStatements();
    Finish(handler);
    block.handlers.push_back(std::move(handler));
  } while (cur_.IsWord("WHEN"));
}

// One or more statements up to END, EXCEPTION, ELSIF, ELSE or WHEN.
StmtList Grammar::ParseStatements() {
  StmtList list;
  do {
    list.push_back(ParseStatement());
  } while (!EndsStatements(cur_));
  return list;
}

StmtPtr Grammar::ParseStatement() {
  TokenCursor::DepthGuard guard(cur_);
  const std::uint32_t begin = cur_.Peek().begin;
  std::vector<Identifier> labels = ParseLabels();
  StmtPtr stmt;
  if (cur_.IsWord("LOOP") || cur_.IsWord("WHILE") || cur_.IsWord("FOR")) {
    stmt = ParseLoop();
  } else if (cur_.IsWord("DECLARE") || cur_.IsWord("BEGIN")) {
    auto node = std::make_unique<BlockStmt>();
    node->block = std::make_unique<Block>();
    node->block->labels = labels;
    Begin(*node->block);
    ParseBlock(*node->block, cur_.IsWord("DECLARE"));
    ExpectSemicolon();
    Finish(*node->block);
    stmt = std::move(node);
  } else {
    stmt = ParseUnlabelled();
  }
  stmt->span.begin = begin;
  stmt->line = lines_.Position(begin).line;
  stmt->labels = std::move(labels);
  Finish(*stmt);
  return stmt;
}

StmtPtr Grammar::ParseUnlabelled() {
  if (StmtPtr stmt = ParseKeywordStatement()) return stmt;
  if (AtSqlStatement()) return ParseSql();
  if (AtName() || cur_.Peek().kind == TokenKind::Bind) return ParseAssignOrCall();
  Fail(expect::kStatement);
}

StmtPtr Grammar::ParseKeywordStatement() {
  if (cur_.IsWord("IF")) return ParseIf();
  if (cur_.IsWord("CASE")) return ParseCaseStatement();
  if (cur_.IsWord("EXIT")) return ParseExit(false);
  if (cur_.IsWord("CONTINUE")) return ParseExit(true);
  if (cur_.IsWord("NULL") || cur_.IsWord("GOTO") || cur_.IsWord("RETURN") || cur_.IsWord("RAISE")) {
    return ParseSimple();
  }
  if (cur_.IsWord("OPEN")) return ParseOpen();
  if (cur_.IsWord("FETCH")) return ParseFetch();
  if (cur_.IsWord("CLOSE")) return ParseClose();
  if (cur_.IsWord("EXECUTE")) return ParseExecuteImmediate();
  if (cur_.IsWord("FORALL")) return ParseForAll();
  if (cur_.IsWord("PIPE")) return ParsePipeRow();
  return nullptr;
}

StmtPtr Grammar::ParseIf() {
  auto stmt = Start<IfStmt>();
  cur_.Take();
  do {
    CondBranch branch;
    Begin(branch);
    branch.condition = Expression();
    ExpectWord("THEN", "then and or");
    branch.statements = ParseStatements();
    Finish(branch);
    stmt->branches.push_back(std::move(branch));
  } while (cur_.AcceptWord("ELSIF"));
  if (cur_.AcceptWord("ELSE")) {
    stmt->hasElse = true;
    stmt->elseStatements = ParseStatements();
  }
  ExpectWord("END", "end elsif else");
  ExpectWord("IF", "if");
  ExpectSemicolon();
  return stmt;
}

StmtPtr Grammar::ParseCaseStatement() {
  auto stmt = Start<CaseStmt>();
  cur_.Take();
  if (!cur_.IsWord("WHEN")) stmt->selector = Expression();
  if (!cur_.IsWord("WHEN")) Fail("when");
  while (cur_.IsWord("WHEN")) {
    CondBranch branch;
    Begin(branch);
    cur_.Take();
    branch.condition = Expression();
    ExpectWord("THEN", "then and or");
    branch.statements = ParseStatements();
    Finish(branch);
    stmt->whens.push_back(std::move(branch));
  }
  if (cur_.AcceptWord("ELSE")) {
    stmt->hasElse = true;
    stmt->elseStatements = ParseStatements();
  }
  ExpectWord("END", "end else when");
  ExpectWord("CASE", "case");
  if (AtName()) cur_.Take();  // END CASE label
  ExpectSemicolon();
  return stmt;
}

StmtPtr Grammar::ParseLoop() {
  if (cur_.IsWord("FOR")) return ParseFor();
  auto stmt = Start<LoopStmt>();
  if (cur_.AcceptWord("WHILE")) {
    stmt->loop = LoopKind::While;
    stmt->condition = Expression();
  }
  ParseLoopBody(*stmt);
  return stmt;
}

// FOR i IN [REVERSE] low..high LOOP, FOR r IN cursor[(args)] LOOP, FOR r IN (query) LOOP
StmtPtr Grammar::ParseFor() {
  auto stmt = Start<LoopStmt>();
  cur_.Take();
  stmt->index = ExpectName();
  ExpectWord("IN", "in");
  stmt->reverse = cur_.AcceptWord("REVERSE");
  if (!stmt->reverse && cur_.IsOp(Op::LParen) && (cur_.IsWord("SELECT", 1) || cur_.IsWord("WITH", 1))) {
    stmt->loop = LoopKind::CursorFor;
    cur_.Take();
    stmt->query = ParseQueryHere();
    ExpectOp(Op::RParen, ")");
  } else {
    ExprPtr first = p_.ParseAdditive();
    if (stmt->reverse || cur_.IsOp(Op::DotDot)) {
      stmt->loop = LoopKind::NumericFor;
      ExpectOp(Op::DotDot, "..");
      stmt->low = std::move(first);
      stmt->high = p_.ParseAdditive();
    } else {
      stmt->loop = LoopKind::CursorFor;
      stmt->cursor = std::move(first);
    }
  }
  ParseLoopBody(*stmt);
  return stmt;
}

void Grammar::ParseLoopBody(LoopStmt& loop) {
  ExpectWord("LOOP", "loop");
  loop.body = ParseStatements();
  ExpectWord("END", "end");
  ExpectWord("LOOP", "loop");
  if (AtName()) loop.endLabel = cur_.MakeIdentifier(cur_.Take());
  ExpectSemicolon();
}

StmtPtr Grammar::ParseExit(bool isContinue) {
  auto stmt = std::make_unique<ExitStmt>(isContinue);
  Begin(*stmt);
  cur_.Take();
  if (AtName() && !cur_.IsWord("WHEN")) stmt->label = cur_.MakeIdentifier(cur_.Take());
  if (cur_.AcceptWord("WHEN")) stmt->when = Expression();
  ExpectSemicolon();
  return stmt;
}

// NULL; GOTO label; RETURN [expr]; RAISE [name];
StmtPtr Grammar::ParseSimple() {
  StmtPtr result;
  if (cur_.AcceptWord("NULL")) {
    result = Start<NullStmt>();
  } else if (cur_.AcceptWord("GOTO")) {
    auto stmt = Start<GotoStmt>();
    stmt->label = ExpectName();
    result = std::move(stmt);
  } else if (cur_.AcceptWord("RETURN")) {
    auto stmt = Start<ReturnStmt>();
    if (!cur_.IsOp(Op::Semicolon)) stmt->value = Expression();
    result = std::move(stmt);
  } else {
    cur_.Take();  // RAISE
    auto stmt = Start<RaiseStmt>();
    if (!cur_.IsOp(Op::Semicolon)) stmt->exception = ParseDottedName();
    result = std::move(stmt);
  }
  ExpectSemicolon();
  return result;
}

// target := value;  or  call;
StmtPtr Grammar::ParseAssignOrCall() {
  const std::uint32_t begin = cur_.Peek().begin;
  ExprPtr target = p_.ParseNameExpr();
  if (cur_.AcceptOp(Op::Assign)) {
    auto stmt = Start<AssignStmt>();
    stmt->target = std::move(target);
    stmt->value = Expression();
    ExpectSemicolon();
    return stmt;
  }
  if (!cur_.IsOp(Op::Semicolon) || target->kind == ExprKind::Bind || target->kind == ExprKind::Attribute) {
    Fail(expect::kAfterName);
  }
  cur_.Take();
  auto stmt = std::make_unique<CallStmt>();
  stmt->span.begin = begin;
  stmt->call = std::move(target);
  return stmt;
}

}  // namespace sqllang::plsql::detail
