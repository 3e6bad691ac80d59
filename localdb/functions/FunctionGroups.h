#pragma once
// The groups of built-in functions; RegisterOracleFunctions registers them all.

#include <sqlite3.h>

#include "localdb/functions/FunctionHost.h"

namespace localdb {

void RegisterNullFunctions(sqlite3* db, FunctionHost& host);
void RegisterStringFunctions(sqlite3* db, FunctionHost& host);
void RegisterRegexpFunctions(sqlite3* db, FunctionHost& host);
void RegisterNumericFunctions(sqlite3* db, FunctionHost& host);
void RegisterDateFunctions(sqlite3* db, FunctionHost& host);
void RegisterConversionFunctions(sqlite3* db, FunctionHost& host);
void RegisterSessionFunctions(sqlite3* db, FunctionHost& host);
void RegisterAggregateFunctions(sqlite3* db, FunctionHost& host);

}  // namespace localdb
