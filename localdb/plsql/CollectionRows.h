#pragma once
// Collections in SQL: TABLE(collection) reads a nested table or VARRAY of a schema type as rows,
// one per element in the collection's order: a scalar element is the column COLUMN_VALUE, an
// object element gives its attributes as columns. A collection crosses into SQL as one value (a
// tagged BLOB holding its rows), which the table-valued function ldb_collection(value) reads back.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "localdb/engine/Statement.h"
#include "localdb/plsql/Datum.h"

struct sqlite3;

namespace localdb {
class Session;
}

namespace localdb::plsql {

// The columns of the rows of a collection type.
struct CollectionShape {
  std::string owner, name;  // the collection type
  std::vector<ColumnDescription> columns;
};

// Schema types as the compilation of one statement looks them up, each name as the rights in force
// resolve it: one interpreter, made at the first lookup, serves them all (it keeps each answer
// under the schema and rights it was found with).
class SchemaTypes {
public:
  explicit SchemaTypes(Session& session);
  ~SchemaTypes();
  SchemaTypes(const SchemaTypes&) = delete;
  SchemaTypes& operator=(const SchemaTypes&) = delete;

  // The schema type (object, VARRAY or nested table) [schema.]name; nothing when the name denotes
  // no schema type.
  TypePtr Find(const std::vector<std::string>& name);
  // The rows' shape of the nested-table or VARRAY type [schema.]name; nothing when the name
  // denotes no such schema type.
  std::optional<CollectionShape> Rows(const std::vector<std::string>& name);
  // The schema type (object, VARRAY or nested table) a stored function of owner returns, its
  // result type (returnType) named as ALL_ARGUMENTS has it: NAME or SCHEMA.NAME, read in the
  // owner's schema; nothing for SQL's and PL/SQL's own types.
  TypePtr FunctionResult(const std::string& owner, const std::string& returnType);
  // The rows' shape of what a stored function of owner returns, when its result type is a collection type.
  std::optional<CollectionShape> FunctionResultRows(const std::string& owner, const std::string& returnType);

private:
  struct Lookup;
  Session& session_;
  std::unique_ptr<Lookup> lookup_;
};
// The shape of a collection type a PL/SQL value has: a schema type's; nothing for a type declared
// in PL/SQL.
std::optional<CollectionShape> ShapeOf(const TypeInfo& type);

// The SQL value of a collection: its rows in the tagged form; NULL for an atomically null one.
Value CollectionValue(const Datum& collection);

// Registers the table-valued function ldb_collection on a connection.
void RegisterCollectionRows(sqlite3* db);

}  // namespace localdb::plsql
