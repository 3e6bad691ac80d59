#include "localdb/plsql/SqlRunner.h"

#include <algorithm>

#include "localdb/session/Session.h"

namespace localdb::plsql {

SqlOutcome SessionSqlRunner::Run(std::string_view sql, const BindValues& binds) {
  SqlOutcome out;
  // DML is prepared once per text: loops run the same statement with new values.
  const std::pair<std::string_view, std::string_view> rights(session_.CurrentSchema(), session_.Definer());
  auto found = prepared_.find(rights);
  if (found == prepared_.end()) found = prepared_.emplace(std::pair<std::string, std::string>(rights), Prepared()).first;
  Prepared& prepared = found->second;
  auto cached = prepared.find(sql);
  if (cached != prepared.end()) {
    out.statement = cached->second;
  } else {
    out.statement = session_.Prepare(sql);
    const StatementKind kind = out.statement->Kind();
    if (kind == StatementKind::Insert || kind == StatementKind::Update || kind == StatementKind::Delete) {
      prepared.emplace(std::string(sql), out.statement);
    } else if (out.statement->Role() == TransactionRole::Ddl) {
      prepared_.clear();  // the tables they were compiled against may change
    }
  }
  // The statement takes only the binds it names; most often those are all there are.
  const std::vector<std::string>& names = out.statement->BindNames();
  const bool exact = names.size() == binds.size() &&
                     std::all_of(names.begin(), names.end(), [&](const std::string& name) { return binds.count(name) > 0; });
  BindValues used;
  if (!exact) {
    for (const std::string& name : names) {
      auto it = binds.find(name);
      if (it != binds.end()) used.emplace(name, it->second);
    }
  }
  ExecuteResult result = session_.Run(*out.statement, exact ? binds : used);
  out.columns = out.statement->Columns();
  out.cursor = std::move(result.cursor);
  out.rowsAffected = result.rowsAffected;
  return out;
}

}  // namespace localdb::plsql
