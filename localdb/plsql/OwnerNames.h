#pragma once
// The names that PL/SQL code of an invoker-rights unit uses (the procedures, functions and
// packages it calls, the types it declares with) are bound when the unit is compiled: they
// resolve as its owner resolves them, with the owner's rights, whoever calls it. Its SQL runs
// with the caller's rights and schema. Code of other units resolves under the rights in force.
#include <optional>

#include "localdb/plsql/Runtime.h"
#include "localdb/plsql/StoredUnit.h"
#include "localdb/session/Session.h"

namespace localdb::plsql {

class OwnerNames {
public:
  // For the code running in the innermost frame of stack.
  OwnerNames(Session& session, const CallStack& stack) {
    const LoadedUnit* code = stack.empty() ? nullptr : stack.back().stored;
    if (code && code->invokerRights) rights_.emplace(session, code->ref.owner);
  }

private:
  std::optional<Session::DefinerRights> rights_;
};

}  // namespace localdb::plsql
