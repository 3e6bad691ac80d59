// Accounts, privileges, ALTER SESSION, transaction control and LOCK TABLE.
#include "sqllang/StatementParsers.h"

#include "sqllang/Keywords.h"

namespace sqllang::detail {
namespace {

// IDENTIFIED BY password: the case is kept (passwords are case-sensitive); quotes are removed. A
// password is an identifier: ORA-00972 beyond 30 bytes.
std::string ParsePassword(TokenCursor& cur) {
  const Token& token = cur.Peek();
  std::string_view password = token.text;
  if (token.kind == TokenKind::QuotedIdentifier) password = password.substr(1, password.size() - 2);
  else if (token.kind != TokenKind::Word || token.reserved) cur.Fail(ora::kInvalidPassword);
  if (password.size() > kMaxIdentifierBytes) cur.FailAt(ora::kIdentifierTooLong, token.begin);
  cur.Take();
  return std::string(password);
}

bool IsStringToken(const Token& token) {
  return token.kind == TokenKind::String || token.kind == TokenKind::QString || token.kind == TokenKind::NationalString;
}

std::string ParseStringLiteral(TokenCursor& cur) {
  if (!IsStringToken(cur.Peek())) cur.Fail(ora::kStringLiteralRequired);
  return StringValue(cur.Take());
}

void ParseIdentified(TokenCursor& cur, UserStatement& stmt, bool alter) {
  if (cur.AcceptWord("EXTERNALLY")) {
    stmt.externally = true;
    return;
  }
  if (cur.AcceptWord("GLOBALLY")) {
    stmt.externally = true;
    if (cur.AcceptWord("AS")) ParseStringLiteral(cur);
    return;
  }
  cur.ExpectWord("BY", ora::kMissingBy);
  stmt.password = ParsePassword(cur);
  if (alter && cur.AcceptWord("REPLACE")) stmt.replacePassword = ParsePassword(cur);
}

void ParseDefaultRole(TokenCursor& cur, UserStatement& stmt) {
  const std::uint32_t begin = cur.Previous().begin;
  if (cur.AcceptWord("ALL") || cur.AcceptWord("NONE")) {
    stmt.defaultRoleKeyword = ToUpperAscii(cur.Previous().text);
  } else {
    do {
      stmt.defaultRoles.push_back(cur.ExpectIdentifier(ora::kMissingUserOrRole));
    } while (cur.AcceptOp(Op::Comma));
  }
  stmt.defaultRoleSpan = cur.SpanFrom(begin);
}

Quota ParseQuota(TokenCursor& cur) {
  Quota quota;
  quota.span.begin = cur.Peek().begin;
  if (cur.AcceptWord("UNLIMITED")) {
    quota.unlimited = true;
  } else {
    if (cur.Peek().kind != TokenKind::Number) cur.Fail(ora::kMissingOrInvalidOption);
    quota.size = std::string(cur.Take().text);
    for (std::string_view unit : {"K", "M", "G", "T"}) {
      if (cur.AcceptWord(unit)) quota.size += unit;
    }
  }
  cur.ExpectWord("ON", ora::kMissingOn);
  quota.tablespace = cur.ExpectIdentifier(ora::kMissingOrInvalidOption);
  quota.span = cur.SpanFrom(quota.span.begin);
  return quota;
}

// One clause of CREATE/ALTER USER; false when the cursor is at none.
bool ParseUserClause(TokenCursor& cur, UserStatement& stmt, bool alter) {
  if (cur.AcceptWord("IDENTIFIED")) {
    ParseIdentified(cur, stmt, alter);
  } else if (cur.AcceptWord("DEFAULT")) {
    if (cur.AcceptWord("ROLE")) {
      ParseDefaultRole(cur, stmt);
    } else {
      cur.ExpectWord("TABLESPACE", ora::kMissingOrInvalidOption);
      stmt.defaultTablespace = cur.ExpectIdentifier(ora::kMissingOrInvalidOption);
    }
  } else if (cur.AcceptWord("TEMPORARY")) {
    cur.ExpectWord("TABLESPACE", ora::kMissingOrInvalidOption);
    stmt.temporaryTablespace = cur.ExpectIdentifier(ora::kMissingOrInvalidOption);
  } else if (cur.AcceptWord("QUOTA")) {
    stmt.quotas.push_back(ParseQuota(cur));
  } else if (cur.AcceptWord("PROFILE")) {
    stmt.profile = ExpectProfileName(cur);
  } else if (cur.AcceptWord("PASSWORD")) {
    cur.ExpectWord("EXPIRE", ora::kMissingOrInvalidOption);
    stmt.passwordExpire = true;
  } else if (cur.AcceptWord("ACCOUNT")) {
    if (cur.AcceptWord("LOCK")) stmt.accountLocked = true;
    else if (cur.AcceptWord("UNLOCK")) stmt.accountLocked = false;
    else cur.Fail(ora::kMissingOrInvalidOption);
  } else {
    return false;
  }
  return true;
}

Privilege ParsePrivilege(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  Privilege privilege;
  privilege.span.begin = cur.Peek().begin;
  while ((cur.Peek().kind == TokenKind::Word || cur.Peek().kind == TokenKind::QuotedIdentifier) && !cur.IsWord("ON") &&
         !cur.IsWord("TO") && !cur.IsWord("FROM")) {
    const Token& token = cur.Take();
    if (!privilege.name.empty()) privilege.name += ' ';
    privilege.name += token.kind == TokenKind::Word ? ToUpperAscii(token.text) : cur.MakeIdentifier(token).name;
  }
  if (privilege.name.empty()) cur.Fail(ora::kInvalidPrivilege);
  if (cur.IsOp(Op::LParen)) privilege.columns = p.ParseIdentifierList(ora::kInvalidIdentifier);
  privilege.span = cur.SpanFrom(privilege.span.begin);
  return privilege;
}

Identifier ParseGrantee(TokenCursor& cur) {
  if (cur.IsWord("PUBLIC")) {
    Identifier id;
    const Token& token = cur.Take();
    id.name = "PUBLIC";
    id.span = {token.begin, token.End()};
    return id;
  }
  return cur.ExpectIdentifier(ora::kInvalidUsername);
}

SessionParameter ParseSessionParameter(TokenCursor& cur) {
  SessionParameter param;
  param.span.begin = cur.Peek().begin;
  if (!cur.AtIdentifier()) cur.Fail(ora::kMissingOrInvalidOption);
  if (cur.Peek().kind == TokenKind::Word) {
    // A parameter name is no object name: the server has parameters longer than 30 bytes
    // (optimizer_use_invisible_indexes).
    const Token& name = cur.Take();
    param.name.span = {name.begin, name.End()};
    param.name.name = ToUpperAscii(name.text);
  } else {
    param.name = cur.ExpectIdentifier(ora::kMissingOrInvalidOption);
  }
  cur.ExpectOp(Op::Eq, ora::kMissingEqualSign);
  param.valueBegin = cur.Peek().begin;
  const bool negative = cur.AcceptOp(Op::Minus);
  const Token& token = cur.Peek();
  if (token.kind == TokenKind::Number) {
    param.valueKind = SessionParameter::ValueKind::Number;
    param.value = (negative ? "-" : "") + std::string(cur.Take().text);
  } else if (negative) {
    cur.Fail(ora::kInvalidNumber);
  } else if (IsStringToken(token)) {
    param.valueKind = SessionParameter::ValueKind::String;
    param.value = StringValue(cur.Take());
  } else if (token.kind == TokenKind::Word || token.kind == TokenKind::QuotedIdentifier) {
    param.valueQuoted = token.kind == TokenKind::QuotedIdentifier;
    param.value = param.valueQuoted ? cur.MakeIdentifier(token).name : ToUpperAscii(token.text);
    cur.Take();
  } else {
    cur.Fail(ora::kMissingOrInvalidOption);
  }
  param.span = cur.SpanFrom(param.span.begin);
  return param;
}

}  // namespace

Identifier ExpectProfileName(TokenCursor& cur) {
  if (!cur.IsWord("DEFAULT")) return cur.ExpectIdentifier(ora::kMissingOrInvalidOption);
  Identifier profile;
  const Token& token = cur.Take();
  profile.name = "DEFAULT";
  profile.span = {token.begin, token.End()};
  return profile;
}

StatementPtr ParseUser(ExprParser& p, bool alter) {
  TokenCursor& cur = p.cursor();
  std::unique_ptr<UserStatement> stmt;
  if (alter) stmt = std::make_unique<AlterUserStatement>();
  else stmt = std::make_unique<CreateUserStatement>();
  stmt->name = cur.ExpectIdentifier(ora::kMissingUserOrRole);
  while (ParseUserClause(cur, *stmt, alter)) {
  }
  if (!cur.AtEnd()) cur.Fail(ora::kMissingOrInvalidOption);
  if (!alter && !stmt->password && !stmt->externally) cur.Fail(ora::kIdentifiedByRequired);
  if (alter && cur.PreviousEnd() == stmt->name.span.end) cur.Fail(ora::kMissingOrInvalidOption);
  return stmt;
}

StatementPtr ParseCreateRole(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  auto stmt = std::make_unique<CreateRoleStatement>();
  stmt->name = cur.ExpectIdentifier(ora::kMissingUserOrRole);
  if (cur.AcceptWord("NOT")) {
    cur.ExpectWord("IDENTIFIED", ora::kMissingKeyword);
  } else if (cur.AcceptWord("IDENTIFIED")) {
    cur.ExpectWord("BY", ora::kMissingBy);
    stmt->password = ParsePassword(cur);
  }
  return stmt;
}

StatementPtr ParseGrant(ExprParser& p, bool revoke) {
  TokenCursor& cur = p.cursor();
  cur.Take();
  std::unique_ptr<PrivilegeStatement> stmt;
  if (revoke) stmt = std::make_unique<RevokeStatement>();
  else stmt = std::make_unique<GrantStatement>();
  do {
    stmt->privileges.push_back(ParsePrivilege(p));
  } while (cur.AcceptOp(Op::Comma));
  if (cur.AcceptWord("ON")) stmt->on = cur.ExpectObjectName(ora::kInvalidTableName);
  cur.ExpectWord(revoke ? "FROM" : "TO", ora::kMissingKeyword);
  do {
    stmt->grantees.push_back(ParseGrantee(cur));
  } while (cur.AcceptOp(Op::Comma));
  const std::uint32_t optionBegin = cur.Peek().begin;
  if (!revoke && cur.AcceptWord("WITH")) {
    if (cur.AcceptWord("GRANT")) stmt->withGrantOption = true;
    else if (cur.AcceptWord("ADMIN")) stmt->withAdminOption = true;
    else cur.Fail(ora::kMissingKeyword);
    cur.ExpectWord("OPTION", ora::kMissingKeyword);
    stmt->optionSpan = cur.SpanFrom(optionBegin);
  }
  if (revoke && cur.IsWord("CASCADE") && cur.IsWord("CONSTRAINTS", 1)) {
    cur.Take();
    cur.Take();
    stmt->cascadeConstraints = true;
    stmt->optionSpan = cur.SpanFrom(optionBegin);
  }
  return stmt;
}

StatementPtr ParseAlterSession(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  cur.ExpectWord("SET", ora::kInvalidAlterSessionOption);
  auto stmt = std::make_unique<AlterSessionStatement>();
  do {
    stmt->parameters.push_back(ParseSessionParameter(cur));
  } while (cur.AtIdentifier());
  return stmt;
}

StatementPtr ParseCommit(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  cur.Take();
  auto stmt = std::make_unique<CommitStatement>();
  cur.AcceptWord("WORK");
  if (cur.AcceptWord("COMMENT")) stmt->comment = ParseStringLiteral(cur);
  if (cur.AcceptWord("WRITE")) {
    if (!cur.AcceptWord("WAIT")) cur.AcceptWord("NOWAIT");
    if (!cur.AcceptWord("IMMEDIATE")) cur.AcceptWord("BATCH");
  }
  return stmt;
}

StatementPtr ParseRollback(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  cur.Take();
  auto stmt = std::make_unique<RollbackStatement>();
  cur.AcceptWord("WORK");
  if (cur.AcceptWord("TO")) {
    cur.AcceptWord("SAVEPOINT");
    stmt->savepoint = cur.ExpectIdentifier(ora::kMissingIdentifier);
  }
  return stmt;
}

StatementPtr ParseSavepoint(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  cur.Take();
  auto stmt = std::make_unique<SavepointStatement>();
  stmt->name = cur.ExpectIdentifier(ora::kMissingIdentifier);
  return stmt;
}

StatementPtr ParseSet(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  cur.Take();
  if (cur.AcceptWord("CONSTRAINT") || cur.AcceptWord("CONSTRAINTS")) {
    auto constraints = std::make_unique<SetConstraintsStatement>();
    if (!cur.AcceptWord("ALL")) {
      do {
        constraints->names.push_back(cur.ExpectObjectName(ora::kMissingIdentifier));
      } while (cur.AcceptOp(Op::Comma));
    }
    if (cur.AcceptWord("DEFERRED")) constraints->deferred = true;
    else if (!cur.AcceptWord("IMMEDIATE")) cur.Fail(ora::kMissingKeyword);
    return constraints;
  }
  cur.ExpectWord("TRANSACTION", ora::kMissingOrInvalidOption);
  auto stmt = std::make_unique<SetTransactionStatement>();
  using Mode = SetTransactionStatement::Mode;
  if (cur.AcceptWord("READ")) {
    if (cur.AcceptWord("ONLY")) stmt->mode = Mode::ReadOnly;
    else if (cur.AcceptWord("WRITE")) stmt->mode = Mode::ReadWrite;
    else cur.Fail(ora::kMissingOrInvalidOption);
  } else if (cur.AcceptWord("ISOLATION")) {
    cur.ExpectWord("LEVEL", ora::kMissingKeyword);
    if (cur.AcceptWord("SERIALIZABLE")) {
      stmt->mode = Mode::Serializable;
    } else {
      cur.ExpectWord("READ", ora::kMissingOrInvalidOption);
      cur.ExpectWord("COMMITTED", ora::kMissingOrInvalidOption);
      stmt->mode = Mode::ReadCommitted;
    }
  } else if (cur.AcceptWord("USE")) {
    cur.ExpectWord("ROLLBACK", ora::kMissingKeyword);
    cur.ExpectWord("SEGMENT", ora::kMissingKeyword);
    stmt->mode = Mode::RollbackSegment;
    stmt->rollbackSegment = cur.ExpectIdentifier(ora::kMissingIdentifier);
  } else if (!cur.IsWord("NAME")) {
    cur.Fail(ora::kMissingOrInvalidOption);
  }
  if (cur.AcceptWord("NAME")) stmt->name = ParseStringLiteral(cur);
  return stmt;
}

StatementPtr ParseLockTable(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  cur.Take();
  cur.ExpectWord("TABLE", ora::kMissingKeyword);
  auto stmt = std::make_unique<LockTableStatement>();
  do {
    stmt->tables.push_back(cur.ExpectObjectName(ora::kInvalidTableName));
  } while (cur.AcceptOp(Op::Comma));
  cur.ExpectWord("IN", ora::kMissingKeyword);
  while (cur.IsWord("ROW") || cur.IsWord("SHARE") || cur.IsWord("EXCLUSIVE") || cur.IsWord("UPDATE")) {
    if (!stmt->mode.empty()) stmt->mode += ' ';
    stmt->mode += ToUpperAscii(cur.Take().text);
  }
  static constexpr std::string_view kModes[] = {"ROW SHARE", "ROW EXCLUSIVE",       "SHARE UPDATE",
                                                "SHARE",     "SHARE ROW EXCLUSIVE", "EXCLUSIVE"};
  if (std::find(std::begin(kModes), std::end(kModes), stmt->mode) == std::end(kModes)) {
    cur.Fail(ora::kMissingKeyword);
  }
  cur.ExpectWord("MODE", ora::kMissingKeyword);
  if (cur.AcceptWord("NOWAIT")) {
    stmt->noWait = true;
  } else if (cur.AcceptWord("WAIT")) {
    if (cur.Peek().kind != TokenKind::Number) cur.Fail(ora::kMissingOrInvalidOption);
    stmt->waitSeconds = std::string(cur.Take().text);
  }
  return stmt;
}

}  // namespace sqllang::detail
