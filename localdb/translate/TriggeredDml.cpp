#include "localdb/translate/TriggeredDml.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"
#include "localdb/translate/DmlTranslator.h"

namespace localdb::translate {

namespace {

using plsql::DmlEvent;

class TriggeredDml : public PreparedStatement {
public:
  TriggeredDml(std::unique_ptr<PreparedStatement> plain, std::vector<TriggeredDmlPlan> parts,
               std::vector<std::string> bindNames, std::shared_ptr<DmlReturning> returning)
      : plain_(std::move(plain)),
        parts_(std::move(parts)),
        bindNames_(std::move(bindNames)),
        returning_(std::move(returning)) {}
  StatementKind Kind() const override { return plain_->Kind(); }
  TransactionRole Role() const override { return TransactionRole::Dml; }
  const std::vector<std::string>& BindNames() const override { return plain_->BindNames(); }
  const std::vector<ColumnDescription>& Columns() const override { return plain_->Columns(); }
  void CheckBinds(const BindValues& binds) const override { plain_->CheckBinds(binds); }
  void KeepBinds(const BindValues* binds) override { plain_->KeepBinds(binds); }
  void SetBindArrays(BindArrays arrays) override { plain_->SetBindArrays(std::move(arrays)); }
  const ReturnedRows* Returned() const override { return plain_->Returned(); }
  std::vector<std::string> EngineSql() const override { return plain_->EngineSql(); }
  // AtomicByItself stays false: the triggers' work runs around the statement's own.

  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    // The triggers of each part, by part; statement triggers fire in event order.
    std::vector<std::unique_ptr<plsql::TableTriggers>> triggers;
    bool any = false, rowTriggers = false;
    for (const TriggeredDmlPlan& part : parts_) {
      triggers.push_back(
          std::make_unique<plsql::TableTriggers>(session, part.tableId, part.event, part.setColumns, part.columns));
      any = any || !triggers.back()->Empty();
      rowTriggers = rowTriggers || triggers.back()->HasRowTriggers();
    }
    if (!any) return plain_->Execute(session, binds);
    std::vector<plsql::TableTriggers*> byEvent;
    for (const auto& t : triggers) byEvent.push_back(t.get());
    std::stable_sort(byEvent.begin(), byEvent.end(), [](const plsql::TableTriggers* a, const plsql::TableTriggers* b) {
      return a->Event() < b->Event();
    });
    for (plsql::TableTriggers* t : byEvent) t->FireStatement(true);
    ExecuteResult result;
    if (!rowTriggers) {
      result = plain_->Execute(session, binds);
    } else {
      std::vector<int64_t> updated;  // the rows the UPDATE part changed
      for (size_t i = 0; i < parts_.size(); ++i) {
        // Its row triggers, and what they call, may not see the table while it changes.
        std::optional<Session::ChangingRows> changing;
        if (!parts_[i].singleRow) changing.emplace(session, parts_[i].tableId, parts_[i].tableName);
        const int64_t rows = RowByRow(session, binds, parts_[i], *triggers[i], updated);
        if (!parts_[i].ofUpdated) result.rowsAffected += rows;
      }
    }
    for (plsql::TableTriggers* t : byEvent) t->FireStatement(false);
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

  // The rows a part works on, read before it changes any: rowid (0 for INSERT) and values.
  // updated: the rows the UPDATE part changed, for a part that keeps to them.
  std::vector<std::pair<int64_t, std::vector<Value>>> Rows(Session& session, const BindValues& binds,
                                                           const TriggeredDmlPlan& part,
                                                           const std::vector<int64_t>& updated) const {
    SqliteStmt rows(session.Connection(), part.rowsSql);
    BindStatement(rows, binds);
    if (part.ofUpdated) rows.Bind(static_cast<int>(bindNames_.size()) + 1, RowidArray(updated));
    std::vector<std::pair<int64_t, std::vector<Value>>> out;
    const bool withRowid = part.event != DmlEvent::Insert;
    while (rows.Step()) out.emplace_back(withRowid ? rows.Integer(0) : 0, RowOf(rows, withRowid ? 1 : 0));
    return out;
  }

  static std::vector<Value> Stored(SqliteStmt& read, int64_t rowid) {
    read.Reset();
    read.Bind(1, rowid);
    if (!read.Step()) return {};
    std::vector<Value> row = RowOf(read, 0);
    read.Reset();
    return row;
  }

  // The values of the row whose rowid is the first placeholder after the statement's own, read by
  // stmt (empty when it gives none).
  std::vector<Value> RowValues(SqliteStmt& stmt, const BindValues& binds, int64_t rowid, int64_t number = 0) const {
    stmt.Reset();
    BindStatement(stmt, binds);
    stmt.Bind(static_cast<int>(bindNames_.size()) + 1, rowid);
    if (number > 0) stmt.Bind(static_cast<int>(bindNames_.size()) + 2, number);
    std::vector<Value> row;
    if (stmt.Step()) row = RowOf(stmt, 0);
    stmt.Reset();
    return row;
  }

  // Writes one row as its BEFORE triggers left it; the rowid it has (the new one for INSERT).
  static int64_t Write(Session& session, const TriggeredDmlPlan& part, SqliteStmt& write, int64_t rowid,
                       const std::vector<Value>& newRow) {
    const int columns = static_cast<int>(part.columns.size());
    write.Reset();
    if (part.event == DmlEvent::Delete) {
      write.Bind(1, rowid);
    } else {
      for (int i = 0; i < columns; ++i)
        write.Bind(i + 1, i < static_cast<int>(newRow.size()) ? newRow[i] : Value::Null());
      if (part.event == DmlEvent::Update) write.Bind(columns + 1, rowid);
    }
    try {
      write.Run();
    } catch (const ServerError& e) {
      RethrowDmlError(session, e);
    }
    return part.event == DmlEvent::Insert ? sqlite3_last_insert_rowid(session.Connection()) : rowid;
  }

  // Changes a part's rows one by one between their row triggers; the number of rows. An UPDATE
  // part leaves the rowids it changed in updated.
  int64_t RowByRow(Session& session, const BindValues& binds, const TriggeredDmlPlan& part,
                   plsql::TableTriggers& triggers, std::vector<int64_t>& updated) const {
    sqlite3* db = session.Connection();
    const auto rows = Rows(session, binds, part, updated);
    if (part.event == DmlEvent::Update) {
      updated.clear();
      for (const auto& row : rows) updated.push_back(row.first);
    }
    SqliteStmt write(db, part.writeSql);
    SqliteStmt read(db, part.readSql);
    std::unique_ptr<SqliteStmt> newValues, returning;
    if (part.event == DmlEvent::Update) newValues = std::make_unique<SqliteStmt>(db, part.newSql);
    if (!part.returningSql.empty()) returning = std::make_unique<SqliteStmt>(db, part.returningSql);
    // UPDATE's new values are the statement's own, before triggers, all computed before the first
    // row changes: what they read of the table is the table as the statement found it.
    std::vector<std::vector<Value>> newRows;
    if (newValues) {
      int64_t number = 0;
      for (const auto& row : rows)
        newRows.push_back(RowValues(*newValues, binds, row.first, part.numbered ? ++number : 0));
    }
    std::vector<std::vector<Value>> returned;
    size_t index = 0;
    for (const auto& [rowid, values] : rows) {
      const std::vector<Value>* oldRow = part.event == DmlEvent::Insert ? nullptr : &values;
      // INSERT's new values are the row.
      std::vector<Value> newRow = newValues                        ? std::move(newRows[index])
                                  : part.event == DmlEvent::Insert ? values
                                                                   : std::vector<Value>{};
      ++index;
      triggers.FireRow(true, oldRow, part.event == DmlEvent::Delete ? nullptr : &newRow);
      if (part.event == DmlEvent::Delete) {
        if (returning) returned.push_back(RowValues(*returning, binds, rowid));
        Write(session, part, write, rowid, newRow);
        triggers.FireRow(false, oldRow, nullptr);
        continue;
      }
      const int64_t written = Write(session, part, write, rowid, newRow);
      if (returning) returned.push_back(RowValues(*returning, binds, written));
      std::vector<Value> stored = Stored(read, written);
      triggers.FireRow(false, oldRow, &stored);
    }
    if (returning) returning_->Keep(std::move(returned));
    return static_cast<int64_t>(rows.size());
  }

  std::unique_ptr<PreparedStatement> plain_;
  std::vector<TriggeredDmlPlan> parts_;
  std::vector<std::string> bindNames_;
  std::shared_ptr<DmlReturning> returning_;
};

}  // namespace

std::string RowidArray(const std::vector<int64_t>& rowids) {
  std::string out = "[";
  for (int64_t rowid : rowids) out += (out.size() > 1 ? "," : "") + std::to_string(rowid);
  return out + "]";
}

std::unique_ptr<PreparedStatement> WithTriggers(std::unique_ptr<PreparedStatement> plain,
                                                std::vector<TriggeredDmlPlan> parts, std::vector<std::string> bindNames,
                                                std::shared_ptr<DmlReturning> returning) {
  return std::make_unique<TriggeredDml>(std::move(plain), std::move(parts), std::move(bindNames), std::move(returning));
}

}  // namespace localdb::translate
