#include "localdb/translate/SessionStatements.h"

#include <algorithm>
#include <cstdlib>

#include "localdb/engine/ActionStatement.h"
#include "localdb/engine/DbError.h"
#include "localdb/session/ObjectAccess.h"
#include "localdb/session/Session.h"
#include "localdb/storage/Accounts.h"
#include "localdb/translate/SchemaCatalog.h"
#include "sqllang/AstAdmin.h"

namespace localdb::translate {

namespace {

using sqllang::As;

std::unique_ptr<PreparedStatement> Control(ActionStatement::Action action) {
  return std::make_unique<ActionStatement>(StatementKind::Other, TransactionRole::Control, std::move(action));
}

void SetTransaction(Session& session, const sqllang::SetTransactionStatement& statement) {
  using Mode = sqllang::SetTransactionStatement::Mode;
  switch (statement.mode) {
    case Mode::ReadOnly: return session.SetTransaction(Session::TransactionMode::ReadOnly);
    case Mode::ReadWrite:
    case Mode::ReadCommitted: return session.SetTransaction(Session::TransactionMode::ReadWrite);
    case Mode::RollbackSegment:
      // The server keeps its undo without rollback segments: none has a name.
      throw DbError(1534, {statement.rollbackSegment->name});
    case Mode::Serializable: break;
  }
  throw DbError(3001);
}

// Locks are taken on the whole database when a transaction first writes: a table lock is the
// transaction's write lock, held until it ends. With NOWAIT a lock another session holds fails at
// once (ORA-00054), with WAIT n after n seconds (ORA-30006); else it waits as any change does.
void LockTables(Session& session, const sqllang::LockTableStatement& statement) {
  SchemaCatalog catalog(session.Connection());
  for (const sqllang::ObjectName& name : statement.tables) {
    const CatalogObject object = catalog.ResolveRelation(session, name);
    if (HoldsSystemPrivilege(session, "LOCK ANY TABLE")) continue;
    // Any object privilege on it allows the lock.
    if (CheckObjectAccess(session, object.owner, object.type, object.id, "LOCK") == ObjectAccess::Hidden)
      throw DbError(942, static_cast<int>(name.span.begin));
  }
  if (statement.noWait) return session.BeginTransactionWaiting(0);
  if (statement.waitSeconds) {
    const double seconds = std::strtod(statement.waitSeconds->c_str(), nullptr);
    return session.BeginTransactionWaiting(static_cast<int>(std::clamp(seconds, 0.0, 1e6) * 1000));
  }
  session.BeginTransaction();
}

void CreateRole(Session& session, const sqllang::CreateRoleStatement& statement) {
  if (!session.HasPrivilege("CREATE ROLE")) throw DbError(1031);
  // A role enabled by its password only is not kept: every granted role is enabled.
  if (statement.password) throw DbError(3001);
  sqlite3* db = session.Connection();
  localdb::CreateRole(db, statement.name.name);
  GrantRole(db, session.RightsUser(), statement.name.name, true);
}

}  // namespace

std::unique_ptr<PreparedStatement> CompileSessionStatement(std::shared_ptr<sqllang::Statement> statement) {
  using sqllang::StatementType;
  switch (statement->type) {
    case StatementType::Commit: return Control([](Session& s) { s.Commit(); });
    case StatementType::Rollback: {
      const auto& savepoint = As<sqllang::RollbackStatement>(*statement).savepoint;
      if (!savepoint) return Control([](Session& s) { s.Rollback(); });
      return Control([name = savepoint->name](Session& s) { s.RollbackToSavepoint(name); });
    }
    case StatementType::Savepoint:
      return Control([name = As<sqllang::SavepointStatement>(*statement).name.name](Session& s) { s.Savepoint(name); });
    case StatementType::SetTransaction:
      return Control([statement](Session& s) { SetTransaction(s, As<sqllang::SetTransactionStatement>(*statement)); });
    case StatementType::LockTable:
      return Control([statement](Session& s) { LockTables(s, As<sqllang::LockTableStatement>(*statement)); });
    case StatementType::AlterSession: return CompileAlterSession(As<sqllang::AlterSessionStatement>(*statement));
    case StatementType::CreateRole:
      return std::make_unique<ActionStatement>(StatementKind::Create, TransactionRole::Ddl, [statement](Session& s) {
        CreateRole(s, As<sqllang::CreateRoleStatement>(*statement));
      });
    default: return nullptr;
  }
}

}  // namespace localdb::translate
