#pragma once
// PL/SQL expressions: literals, operators with Oracle's NULL rules, CASE, LIKE, the conditions and
// operators on nested tables, and values converted as PL/SQL converts them under the session's NLS
// settings. What names, calls, binds and cursor attributes denote it asks of the run it evaluates
// for, through ExprFrame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "localdb/plsql/Datum.h"
#include "localdb/plsql/Runtime.h"
#include "sqllang/AstExpr.h"

struct sqlite3_stmt;

namespace localdb {
class Session;
}

namespace localdb::plsql {

// What an expression's value needs of the code that runs it.
class ExprFrame {
public:
  // A name: a variable or its field, a package member, a sequence's value, a call without arguments.
  virtual Datum NameValue(const sqllang::ColumnRefExpr& e) = 0;
  // A call of a subprogram, built-in function or constructor, or an element of a collection.
  virtual Datum CallValue(const sqllang::FunctionCallExpr& e) = 0;
  // A bind: :NEW or :OLD of the trigger firing now, a host array, a host bind.
  virtual Datum BindValue(const sqllang::BindExpr& e) = 0;
  // A member or element of what is no plain name (f(x).field, tab(i)(j), :lines(i),
  // c%BULK_ROWCOUNT(i), SQL%BULK_EXCEPTIONS(i).ERROR_CODE); throws when it denotes none.
  virtual Datum PartValue(const sqllang::Expr& e) = 0;
  // SQL%ROWCOUNT, c%FOUND, c%ISOPEN ...
  virtual Datum CursorAttribute(const sqllang::AttributeExpr& e) = 0;
  // The PL/SQL type of a SQL data type (CAST's).
  virtual TypePtr SqlType(const sqllang::DataType& type) = 0;
  // name among the running code's variables; in a member method also an attribute of SELF, for
  // which *first is 0 (the name is then SELF's field), else 1.
  virtual Variable* FindVariable(const std::string& name, std::size_t& first) const = 0;
  // The line of the statement running now.
  virtual std::uint32_t Line() const = 0;

protected:
  ~ExprFrame() = default;
};

class Evaluator {
public:
  Evaluator(Session& session, ExprFrame& frame) : session_(session), frame_(frame) {}
  ~Evaluator();
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  Datum Eval(const sqllang::Expr& e);
  bool EvalCondition(const sqllang::Expr& e);  // NULL is false
  Datum Compare(sqllang::BinaryOp op, const Datum& a, const Datum& b);
  std::string ToText(const Datum& d) const;
  Datum ToNumber(const Datum& d) const;
  // d as a value of type (ORA-06502 when it does not fit).
  Datum Convert(const Datum& d, const TypePtr& type) const;
  // The Oracle function name (one localdb registers on the session's connection) applied to args;
  // the text "\x01" when the connection has no such function.
  Datum SqliteFunction(const std::string& name, const std::vector<Datum>& args);
  // ORA-04030 when a value of bytes would pass the session's PL/SQL memory limit.
  void CheckMemory(std::size_t bytes) const;
  // CARDINALITY(table) and SET(table); false when the call is not one of them.
  bool CollectionFunction(std::string_view name, const std::vector<sqllang::Argument>& args, Datum& result);

private:
  Datum EvalOther(const sqllang::Expr& e);  // the kinds Eval does not take itself
  Datum EvalBinary(const sqllang::BinaryExpr& e);
  Datum Arithmetic(sqllang::BinaryOp op, const Datum& a, const Datum& b);
  Datum IntervalArithmetic(sqllang::BinaryOp op, const Datum& a, const Datum& b);
  // A comparison of two operands of it: CHAR values and text literals compare blank-padded.
  Datum CompareOperands(const sqllang::BinaryExpr& e, const Datum& a, const Datum& b);
  bool CharTyped(const sqllang::Expr& e) const;
  Datum EvalCase(const sqllang::CaseExpr& e);
  Datum EvalLiteral(const sqllang::LiteralExpr& e);
  // Nested tables (CollectionOps.cpp)
  bool NestedTable(const Datum& value, std::string_view operation);
  bool SameElement(const Datum& a, const Datum& b);
  std::vector<const Datum*> MultisetMinus(const std::vector<const Datum*>& from, std::vector<const Datum*> take);
  std::vector<const Datum*> Distinct(const std::vector<const Datum*>& elements);
  Datum MakeNestedTable(const TypePtr& type, const std::vector<const Datum*>& elements);
  Datum EvalCollectionTest(const sqllang::CollectionTestExpr& e);
  Datum EvalMultiset(const sqllang::MultisetExpr& e);
  Datum CompareNestedTables(sqllang::BinaryOp op, const Datum& a, const Datum& b);

  Session& session_;
  ExprFrame& frame_;
  std::unordered_map<const sqllang::Expr*, Datum> literals_;
  std::unordered_map<std::string, sqlite3_stmt*> functionStatements_;
};

}  // namespace localdb::plsql
