// TEMPORARY BRIDGE (see BridgeCompiler.h): CREATE, ALTER and DROP PROFILE.
#include <charconv>
#include <vector>

#include "localdb/bridge/Commands.h"
#include "localdb/session/Session.h"
#include "localdb/storage/Profiles.h"

namespace localdb::bridge {

namespace {

double NumberOf(const SqlToken& token) {
  double value = 0;
  const auto [end, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), value);
  if (error != std::errc() || end != token.text.data() + token.text.size()) throw DbError(2377, token.offset);
  return value;
}

// UNLIMITED, DEFAULT, a number or a quotient of two ("1/24" of a day).
std::string LimitValue(TokenCursor& tokens) {
  if (tokens.AcceptWord("UNLIMITED")) return "UNLIMITED";
  if (tokens.AcceptWord("DEFAULT")) return "DEFAULT";
  const SqlToken& first = tokens.Take(2377);
  if (first.kind != SqlToken::Kind::Number) throw DbError(2377, first.offset);
  if (!tokens.AcceptSymbol("/")) return first.text;
  const SqlToken& second = tokens.Take(2377);
  if (second.kind != SqlToken::Kind::Number || NumberOf(second) == 0) throw DbError(2377, second.offset);
  char text[32] = {};
  std::to_chars(text, text + sizeof text - 1, NumberOf(first) / NumberOf(second));
  return text;
}

// "LIMIT resource value ..." up to the statement's end.
std::vector<ProfileLimit> ReadLimits(TokenCursor& tokens) {
  tokens.ExpectWord("LIMIT");
  std::vector<ProfileLimit> limits;
  do {
    const int offset = tokens.Offset();
    ProfileLimit limit{tokens.Identifier(), {}};
    if (!IsProfileResource(limit.resource)) throw DbError(2376, "invalid or redundant resource", offset);
    if (limit.resource == "PASSWORD_VERIFY_FUNCTION") {
      // A function of SYS, by its name alone.
      limit.value = tokens.AcceptWord("NULL") ? "NULL" : tokens.AcceptWord("DEFAULT") ? "DEFAULT" : tokens.Identifier();
    } else {
      limit.value = LimitValue(tokens);
    }
    limits.push_back(std::move(limit));
  } while (!tokens.AtEnd());
  return limits;
}

}  // namespace

Action ReadCreateProfile(TokenCursor& tokens) {
  const std::string profile = tokens.Identifier();
  const std::vector<ProfileLimit> limits = ReadLimits(tokens);
  return [profile, limits](Session& session) {
    Require(session, "CREATE PROFILE");
    CreateProfile(session.Connection(), profile, limits);
  };
}

Action ReadAlterProfile(TokenCursor& tokens) {
  const std::string profile = tokens.Identifier();
  const std::vector<ProfileLimit> limits = ReadLimits(tokens);
  return [profile, limits](Session& session) {
    Require(session, "ALTER PROFILE");
    AlterProfile(session.Connection(), profile, limits);
  };
}

Action ReadDropProfile(TokenCursor& tokens) {
  const std::string profile = tokens.Identifier();
  const bool cascade = tokens.AcceptWord("CASCADE");
  tokens.ExpectEnd();
  return [profile, cascade](Session& session) {
    Require(session, "DROP PROFILE");
    DropProfile(session.Connection(), profile, cascade);
  };
}

}  // namespace localdb::bridge
