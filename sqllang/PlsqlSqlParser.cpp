// SQL inside PL/SQL: embedded statements (parsed by the SQL parser), SELECT INTO, cursor
// statements, EXECUTE IMMEDIATE, FORALL and PIPE ROW.
#include "sqllang/PlsqlGrammar.h"
#include "sqllang/StatementParsers.h"

namespace sqllang::plsql::detail {
namespace {

// Hands the next query block's INTO clause to `sink` for as long as it lives.
class IntoCapture {
public:
  IntoCapture(ExprParser& p, IntoClause* sink) : p_(p) { p_.CaptureInto(sink); }
  ~IntoCapture() { p_.CaptureInto(nullptr); }
  IntoCapture(const IntoCapture&) = delete;
  IntoCapture& operator=(const IntoCapture&) = delete;

private:
  ExprParser& p_;
};

}  // namespace

bool Grammar::AtSqlStatement() const {
  static constexpr std::string_view kVerbs[] = {"SELECT", "WITH",   "INSERT",   "UPDATE",   "DELETE",
                                                "MERGE",  "COMMIT", "ROLLBACK", "SAVEPOINT"};
  for (std::string_view verb : kVerbs) {
    if (cur_.IsWord(verb)) return true;
  }
  return (cur_.IsWord("SET") && cur_.IsWord("TRANSACTION", 1)) || (cur_.IsWord("LOCK") && cur_.IsWord("TABLE", 1));
}

StmtPtr Grammar::ParseSql() {
  auto stmt = Start<SqlStmt>();
  const std::uint32_t begin = cur_.Peek().begin;
  const bool select = cur_.IsWord("SELECT") || cur_.IsWord("WITH");
  IntoClause into;
  {
    IntoCapture capture(p_, select ? &into : nullptr);
    stmt->statement = sqllang::detail::ParseStatement(p_);
  }
  stmt->statement->span = cur_.SpanFrom(begin);
  if (select && into.targets.empty()) {
    Report(begin, 428, "PLS-00428: an INTO clause is expected in this SELECT statement");
  } else if (select) {
    stmt->into = std::move(into);
  }
  ExpectSemicolon();
  return stmt;
}

std::unique_ptr<sqllang::Query> Grammar::ParseQueryHere() {
  if (!p_.AtQueryStart() && !cur_.IsOp(Op::LParen)) Fail("select with (");
  return p_.ParseQuery();
}

IntoClause Grammar::Into() {
  if (!p_.AtIntoClause()) Fail("into bulk");
  return p_.ParseIntoClause();
}

ExprPtr Grammar::CursorRef() {
  if (!AtName() && cur_.Peek().kind != TokenKind::Bind) Fail(expect::kIdentifier);
  return p_.ParseNameExpr();
}

// OPEN c[(args)];  OPEN cv FOR query | text [USING ...];
StmtPtr Grammar::ParseOpen() {
  const std::uint32_t begin = cur_.Take().begin;
  ExprPtr cursor = CursorRef();
  if (!cur_.AcceptWord("FOR")) {
    ExpectSemicolon();
    auto stmt = std::make_unique<OpenStmt>();
    stmt->span.begin = begin;
    stmt->cursor = std::move(cursor);
    return stmt;
  }
  auto stmt = std::make_unique<OpenForStmt>();
  stmt->span.begin = begin;
  stmt->cursor = std::move(cursor);
  if (p_.AtQueryStart() || (cur_.IsOp(Op::LParen) && (cur_.IsWord("SELECT", 1) || cur_.IsWord("WITH", 1)))) {
    stmt->query = p_.ParseQuery();
  } else {
    stmt->dynamicText = Expression();
    stmt->usingArgs = ParseUsing();
  }
  ExpectSemicolon();
  return stmt;
}

StmtPtr Grammar::ParseFetch() {
  auto stmt = Start<FetchStmt>();
  cur_.Take();
  stmt->cursor = CursorRef();
  stmt->into = Into();
  if (stmt->into.bulkCollect && cur_.AcceptWord("LIMIT")) stmt->limit = Expression();
  ExpectSemicolon();
  return stmt;
}

StmtPtr Grammar::ParseClose() {
  auto stmt = Start<CloseStmt>();
  cur_.Take();
  stmt->cursor = CursorRef();
  ExpectSemicolon();
  return stmt;
}

std::vector<UsingArg> Grammar::ParseUsing() {
  std::vector<UsingArg> args;
  if (!cur_.AcceptWord("USING")) return args;
  do {
    UsingArg arg;
    Begin(arg);
    if (cur_.AcceptWord("IN")) arg.mode = cur_.AcceptWord("OUT") ? ParamMode::InOut : ParamMode::In;
    else if (cur_.AcceptWord("OUT")) arg.mode = ParamMode::Out;
    arg.value = Expression();
    Finish(arg);
    args.push_back(std::move(arg));
  } while (cur_.AcceptOp(Op::Comma));
  return args;
}

// EXECUTE IMMEDIATE text [[BULK COLLECT] INTO ...] [USING ...] [RETURNING|RETURN [BULK COLLECT] INTO ...];
StmtPtr Grammar::ParseExecuteImmediate() {
  auto stmt = Start<ExecuteImmediateStmt>();
  cur_.Take();
  ExpectWord("IMMEDIATE", "immediate");
  stmt->text = Expression();
  if (p_.AtIntoClause()) stmt->into = p_.ParseIntoClause();
  stmt->usingArgs = ParseUsing();
  if (!stmt->into && (cur_.AcceptWord("RETURNING") || cur_.AcceptWord("RETURN"))) stmt->returningInto = Into();
  ExpectSemicolon();
  return stmt;
}

// FORALL i IN low..high | INDICES OF c [BETWEEN a AND b] | VALUES OF c [SAVE EXCEPTIONS] dml;
StmtPtr Grammar::ParseForAll() {
  auto stmt = Start<ForAllStmt>();
  cur_.Take();
  stmt->index = ExpectName();
  ExpectWord("IN", "in");
  if (cur_.AcceptWord("INDICES") || cur_.AcceptWord("VALUES")) {
    stmt->bounds = cur_.Previous().IsWord("INDICES") ? ForAllStmt::Bounds::IndicesOf : ForAllStmt::Bounds::ValuesOf;
    ExpectWord("OF", "of");
    stmt->collection = p_.ParseNameExpr();
    if (stmt->bounds == ForAllStmt::Bounds::IndicesOf && cur_.AcceptWord("BETWEEN")) {
      stmt->low = p_.ParseAdditive();
      ExpectWord("AND", "and");
      stmt->high = p_.ParseAdditive();
    }
  } else {
    stmt->low = p_.ParseAdditive();
    ExpectOp(Op::DotDot, "..");
    stmt->high = p_.ParseAdditive();
  }
  if (cur_.AcceptWord("SAVE")) ExpectWord("EXCEPTIONS", "exceptions");
  stmt->saveExceptions = cur_.Previous().IsWord("EXCEPTIONS");
  const std::uint32_t begin = cur_.Peek().begin;
  if (cur_.IsWord("EXECUTE")) stmt->statement = ParseExecuteImmediate();
  else if (AtSqlStatement()) stmt->statement = ParseSql();
  else Fail("select update insert delete merge execute");
  stmt->statement->span.begin = begin;
  stmt->statement->line = lines_.Position(begin).line;
  Finish(*stmt->statement);
  return stmt;
}

StmtPtr Grammar::ParsePipeRow() {
  auto stmt = Start<PipeRowStmt>();
  cur_.Take();
  ExpectWord("ROW", "row");
  if (!cur_.IsOp(Op::LParen)) Fail("(");
  stmt->value = Expression();
  ExpectSemicolon();
  return stmt;
}

}  // namespace sqllang::plsql::detail
