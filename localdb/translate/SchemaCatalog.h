#pragma once
// Reading and extending the catalog tables (ldb_*) for the translator and the DDL executor: name
// resolution in Oracle's order, the columns of a relation, object ids and server-made names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/engine/Statement.h"

struct sqlite3;

namespace sqllang {
struct ObjectName;
}

namespace localdb {
class Session;
}

namespace localdb::translate {

// Oracle namespaces of ldb_objects.namespace.
inline constexpr int kTableNamespace = 1;  // tables, views, sequences, synonyms, PL/SQL units
inline constexpr int kIndexNamespace = 4;

struct CatalogObject {
  int64_t id = 0;
  std::string owner;
  std::string name;
  std::string type;     // TABLE, VIEW, SEQUENCE, SYNONYM ...
  std::string storage;  // the SQLite relation; empty for a user view and for objects without rows
};

struct CatalogColumn {
  int columnId = 0;
  std::string name;
  ColumnType type;
  bool nullable = true;
  std::string defaultText;  // the DEFAULT expression as written; empty when none
};

class SchemaCatalog {
 public:
  explicit SchemaCatalog(sqlite3* db) : db_(db) {}
  sqlite3* Db() const { return db_; }

  std::optional<CatalogObject> Find(std::string_view owner, std::string_view name,
                                    int ns = kTableNamespace) const;
  std::optional<CatalogObject> FindById(int64_t id) const;
  // owner.name, or name in the current schema, then a private synonym, then a public synonym;
  // synonyms are followed to their target. Nothing when the name does not resolve.
  std::optional<CatalogObject> Lookup(const Session& session, const sqllang::ObjectName& name) const;
  // As Lookup, ORA-00942 at the name when nothing resolves or the object holds no rows.
  CatalogObject ResolveRelation(const Session& session, const sqllang::ObjectName& name) const;
  // ORA-00942 at offset when object is a dictionary view the session may not read: the DBA_ and
  // V_$ views (those not granted to PUBLIC) need SELECT ANY DICTIONARY, which the DBA and
  // SELECT_CATALOG_ROLE roles hold.
  void CheckDictionaryAccess(const Session& session, const CatalogObject& object, int offset) const;
  // The owner a new object named name goes to (its schema or the current schema).
  static std::string OwnerFor(const Session& session, const sqllang::ObjectName& name);

  std::vector<CatalogColumn> Columns(int64_t objectId) const;
  // The Oracle text of a user view.
  std::string ViewText(int64_t objectId) const;

  // Registers an object (ORA-00955 when the name is taken in its namespace) and returns its id.
  int64_t AddObject(std::string_view owner, std::string_view name, std::string_view type, int ns,
                    const std::optional<std::string>& storage);
  void RemoveObject(int64_t id);
  void Touch(int64_t id);  // LAST_DDL_TIME
  // The next server-made constraint name "SYS_Cnnnnnn".
  std::string NextConstraintName();

 private:
  std::optional<CatalogObject> FollowSynonym(const CatalogObject& synonym, int depth) const;
  sqlite3* db_;
};

// The SQLite name of a table made by CREATE TABLE: "T" and its object id.
std::string TableStorageName(int64_t objectId);
// The SQLite name of an index: "I" and its object id.
std::string IndexStorageName(int64_t objectId);

}  // namespace localdb::translate
