#pragma once
// Turns view specs into SQLite views named "SYS.<NAME>" and registers each in the catalog: a SYS
// VIEW object whose storage_name is the SQLite view, its columns with their Oracle types, its text,
// a PUBLIC synonym, and SELECT granted to PUBLIC for the views every user may read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/dictionary/ViewDefinition.h"
#include "localdb/engine/Sqlite.h"

struct sqlite3;

namespace localdb::dictionary {

// One column of a catalog object in the form ldb_columns keeps it.
struct CatalogColumn {
  std::string name;
  std::string dataType;  // "VARCHAR2", "NUMBER", "TIMESTAMP(6)" ...
  int64_t dataLength = 0;
  std::optional<int64_t> precision;
  std::optional<int64_t> scale;
  bool nullable = true;
  int64_t charLength = 0;
  std::optional<std::string> charUsed;  // "B"/"C" for character types
};

// "VARCHAR2(30) NOT NULL" and the like; throws std::invalid_argument for a type localdb lacks.
CatalogColumn ParseCatalogColumn(std::string_view name, std::string_view typeText);

// Writes catalog entries of SYS objects; holds its statements prepared for the many rows.
class CatalogWriter {
public:
  explicit CatalogWriter(sqlite3* db);

  // Registers (or finds) an object in namespace 1 and returns its id; columns replace any it had.
  int64_t RegisterObject(std::string_view owner, std::string_view name, std::string_view type,
                         const std::optional<std::string>& storageName, const std::vector<CatalogColumn>& columns);
  void RegisterPublicSynonym(std::string_view name, std::string_view owner, std::string_view target);
  void GrantToPublic(int64_t objectId, std::string_view privilege);
  void SetViewText(int64_t objectId, const std::string& text);

private:
  SqliteStmt upsert_;
  SqliteStmt deleteColumns_;
  SqliteStmt insertColumn_;
  SqliteStmt synonym_;
  SqliteStmt grant_;
  SqliteStmt viewText_;
};

// The SQLite name of a SYS object: "SYS.<NAME>".
std::string SysStorageName(std::string_view name);

// A view created in SQLite, waiting for its catalog entries.
struct BuiltView {
  std::string name;
  std::string select;
  std::vector<CatalogColumn> columns;
  Access access;
  std::string dollarName;
};

// Creates (or re-creates) the SQLite views of specs; db must be inside a transaction. Schema
// changes make SQLite prepare statements again, so all views are created before any is registered.
std::vector<BuiltView> CreateViews(sqlite3* db, const std::vector<ViewDefinition>& specs);
void RegisterViews(CatalogWriter& catalog, const std::vector<BuiltView>& views);

}  // namespace localdb::dictionary
