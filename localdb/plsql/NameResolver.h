#pragma once
// What the dotted names of PL/SQL code denote beyond the code's own scopes: stored procedures,
// functions and package members ([schema.]unit[.member], through synonyms, as the rights in force
// allow), and the packages written in C++ ([SYS.]PKG...). One resolver serves one interpreter run:
// the units it loads stay loaded for the run, and a call's name is resolved once for each schema
// and rights it is resolved under.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "localdb/plsql/NativePackage.h"
#include "localdb/plsql/StoredUnit.h"
#include "sqllang/Ast.h"

namespace localdb {
class Session;
}

namespace localdb::plsql {

class NameResolver {
public:
  explicit NameResolver(Session& session) : session_(session) {}

  // The unit name denotes and the member named in it (empty for a procedure or function); false
  // when name denotes no stored unit (a native SYS package's members included).
  bool Resolve(const std::vector<sqllang::Identifier>& name, LoadedUnit*& unit, std::string& member);
  // Resolve for a call, remembered under the current schema and rights.
  bool ResolveCall(const std::vector<sqllang::Identifier>& name, LoadedUnit*& unit, std::string& member);
  // The session's loaded unit of ref, kept for the rest of the run.
  LoadedUnit* Load(const StoredRef& ref);
  // The units the run has reached, in the order it reached them.
  const std::vector<std::shared_ptr<LoadedUnit>>& UnitsInUse() const { return unitsInUse_; }

  // The native package a dotted name starts with ([SYS.]PKG...): parts past it in *rest.
  NativePackage* NativeOf(const std::vector<sqllang::Identifier>& name, size_t* rest) const;
  // [SYS.]PKG.TYPE, or a schema-level type [SYS.]TYPE that a native package of the same name declares.
  TypePtr NativeType(const std::vector<sqllang::Identifier>& name) const;

private:
  Session& session_;
  std::vector<std::shared_ptr<LoadedUnit>> unitsInUse_;
  std::set<std::string> notStored_;
  // Names resolved to stored units (keyed with the schema and rights they were resolved under):
  // the unit and member.
  std::map<std::string, std::pair<LoadedUnit*, std::string>> stored_;
};

}  // namespace localdb::plsql
