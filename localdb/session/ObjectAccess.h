#pragma once
// Every privilege decision of the engine, made for the rights in force (RightsInForce):
//
// - a statement the client sends runs with the session user's privileges: its direct grants,
//   PUBLIC's and those of every role reachable from them (SYS, a SYSDBA session, holds all);
// - the code of a trigger, of a definer-rights procedure, function, package or type, and a view's
//   query run with their OWNER's privileges, granted to it directly or to PUBLIC: roles never
//   count there, and who fires, calls or queries them does not matter;
// - an invoker-rights unit (AUTHID CURRENT_USER) runs with the rights in force where it is called
//   (the session user's with its roles at top level, a definer's inside that definer's code) and
//   its SQL resolves unqualified names in that caller's schema;
// - a foreign key needs REFERENCES held by the child table's owner directly or through PUBLIC.
//
// System privileges are asked through HoldsSystemPrivilege, object privileges through
// CheckObjectAccess, the ADMIN OPTION that lets a holder grant and revoke a system privilege or
// role through HoldsAdminOption; all decide only by the Rights they are given.
//
// Object privileges on names of other schemas: the privilege needed, or the ANY system privilege
// covering the object. The ANY privileges do not reach SYS's objects: those are open only as far
// as they are granted (to PUBLIC: DUAL, the dictionary views, the built-in packages), and SELECT
// ANY DICTIONARY reads them all.
#include <cstdint>
#include <string_view>

struct sqlite3;

namespace localdb {

class Session;

// Whose privileges decide a check.
struct Rights {
  std::string_view user;
  bool withRoles = false;  // the roles reachable from user count, not only direct and PUBLIC grants
};

// The rights in force in the session now, by the rules above.
Rights RightsInForce(const Session& session);

enum class ObjectAccess {
  Allowed,
  Denied,  // some privilege on the object, not the one needed: ORA-01031
  Hidden,  // none at all: the object is reported as if it did not exist
};

// privilege: SELECT, INSERT, UPDATE, DELETE, EXECUTE, ALTER, INDEX or REFERENCES on the object of
// owner (its type as in ldb_objects); another word asks only whether the object is visible
// (Denied or Hidden). Own objects and everything for SYS are allowed.
ObjectAccess CheckObjectAccess(sqlite3* db, const Rights& rights, std::string_view owner, std::string_view type,
                               int64_t objectId, std::string_view privilege);
// The same for the rights in force.
ObjectAccess CheckObjectAccess(const Session& session, std::string_view owner, std::string_view type, int64_t objectId,
                               std::string_view privilege);

// A system privilege held by rights (SYS holds every one).
bool HoldsSystemPrivilege(sqlite3* db, const Rights& rights, std::string_view privilege);
// The same for the rights in force.
bool HoldsSystemPrivilege(const Session& session, std::string_view privilege);

// A system privilege or a role (role true) held WITH ADMIN OPTION by rights: granted so to the
// user, to PUBLIC or, with roles, to a role reachable from them (SYS holds every one).
bool HoldsAdminOption(sqlite3* db, const Rights& rights, std::string_view privilegeOrRole, bool role);
// The same for the rights in force.
bool HoldsAdminOption(const Session& session, std::string_view privilegeOrRole, bool role);

}  // namespace localdb
