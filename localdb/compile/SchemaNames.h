#pragma once
// What a compiling unit may find outside its own declarations: schema objects (synonyms followed),
// schemas, the native SYS packages, the built-in functions, and the names a stored package's
// specification declares. Answers are kept for the one compile they serve.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace localdb {
class Session;
}

namespace localdb::compile {

struct SchemaObject {
  int64_t id = 0;
  std::string owner, name, type;
  bool valid = true;
};

// The names a package specification declares: its subprograms with each overload's parameters
// (name, whether it has a default), and its other items.
struct PackageMembers {
  struct Param {
    std::string name;
    bool defaulted = false;
  };
  std::map<std::string, std::vector<std::vector<Param>>> subprograms;
  std::set<std::string> items;  // variables, constants, cursors, types, exceptions
  std::set<std::string> constants;
};

class SchemaNames {
public:
  explicit SchemaNames(Session& session);
  ~SchemaNames();
  SchemaNames(const SchemaNames&) = delete;
  SchemaNames& operator=(const SchemaNames&) = delete;

  // schema.name, or name in the current schema and then as a public synonym; synonyms followed.
  std::optional<SchemaObject> Object(const std::string* schema, const std::string& name);
  bool IsSchema(const std::string& name);
  // A native SYS package (DBMS_OUTPUT, DBMS_DEBUG, STANDARD ...).
  bool IsNativePackage(const std::string& name);
  // A built-in function PL/SQL can call by that name with that many arguments (any count when
  // the function exists with another).
  bool IsBuiltinFunction(const std::string& name, size_t args);
  // The specification's names of a stored package, or a procedure's or function's heading; null
  // when its source cannot be read.
  const PackageMembers* Members(const SchemaObject& package);

private:
  Session& session_;
  std::map<std::string, std::optional<SchemaObject>> objects_;
  std::map<std::string, bool> schemas_, functions_;
  std::map<int64_t, std::unique_ptr<PackageMembers>> packages_;
};

}  // namespace localdb::compile
