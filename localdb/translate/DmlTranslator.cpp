#include "localdb/translate/DmlTranslator.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "localdb/ddl/Constraints.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/engine/SqliteStatement.h"
#include "localdb/session/Session.h"
#include "localdb/translate/EngineFunctions.h"
#include "localdb/translate/Translator.h"
#include "sqllang/AstDml.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// Rethrows a failure of a translated statement; SQLite's unique-index failures become ORA-00001.
[[noreturn]] void RethrowDmlError(Session& session, const OraError& e) {
  const std::string name = ddl::UniqueViolationMessage(session.Connection(), e.what());
  if (!name.empty()) throw DbError(1, "unique constraint (" + name + ") violated");
  throw;
}

// How a column fits a value before storing it: NUMBER(p,s) rounds to s and fails beyond p digits,
// character columns refuse longer texts naming the column and CHAR blank-pads.
struct ColumnFit {
  enum class Kind { None, Number, Text } kind = Kind::None;
  int precision = 0, scale = 0;  // Number
  int maximum = 0;               // Text: bytes, or characters when inCharacters
  bool inCharacters = false, pad = false;
};

// The checks of a column whose inserted value is a bind used nowhere else in the statement: they
// run on the bound value instead of in the SQL, which spares SQLite a function call per column.
struct BindCheck {
  bool used = false;
  bool notNull = false;
  ColumnFit fit;       // Kind::None or Kind::Text
  std::string column;  // "OWNER"."TABLE"."COLUMN"
};

// INSERT, UPDATE or DELETE as one SQLite statement. With RETURNING ... INTO the SQLite statement
// has a RETURNING clause of its own, whose rows the statement keeps for the INTO binds.
class DmlStatement : public SqliteStatement {
 public:
  DmlStatement(Session& session, std::string sql, std::vector<std::string> bindNames, StatementKind kind,
               bool singleRow, std::vector<BindCheck> checks, std::optional<ReturnedRows> returning)
      : SqliteStatement(session.Connection(), sql, bindNames, kind, TransactionRole::Dml),
        // PL/SQL functions called from the statement may change other rows before it fails.
        atomic_(singleRow && sql.find("ldb_call(") == std::string::npos),
        checks_(std::move(checks)),
        returning_(std::move(returning)),
        allBindNames_(SqliteStatement::BindNames()) {
    if (returning_)
      for (const std::string& name : returning_->binds)
        if (std::find(allBindNames_.begin(), allBindNames_.end(), name) == allBindNames_.end())
          allBindNames_.push_back(name);
  }
  const std::vector<std::string>& BindNames() const override { return allBindNames_; }
  void CheckBinds(const BindValues& binds) const override {
    SqliteStatement::CheckBinds(binds);
    if (returning_)
      for (const std::string& name : returning_->binds)
        if (binds.find(name) == binds.end()) throw DbError(1008);
  }
  // A DML statement has no select list, also when its SQLite form returns rows.
  const std::vector<ColumnDescription>& Columns() const override { return noColumns_; }
  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    try {
      ExecuteResult result = SqliteStatement::Execute(session, binds);
      if (returning_) {
        returning_->rows.clear();
        std::vector<Value> row;
        while (result.cursor && result.cursor->Next(row)) returning_->rows.push_back(row);
        result.cursor.reset();
        // Inside the statement, so that it is undone.
        if (returning_->rows.size() > returnCapacity_)
          throw DbError(1422, "exact fetch returns more than requested number of rows");
        result.rowsAffected = static_cast<int64_t>(returning_->rows.size());
      }
      return result;
    } catch (const OraError& e) {
      RethrowDmlError(session, e);
    }
  }
  const ReturnedRows* Returned() const override { return returning_ ? &*returning_ : nullptr; }
  // Host arrays are taken for the INTO binds only: they receive the returned rows, as many as the
  // smallest of them holds. An INTO bind without one takes a single row.
  void SetBindArrays(BindArrays arrays) override {
    for (const auto& [name, array] : arrays)
      if (!returning_ || std::find(returning_->binds.begin(), returning_->binds.end(), name) == returning_->binds.end())
        throw DbError(1484);
    returnCapacity_ = std::numeric_limits<size_t>::max();
    if (!returning_) return;
    for (const std::string& name : returning_->binds) {
      const auto found = arrays.find(name);
      returnCapacity_ = std::min(returnCapacity_, found == arrays.end() ? size_t{1} : found->second.capacity);
    }
  }
  bool AtomicByItself() const override { return atomic_ && !returning_; }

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
    if (check.notNull && value->IsNull()) throw DbError(1400, "cannot insert NULL into (" + check.column + ")");
    return *value;
  }

 private:
  bool atomic_;
  std::vector<BindCheck> checks_;  // by parameter
  std::optional<ReturnedRows> returning_;
  size_t returnCapacity_ = 1;  // rows the INTO binds take
  std::vector<std::string> allBindNames_;  // the SQL's placeholders, then the INTO binds
  std::vector<ColumnDescription> noColumns_;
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
  std::set<std::string> notNull;  // inserts only: the columns that must not be NULL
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

// A column as ORA-01400 and ORA-12899 name it: "OWNER"."TABLE"."COLUMN".
std::string ColumnName(const Target& target, const CatalogColumn& column) {
  return "\"" + target.object.owner + "\".\"" + target.object.name + "\".\"" + column.name + "\"";
}

ColumnFit FitOf(const CatalogColumn& column) {
  const ColumnType& type = column.type;
  ColumnFit fit;
  if (type.type == OraType::Number && (type.precision > 0 || type.scale != -127)) {
    fit.kind = ColumnFit::Kind::Number;
    fit.precision = type.precision > 0 ? type.precision : 38;
    fit.scale = type.scale == -127 ? 0 : type.scale;
    return fit;
  }
  const bool national = type.type == OraType::NVarchar2 || type.type == OraType::NChar;
  const bool fixed = type.type == OraType::Char || type.type == OraType::NChar;
  if (!national && !fixed && type.type != OraType::Varchar2) return fit;
  fit.inCharacters = national || type.charUsed;
  fit.maximum = fit.inCharacters ? type.charLength : type.size;
  fit.pad = fixed;
  if (fit.maximum > 0) fit.kind = ColumnFit::Kind::Text;
  return fit;
}

// value converted for column and checked against its length, precision and scale, as a stored value is.
std::string Stored(const std::string& value, const CatalogColumn& column, const Target& target) {
  const ColumnFit fit = FitOf(column);
  switch (fit.kind) {
    case ColumnFit::Kind::None: return value;
    case ColumnFit::Kind::Number:
      return "ldb_fit_number(" + value + ", " + std::to_string(fit.precision) + ", " + std::to_string(fit.scale) + ")";
    case ColumnFit::Kind::Text: break;
  }
  return "ldb_fit_text(" + value + ", " + std::to_string(fit.maximum) + ", " + (fit.inCharacters ? "1" : "0") +
         ", " + (fit.pad ? "1" : "0") + ", " + SqlString(ColumnName(target, column)) + ")";
}

std::string Stored(const Sql& value, const CatalogColumn& column, const Target& target) {
  return Stored(Translator::ForColumn(value, column.type), column, target);
}

// An inserted value as stored, refused with ORA-01400 when the column must not be NULL.
std::string Inserted(const std::string& stored, const CatalogColumn& column, const Target& target) {
  if (!target.notNull.count(column.name)) return stored;
  return "ldb_not_null(" + stored + ", " + SqlString(ColumnName(target, column)) + ")";
}

// The NOT NULL columns an insert leaves to their defaults while they have none (or DEFAULT NULL):
// each is inserted as a NULL that fails with ORA-01400 when the statement runs.
void AddMissingNotNull(const Target& target, const std::vector<std::string>& inserted, std::string& names,
                       std::string& values) {
  for (const CatalogColumn& column : target.item.columns) {
    if (!target.notNull.count(column.name) ||
        std::find(inserted.begin(), inserted.end(), column.name) != inserted.end())
      continue;
    std::string defaultText = column.defaultText;
    std::erase_if(defaultText, [](unsigned char c) { return std::isspace(c); });
    std::transform(defaultText.begin(), defaultText.end(), defaultText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (!defaultText.empty() && defaultText != "NULL") continue;
    names += (names.empty() ? "" : ", ") + SqlName(column.name);
    values += (values.empty() ? "" : ", ") + Inserted("NULL", column, target);
  }
}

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

// INSERT ... VALUES: a value that is a bind used once in the statement goes to its column as it is
// and is checked while it is bound (checks, by parameter); other values are checked in the SQL.
std::string InsertValues(Translator& t, const InsertStatement& s, const Target& target,
                         const std::vector<const CatalogColumn*>& columns, std::vector<BindCheck>& checks) {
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
  std::string names, values;
  std::vector<std::string> inserted;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!translated[i]) continue;
    const CatalogColumn& column = *columns[i];
    names += (names.empty() ? "" : ", ") + SqlName(column.name);
    inserted.push_back(column.name);
    const int parameter = BareParameter(*translated[i]);
    const ColumnFit fit = FitOf(column);
    std::string value;
    if (parameter > 0 && uses[parameter] == 1 && !s.returning && fit.kind != ColumnFit::Kind::Number &&
        Translator::ForColumn(*translated[i], column.type) == translated[i]->text) {
      if (checks.size() < static_cast<size_t>(parameter)) checks.resize(parameter);
      checks[parameter - 1] = BindCheck{true, target.notNull.count(column.name) > 0, fit, ColumnName(target, column)};
      value = translated[i]->text;
    } else {
      value = Inserted(Stored(*translated[i], column, target), column, target);
    }
    values += (values.empty() ? "" : ", ") + value;
  }
  AddMissingNotNull(target, inserted, names, values);
  if (names.empty()) return "INSERT INTO " + SqlName(target.object.storage) + " DEFAULT VALUES";
  return "INSERT INTO " + SqlName(target.object.storage) + " (" + names + ") VALUES (" + values + ")";
}

std::string Insert(Translator& t, const InsertStatement& s, std::vector<BindCheck>& checks) {
  Target target = ResolveTarget(t, *s.target);
  target.notNull = ddl::NotNullColumns(t.catalog().Db(), target.object.id);
  std::vector<const CatalogColumn*> columns;
  if (s.columns.empty())
    for (const CatalogColumn& column : target.item.columns) columns.push_back(&column);
  for (const Identifier& id : s.columns) columns.push_back(&FindColumn(target, id));
  if (s.query) {
    std::string names;
    QuerySql query = t.Query(*s.query, nullptr);
    if (query.columns.size() < columns.size()) throw DbError(947, static_cast<int>(s.query->span.begin));
    if (query.columns.size() > columns.size()) throw DbError(913, static_cast<int>(s.query->span.begin));
    // The query's rows pass through the column checks by position.
    std::string sourceNames, stored;
    std::vector<std::string> inserted;
    for (size_t i = 0; i < columns.size(); ++i) {
      const std::string source = "c" + std::to_string(i + 1);
      names += (names.empty() ? "" : ", ") + SqlName(columns[i]->name);
      inserted.push_back(columns[i]->name);
      sourceNames += (sourceNames.empty() ? "" : ", ") + source;
      Sql value{source, query.columns[i].type.type, {}, false};
      stored += (stored.empty() ? "" : ", ") + Inserted(Stored(value, *columns[i], target), *columns[i], target);
    }
    AddMissingNotNull(target, inserted, names, stored);
    return "INSERT INTO " + SqlName(target.object.storage) + " (" + names + ") WITH ldb_source(" + sourceNames +
           ") AS (" + query.text + ") SELECT " + stored + " FROM ldb_source";
  }
  if (s.values.size() < columns.size()) throw DbError(947, static_cast<int>(s.span.end));
  if (s.values.size() > columns.size()) throw DbError(913, static_cast<int>(s.values[columns.size()]->span.begin));
  return InsertValues(t, s, target, columns, checks);
}

std::string Update(Translator& t, const UpdateStatement& s) {
  Target target = ResolveTarget(t, *s.target);
  Scope scope;
  scope.items.push_back(target.item);
  std::string sets;
  for (const SetClause& set : s.sets) {
    std::vector<const CatalogColumn*> columns;
    for (const auto& path : set.columns) columns.push_back(&FindColumn(target, path.back()));
    if (columns.size() == 1) {
      sets += (sets.empty() ? "" : ", ") + SqlName(columns[0]->name) + " = " +
              Stored(t.Expr(*set.value, scope), *columns[0], target);
      continue;
    }
    std::string list;
    for (const CatalogColumn* column : columns) list += (list.empty() ? "" : ", ") + SqlName(column->name);
    sets += (sets.empty() ? "" : ", ") + ("(" + list + ") = " + t.Expr(*set.value, scope).text);
  }
  std::string sql = "UPDATE " + SqlName(target.object.storage) + " SET " + sets;
  if (s.where) sql += " WHERE " + t.Expr(*s.where, scope).text;
  return sql;
}

std::string Delete(Translator& t, const DeleteStatement& s) {
  Target target = ResolveTarget(t, *s.target);
  Scope scope;
  scope.items.push_back(target.item);
  std::string sql = "DELETE FROM " + SqlName(target.object.storage);
  if (s.where) sql += " WHERE " + t.Expr(*s.where, scope).text;
  return sql;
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
    target.notNull = ddl::NotNullColumns(t.catalog().Db(), target.object.id);
    std::vector<const CatalogColumn*> columns;
    if (s.insertColumns.empty())
      for (const CatalogColumn& column : target.item.columns) columns.push_back(&column);
    for (const Identifier& id : s.insertColumns) columns.push_back(&FindColumn(target, id));
    if (s.insertValues.size() < columns.size()) throw DbError(947, static_cast<int>(s.span.end));
    if (s.insertValues.size() > columns.size()) throw DbError(913, static_cast<int>(s.insertValues[columns.size()]->span.begin));
    std::string names, values;
    std::vector<std::string> inserted;
    for (size_t i = 0; i < columns.size(); ++i) {
      names += (names.empty() ? "" : ", ") + SqlName(columns[i]->name);
      inserted.push_back(columns[i]->name);
      values += (values.empty() ? "" : ", ") +
                Inserted(Stored(t.Expr(*s.insertValues[i], sourceScope), *columns[i], target), *columns[i], target);
    }
    AddMissingNotNull(target, inserted, names, values);
    std::string where = "NOT EXISTS (SELECT 1 FROM " + table + " WHERE " + on + ")";
    if (s.insertWhere) where += " AND " + t.Condition(*s.insertWhere, sourceScope).text;
    sql.push_back("INSERT INTO " + table + " (" + names + ") SELECT " + values + " FROM " + source + " WHERE " + where);
  }
  for (const std::string& text : sql) SqliteStmt(session.Connection(), text);  // errors surface at compile time
  return std::make_unique<MergeStatement>(std::move(sql), t.BindNames());
}

// RETURNING expr, ... INTO :bind, ... as SQLite's own RETURNING clause over the target table; the
// INTO binds and the expressions' types go to returned.
std::string Returning(Translator& t, const ReturningClause& clause, const TableRef& targetRef, ReturnedRows& returned) {
  if (clause.bulkCollect) throw DbError(1744, "inappropriate INTO", static_cast<int>(clause.span.begin));
  if (clause.into.size() < clause.values.size()) throw DbError(947, static_cast<int>(clause.span.end));
  if (clause.into.size() > clause.values.size())
    throw DbError(913, static_cast<int>(clause.into[clause.values.size()]->span.begin));
  const Target target = ResolveTarget(t, targetRef);
  Scope scope;
  scope.items.push_back(target.item);
  std::string list;
  for (size_t i = 0; i < clause.values.size(); ++i) {
    const Expr& into = *clause.into[i];
    if (into.kind != ExprKind::Bind) throw DbError(1744, "inappropriate INTO", static_cast<int>(into.span.begin));
    const Sql value = t.Expr(*clause.values[i], scope);
    list += (list.empty() ? "" : ", ") + value.text;
    returned.binds.push_back(As<BindExpr>(into).name);
    ColumnType type = value.column;
    if (!value.isColumn) type.type = value.type.value_or(OraType::Varchar2);
    returned.types.push_back(type);
  }
  return " RETURNING " + list;
}

const std::optional<ReturningClause>& ReturningOf(const Statement& statement) {
  switch (statement.type) {
    case StatementType::Insert: return As<InsertStatement>(statement).returning;
    case StatementType::Update: return As<UpdateStatement>(statement).returning;
    default: return As<DeleteStatement>(statement).returning;
  }
}

const TableRef& TargetOf(const Statement& statement) {
  switch (statement.type) {
    case StatementType::Insert: return *As<InsertStatement>(statement).target;
    case StatementType::Update: return *As<UpdateStatement>(statement).target;
    default: return *As<DeleteStatement>(statement).target;
  }
}

}  // namespace

std::unique_ptr<PreparedStatement> CompileDml(Session& session, SchemaCatalog& catalog, const Statement& statement,
                                              std::string_view text) {
  Translator t(session, catalog, text);
  std::string sql;
  std::vector<BindCheck> checks;
  StatementKind kind = StatementKind::Insert;
  switch (statement.type) {
    case StatementType::Insert: sql = Insert(t, As<InsertStatement>(statement), checks); break;
    case StatementType::Update:
      sql = Update(t, As<UpdateStatement>(statement));
      kind = StatementKind::Update;
      break;
    case StatementType::Delete:
      sql = Delete(t, As<DeleteStatement>(statement));
      kind = StatementKind::Delete;
      break;
    case StatementType::Merge: return Merge(session, t, As<sqllang::MergeStatement>(statement));
    default: throw DbError(900);
  }
  // INSERT ... VALUES writes one row, after every check (SQLite's constraints and the BEFORE
  // triggers of CHECK and FOREIGN KEY constraints) has passed.
  const bool singleRow = statement.type == StatementType::Insert && !As<InsertStatement>(statement).query;
  std::optional<ReturnedRows> returned;
  if (const auto& clause = ReturningOf(statement)) {
    returned.emplace();
    sql += Returning(t, *clause, TargetOf(statement), *returned);
  }
  return std::make_unique<DmlStatement>(session, sql, t.BindNames(), kind, singleRow, std::move(checks),
                                        std::move(returned));
}

}  // namespace localdb::translate
