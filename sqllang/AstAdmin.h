#pragma once
// Accounts, privileges, session and transaction control, EXPLAIN PLAN, LOCK TABLE.
#include "sqllang/AstDdl.h"

namespace sqllang {

struct Quota : Node {
  std::string size;  // "10M", "1000"; empty for UNLIMITED
  bool unlimited = false;
  Identifier tablespace;
};

// CREATE USER and ALTER USER.
struct UserStatement : Statement {
  explicit UserStatement(StatementType t) : Statement(t) {}
  Identifier name;
  std::optional<std::string> password;         // IDENTIFIED BY: case kept, quotes removed
  std::optional<std::string> replacePassword;  // ALTER USER .. IDENTIFIED BY x REPLACE y
  bool externally = false;
  std::optional<Identifier> defaultTablespace, temporaryTablespace, profile;
  std::vector<Quota> quotas;
  std::optional<bool> passwordExpire;
  std::optional<bool> accountLocked;  // ACCOUNT LOCK / UNLOCK
  // DEFAULT ROLE ALL | NONE | r, ...
  std::optional<std::string> defaultRoleKeyword;  // "ALL" or "NONE"
  std::vector<Identifier> defaultRoles;
  SourceSpan defaultRoleSpan;  // from ROLE to the clause's end, when DEFAULT ROLE is given
};
using CreateUserStatement = StatementOf<UserStatement, StatementType::CreateUser>;
using AlterUserStatement = StatementOf<UserStatement, StatementType::AlterUser>;

struct CreateRoleStatement : Statement {
  static constexpr StatementType kType = StatementType::CreateRole;
  CreateRoleStatement() : Statement(kType) {}
  Identifier name;
  std::optional<std::string> password;
};

// One privilege or role: "CREATE SESSION", "SELECT", "ALL PRIVILEGES", "UPDATE" with columns, "DBA".
struct Privilege : Node {
  std::string name;  // words upper case, joined by one blank; a quoted role name as written
  std::vector<Identifier> columns;
};

// GRANT and REVOKE.
struct PrivilegeStatement : Statement {
  explicit PrivilegeStatement(StatementType t) : Statement(t) {}
  std::vector<Privilege> privileges;
  std::optional<ObjectName> on;      // object privileges
  std::vector<Identifier> grantees;  // PUBLIC appears as the name "PUBLIC"
  bool withGrantOption = false;
  bool withAdminOption = false;
  bool cascadeConstraints = false;  // REVOKE .. CASCADE CONSTRAINTS
  SourceSpan optionSpan;            // WITH .. OPTION or CASCADE CONSTRAINTS, when there is one
};
using GrantStatement = StatementOf<PrivilegeStatement, StatementType::Grant>;
using RevokeStatement = StatementOf<PrivilegeStatement, StatementType::Revoke>;

// One LIMIT of CREATE/ALTER PROFILE: "PASSWORD_LIFE_TIME 180", "PASSWORD_LOCK_TIME 1/24",
// "PRIVATE_SGA 10K", "IDLE_TIME UNLIMITED", "PASSWORD_VERIFY_FUNCTION my_rules".
struct ResourceLimit : Node {
  enum class ValueKind : std::uint8_t { Unlimited, Default, Number, Null, Function };
  Identifier resource;  // any name: which resources exist is the server's business
  ValueKind valueKind = ValueKind::Number;
  std::string number;  // Number: as written, with its K/M/G/T/P/E unit
  SourceSpan numberSpan;
  std::optional<std::string> divisor;  // Number: "number / divisor"
  SourceSpan divisorSpan;
  Identifier function;  // Function: PASSWORD_VERIFY_FUNCTION's name
};

// CREATE, ALTER and DROP PROFILE.
struct ProfileStatement : Statement {
  explicit ProfileStatement(StatementType t) : Statement(t) {}
  Identifier name;                    // DEFAULT names the built-in profile
  std::vector<ResourceLimit> limits;  // CREATE and ALTER
  bool cascade = false;               // DROP .. CASCADE
};
using CreateProfileStatement = StatementOf<ProfileStatement, StatementType::CreateProfile>;
using AlterProfileStatement = StatementOf<ProfileStatement, StatementType::AlterProfile>;
using DropProfileStatement = StatementOf<ProfileStatement, StatementType::DropProfile>;

struct SessionParameter : Node {
  enum class ValueKind : std::uint8_t { Word, String, Number };
  Identifier name;
  ValueKind valueKind = ValueKind::Word;
  std::string value;  // Word: folded unless quoted; String: unescaped; Number: as written
  bool valueQuoted = false;
  std::uint32_t valueBegin = 0;  // offset of the value in the text
};

struct AlterSessionStatement : Statement {
  static constexpr StatementType kType = StatementType::AlterSession;
  AlterSessionStatement() : Statement(kType) {}
  std::vector<SessionParameter> parameters;
};

struct CommitStatement : Statement {
  static constexpr StatementType kType = StatementType::Commit;
  CommitStatement() : Statement(kType) {}
  std::optional<std::string> comment;
};

struct RollbackStatement : Statement {
  static constexpr StatementType kType = StatementType::Rollback;
  RollbackStatement() : Statement(kType) {}
  std::optional<Identifier> savepoint;  // ROLLBACK TO [SAVEPOINT] n
};

struct SavepointStatement : Statement {
  static constexpr StatementType kType = StatementType::Savepoint;
  SavepointStatement() : Statement(kType) {}
  Identifier name;
};

struct SetTransactionStatement : Statement {
  static constexpr StatementType kType = StatementType::SetTransaction;
  SetTransactionStatement() : Statement(kType) {}
  enum class Mode : std::uint8_t { ReadOnly, ReadWrite, Serializable, ReadCommitted, RollbackSegment };
  Mode mode = Mode::ReadWrite;
  std::optional<Identifier> rollbackSegment;
  std::optional<std::string> name;
};

// SET CONSTRAINT[S] {ALL | name, ...} {IMMEDIATE | DEFERRED}.
struct SetConstraintsStatement : Statement {
  static constexpr StatementType kType = StatementType::SetConstraints;
  SetConstraintsStatement() : Statement(kType) {}
  std::vector<ObjectName> names;  // empty: ALL
  bool deferred = false;
};

struct ExplainPlanStatement : Statement {
  static constexpr StatementType kType = StatementType::ExplainPlan;
  ExplainPlanStatement() : Statement(kType) {}
  std::optional<std::string> statementId;
  std::optional<ObjectName> into;
  std::unique_ptr<Statement> statement;
  SourceSpan statementSpan;  // where the explained statement's text is
};

struct LockTableStatement : Statement {
  static constexpr StatementType kType = StatementType::LockTable;
  LockTableStatement() : Statement(kType) {}
  std::vector<ObjectName> tables;
  std::string mode;  // "ROW SHARE", "EXCLUSIVE", ...
  bool noWait = false;
  std::optional<std::string> waitSeconds;
};

}  // namespace sqllang
