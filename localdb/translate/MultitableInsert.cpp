#include "localdb/translate/MultitableInsert.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"
#include "localdb/translate/DmlColumns.h"
#include "localdb/translate/DmlTranslator.h"
#include "localdb/translate/TriggeredDml.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// The alias the INTO clauses read the subquery's rows by.
constexpr const char* kSourceAlias = "ldb_src";

void BindByPosition(SqliteStmt& stmt, const std::vector<std::string>& names, const BindValues& binds) {
  const int used = std::min<int>(sqlite3_bind_parameter_count(stmt.Handle()), static_cast<int>(names.size()));
  for (int i = 0; i < used; ++i) {
    auto it = binds.find(names[i]);
    stmt.Bind(i + 1, it == binds.end() ? Value::Null() : it->second);
  }
}

// One INTO clause's insert, prepared when it runs (the rows it reads are filled in just before).
class IntoStep : public PreparedStatement {
public:
  IntoStep(std::string sql, std::vector<std::string> bindNames)
      : sql_(std::move(sql)), bindNames_(std::move(bindNames)) {}
  StatementKind Kind() const override { return StatementKind::Insert; }
  TransactionRole Role() const override { return TransactionRole::Dml; }
  const std::vector<std::string>& BindNames() const override { return bindNames_; }
  const std::vector<ColumnDescription>& Columns() const override { return columns_; }
  std::vector<std::string> EngineSql() const override { return {sql_}; }
  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    SqliteStmt stmt(session.Connection(), sql_);
    BindByPosition(stmt, bindNames_, binds);
    ExecuteResult result;
    result.rowsAffected = stmt.Run();
    return result;
  }

private:
  std::string sql_;
  std::vector<std::string> bindNames_;
  std::vector<ColumnDescription> columns_;
};

// The subquery runs once: its rows go to a temporary table of the connection (kept, emptied after
// each run) that every INTO clause then reads in order, so that all of them see the rows as they
// were before the statement inserted any. Rows inserted are counted over all INTO clauses.
class MultitableInsertStatement : public PreparedStatement {
public:
  explicit MultitableInsertStatement(size_t width) : width_(width) {
    char name[64];
    std::snprintf(name, sizeof name, "ldb_multi_%jx_%zu", static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(this)),
                  width);
    table_ = "temp." + SqlName(name);
  }
  const std::string& Table() const { return table_; }
  // The subquery's rows, column n (1-based) as ldb_n.
  static std::string Column(size_t n) { return "ldb_" + std::to_string(n); }

  void Set(std::string fill, std::vector<std::unique_ptr<PreparedStatement>> intos,
           std::vector<std::string> bindNames) {
    fill_ = std::move(fill);
    intos_ = std::move(intos);
    bindNames_ = std::move(bindNames);
  }

  StatementKind Kind() const override { return StatementKind::Insert; }
  TransactionRole Role() const override { return TransactionRole::Dml; }
  const std::vector<std::string>& BindNames() const override { return bindNames_; }
  const std::vector<ColumnDescription>& Columns() const override { return columns_; }
  std::vector<std::string> EngineSql() const override {
    std::vector<std::string> sql{fill_};
    for (const auto& into : intos_)
      for (std::string& text : into->EngineSql()) sql.push_back(std::move(text));
    return sql;
  }

  // The table the subquery's rows go to (made again when a rollback took it away).
  void MakeTable(sqlite3* db) const {
    std::string columns;
    for (size_t n = 1; n <= width_; ++n) columns += Column(n) + ", ";
    SqliteStmt(db, "CREATE TEMP TABLE IF NOT EXISTS " + table_ + " (" + columns + "ldb_k INTEGER PRIMARY KEY)").Run();
  }

  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    // A trigger that runs this very statement again would empty the rows it is reading.
    if (running_) throw DbError(3001);
    Setting<bool> running(running_, true);
    sqlite3* db = session.Connection();
    MakeTable(db);
    SqliteStmt(db, "DELETE FROM " + table_).Run();
    Emptied emptied(db, table_);
    ExecuteResult result;
    try {
      SqliteStmt fill(db, fill_);
      BindByPosition(fill, bindNames_, binds);
      fill.Run();
      for (const auto& into : intos_) result.rowsAffected += into->Execute(session, binds).rowsAffected;
    } catch (const ServerError& e) {
      RethrowDmlError(session, e);
    }
    return result;
  }

private:
  // Empties the table when the statement ends. Should that fail, the rows left are deleted when
  // the statement next runs, before it reads any: nothing depends on them in between.
  class Emptied {
  public:
    Emptied(sqlite3* db, std::string table) : db_(db), table_(std::move(table)) {}
    ~Emptied() { sqlite3_exec(db_, ("DELETE FROM " + table_).c_str(), nullptr, nullptr, nullptr); }
    Emptied(const Emptied&) = delete;
    Emptied& operator=(const Emptied&) = delete;

  private:
    sqlite3* db_;
    std::string table_;
  };

  size_t width_;
  std::string table_;
  std::string fill_;
  std::vector<std::unique_ptr<PreparedStatement>> intos_;
  std::vector<std::string> bindNames_;
  std::vector<ColumnDescription> columns_;
  bool running_ = false;
};

// NEXTVAL in the INTO clauses: the sequences it names, each a column the subquery's rows are read
// with, so that each row takes one number (whether or not a WHEN holds for it) that every INTO
// clause inserts; CURRVAL of such a sequence reads the same number.
class RowNumbers {
public:
  RowNumbers(Translator& t, const InsertStatement& s) {
    for (const InsertBranch& branch : s.branches)
      for (const InsertInto& into : branch.into)
        for (const ExprPtr& value : into.values)
          VisitExpr(value.get(), [&](const sqllang::Expr& e) {
            auto* ref = TryAs<ColumnRefExpr>(&e);
            if (!ref || ref->parts.size() < 2 || ref->parts.back().quoted) return true;
            const std::string& which = ref->parts.back().name;
            if (which != "NEXTVAL" && which != "CURRVAL") return true;
            std::string call = t.SequenceCall(*ref);
            if (which == "CURRVAL") call = "ldb_nextval(" + call.substr(call.find('(') + 1);
            refs_.emplace_back(ref, call);
            if (which == "NEXTVAL" && std::find(calls_.begin(), calls_.end(), call) == calls_.end())
              calls_.push_back(call);
            return false;
          });
  }
  // The NEXTVAL calls the rows are read with, a column each after the subquery's.
  const std::vector<std::string>& Calls() const { return calls_; }
  // Has t read each NEXTVAL and CURRVAL of the sequences as its column of the row (the subquery's
  // columns come first: width of them).
  void Read(Translator& t, const std::string& alias, size_t width) const {
    for (const auto& [ref, call] : refs_) {
      auto at = std::find(calls_.begin(), calls_.end(), call);
      if (at == calls_.end()) continue;  // CURRVAL without NEXTVAL: the session's current value
      Sql sql;
      sql.text = alias + ".ldb_" + std::to_string(width + static_cast<size_t>(at - calls_.begin()) + 1);
      sql.type = sql.column.type = OraType::Number;
      t.ReadAs(*ref, sql);
    }
  }

private:
  std::vector<std::pair<const ColumnRefExpr*, std::string>> refs_;
  std::vector<std::string> calls_;
};

bool UsesSequence(const std::string& sql) {
  return sql.find("ldb_nextval(") != std::string::npos || sql.find("ldb_currval(") != std::string::npos;
}

// The condition under which branch `index` inserts a row: its own WHEN (after no earlier WHEN held,
// for INSERT FIRST), or for ELSE that no WHEN held.
std::string BranchCondition(const InsertStatement& s, const std::vector<std::string>& whens, size_t index) {
  const InsertBranch& branch = s.branches[index];
  if (!branch.when && !branch.otherwise) return {};
  std::vector<std::string> terms;
  size_t own = 0;  // the number of WHEN branches before this one
  for (size_t i = 0; i < index; ++i)
    if (s.branches[i].when) ++own;
  if (branch.when) terms.push_back("(" + whens[own] + ")");
  const size_t earlier = branch.otherwise ? whens.size() : s.multitable == MultitableInsert::First ? own : 0;
  for (size_t i = 0; i < earlier; ++i) terms.push_back("NOT coalesce((" + whens[i] + "), 0)");
  return JoinedRun(terms, " AND ");
}

}  // namespace

std::unique_ptr<PreparedStatement> CompileMultitableInsert(Session& session, Translator& t, const InsertStatement& s) {
  const QuerySql query = t.Query(*s.query, nullptr);
  if (UsesSequence(query.text)) throw DbError(2287, static_cast<int>(s.query->span.begin));
  const RowNumbers numbers(t, s);
  const size_t width = query.columns.size();
  auto statement = std::make_unique<MultitableInsertStatement>(width + numbers.Calls().size());
  // The INTO clauses read the subquery's columns by their names in its select list.
  ScopeItem source;
  source.sqlAlias = kSourceAlias;
  std::string select;
  for (size_t i = 0; i < width; ++i) {
    CatalogColumn column;
    column.columnId = static_cast<int>(i + 1);
    column.name = query.columns[i].name;
    column.type = query.columns[i].type;
    source.columns.push_back(column);
    select += MultitableInsertStatement::Column(i + 1) + " AS " + SqlName(column.name) + ", ";
  }
  std::string names;
  for (size_t n = 1; n <= width + numbers.Calls().size(); ++n)
    names += (n > 1 ? ", " : "") + MultitableInsertStatement::Column(n);
  const std::string from =
      " FROM (SELECT " + select + names + " FROM " + statement->Table() + " ORDER BY ldb_k) AS " + kSourceAlias;
  Scope scope;
  scope.items.push_back(source);
  numbers.Read(t, kSourceAlias, width);
  std::vector<std::string> whens;
  for (const InsertBranch& branch : s.branches)
    if (branch.when) whens.push_back(t.Condition(*branch.when, scope).text);
  // Each INTO clause's rows, and its plan under triggers.
  struct Into {
    std::string sql;
    bool triggers = false;
    TriggeredDmlPlan plan;
  };
  std::vector<Into> intos;
  for (size_t b = 0; b < s.branches.size(); ++b) {
    const std::string condition = BranchCondition(s, whens, b);
    const std::string rows = from + (condition.empty() ? "" : " WHERE " + condition);
    for (const InsertInto& clause : s.branches[b].into) {
      const Target target = InsertTarget(t, *clause.target);
      const std::vector<const CatalogColumn*> columns = InsertedColumns(target, clause.columns);
      const int end = static_cast<int>(clause.span.end);
      CheckValueCount(clause.values.empty() ? width : clause.values.size(), columns.size(), end, end);
      InsertColumns row;
      for (size_t i = 0; i < columns.size(); ++i) {
        Sql value;
        if (clause.values.empty()) {
          value = Sql{std::string(kSourceAlias) + "." + MultitableInsertStatement::Column(i + 1),
                      query.columns[i].type.type,
                      {},
                      false};
        } else if (clause.values[i]->kind == ExprKind::Default) {
          continue;
        } else {
          value = t.Expr(*clause.values[i], scope);
          // A subquery among the values ends the reading of NEXTVAL as the row's number.
          if (UsesSequence(value.text)) throw DbError(3001, static_cast<int>(clause.values[i]->span.begin));
        }
        AddInserted(row, *columns[i], target, value);
      }
      AddMissingNotNull(target, row.inserted, row.names, row.values);
      // A row of defaults only has no SELECT form.
      if (row.names.empty()) throw DbError(3001, static_cast<int>(clause.span.begin));
      Into& into = intos.emplace_back();
      into.sql = "INSERT INTO " + SqlName(target.object.storage) + " (" + row.names + ") SELECT " + row.values + rows;
      into.triggers = t.catalog().HasTriggers(target.object.id);
      if (into.triggers) PlanInsert(session, t, target, row, "SELECT ", rows, "", into.plan);
    }
  }
  for (const std::string& when : whens)
    if (UsesSequence(when)) throw DbError(3001, static_cast<int>(s.span.begin));
  std::vector<std::unique_ptr<PreparedStatement>> steps;
  for (Into& into : intos) {
    auto step = std::make_unique<IntoStep>(into.sql, t.BindNames());
    if (!into.triggers) {
      steps.push_back(std::move(step));
      continue;
    }
    std::vector<TriggeredDmlPlan> parts;
    parts.push_back(std::move(into.plan));
    steps.push_back(WithTriggers(std::move(step), std::move(parts), t.BindNames(), nullptr));
  }
  std::string calls;
  for (const std::string& call : numbers.Calls()) calls += ", " + call;
  statement->Set(
      "INSERT INTO " + statement->Table() + " (" + names + ") SELECT *" + calls + " FROM (" + query.text + ")",
      std::move(steps), t.BindNames());
  // Errors surface now, and EXPLAIN PLAN finds the table the INTO clauses read.
  statement->MakeTable(session.Connection());
  for (const std::string& sql : statement->EngineSql()) SqliteStmt(session.Connection(), sql);
  return statement;
}

}  // namespace localdb::translate
