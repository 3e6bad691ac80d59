#include "localdb/translate/InsteadOfDml.h"

#include <algorithm>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/plsql/Triggers.h"
#include "localdb/session/Session.h"
#include "localdb/translate/SchemaCatalog.h"
#include "sqllang/AstDml.h"

namespace localdb::translate {

namespace {

using namespace sqllang;
using plsql::DmlEvent;

// What one statement on the view does to each row: rows reads, per row, the view's columns
// (UPDATE, DELETE) and the new values, each for its column of valueColumns.
struct InsteadOfPlan {
  StatementKind kind = StatementKind::Insert;
  DmlEvent event = DmlEvent::Insert;
  int64_t viewId = 0;
  std::vector<plsql::TriggerColumn> columns;  // the view's, in order
  std::vector<std::string> setColumns;        // UPDATE: the columns SET names, as their values follow
  std::vector<size_t> valueColumns;           // INSERT, UPDATE: the view column each value goes to
  std::unique_ptr<PreparedStatement> rows;
};

class InsteadOfStatement : public PreparedStatement {
public:
  explicit InsteadOfStatement(InsteadOfPlan plan) : plan_(std::move(plan)) {}
  StatementKind Kind() const override { return plan_.kind; }
  TransactionRole Role() const override { return TransactionRole::Dml; }
  const std::vector<std::string>& BindNames() const override { return plan_.rows->BindNames(); }
  const std::vector<ColumnDescription>& Columns() const override {
    static const std::vector<ColumnDescription> none;
    return none;
  }
  void CheckBinds(const BindValues& binds) const override { plan_.rows->CheckBinds(binds); }

  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    // Every row is read before any trigger runs: what the triggers change does not change them.
    std::vector<std::vector<Value>> rows;
    ExecuteResult read = plan_.rows->Execute(session, binds);
    std::vector<Value> row;
    while (read.cursor && read.cursor->Next(row)) rows.push_back(row);
    read.cursor.reset();
    plsql::TableTriggers triggers(session, plan_.viewId, plan_.event, plan_.setColumns, plan_.columns, true);
    const size_t width = plan_.columns.size();
    for (const std::vector<Value>& values : rows) {
      std::vector<Value> oldRow, newRow;
      // An inserted row's values come first; an old row's columns come before its new values.
      size_t first = 0;
      if (plan_.event == DmlEvent::Insert) {
        newRow.assign(width, Value::Null());
      } else {
        oldRow.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(width, values.size())));
        newRow = oldRow;
        first = width;
      }
      for (size_t i = 0; i < plan_.valueColumns.size() && first + i < values.size(); ++i)
        newRow[plan_.valueColumns[i]] = values[first + i];
      triggers.FireRow(true, plan_.event == DmlEvent::Insert ? nullptr : &oldRow,
                       plan_.event == DmlEvent::Delete ? nullptr : &newRow);
    }
    ExecuteResult result;
    result.rowsAffected = static_cast<int64_t>(rows.size());
    return result;
  }

private:
  InsteadOfPlan plan_;
};

std::string Cut(std::string_view text, const Node& node) {
  return std::string(text.substr(node.span.begin, node.span.end - node.span.begin));
}

const TableRef* TargetOf(const Statement& statement) {
  switch (statement.type) {
    case StatementType::Insert: return As<InsertStatement>(statement).target.get();
    case StatementType::Update: return As<UpdateStatement>(statement).target.get();
    case StatementType::Delete: return As<DeleteStatement>(statement).target.get();
    default: return nullptr;
  }
}

size_t ColumnIndex(const std::vector<plsql::TriggerColumn>& columns, const Identifier& name) {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == name.name) return i;
  throw DbError(ora::kInvalidIdentifier, {"\"" + name.name + "\""}, static_cast<int>(name.span.begin));
}

}  // namespace

std::unique_ptr<PreparedStatement> InsteadOfDml(Session& session, SchemaCatalog& catalog, const Statement& statement,
                                                std::string_view text) {
  const TableRef* target = TargetOf(statement);
  if (!target || target->kind != TableRefKind::Table) return nullptr;
  const auto& named = As<NamedTable>(*target);
  std::optional<CatalogObject> view = catalog.Lookup(session, named.name);
  if (!view || view->type != "VIEW") return nullptr;
  InsteadOfPlan plan;
  plan.viewId = view->id;
  plan.kind = statement.type == StatementType::Insert   ? StatementKind::Insert
              : statement.type == StatementType::Update ? StatementKind::Update
                                                        : StatementKind::Delete;
  plan.event = plan.kind == StatementKind::Insert   ? DmlEvent::Insert
               : plan.kind == StatementKind::Update ? DmlEvent::Update
                                                    : DmlEvent::Delete;
  for (const CatalogColumn& column : catalog.Columns(view->id)) plan.columns.push_back({column.name, column.type});
  if (plsql::TableTriggers(session, view->id, plan.event, {}, plan.columns, true).Empty()) return nullptr;
  const int at = static_cast<int>(named.name.span.begin);
  catalog.CheckAccess(session, *view,
                      plan.kind == StatementKind::Insert   ? "INSERT"
                      : plan.kind == StatementKind::Update ? "UPDATE"
                                                           : "DELETE",
                      at);
  std::string columns;
  for (const plsql::TriggerColumn& column : plan.columns)
    columns += (columns.empty() ? "" : ", ") + QuoteSqliteIdentifier(column.name);
  std::string sql;
  const std::string from = " FROM " + Cut(text, *target);
  auto where = [&](const ExprPtr& condition, const std::optional<Identifier>& currentOf) {
    if (currentOf) throw DbError(3001);
    return condition ? " WHERE " + Cut(text, *condition) : std::string();
  };
  switch (statement.type) {
    case StatementType::Insert: {
      const auto& s = As<InsertStatement>(statement);
      if (s.returning) throw DbError(22816);
      if (s.columns.empty())
        for (size_t i = 0; i < plan.columns.size(); ++i) plan.valueColumns.push_back(i);
      for (const Identifier& column : s.columns) plan.valueColumns.push_back(ColumnIndex(plan.columns, column));
      if (s.query) {
        sql = Cut(text, *s.query);
        break;
      }
      if (s.values.size() > plan.valueColumns.size()) throw DbError(913);
      if (s.values.size() < plan.valueColumns.size()) throw DbError(947);
      for (const ExprPtr& value : s.values) sql += (sql.empty() ? "SELECT " : ", ") + Cut(text, *value);
      sql += " FROM dual";
      break;
    }
    case StatementType::Update: {
      const auto& s = As<UpdateStatement>(statement);
      if (s.returning) throw DbError(22816);
      sql = "SELECT " + columns;
      for (const SetClause& set : s.sets) {
        // (c1, c2) = (subquery) gives several values from one query: not taken here.
        if (set.columns.size() != 1) throw DbError(3001);
        // The view column each SET value goes to, found once for all rows.
        plan.valueColumns.push_back(ColumnIndex(plan.columns, set.columns[0].back()));
        plan.setColumns.push_back(plan.columns[plan.valueColumns.back()].name);
        sql += ", " + Cut(text, *set.value);
      }
      sql += from + where(s.where, s.currentOf);
      break;
    }
    default: {
      const auto& s = As<DeleteStatement>(statement);
      if (s.returning) throw DbError(22816);
      sql = "SELECT " + columns + from + where(s.where, s.currentOf);
      break;
    }
  }
  try {
    plan.rows = session.Prepare(sql);
  } catch (const ServerError& e) {
    // Its place in the text read is none in the statement's.
    throw DbError(e.Code(), e.Message());
  }
  auto prepared = std::make_unique<InsteadOfStatement>(std::move(plan));
  prepared->SetTables({view->id});
  return prepared;
}

}  // namespace localdb::translate
