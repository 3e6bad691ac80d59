#pragma once
// Statement parsers, one family per file; each starts at the statement's first keyword.
#include <memory>

#include "sqllang/AstAdmin.h"
#include "sqllang/AstDml.h"
#include "sqllang/AstPlsql.h"
#include "sqllang/ExprParser.h"

namespace sqllang::detail {

using StatementPtr = std::unique_ptr<Statement>;

// DmlParser.cpp
StatementPtr ParseInsert(ExprParser& p);
StatementPtr ParseUpdate(ExprParser& p);
StatementPtr ParseDelete(ExprParser& p);
StatementPtr ParseMerge(ExprParser& p);

// TableParser.cpp (the cursor is after CREATE [GLOBAL TEMPORARY] TABLE / ALTER TABLE)
StatementPtr ParseCreateTable(ExprParser& p, bool globalTemporary);
StatementPtr ParseAlterTable(ExprParser& p);
// Also used by TableParser for inline/out-of-line constraints.
ConstraintState ParseConstraintState(ExprParser& p);
std::vector<PhysicalOption> ParsePhysicalOptions(ExprParser& p);

// SchemaParser.cpp
StatementPtr ParseCreate(ExprParser& p);  // at CREATE
StatementPtr ParseDrop(ExprParser& p);
StatementPtr ParseTruncate(ExprParser& p);
StatementPtr ParseRename(ExprParser& p);
StatementPtr ParseComment(ExprParser& p);
StatementPtr ParseAlterSequence(ExprParser& p);  // after ALTER SEQUENCE
// At the object word after ALTER (TRIGGER, PROCEDURE, ...); null when it is none of those.
StatementPtr ParseAlterObject(ExprParser& p);

// AdminParser.cpp
StatementPtr ParseUser(ExprParser& p, bool alter);  // after CREATE USER / ALTER USER
StatementPtr ParseCreateRole(ExprParser& p);        // after CREATE ROLE
StatementPtr ParseGrant(ExprParser& p, bool revoke);
StatementPtr ParseAlterSession(ExprParser& p);  // after ALTER SESSION
StatementPtr ParseCommit(ExprParser& p);
StatementPtr ParseRollback(ExprParser& p);
StatementPtr ParseSavepoint(ExprParser& p);
StatementPtr ParseSet(ExprParser& p);
StatementPtr ParseLockTable(ExprParser& p);
// A profile's name: an identifier, or DEFAULT (a reserved word) for the built-in profile.
Identifier ExpectProfileName(TokenCursor& cur);

// ProfileParser.cpp
StatementPtr ParseProfile(ExprParser& p, bool alter);  // after CREATE PROFILE / ALTER PROFILE
StatementPtr ParseDropProfile(ExprParser& p);          // after DROP PROFILE

// Parser.cpp
StatementPtr ParseStatement(ExprParser& p);
// The cursor is at the unit keyword (PROCEDURE, ...), BEGIN, DECLARE, "<<" or CALL.
StatementPtr ParsePlsqlUnit(ExprParser& p, std::uint32_t begin, bool orReplace);

}  // namespace sqllang::detail
