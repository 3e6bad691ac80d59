// INSERT, UPDATE, DELETE and MERGE.
#include "sqllang/StatementParsers.h"

namespace sqllang::detail {
namespace {

// DEFAULT counts only as a whole value. In "DEFAULT + 1" the plus stays unread, and the caller
// then fails on it.
ExprPtr ParseValueOrDefault(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  if (!cur.IsWord("DEFAULT")) return p.ParseExpr();
  auto node = std::make_unique<DefaultExpr>();
  node->span = {cur.Peek().begin, cur.Peek().End()};
  cur.Take();
  return node;
}

// At least one value is required: for "()" the first ParseValueOrDefault meets the closing
// parenthesis where an expression should start.
std::vector<ExprPtr> ParseValuesList(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  cur.ExpectOp(Op::LParen, ora::kMissingLeftParen);
  std::vector<ExprPtr> values;
  do {
    values.push_back(ParseValueOrDefault(p));
  } while (cur.AcceptOp(Op::Comma));
  cur.ExpectOp(Op::RParen, ora::kMissingRightParen);
  return values;
}

// Returns nullopt and consumes nothing when the clause is absent, so callers can try it
// unconditionally. Once the keyword is taken, INTO is mandatory.
std::optional<ReturningClause> ParseReturning(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  if (!cur.IsWord("RETURNING") && !cur.IsWord("RETURN")) return std::nullopt;
  ReturningClause clause;
  clause.span.begin = cur.Take().begin;
  clause.values = p.ParseExprList();
  // Outside PL/SQL the word BULK is not accepted, so the check for INTO below fails on it.
  if (p.plsql() && cur.AcceptWord("BULK")) {
    cur.ExpectWord("COLLECT", ora::kMissingKeyword);
    clause.bulkCollect = true;
  }
  cur.ExpectWord("INTO", ora::kMissingInto);
  clause.into = p.ParseExprList();
  clause.span = cur.SpanFrom(clause.span.begin);
  return clause;
}

// SET col = expr | (c1, c2) = (subquery), ...
std::vector<SetClause> ParseSetClauses(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  std::vector<SetClause> sets;
  do {
    SetClause clause;
    clause.span.begin = cur.Peek().begin;
    // A parenthesis before the equals sign means several columns set from one subquery, as in SET
    // (a, b) = (SELECT x, y FROM t).
    if (cur.AcceptOp(Op::LParen)) {
      do {
        clause.columns.push_back(p.ParseColumnPath());
      } while (cur.AcceptOp(Op::Comma));
      cur.ExpectOp(Op::RParen, ora::kMissingRightParen);
      cur.ExpectOp(Op::Eq, ora::kMissingEqualSign);
      // The tokens are only looked at, since ParseExpr has to consume the parenthesis itself.
      // Without this check "(a, b) = (1, 2)" would be accepted as a tuple.
      if (!cur.IsOp(Op::LParen) || !(cur.IsWord("SELECT", 1) || cur.IsWord("WITH", 1))) {
        cur.Fail(ora::kMissingSelect);
      }
      clause.value = p.ParseExpr();
    } else {
      clause.columns.push_back(p.ParseColumnPath());
      cur.ExpectOp(Op::Eq, ora::kMissingEqualSign);
      // DEFAULT is possible only in this single-column form.
      clause.value = ParseValueOrDefault(p);
    }
    clause.span = cur.SpanFrom(clause.span.begin);
    sets.push_back(std::move(clause));
  } while (cur.AcceptOp(Op::Comma));
  return sets;
}

// Only looks ahead. Two opening parentheses in a row also count as a subquery, so that "((SELECT
// ...) UNION ...)" gets through to ParseQuery.
bool AtSubquery(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  return p.AtQueryStart() ||
         (cur.IsOp(Op::LParen) && (cur.IsWord("SELECT", 1) || cur.IsWord("WITH", 1) || cur.IsOp(Op::LParen, 1)));
}

// [(columns)] after an INSERT's table, unless the parenthesis opens the subquery.
std::vector<Identifier> ParseInsertColumns(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  // These lookahead tests match the parenthesised cases of AtSubquery, so a parenthesis refused
  // here is one AtSubquery accepts. An empty result means that no column list was written.
  if (!cur.IsOp(Op::LParen) || cur.IsWord("SELECT", 1) || cur.IsWord("WITH", 1) || cur.IsOp(Op::LParen, 1)) return {};
  return p.ParseIdentifierList(ora::kInvalidIdentifier);
}

// INTO table [alias] [(columns)] [VALUES (...)], one or more.
std::vector<InsertInto> ParseIntoClauses(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  std::vector<InsertInto> clauses;
  do {
    InsertInto into;
    into.span.begin = cur.Peek().begin;
    // The first INTO is enforced here; later rounds are entered only when INTO is already the next
    // word.
    cur.ExpectWord("INTO", ora::kMissingInto);
    into.target = p.ParseTablePrimary();
    into.columns = ParseInsertColumns(p);
    // VALUES is optional for each target; without it values stays empty and only the subquery
    // supplies the data.
    if (cur.AcceptWord("VALUES")) into.values = ParseValuesList(p);
    into.span = cur.SpanFrom(into.span.begin);
    clauses.push_back(std::move(into));
  } while (cur.IsWord("INTO"));
  return clauses;
}

// INSERT ALL INTO ... | [ALL | FIRST] WHEN c THEN INTO ... [ELSE INTO ...], then the subquery.
void ParseMultitable(ExprParser& p, InsertStatement& stmt) {
  TokenCursor& cur = p.cursor();
  // FIRST makes sense only with conditions, so WHEN must follow. ALL may be left out: "INSERT WHEN
  // ..." is stored as All.
  if (cur.AcceptWord("FIRST")) {
    stmt.multitable = MultitableInsert::First;
    if (!cur.IsWord("WHEN")) cur.Fail(ora::kMissingKeyword);
  } else {
    cur.AcceptWord("ALL");
    stmt.multitable = MultitableInsert::All;
  }
  // The unconditional form becomes one branch that holds all its targets, with neither when nor
  // otherwise set.
  if (cur.IsWord("INTO")) {
    InsertBranch branch;
    branch.span.begin = cur.Peek().begin;
    branch.into = ParseIntoClauses(p);
    branch.span = cur.SpanFrom(branch.span.begin);
    stmt.branches.push_back(std::move(branch));
  } else {
    while (cur.IsWord("WHEN")) {
      InsertBranch branch;
      branch.span.begin = cur.Take().begin;
      branch.when = p.ParseExpr();
      cur.ExpectWord("THEN", ora::kMissingKeyword);
      branch.into = ParseIntoClauses(p);
      branch.span = cur.SpanFrom(branch.span.begin);
      stmt.branches.push_back(std::move(branch));
    }
    // Reached with no branches when neither INTO nor WHEN came first.
    if (stmt.branches.empty()) cur.Fail(ora::kMissingKeyword);
    if (cur.IsWord("ELSE")) {
      InsertBranch branch;
      branch.span.begin = cur.Take().begin;
      // The ELSE branch has no condition, so this flag is what tells it from an unconditional
      // branch. It is added last, after the WHEN branches.
      branch.otherwise = true;
      branch.into = ParseIntoClauses(p);
      branch.span = cur.SpanFrom(branch.span.begin);
      stmt.branches.push_back(std::move(branch));
    }
  }
  if (!AtSubquery(p)) cur.Fail(ora::kMissingSelect);
  stmt.query = p.ParseQuery();
}

}  // namespace

// Expects the cursor on the INSERT keyword, which it takes without checking; ParseUpdate,
// ParseDelete and ParseMerge treat their own keyword the same way.
StatementPtr ParseInsert(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  auto stmt = std::make_unique<InsertStatement>();
  stmt->span.begin = cur.Take().begin;
  // The hint is looked up relative to the token just taken, so this call must come before anything
  // else is consumed.
  stmt->hint = cur.HintAfterPrevious();
  // One of these words in place of INTO selects the multitable form, which returns early and has
  // no RETURNING clause.
  if (cur.IsWord("ALL") || cur.IsWord("FIRST") || cur.IsWord("WHEN")) {
    ParseMultitable(p, *stmt);
    stmt->span = cur.SpanFrom(stmt->span.begin);
    return stmt;
  }
  cur.ExpectWord("INTO", ora::kMissingInto);
  stmt->target = p.ParseTablePrimary();
  // The column list has to be tried before the subquery, since both can open with a parenthesis.
  stmt->columns = ParseInsertColumns(p);
  if (cur.AcceptWord("VALUES")) {
    stmt->values = ParseValuesList(p);
  } else if (AtSubquery(p)) {
    stmt->query = p.ParseQuery();
  } else {
    cur.Fail(ora::kMissingValues);
  }
  stmt->returning = ParseReturning(p);
  stmt->span = cur.SpanFrom(stmt->span.begin);
  return stmt;
}

// WHERE condition, or WHERE CURRENT OF cursor (PL/SQL's positioned UPDATE and DELETE).
template <typename Statement>
void ParseWhere(ExprParser& p, Statement& stmt) {
  TokenCursor& cur = p.cursor();
  if (!cur.AcceptWord("WHERE")) return;
  // Three tokens are checked before CURRENT OF is taken, so a column called current still works:
  // "WHERE current = 1" goes to ParseExpr. A statement gets currentOf or where, not both.
  if (cur.IsWord("CURRENT") && cur.IsWord("OF", 1) &&
      (cur.Peek(2).kind == TokenKind::Word || cur.Peek(2).kind == TokenKind::QuotedIdentifier)) {
    cur.Take();
    cur.Take();
    stmt.currentOf = cur.MakeIdentifier(cur.Take());
    return;
  }
  stmt.where = p.ParseExpr();
}

StatementPtr ParseUpdate(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  auto stmt = std::make_unique<UpdateStatement>();
  stmt->span.begin = cur.Take().begin;
  stmt->hint = cur.HintAfterPrevious();
  stmt->target = p.ParseTablePrimary();
  cur.ExpectWord("SET", ora::kMissingSet);
  stmt->sets = ParseSetClauses(p);
  ParseWhere(p, *stmt);
  stmt->returning = ParseReturning(p);
  stmt->span = cur.SpanFrom(stmt->span.begin);
  return stmt;
}

StatementPtr ParseDelete(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  auto stmt = std::make_unique<DeleteStatement>();
  stmt->span.begin = cur.Take().begin;
  stmt->hint = cur.HintAfterPrevious();
  // FROM is optional, so "DELETE emp" parses like "DELETE FROM emp".
  cur.AcceptWord("FROM");
  stmt->target = p.ParseTablePrimary();
  ParseWhere(p, *stmt);
  stmt->returning = ParseReturning(p);
  stmt->span = cur.SpanFrom(stmt->span.begin);
  return stmt;
}

namespace {

// Called with the cursor just after THEN. The first WHERE limits the update; DELETE WHERE adds a
// separate condition and can follow only an UPDATE SET.
void ParseMergeUpdate(ExprParser& p, MergeStatement& stmt) {
  TokenCursor& cur = p.cursor();
  cur.ExpectWord("UPDATE", ora::kMissingKeyword);
  cur.ExpectWord("SET", ora::kMissingSet);
  // ParseMerge also reads this flag, and hasInsert, to refuse a repeated clause and a MERGE with
  // none.
  stmt.hasUpdate = true;
  stmt.updateSets = ParseSetClauses(p);
  if (cur.AcceptWord("WHERE")) stmt.updateWhere = p.ParseExpr();
  if (cur.AcceptWord("DELETE")) {
    cur.ExpectWord("WHERE", ora::kMissingKeyword);
    stmt.deleteWhere = p.ParseExpr();
  }
}

void ParseMergeInsert(ExprParser& p, MergeStatement& stmt) {
  TokenCursor& cur = p.cursor();
  cur.ExpectWord("INSERT", ora::kMissingKeyword);
  stmt.hasInsert = true;
  if (cur.AcceptOp(Op::LParen)) {
    // Each column may be qualified with the target's alias (or, without one, its name).
    const auto* target =
        stmt.target && stmt.target->kind == TableRefKind::Table ? &As<NamedTable>(*stmt.target) : nullptr;
    do {
      std::vector<Identifier> path = p.ParseColumnPath();
      // ParseColumnPath lets three parts through, but here only a column with one optional
      // qualifier is allowed.
      if (path.size() > 2) cur.FailAt(ora::kInvalidColumnSpec, path.front().span.begin);
      if (path.size() == 2) {
        const std::string& qualifier = path.front().name;
        // An alias hides the table name: after MERGE INTO emp e, "e.id" is accepted and "emp.id"
        // is not. If the target is not a named table, target is null and no qualifier matches.
        const bool own =
            target && (target->alias ? target->alias->name == qualifier : target->name.name.name == qualifier);
        if (!own)
          cur.FailAt(ora::kInvalidIdentifier, path.front().span.begin,
                     "\"" + qualifier + "\".\"" + path.back().name + "\"");
      }
      // Only the column's own name is kept, as the qualifier has been checked and adds nothing
      // more.
      stmt.insertColumns.push_back(std::move(path.back()));
    } while (cur.AcceptOp(Op::Comma));
    cur.ExpectOp(Op::RParen, ora::kMissingRightParen);
  }
  cur.ExpectWord("VALUES", ora::kMissingValues);
  stmt.insertValues = ParseValuesList(p);
  if (cur.AcceptWord("WHERE")) stmt.insertWhere = p.ParseExpr();
}

}  // namespace

StatementPtr ParseMerge(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  auto stmt = std::make_unique<MergeStatement>();
  stmt->span.begin = cur.Take().begin;
  stmt->hint = cur.HintAfterPrevious();
  cur.ExpectWord("INTO", ora::kMissingInto);
  stmt->target = p.ParseTablePrimary();
  cur.ExpectWord("USING", ora::kMissingKeyword);
  stmt->source = p.ParseTablePrimary();
  cur.ExpectWord("ON", ora::kMissingOn);
  // The parenthesis is required but not consumed, because ParseExpr reads it as part of the
  // condition.
  if (!cur.IsOp(Op::LParen)) cur.Fail(ora::kMissingLeftParen);
  stmt->on = p.ParseExpr();
  while (cur.AcceptWord("WHEN")) {
    const bool notMatched = cur.AcceptWord("NOT");
    cur.ExpectWord("MATCHED", ora::kMissingKeyword);
    cur.ExpectWord("THEN", ora::kMissingKeyword);
    // The two clauses may come in either order, each at most once. The flags are set by the two
    // helpers, so the test must run before they are called.
    if ((notMatched && stmt->hasInsert) || (!notMatched && stmt->hasUpdate)) cur.Fail(ora::kMissingKeyword);
    if (notMatched) ParseMergeInsert(p, *stmt);
    else ParseMergeUpdate(p, *stmt);
  }
  if (!stmt->hasInsert && !stmt->hasUpdate) cur.Fail(ora::kMissingKeyword);
  stmt->span = cur.SpanFrom(stmt->span.begin);
  return stmt;
}

}  // namespace sqllang::detail
