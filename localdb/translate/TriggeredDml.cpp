#include "localdb/translate/TriggeredDml.h"

#include <sqlite3.h>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"
#include "localdb/translate/DmlTranslator.h"

namespace localdb::translate {

namespace {

using plsql::DmlEvent;

class TriggeredDml : public PreparedStatement {
 public:
  TriggeredDml(std::unique_ptr<PreparedStatement> plain, TriggeredDmlPlan plan, std::vector<std::string> bindNames,
               std::shared_ptr<DmlReturning> returning)
      : plain_(std::move(plain)),
        plan_(std::move(plan)),
        bindNames_(std::move(bindNames)),
        returning_(std::move(returning)) {}
  StatementKind Kind() const override { return plain_->Kind(); }
  TransactionRole Role() const override { return TransactionRole::Dml; }
  const std::vector<std::string>& BindNames() const override { return plain_->BindNames(); }
  const std::vector<ColumnDescription>& Columns() const override { return plain_->Columns(); }
  void CheckBinds(const BindValues& binds) const override { plain_->CheckBinds(binds); }
  void SetBindArrays(BindArrays arrays) override { plain_->SetBindArrays(std::move(arrays)); }
  const ReturnedRows* Returned() const override { return plain_->Returned(); }
  // AtomicByItself stays false: the triggers' work runs around the statement's own.

  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    plsql::TableTriggers triggers(session, plan_.tableId, plan_.event, plan_.setColumns, plan_.columns);
    if (triggers.Empty()) return plain_->Execute(session, binds);
    triggers.FireStatement(true);
    ExecuteResult result;
    if (!triggers.HasRowTriggers()) {
      result = plain_->Execute(session, binds);
    } else {
      if (!plan_.rowByRow) throw DbError(3001, "unimplemented feature");
      result = RowByRow(session, binds, triggers);
    }
    triggers.FireStatement(false);
    return result;
  }

 private:
  // The statement's own placeholders of stmt.
  void BindStatement(SqliteStmt& stmt, const BindValues& binds) const {
    const int used = std::min<int>(sqlite3_bind_parameter_count(stmt.Handle()), static_cast<int>(bindNames_.size()));
    for (int i = 0; i < used; ++i) {
      auto it = binds.find(bindNames_[i]);
      stmt.Bind(i + 1, it == binds.end() ? Value::Null() : it->second);
    }
  }

  static std::vector<Value> RowOf(const SqliteStmt& stmt, int first) {
    std::vector<Value> row;
    for (int i = first; i < stmt.ColumnCount(); ++i) row.push_back(stmt.Column(i));
    return row;
  }

  // The rows the statement works on, read before anything changes: rowid (0 for INSERT) and values.
  std::vector<std::pair<int64_t, std::vector<Value>>> Rows(Session& session, const BindValues& binds) const {
    SqliteStmt rows(session.Connection(), plan_.rowsSql);
    BindStatement(rows, binds);
    std::vector<std::pair<int64_t, std::vector<Value>>> out;
    const bool withRowid = plan_.event != DmlEvent::Insert;
    while (rows.Step()) out.emplace_back(withRowid ? rows.Integer(0) : 0, RowOf(rows, withRowid ? 1 : 0));
    return out;
  }

  std::vector<Value> Stored(SqliteStmt& read, int64_t rowid) const {
    read.Reset();
    read.Bind(1, rowid);
    if (!read.Step()) return {};
    std::vector<Value> row = RowOf(read, 0);
    read.Reset();
    return row;
  }

  // The values one row takes in the statement: UPDATE's new values (the statement's own, before
  // triggers), INSERT's row.
  std::vector<Value> NewRow(SqliteStmt* newValues, const BindValues& binds, int64_t rowid,
                            const std::vector<Value>& values) const {
    if (plan_.event == DmlEvent::Insert) return values;
    std::vector<Value> newRow;
    if (!newValues) return newRow;
    newValues->Reset();
    BindStatement(*newValues, binds);
    newValues->Bind(static_cast<int>(bindNames_.size()) + 1, rowid);
    if (newValues->Step()) newRow = RowOf(*newValues, 0);
    newValues->Reset();
    return newRow;
  }

  // Writes one row as its BEFORE triggers left it; the rowid it has (the new one for INSERT).
  int64_t Write(Session& session, SqliteStmt& write, int64_t rowid, const std::vector<Value>& newRow) const {
    const int columns = static_cast<int>(plan_.columns.size());
    write.Reset();
    if (plan_.event == DmlEvent::Delete) {
      write.Bind(1, rowid);
    } else {
      for (int i = 0; i < columns; ++i) write.Bind(i + 1, i < static_cast<int>(newRow.size()) ? newRow[i] : Value::Null());
      if (plan_.event == DmlEvent::Update) write.Bind(columns + 1, rowid);
    }
    try {
      write.Run();
    } catch (const OraError& e) {
      RethrowDmlError(session, e);
    }
    return plan_.event == DmlEvent::Insert ? sqlite3_last_insert_rowid(session.Connection()) : rowid;
  }

  // RETURNING's values of a row.
  std::vector<Value> ReturnedRow(SqliteStmt& returning, const BindValues& binds, int64_t rowid) const {
    returning.Reset();
    BindStatement(returning, binds);
    returning.Bind(static_cast<int>(bindNames_.size()) + 1, rowid);
    std::vector<Value> row;
    if (returning.Step()) row = RowOf(returning, 0);
    returning.Reset();
    return row;
  }

  ExecuteResult RowByRow(Session& session, const BindValues& binds, plsql::TableTriggers& triggers) const {
    sqlite3* db = session.Connection();
    const auto rows = Rows(session, binds);
    SqliteStmt write(db, plan_.writeSql);
    SqliteStmt read(db, plan_.readSql);
    std::unique_ptr<SqliteStmt> newValues, returning;
    if (plan_.event == DmlEvent::Update) newValues = std::make_unique<SqliteStmt>(db, plan_.newSql);
    if (!plan_.returningSql.empty()) returning = std::make_unique<SqliteStmt>(db, plan_.returningSql);
    std::vector<std::vector<Value>> returned;
    for (const auto& [rowid, values] : rows) {
      const std::vector<Value>* oldRow = plan_.event == DmlEvent::Insert ? nullptr : &values;
      std::vector<Value> newRow = NewRow(newValues.get(), binds, rowid, values);
      triggers.FireRow(true, oldRow, plan_.event == DmlEvent::Delete ? nullptr : &newRow);
      if (plan_.event == DmlEvent::Delete) {
        if (returning) returned.push_back(ReturnedRow(*returning, binds, rowid));
        Write(session, write, rowid, newRow);
        triggers.FireRow(false, oldRow, nullptr);
        continue;
      }
      const int64_t written = Write(session, write, rowid, newRow);
      if (returning) returned.push_back(ReturnedRow(*returning, binds, written));
      std::vector<Value> stored = Stored(read, written);
      triggers.FireRow(false, oldRow, &stored);
    }
    ExecuteResult result;
    result.rowsAffected = static_cast<int64_t>(rows.size());
    if (returning) returning_->Keep(std::move(returned));
    return result;
  }

  std::unique_ptr<PreparedStatement> plain_;
  TriggeredDmlPlan plan_;
  std::vector<std::string> bindNames_;
  std::shared_ptr<DmlReturning> returning_;
};

}  // namespace

bool TableHasTriggers(sqlite3* db, int64_t tableId) {
  SqliteStmt find(db, "SELECT 1 FROM ldb_triggers WHERE table_object_id = ?1 LIMIT 1");
  find.Bind(1, tableId);
  return find.Step();
}

std::unique_ptr<PreparedStatement> WithTriggers(std::unique_ptr<PreparedStatement> plain, TriggeredDmlPlan plan,
                                                std::vector<std::string> bindNames,
                                                std::shared_ptr<DmlReturning> returning) {
  return std::make_unique<TriggeredDml>(std::move(plain), std::move(plan), std::move(bindNames), std::move(returning));
}

}  // namespace localdb::translate
