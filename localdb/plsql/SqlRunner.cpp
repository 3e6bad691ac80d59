#include "localdb/plsql/SqlRunner.h"

#include "localdb/session/Session.h"

namespace localdb::plsql {

SqlOutcome SessionSqlRunner::Run(std::string_view sql, const BindValues& binds) {
  SqlOutcome out;
  out.statement = session_.Prepare(sql);
  BindValues used;
  for (const std::string& name : out.statement->BindNames()) {
    auto it = binds.find(name);
    if (it != binds.end()) used.emplace(name, it->second);
  }
  ExecuteResult result = session_.Run(*out.statement, used);
  out.columns = out.statement->Columns();
  out.cursor = std::move(result.cursor);
  out.rowsAffected = result.rowsAffected;
  return out;
}

}  // namespace localdb::plsql
