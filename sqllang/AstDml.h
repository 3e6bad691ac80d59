#pragma once
// INSERT, UPDATE, DELETE, MERGE.
#include "sqllang/AstQuery.h"

namespace sqllang {

// RETURNING expr, ... INTO target, ...
struct ReturningClause : Node {
  std::vector<ExprPtr> values;
  std::vector<ExprPtr> into;  // binds (or PL/SQL variables as column references)
  bool bulkCollect = false;   // PL/SQL: RETURNING ... BULK COLLECT INTO
};

// INTO table [(columns)] [VALUES (...)] of a multitable INSERT.
struct InsertInto : Node {
  TableRefPtr target;
  std::vector<Identifier> columns;
  std::vector<ExprPtr> values;  // empty: the subquery's columns in order
};

// The INTO clauses of a multitable INSERT under one condition: WHEN c THEN INTO ..., ELSE INTO ...,
// or (condition null, not otherwise) the INTO clauses of an unconditional INSERT ALL.
struct InsertBranch : Node {
  ExprPtr when;
  bool otherwise = false;  // ELSE
  std::vector<InsertInto> into;
};

enum class MultitableInsert : std::uint8_t { None, All, First };

struct InsertStatement : Statement {
  static constexpr StatementType kType = StatementType::Insert;
  InsertStatement() : Statement(kType) {}
  std::optional<Hint> hint;
  TableRefPtr target;  // NamedTable or DerivedTable; null for a multitable insert
  // INSERT ALL | FIRST: the branches, whose rows come from query.
  MultitableInsert multitable = MultitableInsert::None;
  std::vector<InsertBranch> branches;
  std::vector<Identifier> columns;
  std::vector<ExprPtr> values;   // VALUES (...)
  std::unique_ptr<Query> query;  // or a subquery
  std::optional<ReturningClause> returning;
};

// col = expr, (c1, c2) = (subquery), col = (subquery)
struct SetClause : Node {
  std::vector<std::vector<Identifier>> columns;  // each column possibly qualified by the alias
  ExprPtr value;                                 // a SubqueryExpr for the list form
};

struct UpdateStatement : Statement {
  static constexpr StatementType kType = StatementType::Update;
  UpdateStatement() : Statement(kType) {}
  std::optional<Hint> hint;
  TableRefPtr target;
  std::vector<SetClause> sets;
  ExprPtr where;
  std::optional<Identifier> currentOf;  // PL/SQL: WHERE CURRENT OF cursor (where stays null)
  std::optional<ReturningClause> returning;
};

struct DeleteStatement : Statement {
  static constexpr StatementType kType = StatementType::Delete;
  DeleteStatement() : Statement(kType) {}
  std::optional<Hint> hint;
  TableRefPtr target;
  ExprPtr where;
  std::optional<Identifier> currentOf;  // PL/SQL: WHERE CURRENT OF cursor (where stays null)
  std::optional<ReturningClause> returning;
};

struct MergeStatement : Statement {
  static constexpr StatementType kType = StatementType::Merge;
  MergeStatement() : Statement(kType) {}
  std::optional<Hint> hint;
  TableRefPtr target;
  TableRefPtr source;
  ExprPtr on;
  // WHEN MATCHED THEN UPDATE SET ... [WHERE ...] [DELETE WHERE ...]
  std::vector<SetClause> updateSets;
  ExprPtr updateWhere;
  ExprPtr deleteWhere;
  bool hasUpdate = false;
  // WHEN NOT MATCHED THEN INSERT [(cols)] VALUES (...) [WHERE ...]
  bool hasInsert = false;
  std::vector<Identifier> insertColumns;
  std::vector<ExprPtr> insertValues;
  ExprPtr insertWhere;
};

}  // namespace sqllang
