#include "localdb/translate/DmlTranslator.h"
#include "localdb/translate/InsteadOfDml.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/engine/SqliteStatement.h"
#include "localdb/session/Session.h"
#include "localdb/translate/DmlColumns.h"
#include "localdb/translate/DmlReturning.h"
#include "localdb/translate/EngineFunctions.h"
#include "localdb/translate/MultitableInsert.h"
#include "localdb/translate/TriggeredDml.h"
#include "localdb/translate/Translator.h"
#include "sqllang/AstDml.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// The checks of a column whose inserted value is a bind used nowhere else in the statement: they
// run on the bound value instead of in the SQL, which spares SQLite a function call per column.
struct BindCheck {
  bool used = false;
  bool notNull = false;
  ColumnFit fit;       // Kind::None or Kind::Text
  std::string column;  // "OWNER"."TABLE"."COLUMN"
};

// INSERT, UPDATE or DELETE as one SQLite statement. With RETURNING the SQLite statement has a
// RETURNING clause of its own and runs to its end at once: its row count and returned rows are
// known when Execute returns, inside the statement's savepoint.
class DmlStatement : public SqliteStatement {
public:
  DmlStatement(Session& session, std::string sql, std::vector<std::string> bindNames, StatementKind kind,
               std::vector<BindCheck> checks, std::shared_ptr<DmlReturning> returning)
      : SqliteStatement(session.Database(), sql, bindNames, kind, TransactionRole::Dml),
        // SQLite undoes a failing statement's own changes. PL/SQL functions called from the
        // statement may change other rows before it fails, and RETURNING ... INTO fails after the
        // rows are written when its targets take fewer: those need the session's savepoint.
        atomic_(!returning && sql.find("ldb_call(") == std::string::npos),
        checks_(std::move(checks)),
        returning_(std::move(returning)),
        allBindNames_(SqliteStatement::BindNames()) {
    if (returning_) intoBindNames_ = returning_->BindNames();
    for (const std::string& name : intoBindNames_)
      if (std::find(allBindNames_.begin(), allBindNames_.end(), name) == allBindNames_.end())
        allBindNames_.push_back(name);
  }
  const std::vector<std::string>& BindNames() const override { return allBindNames_; }
  void CheckBinds(const BindValues& binds) const override {
    SqliteStatement::CheckBinds(binds);
    for (const std::string& name : intoBindNames_)
      if (binds.find(name) == binds.end()) throw DbError(1008);
  }
  // A DML statement has no select list, also when its SQLite form returns rows.
  const std::vector<ColumnDescription>& Columns() const override { return noColumns_; }
  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    try {
      ExecuteResult result = SqliteStatement::Execute(session, binds);
      if (returning_) {
        std::vector<std::vector<Value>> rows;
        for (std::vector<Value> row; result.cursor && result.cursor->Next(row);) rows.push_back(row);
        result.cursor.reset();
        result.rowsAffected = static_cast<int64_t>(rows.size());
        returning_->Keep(std::move(rows));
      }
      return result;
    } catch (const ServerError& e) {
      RethrowDmlError(session, e);
    }
  }
  const ReturnedRows* Returned() const override { return returning_ ? &returning_->Rows() : nullptr; }
  void SetBindArrays(BindArrays arrays) override {
    if (returning_) return returning_->SetBindArrays(arrays);
    PreparedStatement::SetBindArrays(std::move(arrays));
  }
  bool AtomicByItself() const override { return atomic_; }

protected:
  const Value& Checked(size_t parameter, const Value& given, Value& scratch) const override {
    if (parameter >= checks_.size() || !checks_[parameter].used) return given;
    const BindCheck& check = checks_[parameter];
    const Value* value = &given;
    if (check.fit.kind == ColumnFit::Kind::Text) {
      const auto maximum = static_cast<size_t>(check.fit.maximum);
      if (given.IsText()) {
        if (auto stored = FitText(given.AsText(), maximum, check.fit.inCharacters, check.fit.pad, check.column))
          value = &(scratch = Value::Text(std::move(*stored)));
      } else if (given.IsNumber()) {
        value = &(scratch = FitText(given, maximum, check.fit.inCharacters, check.fit.pad, check.column));
      }
    }
    if (check.notNull && value->IsNull()) throw DbError(ora::kCannotInsertNull, {check.column});
    return *value;
  }

private:
  bool atomic_;
  std::vector<BindCheck> checks_;  // by parameter
  std::shared_ptr<DmlReturning> returning_;
  std::vector<std::string> intoBindNames_;  // RETURNING ... INTO
  std::vector<std::string> allBindNames_;   // the SQL's placeholders, then the INTO binds
  std::vector<ColumnDescription> noColumns_;
};

// One SQLite statement of a MERGE. The update returns the rowids it changed; the DELETE WHERE
// keeps to them, given as a JSON array in the placeholder after the statement's own.
struct MergeStep {
  // StableSource: a query giving a row when a target row matches more than one source row.
  enum class Role { StableSource, Update, Insert, DeleteUpdated } role;
  std::string sql;
};

// MERGE as SQLite statements run in order; each takes the placeholders it uses out of the
// statement's bind names. Rows merged are the rows updated and inserted: those the DELETE WHERE
// removes were counted as updated.
class MergeStatement : public PreparedStatement {
public:
  MergeStatement(std::vector<MergeStep> steps, std::vector<std::string> bindNames)
      : steps_(std::move(steps)), bindNames_(std::move(bindNames)) {}
  StatementKind Kind() const override { return StatementKind::Merge; }
  TransactionRole Role() const override { return TransactionRole::Dml; }
  const std::vector<std::string>& BindNames() const override { return bindNames_; }
  const std::vector<ColumnDescription>& Columns() const override { return columns_; }
  std::vector<std::string> EngineSql() const override {
    std::vector<std::string> sql;
    for (const MergeStep& step : steps_) sql.push_back(step.sql);
    return sql;
  }
  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    ExecuteResult result;
    std::vector<int64_t> updated;
    try {
      for (const MergeStep& step : steps_) {
        SqliteStmt stmt(session.Connection(), step.sql);
        const int used = sqlite3_bind_parameter_count(stmt.Handle());
        for (int i = 0; i < used && i < static_cast<int>(bindNames_.size()); ++i)
          stmt.Bind(i + 1, binds.at(bindNames_[i]));
        switch (step.role) {
          case MergeStep::Role::StableSource:
            if (stmt.Step()) throw DbError(30926);
            break;
          case MergeStep::Role::Update:
            while (stmt.Step()) updated.push_back(stmt.Integer(0));
            result.rowsAffected += static_cast<int64_t>(updated.size());
            break;
          case MergeStep::Role::Insert: result.rowsAffected += stmt.Run(); break;
          case MergeStep::Role::DeleteUpdated:
            stmt.Bind(static_cast<int>(bindNames_.size()) + 1, RowidArray(updated));
            stmt.Run();
            break;
        }
      }
    } catch (const ServerError& e) {
      RethrowDmlError(session, e);
    }
    return result;
  }

private:
  std::vector<MergeStep> steps_;
  std::vector<std::string> bindNames_;
  std::vector<ColumnDescription> columns_;
};

// Counts the parameters ?n of SQLite text (outside quotes) into uses, by n.
void CountParameters(std::string_view sql, std::map<int, int>& uses) {
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      if (c == quote) quote = 0;  // a doubled quote reopens at once: still inside
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?') {
      size_t end = i + 1;
      while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end]))) ++end;
      if (end > i + 1) ++uses[std::stoi(std::string(sql.substr(i + 1, end - i - 1)))];
      i = end - 1;
    }
  }
}

// n when value is exactly the parameter ?n, else 0.
int BareParameter(const Sql& value) {
  const std::string& text = value.text;
  if (text.size() < 2 || text.size() > 6 || text[0] != '?') return 0;
  if (!std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isdigit(c); })) return 0;
  return std::stoi(text.substr(1));
}

// What translating a statement gives besides its SQL.
struct Compiled {
  bool triggers = false;                    // the table has triggers
  std::vector<TriggeredDmlPlan> parts;      // with triggers: the statement's parts
  std::vector<BindCheck> checks;            // INSERT ... VALUES: the checks of bound values, by parameter
  std::shared_ptr<DmlReturning> returning;  // with RETURNING ... INTO
};

// The values of a RETURNING clause over the target's row as SQLite text ("" without one); where
// they go and their types to returning. A target that is no bind is PL/SQL's (a collection of
// BULK COLLECT, whose BULK COLLECT the block takes out): its block assigns it and checks the count.
std::string ReturnedValues(Translator& t, const std::optional<ReturningClause>& clause, const Target& target,
                           std::shared_ptr<DmlReturning>& returning) {
  if (!clause) return {};
  std::vector<std::string> binds;
  for (const ExprPtr& into : clause->into) {
    // Only PL/SQL has targets that are no binds; a client's statement must name binds.
    if (into->kind != ExprKind::Bind && !t.session().InStatement())
      throw DbError(1744, static_cast<int>(into->span.begin));
    binds.push_back(into->kind == ExprKind::Bind ? As<BindExpr>(*into).name : std::string());
  }
  if (std::find(binds.begin(), binds.end(), std::string()) == binds.end()) {
    if (clause->into.size() < clause->values.size()) throw DbError(947, static_cast<int>(clause->span.end));
    if (clause->into.size() > clause->values.size())
      throw DbError(913, static_cast<int>(clause->into[clause->values.size()]->span.begin));
  }
  binds.resize(clause->values.size());
  Scope scope;
  scope.items.push_back(target.item);
  std::string values;
  std::vector<ColumnType> types;
  for (const ExprPtr& expr : clause->values) {
    const Sql value = t.Expr(*expr, scope);
    values += (values.empty() ? "" : ", ") + value.text;
    ColumnType type = value.column;
    if (!value.isColumn) type.type = value.type.value_or(OraType::Varchar2);
    types.push_back(type);
  }
  returning = std::make_shared<DmlReturning>(std::move(binds), std::move(types));
  return values;
}

// Where the first value beyond columns begins (0 when there is none).
int ExtraValueAt(const std::vector<ExprPtr>& values, size_t columns) {
  return values.size() > columns ? static_cast<int>(values[columns]->span.begin) : 0;
}

std::string ReturningClauseSql(const std::string& values) { return values.empty() ? "" : " RETURNING " + values; }

// INSERT ... VALUES: a value that is a bind used once in the statement goes to its column as it is
// and is checked while it is bound (checks, by parameter); other values are checked in the SQL.
void InsertValues(Translator& t, const InsertStatement& s, const Target& target,
                  const std::vector<const CatalogColumn*>& columns, InsertColumns& row,
                  std::vector<BindCheck>& checks) {
  Scope none;
  std::vector<std::optional<Sql>> translated;
  std::map<int, int> uses;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (s.values[i]->kind == ExprKind::Default) {
      translated.emplace_back();
      continue;
    }
    translated.push_back(t.Expr(*s.values[i], none));
    CountParameters(translated.back()->text, uses);
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!translated[i]) continue;
    const CatalogColumn& column = *columns[i];
    const std::string stored = AddStored(row, column, target, *translated[i]);
    const int parameter = BareParameter(*translated[i]);
    const ColumnFit fit = FitOf(column);
    std::string value;
    if (parameter > 0 && uses[parameter] == 1 && !s.returning && fit.kind != ColumnFit::Kind::Number &&
        fit.kind != ColumnFit::Kind::Raw && Translator::ForColumn(*translated[i], column.type) == translated[i]->text) {
      if (checks.size() < static_cast<size_t>(parameter)) checks.resize(parameter);
      checks[parameter - 1] = BindCheck{true, target.notNull.count(column.name) > 0, fit, ColumnName(target, column)};
      value = translated[i]->text;
    } else {
      value = Inserted(stored, column, target);
    }
    row.values += (row.values.empty() ? "" : ", ") + value;
  }
}

// INSERT ... SELECT: the query's rows pass through the column checks by position; the text up to
// the select list.
std::string InsertQuery(Translator& t, const InsertStatement& s, const Target& target,
                        const std::vector<const CatalogColumn*>& columns, InsertColumns& row) {
  QuerySql query = t.Query(*s.query, nullptr);
  const int at = static_cast<int>(s.query->span.begin);
  CheckValueCount(query.columns.size(), columns.size(), at, at);
  std::string sourceNames;
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::string source = "c" + std::to_string(i + 1);
    sourceNames += (sourceNames.empty() ? "" : ", ") + source;
    AddInserted(row, *columns[i], target, Sql{source, query.columns[i].type.type, {}, false});
  }
  return "WITH ldb_source(" + sourceNames + ") AS (" + query.text + ") SELECT ";
}

std::string Insert(Session& session, Translator& t, const InsertStatement& s, Compiled& out) {
  const Target target = InsertTarget(t, *s.target, true);
  const std::vector<const CatalogColumn*> columns = InsertedColumns(target, s.columns);
  InsertColumns row;
  std::string from;
  if (s.query) {
    from = InsertQuery(t, s, target, columns, row);
  } else {
    CheckValueCount(s.values.size(), columns.size(), static_cast<int>(s.span.end),
                    ExtraValueAt(s.values, columns.size()));
    InsertValues(t, s, target, columns, row, out.checks);
  }
  AddMissingNotNull(target, row.inserted, row.names, row.values);
  const std::string table = SqlName(target.object.storage);
  const std::string returned = ReturnedValues(t, s.returning, target, out.returning);
  if (out.triggers) {
    TriggeredDmlPlan& plan = out.parts.emplace_back();
    PlanInsert(session, t, target, row, from.empty() ? "SELECT " : from, from.empty() ? "" : " FROM ldb_source",
               returned, plan);
    plan.singleRow = from.empty();
  }
  const std::string returning = ReturningClauseSql(returned);
  if (!from.empty())
    return "INSERT INTO " + table + " (" + row.names + ") " + from + row.values + " FROM ldb_source" + returning;
  if (row.names.empty()) return "INSERT INTO " + table + " DEFAULT VALUES" + returning;
  return "INSERT INTO " + table + " (" + row.names + ") VALUES (" + row.values + ")" + returning;
}

// UPDATE and DELETE under row triggers: the rows the statement changes, and how one changes.
void PlanRowChanges(const Target& target, plsql::DmlEvent event, const std::string& where, TriggeredDmlPlan& plan) {
  StartPlan(target, event, plan);
  const std::string table = SqlName(target.object.storage);
  plan.rowsSql = "SELECT rowid, " + AllColumns(target) + " FROM " + table + (where.empty() ? "" : " WHERE " + where);
  if (event == plsql::DmlEvent::Delete) {
    plan.writeSql = "DELETE FROM " + table + " WHERE rowid = ?1";
    return;
  }
  std::string sets;
  for (size_t i = 0; i < target.item.columns.size(); ++i)
    sets += (sets.empty() ? "" : ", ") + SqlName(target.item.columns[i].name) + " = " +
            Stored("?" + std::to_string(i + 1), target.item.columns[i], target);
  plan.writeSql =
      "UPDATE " + table + " SET " + sets + " WHERE rowid = ?" + std::to_string(target.item.columns.size() + 1);
}

// UPDATE under row triggers: each changed row's new values, all columns, as the statement sets
// them (by column id in newValue, the others as they are), for the row whose rowid is the first
// placeholder after the statement's own. source: more FROM items the values read (", item"), and
// where the condition that picks their row.
void PlanNewValues(Translator& t, const Target& target, const std::map<int, std::string>& newValue,
                   const std::string& source, const std::string& where, TriggeredDmlPlan& plan) {
  const std::string table = SqlName(target.object.storage);
  std::string all;
  for (const CatalogColumn& column : target.item.columns) {
    auto it = newValue.find(column.columnId);
    all += (all.empty() ? "" : ", ") + (it == newValue.end() ? table + "." + SqlName(column.name) : it->second);
  }
  plan.newSql = "SELECT " + all + " FROM " + table + source + " WHERE " + table + ".rowid = ?" +
                std::to_string(t.BindNames().size() + 1) + (where.empty() ? "" : " AND " + where + " LIMIT 1");
}

// SET (a, b) = (query): the query as one row value, and the value of each column alone (the
// query's column at its place) for row triggers, which read the new values column by column.
std::string SetFromQuery(Translator& t, const SetClause& set, const std::vector<const CatalogColumn*>& columns,
                         const Scope& scope, std::map<int, std::string>& newValue) {
  const QuerySql query = t.Query(*As<SubqueryExpr>(*set.value).query, &scope);
  if (query.columns.size() < columns.size()) throw DbError(947, static_cast<int>(set.value->span.begin));
  if (query.columns.size() > columns.size()) throw DbError(913, static_cast<int>(set.value->span.begin));
  std::string names;
  for (size_t i = 0; i < columns.size(); ++i) names += (i ? ", c" : "c") + std::to_string(i + 1);
  const std::string rows = "WITH ldb_set(" + names + ") AS (" + query.text + ") ";
  for (size_t i = 0; i < columns.size(); ++i)
    newValue[columns[i]->columnId] =
        "(" + rows + "SELECT * FROM " + SingleRowValue("ldb_set", "c" + std::to_string(i + 1)) + ")";
  // More than one row is ORA-01427, as for a single column's subquery.
  return "(" + rows + "SELECT " + names + " FROM (SELECT " + names +
         ", count(*) OVER () AS ldb_n FROM (SELECT * FROM ldb_set LIMIT 2)) WHERE ora_single_row(ldb_n, 1))";
}

// The WHERE condition of an UPDATE or DELETE (empty without one). One that reads ROWNUM picks
// the rows it numbers as a query would, by rowid.
std::string DmlWhere(Translator& t, const sqllang::Expr* where, const Target& target, const Scope& scope) {
  if (!where) return {};
  if (!ReadsRownum(where)) return t.Expr(*where, scope).text;
  Scope rows = scope;
  rows.items.front().sqlAlias = SqlName(t.NewAlias());
  const std::string from = SqlName(target.object.storage) + " AS " + rows.items.front().sqlAlias;
  const std::string passed =
      t.RownumPassed(from, {}, {where}, rows, SqlName(t.NewAlias()), rows.items.front().sqlAlias + ".rowid AS ldb_rid");
  return "rowid IN (SELECT ldb_rid FROM " + passed + ")";
}

// where joined with the condition of the view a statement changes its table through. The rows
// ROWNUM numbers would have to be the view's: refused (ORA-01732).
std::string WithViewCondition(Translator& t, const Target& target, const sqllang::Expr* statementWhere,
                              const std::string& where) {
  if (!target.viewCondition) return where;
  if (ReadsRownum(statementWhere)) throw DbError(1732, static_cast<int>(statementWhere->span.begin));
  const std::string condition = ViewCondition(t, target);
  return where.empty() ? condition : "(" + where + ") AND " + condition;
}

// Whether expr holds a subquery (not looking inside the subqueries).
bool HasSubquery(const sqllang::Expr* expr) {
  bool found = false;
  VisitExpr(expr, [&](const sqllang::Expr& e) {
    const auto* in = TryAs<InListExpr>(&e);
    const auto* quantified = TryAs<QuantifiedExpr>(&e);
    found = found || e.kind == ExprKind::Subquery || e.kind == ExprKind::Exists || (in && in->subquery) ||
            (quantified && quantified->subquery);
    return !found;
  });
  return found;
}

// An UPDATE whose new values come from subqueries: every new value is computed before the first
// row changes, so a subquery reading the table sees it as the statement found it (SQLite would
// compute each row's values after changing the rows before it).
std::string UpdateFromSnapshot(const Target& target, const std::vector<int>& columnIds,
                               const std::map<int, std::string>& newValue, const std::string& where) {
  const std::string table = SqlName(target.object.storage);
  std::string values, sets;
  for (size_t i = 0; i < columnIds.size(); ++i) {
    const std::string name = "ldb_v" + std::to_string(i);
    values += ", " + newValue.at(columnIds[i]) + " AS " + name;
    for (const CatalogColumn& column : target.item.columns)
      if (column.columnId == columnIds[i]) sets += (i ? ", " : "") + SqlName(column.name) + " = ldb_new." + name;
  }
  return "WITH ldb_new AS MATERIALIZED (SELECT " + table + ".rowid AS ldb_rid" + values + " FROM " + table +
         (where.empty() ? "" : " WHERE " + where) + ") UPDATE " + table + " SET " + sets + " FROM ldb_new WHERE " +
         table + ".rowid = ldb_new.ldb_rid";
}

std::string Update(Translator& t, const UpdateStatement& s, Compiled& out) {
  // WHERE CURRENT OF names a PL/SQL cursor: the PL/SQL code that runs it gives a ROWID instead.
  if (s.currentOf) throw DbError(3001);
  Target target = ResolveTarget(t, *s.target, {"UPDATE"}, true);
  Scope scope;
  scope.items.push_back(target.item);
  std::string sets;
  std::map<int, std::string> newValue;  // by column id, for row triggers
  std::vector<std::string> setColumns;
  std::vector<int> setColumnIds;
  // New values that read ROWNUM number the rows as they are picked: the statement joins them.
  std::string numbered, numberedAlias;
  if (std::any_of(s.sets.begin(), s.sets.end(), [](const SetClause& set) { return ReadsRownum(set.value.get()); })) {
    Scope rows = scope;
    rows.items.front().sqlAlias = SqlName(t.NewAlias());
    const std::string from = SqlName(target.object.storage) + " AS " + rows.items.front().sqlAlias;
    std::vector<const sqllang::Expr*> terms;
    if (s.where) terms.push_back(s.where.get());
    numberedAlias = SqlName(t.NewAlias());
    numbered = t.RownumPassed(from, {}, terms, rows, numberedAlias, rows.items.front().sqlAlias + ".rowid AS ldb_rid");
  }
  for (const SetClause& set : s.sets) {
    std::vector<const CatalogColumn*> columns;
    for (const auto& path : set.columns) columns.push_back(&FindColumn(target, path.back()));
    for (const CatalogColumn* column : columns) {
      setColumns.push_back(column->name);
      setColumnIds.push_back(column->columnId);
    }
    if (columns.size() == 1) {
      const Sql given = numbered.empty() ? t.Expr(*set.value, scope)
                                         : t.ExprWithRownum(*set.value, scope, numberedAlias + ".ldb_rownum");
      const std::string value = Stored(given, *columns[0], target);
      newValue[columns[0]->columnId] = value;
      sets += (sets.empty() ? "" : ", ") + SqlName(columns[0]->name) + " = " + value;
      continue;
    }
    std::string list;
    for (const CatalogColumn* column : columns) list += (list.empty() ? "" : ", ") + SqlName(column->name);
    sets += (sets.empty() ? "" : ", ") + ("(" + list + ") = " + SetFromQuery(t, set, columns, scope, newValue));
  }
  if (target.viewCondition && !numbered.empty()) throw DbError(1732, static_cast<int>(s.target->span.begin));
  const std::string where = numbered.empty()
                                ? WithViewCondition(t, target, s.where.get(), DmlWhere(t, s.where.get(), target, scope))
                                : SqlName(target.object.storage) + ".rowid = " + numberedAlias + ".ldb_rid";
  const std::string returned = ReturnedValues(t, s.returning, target, out.returning);
  if (out.triggers) {
    TriggeredDmlPlan& plan = out.parts.emplace_back();
    PlanRowChanges(target, plsql::DmlEvent::Update, where, plan);
    plan.setColumns = std::move(setColumns);
    std::string source;
    if (!numbered.empty()) {
      // The rows in the order ROWNUM numbers them; each row's number comes in a placeholder.
      const std::string table = SqlName(target.object.storage);
      plan.rowsSql = "SELECT " + table + ".rowid, " + AllColumns(target, table + ".") + " FROM " + numbered + " JOIN " +
                     table + " ON " + where + " ORDER BY " + numberedAlias + ".ldb_rownum";
      source = ", (SELECT ?" + std::to_string(t.BindNames().size() + 2) + " AS ldb_rownum) AS " + numberedAlias;
      plan.numbered = true;
    }
    PlanNewValues(t, target, newValue, source, "", plan);
    PlanReturning(t, target, returned, plan);
  }
  if (!out.triggers && numbered.empty() &&
      std::any_of(s.sets.begin(), s.sets.end(), [](const SetClause& set) { return HasSubquery(set.value.get()); }))
    return UpdateFromSnapshot(target, setColumnIds, newValue, where) + ReturningClauseSql(returned);
  std::string sql = "UPDATE " + SqlName(target.object.storage) + " SET " + sets;
  if (!numbered.empty()) sql += " FROM " + numbered;
  if (!where.empty()) sql += " WHERE " + where;
  return sql + ReturningClauseSql(returned);
}

std::string Delete(Translator& t, const DeleteStatement& s, Compiled& out) {
  if (s.currentOf) throw DbError(3001);
  Target target = ResolveTarget(t, *s.target, {"DELETE"}, true);
  Scope scope;
  scope.items.push_back(target.item);
  const std::string where = WithViewCondition(t, target, s.where.get(), DmlWhere(t, s.where.get(), target, scope));
  const std::string returned = ReturnedValues(t, s.returning, target, out.returning);
  if (out.triggers) {
    TriggeredDmlPlan& plan = out.parts.emplace_back();
    PlanRowChanges(target, plsql::DmlEvent::Delete, where, plan);
    PlanReturning(t, target, returned, plan);
  }
  std::string sql = "DELETE FROM " + SqlName(target.object.storage);
  if (!where.empty()) sql += " WHERE " + where;
  return sql + ReturningClauseSql(returned);
}

// True when some trigger (enabled or not) is defined on the table the statement changes.
bool TargetHasTriggers(Translator& t, const Statement& statement) {
  const TableRef* ref = nullptr;
  if (statement.type == StatementType::Insert) ref = As<InsertStatement>(statement).target.get();
  if (statement.type == StatementType::Update) ref = As<UpdateStatement>(statement).target.get();
  if (statement.type == StatementType::Delete) ref = As<DeleteStatement>(statement).target.get();
  if (statement.type == StatementType::Merge) ref = As<sqllang::MergeStatement>(statement).target.get();
  if (!ref || ref->kind != TableRefKind::Table) return false;
  auto object = t.catalog().Lookup(t.session(), As<NamedTable>(*ref).name);
  if (!object) return false;
  if (t.catalog().HasTriggers(object->id) || object->type != "VIEW") return t.catalog().HasTriggers(object->id);
  // Through a simple view: its table's triggers.
  try {
    return t.catalog().HasTriggers(ResolveTarget(t, *ref, {}, true).object.id);
  } catch (const ServerError&) {
    return false;
  }
}

// The source of a MERGE as a FROM item: its SQLite text and scope item.
std::string MergeSource(Translator& t, const TableRef& ref, ScopeItem& item) {
  if (ref.kind == TableRefKind::Table) {
    const auto& named = As<NamedTable>(ref);
    return t.RelationSource(named, item) + " AS " + item.sqlAlias;
  }
  if (ref.kind != TableRefKind::Derived) throw DbError(903, static_cast<int>(ref.span.begin));
  const auto& derived = As<DerivedTable>(ref);
  QuerySql query = t.Query(*derived.query, nullptr);
  item.qualifier = derived.alias ? derived.alias->name : std::string();
  item.sqlAlias = SqlName(t.NewAlias());
  for (size_t i = 0; i < query.columns.size(); ++i) {
    CatalogColumn column;
    column.columnId = static_cast<int>(i + 1);
    column.name = query.columns[i].name;
    column.type = query.columns[i].type;
    item.columns.push_back(column);
  }
  return "(" + query.text + ") AS " + item.sqlAlias;
}

// What a MERGE needs on its target: UPDATE and INSERT for its clauses, DELETE for its DELETE WHERE.
std::vector<std::string_view> MergePrivileges(const sqllang::MergeStatement& s) {
  std::vector<std::string_view> privileges;
  if (s.hasUpdate) privileges.push_back("UPDATE");
  if (s.deleteWhere) privileges.push_back("DELETE");
  if (s.hasInsert) privileges.push_back("INSERT");
  return privileges;
}

// MERGE's steps, in the order they change rows, the same for the plain statement and its parts
// under triggers: the matched rows' update; then the insert of the source rows that match no
// target row (the rows updated still match: the ON columns are not updated, nothing is deleted
// yet); then the DELETE WHERE among the rows the update changed, on their new values. So rows
// matched are those matched before the statement, and the rows it inserts are never deleted.
// Each step reads its rows when it starts, after the steps before it.
std::unique_ptr<PreparedStatement> Merge(Session& session, Translator& t, const sqllang::MergeStatement& s,
                                         Compiled& out) {
  Target target = ResolveTarget(t, *s.target, MergePrivileges(s));
  Scope sourceScope;
  sourceScope.items.emplace_back();
  const std::string source = MergeSource(t, *s.source, sourceScope.items.back());
  Scope both = sourceScope;
  both.items.insert(both.items.begin(), target.item);
  const std::string on = t.Condition(*s.on, both).text;
  const std::string table = SqlName(target.object.storage);
  std::string sets, updateWhere, deleteWhere;  // updateWhere: the rows updated, as a condition on the target
  std::map<int, std::string> newValue;         // by column id
  std::vector<std::string> setColumns;
  if (s.hasUpdate) {
    for (const SetClause& set : s.updateSets) {
      const CatalogColumn& column = FindColumn(target, set.columns.front().back());
      // A matched row stays matched: the steps after the update rely on it.
      if (on.find(target.item.sqlAlias + "." + SqlName(column.name)) != std::string::npos)
        throw DbError(38104, {"\"" + target.item.qualifier + "\".\"" + column.name + "\""},
                      static_cast<int>(set.columns.front().back().span.begin));
      const std::string value = newValue[column.columnId] = Stored(t.Expr(*set.value, both), column, target);
      setColumns.push_back(column.name);
      sets += (sets.empty() ? "" : ", ") + SqlName(column.name) + " = " + value;
    }
    updateWhere = on;
    if (s.updateWhere) updateWhere += " AND " + t.Condition(*s.updateWhere, both).text;
    if (s.deleteWhere) deleteWhere = t.Condition(*s.deleteWhere, both).text;
  }
  InsertColumns row;
  std::string insertFrom;  // the source rows to insert: FROM ... WHERE ...
  if (s.hasInsert) {
    target.notNull = t.catalog().NotNullColumns(target.object.id);
    const std::vector<const CatalogColumn*> columns = InsertedColumns(target, s.insertColumns);
    CheckValueCount(s.insertValues.size(), columns.size(), static_cast<int>(s.span.end),
                    ExtraValueAt(s.insertValues, columns.size()));
    for (size_t i = 0; i < columns.size(); ++i)
      AddInserted(row, *columns[i], target, t.Expr(*s.insertValues[i], sourceScope));
    AddMissingNotNull(target, row.inserted, row.names, row.values);
    insertFrom = " FROM " + source + " WHERE NOT EXISTS (SELECT 1 FROM " + table + " WHERE " + on + ")";
    if (s.insertWhere) insertFrom += " AND " + t.Condition(*s.insertWhere, sourceScope).text;
  }
  // The statement's placeholders are all known now: the steps' own come after them.
  std::vector<MergeStep> steps;
  if (s.hasUpdate) {
    // A row the update would change once for each of several source rows has no one new value.
    steps.push_back({MergeStep::Role::StableSource, "SELECT 1 FROM " + table + ", " + source + " WHERE " + updateWhere +
                                                        " GROUP BY " + table + ".rowid HAVING count(*) > 1 LIMIT 1"});
    steps.push_back({MergeStep::Role::Update, "UPDATE " + table + " SET " + sets + " FROM " + source + " WHERE " +
                                                  updateWhere + " RETURNING rowid"});
    if (out.triggers) {
      TriggeredDmlPlan& plan = out.parts.emplace_back();
      PlanRowChanges(target, plsql::DmlEvent::Update, "EXISTS (SELECT 1 FROM " + source + " WHERE " + updateWhere + ")",
                     plan);
      plan.setColumns = std::move(setColumns);
      PlanNewValues(t, target, newValue, ", " + source, updateWhere, plan);
    }
  }
  if (s.hasInsert) {
    steps.push_back(
        {MergeStep::Role::Insert, "INSERT INTO " + table + " (" + row.names + ") SELECT " + row.values + insertFrom});
    if (out.triggers) PlanInsert(session, t, target, row, "SELECT ", insertFrom, "", out.parts.emplace_back());
  }
  if (s.deleteWhere) {
    // The source row that matched stays the one the ON condition picks.
    const std::string among = "rowid IN (SELECT value FROM json_each(?" + std::to_string(t.BindNames().size() + 1) +
                              ")) AND EXISTS (SELECT 1 FROM " + source + " WHERE " + on + " AND " + deleteWhere + ")";
    steps.push_back({MergeStep::Role::DeleteUpdated, "DELETE FROM " + table + " WHERE " + among});
    if (out.triggers) {
      TriggeredDmlPlan& plan = out.parts.emplace_back();
      PlanRowChanges(target, plsql::DmlEvent::Delete, among, plan);
      plan.ofUpdated = true;
    }
  }
  for (const MergeStep& step : steps) SqliteStmt(session.Connection(), step.sql);  // errors surface at compile time
  return std::make_unique<MergeStatement>(std::move(steps), t.BindNames());
}

}  // namespace

std::unique_ptr<PreparedStatement> CompileDml(Session& session, SchemaCatalog& catalog, const Statement& statement,
                                              std::string_view text) {
  if (std::unique_ptr<PreparedStatement> instead = InsteadOfDml(session, catalog, statement, text)) return instead;
  Translator t(session, catalog, text);
  if (statement.type == StatementType::Insert && As<InsertStatement>(statement).multitable != MultitableInsert::None) {
    std::unique_ptr<PreparedStatement> multitable = CompileMultitableInsert(session, t, As<InsertStatement>(statement));
    multitable->SetTables(t.Tables());
    return multitable;
  }
  Compiled out;
  out.triggers = TargetHasTriggers(t, statement);
  // sql is translated before the statement takes the bind names it found.
  auto dml = [&](std::string sql, StatementKind kind) -> std::unique_ptr<PreparedStatement> {
    return std::make_unique<DmlStatement>(session, std::move(sql), t.BindNames(), kind, std::move(out.checks),
                                          out.returning);
  };
  std::unique_ptr<PreparedStatement> plain;
  switch (statement.type) {
    case StatementType::Insert:
      plain = dml(Insert(session, t, As<InsertStatement>(statement), out), StatementKind::Insert);
      break;
    case StatementType::Update:
      plain = dml(Update(t, As<UpdateStatement>(statement), out), StatementKind::Update);
      break;
    case StatementType::Delete:
      plain = dml(Delete(t, As<DeleteStatement>(statement), out), StatementKind::Delete);
      break;
    case StatementType::Merge: plain = Merge(session, t, As<sqllang::MergeStatement>(statement), out); break;
    default: throw DbError(900);
  }
  // Fired triggers run around the statement, which then always needs its savepoint.
  std::unique_ptr<PreparedStatement> prepared =
      out.triggers ? WithTriggers(std::move(plain), std::move(out.parts), t.BindNames(), std::move(out.returning))
                   : std::move(plain);
  prepared->SetTables(t.Tables());
  return prepared;
}

}  // namespace localdb::translate
