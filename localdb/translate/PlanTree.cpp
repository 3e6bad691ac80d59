#include "localdb/translate/PlanTree.h"

#include <cctype>
#include <map>

namespace localdb::translate {

namespace {

struct Node {
  std::string detail;
  std::vector<const Node*> children;
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The word after prefix ("SCAN q1 USING ..." → "q1").
std::string NameAfter(std::string_view detail, std::string_view prefix) {
  std::string_view rest = detail.substr(prefix.size());
  return std::string(rest.substr(0, rest.find(' ')));
}

PlanStep Step(std::string operation, std::string options = {}, std::vector<PlanStep> children = {}) {
  PlanStep step;
  step.operation = std::move(operation);
  step.options = std::move(options);
  step.children = std::move(children);
  return step;
}

class PlanBuilder {
public:
  explicit PlanBuilder(const PlanObjectResolver& resolve) : resolve_(resolve) {}

  std::optional<PlanStep> Block(const std::vector<const Node*>& nodes);

private:
  PlanStep WithObject(PlanStep step, std::string_view engineName, std::string_view defaultType) const;
  PlanStep Access(std::string_view detail);
  PlanStep IndexAccess(std::string_view table, std::string_view index, std::string_view condition, bool covering);
  PlanStep Compound(const std::vector<const Node*>& parts);

  const PlanObjectResolver& resolve_;
  std::map<std::string, PlanStep> materialized_;
};

PlanStep PlanBuilder::WithObject(PlanStep step, std::string_view engineName, std::string_view defaultType) const {
  if (std::optional<PlanObject> object = resolve_(engineName)) {
    step.objectOwner = object->owner;
    step.objectName = object->name;
    step.objectType = object->type == "INDEX" && object->unique ? "INDEX (UNIQUE)" : object->type;
  } else {
    // A catalog table inside a dictionary view, or a name the engine made up.
    for (char c : engineName) step.objectName += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    step.objectType = defaultType;
  }
  return step;
}

// "INDEX UNIQUE SCAN" when a unique key is searched on all its columns with "=", "RANGE SCAN"
// for other searches, "FULL SCAN" when the index is read in order without a condition.
PlanStep PlanBuilder::IndexAccess(std::string_view table, std::string_view index, std::string_view condition,
                                  bool covering) {
  std::string scan = "FULL SCAN";
  if (!condition.empty()) {
    scan = "RANGE SCAN";
    const std::optional<PlanObject> object = resolve_(index);
    int equalities = 0;
    for (size_t at = condition.find("=?"); at != std::string_view::npos; at = condition.find("=?", at + 1))
      if (at == 0 || (condition[at - 1] != '<' && condition[at - 1] != '>')) ++equalities;
    if (object && object->unique && equalities == object->indexColumns && !Contains(condition, "<") &&
        !Contains(condition, ">"))
      scan = "UNIQUE SCAN";
  }
  PlanStep indexStep = WithObject(Step("INDEX", scan), index, "INDEX");
  if (covering) return indexStep;
  return WithObject(Step("TABLE ACCESS", "BY INDEX ROWID", {std::move(indexStep)}), table, "TABLE");
}

PlanStep PlanBuilder::Access(std::string_view detail) {
  const bool search = StartsWith(detail, "SEARCH ");
  const std::string name = NameAfter(detail, search ? "SEARCH " : "SCAN ");
  auto view = materialized_.find(name);
  if (view != materialized_.end()) {
    PlanStep step = Step("VIEW", {}, {std::move(view->second)});
    materialized_.erase(view);
    return step;
  }
  std::string_view rest = detail.substr(detail.find(name) + name.size());
  if (StartsWith(rest, " USING INTEGER PRIMARY KEY"))
    return WithObject(Step("TABLE ACCESS", Contains(rest, "rowid=?") ? "BY ROWID" : "BY ROWID RANGE"), name, "TABLE");
  for (std::string_view kind : {" USING COVERING INDEX ", " USING INDEX "}) {
    if (!StartsWith(rest, kind) || Contains(rest, "AUTOMATIC")) continue;
    std::string_view index = rest.substr(kind.size());
    std::string_view condition;
    if (const size_t open = index.find(" ("); open != std::string_view::npos) {
      condition = index.substr(open + 2);
      index = index.substr(0, open);
    }
    return IndexAccess(name, index, condition, kind == " USING COVERING INDEX ");
  }
  return WithObject(Step("TABLE ACCESS", "FULL"), name, "TABLE");
}

PlanStep PlanBuilder::Compound(const std::vector<const Node*>& parts) {
  std::optional<PlanStep> result;
  for (const Node* part : parts) {
    std::optional<PlanStep> branch = Block(part->children);
    if (!branch) continue;
    if (!result) {
      result = std::move(branch);
    } else if (StartsWith(part->detail, "UNION ALL")) {
      if (result->operation != "UNION-ALL") result = Step("UNION-ALL", {}, {std::move(*result)});
      result->children.push_back(std::move(*branch));
    } else if (StartsWith(part->detail, "UNION")) {
      if (result->operation == "SORT" && result->options == "UNIQUE") result = std::move(result->children.front());
      if (result->operation != "UNION-ALL") result = Step("UNION-ALL", {}, {std::move(*result)});
      result->children.push_back(std::move(*branch));
      result = Step("SORT", "UNIQUE", {std::move(*result)});
    } else {
      const bool minus = StartsWith(part->detail, "EXCEPT");
      result = Step(minus ? "MINUS" : "INTERSECTION", {}, {std::move(*result), std::move(*branch)});
    }
  }
  return result ? std::move(*result) : Step("VIEW");
}

std::optional<PlanStep> PlanBuilder::Block(const std::vector<const Node*>& nodes) {
  std::vector<PlanStep> sources;
  std::vector<PlanStep> subqueries;
  bool orderBy = false, groupBy = false, distinct = false;
  for (const Node* node : nodes) {
    const std::string& d = node->detail;
    if (d == "SCAN CONSTANT ROW") {
      sources.push_back(Step("FAST DUAL"));
    } else if (StartsWith(d, "SCAN ") || StartsWith(d, "SEARCH ")) {
      sources.push_back(Access(d));
    } else if (StartsWith(d, "MATERIALIZE ") || StartsWith(d, "CO-ROUTINE ")) {
      const std::string name = NameAfter(d, StartsWith(d, "MATERIALIZE ") ? "MATERIALIZE " : "CO-ROUTINE ");
      if (std::optional<PlanStep> inner = Block(node->children)) materialized_[name] = std::move(*inner);
    } else if (d == "COMPOUND QUERY") {
      sources.push_back(Compound(node->children));
    } else if (Contains(d, "SUBQUERY")) {
      if (std::optional<PlanStep> inner = Block(node->children)) subqueries.push_back(std::move(*inner));
    } else if (StartsWith(d, "USE TEMP B-TREE FOR ")) {
      orderBy |= Contains(d, "ORDER BY");
      groupBy |= Contains(d, "GROUP BY");
      distinct |= Contains(d, "DISTINCT");
    } else if (std::optional<PlanStep> inner = Block(node->children)) {
      sources.push_back(std::move(*inner));
    }
  }
  if (sources.empty() && subqueries.empty()) return std::nullopt;
  std::optional<PlanStep> core;
  for (PlanStep& source : sources)
    core = core ? Step("NESTED LOOPS", {}, {std::move(*core), std::move(source)}) : std::move(source);
  if (!subqueries.empty()) {
    std::vector<PlanStep> children;
    if (core) children.push_back(std::move(*core));
    for (PlanStep& sub : subqueries) children.push_back(std::move(sub));
    core = Step("FILTER", {}, std::move(children));
  }
  if (groupBy) core = Step("SORT", "GROUP BY", {std::move(*core)});
  if (distinct) core = Step("SORT", "UNIQUE", {std::move(*core)});
  if (orderBy) core = Step("SORT", "ORDER BY", {std::move(*core)});
  return core;
}

}  // namespace

std::optional<PlanStep> BuildPlan(const std::vector<EngineStep>& rows, const PlanObjectResolver& resolve) {
  std::map<int, Node> nodes;
  std::vector<const Node*> top;
  for (const EngineStep& row : rows) nodes[row.id].detail = row.detail;
  for (const EngineStep& row : rows) {
    auto parent = nodes.find(row.parent);
    if (row.parent != 0 && parent != nodes.end()) parent->second.children.push_back(&nodes[row.id]);
    else top.push_back(&nodes[row.id]);
  }
  PlanBuilder builder(resolve);
  return builder.Block(top);
}

}  // namespace localdb::translate
