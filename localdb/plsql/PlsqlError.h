#pragma once
// A PL/SQL exception in flight: its Oracle code and message, the user exception it stands for
// (user exceptions without PRAGMA EXCEPTION_INIT match by identity, not by code), and the
// "ORA-06512: at line N" lines gathered while it leaves frames.
#include <string>
#include <string_view>
#include <vector>

#include "localdb/values/ServerError.h"
#include "oraerrors/OraErrors.h"

namespace localdb::plsql {

class PlsqlError : public ServerError {
public:
  PlsqlError(int code, const std::string& message, const void* userException = nullptr)
      : ServerError(code, message), userException_(userException) {}
  // The error with the server's message for code.
  explicit PlsqlError(int code) : PlsqlError(code, ora::Message(code)) {}

  // The declaration of the user exception raised, null for errors with a code.
  const void* UserException() const { return userException_; }
  // SQLCODE: -code, +100 for NO_DATA_FOUND, +1 for a user exception.
  int SqlCode() const;
  // SQLERRM: "ORA-nnnnn: message", "User-Defined Exception" for user exceptions.
  std::string SqlErrm() const;

  std::vector<std::string> backtrace;  // "ORA-06512: at line N", innermost first
  bool lineRecorded = false;           // the frame that raised it has added its line

private:
  const void* userException_;
};

// ORA-06550 at line of the running unit (column 1) with a compiler message ("PLS-nnnnn: ...").
PlsqlError CompileError(int line, const std::string& plsText);

// PLS-00306, "wrong number or types of arguments in call to" routine, as the call's error.
PlsqlError WrongArguments(std::string_view routine);

// ORA-06502 with its detail ("character string buffer too small", ...), or the plain message.
PlsqlError ValueError(const std::string& detail = "");

// A server error as the PL/SQL exception it raises (a PL/SQL error as it is).
PlsqlError AsPlsqlError(const ServerError& e);

// Predefined exception names and their codes (NO_DATA_FOUND -> 1403); 0 for other names.
int PredefinedExceptionCode(const std::string& name);

}  // namespace localdb::plsql
