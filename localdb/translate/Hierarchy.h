#pragma once
// Hierarchical query blocks (START WITH ... CONNECT BY): the rows of the FROM clause, joined, are
// walked as a tree by a recursive common table expression, depth first, siblings in ORDER SIBLINGS
// BY order. The block's WHERE (less its join conditions), select list and ORDER BY then read the
// walked rows through the scope this maps onto them.
#include <string>
#include <vector>

#include "localdb/translate/Translator.h"
#include "sqllang/AstQuery.h"

namespace localdb::translate {

class HierarchyTranslator {
public:
  // scope: the block's FROM items, remapped onto the walked rows by From.
  HierarchyTranslator(Translator& t, const sqllang::QueryBlock& block, Scope& scope);

  // The expressions of the rest of the block that are computed during the walk (see
  // Translator::computed_); order: the query's ORDER BY, if any.
  void Collect(const std::vector<const sqllang::Expr*>& rest, const std::vector<sqllang::OrderItem>* order);
  // from: the FROM clause in SQLite; joins: its join conditions. The FROM item the rest of the
  // block reads, the scope remapped onto it.
  std::string From(const std::string& from, const std::vector<std::string>& joins);
  // The WHERE condition of the rest of the block: condition ("" for none) for rows of the tree;
  // a loop in the tree is ORA-01436 unless CONNECT BY NOCYCLE leaves it out.
  std::string Where(const std::string& condition) const;

private:
  struct Column {
    std::string name;  // in the walked rows
    std::string anchor, step;
  };
  std::string Key(const Scope& row);
  void Walk(const sqllang::Expr* expr, bool inConnect);
  void Register(const sqllang::Expr& expr, const std::string& name, const Sql& type);

  Translator& t_;
  const sqllang::QueryBlock& block_;
  Scope& scope_;
  std::string alias_;                                    // the walked rows' alias
  std::vector<const sqllang::Expr*> priors_;             // PRIOR operands of CONNECT BY: the loop key
  std::vector<const sqllang::Expr*> roots_;              // CONNECT_BY_ROOT x
  std::vector<const sqllang::FunctionCallExpr*> paths_;  // SYS_CONNECT_BY_PATH
  std::vector<const sqllang::Expr*> parents_;            // PRIOR x outside CONNECT BY
  std::vector<const sqllang::Expr*> leaves_, cycles_;    // CONNECT_BY_ISLEAF, CONNECT_BY_ISCYCLE
};

}  // namespace localdb::translate
