#include "localdb/translate/DmlTranslator.h"

#include <sqlite3.h>

#include <map>
#include <optional>

#include "localdb/ddl/Constraints.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/engine/SqliteStatement.h"
#include "localdb/session/Session.h"
#include "localdb/translate/TriggeredDml.h"
#include "localdb/translate/Translator.h"
#include "sqllang/AstDml.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// With RETURNING, the statement runs to its end at once: its row count and returned rows are
// known when Execute returns, inside the statement's savepoint.
class DmlStatement : public SqliteStatement {
 public:
  using SqliteStatement::SqliteStatement;
  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    try {
      ExecuteResult result = SqliteStatement::Execute(session, binds);
      if (!result.cursor) return result;
      std::vector<std::vector<Value>> rows;
      for (std::vector<Value> row; result.cursor->Next(row);) rows.push_back(row);
      result.rowsAffected = static_cast<int64_t>(rows.size());
      result.cursor = std::make_unique<ReturnedRows>(std::move(rows));
      return result;
    } catch (const OraError& e) {
      RethrowDmlError(session, e);
    }
  }
};

// MERGE as SQLite statements run in order (update, delete, insert); each takes the placeholders
// it uses out of the statement's bind names.
class MergeStatement : public PreparedStatement {
 public:
  MergeStatement(std::vector<std::string> sql, std::vector<std::string> bindNames)
      : sql_(std::move(sql)), bindNames_(std::move(bindNames)) {}
  StatementKind Kind() const override { return StatementKind::Merge; }
  TransactionRole Role() const override { return TransactionRole::Dml; }
  const std::vector<std::string>& BindNames() const override { return bindNames_; }
  const std::vector<ColumnDescription>& Columns() const override { return columns_; }
  std::vector<std::string> EngineSql() const override { return sql_; }
  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    ExecuteResult result;
    try {
      for (const std::string& text : sql_) {
        SqliteStmt stmt(session.Connection(), text);
        const int used = sqlite3_bind_parameter_count(stmt.Handle());
        for (int i = 0; i < used && i < static_cast<int>(bindNames_.size()); ++i)
          stmt.Bind(i + 1, binds.at(bindNames_[i]));
        result.rowsAffected += stmt.Run();
      }
    } catch (const OraError& e) {
      RethrowDmlError(session, e);
    }
    return result;
  }

 private:
  std::vector<std::string> sql_;
  std::vector<std::string> bindNames_;
  std::vector<ColumnDescription> columns_;
};

struct Target {
  CatalogObject object;
  ScopeItem item;
};

Target ResolveTarget(Translator& t, const TableRef& ref) {
  if (ref.kind != TableRefKind::Table) throw DbError(903, static_cast<int>(ref.span.begin));
  const auto& named = As<NamedTable>(ref);
  Target target;
  target.object = t.catalog().ResolveRelation(t.session(), named.name);
  if (target.object.type == "VIEW" || target.object.storage.empty())
    throw DbError(1732, "data manipulation operation not legal on this view", static_cast<int>(named.name.span.begin));
  target.item.qualifier = named.alias ? named.alias->name : named.name.name.name;
  target.item.owner = target.object.owner;
  target.item.sqlAlias = SqlName(target.object.storage);
  target.item.objectId = target.object.id;
  target.item.hasRowid = true;
  target.item.columns = t.catalog().Columns(target.object.id);
  return target;
}

const CatalogColumn& FindColumn(const Target& target, const Identifier& name) {
  for (const CatalogColumn& column : target.item.columns)
    if (column.name == name.name) return column;
  throw DbError(904, "\"" + name.name + "\": invalid identifier", static_cast<int>(name.span.begin));
}

// The values of a RETURNING clause (their INTO targets are PL/SQL's); empty without one.
std::string ReturnedValues(Translator& t, const std::optional<ReturningClause>& returning, const Target& target) {
  if (!returning) return {};
  Scope scope;
  scope.items.push_back(target.item);
  std::string values;
  for (const ExprPtr& value : returning->values) values += (values.empty() ? "" : ", ") + t.Expr(*value, scope).text;
  return values;
}

std::string ReturningClauseSql(const std::string& values) { return values.empty() ? "" : " RETURNING " + values; }

// Under row triggers the returned values are read from each row as written: translate them
// before planning, so that the row's placeholder comes after all of the statement's own.
void PlanReturning(Translator& t, const Target& target, const std::string& values, TriggeredDmlPlan& plan) {
  if (values.empty()) return;
  plan.returningSql = "SELECT " + values + " FROM " + SqlName(target.object.storage) + " WHERE rowid = ?" +
                      std::to_string(t.BindNames().size() + 1);
}

// value converted for column and checked against its length, precision and scale, as a stored
// value is: NUMBER(p,s) rounds to s and fails beyond p digits, CHAR is blank-padded, character
// columns refuse longer texts naming the column.
std::string Stored(const std::string& value, const CatalogColumn& column, const Target& target) {
  const ColumnType& type = column.type;
  if (type.type == OraType::Number && (type.precision > 0 || type.scale != -127)) {
    const int precision = type.precision > 0 ? type.precision : 38;
    const int scale = type.scale == -127 ? 0 : type.scale;
    return "ldb_fit_number(" + value + ", " + std::to_string(precision) + ", " + std::to_string(scale) + ")";
  }
  const bool national = type.type == OraType::NVarchar2 || type.type == OraType::NChar;
  const bool fixed = type.type == OraType::Char || type.type == OraType::NChar;
  if (!national && !fixed && type.type != OraType::Varchar2) return value;
  const bool inCharacters = national || type.charUsed;
  const int maximum = inCharacters ? type.charLength : type.size;
  if (maximum <= 0) return value;
  const std::string name = "\"" + target.object.owner + "\".\"" + target.object.name + "\".\"" + column.name + "\"";
  return "ldb_fit_text(" + value + ", " + std::to_string(maximum) + ", " + (inCharacters ? "1" : "0") + ", " +
         (fixed ? "1" : "0") + ", " + SqlString(name) + ")";
}

std::string Stored(const Sql& value, const CatalogColumn& column, const Target& target) {
  return Stored(Translator::ForColumn(value, column.type), column, target);
}

// The default of each column, as SQLite's table definition has it translated (NULL when none).
std::vector<std::string> Defaults(Session& session, const Target& target) {
  std::vector<std::string> out;
  for (const CatalogColumn& column : target.item.columns) {
    SqliteStmt info(session.Connection(), "SELECT dflt_value FROM pragma_table_info(?1) WHERE name = ?2");
    info.Bind(1, target.object.storage).Bind(2, column.name);
    out.push_back(info.Step() && !info.IsNull(0) ? "(" + info.Text(0) + ")" : "NULL");
  }
  return out;
}

// All columns of the table, a prefix before each.
std::string AllColumns(const Target& target, const std::string& prefix = "") {
  std::string names;
  for (const CatalogColumn& column : target.item.columns) names += (names.empty() ? "" : ", ") + prefix + SqlName(column.name);
  return names;
}

// The pieces of a DML statement that row triggers take apart: the affected table and its rows.
void StartPlan(const Target& target, plsql::DmlEvent event, TriggeredDmlPlan& plan) {
  plan.event = event;
  plan.tableId = target.object.id;
  for (const CatalogColumn& column : target.item.columns) plan.columns.push_back({column.name, column.type});
  plan.readSql = "SELECT " + AllColumns(target) + " FROM " + SqlName(target.object.storage) + " WHERE rowid = ?1";
}

std::string Insert(Session& session, Translator& t, const InsertStatement& s, TriggeredDmlPlan* plan) {
  Target target = ResolveTarget(t, *s.target);
  std::vector<const CatalogColumn*> columns;
  if (s.columns.empty())
    for (const CatalogColumn& column : target.item.columns) columns.push_back(&column);
  for (const Identifier& id : s.columns) columns.push_back(&FindColumn(target, id));
  // Each table column's value in the row to insert (for row triggers), by column id.
  std::map<int, std::string> rowValue;
  Scope none;
  std::string names, values, from;
  if (s.query) {
    QuerySql query = t.Query(*s.query, nullptr);
    if (query.columns.size() < columns.size()) throw DbError(947, static_cast<int>(s.query->span.begin));
    if (query.columns.size() > columns.size()) throw DbError(913, static_cast<int>(s.query->span.begin));
    // The query's rows pass through the column checks by position.
    std::string sourceNames;
    for (size_t i = 0; i < columns.size(); ++i) {
      const std::string source = "c" + std::to_string(i + 1);
      names += (names.empty() ? "" : ", ") + SqlName(columns[i]->name);
      sourceNames += (sourceNames.empty() ? "" : ", ") + source;
      Sql value{source, query.columns[i].type.type, {}, false};
      values += (values.empty() ? "" : ", ") + (rowValue[columns[i]->columnId] = Stored(value, *columns[i], target));
    }
    from = "WITH ldb_source(" + sourceNames + ") AS (" + query.text + ") SELECT ";
  } else {
    if (s.values.size() < columns.size()) throw DbError(947, static_cast<int>(s.span.end));
    if (s.values.size() > columns.size()) throw DbError(913, static_cast<int>(s.values[columns.size()]->span.begin));
    for (size_t i = 0; i < columns.size(); ++i) {
      if (s.values[i]->kind == ExprKind::Default) continue;
      names += (names.empty() ? "" : ", ") + SqlName(columns[i]->name);
      values += (values.empty() ? "" : ", ") + (rowValue[columns[i]->columnId] = Stored(t.Expr(*s.values[i], none), *columns[i], target));
    }
  }
  const std::string table = SqlName(target.object.storage);
  const std::string returned = ReturnedValues(t, s.returning, target);
  if (plan) {
    StartPlan(target, plsql::DmlEvent::Insert, *plan);
    const std::vector<std::string> defaults = Defaults(session, target);
    std::string all, params;
    for (size_t i = 0; i < target.item.columns.size(); ++i) {
      const CatalogColumn& column = target.item.columns[i];
      auto it = rowValue.find(column.columnId);
      all += (all.empty() ? "" : ", ") + (it == rowValue.end() ? defaults[i] : it->second);
      params += (params.empty() ? "" : ", ") + Stored("?" + std::to_string(i + 1), column, target);
    }
    plan->rowsSql = (from.empty() ? "SELECT " : from) + all + (from.empty() ? "" : " FROM ldb_source");
    plan->writeSql = "INSERT INTO " + table + " (" + AllColumns(target) + ") VALUES (" + params + ")";
    PlanReturning(t, target, returned, *plan);
  }
  const std::string returning = ReturningClauseSql(returned);
  if (!from.empty()) return "INSERT INTO " + table + " (" + names + ") " + from + values + " FROM ldb_source" + returning;
  if (names.empty()) return "INSERT INTO " + table + " DEFAULT VALUES" + returning;
  return "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")" + returning;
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
  plan.writeSql = "UPDATE " + table + " SET " + sets + " WHERE rowid = ?" + std::to_string(target.item.columns.size() + 1);
}

std::string Update(Translator& t, const UpdateStatement& s, TriggeredDmlPlan* plan) {
  Target target = ResolveTarget(t, *s.target);
  Scope scope;
  scope.items.push_back(target.item);
  std::string sets;
  std::map<int, std::string> newValue;  // by column id, for row triggers
  bool rowByRow = plan != nullptr;
  for (const SetClause& set : s.sets) {
    std::vector<const CatalogColumn*> columns;
    for (const auto& path : set.columns) columns.push_back(&FindColumn(target, path.back()));
    if (plan)
      for (const CatalogColumn* column : columns) plan->setColumns.push_back(column->name);
    if (columns.size() == 1) {
      const std::string value = Stored(t.Expr(*set.value, scope), *columns[0], target);
      newValue[columns[0]->columnId] = value;
      sets += (sets.empty() ? "" : ", ") + SqlName(columns[0]->name) + " = " + value;
      continue;
    }
    rowByRow = false;  // (a, b) = (subquery) has no value per column
    std::string list;
    for (const CatalogColumn* column : columns) list += (list.empty() ? "" : ", ") + SqlName(column->name);
    sets += (sets.empty() ? "" : ", ") + ("(" + list + ") = " + t.Expr(*set.value, scope).text);
  }
  const std::string where = s.where ? t.Expr(*s.where, scope).text : std::string();
  const std::string returned = ReturnedValues(t, s.returning, target);
  if (plan) {
    std::vector<std::string> setColumns = std::move(plan->setColumns);
    PlanRowChanges(target, plsql::DmlEvent::Update, where, *plan);
    plan->setColumns = std::move(setColumns);
    std::string all;
    for (const CatalogColumn& column : target.item.columns) {
      auto it = newValue.find(column.columnId);
      all += (all.empty() ? "" : ", ") + (it == newValue.end() ? SqlName(column.name) : it->second);
    }
    plan->newSql = "SELECT " + all + " FROM " + SqlName(target.object.storage) + " WHERE rowid = ?" +
                   std::to_string(t.BindNames().size() + 1);
    plan->rowByRow = rowByRow;
    PlanReturning(t, target, returned, *plan);
  }
  std::string sql = "UPDATE " + SqlName(target.object.storage) + " SET " + sets;
  if (!where.empty()) sql += " WHERE " + where;
  return sql + ReturningClauseSql(returned);
}

std::string Delete(Translator& t, const DeleteStatement& s, TriggeredDmlPlan* plan) {
  Target target = ResolveTarget(t, *s.target);
  Scope scope;
  scope.items.push_back(target.item);
  const std::string where = s.where ? t.Expr(*s.where, scope).text : std::string();
  const std::string returned = ReturnedValues(t, s.returning, target);
  if (plan) {
    PlanRowChanges(target, plsql::DmlEvent::Delete, where, *plan);
    PlanReturning(t, target, returned, *plan);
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
  if (!ref || ref->kind != TableRefKind::Table) return false;
  auto object = t.catalog().Lookup(t.session(), As<NamedTable>(*ref).name);
  return object && TableHasTriggers(t.session().Connection(), object->id);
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

std::unique_ptr<PreparedStatement> Merge(Session& session, Translator& t, const sqllang::MergeStatement& s) {
  Target target = ResolveTarget(t, *s.target);
  Scope sourceScope;
  sourceScope.items.emplace_back();
  const std::string source = MergeSource(t, *s.source, sourceScope.items.back());
  Scope both = sourceScope;
  both.items.insert(both.items.begin(), target.item);
  const std::string on = t.Condition(*s.on, both).text;
  const std::string table = SqlName(target.object.storage);
  std::vector<std::string> sql;
  if (s.hasUpdate) {
    std::string sets;
    for (const SetClause& set : s.updateSets) {
      const CatalogColumn& column = FindColumn(target, set.columns.front().back());
      sets += (sets.empty() ? "" : ", ") + SqlName(column.name) + " = " + Stored(t.Expr(*set.value, both), column, target);
    }
    std::string where = on;
    if (s.updateWhere) where += " AND " + t.Condition(*s.updateWhere, both).text;
    sql.push_back("UPDATE " + table + " SET " + sets + " FROM " + source + " WHERE " + where);
    if (s.deleteWhere)
      sql.push_back("DELETE FROM " + table + " WHERE EXISTS (SELECT 1 FROM " + source + " WHERE " + where +
                    " AND " + t.Condition(*s.deleteWhere, both).text + ")");
  }
  if (s.hasInsert) {
    std::vector<const CatalogColumn*> columns;
    if (s.insertColumns.empty())
      for (const CatalogColumn& column : target.item.columns) columns.push_back(&column);
    for (const Identifier& id : s.insertColumns) columns.push_back(&FindColumn(target, id));
    if (s.insertValues.size() < columns.size()) throw DbError(947, static_cast<int>(s.span.end));
    if (s.insertValues.size() > columns.size()) throw DbError(913, static_cast<int>(s.insertValues[columns.size()]->span.begin));
    std::string names, values;
    for (size_t i = 0; i < columns.size(); ++i) {
      names += (names.empty() ? "" : ", ") + SqlName(columns[i]->name);
      values += (values.empty() ? "" : ", ") + Stored(t.Expr(*s.insertValues[i], sourceScope), *columns[i], target);
    }
    std::string where = "NOT EXISTS (SELECT 1 FROM " + table + " WHERE " + on + ")";
    if (s.insertWhere) where += " AND " + t.Condition(*s.insertWhere, sourceScope).text;
    sql.push_back("INSERT INTO " + table + " (" + names + ") SELECT " + values + " FROM " + source + " WHERE " + where);
  }
  for (const std::string& text : sql) SqliteStmt(session.Connection(), text);  // errors surface at compile time
  return std::make_unique<MergeStatement>(std::move(sql), t.BindNames());
}

}  // namespace

std::unique_ptr<PreparedStatement> CompileDml(Session& session, SchemaCatalog& catalog, const Statement& statement,
                                              std::string_view text) {
  Translator t(session, catalog, text);
  std::string sql;
  StatementKind kind = StatementKind::Insert;
  std::optional<TriggeredDmlPlan> plan;
  if (statement.type != StatementType::Merge && TargetHasTriggers(t, statement)) plan.emplace();
  TriggeredDmlPlan* planned = plan ? &*plan : nullptr;
  switch (statement.type) {
    case StatementType::Insert: sql = Insert(session, t, As<InsertStatement>(statement), planned); break;
    case StatementType::Update:
      sql = Update(t, As<UpdateStatement>(statement), planned);
      kind = StatementKind::Update;
      break;
    case StatementType::Delete:
      sql = Delete(t, As<DeleteStatement>(statement), planned);
      kind = StatementKind::Delete;
      break;
    case StatementType::Merge: return Merge(session, t, As<sqllang::MergeStatement>(statement));
    default: throw DbError(900);
  }
  auto plain = std::make_unique<DmlStatement>(session.Connection(), sql, t.BindNames(), kind, TransactionRole::Dml,
                                              std::vector<ColumnDescription>{});
  if (!plan) return plain;
  return WithTriggers(std::move(plain), std::move(*plan), t.BindNames());
}

void RethrowDmlError(Session& session, const OraError& e) {
  const std::string name = ddl::UniqueViolationMessage(session.Connection(), e.what());
  if (!name.empty()) throw DbError(1, "unique constraint (" + name + ") violated");
  throw;
}

}  // namespace localdb::translate
