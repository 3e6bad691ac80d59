#pragma once
// GROUP BY with ROLLUP, CUBE and GROUPING SETS: the grouping sets they stand for, each answered as a grouped
// query of its own, and what GROUPING(e) and the expressions a set does not group by read there.
#include <vector>

#include "localdb/translate/Translator.h"

namespace localdb::translate {

// One grouping set: every expression the GROUP BY names (inside ROLLUP and CUBE too), and which of
// them this set groups by.
struct GroupingSet {
  std::vector<const sqllang::Expr*> all;
  std::vector<bool> grouped;
  int groupId = 0;  // GROUP_ID(): the sets before this one that group by the same expressions
};

// The grouping sets of a GROUP BY list with ROLLUP(...), CUBE(...), GROUPING SETS (...) or
// composite columns (a, b); none for a plain list. text: the statement's.
std::vector<GroupingSet> ExpandGroupingSets(const std::vector<sqllang::ExprPtr>& groupBy, std::string_view text);
// A plain GROUP BY list as its one grouping set.
GroupingSet PlainGroupingSet(const std::vector<sqllang::ExprPtr>& groupBy);

class GroupingTranslator {
public:
  GroupingTranslator(Translator& t, const Scope& scope) : t_(t), scope_(scope) {}
  // Records in the translator how the expressions in roots (the select list and HAVING) read one
  // grouping set: GROUPING(e) and GROUPING_ID(e, ...) as numbers, and the expressions the set does
  // not group by (outside aggregates) as NULL.
  void Substitute(const GroupingSet& set, const std::vector<const sqllang::Expr*>& roots);

private:
  Translator& t_;
  const Scope& scope_;
};

}  // namespace localdb::translate
