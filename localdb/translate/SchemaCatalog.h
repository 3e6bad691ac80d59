#pragma once
// Reading and extending the catalog tables (ldb_*) for the translator and the DDL executor: name
// resolution in Oracle's order, the columns of a relation, object ids and server-made names.
#include <array>
#include <map>
#include <tuple>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/engine/Statement.h"

struct sqlite3;
struct sqlite3_stmt;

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

// The catalog look-ups the translator runs for nearly every name can be kept prepared on one
// connection (CatalogStatements) so that compiling a statement does not prepare them again. Only
// the statements are kept, never their answers: each use reads the catalog as it stands, so DDL is
// seen at once.
enum class CatalogLookup {
  Object,         // ?1 owner, ?2 name, ?3 namespace
  ObjectById,     // ?1 object id
  SynonymTarget,  // ?1 synonym's object id
  PublicSelect,   // ?1 object id: a row when SELECT on it is granted to PUBLIC
  Columns,        // ?1 object id: its visible columns in order
  ViewText,       // ?1 object id
  NotNull,        // ?1 table's object id: its columns with an enabled NOT NULL or primary key constraint
  Triggers,       // ?1 table's object id: a row when triggers fire on it
  Count
};

class CatalogStatements;

// The rows of a global temporary table are each session's own: the connection reaches the table's
// SQLite name in its temporary schema first, where it has a table of the same definition (indexes
// and constraint triggers too) made when it first names the table. A rollback that undid the making
// makes it again; COMMIT deletes the rows of tables ON COMMIT DELETE ROWS.
class SessionTables {
public:
  SessionTables(sqlite3* db, CatalogStatements* kept) : db_(db), kept_(kept) {}
  void Reach(int64_t objectId, const std::string& storage);
  void AfterCommit();
  void AfterRollback();

private:
  void Create(const std::string& storage);
  sqlite3* db_;
  CatalogStatements* kept_;
};

// One run of a look-up: a kept statement while it is free, else one prepared for this run only
// (a look-up started while the same one is still being read). Reset, bindings cleared, on release.
class CatalogQuery {
public:
  CatalogQuery(sqlite3* db, CatalogLookup which, CatalogStatements* kept);
  ~CatalogQuery();
  CatalogQuery(const CatalogQuery&) = delete;
  CatalogQuery& operator=(const CatalogQuery&) = delete;

  CatalogQuery& Bind(int index, std::string_view text);  // '' binds as NULL
  CatalogQuery& Bind(int index, int64_t value);
  // Steps once: true while a row is available.
  bool Step();
  std::string Text(int index) const;  // NULL as ""
  int64_t Integer(int index) const;
  bool IsNull(int index) const;

private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool* busy_ = nullptr;  // the kept statement's in-use flag; null for a statement of its own
};

// The kept look-up statements of one connection; destroy before the connection closes.
class CatalogStatements {
public:
  explicit CatalogStatements(sqlite3* db) : db_(db) {}
  CatalogStatements(const CatalogStatements&) = delete;
  CatalogStatements& operator=(const CatalogStatements&) = delete;
  sqlite3* Db() const { return db_; }

private:
  friend class CatalogQuery;
  friend class SessionTables;
  // The global temporary tables the connection has its own rows of (SessionTables), by SQLite
  // name: whether COMMIT deletes them.
  std::map<std::string, bool> temporaryTables;
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const;
  };
  struct Slot {
    std::unique_ptr<sqlite3_stmt, Finalize> stmt;
    bool busy = false;
  };
  sqlite3* db_;
  std::array<Slot, static_cast<size_t>(CatalogLookup::Count)> slots_;
};

struct CatalogObject {
  int64_t id = 0;
  std::string owner;
  std::string name;
  std::string type;        // TABLE, VIEW, SEQUENCE, SYNONYM ...
  std::string storage;     // the SQLite relation; empty for a user view and for objects without rows
  bool temporary = false;  // a global temporary table
  bool valid = true;       // false for an INVALID view (created with FORCE) or unit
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
  // kept: the connection's prepared look-ups, when the caller holds them (they must belong to db);
  // without them each look-up prepares its statement anew.
  explicit SchemaCatalog(sqlite3* db, CatalogStatements* kept = nullptr) : db_(db), kept_(kept) {}
  sqlite3* Db() const { return db_; }
  // For the compile of a query, which changes no catalog rows: from now on the objects, synonym
  // targets and columns it looks up are read once and answered from memory when asked again (a
  // dictionary view named several times in one statement).
  void RememberLookups() { remember_ = true; }

  std::optional<CatalogObject> Find(std::string_view owner, std::string_view name, int ns = kTableNamespace) const;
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
  // The check of every name a statement uses an object by: privilege (SELECT, INSERT, UPDATE,
  // DELETE) on object for the rights in force (Session::RightsUser), else ORA-01031 when some
  // privilege is held on it, or the error of a missing object (missingCode, at offset) when none is.
  // SYS's objects are no exception: the dictionary views not granted to PUBLIC need SELECT ANY
  // DICTIONARY, as CheckDictionaryAccess has it.
  void CheckAccess(const Session& session, const CatalogObject& object, std::string_view privilege, int offset,
                   int missingCode = 942) const;
  // The owner a new object named name goes to (its schema or the current schema).
  static std::string OwnerFor(const Session& session, const sqllang::ObjectName& name);

  std::vector<CatalogColumn> Columns(int64_t objectId) const;
  // The Oracle text of a user view.
  std::string ViewText(int64_t objectId) const;
  // "Y" for a view WITH READ ONLY, "C" WITH CHECK OPTION, else "N".
  std::string ViewRestriction(int64_t objectId) const;
  // The columns of a table that take no NULL (NOT NULL and primary key constraints, enabled).
  std::set<std::string> NotNullColumns(int64_t tableId) const;
  bool HasTriggers(int64_t tableId) const;

  // Registers an object (ORA-00955 when the name is taken in its namespace) and returns its id.
  int64_t AddObject(std::string_view owner, std::string_view name, std::string_view type, int ns,
                    const std::optional<std::string>& storage);
  // Removes the object's rows; the units that use it (by its name, in its namespace) become INVALID.
  void RemoveObject(int64_t id);
  // Marks INVALID every unit that uses owner.name (tables, views, sequences, units of the first
  // namespace), and the units using those.
  void InvalidateDependants(std::string_view owner, std::string_view name);
  void Touch(int64_t id);  // LAST_DDL_TIME
  // The next server-made constraint name "SYS_Cnnnnnn".
  std::string NextConstraintName();

private:
  std::optional<CatalogObject> FollowSynonym(const CatalogObject& synonym, int depth) const;
  std::optional<CatalogObject> FindStored(std::string_view owner, std::string_view name, int ns) const;
  CatalogQuery Query(CatalogLookup which) const { return CatalogQuery(db_, which, kept_); }
  sqlite3* db_;
  CatalogStatements* kept_;
  bool remember_ = false;
  mutable std::map<std::tuple<std::string, std::string, int>, std::optional<CatalogObject>, std::less<>> objects_;
  mutable std::map<int64_t, std::vector<CatalogColumn>> columns_;
};

// The SQLite name of a table made by CREATE TABLE: "T" and its object id.
std::string TableStorageName(int64_t objectId);
// The SQLite name of an index: "I" and its object id.
std::string IndexStorageName(int64_t objectId);

}  // namespace localdb::translate
