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
struct sqlite3;

namespace localdb {

class Session;

// session must outlive the connection's use of the functions.
void RegisterSessionViewFunctions(sqlite3* db, const Session& session);

}  // namespace localdb
