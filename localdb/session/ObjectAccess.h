#pragma once
// Object privileges on names of other schemas, as the engine enforces them when it resolves a
// name: the privilege needed, held by the user whose rights apply (directly, through an enabled
// role, nested roles included, or by PUBLIC), or the ANY system privilege covering the object.
// The ANY privileges do not reach SYS's objects: those are open only as far as they are granted
// (to PUBLIC: DUAL, the dictionary views, the built-in packages), and SELECT ANY DICTIONARY reads
// them all.
#include <cstdint>
#include <string_view>

namespace localdb {

class Session;

enum class ObjectAccess {
  Allowed,
  Denied,  // some privilege on the object, not the one needed: ORA-01031
  Hidden,  // none at all: the object is reported as if it did not exist
};

// privilege: SELECT, INSERT, UPDATE, DELETE, EXECUTE, ALTER, INDEX or REFERENCES on the object of
// owner (its type as in ldb_objects); another word asks only whether the object is visible
// (Denied or Hidden). Own objects and everything for SYS (a SYSDBA session) are allowed.
ObjectAccess CheckObjectAccess(const Session& session, std::string_view owner, std::string_view type,
                               int64_t objectId, std::string_view privilege);
// The same for the rights of user, its roles counted only when withRoles.
ObjectAccess CheckObjectAccess(const Session& session, std::string_view user, bool withRoles, std::string_view owner,
                               std::string_view type, int64_t objectId, std::string_view privilege);

// A system privilege of the rights in force: the session's (everything under SYSDBA); inside
// stored PL/SQL and views their owner's, granted directly or to PUBLIC (roles do not count there).
bool HoldsSystemPrivilege(const Session& session, std::string_view privilege);

}  // namespace localdb
