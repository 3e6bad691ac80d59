// Queries: blocks, FROM items with (+) outer joins, set operations, ORDER BY with Oracle's NULL
// placement, ROWNUM limits, common table expressions and inline user views.
#include <algorithm>
#include <functional>

#include "localdb/engine/DbError.h"
#include "localdb/engine/StackDepth.h"
#include "localdb/session/Session.h"
#include "localdb/translate/Translator.h"
#include "sqllang/Parser.h"

namespace localdb::translate {

using namespace sqllang;

std::optional<size_t> NamedPosition(const OrderItem& item, const std::vector<std::string>& labels) {
  if (const auto* literal = TryAs<LiteralExpr>(item.expr.get()); literal && literal->literal == LiteralKind::Number)
    return static_cast<size_t>(std::atoll(literal->value.c_str()));
  if (const auto* ref = TryAs<ColumnRefExpr>(item.expr.get()); ref && ref->parts.size() == 1) {
    auto label = std::find(labels.begin(), labels.end(), ref->parts[0].name);
    if (label != labels.end()) return static_cast<size_t>(label - labels.begin()) + 1;
  }
  return std::nullopt;
}

std::string Translator::OrderItems(const std::vector<OrderItem>& items, const Scope& scope) {
  std::string text = "ORDER BY ";
  for (size_t i = 0; i < items.size(); ++i) {
    const OrderItem& item = items[i];
    std::string term;
    auto* literal = TryAs<LiteralExpr>(item.expr.get());
    const std::optional<size_t> named = NamedPosition(item, scope.labels);
    const size_t position = named.value_or(0);
    if (named) {
      term = literal ? literal->value : std::to_string(position);
    } else if (scope.items.empty() && !scope.labels.empty()) {
      throw DbError(1785, static_cast<int>(item.expr->span.begin));
    } else {
      term = OrderTerm(Expr(*item.expr, scope));
    }
    // A NUMBER column sorts by its key, computed again from the column's expression: SQLite's
    // order of its stored forms is not the numbers' order.
    if (position >= 1 && position <= scope.labelValues.size()) {
      const Sql& value = scope.labelValues[position - 1];
      if (const std::string key = OrderTerm(value); key != value.text) term = key;
    }
    bool nullsFirst = item.descending;
    if (item.nulls == OrderItem::Nulls::First) nullsFirst = true;
    if (item.nulls == OrderItem::Nulls::Last) nullsFirst = false;
    text += (i ? ", " : "") + term + (item.descending ? " DESC" : "") + (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
  }
  return text;
}

std::string Translator::OrderTerm(const Sql& sql) {
  // Numbers of more than 15 digits are stored apart from the others (Representation.h); a column
  // that cannot hold one orders as SQLite stores it.
  const bool shortNumbers = sql.isColumn && sql.column.precision > 0 && sql.column.precision <= 15;
  return sql.type == OraType::Number && !shortNumbers ? "ldb_sort_key(" + sql.text + ")" : sql.text;
}

std::string Translator::RelationSource(const NamedTable& table, ScopeItem& item) {
  item.qualifier = table.alias ? table.alias->name : table.name.name.name;
  item.sqlAlias = SqlName(NewAlias());
  if (!table.name.schema) {
    auto cte = ctes_.find(table.name.name.name);
    if (cte != ctes_.end()) {
      item.columns = cte->second;
      return SqlName(cte->first);
    }
  }
  CatalogObject object = catalog_.ResolveRelation(session_, table.name);
  catalog_.CheckAccess(session_, object, "SELECT", static_cast<int>(table.name.span.begin));
  // An INVALID view (created with FORCE) is compiled again when read; its errors stop the read.
  if (!object.valid && object.type == "VIEW" && !session_.CompileUnit(object.id))
    throw DbError(4063, {"view \"" + object.owner + "." + object.name + "\""});
  item.owner = object.owner;
  item.objectId = object.id;
  item.columns = catalog_.Columns(object.id);
  if (!object.storage.empty()) {
    item.hasRowid = object.type == "TABLE";
    UseTable(object.id);
    return SqlName(object.storage);
  }
  // A user view: its query, translated afresh in the view owner's name space and with its rights.
  // A view replaced by one that reads it, directly or not, would expand without end.
  if (std::find(viewChain_.begin(), viewChain_.end(), object.id) != viewChain_.end())
    throw DbError(1731, "circular view definition encountered");
  views_.insert(object.id);
  const std::string viewText = catalog_.ViewText(object.id);
  std::unique_ptr<sqllang::Statement> parsed = sqllang::Parse(viewText);
  Translator inner(session_, catalog_, viewText);
  inner.viewChain_ = viewChain_;
  inner.viewChain_.push_back(object.id);
  QuerySql query;
  {
    Session::DefinerRights rights(session_, object.owner);
    query = inner.Query(*As<SelectStatement>(*parsed).query, nullptr);
  }
  tables_.insert(inner.tables_.begin(), inner.tables_.end());
  views_.insert(inner.views_.begin(), inner.views_.end());
  std::string select = "SELECT ";
  for (size_t i = 0; i < item.columns.size() && i < query.columns.size(); ++i)
    select += (i ? ", " : "") + SqlName(query.columns[i].name) + " AS " + SqlName(item.columns[i].name);
  return "(" + select + " FROM (" + query.text + "))";
}

QuerySql Translator::Query(const sqllang::Query& query, const Scope* outer) {
  CheckStackDepth(36);
  // A nested query starts without its container's ROWNUM rules, ORDER SIBLINGS BY and LEVEL.
  struct Saved {
    Translator& t;
    bool refused;
    std::string rownum;
    const std::vector<OrderItem>* siblings;
    std::string level;
    std::map<const sqllang::Expr*, Sql> computed;
    ~Saved() {
      t.rownumRefused_ = refused;
      t.rownumLevel_ = std::move(rownum);
      t.siblings_ = siblings;
      t.levelColumn_ = std::move(level);
      t.computed_ = std::move(computed);
    }
  } saved{*this, rownumRefused_, rownumLevel_, siblings_, levelColumn_, computed_};
  rownumRefused_ = false;
  rownumLevel_.clear();
  siblings_ = nullptr;
  std::string with;
  auto savedCtes = ctes_;
  for (const WithItem& item : query.with) {
    QuerySql sub = Query(*item.query, outer);
    std::vector<CatalogColumn> columns;
    for (size_t i = 0; i < sub.columns.size(); ++i) {
      CatalogColumn column;
      column.columnId = static_cast<int>(i + 1);
      column.name = i < item.columns.size() ? item.columns[i].name : sub.columns[i].name;
      column.type = sub.columns[i].type;
      columns.push_back(column);
    }
    std::string names;
    for (const CatalogColumn& c : columns) names += (names.empty() ? "" : ", ") + SqlName(c.name);
    with += (with.empty() ? "WITH " : ", ") + SqlName(item.name.name) + "(" + names + ") AS (" + sub.text + ")";
    ctes_[item.name.name] = std::move(columns);
  }
  const std::vector<OrderItem>* order = query.orderBy.empty() ? nullptr : &query.orderBy;
  if (query.orderSiblings) {
    const auto* block = query.body->kind == QueryExprKind::Block ? &As<QueryBlock>(*query.body) : nullptr;
    if (!block || !block->connectBy) throw DbError(30929, static_cast<int>(query.orderBy.front().span.begin));
    siblings_ = order;
    order = nullptr;
  }
  QuerySql result = Body(*query.body, outer, order);
  ctes_ = std::move(savedCtes);
  if (!with.empty()) result.text = with + " " + result.text;
  return result;
}

}  // namespace localdb::translate
