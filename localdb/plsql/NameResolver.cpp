// Stored units and native packages by the names PL/SQL code calls them.
#include "localdb/plsql/NameResolver.h"

#include <algorithm>
#include <optional>

#include "localdb/dictionary/BuiltinPackages.h"
#include "localdb/plsql/NativePackages.h"
#include "localdb/plsql/SessionUnits.h"
#include "localdb/session/Session.h"

namespace localdb::plsql {

using namespace sqllang;

// Finds the unit through the session and keeps a shared pointer to it in unitsInUse_, which is
// what keeps the returned raw pointer valid for the life of this resolver. The search compares
// pointers, so reaching the same instance twice adds it once.
LoadedUnit* NameResolver::Load(const StoredRef& ref) {
  std::shared_ptr<LoadedUnit> unit = SessionUnits::Of(session_).Load(session_, ref);
  if (std::find(unitsInUse_.begin(), unitsInUse_.end(), unit) == unitsInUse_.end()) unitsInUse_.push_back(unit);
  return unit.get();
}

// The unit and member a call's name denotes: [schema.]proc, [schema.]package.member, synonyms.
bool NameResolver::Resolve(const std::vector<Identifier>& name, LoadedUnit*& unit, std::string& member) {
  const std::string& schema = session_.CurrentSchema();
  // An unqualified name is looked up in the current schema first and under PUBLIC only when that
  // finds nothing, so a schema's own object hides a public synonym. A given owner is looked up
  // alone, without the PUBLIC fallback.
  auto find = [&](const std::string& owner, const std::string& object) -> std::optional<StoredRef> {
    if (owner.empty()) {
      auto ref = FindCallableUnit(session_, schema, object);
      return ref ? ref : FindCallableUnit(session_, "PUBLIC", object);
    }
    return FindCallableUnit(session_, owner, object);
  };
  auto callable = [](const std::optional<StoredRef>& r) {
    return r && (r->type == "PROCEDURE" || r->type == "FUNCTION");
  };
  std::optional<StoredRef> ref;
  if (name.size() == 1) {
    ref = find("", name[0].name);
    if (!callable(ref)) return false;
  } else if (name.size() == 2) {
    // A two-part name A.B is ambiguous. Package A with member B wins if A resolves to a package;
    // only otherwise is A taken as a schema holding the standalone procedure or function B.
    // Whether the package really has the member is not checked here.
    ref = find("", name[0].name);
    if (ref && ref->type == "PACKAGE") member = name[1].name;
    else if (ref = find(name[0].name, name[1].name); !callable(ref)) return false;
  } else if (name.size() == 3) {
    ref = find(name[0].name, name[1].name);
    if (!ref || ref->type != "PACKAGE") return false;
    member = name[2].name;
  } else {
    return false;
  }
  // The native SYS packages have no source: Builtin runs their routines.
  if (ref->owner == "SYS" && ref->type == "PACKAGE" && FindBuiltinPackage(ref->name)) return false;
  // Reached only once the reference has passed each check, so a failed resolution adds nothing to
  // unitsInUse_ and leaves unit untouched. member may already have been written by then, so
  // callers must not read it after false.
  unit = Load(*ref);
  return true;
}

// Caches both outcomes of Resolve for the life of the resolver. The raw pointers in stored_ stay
// valid because Load put their units in unitsInUse_. If Resolve throws, nothing is remembered and
// the next call tries again.
bool NameResolver::ResolveCall(const std::vector<Identifier>& name, LoadedUnit*& unit, std::string& member) {
  // A name resolves in the current schema with the rights in force: both belong to the key.
  std::string key = session_.CurrentSchema() + "/" + session_.Definer() + ":";
  // With current schema APP, definer OWN and the call PAY.RUN, the key becomes "APP/OWN:PAY.RUN.".
  for (const Identifier& part : name) key += part.name + ".";
  if (notStored_.count(key)) return false;
  if (auto it = stored_.find(key); it != stored_.end()) {
    unit = it->second.first;
    member = it->second.second;
    return true;
  }
  if (!Resolve(name, unit, member)) {
    notStored_.insert(key);
    return false;
  }
  stored_.emplace(key, std::make_pair(unit, member));
  return true;
}

// Although const, this may create the package and register it with the session, so later runs find
// the same instance. Packages the session already holds are asked first and so take precedence
// over MakeSysPackage.
NativePackage* NameResolver::NativeOf(const std::vector<Identifier>& name, size_t* rest) const {
  // SYS counts as a prefix only when something follows it; a lone SYS is looked up as a package
  // name.
  const size_t skip = name.size() > 1 && name[0].name == "SYS" ? 1 : 0;
  if (name.size() == skip) return nullptr;
  *rest = skip + 1;
  const std::string& package = name[skip].name;
  if (NativePackage* made = session_.NativePackage(package)) return made;
  std::shared_ptr<NativePackage> sys = MakeSysPackage(session_, package);
  return sys ? session_.AddNativePackage(package, std::move(sys)) : nullptr;
}

TypePtr NameResolver::NativeType(const std::vector<Identifier>& name) const {
  size_t rest = 0;
  NativePackage* package = NativeOf(name, &rest);
  if (!package || name.size() > rest + 1) return nullptr;
  // For SYS.PKG.T, rest is 2 and the type is name[2]. For a bare T, rest equals the size of the
  // name, so the package's own name, name[0], is asked for as the type.
  return package->Type(name[rest == name.size() ? rest - 1 : rest].name);
}

}  // namespace localdb::plsql
