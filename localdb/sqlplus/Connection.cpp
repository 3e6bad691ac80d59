// The client's session: logging on with a SQL*Plus logon text, ending the session and the
// transaction, and the exit code that EXIT and WHENEVER give.
#include <charconv>

#include "localdb/engine/DbError.h"
#include "localdb/oci/EngineConfig.h"
#include "localdb/session/Logon.h"
#include "localdb/session/Session.h"
#include "localdb/sqlplus/Console.h"
#include "localdb/sqlplus/SqlPlus.h"
#include "localdb/sqlplus/SqlPlusError.h"
#include "localdb/sqlplus/Words.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"
#include "localdb/values/Number.h"

namespace localdb::sqlplus {

namespace {

// The first position of c outside double quotes; npos when there is none.
size_t FindUnquoted(std::string_view text, char c, bool last) {
  bool quoted = false;
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == c && !quoted) {
      found = i;
      if (!last) return found;
    }
  }
  return found;
}

std::string WithoutQuotes(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

Credentials ParseLogon(std::string_view text) {
  Credentials logon;
  std::vector<Word> words = SplitWords(text);
  if (words.size() >= 3 && Upper(words[words.size() - 2].text) == "AS") {
    const std::string mode = Upper(words.back().text);
    if (mode == "SYSDBA") logon.mode = ConnectMode::SysDba;
    else if (mode == "SYSOPER") logon.mode = ConnectMode::SysOper;
    else if (mode == "SYSASM") logon.mode = ConnectMode::SysAsm;
    else throw SqlPlusError("SP2-0306: Invalid option.");
    const size_t as = Upper(text).rfind(" AS ");
    text = text.substr(0, as);
  }
  std::string_view rest = text;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  const size_t at = FindUnquoted(rest, '@', true);
  if (at != std::string_view::npos) {
    logon.identifier = std::string(rest.substr(at + 1));
    rest = rest.substr(0, at);
  }
  const size_t slash = FindUnquoted(rest, '/', false);
  logon.user = std::string(rest.substr(0, slash));
  if (slash != std::string_view::npos) logon.password = WithoutQuotes(std::string(rest.substr(slash + 1)));
  return logon;
}

}  // namespace

bool SqlPlus::Connect(std::string_view text, bool commandLine) {
  std::string given(text);
  if (SplitWords(given).empty()) given = *Ask("Enter user-name: ", false);
  return Connect(ParseLogon(given), commandLine);
}

bool SqlPlus::Connect(Credentials logon, bool commandLine) {
  if (logon.user.empty()) logon.user = *Ask("Enter user-name: ", false);
  if (!logon.password) logon.password = *Ask("Enter password: ", true);
  const bool wasConnected = session_ != nullptr;
  if (session_) {
    EndTransaction("COMMIT");
    Disconnect(false);
  }
  try {
    const ConnectTarget target = ResolveConnectString(logon.identifier, folder_, TnsAdminFolder(folder_));
    // The sessions every client of the engine gets: the same compiler and built-in packages (a
    // unit calling DBMS_DEBUG compiles here as it does for the programs).
    std::unique_ptr<Session> session =
        Logon(target, logon.user, *logon.password, logon.mode, oci::DefaultEngineConfig().sessionOptions);
    std::lock_guard lock(sessionMutex_);
    session_ = std::move(session);
  } catch (const ServerError& error) {
    console_.Print(std::string("ERROR:\n") + error.what() + "\n\n\n");
    if (wasConnected) console_.Print("Warning: You are no longer connected to ORACLE.\n");
    return false;
  }
  connectIdentifier_ = logon.identifier.empty() ? session_->Service() : logon.identifier;
  serverOutputApplied_ = false;
  lastUnit_.reset();
  DefineSessionVariables();
  if (!commandLine) console_.Print("Connected.\n");
  else if (!silent_) console_.Print("Connected to:\n" + Banner() + "\n\n");
  return true;
}

void SqlPlus::Disconnect(bool report) {
  if (!session_) return;
  const std::string banner = Banner();
  {
    Session::Call call(*session_);
    binds_.CloseCursors();
    session_->End();
  }
  {
    std::lock_guard lock(sessionMutex_);
    session_.reset();
  }
  DefineSessionVariables();
  if (report) console_.Print("Disconnected from " + banner + "\n");
}

void SqlPlus::EndTransaction(const std::string& how) {
  Session::Call call(*session_);
  if (how == "COMMIT") session_->Commit();
  else if (how == "ROLLBACK") session_->Rollback();
}

void SqlPlus::Break() {
  std::lock_guard lock(sessionMutex_);
  if (session_) session_->Break();
}

void SqlPlus::Rollback() {
  if (session_) EndTransaction("ROLLBACK");
}

int SqlPlus::ExitCodeOf(const std::string& code, int sqlCode) const {
  const std::string upper = Upper(code);
  if (upper == "SUCCESS") return 0;
  if (upper == "FAILURE") return 1;
  if (upper == "WARNING") return 2;
  if (upper == "SQL.SQLCODE") return sqlCode;
  if (upper == "OSCODE") return 0;
  std::string text = code;
  if (!code.empty() && code[0] == ':') {
    const auto selected = binds_.Select({code.substr(1)});
    const Value& value = selected[0].second->value;
    text = value.IsNull() ? "0" : value.IsAnyNumber() ? FormatNumber(value.ToNumber()) : value.AsText();
  } else if (const std::string* variable = variables_.Find(code)) {
    text = *variable;
  }
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw SqlPlusError("SP2-0584: EXIT variable \"" + code + "\" was non-numeric");
  return number;
}

void SqlPlus::DefineSessionVariables() {
  const std::string release = "1101000600";
  variables_.Define("_SQLPLUS_RELEASE", release);
  variables_.Define("_EDITOR", "ed");
  variables_.Define("_O_VERSION", session_ ? Banner() : std::string());
  variables_.Define("_O_RELEASE", session_ ? release : std::string());
  variables_.Define("_USER", session_ ? session_->User() : std::string());
  variables_.Define("_CONNECT_IDENTIFIER", session_ ? connectIdentifier_ : std::string());
  variables_.Define("_PRIVILEGE", !session_                                  ? std::string()
                                  : session_->Mode() == ConnectMode::SysDba  ? "AS SYSDBA"
                                  : session_->Mode() == ConnectMode::SysOper ? "AS SYSOPER"
                                                                             : "");
}

std::string SqlPlus::Banner() const {
  return "localdb Release " + (session_ ? DatabaseVersion(session_->Connection()) : std::string(kServerVersion)) +
         " - Production";
}

int SqlPlus::Finish() {
  if (!exitCode_) {
    if (session_) EndTransaction("COMMIT");
    Disconnect(!silent_);
    exitCode_ = 0;
  }
  return *exitCode_;
}

}  // namespace localdb::sqlplus
