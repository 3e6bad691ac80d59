#pragma once
// The routines of the native SYS packages other than DBMS_OUTPUT: DBMS_APPLICATION_INFO,
// DBMS_TRANSACTION, DBMS_UTILITY, DBMS_WARNING and DBMS_JAVA. The interpreter binds a call's
// arguments by the routine's signature (localdb/dictionary/BuiltinPackages.h) and hands them over.
// None of these calls opens or ends a transaction (LOCAL_TRANSACTION_ID(TRUE) alone opens one).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "localdb/plsql/Datum.h"

namespace localdb {
class Session;
}

namespace localdb::plsql {

struct NativeCall {
  std::function<Datum(size_t)> in;          // the value of parameter i (its default when omitted)
  std::function<void(size_t, Datum)> out;   // assigns an OUT parameter
  // What DBMS_UTILITY reports: the error being handled ("" outside a handler) and the frames.
  std::function<std::string()> errorStack;
  std::function<std::string()> errorBacktrace;
  std::function<std::string()> callStack;
};

// Runs package.routine; false when the package has no such routine here.
bool CallNativeRoutine(Session& session, std::string_view package, std::string_view routine, NativeCall& call,
                       Datum& result);

// The plsql_warnings value after ADD_WARNING_SETTING_CAT(category, value) on current ("DISABLE:ALL",
// "ENABLE:INFORMATIONAL,DISABLE:SEVERE,DISABLE:PERFORMANCE"). Throws ORA-20000 for a bad argument.
std::string AddWarningSetting(const std::string& current, const std::string& category, const std::string& value);

}  // namespace localdb::plsql
