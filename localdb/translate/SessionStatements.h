#pragma once
// Transaction control, SET TRANSACTION, LOCK TABLE, CREATE ROLE and ALTER SESSION, compiled from
// their trees.
#include <memory>

#include "localdb/engine/Statement.h"

namespace sqllang {
struct Statement;
struct AlterSessionStatement;
}  // namespace sqllang

namespace localdb::translate {

std::unique_ptr<PreparedStatement> CompileAlterSession(const sqllang::AlterSessionStatement& statement);

// The statement, or nothing when it is none of these.
std::unique_ptr<PreparedStatement> CompileSessionStatement(std::shared_ptr<sqllang::Statement> statement);

}  // namespace localdb::translate
