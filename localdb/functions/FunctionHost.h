#pragma once
// What the Oracle built-in functions need from the session that runs them.
//
// The session object implements FunctionHost and passes itself to RegisterOracleFunctions; SQLite
// hands it back to every function call as the function's user data. The host must outlive the
// connection (or the functions must be re-registered).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "localdb/values/DateTime.h"
#include "localdb/values/Nls.h"

namespace localdb {

// Per-session facts read by USER, UID, USERENV and SYS_CONTEXT('USERENV', ...).
struct SessionFacts {
  std::string sessionUser;
  int64_t sessionUserId = 0;
  std::string currentSchema;
  int64_t currentSchemaId = 0;
  std::string currentUser;  // whose privileges are in force: the session user, a definer inside its code
  int64_t sessionId = 0;    // AUDSID, USERENV('SESSIONID')
  int64_t sid = 0;          // V$SESSION.SID
  std::string dbName;
  std::string serviceName;
  std::string instanceName;
  std::string host;
  std::string osUser;
  std::string terminal;
  std::string module;
  std::string action;
  std::string clientInfo;
  bool isDba = false;
};

class FunctionHost {
public:
  virtual ~FunctionHost() = default;

  virtual const NlsSettings& Nls() const = 0;
  virtual const SessionFacts& Session() const = 0;
  // The statement's "now" (local time): SYSDATE, SYSTIMESTAMP, CURRENT_DATE and LOCALTIMESTAMP
  // all read it, so it must stay constant while one statement executes. StatementClock below is
  // the ready-made way to keep it.
  virtual DateTime StatementTime() const = 0;
  // True once the running call has been broken (OCIBreak, Ctrl+C): long-running functions look
  // here as they go and end with ORA-01013.
  virtual bool BreakRequested() const { return false; }
};

// Keeps the statement time: the engine calls Fix() when a statement execution starts. The clock is
// read when the statement first asks for the time (most never do), and that time then holds until
// the next Fix().
class StatementClock {
public:
  // Where the time is read from; empty: the system clock.
  void SetSource(std::function<DateTime()> source) { source_ = std::move(source); }
  void Fix() { read_ = false; }
  void Set(const DateTime& now) {
    now_ = now;
    read_ = true;
  }
  // The local time, to the microsecond.
  const DateTime& Now() const;

private:
  std::function<DateTime()> source_;
  mutable DateTime now_;
  mutable bool read_ = false;
};

}  // namespace localdb
