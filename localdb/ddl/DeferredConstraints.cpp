/*
 * Lets violations of deferred constraints wait until the constraint turns immediate. Violation
 * records the constraint's key and error code; Set and CheckAll both go through Check, which tests
 * the recorded constraints that are no longer deferred and throws for one still broken. Set hands
 * Check its proposed modes and adopts them only if Check returns, while CheckAll hands it modes
 * under which nothing is deferred. Clear has to run when a transaction ends, or its modes and keys
 * carry over into the next.
 */
#include "localdb/ddl/DeferredConstraints.h"

#include <sqlite3.h>

#include "localdb/ddl/Constraints.h"
#include "localdb/engine/DbError.h"
#include "localdb/session/Session.h"
#include "localdb/translate/SchemaCatalog.h"
#include "localdb/translate/Translator.h"

namespace localdb::ddl {

namespace {

void DeferFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  auto* self = static_cast<DeferredConstraints*>(sqlite3_user_data(context));
  auto text = [&](int i) {
    const unsigned char* t = sqlite3_value_text(argv[i]);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  sqlite3_result_int(
      context, self->Violation(text(0), text(1), sqlite3_value_int(argv[2]) != 0, sqlite3_value_int(argv[3])) ? 1 : 0);
}

std::vector<ConstraintRow> Named(const ConstraintManager& constraints, const std::string& owner,
                                 const std::string& name) {
  // Owner and name go in as SQL literals through SqlString; the ?1 = ?1 term mentions parameter 1
  // without narrowing the result.
  return constraints.Load("owner = " + translate::SqlString(owner) +
                              " AND constraint_name = " + translate::SqlString(name) + " AND ?1 = ?1",
                          0);
}

}  // namespace

void DeferredConstraints::Register(sqlite3* db) {
  // The object itself is the user data, so it must stay at its address as long as db can call
  // ldb_defer.
  sqlite3_create_function(db, "ldb_defer", 4, SQLITE_UTF8, this, DeferFunction, nullptr, nullptr);
}

bool DeferredConstraints::Violation(const std::string& owner, const std::string& name, bool initially, int code) {
  Key key{owner, name};
  if (!Deferred(key, initially)) return true;
  // Copies the key before the next line moves it. There emplace keeps the code of the first
  // violation when the constraint is already recorded.
  initially_[key] = initially;
  violated_.emplace(std::move(key), code);
  return false;
}

bool DeferredConstraints::Deferred(const Key& key, bool initially) const {
  // A named mode wins over ALL, and ALL over the initial mode.
  auto mode = modes_.find(key);
  if (mode != modes_.end()) return mode->second;
  return all_.value_or(initially);
}

void DeferredConstraints::Set(Session& session, const sqllang::SetConstraintsStatement& statement) {
  translate::SchemaCatalog catalog(session.Connection());
  ConstraintManager constraints(session, catalog);
  std::optional<bool> all = all_;
  std::map<Key, bool> modes = modes_;
  if (statement.names.empty()) {
    all = statement.deferred;
    // Earlier named modes would otherwise still override the new ALL.
    modes.clear();
  }
  for (const sqllang::ObjectName& name : statement.names) {
    Key key{name.schema ? name.schema->name : session.CurrentSchema(), name.name.name};
    const std::vector<ConstraintRow> rows = Named(constraints, key.first, key.second);
    if (rows.empty()) throw DbError(2448, static_cast<int>(name.span.begin));
    if (statement.deferred && !rows.front().deferrable) throw DbError(2447, static_cast<int>(name.span.begin));
    modes[key] = statement.deferred;
  }
  Check(session, all, modes);
  all_ = all;
  modes_ = std::move(modes);
}

void DeferredConstraints::CheckAll(Session& session) { Check(session, false, {}); }

void DeferredConstraints::Check(Session& session, const std::optional<bool>& all, const std::map<Key, bool>& modes) {
  if (violated_.empty()) return;
  translate::SchemaCatalog catalog(session.Connection());
  ConstraintManager constraints(session, catalog);
  for (auto it = violated_.begin(); it != violated_.end();) {
    const Key& key = it->first;
    auto mode = modes.find(key);
    if (mode != modes.end() ? mode->second : all.value_or(initially_[key])) {
      ++it;
      continue;
    }
    // A constraint dropped since its violation yields no row and is simply forgotten.
    const std::vector<ConstraintRow> rows = Named(constraints, key.first, key.second);
    if (!rows.empty() && constraints.Violated(rows.front())) throw DbError(it->second, {key.first, key.second});
    it = violated_.erase(it);
  }
}

void DeferredConstraints::Clear() {
  all_.reset();
  modes_.clear();
  initially_.clear();
  violated_.clear();
}

}  // namespace localdb::ddl
