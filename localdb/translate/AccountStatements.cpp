// CREATE USER, ALTER USER and the profile statements.
#include "localdb/translate/AccountStatements.h"

#include <charconv>
#include <optional>
#include <vector>

#include "localdb/engine/ActionStatement.h"
#include "localdb/engine/DbError.h"
#include "localdb/session/ObjectAccess.h"
#include "localdb/session/PasswordRules.h"
#include "localdb/session/Session.h"
#include "localdb/storage/Accounts.h"
#include "localdb/storage/Profiles.h"
#include "sqllang/AstAdmin.h"

namespace localdb::translate {

namespace {

using sqllang::As;

std::unique_ptr<PreparedStatement> Command(StatementKind kind, ActionStatement::Action action) {
  return std::make_unique<ActionStatement>(kind, TransactionRole::Ddl, std::move(action));
}

// What CREATE USER and ALTER USER say about an account that localdb keeps (quotas are not kept).
struct UserClauses {
  std::optional<std::string> password;
  std::optional<std::string> replaced;  // REPLACE old
  bool expire = false;
  std::optional<bool> lock;
  std::vector<std::pair<std::string, std::string>> attributes;  // catalog column, value
};

UserClauses ClausesOf(const sqllang::UserStatement& statement) {
  // Default roles are not kept: every granted role is enabled.
  if (statement.defaultRoleKeyword || !statement.defaultRoles.empty())
    throw DbError(922, static_cast<int>(statement.defaultRoleSpan.begin));
  UserClauses clauses;
  clauses.password = statement.password;
  clauses.replaced = statement.replacePassword;
  clauses.expire = statement.passwordExpire.value_or(false);
  clauses.lock = statement.accountLocked;
  if (statement.defaultTablespace)
    clauses.attributes.emplace_back("default_tablespace", statement.defaultTablespace->name);
  if (statement.temporaryTablespace)
    clauses.attributes.emplace_back("temporary_tablespace", statement.temporaryTablespace->name);
  if (statement.profile) clauses.attributes.emplace_back("profile", statement.profile->name);
  return clauses;
}

// The profile comes first: a new password meets the rules of the profile the statement gives.
void ApplyClauses(Session& session, const std::string& user, const UserClauses& clauses) {
  sqlite3* db = session.Connection();
  for (const auto& [column, value] : clauses.attributes) SetUserAttribute(db, user, column, value);
  if (clauses.password) ChangeAccountPassword(session, user, *clauses.password, clauses.replaced);
  if (clauses.expire) ExpirePassword(db, user, session.Now());
  if (clauses.lock) SetLocked(db, user, *clauses.lock, session.Now());
}

std::unique_ptr<PreparedStatement> CompileCreateUser(const sqllang::UserStatement& statement) {
  const std::string user = statement.name.name;
  UserClauses rest = ClausesOf(statement);
  const std::optional<std::string> password = std::exchange(rest.password, std::nullopt);
  return Command(StatementKind::Create, [user, password, rest](Session& session) {
    RequirePrivilege(session, "CREATE USER");
    CreateUser(session.Connection(), user, password, session.Now());
    ApplyClauses(session, user, rest);
    // Under the profile the account got; a refusal undoes the statement.
    if (password) VerifyNewPassword(session, UserProfile(session.Connection(), user), user, *password, std::nullopt);
  });
}

std::unique_ptr<PreparedStatement> CompileAlterUser(const sqllang::UserStatement& statement) {
  const std::string user = statement.name.name;
  const UserClauses clauses = ClausesOf(statement);
  return Command(StatementKind::Alter, [user, clauses](Session& session) {
    const bool ownPassword = user == session.RightsUser() && clauses.password && clauses.attributes.empty() &&
                             !clauses.expire && !clauses.lock;
    if (!ownPassword) RequirePrivilege(session, "ALTER USER");
    if (!FindUser(session.Connection(), user)) throw DbError(1918, {user});
    if (clauses.replaced && !CheckPassword(session.Connection(), user, *clauses.replaced)) throw DbError(28008);
    ApplyClauses(session, user, clauses);
  });
}

double NumberOf(const std::string& text, const sqllang::SourceSpan& span) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) throw DbError(2377, static_cast<int>(span.begin));
  return value;
}

// The limit as the profile keeps it: UNLIMITED, DEFAULT, NULL, a function's name or a number (a
// quotient worked out).
std::string LimitValue(const sqllang::ResourceLimit& limit) {
  using Kind = sqllang::ResourceLimit::ValueKind;
  switch (limit.valueKind) {
    case Kind::Unlimited: return "UNLIMITED";
    case Kind::Default: return "DEFAULT";
    case Kind::Null: return "NULL";
    case Kind::Function: return limit.function.name;
    case Kind::Number: break;
  }
  if (!limit.divisor) return limit.number;
  const double dividend = NumberOf(limit.number, limit.numberSpan);
  const double divisor = NumberOf(*limit.divisor, limit.divisorSpan);
  if (divisor == 0) throw DbError(2377, static_cast<int>(limit.divisorSpan.begin));
  char text[32] = {};
  std::to_chars(text, text + sizeof text - 1, dividend / divisor);
  return text;
}

std::vector<ProfileLimit> LimitsOf(const sqllang::ProfileStatement& statement) {
  std::vector<ProfileLimit> limits;
  for (const sqllang::ResourceLimit& limit : statement.limits) {
    if (!IsProfileResource(limit.resource.name)) throw DbError(2376, static_cast<int>(limit.resource.span.begin));
    limits.push_back({limit.resource.name, LimitValue(limit)});
  }
  return limits;
}

std::unique_ptr<PreparedStatement> CompileProfile(const sqllang::ProfileStatement& statement) {
  const std::string profile = statement.name.name;
  const std::vector<ProfileLimit> limits = LimitsOf(statement);
  if (statement.type == sqllang::StatementType::CreateProfile) {
    return Command(StatementKind::Create, [profile, limits](Session& session) {
      RequirePrivilege(session, "CREATE PROFILE");
      CreateProfile(session.Connection(), profile, limits);
    });
  }
  return Command(StatementKind::Alter, [profile, limits](Session& session) {
    RequirePrivilege(session, "ALTER PROFILE");
    AlterProfile(session.Connection(), profile, limits);
  });
}

std::unique_ptr<PreparedStatement> CompileDropProfile(const sqllang::DropProfileStatement& statement) {
  return Command(StatementKind::Drop, [profile = statement.name.name, cascade = statement.cascade](Session& session) {
    RequirePrivilege(session, "DROP PROFILE");
    DropProfile(session.Connection(), profile, cascade);
  });
}

}  // namespace

void RequirePrivilege(Session& session, std::string_view privilege) {
  if (!HoldsSystemPrivilege(session, privilege)) throw DbError(1031);
}

std::unique_ptr<PreparedStatement> CompileAccountStatement(const sqllang::Statement& statement) {
  using sqllang::StatementType;
  switch (statement.type) {
    case StatementType::CreateUser: return CompileCreateUser(As<sqllang::CreateUserStatement>(statement));
    case StatementType::AlterUser: return CompileAlterUser(As<sqllang::AlterUserStatement>(statement));
    case StatementType::CreateProfile: return CompileProfile(As<sqllang::CreateProfileStatement>(statement));
    case StatementType::AlterProfile: return CompileProfile(As<sqllang::AlterProfileStatement>(statement));
    case StatementType::DropProfile: return CompileDropProfile(As<sqllang::DropProfileStatement>(statement));
    default: return nullptr;
  }
}

}  // namespace localdb::translate
