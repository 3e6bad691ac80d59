#pragma once
// The packages SYS owns natively (no PL/SQL source): their routines' signatures, which the PL/SQL
// interpreter binds calls by, and their catalog entries: a PACKAGE and PACKAGE BODY object each,
// a PUBLIC synonym (STANDARD has none: its names are visible without one), EXECUTE granted to
// PUBLIC, ALL_PROCEDURES and ALL_ARGUMENTS rows. STANDARD lists the built-in SQL functions.
#include <string_view>
#include <vector>

struct sqlite3;

namespace localdb {

enum class BuiltinMode : unsigned char { In, Out, InOut };

struct BuiltinParam {
  std::string_view name;
  // DATA_TYPE as ALL_ARGUMENTS shows it: "VARCHAR2", "NUMBER", "BINARY_INTEGER", "PL/SQL BOOLEAN",
  // "DATE", "PL/SQL TABLE" (an index-by table of VARCHAR2).
  std::string_view type;
  BuiltinMode mode = BuiltinMode::In;
  // The default an omitted IN argument takes, as PL/SQL text ("20000", "FALSE", "NULL"); empty: required.
  std::string_view defaultValue = {};
};

struct BuiltinRoutine {
  std::string_view name;
  std::string_view returns;  // the result's DATA_TYPE; empty for a procedure
  std::vector<BuiltinParam> params;
};

struct BuiltinPackage {
  std::string_view name;
  std::vector<BuiltinRoutine> routines;  // overloads follow each other
};

// Every native SYS package, STANDARD and DBMS_STANDARD included.
const std::vector<BuiltinPackage>& BuiltinPackages();
// The package of that (upper-case) name; null when SYS has no native package of that name.
const BuiltinPackage* FindBuiltinPackage(std::string_view name);
// The first routine of that name in the package (the one a call binds to); null when none.
const BuiltinRoutine* FindBuiltinRoutine(const BuiltinPackage& package, std::string_view name);

// Writes the catalog entries above; safe to run again. db must be inside a transaction.
void InstallBuiltinPackages(sqlite3* db);

}  // namespace localdb
