#pragma once
// Oracle type texts ("VARCHAR2(30 CHAR)", "NUMBER(8,2)", "DATE", "LONG RAW") to and from ColumnType.
#include <optional>
#include <string>
#include <string_view>

#include "localdb/engine/Statement.h"

namespace localdb {

// The type a text names, with Oracle's defaults for omitted lengths; nothing for unknown names.
std::optional<ColumnType> ParseColumnType(std::string_view text);
// The text the dictionary shows for a type, e.g. "VARCHAR2(30)", "NUMBER(8,2)", "DATE".
std::string FormatColumnType(const ColumnType& type);
// The declared type of the SQLite column holding it: FormatColumnType without the CHAR length
// unit, which SQLite's type names cannot carry (the catalog keeps the full type).
std::string SqliteColumnType(const ColumnType& type);

}  // namespace localdb
