// CREATE TABLE and ALTER TABLE: columns, constraints and the physical clauses.
#include "sqllang/StatementParsers.h"

#include "sqllang/Keywords.h"

namespace sqllang::detail {
namespace {

// ParseConstraintState asks this after USING INDEX. In "USING INDEX ENABLE" the word ENABLE would
// pass for an identifier and be read as the name of an index, so a state word must be ruled out
// first.
bool AtStateKeyword(const TokenCursor& cur) {
  static constexpr std::string_view kWords[] = {"ENABLE", "DISABLE",   "VALIDATE", "NOVALIDATE", "DEFERRABLE",
                                                "NOT",    "INITIALLY", "RELY",     "NORELY",     "EXCEPTIONS"};
  for (std::string_view word : kWords) {
    if (cur.IsWord(word)) return true;
  }
  return false;
}

// Looks at one word only, before anything is taken. NOT NULL and REFERENCES are absent because
// they qualify the column they follow and cannot stand as a table element of their own; an element
// that starts with any other word is parsed as a column.
bool AtOutOfLineConstraint(const TokenCursor& cur) {
  return cur.IsWord("CONSTRAINT") || cur.IsWord("PRIMARY") || cur.IsWord("UNIQUE") || cur.IsWord("CHECK") ||
         cur.IsWord("FOREIGN");
}

// NOT counts only with NULL behind it, so that "NOT DEFERRABLE" is not mistaken for a new
// constraint. This list has to match the branches of ParseInlineConstraint: ParseColumnDef calls
// that function on the strength of this answer, and a word it does not handle makes it fail.
bool AtInlineConstraint(const TokenCursor& cur) {
  return cur.IsWord("CONSTRAINT") || (cur.IsWord("NOT") && cur.IsWord("NULL", 1)) || cur.IsWord("NULL") ||
         cur.IsWord("PRIMARY") || cur.IsWord("UNIQUE") || cur.IsWord("CHECK") || cur.IsWord("REFERENCES");
}

// Serves both constraint forms. The type is set here, while the referencing columns are left
// alone: ParseOutOfLineConstraint has already read them, and an inline constraint has none to list
// because it belongs to its column. Without a parenthesised list refColumns stays empty.
void ParseReferences(ExprParser& p, Constraint& c) {
  TokenCursor& cur = p.cursor();
  cur.ExpectWord("REFERENCES", ora::kMissingKeyword);
  c.type = ConstraintType::ForeignKey;
  c.refTable = cur.ExpectObjectName(ora::kInvalidTableName);
  if (cur.IsOp(Op::LParen)) c.refColumns = p.ParseIdentifierList(ora::kInvalidIdentifier);
  // Once ON is taken, only DELETE CASCADE or DELETE SET NULL will do. Without the clause
  // c.onDelete keeps its default.
  if (cur.AcceptWord("ON")) {
    cur.ExpectWord("DELETE", ora::kMissingKeyword);
    if (cur.AcceptWord("CASCADE")) {
      c.onDelete = OnDelete::Cascade;
    } else {
      cur.ExpectWord("SET", ora::kMissingKeyword);
      cur.ExpectWord("NULL", ora::kMissingNull);
      c.onDelete = OnDelete::SetNull;
    }
  }
}

// The first Take drops the word CHECK without testing it, so callers must have seen it at the
// cursor.
void ParseCheck(ExprParser& p, Constraint& c) {
  TokenCursor& cur = p.cursor();
  cur.Take();
  c.type = ConstraintType::Check;
  cur.ExpectOp(Op::LParen, ora::kMissingLeftParen);
  c.check = p.ParseExpr();
  cur.ExpectOp(Op::RParen, ora::kMissingRightParen);
}

Constraint ParseInlineConstraint(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  Constraint c;
  // Noted before the optional CONSTRAINT name is taken, so that the finished span covers the name
  // as well as the state words at the end.
  c.span.begin = cur.Peek().begin;
  if (cur.AcceptWord("CONSTRAINT")) c.name = cur.ExpectIdentifier(ora::kInvalidIdentifier);
  // Both words are tested before either is taken. A NOT followed by something else falls through
  // to the failure at the end of the chain with the cursor still on it, which is where the error
  // is then reported.
  if (cur.IsWord("NOT") && cur.IsWord("NULL", 1)) {
    cur.Take();
    cur.Take();
    c.type = ConstraintType::NotNull;
  } else if (cur.AcceptWord("NULL")) {
    c.type = ConstraintType::Null;
  } else if (cur.AcceptWord("PRIMARY")) {
    cur.ExpectWord("KEY", ora::kMissingKeyword);
    c.type = ConstraintType::PrimaryKey;
  } else if (cur.AcceptWord("UNIQUE")) {
    c.type = ConstraintType::Unique;
  } else if (cur.IsWord("CHECK")) {
    ParseCheck(p, c);
  } else if (cur.IsWord("REFERENCES")) {
    ParseReferences(p, c);
  } else {
    cur.Fail(ora::kMissingKeyword);
  }
  // State words belong to the constraint just read, as in "NOT NULL DISABLE", so they must be
  // consumed before ParseColumnDef looks for the next constraint.
  c.state = ParseConstraintState(p);
  c.span = cur.SpanFrom(c.span.begin);
  return c;
}

// Unlike the inline form, the key columns have to be read here, since no column definition
// supplies them. For "FOREIGN KEY (a) REFERENCES t (b)" this function stores a in columns, then
// ParseReferences stores t and b and sets the type.
Constraint ParseOutOfLineConstraint(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  Constraint c;
  c.span.begin = cur.Peek().begin;
  if (cur.AcceptWord("CONSTRAINT")) c.name = cur.ExpectIdentifier(ora::kInvalidIdentifier);
  if (cur.AcceptWord("PRIMARY")) {
    cur.ExpectWord("KEY", ora::kMissingKeyword);
    c.type = ConstraintType::PrimaryKey;
    c.columns = p.ParseIdentifierList(ora::kInvalidIdentifier);
  } else if (cur.AcceptWord("UNIQUE")) {
    c.type = ConstraintType::Unique;
    c.columns = p.ParseIdentifierList(ora::kInvalidIdentifier);
  } else if (cur.IsWord("CHECK")) {
    ParseCheck(p, c);
  } else if (cur.AcceptWord("FOREIGN")) {
    cur.ExpectWord("KEY", ora::kMissingKeyword);
    c.columns = p.ParseIdentifierList(ora::kInvalidIdentifier);
    ParseReferences(p, c);
  } else {
    cur.Fail(ora::kMissingKeyword);
  }
  c.state = ParseConstraintState(p);
  c.span = cur.SpanFrom(c.span.begin);
  return c;
}

// True when the token after a column name cannot start a data type, as in "MODIFY (c NOT NULL)" or
// the bare names of "CREATE TABLE t (a, b) AS SELECT ...". A word left out of this list would be
// handed to ParseDataType. ENABLE and DISABLE are here because, after an unparenthesised column,
// they can begin the next ALTER TABLE action.
bool AtColumnTail(const TokenCursor& cur) {
  return cur.IsOp(Op::Comma) || cur.IsOp(Op::RParen) || cur.AtEnd() || cur.IsWord("DEFAULT") ||
         cur.IsWord("GENERATED") || cur.IsWord("AS") || AtInlineConstraint(cur) || cur.IsWord("ENABLE") ||
         cur.IsWord("DISABLE");
}

// name [type] [DEFAULT expr] [GENERATED ALWAYS AS (expr) [VIRTUAL]] [constraints]
ColumnDef ParseColumnDef(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  ColumnDef column;
  column.span.begin = cur.Peek().begin;
  column.name = cur.ExpectIdentifier(ora::kInvalidIdentifier);
  // A missing type is no error yet: only ParseCreateTable insists on one, and only after reading
  // the whole statement.
  if (!AtColumnTail(cur)) column.type = p.ParseDataType();
  // Accepted and dropped; nothing in the column records it.
  cur.AcceptWord("SORT");
  // The clauses may come in any order, so "NOT NULL DEFAULT 0" and "DEFAULT 0 NOT NULL" give the
  // same column. The first token that starts none of them ends the column and is left for the
  // caller.
  for (;;) {
    if (cur.AcceptWord("DEFAULT")) {
      column.defaultValue = p.ParseExpr();
    } else if (cur.IsWord("GENERATED") || cur.IsWord("AS")) {
      // GENERATED ALWAYS is optional as a pair: "AS (a * 2)" alone starts a virtual column, but
      // GENERATED without ALWAYS fails.
      if (cur.AcceptWord("GENERATED")) cur.ExpectWord("ALWAYS", ora::kMissingKeyword);
      cur.ExpectWord("AS", ora::kMissingKeyword);
      cur.ExpectOp(Op::LParen, ora::kMissingLeftParen);
      column.virtualExpr = p.ParseExpr();
      cur.ExpectOp(Op::RParen, ora::kMissingRightParen);
      cur.AcceptWord("VIRTUAL");
    } else if (AtInlineConstraint(cur)) {
      column.constraints.push_back(ParseInlineConstraint(p));
    } else {
      break;
    }
  }
  column.span = cur.SpanFrom(column.span.begin);
  return column;
}

// The elements of "( col ..., constraint ... )" or one element without parentheses.
void ParseTableElements(ExprParser& p, AddItems& items, bool parenthesised) {
  TokenCursor& cur = p.cursor();
  // The body runs at least once, so an empty "()" fails on the missing column name. Without
  // parentheses exactly one element is read and a comma after it stays unread. Columns and
  // constraints go to separate lists, which keep their own order but not how the two were
  // interleaved.
  do {
    if (AtOutOfLineConstraint(cur)) items.constraints.push_back(ParseOutOfLineConstraint(p));
    else items.columns.push_back(ParseColumnDef(p));
  } while (parenthesised && cur.AcceptOp(Op::Comma));
}

// The first Take drops ON untested; ParseCreateTable has already checked that ON COMMIT is at the
// cursor.
void ParseOnCommit(TokenCursor& cur, CreateTableStatement& stmt) {
  cur.Take();
  cur.ExpectWord("COMMIT", ora::kMissingKeyword);
  if (cur.AcceptWord("DELETE")) stmt.onCommit = CreateTableStatement::OnCommit::DeleteRows;
  else if (cur.AcceptWord("PRESERVE")) stmt.onCommit = CreateTableStatement::OnCommit::PreserveRows;
  else cur.Fail(ora::kMissingKeyword);
  cur.ExpectWord("ROWS", ora::kMissingKeyword);
}

}  // namespace

// Reads state words in any order until one it does not know, which it leaves to the caller without
// failing. When words contradict each other the last one wins: "ENABLE DISABLE" ends up disabled.
// Fields whose words do not appear keep their defaults.
ConstraintState ParseConstraintState(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  ConstraintState state;
  state.span.begin = cur.Peek().begin;
  for (;;) {
    // The second word decides. In "DEFERRABLE NOT NULL" on a column, the NOT starts another inline
    // constraint and must stay unread here.
    if (cur.IsWord("NOT") && cur.IsWord("DEFERRABLE", 1)) {
      cur.Take();
      cur.Take();
      state.deferrable = false;
    } else if (cur.AcceptWord("DEFERRABLE")) {
      state.deferrable = true;
    } else if (cur.AcceptWord("INITIALLY")) {
      if (cur.AcceptWord("DEFERRED")) state.initiallyDeferred = true;
      else if (cur.AcceptWord("IMMEDIATE")) state.initiallyDeferred = false;
      else cur.Fail(ora::kMissingKeyword);
    } else if (cur.AcceptWord("RELY")) {
      state.rely = true;
    } else if (cur.AcceptWord("NORELY")) {
      state.rely = false;
    } else if (cur.AcceptWord("ENABLE")) {
      state.enabled = true;
    } else if (cur.AcceptWord("DISABLE")) {
      state.enabled = false;
    } else if (cur.AcceptWord("VALIDATE")) {
      state.validated = true;
    } else if (cur.AcceptWord("NOVALIDATE")) {
      state.validated = false;
    } else if (cur.IsWord("USING") && cur.IsWord("INDEX", 1)) {
      cur.Take();
      cur.Take();
      if (cur.IsOp(Op::LParen)) {
        // The parenthesised form is not parsed, only kept as source text with its parentheses. If
        // "(abc)" starts at offset 20, the span ends at 25 and the value is those 5 bytes.
        const std::uint32_t begin = cur.Peek().begin;
        cur.SkipParenthesised();
        PhysicalOption option;
        option.name = "INDEX";
        option.span = cur.SpanFrom(begin);
        option.value = std::string(cur.text().substr(begin, option.span.end - begin));
        state.usingIndexOptions.push_back(std::move(option));
      } else {
        state.usingIndexOptions = ParsePhysicalOptions(p);
        // Not an index attribute: the name of an existing index, or nothing ("USING INDEX ENABLE").
        if (state.usingIndexOptions.empty() && cur.AtIdentifier() && !AtStateKeyword(cur)) {
          state.usingIndex = cur.ExpectObjectName(ora::kInvalidIdentifier);
        }
      }
    } else if (cur.AcceptWord("EXCEPTIONS")) {
      cur.ExpectWord("INTO", ora::kMissingInto);
      state.exceptionsInto = cur.ExpectObjectName(ora::kInvalidTableName);
    } else {
      break;
    }
  }
  state.span = cur.SpanFrom(state.span.begin);
  return state;
}

// Starts at the table name and reads the statement in fixed order: element list, options, then AS
// and its query. The type check comes last because it depends on whether there was a query.
StatementPtr ParseCreateTable(ExprParser& p, bool globalTemporary) {
  TokenCursor& cur = p.cursor();
  auto stmt = std::make_unique<CreateTableStatement>();
  stmt->globalTemporary = globalTemporary;
  stmt->name = cur.ExpectObjectName(ora::kInvalidTableName);
  if (cur.AcceptOp(Op::LParen)) {
    AddItems items;
    ParseTableElements(p, items, true);
    cur.ExpectOp(Op::RParen, ora::kMissingRightParen);
    stmt->columns = std::move(items.columns);
    stmt->constraints = std::move(items.constraints);
  } else if (!cur.IsWord("AS")) {
    cur.Fail(ora::kMissingLeftParen);
  }
  // ON COMMIT and the physical options may be mixed, so the loop goes on until a round finds
  // neither. ParsePhysicalOptions reports that with an empty list, which is the only way out short
  // of an error.
  for (;;) {
    if (cur.IsWord("ON") && cur.IsWord("COMMIT", 1)) {
      ParseOnCommit(cur, *stmt);
      continue;
    }
    auto options = ParsePhysicalOptions(p);
    if (options.empty()) break;
    for (auto& option : options) stmt->options.push_back(std::move(option));
  }
  if (cur.AcceptWord("AS")) stmt->asQuery = p.ParseQuery();
  // Leftover text is reported by what came before it: after a query the statement should have
  // ended, otherwise the text is taken for an option that is not known.
  if (!cur.AtEnd()) cur.Fail(stmt->asQuery ? ora::kNotProperlyEnded : ora::kMissingOrInvalidOption);
  // Only now is it known whether a query supplies the types. "CREATE TABLE t (a) AS SELECT ..."
  // passes, while "CREATE TABLE t (a)" fails. A virtual column may omit its type because it has an
  // expression. The error points at the column, since the cursor is already at the end.
  for (const ColumnDef& column : stmt->columns) {
    if (!stmt->asQuery && !column.type && !column.virtualExpr) cur.FailAt(ora::kNeedDatatype, column.span.begin);
  }
  return stmt;
}

namespace {

// "ADD a NUMBER" gives one element; a list needs parentheses. A further ADD after it is read by
// ParseAlterTable as an action of its own.
AlterTableAction ParseAdd(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  AddItems items;
  if (cur.AcceptOp(Op::LParen)) {
    ParseTableElements(p, items, true);
    cur.ExpectOp(Op::RParen, ora::kMissingRightParen);
  } else {
    ParseTableElements(p, items, false);
  }
  return items;
}

// CONSTRAINT selects a different action, one that changes only the state of a named constraint.
// Otherwise the columns are read as in CREATE TABLE, except that a missing type is accepted:
// "MODIFY (c NULL)" leaves column.type empty.
AlterTableAction ParseModify(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  if (cur.AcceptWord("CONSTRAINT")) {
    ModifyConstraint modify;
    modify.name = cur.ExpectIdentifier(ora::kInvalidIdentifier);
    modify.state = ParseConstraintState(p);
    return modify;
  }
  ModifyColumns modify;
  const bool parenthesised = cur.AcceptOp(Op::LParen);
  do {
    modify.columns.push_back(ParseColumnDef(p));
  } while (parenthesised && cur.AcceptOp(Op::Comma));
  if (parenthesised) cur.ExpectOp(Op::RParen, ora::kMissingRightParen);
  return modify;
}

AlterTableAction ParseDropAction(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  // The parenthesis is only tested, not taken, because ParseIdentifierList reads it itself. "DROP
  // COLUMN a", "DROP (a, b)" and "DROP COLUMN (a, b)" all arrive here.
  if (cur.AcceptWord("COLUMN") || cur.IsOp(Op::LParen)) {
    DropColumns drop;
    if (cur.IsOp(Op::LParen)) drop.columns = p.ParseIdentifierList(ora::kInvalidIdentifier);
    else drop.columns.push_back(cur.ExpectIdentifier(ora::kInvalidIdentifier));
    if (cur.IsWord("CASCADE") && cur.IsWord("CONSTRAINTS", 1)) {
      cur.Take();
      cur.Take();
      drop.cascadeConstraints = true;
    }
    return drop;
  }
  DropConstraint drop;
  if (cur.AcceptWord("CONSTRAINT")) {
    drop.name = cur.ExpectIdentifier(ora::kInvalidIdentifier);
  } else if (cur.AcceptWord("PRIMARY")) {
    cur.ExpectWord("KEY", ora::kMissingKeyword);
    drop.primaryKey = true;
  } else if (cur.AcceptWord("UNIQUE")) {
    drop.uniqueColumns = p.ParseIdentifierList(ora::kInvalidIdentifier);
  } else {
    cur.Fail(ora::kInvalidAlterTableOption);
  }
  drop.cascade = cur.AcceptWord("CASCADE");
  // Read but not stored. If "DROP INDEX" stayed unread, ParseAlterTable would take its DROP for
  // the next action and fail on INDEX.
  if ((cur.IsWord("KEEP") || cur.IsWord("DROP")) && cur.IsWord("INDEX", 1)) {
    cur.Take();
    cur.Take();
  }
  return drop;
}

// TO directly after RENAME renames the table itself. The column and constraint forms share one
// "old TO new" parse and differ only in the action built at the end.
AlterTableAction ParseRenameAction(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  if (cur.AcceptWord("TO")) {
    RenameTable rename;
    rename.to = cur.ExpectObjectName(ora::kInvalidTableName);
    return rename;
  }
  const bool constraint = cur.AcceptWord("CONSTRAINT");
  if (!constraint) cur.ExpectWord("COLUMN", ora::kInvalidAlterTableOption);
  Identifier from = cur.ExpectIdentifier(ora::kInvalidIdentifier);
  cur.ExpectWord("TO", ora::kMissingTo);
  Identifier to = cur.ExpectIdentifier(ora::kInvalidIdentifier);
  if (constraint) return RenameConstraint{std::move(from), std::move(to)};
  return RenameColumn{std::move(from), std::move(to)};
}

// Called with ENABLE or DISABLE already taken; enable says which. The constraint must be
// identified by name, as the primary key or by its unique columns, and anything else fails.
AlterTableAction ParseEnableAction(ExprParser& p, bool enable) {
  TokenCursor& cur = p.cursor();
  EnableConstraint action;
  action.enable = enable;
  if (cur.AcceptWord("VALIDATE")) action.validate = true;
  else if (cur.AcceptWord("NOVALIDATE")) action.validate = false;
  if (cur.AcceptWord("CONSTRAINT")) {
    action.name = cur.ExpectIdentifier(ora::kInvalidIdentifier);
  } else if (cur.AcceptWord("PRIMARY")) {
    cur.ExpectWord("KEY", ora::kMissingKeyword);
    action.primaryKey = true;
  } else if (cur.AcceptWord("UNIQUE")) {
    action.uniqueColumns = p.ParseIdentifierList(ora::kInvalidIdentifier);
  } else {
    cur.Fail(ora::kInvalidAlterTableOption);
  }
  action.cascade = cur.AcceptWord("CASCADE");
  return action;
}

std::optional<AlterTableAction> ParseAlterAction(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  // Worked out while the cursor is still on the verb, so that offset 1 is the word after it.
  // "ENABLE ROW MOVEMENT" or "DISABLE ALL TRIGGERS" names no constraint and would fail in
  // ParseEnableAction, so such forms go on to ParsePhysicalOptions.
  const bool rowMovement = cur.IsWord("ROW", 1) || cur.IsWord("ALL", 1) || cur.IsWord("TABLE", 1);
  if (cur.AcceptWord("ADD")) return ParseAdd(p);
  if (cur.AcceptWord("MODIFY")) return ParseModify(p);
  if (cur.AcceptWord("DROP")) return ParseDropAction(p);
  if (cur.AcceptWord("RENAME")) return ParseRenameAction(p);
  if (!rowMovement && cur.AcceptWord("ENABLE")) return ParseEnableAction(p, true);
  if (!rowMovement && cur.AcceptWord("DISABLE")) return ParseEnableAction(p, false);
  if (cur.IsWord("EXCEPTIONS") && cur.IsWord("INTO", 1)) {  // after ADD ( ... )
    AlterPhysical physical;
    physical.option.span.begin = cur.Take().begin;
    cur.Take();
    physical.option.name = "EXCEPTIONS INTO";
    const std::uint32_t begin = cur.Peek().begin;
    // Called for its check and to move the cursor; the parsed name is dropped. The value is cut
    // from the source instead and so keeps its spelling: a name from offset 50 to 58 gives 8
    // bytes.
    cur.ExpectObjectName(ora::kInvalidTableName);
    physical.option.value = std::string(cur.text().substr(begin, cur.PreviousEnd() - begin));
    physical.option.span = cur.SpanFrom(physical.option.span.begin);
    return physical;
  }
  auto options = ParsePhysicalOptions(p);
  // Empty means that no action starts here. The choice of error is left to ParseAlterTable, which
  // knows whether an action came before.
  if (options.empty()) return std::nullopt;
  AlterPhysical physical{std::move(options.front())};
  return physical;
}

}  // namespace

// Actions follow one another without separators, so each must stop exactly where the next begins.
StatementPtr ParseAlterTable(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  auto stmt = std::make_unique<AlterTableStatement>();
  stmt->table = cur.ExpectObjectName(ora::kInvalidTableName);
  while (!cur.AtEnd()) {
    auto action = ParseAlterAction(p);
    // Before the first action the text is an unknown option; after one it is trailing text. Fail
    // throws, which is why action can be dereferenced on the next line.
    if (!action) cur.Fail(stmt->actions.empty() ? ora::kInvalidAlterTableOption : ora::kNotProperlyEnded);
    stmt->actions.push_back(std::move(*action));
  }
  // Reached with no actions when the text ends right after the table name.
  if (stmt->actions.empty()) cur.Fail(ora::kInvalidAlterTableOption);
  return stmt;
}

}  // namespace sqllang::detail
