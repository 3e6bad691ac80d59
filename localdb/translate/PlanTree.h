#pragma once
// The execution plan of a statement in Oracle's terms, read from SQLite's own query plan: table
// scans and searches become TABLE ACCESS and INDEX steps, joins NESTED LOOPS, temporary b-trees
// SORT steps, compound queries UNION-ALL / MINUS / INTERSECTION, materialised subqueries VIEW and
// subqueries FILTER, so that the plan shows what really runs.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace localdb::translate {

struct PlanStep {
  std::string operation;  // "TABLE ACCESS", "INDEX", "NESTED LOOPS" ...
  std::string options;    // "FULL", "BY INDEX ROWID", "UNIQUE SCAN" ...; empty when none
  std::string objectOwner;
  std::string objectName;
  std::string objectType;  // "TABLE", "VIEW", "INDEX", "INDEX (UNIQUE)"; empty when none
  std::vector<PlanStep> children;
};

// One row of SQLite's EXPLAIN QUERY PLAN.
struct EngineStep {
  int id = 0;
  int parent = 0;
  std::string detail;
};

// What a relation or index name of the engine's plan stands for.
struct PlanObject {
  std::string owner;
  std::string name;
  std::string type;      // "TABLE", "VIEW", "INDEX"
  bool unique = false;   // indexes
  int indexColumns = 0;  // indexes: how many columns the key has
};
using PlanObjectResolver = std::function<std::optional<PlanObject>(std::string_view engineName)>;

// The step that produces the rows of one statement's query part (below the statement's root).
// Nothing when the engine's plan has no steps (INSERT .. VALUES).
std::optional<PlanStep> BuildPlan(const std::vector<EngineStep>& rows, const PlanObjectResolver& resolve);

}  // namespace localdb::translate
