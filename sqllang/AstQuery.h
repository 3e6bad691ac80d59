#pragma once
// Queries: query blocks, set operations, FROM items and joins.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sqllang/AstExpr.h"

namespace sqllang {

// The text of an optimizer hint (/*+ ... */) with its position.
struct Hint : Node {
  std::string text;  // the whole comment as written
};

enum class TableRefKind : std::uint8_t { Table, Derived, Join, Pivot, Collection };

struct TableRef : Node {
  explicit TableRef(TableRefKind k) : kind(k) {}
  virtual ~TableRef() = default;
  TableRef(const TableRef&) = delete;
  TableRef& operator=(const TableRef&) = delete;
  const TableRefKind kind;
};
using TableRefPtr = std::unique_ptr<TableRef>;

template <typename T>
const T& As(const TableRef& t) {
  assert(t.kind == T::kKind);
  return static_cast<const T&>(t);
}

struct NamedTable : TableRef {
  static constexpr TableRefKind kKind = TableRefKind::Table;
  NamedTable() : TableRef(kKind) {}
  ObjectName name;
  std::optional<Identifier> alias;
};

// An inline view: ( subquery ) [alias]
struct DerivedTable : TableRef {
  static constexpr TableRefKind kKind = TableRefKind::Derived;
  DerivedTable() : TableRef(kKind) {}
  ~DerivedTable() override;
  std::unique_ptr<Query> query;
  std::optional<Identifier> alias;
};

// The rows of a collection: TABLE ( collection_expression ) [alias]
struct CollectionTable : TableRef {
  static constexpr TableRefKind kKind = TableRefKind::Collection;
  CollectionTable() : TableRef(kKind) {}
  ExprPtr collection;
  std::optional<Identifier> alias;
};

enum class JoinType : std::uint8_t { Inner, Left, Right, Full, Cross };

struct JoinRef : TableRef {
  static constexpr TableRefKind kKind = TableRefKind::Join;
  JoinRef() : TableRef(kKind) {}
  JoinType type = JoinType::Inner;
  bool natural = false;
  TableRefPtr left;
  TableRefPtr right;
  ExprPtr on;                      // ON condition, or null
  std::vector<Identifier> using_;  // USING (columns)
};

// PIVOT: aggregate [[AS] alias], ... FOR column | (columns) IN (value [[AS] alias], ...)
struct PivotAggregate : Node {
  ExprPtr call;
  std::optional<Identifier> alias;
};
struct PivotValue : Node {
  std::vector<ExprPtr> values;  // one per FOR column
  std::optional<Identifier> alias;
};
// UNPIVOT: IN (column | (columns) [AS literal | (literals)], ...)
struct UnpivotColumns : Node {
  std::vector<Identifier> columns;  // one per measure column
  std::vector<ExprPtr> labels;      // one per FOR column; empty without AS
};

// source PIVOT (...) [alias] or source UNPIVOT [INCLUDE | EXCLUDE NULLS] (...) [alias]
struct PivotRef : TableRef {
  static constexpr TableRefKind kKind = TableRefKind::Pivot;
  PivotRef() : TableRef(kKind) {}
  TableRefPtr source;
  bool unpivot = false;
  bool xml = false;           // PIVOT XML
  bool includeNulls = false;  // UNPIVOT INCLUDE NULLS
  std::vector<Identifier> forColumns;
  // PIVOT
  std::vector<PivotAggregate> aggregates;
  std::vector<PivotValue> values;
  // UNPIVOT
  std::vector<Identifier> measures;
  std::vector<UnpivotColumns> unpivotIn;
  std::optional<Identifier> alias;
};

struct SelectItem : Node {
  ExprPtr expr;                           // null for * and t.*
  bool star = false;                      // * or qualifier.*
  std::vector<Identifier> starQualifier;  // t.* or schema.t.*
  std::optional<Identifier> alias;
};

enum class SetQuantifier : std::uint8_t { None, Distinct, All };

enum class QueryExprKind : std::uint8_t { Block, SetOperation, Nested };

struct QueryExpr : Node {
  explicit QueryExpr(QueryExprKind k) : kind(k) {}
  virtual ~QueryExpr() = default;
  QueryExpr(const QueryExpr&) = delete;
  QueryExpr& operator=(const QueryExpr&) = delete;
  const QueryExprKind kind;
};
using QueryExprPtr = std::unique_ptr<QueryExpr>;

template <typename T>
const T& As(const QueryExpr& q) {
  assert(q.kind == T::kKind);
  return static_cast<const T&>(q);
}

// SELECT ... FROM ... WHERE ... CONNECT BY ... GROUP BY ... HAVING ...
struct QueryBlock : QueryExpr {
  static constexpr QueryExprKind kKind = QueryExprKind::Block;
  QueryBlock() : QueryExpr(kKind) {}
  std::optional<Hint> hint;
  SetQuantifier quantifier = SetQuantifier::None;  // DISTINCT (or UNIQUE) / ALL
  std::vector<SelectItem> items;
  std::vector<TableRefPtr> from;  // comma-separated items; joins nest inside an item
  ExprPtr where;
  ExprPtr startWith;
  ExprPtr connectBy;
  bool noCycle = false;
  std::vector<ExprPtr> groupBy;
  ExprPtr having;
};

enum class SetOp : std::uint8_t { Union, UnionAll, Intersect, Minus };

struct SetOperation : QueryExpr {
  static constexpr QueryExprKind kKind = QueryExprKind::SetOperation;
  SetOperation() : QueryExpr(kKind) {}
  ~SetOperation() override;  // unlinks long chains without deep recursion
  SetOp op = SetOp::Union;
  QueryExprPtr left;
  QueryExprPtr right;
};

// ( query ) as an operand of a set operation or as a whole query.
struct NestedQuery : QueryExpr {
  static constexpr QueryExprKind kKind = QueryExprKind::Nested;
  NestedQuery() : QueryExpr(kKind) {}
  ~NestedQuery() override;
  std::unique_ptr<Query> query;
};

struct WithItem : Node {
  Identifier name;
  std::vector<Identifier> columns;
  std::unique_ptr<Query> query;
  ~WithItem();
  WithItem();
  WithItem(WithItem&&) noexcept;
  WithItem& operator=(WithItem&&) noexcept;
};

struct ForUpdate : Node {
  enum class Wait : std::uint8_t { Default, NoWait, Seconds, SkipLocked };
  std::vector<std::vector<Identifier>> columns;  // OF [t.]c, ...
  Wait wait = Wait::Default;
  std::string seconds;  // WAIT n
};

// PL/SQL: [BULK COLLECT] INTO target, ... of SELECT and FETCH (and RETURNING).
struct IntoClause : Node {
  bool bulkCollect = false;
  std::vector<ExprPtr> targets;  // variables, record fields, elements, binds
};

// A full query: [WITH ...] body [ORDER BY ...] [FOR UPDATE ...]
struct Query : Node {
  std::vector<WithItem> with;
  QueryExprPtr body;
  std::vector<OrderItem> orderBy;
  bool orderSiblings = false;
  std::optional<ForUpdate> forUpdate;
};

struct SelectStatement : Statement {
  static constexpr StatementType kType = StatementType::Select;
  SelectStatement() : Statement(kType) {}
  std::unique_ptr<Query> query;
};

}  // namespace sqllang
