#pragma once
// The stored units a session has loaded: their parsed code and, for packages, their state (the
// variables of the specification and body), kept for the session's life. A unit created again or
// compiled since it was loaded is loaded afresh; when that discards a package's state the call
// that finds it out fails once with ORA-04068, as Oracle's does.
#include <map>
#include <memory>
#include <string>

#include "localdb/plsql/StoredUnit.h"
#include "localdb/session/SessionState.h"

namespace localdb {
class Session;
}

namespace localdb::plsql {

class SessionUnits : public SessionExtension {
public:
  // The session's units (created on first use).
  static SessionUnits& Of(Session& session);

  // The unit ref names, loaded (a package with its body) or as loaded before when still current.
  std::shared_ptr<LoadedUnit> Load(Session& session, const StoredRef& ref);
  // The unit OWNER.NAME as loaded, without looking at the catalog; null when not loaded.
  LoadedUnit* Loaded(const std::string& owner, const std::string& name) const;

  int firingDepth = 0;  // triggers running inside one another

private:
  std::map<std::string, std::shared_ptr<LoadedUnit>> units_;  // by "OWNER.NAME" and namespace
};

}  // namespace localdb::plsql
