#pragma once
// PIVOT and UNPIVOT as derived tables. PIVOT groups the source's rows by the columns its
// aggregates and FOR columns do not name, one column per IN value and aggregate (named by the
// value's alias or text, then "_" and the aggregate's alias). UNPIVOT turns each source row into one
// row per IN item, in the order of the items, dropping those whose measures are all NULL unless
// INCLUDE NULLS is given.
#include <string>

#include "localdb/translate/Translator.h"

namespace localdb::translate {

class PivotTranslator {
public:
  explicit PivotTranslator(Translator& t) : t_(t) {}
  // The derived table for pivot over source (its SQLite FROM text, whose items are inner), and
  // its scope item.
  std::string Translate(const sqllang::PivotRef& pivot, const std::string& source, const Scope& inner, ScopeItem& item);

private:
  std::string Pivot(const sqllang::PivotRef& pivot, const std::string& source, const Scope& inner, ScopeItem& item);
  std::string Unpivot(const sqllang::PivotRef& pivot, const std::string& source, const Scope& inner, ScopeItem& item);
  // A column of the source by name: its SQLite text and type.
  Sql SourceColumn(const Scope& inner, const sqllang::Identifier& name);
  // The label of an expression as written ('A' keeps its quotes, 10 is 10).
  std::string Label(const sqllang::Expr& e) const;

  Translator& t_;
};

}  // namespace localdb::translate
