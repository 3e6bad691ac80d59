#pragma once
// Who may run a DDL statement, decided as the server decides it: by the system privileges of the
// rights in force (HoldsSystemPrivilege) and, on another schema's object, the object privilege
// that allows the statement (ALTER, INDEX, REFERENCES). The ANY privileges do not reach SYS's
// schema; only SYS itself works there.
#include <string_view>

#include "localdb/engine/DbError.h"
#include "localdb/translate/SchemaCatalog.h"

namespace localdb::ddl {

// CREATE of an object in owner's schema: in one's own, ownPrivilege or anyPrivilege; in another,
// anyPrivilege. ORA-01031 otherwise.
void RequireCreate(const Session& session, std::string_view owner, std::string_view ownPrivilege,
                   std::string_view anyPrivilege);

// DDL on an existing object: one's own, or anyPrivilege, or objectPrivilege on it (empty when no
// object privilege allows the statement). Otherwise ORA-01031 when the object is visible to the
// rights in force, else missing (the error of an object that does not exist).
void RequireObjectDdl(const Session& session, const translate::CatalogObject& object, std::string_view objectPrivilege,
                      std::string_view anyPrivilege, const DbError& missing);

// A foreign key of a table of childOwner on parent: childOwner needs REFERENCES on parent granted
// to it directly or to PUBLIC. ORA-01031, or ORA-00942 at offset when it holds nothing on parent.
void RequireReferences(const Session& session, std::string_view childOwner, const translate::CatalogObject& parent,
                       int offset);

}  // namespace localdb::ddl
