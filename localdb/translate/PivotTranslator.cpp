#include "localdb/translate/PivotTranslator.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "localdb/engine/ColumnTypes.h"
#include "localdb/engine/DbError.h"
#include "localdb/translate/TextWidths.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// A constant a PIVOT or UNPIVOT value may be: a literal, a bind, or either with a sign.
bool IsConstant(const sqllang::Expr& e) {
  if (auto* unary = TryAs<UnaryExpr>(&e); unary && (unary->op == UnaryOp::Minus || unary->op == UnaryOp::Plus))
    return IsConstant(*unary->operand);
  return e.kind == ExprKind::Literal || e.kind == ExprKind::Bind;
}

[[noreturn]] void NotConstant(const sqllang::Expr& e) { throw DbError(56901, static_cast<int>(e.span.begin)); }

// An aggregate's SQLite call f(...) with a FILTER, which keeps the rows it reads to those where
// condition holds; anything else is no plain call and is refused.
std::string Filtered(const Sql& aggregate, const std::string& condition, const sqllang::Expr& call) {
  const std::string& text = aggregate.text;
  const size_t open = text.find('(');
  bool plain = open != std::string::npos && open > 0 && text.back() == ')' &&
               std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(open),
                           [](unsigned char c) { return std::isalnum(c) || c == '_'; });
  // The call's parenthesis closes at the end of the text (outside quotes).
  int depth = 0;
  char quote = 0;
  for (size_t i = open; plain && i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    else if (c == '(') ++depth;
    else if (c == ')' && --depth == 0 && i + 1 != text.size()) plain = false;
  }
  if (!plain) throw DbError(3001, static_cast<int>(call.span.begin));
  return text + " FILTER (WHERE " + condition + ")";
}

}  // namespace

std::string PivotTranslator::Translate(const PivotRef& pivot, const std::string& source, const Scope& inner,
                                       ScopeItem& item) {
  if (pivot.xml) throw DbError(3001, static_cast<int>(pivot.span.begin));
  item.qualifier = pivot.alias ? pivot.alias->name : std::string();
  item.sqlAlias = SqlName(t_.NewAlias());
  return pivot.unpivot ? Unpivot(pivot, source, inner, item) : Pivot(pivot, source, inner, item);
}

Sql PivotTranslator::SourceColumn(const Scope& inner, const Identifier& name) {
  Scope own;
  own.items = inner.items;
  own.usingColumns = inner.usingColumns;
  ColumnRefExpr ref;
  ref.span = name.span;
  ref.parts.push_back(name);
  return t_.Expr(ref, own);
}

std::string PivotTranslator::Label(const sqllang::Expr& e) const {
  return ExpressionLabel(t_.text().substr(e.span.begin, e.span.end - e.span.begin));
}

std::string PivotTranslator::Pivot(const PivotRef& pivot, const std::string& source, const Scope& inner,
                                   ScopeItem& item) {
  // The source's columns that neither the aggregates nor FOR name group the rows.
  std::set<std::string> named;
  for (const PivotAggregate& aggregate : pivot.aggregates) {
    auto* call = TryAs<FunctionCallExpr>(aggregate.call.get());
    if (!call || call->over || !IsAggregateCall(*call))
      throw DbError(56902, static_cast<int>(aggregate.call->span.begin));
    VisitExpr(call, [&](const sqllang::Expr& e) {
      if (auto* ref = TryAs<ColumnRefExpr>(&e)) named.insert(ref->parts.back().name);
      return true;
    });
  }
  std::vector<Sql> forColumns;
  for (const Identifier& column : pivot.forColumns) {
    forColumns.push_back(SourceColumn(inner, column));
    named.insert(column.name);
  }
  std::string select, groups;
  for (const ScopeItem& from : inner.items)
    for (const CatalogColumn& column : from.columns) {
      if (named.count(column.name)) continue;
      const std::string sql = ColumnSql(from, column.name);
      select += (select.empty() ? "" : ", ") + sql + " AS " + SqlName(column.name);
      groups += (groups.empty() ? "" : ", ") + sql;
      item.columns.push_back(column);
    }
  for (const PivotValue& value : pivot.values) {
    if (value.values.size() != forColumns.size())
      throw DbError(value.values.size() < forColumns.size() ? 947 : 913, static_cast<int>(value.span.begin));
    std::vector<std::string> terms;
    std::string label;
    for (size_t i = 0; i < forColumns.size(); ++i) {
      const sqllang::Expr& e = *value.values[i];
      if (!IsConstant(e)) NotConstant(e);
      terms.push_back(t_.Comparison(BinaryOp::Eq, nullptr, forColumns[i], &e, t_.Expr(e, inner)).text);
      label += (i ? "_" : "") + Label(e);
    }
    if (value.alias) label = value.alias->name;
    const std::string condition = JoinedRun(terms, " AND ");
    for (const PivotAggregate& aggregate : pivot.aggregates) {
      const Sql sql = t_.Expr(*aggregate.call, inner);
      CatalogColumn column;
      column.name = aggregate.alias ? label + "_" + aggregate.alias->name : label;
      column.type = sql.column;
      if (!sql.isColumn) column.type.type = sql.type.value_or(OraType::Varchar2);
      column.columnId = static_cast<int>(item.columns.size() + 1);
      select +=
          (select.empty() ? "" : ", ") + Filtered(sql, condition, *aggregate.call) + " AS " + SqlName(column.name);
      item.columns.push_back(column);
    }
  }
  return "(SELECT " + select + " FROM " + source + (groups.empty() ? "" : " GROUP BY " + groups) + ") AS " +
         item.sqlAlias;
}

std::string PivotTranslator::Unpivot(const PivotRef& pivot, const std::string& source, const Scope& inner,
                                     ScopeItem& item) {
  std::set<std::string> named;
  for (const UnpivotColumns& in : pivot.unpivotIn) {
    if (in.columns.size() != pivot.measures.size())
      throw DbError(in.columns.size() < pivot.measures.size() ? 947 : 913, static_cast<int>(in.span.begin));
    if (!in.labels.empty() && in.labels.size() != pivot.forColumns.size())
      throw DbError(in.labels.size() < pivot.forColumns.size() ? 947 : 913, static_cast<int>(in.span.begin));
    for (const Identifier& column : in.columns) named.insert(column.name);
  }
  // The columns the IN list does not name, then FOR's, then the measures.
  std::string select;
  for (const ScopeItem& from : inner.items)
    for (const CatalogColumn& column : from.columns) {
      if (named.count(column.name)) continue;
      select += (select.empty() ? "" : ", ") + ColumnSql(from, column.name) + " AS " + SqlName(column.name);
      item.columns.push_back(column);
    }
  // Item k of the IN list gives row k of each source row: its labels and its columns, by CASE.
  const std::string k = SqlName(t_.NewAlias()) + ".k";
  auto chosen = [&](const Identifier& name, const std::vector<std::string>& values, const ColumnType& type) {
    std::string text = "CASE " + k;
    for (size_t i = 0; i < values.size(); ++i) text += " WHEN " + std::to_string(i + 1) + " THEN " + values[i];
    select += (select.empty() ? "" : ", ") + text + " END AS " + SqlName(name.name);
    CatalogColumn column;
    column.name = name.name;
    column.type = type;
    item.columns.push_back(column);
  };
  for (size_t f = 0; f < pivot.forColumns.size(); ++f) {
    std::vector<std::string> values;
    std::optional<ColumnType> type;
    for (const UnpivotColumns& in : pivot.unpivotIn) {
      Sql value;
      if (in.labels.empty()) {
        std::string names;
        for (const Identifier& column : in.columns) names += (names.empty() ? "" : "_") + column.name;
        value.text = SqlString(names);
        value.type = OraType::Varchar2;
        value.column.type = OraType::Varchar2;
        value.column.size = value.column.charLength = static_cast<int>(names.size());
      } else {
        if (!IsConstant(*in.labels[f])) NotConstant(*in.labels[f]);
        value = t_.Expr(*in.labels[f], inner);
        value.column.type = value.type.value_or(OraType::Varchar2);
      }
      values.push_back(value.text);
      type = type ? CombinedColumn(*type, value.column) : value.column;
    }
    chosen(pivot.forColumns[f], values, *type);
  }
  std::vector<std::string> kept;
  for (size_t m = 0; m < pivot.measures.size(); ++m) {
    std::vector<std::string> values;
    std::optional<ColumnType> type;
    for (const UnpivotColumns& in : pivot.unpivotIn) {
      const Sql value = SourceColumn(inner, in.columns[m]);
      if (type && IsCharacterType(type->type) != IsCharacterType(value.column.type))
        throw DbError(1790, static_cast<int>(in.columns[m].span.begin));
      values.push_back(value.text);
      type = type ? CombinedColumn(*type, value.column) : value.column;
    }
    chosen(pivot.measures[m], values, *type);
    kept.push_back(SqlName(pivot.measures[m].name) + " IS NOT NULL");
  }
  std::string items;
  for (size_t i = 1; i <= pivot.unpivotIn.size(); ++i)
    items += (i > 1 ? " UNION ALL SELECT " : "SELECT ") + std::to_string(i);
  const std::string numbers = "(WITH n(k) AS (" + items + ") SELECT k FROM n) AS " + k.substr(0, k.size() - 2);
  std::string rows = "SELECT " + select + " FROM " + source + " CROSS JOIN " + numbers;
  if (!pivot.includeNulls) rows = "SELECT * FROM (" + rows + ") WHERE " + JoinedRun(kept, " OR ");
  for (size_t i = 0; i < item.columns.size(); ++i) item.columns[i].columnId = static_cast<int>(i + 1);
  return "(" + rows + ") AS " + item.sqlAlias;
}

}  // namespace localdb::translate
