#include "localdb/plsql/SqlRunner.h"

#include <algorithm>

#include "localdb/session/Session.h"

namespace localdb::plsql {

std::shared_ptr<PreparedStatement> SessionSqlRunner::Statement(std::string_view sql) {
  // DML is prepared once per text: loops run the same statement with new values.
  const std::pair<std::string_view, std::string_view> rights(session_.CurrentSchema(), session_.Definer());
  auto found = prepared_.find(rights);
  if (found == prepared_.end())
    found = prepared_.emplace(std::pair<std::string, std::string>(rights), Prepared()).first;
  Prepared& prepared = found->second;
  if (auto cached = prepared.find(sql); cached != prepared.end()) return cached->second;
  std::shared_ptr<PreparedStatement> statement = session_.Prepare(sql);
  const StatementKind kind = statement->Kind();
  if (kind == StatementKind::Insert || kind == StatementKind::Update || kind == StatementKind::Delete) {
    prepared.emplace(std::string(sql), statement);
  } else if (statement->Role() == TransactionRole::Ddl) {
    prepared_.clear();  // the tables they were compiled against may change
    ++generation_;
  }
  return statement;
}

// The statement takes only the binds it names; most often those are all there are.
bool SessionSqlRunner::Exact(const PreparedStatement& statement, const BindValues& binds) {
  const std::vector<std::string>& names = statement.BindNames();
  return names.size() == binds.size() &&
         std::all_of(names.begin(), names.end(), [&](const std::string& name) { return binds.count(name) > 0; });
}

SqlOutcome SessionSqlRunner::Run(std::string_view sql, const BindValues& binds) {
  std::shared_ptr<PreparedStatement> statement = Statement(sql);
  const bool exact = Exact(*statement, binds);
  return Run(statement, binds, exact);
}

SqlOutcome SessionSqlRunner::Run(std::string_view sql, const BindValues& binds, Memo& memo) {
  if (memo.statement && memo.generation == generation_ && memo.schema == session_.CurrentSchema() &&
      memo.definer == session_.Definer())
    return Run(memo.statement, binds, memo.exact);
  memo.statement.reset();
  std::shared_ptr<PreparedStatement> statement = Statement(sql);
  const bool exact = Exact(*statement, binds);
  const StatementKind kind = statement->Kind();
  if (kind == StatementKind::Insert || kind == StatementKind::Update || kind == StatementKind::Delete) {
    // The runs with this memo bring the same map: the statement finds the values in it once.
    statement->KeepBinds(&binds);
    memo.statement = statement;
    memo.schema = session_.CurrentSchema();
    memo.definer = session_.Definer();
    memo.generation = generation_;
    memo.exact = exact;
  }
  return Run(statement, binds, exact);
}

SqlOutcome SessionSqlRunner::Run(const std::shared_ptr<PreparedStatement>& statement, const BindValues& binds,
                                 bool exact) {
  SqlOutcome out;
  out.statement = statement;
  BindValues used;
  if (!exact) {
    for (const std::string& name : statement->BindNames()) {
      auto it = binds.find(name);
      if (it != binds.end()) used.emplace(name, it->second);
    }
  }
  // Open cursors read their rows before anything adds or removes rows. (An UPDATE leaves them to
  // read on: a loop updating the row it has just read, the common case, reads no differently,
  // and the rest of a large cursor is not held in memory for it.)
  const StatementKind kind = statement->Kind();
  if (kind != StatementKind::Select && kind != StatementKind::Update) session_.ReadUnreadRows();
  ExecuteResult result = session_.Run(*out.statement, exact ? binds : used);
  out.columns = out.statement->Columns();
  out.cursor = std::move(result.cursor);
  out.rowsAffected = result.rowsAffected;
  return out;
}

}  // namespace localdb::plsql
