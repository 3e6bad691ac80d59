// TEMPORARY BRIDGE (see BridgeCompiler.h): CREATE USER, ALTER USER, GRANT of system privileges
// and roles.
#include <algorithm>
#include <optional>
#include <vector>

#include "localdb/bridge/Commands.h"
#include "localdb/session/PasswordRules.h"
#include "localdb/session/Session.h"
#include "localdb/storage/Accounts.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Profiles.h"

namespace localdb::bridge {

namespace {

// What CREATE USER and ALTER USER may say about an account.
struct UserClauses {
  std::optional<std::string> password;
  std::optional<std::string> replaced;  // REPLACE old
  bool external = false;
  bool expire = false;
  std::optional<bool> lock;
  std::vector<std::pair<std::string, std::string>> attributes;  // catalog column, value
};

// A password as written: quoted text without the quotes, an unquoted word as typed (passwords
// are case-sensitive).
std::string Password(TokenCursor& tokens) {
  const SqlToken& token = tokens.Take(988);
  if (token.kind == SqlToken::Kind::QuotedId || token.kind == SqlToken::Kind::Word) return token.kind ==
      SqlToken::Kind::Word ? token.raw : token.text;
  throw DbError(988, token.offset);
}

void ReadQuota(TokenCursor& tokens) {
  if (!tokens.AcceptWord("UNLIMITED")) {
    const SqlToken& size = tokens.Take();
    if (size.kind != SqlToken::Kind::Number) throw DbError(922, size.offset);
  }
  tokens.ExpectWord("ON");
  tokens.Identifier();
}

UserClauses ReadClauses(TokenCursor& tokens, bool alter) {
  UserClauses clauses;
  while (!tokens.AtEnd()) {
    if (tokens.AcceptWord("IDENTIFIED")) {
      if (tokens.AcceptWord("EXTERNALLY")) {
        clauses.external = true;
      } else {
        tokens.ExpectWord("BY");
        clauses.password = Password(tokens);
        if (alter && tokens.AcceptWord("REPLACE")) clauses.replaced = Password(tokens);
      }
    } else if (tokens.AcceptWord("DEFAULT")) {
      tokens.ExpectWord("TABLESPACE");
      clauses.attributes.emplace_back("default_tablespace", tokens.Identifier());
    } else if (tokens.AcceptWord("TEMPORARY")) {
      tokens.ExpectWord("TABLESPACE");
      clauses.attributes.emplace_back("temporary_tablespace", tokens.Identifier());
    } else if (tokens.AcceptWord("QUOTA")) {
      ReadQuota(tokens);
    } else if (tokens.AcceptWord("PROFILE")) {
      clauses.attributes.emplace_back("profile", tokens.Identifier());
    } else if (tokens.AcceptWord("PASSWORD")) {
      tokens.ExpectWord("EXPIRE");
      clauses.expire = true;
    } else if (tokens.AcceptWord("ACCOUNT")) {
      if (tokens.AcceptWord("LOCK")) clauses.lock = true;
      else if (tokens.AcceptWord("UNLOCK")) clauses.lock = false;
      else throw DbError(922, tokens.Offset());
    } else {
      throw DbError(922, tokens.Offset());
    }
  }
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

}  // namespace

void Require(Session& session, std::string_view privilege) {
  if (!session.HasPrivilege(privilege)) throw DbError(1031);
}

Action ReadCreateUser(TokenCursor& tokens) {
  const std::string user = tokens.Identifier();
  if (!tokens.PeekWord("IDENTIFIED")) throw DbError(922, tokens.Offset());
  const UserClauses clauses = ReadClauses(tokens, false);
  return [user, clauses](Session& session) {
    Require(session, "CREATE USER");
    CreateUser(session.Connection(), user, clauses.password, session.Now());
    UserClauses rest = clauses;
    rest.password.reset();
    ApplyClauses(session, user, rest);
    // Under the profile the account got; a refusal undoes the statement.
    if (clauses.password)
      VerifyNewPassword(session, UserProfile(session.Connection(), user), user, *clauses.password, std::nullopt);
  };
}

Action ReadAlterUser(TokenCursor& tokens) {
  const std::string user = tokens.Identifier();
  const UserClauses clauses = ReadClauses(tokens, true);
  if (!clauses.password && clauses.attributes.empty() && !clauses.expire && !clauses.lock && !clauses.external)
    throw DbError(922, tokens.Offset());
  return [user, clauses](Session& session) {
    const bool ownPassword = user == session.LoginUser() && clauses.password && clauses.attributes.empty() &&
                             !clauses.expire && !clauses.lock;
    if (!ownPassword) Require(session, "ALTER USER");
    if (!FindUser(session.Connection(), user)) throw DbError(1918, "user '" + user + "' does not exist");
    if (clauses.replaced && !CheckPassword(session.Connection(), user, *clauses.replaced)) throw DbError(28008);
    ApplyClauses(session, user, clauses);
  };
}

std::vector<std::string> ReadPrivilegeList(TokenCursor& tokens) {
  std::vector<std::string> privileges;
  do {
    std::string name;
    while (!tokens.AtEnd() && !tokens.PeekSymbol(",") && !tokens.PeekWord("TO") && !tokens.PeekWord("FROM") &&
           !tokens.PeekWord("ON"))
      name += (name.empty() ? "" : " ") + tokens.Identifier();
    if (name.empty()) throw DbError(990, "missing or invalid privilege", tokens.Offset());
    privileges.push_back(name);
  } while (tokens.AcceptSymbol(","));
  return privileges;
}

Action ReadGrant(TokenCursor& tokens) {
  const std::vector<std::string> granted = ReadPrivilegeList(tokens);
  if (tokens.AcceptWord("ON")) return ReadObjectGrant(tokens, granted);
  tokens.ExpectWord("TO", 905);
  std::vector<std::string> grantees;
  do grantees.push_back(tokens.Identifier(987));
  while (tokens.AcceptSymbol(","));
  bool admin = false;
  if (tokens.AcceptWord("WITH")) {
    tokens.ExpectWord("ADMIN");
    tokens.ExpectWord("OPTION");
    admin = true;
  }
  tokens.ExpectEnd();
  return [granted, grantees, admin](Session& session) {
    sqlite3* db = session.Connection();
    for (const std::string& grantee : grantees)
      if (!FindUser(db, grantee) && !RoleExists(db, grantee))
        throw DbError(1917, "user or role '" + grantee + "' does not exist");
    const auto& known = KnownSystemPrivileges();
    for (const std::string& name : granted) {
      const bool isRole = RoleExists(db, name);
      if (!isRole && std::find(known.begin(), known.end(), name) == known.end())
        throw DbError(990, "missing or invalid privilege");
      Require(session, isRole ? "GRANT ANY ROLE" : "GRANT ANY PRIVILEGE");
      for (const std::string& grantee : grantees) {
        if (isRole) GrantRole(db, grantee, name, admin);
        else GrantSystemPrivilege(db, grantee, name, admin);
      }
    }
  };
}

}  // namespace localdb::bridge
