#pragma once
// SQL inside PL/SQL: SELECT INTO and DML with RETURNING INTO, explicit cursors and cursor variables
// with their attributes, EXECUTE IMMEDIATE, bulk binds (BULK COLLECT, FORALL) and SQL%BULK_ROWCOUNT
// and SQL%BULK_EXCEPTIONS. Texts are made by EmbeddedSql and run through the SqlRunner; what the
// statements assign and which scopes they see they ask of the run they belong to, through SqlFrame.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "localdb/plsql/EmbeddedSql.h"
#include "localdb/plsql/Evaluator.h"
#include "localdb/plsql/PlsqlError.h"
#include "localdb/plsql/Runtime.h"
#include "localdb/plsql/SqlRunner.h"
#include "sqllang/AstPlsqlCode.h"

namespace localdb {
class Session;
}

namespace localdb::plsql {

// The record type of a query's rows (a cursor FOR loop's index, a FETCH into a %ROWTYPE
// variable), made once per query: names from the select list, DATE columns marked.
struct RowShape {
  TypePtr type;
  std::vector<bool> isDate;
};

class CursorRows {
public:
  SqlOutcome outcome;
  std::vector<Value> row;
  RowShape shape;  // empty until the first row is made a record
  // A FOR UPDATE query of one table is read with each row's ROWID (not among its columns), for
  // WHERE CURRENT OF: positioned tells so, rowid is the last row fetched's (NULL before the first).
  bool positioned = false;
  Value rowid;
};

// What SQL statements inside PL/SQL need of the code that runs them.
class SqlFrame {
public:
  // Where an assignment to e (a variable, field, element or host bind) stores; false when e names none.
  virtual bool ResolveTarget(const sqllang::Expr& e, Target& out) = 0;
  virtual void Assign(const sqllang::Expr& target, Datum value) = 0;
  // A serial for a scope about to be entered (Scope::serial).
  virtual std::uint64_t NewScopeSerial() = 0;
  // What EmbeddedSql::Names asks besides cursors and numbers.
  virtual Datum* TriggerRecord(const std::string& bindName) const = 0;
  virtual const Datum& ElementAt(Datum& coll, const Datum& key) = 0;
  virtual Variable* PackageMember(const std::vector<sqllang::Identifier>& name) = 0;

protected:
  ~SqlFrame() = default;
};

class SqlStatements final : private EmbeddedSql::Names {
public:
  // text: the text of the unit running now (changes as stored units are entered); stack: the
  // run's frames; hostBinds: the block's host binds.
  SqlStatements(Session& session, SqlRunner& runner, Evaluator& eval, SqlFrame& frame, CallStack& stack,
                const std::string_view& text, const BindValues& hostBinds)
      : session_(session), runner_(runner), eval_(eval), frame_(frame), stack_(stack), text_(text), binds_(hostBinds) {}

  // Where "OPEN :name FOR ..." leaves the cursor it opens for the host.
  void SetHostCursors(OpenedCursors* cursors) { hostCursors_ = cursors; }

  void RunSql(const sqllang::plsql::SqlStmt& s);
  void RunExecuteImmediate(const sqllang::plsql::ExecuteImmediateStmt& s);
  void RunOpen(const sqllang::plsql::OpenStmt& s);
  void RunFetch(const sqllang::plsql::FetchStmt& s);
  void RunOpenFor(const sqllang::plsql::OpenForStmt& s);
  void RunForAll(const sqllang::plsql::ForAllStmt& s);

  CursorState* FindCursor(const sqllang::Expr& e);
  std::unique_ptr<CursorRows> OpenQuery(const sqllang::Query& query, BindValues binds);
  // The rows of declared cursor c opened by cursor (its name, or a call giving its parameters).
  std::unique_ptr<CursorRows> OpenDeclared(const CursorState& c, const sqllang::Expr& cursor);
  // row as a record of shape (made from cols when empty); into keeps its storage when it holds a
  // record of that shape already.
  void RowRecord(const std::vector<ColumnDescription>& cols, const std::vector<Value>& row, RowShape& shape,
                 Datum& into);

  Datum CursorAttribute(const sqllang::AttributeExpr& e);
  Datum BulkRowCount(const sqllang::Expr& index);
  // SQL%BULK_EXCEPTIONS.COUNT and SQL%BULK_EXCEPTIONS(i).ERROR_INDEX / .ERROR_CODE; false for
  // other expressions.
  bool BulkException(const sqllang::Expr& e, Datum& result);

private:
  EmbeddedSql::Place SqlPlace() { return {text_, stack_.back().scope, binds_, *this, stack_.back().self}; }
  // EmbeddedSql::Names
  Datum* TriggerRecord(const std::string& bindName) const override { return frame_.TriggerRecord(bindName); }
  const Datum& ElementAt(Datum& coll, const Datum& key) override { return frame_.ElementAt(coll, key); }
  Datum ToNumber(const Datum& d) const override { return eval_.ToNumber(d); }
  Value CurrentRowid(const std::string& cursor) override;
  Variable* PackageMember(const std::vector<sqllang::Identifier>& name) override { return frame_.PackageMember(name); }

  Datum Eval(const sqllang::Expr& e) { return eval_.Eval(e); }
  std::string ToText(const Datum& d) const { return eval_.ToText(d); }
  Datum Convert(const Datum& d, const TypePtr& type) const { return eval_.Convert(d, type); }
  static PlsqlError Convert(const ServerError& e) { return AsPlsqlError(e); }
  void Assign(const sqllang::Expr& target, Datum value) { frame_.Assign(target, std::move(value)); }
  bool ResolveTarget(const sqllang::Expr& e, Target& out) { return frame_.ResolveTarget(e, out); }
  [[noreturn]] void Undeclared(const std::string& name) const { ThrowUndeclared(stack_, name); }

  // shape: the query's row shape when it has one kept (a cursor's).
  void AssignRow(const sqllang::IntoClause& into, const std::vector<ColumnDescription>& cols,
                 const std::vector<Value>& row, RowShape* shape = nullptr);
  Datum RowRecord(const std::vector<ColumnDescription>& cols, const std::vector<Value>& row);
  // USING's values by placeholder (sql may change: see SqlStatements.cpp); names: each argument's placeholder.
  BindValues DynamicBinds(std::string& sql, const std::vector<sqllang::plsql::UsingArg>& args,
                          std::vector<std::string>* names = nullptr, size_t returning = 0);
  void DynamicOutputs(const sqllang::plsql::ExecuteImmediateStmt& s, const std::vector<std::string>& names,
                      const SqlOutcome& outcome);
  // Bulk binds (BulkSql.cpp): replaces the target collections' contents with up to limit rows
  // (all when limit < 0); the count.
  int64_t BulkInto(const std::vector<sqllang::ExprPtr>& targets, const std::vector<ColumnDescription>& cols,
                   RowCursor* rows, int64_t limit);
  void ReturningInto(const sqllang::ReturningClause& returning, const ReturnedRows& returned);
  void ReturningInto(const std::vector<sqllang::ExprPtr>& into, bool bulk, const ReturnedRows& returned);

  Session& session_;
  SqlRunner& runner_;
  Evaluator& eval_;
  SqlFrame& frame_;
  CallStack& stack_;
  const std::string_view& text_;
  const BindValues& binds_;
  OpenedCursors* hostCursors_ = nullptr;
  EmbeddedSql embeddedSql_;
  // FOR UPDATE queries of one name whose ROWID form SQL refuses while the query itself opens (a
  // view's rows have no ROWID): they open as written from then on.
  std::unordered_set<const sqllang::Query*> withoutRowid_;
  int64_t sqlRowCount_ = 0;
  int sqlFound_ = -1;
  std::map<int64_t, int64_t> bulkRowCounts_;  // SQL%BULK_ROWCOUNT of the last FORALL
  // SQL%BULK_EXCEPTIONS of the last FORALL ... SAVE EXCEPTIONS: each failed iteration's number
  // (from 1) and error code.
  std::vector<std::pair<int64_t, int>> bulkExceptions_;
};

}  // namespace localdb::plsql
