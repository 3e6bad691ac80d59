#pragma once
// The data dictionary of a localdb database: the catalog tables of PL/SQL units, the built-in SYS
// tables (DUAL, PLAN_TABLE$), the native SYS packages (BuiltinPackages.h) and the dictionary views, each registered in the catalog as a SYS
// object with a PUBLIC synonym (V$X for SYS.V_$X). A view is the SQLite view "SYS.<NAME>" that
// ldb_objects.storage_name names; its Oracle columns are its ldb_columns rows.
//
// The views read the session through functions every session connection registers: ora_user(),
// ora_uid(), ora_userenv(), ora_sys_context() (localdb/functions) and ora_session_parameter(),
// ora_session_info(), ora_rights_user(), ora_rights_roles() (localdb/session/SessionViewFunctions.h).
// USER_ views show the objects of the user whose rights are in force, ALL_ views what that user may
// see (own objects, PUBLIC ones, objects granted to the user, its roles where they count or PUBLIC,
// everything with SELECT ANY TABLE or SELECT ANY DICTIONARY), DBA_ views everything. Refusing DBA_ and V_$ views to users without SELECT ANY DICTIONARY is the SQL
// layer's business: those views are the ones not granted to PUBLIC.
//
// The views expect ldb_columns.data_type in the dictionary's form ("VARCHAR2", "NUMBER",
// "TIMESTAMP(6)"), data_length in bytes and char_used 'B'/'C' for character columns only.
struct sqlite3;

namespace localdb {

// Creates or refreshes everything above; safe to run again. db must be inside a transaction.
void InstallDictionary(sqlite3* db);

// Creates SYS.DUAL (one row, DUMMY = 'X') with its catalog entry, grant and public synonym unless
// they exist.
void EnsureDual(sqlite3* db);

// Gives the connection its own rows of SYS.PLAN_TABLE$, as a global temporary table's: a temporary
// table of the same SQLite name, which the connection's statements reach first. Its rows last
// until the connection closes (ON COMMIT PRESERVE ROWS). Safe to run again.
void CreateSessionPlanTable(sqlite3* db);

}  // namespace localdb
