/*
 * Decides whether a session may run a DDL statement, and throws the error to report if not. Owners
 * and holders of a fitting ANY privilege are settled first; otherwise object access decides
 * between insufficient privileges and an object that seems not to exist.
 */
#include "localdb/ddl/DdlPrivileges.h"

#include "localdb/session/ObjectAccess.h"
#include "localdb/session/Session.h"

namespace localdb::ddl {

namespace {

// Asks CheckObjectAccess whether an object is visible without naming an object privilege.
constexpr std::string_view kVisibility = "DDL";

// An ANY privilege does not reach objects of SYS unless SYS itself is acting. An empty name means
// no such privilege applies.
bool HoldsAny(const Session& session, std::string_view owner, std::string_view anyPrivilege) {
  return (owner != "SYS" || session.RightsUser() == "SYS") && !anyPrivilege.empty() &&
         HoldsSystemPrivilege(session, anyPrivilege);
}

}  // namespace

void RequireCreate(const Session& session, std::string_view owner, std::string_view ownPrivilege,
                   std::string_view anyPrivilege) {
  // In the user's own schema either privilege will do; in another schema only the ANY privilege
  // counts.
  const bool allowed = owner == session.RightsUser()
                           ? HoldsSystemPrivilege(session, ownPrivilege) || HoldsSystemPrivilege(session, anyPrivilege)
                           : HoldsAny(session, owner, anyPrivilege);
  if (!allowed) throw DbError(1031);
}

void RequireObjectDdl(const Session& session, const translate::CatalogObject& object, std::string_view objectPrivilege,
                      std::string_view anyPrivilege, const DbError& missing) {
  if (object.owner == session.RightsUser() || HoldsAny(session, object.owner, anyPrivilege)) return;
  // With no object privilege to ask for, the check only tells whether the object is visible.
  // Allowed then falls through to 1031, and Hidden gives the caller's error.
  const std::string_view asked = objectPrivilege.empty() ? kVisibility : objectPrivilege;
  switch (CheckObjectAccess(session, object.owner, object.type, object.id, asked)) {
    case ObjectAccess::Allowed:
      if (!objectPrivilege.empty()) return;
      [[fallthrough]];
    case ObjectAccess::Denied: throw DbError(1031);
    case ObjectAccess::Hidden: throw missing;
  }
}

void RequireReferences(const Session& session, std::string_view childOwner, const translate::CatalogObject& parent,
                       int offset) {
  // Checks the rights of childOwner, not those of the session's user.
  switch (CheckObjectAccess(session.Connection(), Rights{childOwner, false}, parent.owner, parent.type, parent.id,
                            "REFERENCES")) {
    case ObjectAccess::Allowed: return;
    case ObjectAccess::Denied: throw DbError(1031);
    case ObjectAccess::Hidden: throw DbError(942, offset);
  }
}

}  // namespace localdb::ddl
