#pragma once
// EXPLAIN PLAN [SET STATEMENT_ID = 'id'] [INTO table] FOR statement: the statement is compiled
// (its errors raised as for execution, at their place in the whole text) but not run, and its plan
// (PlanTree.h) is written to the plan table, PLAN_TABLE unless INTO names another. The plan table
// may have the older layout: only the columns it has are written.
#include <memory>
#include <string_view>

#include "localdb/engine/Statement.h"
#include "localdb/translate/SchemaCatalog.h"
#include "sqllang/AstAdmin.h"

namespace localdb::translate {

std::unique_ptr<PreparedStatement> CompileExplainPlan(Session& session, StatementCompiler& compiler,
                                                      SchemaCatalog& catalog,
                                                      const sqllang::ExplainPlanStatement& statement,
                                                      std::string_view text);

}  // namespace localdb::translate
