#pragma once
// SQLite functions over the session that the dictionary views read:
//   ora_session_parameter(name)  the session's value of a parameter by name in any letter case
//                                ("nls_date_format", "optimizer_mode" ...): the NLS settings and
//                                what ALTER SESSION set; NULL for a parameter the session does not
//                                hold (the views then show the default).
//   ora_session_info(name)       'TRANSACTION': a 16-digit hex address while a transaction is open,
//                                else NULL (V$SESSION.TADDR); 'TRANSACTION_ID': the open
//                                transaction's id (DBMS_TRANSACTION.LOCAL_TRANSACTION_ID), else
//                                NULL; 'LOGON_TIME': the logon as a DATE.
//   ora_rights_user()            the user whose privileges are in force (RightsInForce,
//                                ObjectAccess.h): the session user at top level, a definer-rights
//                                unit's owner inside its code. USER_ views show its objects, ALL_
//                                views and SESSION_PRIVS what it may use.
//   ora_rights_roles()           1 when the roles reachable from that user count (top level and
//                                invoker-rights code), 0 inside definer-rights code: SESSION_ROLES
//                                is empty there, and what a role gives is not visible.
struct sqlite3;

namespace localdb {

class Session;

// session must outlive the connection's use of the functions.
void RegisterSessionViewFunctions(sqlite3* db, const Session& session);

}  // namespace localdb
