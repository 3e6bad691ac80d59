#pragma once
// The deferred constraints of a session's transaction. A deferrable constraint starts each
// transaction in its initial mode (INITIALLY DEFERRED or IMMEDIATE); SET CONSTRAINTS changes the
// mode until the transaction ends. While a constraint is deferred its enforcing trigger lets a
// violation pass and remembers the constraint here; it is checked again over the whole table when
// it becomes immediate or the transaction commits.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "sqllang/AstAdmin.h"

struct sqlite3;

namespace localdb {
class Session;
}

namespace localdb::ddl {

class DeferredConstraints {
public:
  // Registers ldb_defer(owner, name, initiallyDeferred, code) on db, which the trigger of a
  // deferrable constraint calls on a violation: 1 raises it at once; 0 (the constraint is deferred)
  // lets it pass and remembers the constraint with the error code of the violation.
  void Register(sqlite3* db);
  // What ldb_defer answers: true when the violation is to be raised now.
  bool Violation(const std::string& owner, const std::string& name, bool initially, int code);
  // SET CONSTRAINTS: ORA-02448 for a constraint that does not exist, ORA-02447 for deferring one
  // that is not deferrable; constraints made immediate are checked at once (their violation fails
  // the statement and leaves the modes as they were).
  void Set(Session& session, const sqllang::SetConstraintsStatement& statement);
  // Checks every constraint violated while deferred: throws the violation (ORA-00001, ORA-02290,
  // ORA-02291 or ORA-02292) of the first still broken.
  void CheckAll(Session& session);
  // The transaction ended: every constraint is back in its initial mode, nothing is remembered.
  void Clear();

private:
  using Key = std::pair<std::string, std::string>;  // owner, name
  bool Deferred(const Key& key, bool initially) const;
  // Checks the remembered constraints that are not deferred under modes.
  void Check(Session& session, const std::optional<bool>& all, const std::map<Key, bool>& modes);

  std::optional<bool> all_;        // SET CONSTRAINTS ALL
  std::map<Key, bool> modes_;      // named constraints: deferred or not
  std::map<Key, bool> initially_;  // the initial mode of each remembered constraint
  std::map<Key, int> violated_;    // remembered constraints: the code of their violation
};

}  // namespace localdb::ddl
