#pragma once
// Object privileges on names of other schemas, as the engine enforces them when it resolves a
// name: the privilege needed, held by the user whose rights apply (directly, through an enabled
// role, nested roles included, or by PUBLIC), or the ANY system privilege covering the object.
#include <cstdint>
#include <string_view>

namespace localdb {

class Session;

enum class ObjectAccess {
  Allowed,
  Denied,  // some privilege on the object, not the one needed: ORA-01031
  Hidden,  // none at all: the object is reported as if it did not exist
};

// privilege: SELECT, INSERT, UPDATE, DELETE or EXECUTE on the object of owner (its type as in
// ldb_objects). Own objects, SYS's (the dictionary views have their own check) and everything for
// SYS (a SYSDBA session) are allowed.
ObjectAccess CheckObjectAccess(const Session& session, std::string_view owner, std::string_view type,
                               int64_t objectId, std::string_view privilege);

}  // namespace localdb
