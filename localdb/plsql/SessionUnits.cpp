/*
 * Finds the loaded form of a stored unit for a session, reading it from the catalog when there is
 * none or its version has changed. Load first has invalid code compiled, then compares versions
 * with the session's map, and last attaches a body to its specification. The map hangs off the
 * session, so package variables keep their values between calls. FindPackageVariable looks only at
 * what is already loaded and never loads a unit itself.
 */
#include "localdb/plsql/SessionUnits.h"

#include "localdb/plsql/PlsqlError.h"
#include "localdb/session/Session.h"

namespace localdb::plsql {

namespace {

std::string KeyOf(const std::string& owner, const std::string& name) { return owner + "." + name; }

// ref, compiled again first when it is INVALID (what it uses changed), as it then stands.
StoredRef Revalidated(Session& session, const StoredRef& ref) {
  // A failed compile gives ref back unchanged, still marked invalid.
  if (ref.valid || !session.CompileUnit(ref.id)) return ref;
  std::optional<StoredRef> again = FindStoredUnit(session.Connection(), ref.owner, ref.name);
  return again ? *again : ref;
}

}  // namespace

SessionUnits& SessionUnits::Of(Session& session) {
  std::unique_ptr<SessionExtension>& slot = session.Packages().units;
  if (!slot) slot = std::make_unique<SessionUnits>();
  return static_cast<SessionUnits&>(*slot);
}

std::shared_ptr<LoadedUnit> SessionUnits::Load(Session& session, const StoredRef& given) {
  StoredRef ref = given.type == "TRIGGER" ? given : Revalidated(session, given);
  if (ref.type == "PACKAGE") {
    // An INVALID body is compiled again before the package is used (its state goes with it).
    std::optional<StoredRef> body = FindStoredUnit(session.Connection(), ref.owner, ref.name, 2);
    if (body && !body->valid) {
      if (!session.CompileUnit(body->id))
        throw PlsqlError(4063, ora::Message(4063, {"package body \"" + ref.owner + "." + ref.name + "\""}));
      // Compiling the body may have changed the package's version, so ref is read again before the
      // comparison below.
      if (std::optional<StoredRef> again = FindStoredUnit(session.Connection(), ref.owner, ref.name, 1)) ref = *again;
    }
  }
  // The suffix keeps a trigger apart from another unit with the same owner and name: A.B/3 against
  // A.B/1.
  const std::string key = KeyOf(ref.owner, ref.name) + (ref.type == "TRIGGER" ? "/3" : "/1");
  auto it = units_.find(key);
  if (it != units_.end()) {
    if (it->second->ref.version == ref.version) return it->second;
    const bool discarded = it->second->initialised && it->second->HasState();
    const std::string qualified = it->second->qualified;
    // Erased before the throw so that the next call misses the map and loads the new version;
    // otherwise ORA-04068 would repeat on every call.
    units_.erase(it);
    if (discarded)
      throw PlsqlError(4068, ora::Message(4068) + "\n" + ora::ErrorText(4061, {"package \"" + qualified + "\""}));
  }
  std::shared_ptr<LoadedUnit> unit = LoadStoredUnit(session.Connection(), ref);
  if (ref.type == "PACKAGE" || ref.type == "TYPE") {
    std::optional<StoredRef> bodyRef = FindStoredUnit(session.Connection(), ref.owner, ref.name, 2);
    // A type's attributes and constructors need no body: an INVALID one fails only the methods.
    if (bodyRef && ref.type == "TYPE" && !bodyRef->valid && session.CompileUnit(bodyRef->id))
      bodyRef = FindStoredUnit(session.Connection(), ref.owner, ref.name, 2);
    if (bodyRef && ref.type == "TYPE" && !bodyRef->valid) {
      unit->bodyInvalid = true;
    } else if (bodyRef) {
      unit->body = LoadStoredUnit(session.Connection(), *bodyRef);
      // Names the body does not declare are then looked up in the specification.
      unit->body->scope.parent = &unit->scope;
      unit->body->invokerRights = unit->invokerRights;
    }
  }
  units_[key] = unit;
  return unit;
}

LoadedUnit* SessionUnits::Loaded(const std::string& owner, const std::string& name) const {
  auto it = units_.find(KeyOf(owner, name) + "/1");
  return it == units_.end() ? nullptr : it->second.get();
}

Variable* FindPackageVariable(Session& session, const std::string& owner, const std::string& package,
                              const std::string& variable) {
  LoadedUnit* unit = SessionUnits::Of(session).Loaded(owner, package);
  // A package that is loaded but not yet initialised counts as having no state.
  if (!unit || !unit->initialised) return nullptr;
  if (Variable* v = unit->scope.FindHere(variable)) return v;
  return unit->body ? unit->body->scope.FindHere(variable) : nullptr;
}

}  // namespace localdb::plsql
