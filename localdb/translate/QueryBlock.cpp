// One query block (SELECT ... FROM ... WHERE ... GROUP BY ... HAVING) and set operations.
#include <algorithm>
#include <cctype>
#include <set>

#include "localdb/engine/DbError.h"
#include "localdb/engine/StackDepth.h"
#include "localdb/translate/GroupingSets.h"
#include "localdb/translate/Hierarchy.h"
#include "localdb/translate/PivotTranslator.h"
#include "localdb/translate/TextWidths.h"
#include "localdb/translate/Translator.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// SQLite refuses a compound SELECT of more than 500 terms (SQLITE_MAX_COMPOUND_SELECT).
constexpr int kMaxCompoundTerms = 400;

void SplitAnd(const sqllang::Expr* expr, std::vector<const sqllang::Expr*>& out) {
  if (!expr) return;
  if (auto* binary = TryAs<BinaryExpr>(expr); binary && binary->op == BinaryOp::And) {
    SplitAnd(binary->left.get(), out);
    SplitAnd(binary->right.get(), out);
    return;
  }
  out.push_back(expr);
}

// The columns marked (+) in expr, outside its subqueries.
void Marks(const sqllang::Expr* expr, std::vector<const ColumnRefExpr*>& out) {
  if (!expr) return;
  if (const auto* ref = TryAs<ColumnRefExpr>(expr); ref && ref->outerJoin) out.push_back(ref);
  ForEachPart(
      *expr, [&](const sqllang::Expr& part) { Marks(&part, out); }, [](const sqllang::Query&) {});
}

// A value a ROWNUM condition may compare with: a number, a bind, or either negated.
bool IsRownumBound(const sqllang::Expr* e) {
  if (auto* unary = TryAs<UnaryExpr>(e); unary && (unary->op == UnaryOp::Minus || unary->op == UnaryOp::Plus))
    e = unary->operand.get();
  auto* literal = TryAs<LiteralExpr>(e);
  return (literal && literal->literal == LiteralKind::Number) || e->kind == ExprKind::Bind;
}

// The larger of two LIMITs (-1 is none).
std::string Smaller(const std::string& a, const std::string& b) {
  return "(CASE WHEN (" + a + ") < 0 THEN (" + b + ") WHEN (" + b + ") < 0 THEN (" + a + ") ELSE min(" + a + ", " + b +
         ") END)";
}

std::string Label(const SelectItem& item, std::string_view text) {
  if (item.alias) return item.alias->name;
  if (auto* ref = TryAs<ColumnRefExpr>(item.expr.get())) return ref->parts.back().name;
  return ExpressionLabel(text.substr(item.expr->span.begin, item.expr->span.end - item.expr->span.begin));
}

}  // namespace

bool IsRownum(const sqllang::Expr* e) {
  if (auto* pseudo = TryAs<PseudoColumnExpr>(e)) return pseudo->which == PseudoColumn::Rownum;
  auto* ref = TryAs<ColumnRefExpr>(e);
  return ref && ref->parts.size() == 1 && !ref->parts[0].quoted && ref->parts[0].name == "ROWNUM";
}

bool ReadsRownum(const sqllang::Expr* condition) {
  bool found = false;
  VisitExpr(condition, [&](const sqllang::Expr& e) {
    found = found || IsRownum(&e);
    return !found;
  });
  return found;
}

std::string Translator::RownumPassed(const std::string& from, const std::vector<std::string>& where,
                                     const std::vector<const sqllang::Expr*>& terms, Scope& scope,
                                     const std::string& alias, const std::string& extraColumns) {
  Scope mapped = scope;
  const std::string rows = SqlName(NewAlias()), walk = SqlName(NewAlias());
  std::string columns = ItemColumns(scope, mapped, alias);
  if (!extraColumns.empty()) columns = extraColumns + (columns.empty() ? "" : ", " + columns);
  std::vector<std::string> conditions;
  {
    Setting<std::string> rownum(rownumLevel_, "(" + walk + ".ldb_n + 1)");
    for (const sqllang::Expr* term : terms) conditions.push_back(Condition(*term, mapped).text);
  }
  for (size_t k = 0; k < scope.items.size(); ++k) scope.items[k] = mapped.items[k];
  const std::string passes =
      conditions.empty() ? std::string("1") : "(CASE WHEN " + JoinedRun(conditions, " AND ") + " THEN 1 ELSE 0 END)";
  const std::string next = rows + " AS " + alias + " ON " + alias + ".ldb_k = " + walk + ".ldb_k";
  return "(WITH RECURSIVE " + rows + " AS (SELECT " + (columns.empty() ? "" : columns + ", ") +
         "row_number() OVER () AS ldb_k FROM " + from + (where.empty() ? "" : " WHERE " + JoinedRun(where, " AND ")) +
         "), " + walk + "(ldb_k, ldb_n, ldb_before) AS (SELECT 0, 0, 0 UNION ALL SELECT " + alias + ".ldb_k, " + walk +
         ".ldb_n + " + passes + ", " + walk + ".ldb_n FROM " + walk + " JOIN " + next + " + 1) SELECT " + alias +
         ".*, " + walk + ".ldb_n AS ldb_rownum FROM " + walk + " JOIN " + next + " WHERE " + walk + ".ldb_n > " + walk +
         ".ldb_before ORDER BY " + walk + ".ldb_k) AS " + alias;
}

bool IsAggregateCall(const FunctionCallExpr& call) {
  static const std::set<std::string> kAggregates = {"COUNT",   "SUM",        "MIN",    "MAX",      "AVG",
                                                    "LISTAGG", "VARIANCE",   "STDDEV", "VAR_SAMP", "STDDEV_SAMP",
                                                    "VAR_POP", "STDDEV_POP", "MEDIAN"};
  return call.name.size() == 1 && kAggregates.count(call.name[0].name) > 0;
}

Sql Translator::ExprWithRownum(const sqllang::Expr& expr, const Scope& scope, const std::string& rownum) {
  Setting<std::string> setting(rownumLevel_, rownum);
  return Expr(expr, scope);
}

class QueryBlockTranslator {
public:
  QueryBlockTranslator(Translator& t, const QueryBlock& block, const Scope* outer) : t_(t), block_(block) {
    scope_.outer = outer;
  }

  // Translates the block; grouping: the grouping set it answers of a GROUP BY with ROLLUP, CUBE or
  // GROUPING SETS, and hidden: ORDER BY expressions it selects after its own columns (ldb_order0 ...).
  QuerySql Run(const std::vector<OrderItem>* order, const GroupingSet* grouping = nullptr,
               const std::vector<const sqllang::Expr*>& hidden = {}) {
    hidden_ = hidden;
    std::vector<std::string> sources;
    for (const TableRefPtr& from : block_.from) {
      firstItem_.push_back(scope_.items.size());
      sources.push_back(Source(*from));
    }
    std::vector<const sqllang::Expr*> conjuncts;
    SplitAnd(block_.where.get(), conjuncts);
    std::map<size_t, std::vector<std::string>> joinConditions;  // FROM position -> ON terms
    std::map<size_t, std::set<size_t>> outerJoinedTo;           // FROM position -> those its (+) terms read
    std::vector<std::string> where;
    std::vector<const sqllang::Expr*> walked;  // a hierarchy's conditions on its walked rows
    std::optional<std::string> limit;
    std::vector<const sqllang::Expr*> rownumTerms;  // conditions reading ROWNUM other than a limit
    for (const sqllang::Expr* conjunct : conjuncts) {
      if (auto rownum = RownumLimit(conjunct)) {
        limit = limit ? Smaller(*limit, *rownum) : *rownum;
        continue;
      }
      if (!block_.connectBy && ReadsRownum(conjunct)) {
        rownumTerms.push_back(conjunct);
        continue;
      }
      std::vector<const ColumnRefExpr*> marks;
      Marks(conjunct, marks);
      if (marks.empty()) {
        // In a hierarchical query only join conditions apply before the walk.
        if (block_.connectBy && !JoinsItems(*conjunct)) walked.push_back(conjunct);
        else where.push_back(Condition(*conjunct));
        continue;
      }
      const size_t position = FromPositionOf(*marks.front());
      for (const ColumnRefExpr* mark : marks)
        if (FromPositionOf(*mark) != position) throw DbError(1468, static_cast<int>(mark->span.begin));
      joinConditions[position].push_back(Condition(*conjunct));
      VisitExpr(conjunct, [&](const sqllang::Expr& e) {
        if (const auto* ref = TryAs<ColumnRefExpr>(&e); ref && !ref->outerJoin)
          if (const std::optional<size_t> from = PositionOfColumn(*ref); from && *from != position)
            outerJoinedTo[position].insert(*from);
        return e.kind != ExprKind::Subquery;
      });
    }
    // Two FROM items outer-joined to each other, directly or through others, have no order of joins.
    for (const auto& [position, others] : outerJoinedTo)
      if (OuterJoinedThrough(outerJoinedTo, position, position, {}))
        throw DbError(1416, static_cast<int>(block_.where->span.begin));
    std::string from;
    for (size_t i = 0; i < sources.size(); ++i)
      if (!joinConditions.count(i)) from += (from.empty() ? "" : ", ") + sources[i];
    for (auto& [position, terms] : joinConditions) {
      from += (from.empty() ? "" : " LEFT JOIN ") + sources[position] + " ON " + JoinedRun(terms, " AND ");
    }
    if (block_.connectBy) {
      HierarchyTranslator hierarchy(t_, block_, scope_);
      hierarchy.Collect(RestOfBlock(walked), order);
      from = hierarchy.From(from, where);
      std::vector<std::string> conditions;
      for (const sqllang::Expr* conjunct : walked) conditions.push_back(Condition(*conjunct));
      where = {hierarchy.Where(conditions.empty() ? std::string() : JoinedRun(conditions, " AND "))};
    }
    std::optional<Setting<std::string>> passedRownum;
    if (!rownumTerms.empty()) {
      const std::string alias = SqlName(t_.NewAlias());
      {
        Refusing refusing(t_);
        from = t_.RownumPassed(from, where, rownumTerms, scope_, alias, "");
      }
      where.clear();
      passedRownum.emplace(t_.rownumLevel_, alias + ".ldb_rownum");
    }
    // ROWNUM counts the rows before they are sorted, grouped, made distinct or given to analytic
    // functions.
    if (limit && (order || block_.quantifier == SetQuantifier::Distinct || !block_.groupBy.empty() || block_.having ||
                  Aggregates() || Analytics())) {
      from = FirstRows(from, where, *limit);
      where.clear();
      limit.reset();
    }
    const GroupingSet plain = grouping ? GroupingSet() : PlainGroupingSet(block_.groupBy);
    if (!grouping) grouping = &plain;
    if (std::vector<const FunctionCallExpr*> keeps = KeepCalls(); !keeps.empty()) {
      from = RankedForKeep(keeps, *grouping, from, where);
      where.clear();
    }
    if (!grouping->all.empty()) {
      std::vector<const sqllang::Expr*> roots;
      for (const SelectItem& item : block_.items)
        if (item.expr) roots.push_back(item.expr.get());
      if (block_.having) roots.push_back(block_.having.get());
      roots.insert(roots.end(), hidden_.begin(), hidden_.end());
      GroupingTranslator(t_, scope_).Substitute(*grouping, roots);
    }
    // MAX(AVG(x)) ... GROUP BY: the inner aggregates per group, then the outer ones over the groups.
    const std::vector<const FunctionCallExpr*> inner = InnerAggregates();
    if (!inner.empty()) {
      if (block_.groupBy.empty()) throw DbError(978, static_cast<int>(inner.front()->span.begin));
      if (grouping != &plain) throw DbError(3001, static_cast<int>(inner.front()->span.begin));
      from = Groups(inner, from, where, *grouping);
      where.clear();
    }
    QuerySql result;
    std::string select = "SELECT ";
    if (block_.quantifier == SetQuantifier::Distinct) select += "DISTINCT ";
    SelectList(select, result.columns, result.valueTypes);
    for (size_t i = 0; i < hidden_.size(); ++i)
      select += ", " + t_.Expr(*hidden_[i], scope_).text + " AS ldb_order" + std::to_string(i);
    select += " FROM " + from + WhereClause(where);
    if (!inner.empty()) {
      CheckGrouped({}, false);
    } else {
      Refusing refusing(t_);
      const std::vector<std::string> groups = GroupTerms(*grouping);
      select += GroupByClause(groups);
      // The grand total of ROLLUP or CUBE is one group even where nothing aggregates.
      if (groups.empty() && grouping != &plain && !Aggregates()) select += " GROUP BY NULL";
      if (!groups.empty() || Aggregates()) CheckGrouped(groups);
      if (block_.having) select += " HAVING " + t_.Expr(*block_.having, scope_).text;
    }
    for (const ColumnDescription& c : result.columns) scope_.labels.push_back(c.name);
    if (order && block_.quantifier == SetQuantifier::Distinct) CheckDistinctOrder(*order);
    if (order)
      for (const OrderItem& item : *order)
        if (const std::optional<size_t> named = NamedPosition(item, scope_.labels);
            named && (*named < 1 || *named > result.columns.size()))
          throw DbError(1785, static_cast<int>(item.expr->span.begin));
    if (order) select += " " + t_.OrderItems(*order, scope_);
    if (limit) select += LimitFirst(*limit);
    result.text = std::move(select);
    t_.levelColumn_.clear();
    t_.computed_.clear();
    t_.keepRanks_.clear();
    return result;
  }

private:
  // Sets the translator's refusal of ROWNUM (conditions other than a plain limit) while it lives.
  class Refusing {
  public:
    explicit Refusing(Translator& t) : t_(t), saved_(t.rownumRefused_) { t_.rownumRefused_ = true; }
    ~Refusing() { t_.rownumRefused_ = saved_; }
    Refusing(const Refusing&) = delete;
    Refusing& operator=(const Refusing&) = delete;

  private:
    Translator& t_;
    bool saved_;
  };

  std::string Condition(const sqllang::Expr& condition) {
    Refusing refusing(t_);
    return t_.Condition(condition, scope_).text;
  }

  static std::string WhereClause(const std::vector<std::string>& where) {
    return where.empty() ? std::string() : " WHERE " + JoinedRun(where, " AND ");
  }

  // A ROWNUM condition as a LIMIT (-1: none), nothing for other conditions. ROWNUM is given to a
  // row as it passes, so a condition no first row passes passes no row.
  std::optional<std::string> RownumLimit(const sqllang::Expr* expr) {
    auto* binary = TryAs<BinaryExpr>(expr);
    if (!binary) return std::nullopt;
    BinaryOp op = binary->op;
    const sqllang::Expr* bound = nullptr;
    if (IsRownum(binary->left.get()) && IsRownumBound(binary->right.get())) {
      bound = binary->right.get();
    } else if (IsRownum(binary->right.get()) && IsRownumBound(binary->left.get())) {
      bound = binary->left.get();
      op = op == BinaryOp::Lt   ? BinaryOp::Gt
           : op == BinaryOp::Gt ? BinaryOp::Lt
           : op == BinaryOp::Le ? BinaryOp::Ge
           : op == BinaryOp::Ge ? BinaryOp::Le
                                : op;
    } else {
      return std::nullopt;
    }
    const std::string n = "ora_to_number(" + t_.Expr(*bound, scope_).text + ")";
    switch (op) {
      case BinaryOp::Le: return "max(0, CAST(floor(" + n + ") AS INTEGER))";
      case BinaryOp::Lt: return "max(0, CAST(ceil(" + n + ") AS INTEGER) - 1)";
      case BinaryOp::Eq: return "(CASE WHEN " + n + " = 1 THEN 1 ELSE 0 END)";
      case BinaryOp::Ge: return "(CASE WHEN " + n + " <= 1 THEN -1 ELSE 0 END)";
      case BinaryOp::Gt: return "(CASE WHEN " + n + " < 1 THEN -1 ELSE 0 END)";
      case BinaryOp::Ne:
        return "(CASE WHEN " + n + " >= 1 AND " + n + " = floor(" + n + ") THEN CAST(" + n +
               " AS INTEGER) - 1 ELSE -1 END)";
      default: return std::nullopt;
    }
  }

  // Whether a condition reads columns of two FROM items of the block (a join condition).
  bool JoinsItems(const sqllang::Expr& condition) {
    if (scope_.items.size() < 2) return false;
    std::string text;
    try {
      text = Condition(condition);
    } catch (const ServerError&) {
      return false;  // it names what only the walked rows have
    }
    int items = 0;
    for (const ScopeItem& item : scope_.items)
      if (text.find(item.sqlAlias + ".") != std::string::npos) ++items;
    return items > 1;
  }

  // The expressions of the block read after a hierarchy is walked.
  std::vector<const sqllang::Expr*> RestOfBlock(const std::vector<const sqllang::Expr*>& walked) const {
    std::vector<const sqllang::Expr*> rest = walked;
    for (const SelectItem& item : block_.items)
      if (item.expr) rest.push_back(item.expr.get());
    for (const ExprPtr& e : block_.groupBy) rest.push_back(e.get());
    if (block_.having) rest.push_back(block_.having.get());
    return rest;
  }

  // In a grouped block the select list and HAVING read only groups: GROUP BY's expressions and
  // aggregates of the rows (ORA-00979, or ORA-00937 without GROUP BY).
  // The expressions a grouping set groups by, as SQLite reads them.
  std::vector<std::string> GroupTerms(const GroupingSet& grouping) {
    std::vector<std::string> terms;
    for (size_t i = 0; i < grouping.all.size(); ++i)
      if (grouping.grouped[i]) terms.push_back(t_.Expr(*grouping.all[i], scope_).text);
    return terms;
  }

  static std::string GroupByClause(const std::vector<std::string>& terms) {
    std::string clause;
    for (size_t i = 0; i < terms.size(); ++i) clause += (i ? ", " : " GROUP BY ") + terms[i];
    return clause;
  }

  // The aggregates inside the select list's aggregates.
  std::vector<const FunctionCallExpr*> InnerAggregates() const {
    std::vector<const FunctionCallExpr*> inner;
    auto aggregate = [](const sqllang::Expr& e) {
      auto* call = TryAs<FunctionCallExpr>(&e);
      return call && !call->over && IsAggregate(*call) ? call : nullptr;
    };
    auto outer = [&](const sqllang::Expr& e) {
      const FunctionCallExpr* call = aggregate(e);
      if (!call) return true;
      for (const Argument& argument : call->args)
        VisitExpr(argument.value.get(), [&](const sqllang::Expr& x) {
          const FunctionCallExpr* nested = aggregate(x);
          if (!nested) return true;
          for (const Argument& deeper : nested->args)
            VisitExpr(deeper.value.get(), [&](const sqllang::Expr& y) {
              if (aggregate(y)) throw DbError(935, static_cast<int>(y.span.begin));
              return true;
            });
          inner.push_back(nested);
          return false;
        });
      return false;
    };
    for (const SelectItem& item : block_.items) VisitExpr(item.expr.get(), outer);
    return inner;
  }

  // The groups of from and where as a derived table of the inner aggregates' values, which the
  // select list then reads.
  std::string Groups(const std::vector<const FunctionCallExpr*>& inner, const std::string& from,
                     const std::vector<std::string>& where, const GroupingSet& grouping) {
    const std::string alias = SqlName(t_.NewAlias());
    std::string select;
    std::vector<Sql> values;
    for (size_t i = 0; i < inner.size(); ++i) {
      values.push_back(t_.Expr(*inner[i], scope_));
      select += (i ? ", " : "") + values.back().text + " AS ldb_inner" + std::to_string(i);
    }
    std::string groups;
    {
      Refusing refusing(t_);
      groups = GroupByClause(GroupTerms(grouping));
      if (block_.having) groups += " HAVING " + t_.Expr(*block_.having, scope_).text;
    }
    for (size_t i = 0; i < inner.size(); ++i) {
      Sql value = values[i];
      value.text = alias + ".ldb_inner" + std::to_string(i);
      value.isColumn = false;
      t_.computed_[inner[i]] = value;
    }
    return "(SELECT " + select + " FROM " + from + WhereClause(where) + groups + ") AS " + alias;
  }

  void CheckGrouped(const std::vector<std::string>& groups, bool withHaving = true) {
    // Expressions need comparing with GROUP BY's only when it groups by more than columns.
    const bool columnsOnly = std::all_of(block_.groupBy.begin(), block_.groupBy.end(),
                                         [](const ExprPtr& g) { return g->kind == ExprKind::ColumnRef; });
    auto check = [&](const sqllang::Expr& e) {
      if (t_.computed_.count(&e)) return false;  // read from the grouping set
      if (auto* call = TryAs<FunctionCallExpr>(&e); call && !call->over && IsAggregate(*call)) return false;
      if (e.kind == ExprKind::Literal || e.kind == ExprKind::Bind) return false;
      if (columnsOnly && e.kind != ExprKind::ColumnRef) return true;
      const Sql sql = t_.Expr(e, scope_);
      if (std::find(groups.begin(), groups.end(), sql.text) != groups.end()) return false;
      if (sql.isColumn && std::any_of(scope_.items.begin(), scope_.items.end(), [&](const ScopeItem& item) {
            return sql.text.rfind(item.sqlAlias + ".", 0) == 0;
          }))
        throw DbError(groups.empty() ? 937 : 979, static_cast<int>(e.span.begin));
      return true;
    };
    for (const SelectItem& item : block_.items) {
      if (item.star) throw DbError(groups.empty() ? 937 : 979, static_cast<int>(item.span.begin));
      VisitExpr(item.expr.get(), check);
    }
    if (withHaving) VisitExpr(block_.having.get(), check);
    for (const sqllang::Expr* e : hidden_) VisitExpr(e, check);
  }

  static bool IsAggregate(const FunctionCallExpr& call) { return IsAggregateCall(call); }

  // The calls with KEEP in the select list and HAVING.
  std::vector<const FunctionCallExpr*> KeepCalls() const {
    std::vector<const FunctionCallExpr*> calls;
    auto visit = [&](const sqllang::Expr& e) {
      if (auto* call = TryAs<FunctionCallExpr>(&e); call && !call->keep.empty()) calls.push_back(call);
      return true;
    };
    for (const SelectItem& item : block_.items) VisitExpr(item.expr.get(), visit);
    VisitExpr(block_.having.get(), visit);
    return calls;
  }

  // The rows of from and where with, for each KEEP call, the dense rank of each row in its group
  // (its partition, for an analytic call) by the KEEP ordering, reversed for LAST: the call reads
  // the rows ranked 1. The block's items are mapped to the derived table it gives.
  std::string RankedForKeep(const std::vector<const FunctionCallExpr*>& calls, const GroupingSet& grouping,
                            const std::string& from, const std::vector<std::string>& where) {
    Scope mapped;
    const std::string alias = SqlName(t_.NewAlias());
    std::string select = ItemColumns(scope_, mapped, alias);
    for (size_t i = 0; i < calls.size(); ++i) {
      const FunctionCallExpr& call = *calls[i];
      std::string partition;
      auto partitionBy = [&](const sqllang::Expr& e) {
        partition += (partition.empty() ? "PARTITION BY " : ", ") + t_.Expr(e, scope_).text;
      };
      if (call.over) {
        for (const ExprPtr& p : call.over->partitionBy) partitionBy(*p);
      } else {
        for (size_t g = 0; g < grouping.all.size(); ++g)
          if (grouping.grouped[g]) partitionBy(*grouping.all[g]);
      }
      std::string order;
      for (const OrderItem& item : call.keep) {
        bool nullsFirst = item.descending;
        if (item.nulls != OrderItem::Nulls::Default) nullsFirst = item.nulls == OrderItem::Nulls::First;
        const bool descending = item.descending != call.keepLast;
        nullsFirst = nullsFirst != call.keepLast;
        order += (order.empty() ? "" : ", ") + Translator::OrderTerm(t_.Expr(*item.expr, scope_)) +
                 (descending ? " DESC" : "") + (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
      }
      const std::string column = "ldb_keep" + std::to_string(i);
      select += (select.empty() ? "" : ", ") + std::string("dense_rank() OVER (") +
                (partition.empty() ? "" : partition + " ") + "ORDER BY " + order + ") AS " + column;
      t_.keepRanks_[&call] = alias + "." + column;
    }
    for (size_t k = 0; k < scope_.items.size(); ++k) scope_.items[k] = mapped.items[k];
    return "(SELECT " + select + " FROM " + from + WhereClause(where) + ") AS " + alias;
  }

  // The first rows of from as a derived table, with what the rest of the block reads of them: the
  // items' columns and ROWIDs, LEVEL and the hierarchy's other values, the ROWNUM rows were given.
  std::string FirstRows(const std::string& from, const std::vector<std::string>& where, const std::string& limit) {
    Scope mapped;
    const std::string alias = SqlName(t_.NewAlias());
    std::string select = ItemColumns(scope_, mapped, alias);
    auto carry = [&](const std::string& sql, const std::string& name) {
      select += (select.empty() ? "" : ", ") + sql + " AS " + name;
      return alias + "." + name;
    };
    for (size_t k = 0; k < scope_.items.size(); ++k) {
      const ScopeItem& item = scope_.items[k];
      if (!item.hasRowid) continue;
      mapped.items[k].hasRowid = true;
      mapped.items[k].rowidSql =
          carry(item.rowidSql.empty() ? item.sqlAlias + ".rowid" : item.rowidSql, "ldb_rowid" + std::to_string(k));
    }
    if (!t_.levelColumn_.empty()) t_.levelColumn_ = carry(t_.levelColumn_, "ldb_level");
    if (!t_.rownumLevel_.empty()) t_.rownumLevel_ = carry(t_.rownumLevel_, "ldb_rownum");
    size_t n = 0;
    for (auto& [expr, sql] : t_.computed_) sql.text = carry(sql.text, "ldb_value" + std::to_string(n++));
    if (select.empty()) select = "1";
    for (size_t k = 0; k < scope_.items.size(); ++k) scope_.items[k] = mapped.items[k];
    return "(SELECT " + select + " FROM " + from + WhereClause(where) + LimitFirst(limit) + ") AS " + alias;
  }

  // A ROWNUM limit keeps the first rows as they come, before anything sorts, groups or windows
  // them. The OFFSET keeps SQLite from merging the limited query into an enclosing one (a derived
  // table, a WITH query, a view): merged, the enclosing ORDER BY would pick the rows kept.
  static std::string LimitFirst(const std::string& limit) { return " LIMIT " + limit + " OFFSET 0"; }

  // Whether the select list holds an analytic function.
  bool Analytics() const {
    bool found = false;
    auto visit = [&](const sqllang::Expr& e) {
      if (auto* call = TryAs<FunctionCallExpr>(&e); call && call->over) found = true;
      return !found;
    };
    for (const SelectItem& item : block_.items) VisitExpr(item.expr.get(), visit);
    return found;
  }

  // Whether the select list or HAVING holds an aggregate function (not an analytic one).
  bool Aggregates() const {
    bool found = false;
    auto visit = [&](const sqllang::Expr& e) {
      if (auto* call = TryAs<FunctionCallExpr>(&e); call && !call->over && IsAggregate(*call)) found = true;
      return !found;
    };
    for (const SelectItem& item : block_.items) VisitExpr(item.expr.get(), visit);
    VisitExpr(block_.having.get(), visit);
    return found;
  }

  std::string Source(const TableRef& ref) {
    switch (ref.kind) {
      case TableRefKind::Table: {
        ScopeItem item;
        std::string source = t_.RelationSource(As<NamedTable>(ref), item);
        source += " AS " + item.sqlAlias;
        scope_.items.push_back(std::move(item));
        return source;
      }
      case TableRefKind::Derived: {
        const auto& derived = As<DerivedTable>(ref);
        QuerySql query = t_.Query(*derived.query, scope_.outer);
        ScopeItem item;
        item.qualifier = derived.alias ? derived.alias->name : std::string();
        item.sqlAlias = SqlName(t_.NewAlias());
        for (size_t i = 0; i < query.columns.size(); ++i) {
          CatalogColumn column;
          column.columnId = static_cast<int>(i + 1);
          column.name = query.columns[i].name;
          column.type = query.columns[i].type;
          item.columns.push_back(column);
        }
        scope_.items.push_back(std::move(item));
        return "(" + query.text + ") AS " + scope_.items.back().sqlAlias;
      }
      case TableRefKind::Collection: {
        ScopeItem item;
        std::string source = t_.CollectionSource(As<CollectionTable>(ref), scope_, item);
        scope_.items.push_back(std::move(item));
        return source;
      }
      case TableRefKind::Pivot: {
        // The source's items are read by the pivot alone.
        const auto& pivot = As<PivotRef>(ref);
        const size_t begin = scope_.items.size();
        const std::string source = Source(*pivot.source);
        Scope inner;
        inner.outer = scope_.outer;
        inner.usingColumns = scope_.usingColumns;
        inner.items.assign(scope_.items.begin() + static_cast<std::ptrdiff_t>(begin), scope_.items.end());
        scope_.items.resize(begin);
        ScopeItem item;
        std::string sql = PivotTranslator(t_).Translate(pivot, source, inner, item);
        scope_.items.push_back(std::move(item));
        return sql;
      }
      case TableRefKind::Join: {
        const auto& join = As<JoinRef>(ref);
        const size_t leftBegin = scope_.items.size();
        std::string left = Source(*join.left);
        const size_t rightBegin = scope_.items.size();
        std::string right = Source(*join.right);
        const char* type = join.type == JoinType::Left    ? " LEFT JOIN "
                           : join.type == JoinType::Right ? " RIGHT JOIN "
                           : join.type == JoinType::Full  ? " FULL JOIN "
                           : join.type == JoinType::Cross ? " CROSS JOIN "
                                                          : " JOIN ";
        std::string text = left + type + right;
        std::vector<std::string> common;
        for (const Identifier& id : join.using_) common.push_back(id.name);
        if (join.natural)
          for (size_t l = leftBegin; l < rightBegin; ++l)
            for (const CatalogColumn& lc : scope_.items[l].columns)
              for (size_t r = rightBegin; r < scope_.items.size(); ++r)
                for (const CatalogColumn& rc : scope_.items[r].columns)
                  if (lc.name == rc.name) common.push_back(lc.name);
        if (join.on) text += " ON " + Condition(*join.on);
        if (!common.empty()) {
          std::string on;
          for (const std::string& name : common) {
            on += (on.empty() ? "" : " AND ") + ColumnIn(leftBegin, rightBegin, name) + " = " +
                  ColumnIn(rightBegin, scope_.items.size(), name);
            scope_.usingColumns.insert(name);
          }
          text += " ON " + on;
        }
        return text;
      }
    }
    return {};
  }

  std::string ColumnIn(size_t begin, size_t end, const std::string& name) {
    for (size_t i = begin; i < end; ++i)
      for (const CatalogColumn& c : scope_.items[i].columns)
        if (c.name == name) return ColumnSql(scope_.items[i], name);
    throw DbError(ora::kInvalidIdentifier, {"\"" + name + "\""});
  }

  // The position in the FROM list of the item a column belongs to; nothing for a column of an
  // outer query.
  std::optional<size_t> PositionOfColumn(const ColumnRefExpr& ref) {
    const std::string qualifier = ref.parts.size() >= 2 ? ref.parts[ref.parts.size() - 2].name : std::string();
    for (size_t i = 0; i < scope_.items.size(); ++i) {
      const ScopeItem& item = scope_.items[i];
      if (!qualifier.empty() && item.qualifier != qualifier) continue;
      for (const CatalogColumn& c : item.columns)
        if (c.name == ref.parts.back().name) {
          size_t position = 0;
          for (size_t p = 0; p < firstItem_.size(); ++p)
            if (firstItem_[p] <= i) position = p;
          return position;
        }
    }
    return std::nullopt;
  }

  // The position in the FROM list of the item a (+) column belongs to.
  size_t FromPositionOf(const ColumnRefExpr& ref) {
    if (const std::optional<size_t> position = PositionOfColumn(ref)) return *position;
    throw DbError(ora::kInvalidIdentifier, {"\"" + ref.parts.back().name + "\""}, static_cast<int>(ref.span.begin));
  }

  // Whether FROM item `from` is outer-joined to `target` along the (+) terms, not passing `seen`.
  static bool OuterJoinedThrough(const std::map<size_t, std::set<size_t>>& joinedTo, size_t from, size_t target,
                                 std::set<size_t> seen) {
    const auto found = joinedTo.find(from);
    if (found == joinedTo.end()) return false;
    for (const size_t next : found->second) {
      if (next == target) return true;
      if (seen.insert(next).second && OuterJoinedThrough(joinedTo, next, target, seen)) return true;
    }
    return false;
  }

  void SelectList(std::string& select, std::vector<ColumnDescription>& columns,
                  std::vector<std::optional<OraType>>& valueTypes) {
    bool first = true;
    auto add = [&](const Sql& sql, const std::string& label, bool nullable, std::optional<OraType> valueType) {
      valueTypes.push_back(valueType);
      scope_.labelValues.push_back(sql);
      select += (first ? "" : ", ") + sql.text + " AS " + SqlName(label);
      first = false;
      ColumnDescription column;
      column.name = label;
      column.type = sql.column;
      column.nullable = nullable;
      columns.push_back(column);
    };
    for (const SelectItem& item : block_.items) {
      if (item.star) {
        const std::string qualifier = item.starQualifier.empty() ? std::string() : item.starQualifier.back().name;
        bool any = false;
        for (const ScopeItem& s : scope_.items) {
          if (!qualifier.empty() && s.qualifier != qualifier) continue;
          any = true;
          for (const CatalogColumn& c : s.columns) {
            Sql sql;
            sql.text = ColumnSql(s, c.name);
            sql.type = c.type.type;
            sql.column = c.type;
            sql.isColumn = true;
            add(sql, c.name, c.nullable, c.type.type);
          }
        }
        if (!any) throw DbError(ora::kInvalidIdentifier, {"\"" + qualifier + "\""}, static_cast<int>(item.span.begin));
        continue;
      }
      if (const sqllang::Expr* operand = ConditionOperand(*item.expr)) ConditionAsValue(*operand);
      Sql sql = t_.Expr(*item.expr, scope_);
      // '' is a NULL: it takes the type of what it is set beside.
      const auto* literal = TryAs<LiteralExpr>(item.expr.get());
      const bool empty = literal && literal->literal == LiteralKind::String && literal->value.empty();
      add(sql, Label(item, t_.text()), true, empty ? std::nullopt : sql.type);
    }
  }

  // The first operand of a condition (a comparison, AND, OR, LIKE, BETWEEN, IN, IS NULL); null for
  // any other expression.
  static const sqllang::Expr* ConditionOperand(const sqllang::Expr& e) {
    switch (e.kind) {
      case ExprKind::Binary: {
        const auto& binary = As<BinaryExpr>(e);
        return binary.op >= BinaryOp::Eq ? binary.left.get() : nullptr;
      }
      case ExprKind::Between: return As<BetweenExpr>(e).operand.get();
      case ExprKind::Like: return As<LikeExpr>(e).operand.get();
      case ExprKind::InList: return As<InListExpr>(e).operand.get();
      case ExprKind::IsNull: return As<IsNullExpr>(e).operand.get();
      case ExprKind::Quantified: return As<QuantifiedExpr>(e).operand.get();
      default: return nullptr;
    }
  }

  // A condition is no value in a select list: the server reads the first operand as the item and
  // expects FROM where the condition's operator stands.
  [[noreturn]] void ConditionAsValue(const sqllang::Expr& operand) {
    const sqllang::Expr* first = &operand;
    while (const sqllang::Expr* inner = first ? ConditionOperand(*first) : nullptr) first = inner;
    const std::string_view text = t_.text();
    size_t at = first ? first->span.end : 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    throw DbError(923, static_cast<int>(at));
  }

  // Rows made distinct can only be sorted by what they hold: a select-list position, label or
  // expression (ORA-01791 otherwise).
  void CheckDistinctOrder(const std::vector<OrderItem>& order) {
    for (const OrderItem& item : order) {
      if (NamedPosition(item, scope_.labels)) continue;
      const std::string sql = t_.Expr(*item.expr, scope_).text;
      if (std::none_of(scope_.labelValues.begin(), scope_.labelValues.end(),
                       [&](const Sql& selected) { return selected.text == sql; }))
        throw DbError(1791, static_cast<int>(item.expr->span.begin));
    }
  }

  Translator& t_;
  const QueryBlock& block_;
  Scope scope_;
  std::vector<size_t> firstItem_;  // first scope item of each FROM position
  std::vector<const sqllang::Expr*> hidden_;
};

namespace {

// The rows sql gives (columns, then hidden more) ordered by order, with the columns only. Terms
// name a column by position or label; the others take the hidden columns in turn (ORA-01785 when
// there are none). NUMBER columns sort by their key.
std::string OrderedRows(const std::string& sql, const std::vector<ColumnDescription>& columns,
                        const std::vector<std::string>& labels, const std::vector<OrderItem>& order, size_t hidden) {
  std::string names, select;
  for (size_t i = 0; i < columns.size(); ++i) {
    names += (i ? ", c" : "c") + std::to_string(i + 1);
    select += (i ? ", c" : "c") + std::to_string(i + 1) + " AS " + SqlName(columns[i].name);
  }
  for (size_t i = 0; i < hidden; ++i) names += ", o" + std::to_string(i + 1);
  std::string terms;
  size_t next = 0;
  for (const OrderItem& item : order) {
    Sql term;
    const std::optional<size_t> named = NamedPosition(item, labels);
    if (named && (*named < 1 || *named > columns.size())) throw DbError(1785, static_cast<int>(item.expr->span.begin));
    const size_t position = named.value_or(0);
    if (position > 0) {
      term.text = "c" + std::to_string(position);
      term.type = columns[position - 1].type.type;
      term.column = columns[position - 1].type;
      term.isColumn = true;
    } else if (next < hidden) {
      term.text = "o" + std::to_string(++next);
    } else {
      throw DbError(1785, static_cast<int>(item.expr->span.begin));
    }
    bool nullsFirst = item.descending;
    if (item.nulls != OrderItem::Nulls::Default) nullsFirst = item.nulls == OrderItem::Nulls::First;
    terms += (terms.empty() ? "" : ", ") + Translator::OrderTerm(term) + (item.descending ? " DESC" : "") +
             (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
  }
  return "WITH ldb_sets(" + names + ") AS (" + sql + ") SELECT " + select + " FROM ldb_sets ORDER BY " + terms;
}

// The rows of a query ordered by the labels and positions of its columns.
std::string OrderedByColumns(const QuerySql& query, const std::vector<OrderItem>& order) {
  std::vector<std::string> labels;
  for (const ColumnDescription& c : query.columns) labels.push_back(c.name);
  return OrderedRows(query.text, query.columns, labels, order, 0);
}

// ORDER BY of a GROUP BY with grouping sets over the rows of all sets (each set's query selects its
// columns, then the hidden ORDER BY expressions): positions and select-list labels order by those
// columns; any other expression is computed in each set's query, as that set reads it.
class GroupingSetsOrder {
public:
  GroupingSetsOrder(const QueryBlock& block, std::string_view text, const std::vector<OrderItem>& order) {
    for (const SelectItem& item : block.items) {
      if (item.star) return;  // the columns a star gives are known only once translated: labels only
      labels_.push_back(Label(item, text));
    }
    for (const OrderItem& item : order)
      if (!NamedPosition(item, labels_)) hidden_.push_back(item.expr.get());
  }
  // The expressions each set's query computes for the ordering (none: order by labels as usual).
  const std::vector<const sqllang::Expr*>& Hidden() const { return hidden_; }

  // The rows of all sets (sql, their columns then the hidden ones) ordered, with the columns only.
  std::string Ordered(const std::string& sql, const std::vector<ColumnDescription>& columns,
                      const std::vector<OrderItem>& order) const {
    return OrderedRows(sql, columns, labels_, order, hidden_.size());
  }

private:
  std::vector<std::string> labels_;
  std::vector<const sqllang::Expr*> hidden_;
};

}  // namespace

// The kinds of values set operators combine: a column of one kind only meets the same kind.
int TypeFamily(OraType type) {
  switch (type) {
    case OraType::Number:
    case OraType::BinaryFloat:
    case OraType::BinaryDouble: return 1;
    case OraType::Varchar2:
    case OraType::NVarchar2:
    case OraType::Char:
    case OraType::NChar: return 2;
    case OraType::Date:
    case OraType::Timestamp: return 3;
    case OraType::IntervalYearToMonth: return 4;
    case OraType::IntervalDayToSecond: return 5;
    default: return 0;  // not compared here
  }
}

// Where the first SELECT of a set operation names its column i (0 when a star gives it).
int FirstItemOffset(const QueryExpr& body, size_t i) {
  const QueryExpr* first = &body;
  while (first->kind == QueryExprKind::SetOperation) first = As<SetOperation>(*first).left.get();
  if (first->kind != QueryExprKind::Block) return static_cast<int>(first->span.begin);
  const auto& items = As<QueryBlock>(*first).items;
  for (const SelectItem& item : items)
    if (item.star) return static_cast<int>(first->span.begin);
  return i < items.size() ? static_cast<int>(items[i].span.begin) : static_cast<int>(first->span.begin);
}

// The value types of a set operation's columns; ORA-01790 where its operands give a column values
// of different kinds (a number beside a text, a date beside a number).
std::vector<std::optional<OraType>> SetValueTypes(const QueryExpr& left, const std::vector<std::optional<OraType>>& a,
                                                  const std::vector<std::optional<OraType>>& b) {
  std::vector<std::optional<OraType>> types(std::max(a.size(), b.size()));
  for (size_t i = 0; i < types.size(); ++i) {
    const std::optional<OraType> x = i < a.size() ? a[i] : std::nullopt;
    const std::optional<OraType> y = i < b.size() ? b[i] : std::nullopt;
    if (x && y && TypeFamily(*x) && TypeFamily(*y) && TypeFamily(*x) != TypeFamily(*y))
      throw DbError(1790, FirstItemOffset(left, i));
    types[i] = x ? x : y;
  }
  return types;
}

QuerySql Translator::Body(const QueryExpr& body, const Scope* outer, const std::vector<OrderItem>* order) {
  // A chain of set operators recurses once per operator.
  CheckStackDepth(36);
  QuerySql result;
  if (body.kind == QueryExprKind::Block) {
    const auto& block = As<QueryBlock>(body);
    const std::vector<GroupingSet> sets = ExpandGroupingSets(block.groupBy, text_);
    if (sets.empty()) return QueryBlockTranslator(*this, block, outer).Run(order);
    // One grouped query per grouping set, their rows together.
    const std::optional<GroupingSetsOrder> ordering =
        order ? std::optional<GroupingSetsOrder>(std::in_place, block, text_, *order) : std::nullopt;
    const std::vector<const sqllang::Expr*> hidden =
        ordering ? ordering->Hidden() : std::vector<const sqllang::Expr*>();
    for (const GroupingSet& set : sets) {
      QuerySql part = QueryBlockTranslator(*this, block, outer).Run(nullptr, &set, hidden);
      result.text += (result.text.empty() ? "" : " UNION ALL ") + ("SELECT * FROM (" + part.text + ")");
      if (result.columns.empty()) {
        result.columns = std::move(part.columns);
        result.valueTypes = std::move(part.valueTypes);
      }
    }
    result.compoundTerms = static_cast<int>(sets.size());
    if (!hidden.empty()) {
      result.text = ordering->Ordered(result.text, result.columns, *order);
      result.compoundTerms = 1;
    } else if (order) {
      result.text = OrderedByColumns(result, *order);
      result.compoundTerms = 1;
    }
    return result;
  }
  if (body.kind == QueryExprKind::Nested) {
    result = Query(*As<NestedQuery>(body).query, outer);
  } else {
    const auto& set = As<SetOperation>(body);
    QuerySql left = Body(*set.left, outer, nullptr);
    QuerySql right = Body(*set.right, outer, nullptr);
    if (left.columns.size() != right.columns.size()) throw DbError(1789, static_cast<int>(set.right->span.begin));
    result.valueTypes = SetValueTypes(*set.left, left.valueTypes, right.valueTypes);
    const char* op = set.op == SetOp::Union       ? " UNION "
                     : set.op == SetOp::UnionAll  ? " UNION ALL "
                     : set.op == SetOp::Intersect ? " INTERSECT "
                                                  : " EXCEPT ";
    // Both dialects apply set operators left to right, so a left operand that is itself a set
    // operation continues the same compound: one temporary b-tree for a chain of UNIONs rather
    // than one per step. A long chain starts over in a subquery, within SQLite's limit of terms.
    const bool chain = set.left->kind == QueryExprKind::SetOperation && left.compoundTerms < kMaxCompoundTerms;
    result.text = (chain ? left.text : "SELECT * FROM (" + left.text + ")") + op + "SELECT * FROM (" + right.text + ")";
    result.compoundTerms = (chain ? left.compoundTerms : 1) + 1;
    result.columns = left.columns;
    for (size_t i = 0; i < result.columns.size(); ++i)
      if (result.columns[i].type.type == OraType::Varchar2 && right.columns[i].type.type != OraType::Varchar2 &&
          result.columns[i].type.size == 4000)
        result.columns[i].type = right.columns[i].type;
      else result.columns[i].type = CombinedColumn(result.columns[i].type, right.columns[i].type);
    // CHAR values of different lengths come out as VARCHAR2.
    for (size_t i = 0; i < result.columns.size() && i < result.valueTypes.size(); ++i)
      if (result.valueTypes[i] && TypeFamily(*result.valueTypes[i]) == 2)
        result.valueTypes[i] = result.columns[i].type.type;
  }
  if (order) {
    result.text = OrderedByColumns(result, *order);
    result.compoundTerms = 1;
  }
  return result;
}

}  // namespace localdb::translate
