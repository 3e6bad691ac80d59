// USER, UID, USERENV(parameter), SYS_CONTEXT('USERENV', parameter [, length]).

#include <functional>

#include "localdb/functions/FunctionGroups.h"
#include "localdb/functions/SqlCall.h"
#include "localdb/values/Utf8.h"

namespace localdb {

namespace {

std::string LanguageText(const NlsSettings& nls) { return nls.language + "_" + nls.territory + ".AL32UTF8"; }

// SYS_CONTEXT('USERENV', name) as text; nothing for an unknown name.
std::optional<std::string> UserEnvText(const FunctionHost& host, const std::string& name) {
  const SessionFacts& s = host.Session();
  const NlsSettings& nls = host.Nls();
  using Getter = std::function<std::string()>;
  const std::pair<const char*, Getter> table[] = {
      {"SESSION_USER", [&] { return s.sessionUser; }},
      {"CURRENT_USER", [&] { return s.currentUser.empty() ? s.sessionUser : s.currentUser; }},
      {"SESSION_USERID", [&] { return std::to_string(s.sessionUserId); }},
      {"CURRENT_USERID", [&] { return std::to_string(s.sessionUserId); }},
      {"CURRENT_SCHEMA", [&] { return s.currentSchema; }},
      {"CURRENT_SCHEMAID", [&] { return std::to_string(s.currentSchemaId); }},
      {"SESSIONID", [&] { return std::to_string(s.sessionId); }},
      {"SID", [&] { return std::to_string(s.sid); }},
      {"DB_NAME", [&] { return s.dbName; }},
      {"DB_DOMAIN", [&] { return std::string(); }},
      {"SERVICE_NAME", [&] { return s.serviceName; }},
      {"INSTANCE_NAME", [&] { return s.instanceName; }},
      {"INSTANCE", [&] { return std::string("1"); }},
      {"HOST", [&] { return s.host; }},
      {"SERVER_HOST", [&] { return s.host; }},
      {"OS_USER", [&] { return s.osUser; }},
      {"TERMINAL", [&] { return s.terminal; }},
      {"MODULE", [&] { return s.module; }},
      {"ACTION", [&] { return s.action; }},
      {"CLIENT_INFO", [&] { return s.clientInfo; }},
      {"CLIENT_IDENTIFIER", [&] { return std::string(); }},
      {"IP_ADDRESS", [&] { return std::string(); }},
      {"NETWORK_PROTOCOL", [&] { return std::string(); }},
      {"ISDBA", [&] { return std::string(s.isDba ? "TRUE" : "FALSE"); }},
      {"AUTHENTICATION_TYPE", [&] { return std::string("DATABASE"); }},
      {"ENTRYID", [&] { return std::string("0"); }},
      {"LANGUAGE", [&] { return LanguageText(nls); }},
      {"LANG", [&] { return std::string("US"); }},
      {"NLS_DATE_FORMAT", [&] { return nls.dateFormat; }},
      {"NLS_DATE_LANGUAGE", [&] { return nls.dateLanguage; }},
      {"NLS_TERRITORY", [&] { return nls.territory; }},
      {"NLS_CURRENCY", [&] { return nls.currency; }},
      {"NLS_CALENDAR", [&] { return std::string("GREGORIAN"); }},
      {"NLS_SORT", [&] { return std::string("BINARY"); }},
  };
  for (const auto& [key, get] : table)
    if (name == key) return get();
  return std::nullopt;
}

void User(SqlCall& c) { c.ResultText(c.Host().Session().sessionUser); }
void Uid(SqlCall& c) { c.ResultInteger(c.Host().Session().sessionUserId); }

// USERENV: SESSIONID, ENTRYID, INSTANCE, SCHEMAID and SID are numbers, the rest text.
void UserEnv(SqlCall& c) {
  if (c.IsNull(0)) throw ServerError(2003);
  std::string name = ToUpper(c.Text(0));
  const SessionFacts& s = c.Host().Session();
  if (name == "SESSIONID") return c.ResultInteger(s.sessionId);
  if (name == "SID") return c.ResultInteger(s.sid);
  if (name == "ENTRYID") return c.ResultInteger(0);
  if (name == "INSTANCE") return c.ResultInteger(1);
  if (name == "SCHEMAID") return c.ResultInteger(s.currentSchemaId);
  if (name == "ISDBA" || name == "LANGUAGE" || name == "LANG" || name == "TERMINAL" || name == "CLIENT_INFO" ||
      name == "CURRENT_SCHEMA" || name == "CURRENT_USER" || name == "SESSION_USER") {
    const auto text = UserEnvText(c.Host(), name);
    return c.ResultText(*text);
  }
  throw ServerError(2003);
}

void SysContext(SqlCall& c) {
  if (c.IsNull(0) || c.IsNull(1)) return c.ResultNull();
  if (ToUpper(c.Text(0)) != "USERENV") return c.ResultNull();
  const auto text = UserEnvText(c.Host(), ToUpper(c.Text(1)));
  if (!text) throw ServerError(2003);
  const size_t limit = c.Has(2) && !c.IsNull(2) ? static_cast<size_t>(std::max<int64_t>(1, c.Integer(2))) : 256;
  c.ResultText(text->substr(0, limit));
}

// Character sets by their ids; CHAR_CS and NCHAR_CS stand for the database's two.
struct CharacterSet {
  int64_t id;
  const char* name;
};
constexpr CharacterSet kCharacterSets[] = {
    {1, "US7ASCII"}, {31, "WE8ISO8859P1"}, {178, "WE8MSWIN1252"}, {871, "UTF8"}, {873, "AL32UTF8"}, {2000, "AL16UTF16"},
};

void NlsCharsetId(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  std::string name = ToUpper(c.Text(0));
  if (name == "CHAR_CS") name = "AL32UTF8";
  else if (name == "NCHAR_CS") name = "AL16UTF16";
  for (const CharacterSet& set : kCharacterSets)
    if (name == set.name) return c.ResultInteger(set.id);
  c.ResultNull();
}

void NlsCharsetName(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const int64_t id = c.Integer(0);
  for (const CharacterSet& set : kCharacterSets)
    if (id == set.id) return c.ResultText(set.name);
  c.ResultNull();
}

constexpr ScalarSpec kSessionSpecs[] = {
    {"ora_nls_charset_id", 1, 1, true, ScalarThunk<NlsCharsetId>},
    {"ora_nls_charset_name", 1, 1, true, ScalarThunk<NlsCharsetName>},
    {"ora_user", 0, 0, false, ScalarThunk<User>},
    {"ora_uid", 0, 0, false, ScalarThunk<Uid>},
    {"ora_userenv", 1, 1, false, ScalarThunk<UserEnv>},
    {"ora_sys_context", 2, 3, false, ScalarThunk<SysContext>},
};

}  // namespace

void RegisterSessionFunctions(sqlite3* db, FunctionHost& host) {
  RegisterScalars(db, host, kSessionSpecs, std::size(kSessionSpecs));
}

}  // namespace localdb
