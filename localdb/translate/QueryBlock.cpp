// One query block (SELECT ... FROM ... WHERE ... GROUP BY ... HAVING) and set operations.
#include "localdb/engine/DbError.h"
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

void Marks(const sqllang::Expr* expr, std::vector<const ColumnRefExpr*>& out) {
  if (!expr) return;
  switch (expr->kind) {
    case ExprKind::ColumnRef:
      if (As<ColumnRefExpr>(*expr).outerJoin) out.push_back(&As<ColumnRefExpr>(*expr));
      break;
    case ExprKind::Binary:
      Marks(As<BinaryExpr>(*expr).left.get(), out);
      Marks(As<BinaryExpr>(*expr).right.get(), out);
      break;
    case ExprKind::Unary: Marks(As<UnaryExpr>(*expr).operand.get(), out); break;
    case ExprKind::Between:
      Marks(As<BetweenExpr>(*expr).operand.get(), out);
      Marks(As<BetweenExpr>(*expr).low.get(), out);
      Marks(As<BetweenExpr>(*expr).high.get(), out);
      break;
    case ExprKind::IsNull: Marks(As<IsNullExpr>(*expr).operand.get(), out); break;
    case ExprKind::Like: Marks(As<LikeExpr>(*expr).operand.get(), out); break;
    case ExprKind::InList: Marks(As<InListExpr>(*expr).operand.get(), out); break;
    case ExprKind::FunctionCall:
      for (const Argument& a : As<FunctionCallExpr>(*expr).args) Marks(a.value.get(), out);
      break;
    default: break;
  }
}

std::optional<std::string> RownumLimit(const sqllang::Expr* expr) {
  auto* binary = TryAs<BinaryExpr>(expr);
  if (!binary) return std::nullopt;
  auto isRownum = [](const sqllang::Expr* e) {
    auto* pseudo = TryAs<PseudoColumnExpr>(e);
    if (pseudo) return pseudo->which == PseudoColumn::Rownum;
    auto* ref = TryAs<ColumnRefExpr>(e);
    return ref && ref->parts.size() == 1 && !ref->parts[0].quoted && ref->parts[0].name == "ROWNUM";
  };
  auto number = [](const sqllang::Expr* e) -> const LiteralExpr* {
    auto* literal = TryAs<LiteralExpr>(e);
    return literal && literal->literal == LiteralKind::Number ? literal : nullptr;
  };
  BinaryOp op = binary->op;
  const LiteralExpr* n = nullptr;
  if (isRownum(binary->left.get())) {
    n = number(binary->right.get());
  } else if (isRownum(binary->right.get())) {
    n = number(binary->left.get());
    if (op == BinaryOp::Ge) op = BinaryOp::Le;
    else if (op == BinaryOp::Gt) op = BinaryOp::Lt;
    else if (op != BinaryOp::Eq) return std::nullopt;
  }
  if (!n) return std::nullopt;
  if (op == BinaryOp::Le) return "CAST(" + n->value + " AS INTEGER)";
  if (op == BinaryOp::Lt) return "(CAST(ceil(" + n->value + ") AS INTEGER) - 1)";
  if (op == BinaryOp::Eq) return n->value == "1" ? std::string("1") : std::string("0");
  return std::nullopt;
}

std::string Label(const SelectItem& item, std::string_view text) {
  if (item.alias) return item.alias->name;
  if (auto* ref = TryAs<ColumnRefExpr>(item.expr.get())) return ref->parts.back().name;
  return ExpressionLabel(text.substr(item.expr->span.begin, item.expr->span.end - item.expr->span.begin));
}

}  // namespace

class QueryBlockTranslator {
 public:
  QueryBlockTranslator(Translator& t, const QueryBlock& block, const Scope* outer) : t_(t), block_(block) {
    scope_.outer = outer;
  }

  QuerySql Run(const std::vector<OrderItem>* order) {
    std::vector<std::string> sources;
    for (const TableRefPtr& from : block_.from) {
      firstItem_.push_back(scope_.items.size());
      sources.push_back(Source(*from));
    }
    if (block_.connectBy) sources.front() = Hierarchy(sources.front());
    std::vector<const sqllang::Expr*> conjuncts;
    SplitAnd(block_.where.get(), conjuncts);
    std::map<size_t, std::vector<std::string>> joinConditions;  // FROM position -> ON terms
    std::vector<std::string> where;
    std::optional<std::string> limit;
    for (const sqllang::Expr* conjunct : conjuncts) {
      if (auto rownum = RownumLimit(conjunct); rownum && !limit) {
        limit = rownum;
        continue;
      }
      std::vector<const ColumnRefExpr*> marks;
      Marks(conjunct, marks);
      if (marks.empty()) {
        where.push_back(t_.Expr(*conjunct, scope_).text);
        continue;
      }
      const size_t position = FromPositionOf(*marks.front());
      for (const ColumnRefExpr* mark : marks)
        if (FromPositionOf(*mark) != position) throw DbError(1468, static_cast<int>(mark->span.begin));
      joinConditions[position].push_back(t_.Expr(*conjunct, scope_).text);
    }
    std::string from;
    for (size_t i = 0; i < sources.size(); ++i)
      if (!joinConditions.count(i)) from += (from.empty() ? "" : ", ") + sources[i];
    for (auto& [position, terms] : joinConditions) {
      from += (from.empty() ? "" : " LEFT JOIN ") + sources[position] + " ON " + JoinedRun(terms, " AND ");
    }
    QuerySql result;
    std::string select = "SELECT ";
    if (block_.quantifier == SetQuantifier::Distinct) select += "DISTINCT ";
    SelectList(select, result.columns);
    select += " FROM " + from;
    if (!where.empty()) select += " WHERE " + JoinedRun(where, " AND ");
    if (!block_.groupBy.empty()) {
      select += " GROUP BY ";
      for (size_t i = 0; i < block_.groupBy.size(); ++i)
        select += (i ? ", " : "") + t_.Expr(*block_.groupBy[i], scope_).text;
    }
    if (block_.having) select += " HAVING " + t_.Expr(*block_.having, scope_).text;
    for (const ColumnDescription& c : result.columns) scope_.labels.push_back(c.name);
    if (limit && order) {
      Scope labels;
      labels.labels = scope_.labels;
      select = "SELECT * FROM (" + select + " LIMIT " + *limit + ") " + t_.OrderItems(*order, labels);
    } else {
      if (order) select += " " + t_.OrderItems(*order, scope_);
      if (limit) select += " LIMIT " + *limit;
    }
    result.text = std::move(select);
    t_.levelColumn_.clear();
    return result;
  }

 private:
  // CONNECT BY over one table: a recursive common table expression walks the tree from the START
  // WITH rows, depth first, carrying LEVEL and the path of rowids that stops a cycle from repeating.
  std::string Hierarchy(const std::string& source) {
    const int offset = static_cast<int>(block_.connectBy->span.begin);
    if (scope_.items.size() != 1 || !scope_.items.front().hasRowid)
      throw DbError(900, "hierarchical queries are supported over one table only", offset);
    ScopeItem& item = scope_.items.front();
    const std::string child = item.sqlAlias;
    Scope parent;
    parent.outer = scope_.outer;
    parent.items.push_back(item);
    parent.items.front().sqlAlias = "ldb_parent";
    std::string names, values;
    for (const CatalogColumn& column : item.columns) {
      names += SqlName(column.name) + ", ";
      values += child + "." + SqlName(column.name) + ", ";
    }
    const std::string tree = SqlName(t_.NewAlias());
    const std::string rowid = "'/' || " + child + ".rowid || '/'";
    t_.levelColumn_ = "1";
    std::string anchor = "SELECT " + values + "1, " + rowid + " FROM " + source;
    if (block_.startWith) anchor += " WHERE " + t_.Condition(*block_.startWith, scope_).text;
    t_.levelColumn_ = "(ldb_parent.ldb_level + 1)";
    t_.priorScope_ = &parent;
    std::string connect;
    try {
      connect = t_.Condition(*block_.connectBy, scope_).text;
    } catch (...) {
      t_.priorScope_ = nullptr;
      throw;
    }
    t_.priorScope_ = nullptr;
    const std::string step = "SELECT " + values + "ldb_parent.ldb_level + 1, ldb_parent.ldb_path || " + child +
                             ".rowid || '/' FROM " + source + " JOIN " + tree + " AS ldb_parent ON " + connect +
                             " AND instr(ldb_parent.ldb_path, " + rowid + ") = 0";
    t_.levelColumn_ = child + ".ldb_level";
    item.hasRowid = false;
    return "(WITH RECURSIVE " + tree + "(" + names + "ldb_level, ldb_path) AS (" + anchor + " UNION ALL " + step +
           " ORDER BY " + std::to_string(item.columns.size() + 1) + " DESC) SELECT * FROM " + tree + ") AS " + child;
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
        if (join.on) text += " ON " + t_.Expr(*join.on, scope_).text;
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
        if (c.name == name) return scope_.items[i].sqlAlias + "." + SqlName(name);
    throw DbError(904, "\"" + name + "\": invalid identifier");
  }

  // The position in the FROM list of the item a (+) column belongs to.
  size_t FromPositionOf(const ColumnRefExpr& ref) {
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
    throw DbError(904, "\"" + ref.parts.back().name + "\": invalid identifier", static_cast<int>(ref.span.begin));
  }

  void SelectList(std::string& select, std::vector<ColumnDescription>& columns) {
    bool first = true;
    auto add = [&](const std::string& sql, const std::string& label, const ColumnType& type, bool nullable) {
      select += (first ? "" : ", ") + sql + " AS " + SqlName(label);
      first = false;
      ColumnDescription column;
      column.name = label;
      column.type = type;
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
          for (const CatalogColumn& c : s.columns) add(s.sqlAlias + "." + SqlName(c.name), c.name, c.type, c.nullable);
        }
        if (!any) throw DbError(904, "\"" + qualifier + "\": invalid identifier", static_cast<int>(item.span.begin));
        continue;
      }
      Sql sql = t_.Expr(*item.expr, scope_);
      add(sql.text, Label(item, t_.text()), sql.column, true);
    }
  }

  Translator& t_;
  const QueryBlock& block_;
  Scope scope_;
  std::vector<size_t> firstItem_;  // first scope item of each FROM position
};

QuerySql Translator::Body(const QueryExpr& body, const Scope* outer, const std::vector<OrderItem>* order) {
  if (body.kind == QueryExprKind::Block)
    return QueryBlockTranslator(*this, As<QueryBlock>(body), outer).Run(order);
  QuerySql result;
  if (body.kind == QueryExprKind::Nested) {
    result = Query(*As<NestedQuery>(body).query, outer);
    if (order) result.text = "SELECT * FROM (" + result.text + ")";
  } else {
    const auto& set = As<SetOperation>(body);
    QuerySql left = Body(*set.left, outer, nullptr);
    QuerySql right = Body(*set.right, outer, nullptr);
    if (left.columns.size() != right.columns.size()) throw DbError(1789, static_cast<int>(set.right->span.begin));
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
  }
  if (order) {
    Scope labels;
    for (const ColumnDescription& c : result.columns) labels.labels.push_back(c.name);
    result.text += " " + OrderItems(*order, labels);
  }
  return result;
}

}  // namespace localdb::translate
