#include "sqllang/Parser.h"
#include "sqllang/StatementVerbs.h"

#include "sqllang/Lexer.h"
#include "sqllang/PlsqlGrammar.h"
#include "sqllang/StatementParsers.h"

namespace sqllang {
namespace detail {
namespace {

StatementPtr ParseSelect(ExprParser& p) {
  auto stmt = std::make_unique<SelectStatement>();
  stmt->query = p.ParseQuery();
  return stmt;
}

StatementPtr ParseAlter(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  cur.Take();
  if (cur.AcceptWord("TABLE")) return ParseAlterTable(p);
  if (cur.AcceptWord("SEQUENCE")) return ParseAlterSequence(p);
  if (cur.AcceptWord("USER")) return ParseUser(p, true);
  if (cur.AcceptWord("PROFILE")) return ParseProfile(p, true);
  if (cur.AcceptWord("SESSION")) return ParseAlterSession(p);
  if (auto stmt = ParseAlterObject(p)) return stmt;
  cur.Fail(ora::kInvalidAlter);
}

bool ExplainableStatement(const TokenCursor& cur) {
  return cur.IsWord("SELECT") || cur.IsWord("WITH") || cur.IsOp(Op::LParen) || cur.IsWord("INSERT") ||
         cur.IsWord("UPDATE") || cur.IsWord("DELETE") || cur.IsWord("MERGE") || cur.IsWord("CREATE");
}

StatementPtr ParseExplainPlan(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  cur.Take();
  cur.ExpectWord("PLAN", ora::kMissingKeyword);
  auto stmt = std::make_unique<ExplainPlanStatement>();
  if (cur.AcceptWord("SET")) {
    cur.ExpectWord("STATEMENT_ID", ora::kMissingKeyword);
    cur.ExpectOp(Op::Eq, ora::kMissingEqualSign);
    const Token& id = cur.Peek();
    if (id.kind != TokenKind::String && id.kind != TokenKind::QString) cur.Fail(ora::kStringLiteralRequired);
    stmt->statementId = StringValue(cur.Take());
  }
  if (cur.AcceptWord("INTO")) stmt->into = cur.ExpectObjectName(ora::kInvalidTableName);
  cur.ExpectWord("FOR", ora::kMissingKeyword);
  if (!ExplainableStatement(cur)) cur.Fail(ora::kInvalidStatement);
  const std::uint32_t begin = cur.Peek().begin;
  stmt->statement = ParseStatement(p);
  stmt->statement->span = cur.SpanFrom(begin);
  stmt->statementSpan = stmt->statement->span;
  return stmt;
}

std::optional<PlsqlKind> UnitKind(TokenCursor& cur) {
  static constexpr std::pair<std::string_view, PlsqlKind> kUnits[] = {
      {"PROCEDURE", PlsqlKind::Procedure}, {"FUNCTION", PlsqlKind::Function}, {"PACKAGE", PlsqlKind::Package},
      {"TRIGGER", PlsqlKind::Trigger},     {"TYPE", PlsqlKind::Type},         {"LIBRARY", PlsqlKind::Procedure},
  };
  for (const auto& [word, kind] : kUnits) {
    if (!cur.AcceptWord(word)) continue;
    if (kind == PlsqlKind::Package && cur.AcceptWord("BODY")) return PlsqlKind::PackageBody;
    if (kind == PlsqlKind::Type && cur.AcceptWord("BODY")) return PlsqlKind::TypeBody;
    return kind;
  }
  return std::nullopt;
}

void ParseCall(ExprParser& p, PlsqlUnitStatement& unit) {
  TokenCursor& cur = p.cursor();
  unit.kind = PlsqlKind::Call;
  cur.Take();
  const std::uint32_t begin = cur.Peek().begin;
  if (!cur.AtIdentifier()) cur.Fail(ora::kNotAProcedure);
  unit.call = p.ParseAdditive();
  const auto* call = TryAs<FunctionCallExpr>(unit.call.get());
  if (!call) cur.FailAt(ora::kNotAProcedure, begin);
  ObjectName name;
  name.name = call->name.back();
  if (call->name.size() > 1) name.schema = call->name[call->name.size() - 2];
  name.span = {begin, call->name.back().span.end};
  unit.name = std::move(name);
  if (cur.AcceptWord("INTO")) unit.callInto = p.ParseAdditive();
  if (!cur.AtEnd()) cur.Fail(ora::kNotProperlyEnded);
}

}  // namespace

StatementPtr ParsePlsqlUnit(ExprParser& p, std::uint32_t begin, bool orReplace) {
  TokenCursor& cur = p.cursor();
  auto unit = std::make_unique<PlsqlUnitStatement>();
  unit->orReplace = orReplace;
  unit->unitBegin = cur.Peek().begin;
  const std::size_t unitStart = cur.Position();
  const bool library = cur.IsWord("LIBRARY");
  if (cur.IsWord("CALL")) {
    ParseCall(p, *unit);
  } else if (auto kind = UnitKind(cur)) {
    unit->kind = *kind;
    unit->name = cur.ExpectObjectName(ora::kMissingIdentifier);
  } else {
    unit->kind = PlsqlKind::AnonymousBlock;
  }
  if (unit->kind != PlsqlKind::Call && !library) {
    cur.Seek(unitStart);
    const bool anonymous = unit->kind == PlsqlKind::AnonymousBlock;
    plsql::ParseResult result = plsql::detail::ParseUnitText(p, unit->kind, anonymous ? 0 : unit->unitBegin);
    if (anonymous && !result.errors.empty()) throw plsql::BlockCompileError(result.errors);
    unit->unit = std::move(result.unit);
    unit->errors = std::move(result.errors);
  }
  std::string_view text = cur.text();
  std::size_t end = text.size();
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  unit->span = {begin, static_cast<std::uint32_t>(end)};
  return unit;
}

StatementPtr ParseStatement(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  const Token& first = cur.Peek();
  if (first.IsError() || first.Is(Op::Semicolon)) cur.Fail(ora::kInvalidStatement);
  if (first.Is(Op::LParen) || first.IsWord("SELECT") || first.IsWord("WITH")) return ParseSelect(p);
  if (first.Is(Op::LabelOpen) || first.IsWord("BEGIN") || first.IsWord("DECLARE") || first.IsWord("CALL")) {
    return ParsePlsqlUnit(p, first.begin, false);
  }
  using Handler = StatementPtr (*)(ExprParser&);
  static constexpr std::pair<std::string_view, Handler> kVerbs[] = {
      {"INSERT", ParseInsert},
      {"UPDATE", ParseUpdate},
      {"DELETE", ParseDelete},
      {"MERGE", ParseMerge},
      {"CREATE", ParseCreate},
      {"ALTER", ParseAlter},
      {"DROP", ParseDrop},
      {"TRUNCATE", ParseTruncate},
      {"RENAME", ParseRename},
      {"COMMENT", ParseComment},
      {"COMMIT", ParseCommit},
      {"ROLLBACK", ParseRollback},
      {"SAVEPOINT", ParseSavepoint},
      {"SET", ParseSet},
      {"LOCK", ParseLockTable},
      {"EXPLAIN", ParseExplainPlan},
      {"GRANT", [](ExprParser& q) { return ParseGrant(q, false); }},
      {"REVOKE", [](ExprParser& q) { return ParseGrant(q, true); }},
  };
  for (const auto& [verb, handler] : kVerbs) {
    if (first.IsWord(verb)) return handler(p);
  }
  cur.FailAt(ora::kInvalidStatement, first.kind == TokenKind::EndOfInput ? 0 : first.begin);
}

}  // namespace detail

std::unique_ptr<Statement> Parse(std::string_view text) {
  detail::TokenCursor cursor(text);
  detail::ExprParser parser(cursor);
  const std::uint32_t begin = cursor.Peek().begin;
  auto stmt = detail::ParseStatement(parser);
  if (stmt->type != StatementType::PlsqlUnit) {
    if (!cursor.AtEnd()) cursor.Fail(ora::kNotProperlyEnded);
    stmt->span = cursor.SpanFrom(begin);
  }
  return stmt;
}

namespace {

Token FirstToken(std::string_view text) {
  Lexer lexer(text);
  Token token = lexer.Next();
  while (token.kind == TokenKind::Hint) token = lexer.Next();
  return token;
}

// The first keywords of Oracle's statements, and whether each begins DDL.
struct StatementVerb {
  std::string_view word;
  bool ddl;
};
constexpr StatementVerb kStatementVerbs[] = {
    {"SELECT", false},   {"INSERT", false},   {"UPDATE", false},    {"DELETE", false},    {"MERGE", false},
    {"CREATE", true},    {"ALTER", true},     {"DROP", true},       {"GRANT", true},      {"REVOKE", true},
    {"COMMIT", false},   {"ROLLBACK", false}, {"SAVEPOINT", false}, {"TRUNCATE", true},   {"COMMENT", true},
    {"LOCK", false},     {"RENAME", true},    {"ANALYZE", true},    {"AUDIT", true},      {"NOAUDIT", true},
    {"EXPLAIN", false},  {"CALL", false},     {"WITH", false},      {"SET", false},       {"PURGE", true},
    {"FLASHBACK", true}, {"DECLARE", false},  {"BEGIN", false},     {"ASSOCIATE", false}, {"DISASSOCIATE", false},
    {"VALUES", false},
};

const StatementVerb* VerbOf(const Token& token) {
  for (const StatementVerb& verb : kStatementVerbs) {
    if (token.IsWord(verb.word)) return &verb;
  }
  return nullptr;
}

}  // namespace

bool StartsStatement(std::string_view text) {
  const Token token = FirstToken(text);
  return token.Is(Op::LParen) || token.Is(Op::LabelOpen) || VerbOf(token);
}

bool IsDdlStatement(std::string_view text) {
  const StatementVerb* verb = VerbOf(FirstToken(text));
  return verb && verb->ddl;
}

StatementKind ClassifyStatement(std::string_view text) {
  const Token token = FirstToken(text);
  if (token.Is(Op::LParen)) return StatementKind::Select;
  if (token.Is(Op::LabelOpen)) return StatementKind::Begin;
  static constexpr std::pair<std::string_view, StatementKind> kWords[] = {
      {"SELECT", StatementKind::Select},   {"WITH", StatementKind::Select},   {"UPDATE", StatementKind::Update},
      {"DELETE", StatementKind::Delete},   {"INSERT", StatementKind::Insert}, {"CREATE", StatementKind::Create},
      {"DROP", StatementKind::Drop},       {"ALTER", StatementKind::Alter},   {"BEGIN", StatementKind::Begin},
      {"DECLARE", StatementKind::Declare}, {"CALL", StatementKind::Call},     {"MERGE", StatementKind::Merge},
  };
  for (const auto& [word, kind] : kWords) {
    if (token.IsWord(word)) return kind;
  }
  return StatementKind::Unknown;
}

}  // namespace sqllang
