#include "localdb/translate/Hierarchy.h"

#include "localdb/engine/DbError.h"

namespace localdb::translate {

using namespace sqllang;

std::string ItemColumns(const Scope& scope, Scope& mapped, const std::string& alias) {
  std::string select;
  mapped.items = scope.items;
  for (size_t k = 0; k < scope.items.size(); ++k) {
    ScopeItem& item = mapped.items[k];
    item.sqlAlias = alias;
    item.columnPrefix = "ldb" + std::to_string(k) + "_";
    item.collectionRows = false;
    item.hasRowid = false;
    item.rowidSql.clear();
    for (const CatalogColumn& c : scope.items[k].columns)
      select += (select.empty() ? "" : ", ") + ColumnSql(scope.items[k], c.name) + " AS " +
                SqlName(item.columnPrefix + c.name);
  }
  return select;
}

namespace {

bool IsWord(const sqllang::Expr& expr, const char* word) {
  const auto* ref = TryAs<ColumnRefExpr>(&expr);
  return ref && ref->parts.size() == 1 && !ref->parts[0].quoted && ref->parts[0].name == word;
}

Sql Computed(std::string text, const Sql& like) {
  Sql sql = like;
  sql.text = std::move(text);
  sql.isColumn = false;
  return sql;
}

Sql Numeric(std::string text) {
  Sql sql;
  sql.text = std::move(text);
  sql.type = OraType::Number;
  sql.column.type = OraType::Number;
  sql.column.size = 22;
  return sql;
}

}  // namespace

HierarchyTranslator::HierarchyTranslator(Translator& t, const QueryBlock& block, Scope& scope)
    : t_(t), block_(block), scope_(scope), alias_(SqlName(t.NewAlias())) {}

void HierarchyTranslator::Walk(const sqllang::Expr* expr, bool inConnect) {
  VisitExpr(expr, [&](const sqllang::Expr& e) {
    if (e.kind == ExprKind::Unary) {
      const auto& unary = As<UnaryExpr>(e);
      if (unary.op == UnaryOp::Prior) {
        if (inConnect) priors_.push_back(unary.operand.get());
        else parents_.push_back(&e);
        return false;
      }
      if (unary.op == UnaryOp::ConnectByRoot) {
        if (inConnect) throw DbError(976, static_cast<int>(e.span.begin));
        roots_.push_back(&e);
        return false;
      }
    }
    if (auto* call = TryAs<FunctionCallExpr>(&e);
        call && call->name.size() == 1 && call->name[0].name == "SYS_CONNECT_BY_PATH") {
      if (inConnect) throw DbError(30002, static_cast<int>(e.span.begin));
      if (call->args.size() != 2) throw DbError(909, static_cast<int>(e.span.begin));
      paths_.push_back(call);
      return false;
    }
    if (IsWord(e, "CONNECT_BY_ISLEAF") || IsWord(e, "CONNECT_BY_ISCYCLE")) {
      if (inConnect) throw DbError(976, static_cast<int>(e.span.begin));
      const bool cycle = IsWord(e, "CONNECT_BY_ISCYCLE");
      if (cycle && !block_.noCycle) throw DbError(30930, static_cast<int>(e.span.begin));
      (cycle ? cycles_ : leaves_).push_back(&e);
    }
    return true;
  });
}

void HierarchyTranslator::Collect(const std::vector<const sqllang::Expr*>& rest, const std::vector<OrderItem>* order) {
  Walk(block_.connectBy.get(), true);
  for (const sqllang::Expr* e : rest) Walk(e, false);
  if (order)
    for (const OrderItem& item : *order) Walk(item.expr.get(), false);
}

// The loop key of a row: its values of CONNECT BY's PRIOR expressions, as hex digits (no "/").
std::string HierarchyTranslator::Key(const Scope& row) {
  std::string values;
  for (const sqllang::Expr* e : priors_)
    values += (values.empty() ? "" : " || ',' || ") + ("quote(" + t_.Expr(*e, row).text + ")");
  return "hex(" + values + ")";
}

std::string HierarchyTranslator::From(const std::string& from, const std::vector<std::string>& joins) {
  const std::string tree = SqlName("ldb_tree_" + t_.NewAlias());
  // One table is walked as it stands (its rowid the identity of a row); anything else is first
  // made the rows of one derived table.
  const bool table = scope_.items.size() == 1 && scope_.items.front().hasRowid && joins.empty();
  Scope child, parent;
  child.outer = parent.outer = scope_.outer;
  std::string source, rowNumber, with;
  if (table) {
    child.items = scope_.items;
    source = from;
    rowNumber = scope_.items.front().sqlAlias + ".rowid";
  } else {
    const std::string rows = SqlName("ldb_rows_" + t_.NewAlias());
    const std::string select = ItemColumns(scope_, child, "ldb_c");
    const std::string where = joins.empty() ? std::string() : " WHERE " + JoinedRun(joins, " AND ");
    with = rows + " AS (SELECT " + select + (select.empty() ? "" : ", ") + "row_number() OVER () AS ldb_rn FROM " +
           from + where + "), ";
    source = rows + " AS ldb_c";
    rowNumber = "ldb_c.ldb_rn";
  }
  parent.items = child.items;
  for (ScopeItem& item : parent.items) {
    item.sqlAlias = "ldb_parent";
    item.hasRowid = false;
  }
  // The walked rows: the source's columns, then the walk's own.
  std::vector<Column> columns;
  for (const ScopeItem& item : child.items)
    for (const CatalogColumn& c : item.columns) {
      const std::string sql = ColumnSql(item, c.name);
      columns.push_back({SqlName(item.columnPrefix + c.name), sql, sql});
    }
  const bool keyed = !priors_.empty();
  const bool paths = !leaves_.empty() || !cycles_.empty();
  std::string anchorKey, stepKey;
  // LEVEL of the row being made: 1 for a root, one more than its parent's for a child.
  const std::string anchorLevel = "1", stepLevel = "(ldb_parent.ldb_level + 1)";
  auto atLevel = [&](const std::string& level, auto&& translate) {
    Setting<std::string> setting(t_.levelColumn_, level);
    return translate();
  };
  if (keyed) {
    anchorKey = atLevel(anchorLevel, [&] { return Key(child); });
    stepKey = atLevel(stepLevel, [&] { return Key(child); });
  }
  columns.push_back({"ldb_rn", rowNumber, rowNumber});
  columns.push_back({"ldb_level", "1", "ldb_parent.ldb_level + 1"});
  columns.push_back({"ldb_loop", "0", keyed ? "instr(ldb_parent.ldb_keys, '/' || " + stepKey + " || '/') > 0" : "0"});
  columns.push_back({"ldb_keys", keyed ? "'/' || " + anchorKey + " || '/'" : "NULL",
                     keyed ? "ldb_parent.ldb_keys || " + stepKey + " || '/'" : "NULL"});
  columns.push_back({"ldb_path", paths ? "'/' || " + rowNumber + " || '/'" : "NULL",
                     paths ? "ldb_parent.ldb_path || " + rowNumber + " || '/'" : "NULL"});
  columns.push_back({"ldb_up", "NULL", paths ? "ldb_parent.ldb_path" : "NULL"});
  std::string queue = "ldb_level DESC";
  if (t_.siblings_) {
    for (size_t i = 0; i < t_.siblings_->size(); ++i) {
      const OrderItem& item = (*t_.siblings_)[i];
      const std::string name = "ldb_sibling" + std::to_string(i);
      auto key = [&] { return Translator::OrderTerm(t_.Expr(*item.expr, child)); };
      columns.push_back({name, atLevel(anchorLevel, key), atLevel(stepLevel, key)});
      bool nullsFirst = item.descending;
      if (item.nulls != OrderItem::Nulls::Default) nullsFirst = item.nulls == OrderItem::Nulls::First;
      queue += ", " + name + (item.descending ? " DESC" : "") + (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
    }
  }
  queue += ", ldb_rn";
  std::vector<std::pair<const sqllang::Expr*, Sql>> computed;
  for (size_t i = 0; i < roots_.size(); ++i) {
    const Sql value = atLevel(anchorLevel, [&] { return t_.Expr(*As<UnaryExpr>(*roots_[i]).operand, child); });
    const std::string name = "ldb_root" + std::to_string(i);
    columns.push_back({name, value.text, "ldb_parent." + name});
    computed.emplace_back(roots_[i], Computed(alias_ + "." + name, value));
  }
  for (size_t i = 0; i < parents_.size(); ++i) {
    const Sql value =
        atLevel("ldb_parent.ldb_level", [&] { return t_.Expr(*As<UnaryExpr>(*parents_[i]).operand, parent); });
    const std::string name = "ldb_prior" + std::to_string(i);
    columns.push_back({name, "NULL", value.text});
    computed.emplace_back(parents_[i], Computed(alias_ + "." + name, value));
  }
  for (size_t i = 0; i < paths_.size(); ++i) {
    auto made = [&](const std::string& level, const std::string& before) {
      return atLevel(level, [&] {
        return "ldb_connect_path(" + before + ", " + t_.Expr(*paths_[i]->args[1].value, child).text + ", " +
               t_.Expr(*paths_[i]->args[0].value, child).text + ")";
      });
    };
    const std::string name = "ldb_path" + std::to_string(i);
    columns.push_back({name, made(anchorLevel, "NULL"), made(stepLevel, "ldb_parent." + name)});
    Sql path = Numeric(alias_ + "." + name);
    path.type = path.column.type = OraType::Varchar2;
    path.column.size = path.column.charLength = 4000;
    computed.emplace_back(paths_[i], path);
  }
  std::string names, anchor, step;
  for (const Column& c : columns) {
    names += (names.empty() ? "" : ", ") + c.name;
    anchor += (anchor.empty() ? "" : ", ") + c.anchor + " AS " + c.name;
    step += (step.empty() ? "" : ", ") + c.step;
  }
  std::string start;
  {
    Setting<std::string> level(t_.levelColumn_, "1");
    Setting<bool> refused(t_.rownumRefused_, true);
    if (block_.startWith) start = " WHERE " + t_.Condition(*block_.startWith, child).text;
  }
  std::string connect;
  {
    // ROWNUM in CONNECT BY over the one row of DUAL, with no PRIOR, counts the rows made so far:
    // the LEVEL of the row being connected.
    const TableRef& first = *block_.from.front();
    const bool dual = block_.from.size() == 1 && first.kind == TableRefKind::Table &&
                      As<NamedTable>(first).name.name.name == "DUAL" && !keyed;
    Setting<std::string> level(t_.levelColumn_, "(ldb_parent.ldb_level + 1)");
    Setting<const Scope*> prior(t_.priorScope_, &parent);
    Setting<bool> refused(t_.rownumRefused_, true);
    Setting<std::string> rownum(t_.rownumLevel_, dual ? std::string("(ldb_parent.ldb_level + 1)") : std::string());
    connect = t_.Condition(*block_.connectBy, child).text;
  }
  std::string walked = "SELECT " + tree + ".*";
  if (!leaves_.empty())
    walked += ", NOT EXISTS (SELECT 1 FROM " + tree + " AS ldb_child WHERE ldb_child.ldb_up = " + tree +
              ".ldb_path AND ldb_child.ldb_loop = 0) AS ldb_isleaf";
  if (!cycles_.empty())
    walked += ", EXISTS (SELECT 1 FROM " + tree + " AS ldb_child WHERE ldb_child.ldb_up = " + tree +
              ".ldb_path AND ldb_child.ldb_loop <> 0) AS ldb_iscycle";
  const std::string text = "(WITH RECURSIVE " + with + tree + "(" + names + ") AS (SELECT " + anchor + " FROM " +
                           source + start + " UNION ALL SELECT " + step + " FROM " + source + " JOIN " + tree +
                           " AS ldb_parent ON " + connect + " WHERE ldb_parent.ldb_loop = 0 ORDER BY " + queue + ") " +
                           walked + " FROM " + tree + ") AS " + alias_;
  // The rest of the block reads the walked rows.
  for (ScopeItem& item : scope_.items) {
    item.sqlAlias = alias_;
    if (!table) {
      item.hasRowid = false;
      item.collectionRows = false;
      item.columnPrefix = child.items[static_cast<size_t>(&item - scope_.items.data())].columnPrefix;
    } else {
      item.rowidSql = alias_ + ".ldb_rn";
    }
  }
  t_.levelColumn_ = alias_ + ".ldb_level";
  for (auto& [expr, sql] : computed) t_.computed_[expr] = sql;
  for (const sqllang::Expr* e : leaves_) t_.computed_[e] = Numeric(alias_ + ".ldb_isleaf");
  for (const sqllang::Expr* e : cycles_) t_.computed_[e] = Numeric(alias_ + ".ldb_iscycle");
  return text;
}

std::string HierarchyTranslator::Where(const std::string& condition) const {
  const std::string loop = alias_ + ".ldb_loop";
  if (block_.noCycle) return "(" + loop + " = 0" + (condition.empty() ? "" : " AND " + condition) + ")";
  return "CASE WHEN " + loop + " <> 0 THEN ldb_connect_loop() ELSE " + (condition.empty() ? "1" : condition) + " END";
}

}  // namespace localdb::translate
