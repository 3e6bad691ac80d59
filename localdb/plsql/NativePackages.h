#pragma once
// The native SYS packages with routine signatures other than STANDARD, DBMS_STANDARD and DBMS_OUTPUT:
// DBMS_APPLICATION_INFO, DBMS_TRANSACTION, DBMS_UTILITY, DBMS_WARNING and DBMS_JAVA. Each is a
// NativePackage whose calls are bound by the routine's signature (localdb/dictionary/BuiltinPackages.h);
// their state is the session's own. None of these calls opens or ends a transaction
// (LOCAL_TRANSACTION_ID(TRUE) alone opens one).
#include <memory>
#include <string>

#include "localdb/plsql/NativePackage.h"

namespace localdb {
class Session;
struct BuiltinPackage;
}  // namespace localdb

namespace localdb::plsql {

// The session's instance of the SYS package name; null when name is no such package.
std::shared_ptr<NativePackage> MakeSysPackage(Session& session, const std::string& name);

// The plsql_warnings value after ADD_WARNING_SETTING_CAT(category, value) on current ("DISABLE:ALL",
// "ENABLE:INFORMATIONAL,DISABLE:SEVERE,DISABLE:PERFORMANCE"). Throws ORA-20000 for a bad argument.
std::string AddWarningSetting(const std::string& current, const std::string& category, const std::string& value);

}  // namespace localdb::plsql
