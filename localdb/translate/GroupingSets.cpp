/*
 * Expands a GROUP BY with ROLLUP, CUBE, GROUPING SETS or composites into a flat list of grouping
 * sets, and fits the expressions of a query to one such set. ExpandGroupingSets gathers the
 * grouping expressions in one shared list, and each set marks by position which of them it groups
 * by. GroupingTranslator::Substitute then takes a single set and records, for nodes of the given
 * expressions, a NULL or a constant in the translator's computed_ table. The sets hold pointers
 * into the parsed GROUP BY, so that tree must outlive them.
 */
#include "localdb/translate/GroupingSets.h"

#include <algorithm>
#include <set>

#include "localdb/engine/DbError.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// CUBE over more expressions than this makes more grouping sets than are worth a query each.
constexpr size_t kMaxCubeExpressions = 10;
// Each grouping set is a SELECT of a compound, whose terms SQLite limits to 500.
constexpr size_t kMaxGroupingSets = 400;

// Matches an unquoted, single-part name without OVER, so a quoted "ROLLUP"(x) remains an ordinary
// function call. Substitute also uses it to find GROUPING, GROUPING_ID and GROUP_ID.
const FunctionCallExpr* GroupingOperator(const sqllang::Expr& e, const char* name) {
  auto* call = TryAs<FunctionCallExpr>(&e);
  if (!call || call->over || call->name.size() != 1 || call->name[0].quoted || call->name[0].name != name)
    return nullptr;
  return call;
}

}  // namespace

namespace {

// The alternatives (each the positions in `all` it groups by) one element of GROUP BY offers, its
// expressions added to all.
class GroupingElements {
public:
  explicit GroupingElements(std::vector<const sqllang::Expr*>& all) : all_(all) {}

  // Nested GROUPING SETS, ROLLUP and CUBE are expanded by recursion and laid side by side:
  // GROUPING SETS (a, ROLLUP(b, c)) offers {a}, {b, c}, {b} and {}.
  std::vector<std::vector<size_t>> Alternatives(const sqllang::Expr& e) {
    if (const FunctionCallExpr* sets = GroupingOperator(e, "GROUPING SETS")) {
      std::vector<std::vector<size_t>> alternatives;
      for (const Argument& a : sets->args) {
        for (std::vector<size_t>& alternative : Alternatives(*a.value)) alternatives.push_back(std::move(alternative));
        if (alternatives.size() > kMaxGroupingSets) throw DbError(3001, static_cast<int>(a.value->span.begin));
      }
      return alternatives;
    }
    const FunctionCallExpr* rollup = GroupingOperator(e, "ROLLUP");
    const FunctionCallExpr* cube = GroupingOperator(e, "CUBE");
    // A plain expression offers exactly one alternative. So does (), whose alternative is empty.
    if (!rollup && !cube) return {Unit(e)};
    const FunctionCallExpr& call = rollup ? *rollup : *cube;
    // Each argument, a composite (a, b) too, is one unit that is grouped by or not.
    std::vector<std::vector<size_t>> units;
    for (const Argument& a : call.args) {
      if (a.name) throw DbError(907, static_cast<int>(a.value->span.begin));
      if (auto* tuple = TryAs<TupleExpr>(a.value.get()); tuple && tuple->items.empty())
        throw DbError(936, static_cast<int>(a.value->span.begin));
      units.push_back(Unit(*a.value));
    }
    if (units.empty()) throw DbError(936, static_cast<int>(call.span.end));
    // ROLLUP of n units makes n + 1 sets, so 399 units are the most that stay within 400.
    if (units.size() >= kMaxGroupingSets) throw DbError(3001, static_cast<int>(call.span.begin));
    std::vector<std::vector<size_t>> alternatives;
    auto joined = [&](auto chosen) {
      std::vector<size_t> positions;
      for (size_t i = 0; i < units.size(); ++i)
        if (chosen(i)) positions.insert(positions.end(), units[i].begin(), units[i].end());
      return positions;
    };
    if (rollup) {
      // Drops units from the right, ending with the grand total: ROLLUP(a, b) gives {a, b}, {a},
      // {}. Testing n before it is decremented lets the unsigned counter reach 0 and stop.
      for (size_t n = units.size() + 1; n-- > 0;) alternatives.push_back(joined([n](size_t i) { return i < n; }));
    } else {
      // Checked before the shift, which keeps the mask small. Nine units pass here, but their 512
      // sets exceed the limit on grouping sets and are refused when the alternatives are combined.
      if (units.size() > kMaxCubeExpressions) throw DbError(3001, static_cast<int>(call.span.begin));
      // The highest bit stands for the first unit, so CUBE(a, b) counts 3, 2, 1, 0 and gives {a,
      // b}, {a}, {b}, {}.
      for (size_t mask = (size_t{1} << units.size()); mask-- > 0;)
        alternatives.push_back(joined([&](size_t i) { return (mask & (size_t{1} << (units.size() - 1 - i))) != 0; }));
    }
    return alternatives;
  }

private:
  // An expression, or the expressions of a composite (a, b) or of the empty set ().
  std::vector<size_t> Unit(const sqllang::Expr& e) {
    std::vector<size_t> positions;
    auto add = [&](const sqllang::Expr& x) {
      // Inside a ROLLUP, a CUBE or a composite, a further grouping operator is refused with
      // ORA-00907.
      if (GroupingOperator(x, "GROUPING SETS") || GroupingOperator(x, "ROLLUP") || GroupingOperator(x, "CUBE"))
        throw DbError(907, static_cast<int>(x.span.begin));
      // The position is the size before the push. An expression written twice gets two positions.
      positions.push_back(all_.size());
      all_.push_back(&x);
    };
    if (auto* tuple = TryAs<TupleExpr>(&e)) {
      for (const ExprPtr& item : tuple->items) add(*item);
    } else {
      add(e);
    }
    return positions;
  }

  std::vector<const sqllang::Expr*>& all_;
};

}  // namespace

// An empty result means that GROUP BY has no operator and no composite; PlainGroupingSet describes
// that case.
std::vector<GroupingSet> ExpandGroupingSets(const std::vector<ExprPtr>& groupBy, std::string_view text) {
  const bool any = std::any_of(groupBy.begin(), groupBy.end(), [](const ExprPtr& e) {
    return GroupingOperator(*e, "ROLLUP") || GroupingOperator(*e, "CUBE") || GroupingOperator(*e, "GROUPING SETS") ||
           e->kind == ExprKind::Tuple;
  });
  if (!any) return {};
  // Each GROUP BY element offers alternatives; the sets are every combination of one alternative
  // per element.
  std::vector<const sqllang::Expr*> all;
  GroupingElements elements(all);
  // Starts from one set that groups by nothing, so that the first element has something to combine
  // with.
  std::vector<GroupingSet> sets(1);
  for (const ExprPtr& e : groupBy) {
    const std::vector<std::vector<size_t>> alternatives = elements.Alternatives(*e);
    // Tested before the combinations are built. ROLLUP(a, b), CUBE(c) makes 3 * 2 = 6 sets.
    if (sets.size() * alternatives.size() > kMaxGroupingSets) throw DbError(3001, static_cast<int>(e->span.begin));
    std::vector<GroupingSet> next;
    for (const GroupingSet& partial : sets)
      for (const std::vector<size_t>& alternative : alternatives) {
        GroupingSet set = partial;
        // The list has grown by this element's expressions; the new positions start as not
        // grouped.
        set.grouped.resize(all.size(), false);
        for (size_t position : alternative) set.grouped[position] = true;
        next.push_back(std::move(set));
      }
    sets = std::move(next);
  }
  // GROUP_ID: how many sets before one group by the same expressions.
  std::vector<std::set<std::string>> seen;
  for (GroupingSet& set : sets) {
    set.all = all;
    set.grouped.resize(all.size(), false);
    // Keys are made from the source text at each span, so text must be the one the spans refer to.
    // Being a set, a key ignores order and repeats: GROUP BY a, ROLLUP(a) gives two sets with the
    // same key, numbered 0 and 1.
    std::set<std::string> key;
    for (size_t i = 0; i < all.size(); ++i)
      if (set.grouped[i])
        key.insert(ExpressionLabel(text.substr(all[i]->span.begin, all[i]->span.end - all[i]->span.begin)));
    set.groupId = static_cast<int>(std::count(seen.begin(), seen.end(), key));
    seen.push_back(std::move(key));
  }
  return sets;
}

GroupingSet PlainGroupingSet(const std::vector<ExprPtr>& groupBy) {
  GroupingSet set;
  for (const ExprPtr& e : groupBy) set.all.push_back(e.get());
  set.grouped.assign(set.all.size(), true);
  return set;
}

// Expressions are matched by their translated SQL, so different spellings of one column match if
// they translate alike.
void GroupingTranslator::Substitute(const GroupingSet& set, const std::vector<const sqllang::Expr*>& roots) {
  std::vector<std::string> grouped, excluded;
  for (size_t i = 0; i < set.all.size(); ++i)
    (set.grouped[i] ? grouped : excluded).push_back(t_.Expr(*set.all[i], scope_).text);
  auto in = [](const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  // Returning false leaves an expression's parts alone; true goes on into them.
  auto visit = [&](const sqllang::Expr& e) {
    if (auto* call = TryAs<FunctionCallExpr>(&e); call && !call->over) {
      if (IsAggregateCall(*call)) return false;  // it reads the rows of the group
      if (GroupingOperator(e, "GROUP_ID")) {
        if (!call->args.empty()) throw DbError(909, static_cast<int>(e.span.begin));
        Sql number;
        number.text = std::to_string(set.groupId);
        number.type = number.column.type = OraType::Number;
        t_.computed_[&e] = number;
        return false;
      }
      const FunctionCallExpr* grouping = GroupingOperator(e, "GROUPING");
      const FunctionCallExpr* groupingId = GroupingOperator(e, "GROUPING_ID");
      if (grouping || groupingId) {
        if (call->args.empty() || (grouping && call->args.size() != 1))
          throw DbError(909, static_cast<int>(e.span.begin));
        int64_t value = 0;
        for (const Argument& a : call->args) {
          const std::string text = t_.Expr(*a.value, scope_).text;
          if (!in(grouped, text) && !in(excluded, text)) throw DbError(979, static_cast<int>(a.value->span.begin));
          // Each argument adds one binary digit, 1 when it is not grouped by. With a grouped and b
          // not, GROUPING_ID(a, b) is 1; the other way round it is 2.
          value = value * 2 + (in(grouped, text) ? 0 : 1);
        }
        Sql number;
        number.text = std::to_string(value);
        number.type = number.column.type = OraType::Number;
        t_.computed_[&e] = number;
        return false;
      }
    }
    if (e.kind == ExprKind::Literal || e.kind == ExprKind::Bind || e.kind == ExprKind::Subquery) return false;
    Sql sql;
    try {
      sql = t_.Expr(e, scope_);
    } catch (const ServerError&) {
      return true;  // it holds what only its parts can say (GROUPING, say)
    }
    // Tested before the excluded list: in GROUP BY a, ROLLUP(a) the second set has a in both
    // lists, and a must keep its value.
    if (in(grouped, sql.text)) return false;
    if (!in(excluded, sql.text)) return true;
    // The type and the column description stay those of the expression, so the column is described
    // alike in each set's query.
    sql.text = "NULL";
    sql.isColumn = false;
    t_.computed_[&e] = sql;
    return false;
  };
  for (const sqllang::Expr* root : roots) VisitExpr(root, visit);
}

}  // namespace localdb::translate
