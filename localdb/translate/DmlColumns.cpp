#include "localdb/translate/DmlColumns.h"

#include <algorithm>
#include <cctype>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"
#include "sqllang/Parser.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// The table a simple view shows, as the target of a statement through the view; ORA-01732 for
// any other view.
void ThroughView(Translator& t, Target& target, int at) {
  const CatalogObject view = target.object;
  auto refuse = [at]() { throw DbError(1732, at); };
  if (view.type != "VIEW") refuse();
  const std::string restriction = t.catalog().ViewRestriction(view.id);
  if (restriction == "Y") throw DbError(42399, at);
  if (restriction != "N") refuse();  // WITH CHECK OPTION: the changed rows are not checked here
  std::shared_ptr<const Statement> parsed;
  try {
    parsed = sqllang::Parse(t.catalog().ViewText(view.id));
  } catch (const ServerError&) {
    refuse();
  }
  if (!parsed || parsed->type != StatementType::Select) refuse();
  const sqllang::Query& query = *As<SelectStatement>(*parsed).query;
  if (!query.with.empty() || !query.orderBy.empty() || query.forUpdate || query.body->kind != QueryExprKind::Block)
    refuse();
  const auto& block = As<QueryBlock>(*query.body);
  if (block.quantifier == SetQuantifier::Distinct || block.from.size() != 1 ||
      block.from[0]->kind != TableRefKind::Table || !block.groupBy.empty() || block.having || block.connectBy ||
      block.startWith || ReadsRownum(block.where.get()))
    refuse();
  const auto& table = As<NamedTable>(*block.from[0]);
  CatalogObject base;
  {
    Session::DefinerRights rights(t.session(), view.owner);
    base = t.catalog().ResolveRelation(t.session(), table.name);
  }
  if (base.type != "TABLE" || base.storage.empty()) refuse();
  const std::vector<CatalogColumn> all = t.catalog().Columns(base.id);
  // Each of the view's columns is a column of the table under its own name.
  std::vector<std::string> shown;
  const std::string qualifier = table.alias ? table.alias->name : table.name.name.name;
  for (const SelectItem& item : block.items) {
    if (item.star) {
      if (!item.starQualifier.empty() && item.starQualifier.back().name != qualifier) refuse();
      for (const CatalogColumn& c : all) shown.push_back(c.name);
      continue;
    }
    const auto* ref = TryAs<ColumnRefExpr>(item.expr.get());
    if (!ref || ref->parts.size() > 2 || (ref->parts.size() == 2 && ref->parts[0].name != qualifier)) refuse();
    if (item.alias && item.alias->name != ref->parts.back().name) refuse();
    shown.push_back(ref->parts.back().name);
  }
  const std::vector<CatalogColumn> viewColumns = t.catalog().Columns(view.id);
  if (viewColumns.size() != shown.size()) refuse();
  std::vector<CatalogColumn> columns;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (viewColumns[i].name != shown[i]) refuse();
    auto column = std::find_if(all.begin(), all.end(), [&](const CatalogColumn& c) { return c.name == shown[i]; });
    if (column == all.end()) refuse();
    columns.push_back(*column);
  }
  target.object = base;
  target.item.columns = std::move(columns);
  target.view = parsed;
  target.viewCondition = block.where.get();
  target.viewOwner = view.owner;
  target.viewItem.qualifier = qualifier;
  target.viewItem.owner = base.owner;
  target.viewItem.sqlAlias = SqlName(base.storage);
  target.viewItem.objectId = base.id;
  target.viewItem.hasRowid = true;
  target.viewItem.columns = all;
}

}  // namespace

// The table a statement changes, with the privileges the statement needs on it.
Target ResolveTarget(Translator& t, const TableRef& ref, const std::vector<std::string_view>& privileges,
                     bool throughView) {
  if (ref.kind != TableRefKind::Table) throw DbError(903, static_cast<int>(ref.span.begin));
  const auto& named = As<NamedTable>(ref);
  Target target;
  target.object = t.catalog().ResolveRelation(t.session(), named.name);
  t.UseTable(target.object.id);
  for (std::string_view privilege : privileges)
    t.catalog().CheckAccess(t.session(), target.object, privilege, static_cast<int>(named.name.span.begin));
  const bool view = target.object.type == "VIEW" || target.object.storage.empty();
  if (view && !throughView) throw DbError(1732, static_cast<int>(named.name.span.begin));
  if (view) {
    ThroughView(t, target, static_cast<int>(named.name.span.begin));
    t.UseTable(target.object.id);
  } else {
    target.item.columns = t.catalog().Columns(target.object.id);
  }
  target.item.qualifier = named.alias ? named.alias->name : named.name.name.name;
  target.item.owner = target.object.owner;
  target.item.sqlAlias = SqlName(target.object.storage);
  target.item.objectId = target.object.id;
  target.item.hasRowid = true;
  return target;
}

const CatalogColumn& FindColumn(const Target& target, const Identifier& name) {
  for (const CatalogColumn& column : target.item.columns)
    if (column.name == name.name) return column;
  throw DbError(ora::kInvalidIdentifier, {"\"" + name.name + "\""}, static_cast<int>(name.span.begin));
}

// A column as ORA-01400 and ORA-12899 name it: "OWNER"."TABLE"."COLUMN".
std::string ColumnName(const Target& target, const CatalogColumn& column) {
  return "\"" + target.object.owner + "\".\"" + target.object.name + "\".\"" + column.name + "\"";
}

std::string ViewCondition(Translator& t, const Target& target) {
  if (!target.viewCondition) return {};
  Scope scope;
  scope.items.push_back(target.viewItem);
  Session::DefinerRights rights(t.session(), target.viewOwner);
  return "(" + t.Expr(*target.viewCondition, scope).text + ")";
}

Target InsertTarget(Translator& t, const TableRef& ref, bool throughView) {
  Target target = ResolveTarget(t, ref, {"INSERT"}, throughView);
  target.notNull = t.catalog().NotNullColumns(target.object.id);
  return target;
}

std::vector<const CatalogColumn*> InsertedColumns(const Target& target, const std::vector<Identifier>& named) {
  std::vector<const CatalogColumn*> columns;
  if (named.empty())
    for (const CatalogColumn& column : target.item.columns) columns.push_back(&column);
  for (const Identifier& id : named) columns.push_back(&FindColumn(target, id));
  return columns;
}

void CheckValueCount(size_t values, size_t columns, int tooFewAt, int tooManyAt) {
  if (values < columns) throw DbError(947, tooFewAt);
  if (values > columns) throw DbError(913, tooManyAt);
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
  if (type.type == OraType::Raw) {
    fit.kind = ColumnFit::Kind::Raw;
    fit.maximum = type.size;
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
    case ColumnFit::Kind::Raw:
      // Text (a bind included) is read as hexadecimal digits.
      return "ldb_fit_raw(ora_hextoraw(" + value + "), " + std::to_string(fit.maximum) + ", " +
             SqlString(ColumnName(target, column)) + ")";
    case ColumnFit::Kind::Text: break;
  }
  return "ldb_fit_text(" + value + ", " + std::to_string(fit.maximum) + ", " + (fit.inCharacters ? "1" : "0") + ", " +
         (fit.pad ? "1" : "0") + ", " + SqlString(ColumnName(target, column)) + ")";
}

std::string Stored(const Sql& value, const CatalogColumn& column, const Target& target) {
  return Stored(Translator::ForColumn(value, column.type), column, target);
}

// An inserted value as stored, refused with ORA-01400 when the column must not be NULL.
std::string Inserted(const std::string& stored, const CatalogColumn& column, const Target& target) {
  if (!target.notNull.count(column.name)) return stored;
  return "ldb_not_null(" + stored + ", " + SqlString(ColumnName(target, column)) + ")";
}

std::string AddStored(InsertColumns& row, const CatalogColumn& column, const Target& target, const Sql& value) {
  row.names += (row.names.empty() ? "" : ", ") + SqlName(column.name);
  row.inserted.push_back(column.name);
  return row.stored[column.columnId] = Stored(value, column, target);
}

void AddInserted(InsertColumns& row, const CatalogColumn& column, const Target& target, const Sql& value) {
  const std::string stored = AddStored(row, column, target, value);
  row.values += (row.values.empty() ? "" : ", ") + Inserted(stored, column, target);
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

// Under row triggers the returned values are read from each row as written: translate them
// before planning, so that the row's placeholder comes after all of the statement's own.
void PlanReturning(Translator& t, const Target& target, const std::string& values, TriggeredDmlPlan& plan) {
  if (values.empty()) return;
  plan.returningSql = "SELECT " + values + " FROM " + SqlName(target.object.storage) + " WHERE rowid = ?" +
                      std::to_string(t.BindNames().size() + 1);
}

namespace {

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

}  // namespace

// All columns of the table, a prefix before each.
std::string AllColumns(const Target& target, const std::string& prefix) {
  std::string names;
  for (const CatalogColumn& column : target.item.columns)
    names += (names.empty() ? "" : ", ") + prefix + SqlName(column.name);
  return names;
}

// The pieces of a DML statement that row triggers take apart: the affected table and its rows.
void StartPlan(const Target& target, plsql::DmlEvent event, TriggeredDmlPlan& plan) {
  plan.event = event;
  plan.tableId = target.object.id;
  plan.tableName = target.object.owner + "." + target.object.name;
  for (const CatalogColumn& column : target.item.columns) plan.columns.push_back({column.name, column.type});
  plan.readSql = "SELECT " + AllColumns(target) + " FROM " + SqlName(target.object.storage) + " WHERE rowid = ?1";
}

// INSERT under row triggers: each row to insert with all columns (head, the columns, then tail),
// and its insert as the BEFORE row triggers leave it (NOT NULL is checked then, on the row as
// written).
void PlanInsert(Session& session, Translator& t, const Target& target, const InsertColumns& row,
                const std::string& head, const std::string& tail, const std::string& returned, TriggeredDmlPlan& plan) {
  StartPlan(target, plsql::DmlEvent::Insert, plan);
  const std::vector<std::string> defaults = Defaults(session, target);
  std::string all, params;
  for (size_t i = 0; i < target.item.columns.size(); ++i) {
    const CatalogColumn& column = target.item.columns[i];
    auto it = row.stored.find(column.columnId);
    all += (all.empty() ? "" : ", ") + (it == row.stored.end() ? defaults[i] : it->second);
    params +=
        (params.empty() ? "" : ", ") + Inserted(Stored("?" + std::to_string(i + 1), column, target), column, target);
  }
  plan.rowsSql = head + all + tail;
  plan.writeSql =
      "INSERT INTO " + SqlName(target.object.storage) + " (" + AllColumns(target) + ") VALUES (" + params + ")";
  PlanReturning(t, target, returned, plan);
}

}  // namespace localdb::translate
