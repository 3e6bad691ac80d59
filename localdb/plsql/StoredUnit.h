#pragma once
// A stored PL/SQL unit loaded from ldb_source for a run: its text (as parsed), the tree, and for a
// package the scopes of its specification and body (the package's state).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "localdb/plsql/Runtime.h"
#include "sqllang/AstPlsqlUnits.h"

struct sqlite3;

namespace sqllang {
struct Statement;
}

namespace localdb {
class Session;
}

namespace localdb::plsql {

struct StoredRef {
  int64_t id = 0;
  std::string owner;
  std::string name;
  std::string type;  // PROCEDURE, FUNCTION, PACKAGE
  bool valid = true;
  // Changes when the unit (or a package's body) is created, replaced or compiled again.
  std::string version;
};

struct LoadedUnit {
  StoredRef ref;
  std::string qualified;  // OWNER.NAME as error stacks show it
  std::string text;       // "CREATE " and the stored source: spans point here, lines match ldb_source
  std::unique_ptr<sqllang::Statement> parsed;
  const sqllang::plsql::Unit* unit = nullptr;
  Scope scope;                       // standalone: empty; package: the specification's declarations
  std::unique_ptr<LoadedUnit> body;  // package or type body, its scope's parent is scope
  TypePtr schemaType;                // a TYPE: the type its specification makes, once built
  bool bodyInvalid = false;          // a TYPE whose body does not compile: only its methods fail
  bool initialised = false;
  // AUTHID CURRENT_USER (a package's or type's body has its specification's): the code runs with
  // the rights in force where it is called, not with its owner's.
  bool invokerRights = false;

  // True when the package has variables or cursors of its own (its state).
  bool HasState() const;
};

// SQL giving the version of the ldb_objects row alias: it changes when the unit is created,
// replaced or compiled again.
std::string UnitVersionSql(const std::string& alias);

// The PL/SQL unit owner.name (following synonyms); nothing when there is none.
std::optional<StoredRef> FindStoredUnit(sqlite3* db, const std::string& owner, const std::string& name, int ns = 1);
// The unit owner.name as FindStoredUnit finds it, when the rights in force may call it (EXECUTE on
// it, or EXECUTE ANY PROCEDURE); nothing otherwise, as for a name that does not exist.
std::optional<StoredRef> FindCallableUnit(const Session& session, const std::string& owner, const std::string& name);
// Loads and parses the unit's source (PLS-00905 when it is invalid).
std::unique_ptr<LoadedUnit> LoadStoredUnit(sqlite3* db, const StoredRef& ref);

}  // namespace localdb::plsql
