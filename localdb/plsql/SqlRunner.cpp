#include "localdb/plsql/SqlRunner.h"

#include <algorithm>

#include "localdb/session/Session.h"

namespace localdb::plsql {

namespace {

// DML that runs as one SQLite statement and calls no PL/SQL: SQLite undoes such a statement's own
// changes when it fails (its statement journal), so the session need not set a savepoint around
// it. The session sees a statement without a transaction role; Execute opens the transaction as
// the session does for DML, then runs the statement.
class SelfAtomicDml : public PreparedStatement {
 public:
  explicit SelfAtomicDml(std::shared_ptr<PreparedStatement> dml) : dml_(std::move(dml)) {}
  StatementKind Kind() const override { return dml_->Kind(); }
  TransactionRole Role() const override { return TransactionRole::None; }
  const std::vector<std::string>& BindNames() const override { return dml_->BindNames(); }
  const std::vector<ColumnDescription>& Columns() const override { return dml_->Columns(); }
  std::vector<std::string> EngineSql() const override { return dml_->EngineSql(); }
  void CheckBinds(const BindValues& binds) const override { dml_->CheckBinds(binds); }
  const ReturnedRows* Returned() const override { return dml_->Returned(); }
  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    session.BeginTransaction();
    return dml_->Execute(session, binds);
  }

  // True for statements SQLite makes atomic by itself: a single engine statement that reaches no
  // PL/SQL (a stored function's DML would not be part of SQLite's statement) and returns nothing
  // (RETURNING ... INTO fails after the rows are written when its targets take fewer).
  static bool Fits(const PreparedStatement& dml) {
    if (dml.Returned()) return false;
    const std::vector<std::string> sql = dml.EngineSql();
    return sql.size() == 1 && sql[0].find("ldb_call(") == std::string::npos;
  }

 private:
  std::shared_ptr<PreparedStatement> dml_;
};

}  // namespace

SqlOutcome SessionSqlRunner::Run(std::string_view sql, const BindValues& binds) {
  SqlOutcome out;
  // DML is prepared once per text: loops run the same statement with new values.
  auto cached = prepared_.find(sql);
  if (cached != prepared_.end()) {
    out.statement = cached->second;
  } else {
    out.statement = session_.Prepare(sql);
    const StatementKind kind = out.statement->Kind();
    if (kind == StatementKind::Insert || kind == StatementKind::Update || kind == StatementKind::Delete) {
      if (out.statement->Role() == TransactionRole::Dml && SelfAtomicDml::Fits(*out.statement))
        out.statement = std::make_shared<SelfAtomicDml>(std::move(out.statement));
      prepared_.emplace(std::string(sql), out.statement);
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
